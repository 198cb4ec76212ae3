#pragma once

#include "base/object/cmobject.h"

// An object that chains itself into one CmIDLinkedList through its own two
// link fields, so that it is unlinked in constant time without a search. A
// link is in at most one list at a time; the list does not check this.
class CmIDLink : public CmObject
{
    CM_DECLARE_CLASS(CmIDLink, CmObject)
public:
    CmIDLink() = default;
    // Copies the link fields as they are; they mean something only once the
    // copy has been inserted into a list, which sets them.
    CmIDLink(const CmIDLink& other) : CmObject(other), next(other.next), previous(other.previous) {}
    ~CmIDLink() override;

    CmIDLink* getNext() const { return next; }
    CmIDLink* getPrevious() const { return previous; }

private:
    friend class CmIDLinkedList;
    friend class CmIDLinkedListIterator;
    friend struct CmLinkWalk;
    template<class Link>
    friend struct CmChain;
    template<class Link>
    friend struct CmDoubleChain;

    CmIDLink* next = nullptr;
    CmIDLink* previous = nullptr;
};

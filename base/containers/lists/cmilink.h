#pragma once

#include "base/object/cmobject.h"

class CmILinkedList;

// An object that chains itself into one CmILinkedList through its own link
// field: classes that live in exactly one list derive from it. A link is in
// at most one list at a time; the list does not check this.
class CmILink : public CmObject
{
    CM_DECLARE_CLASS(CmILink, CmObject)
public:
    CmILink() = default;
    // Copies the link field as it is; it means something only once the copy
    // has been inserted into a list, which sets it.
    CmILink(const CmILink& other) : CmObject(other), next(other.next) {}
    ~CmILink() override;

    // The following link of its list; null for the last link and for a link
    // in no list.
    CmILink* getNext() const { return next; }

private:
    friend class CmILinkedList;
    friend class CmILinkedListIterator;
    friend struct CmLinkWalk;
    template<class Link>
    friend struct CmChain;

    CmILink* next = nullptr;
};

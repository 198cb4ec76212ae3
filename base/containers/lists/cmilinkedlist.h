#pragma once

#include <cstdint>

#include "base/containers/cmcontainer.h"
#include "base/containers/lists/cmchainlist.h"
#include "base/containers/lists/cmilink.h"

class CmILinkedListIterator;

// Singly linked intrusive list: the elements are CmILink objects chained
// through their own link field, so an insertion allocates nothing. The size
// field is the element count.
//
// A link can be in one list at a time; the caller inserts only links that are
// in no list and removes a link from the list that holds it. Through the
// container interface only CmILink objects are accepted. Matching by value
// asks the stored link's equality: link.isEqual(object).
class CmILinkedList : public CmChainList<CmILink, CmILinkedList>
{
    CM_DECLARE_CLASS(CmILinkedList, CmContainer)
public:
    using Iterator = CmILinkedListIterator;

    CmILinkedList() = default;
    CmILinkedList(const CmILinkedList& other) : CmILinkedList(static_cast<const CmContainer&>(other)) {}
    // constructCopy: see copyFrom().
    explicit CmILinkedList(const CmContainer& other);
    CmILinkedList& assign(const CmContainer& other)
    {
        assignFrom(other);
        return *this;
    }
    CmILinkedList& operator=(const CmILinkedList& other) { return assign(other); }
    // Releases each link per the mode; the links' own fields are left as they
    // were.
    ~CmILinkedList() override;

    bool append(CmILink* link);
    bool prepend(CmILink* link);
    // Before the link at the index; false unless 0 <= index < count (it never
    // appends).
    bool insertAt(int32_t index, CmILink* link);
    // Around the iterator's current link, which must be in this list.
    bool insertBeforeIterator(const CmIterator& iterator, CmILink* link);
    bool insertAfterIterator(const CmIterator& iterator, CmILink* link);
    // Around the first link matching the anchor.
    bool insertBefore(const CmObject* anchor, CmILink* link);
    bool insertAfter(const CmObject* anchor, CmILink* link);
    // The new link takes the old one's place; false unless 1 <= index < count
    // (the first link cannot be replaced).
    bool replaceAt(int32_t index, CmILink* link);
    // Unlinked with a cleared next field, not released.
    CmILink* takeFirst();
    CmILink* takeLast();
    // Unlinks this very link, clears its next field and releases it per the
    // mode; false when it is not in this list.
    bool removeLink(CmILink* link);
    // Removes the first link matching the object; remove() comes here.
    bool removeEqual(const CmObject* object);
    // The link-typed searches: link.isEqual(object).
    CmILink* findEqualLink(const CmObject* object) const { return CmLinkWalk::firstEqual(head, object, elementOf); }
    bool containsEqualLink(const CmObject* object) const { return CmChainList::containsEqual(object); }
    int32_t countEqualLink(const CmObject* object) const { return CmChainList::countEqual(object); }

    CmILink* getHead() const { return head; }
    CmILink* getTail() const { return tail; }

private:
    friend class CmILinkedListIterator;

    // The link before `link` in this list (null for the head); false when the
    // link is not in this list.
    bool findPrevious(const CmILink* link, CmILink*& previous) const;
    // Inserts after `previous`, or as the new head when it is null.
    void linkAfter(CmILink* previous, CmILink* link);
    // Unlinks the link after `previous` (the head when null) and clears its
    // next field; not released.
    void unlinkAfter(CmILink* previous, CmILink* link);
};

// Cursor over a CmILinkedList; the links themselves are the elements.
// previous() finds the predecessor by walking from the head.
class CmILinkedListIterator : public CmChainListIterator<CmILink, CmILinkedList, CmChain<CmILink>>
{
public:
    using CmChainListIterator::CmChainListIterator;
};

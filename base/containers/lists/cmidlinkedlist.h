#pragma once

#include <cstdint>

#include "base/containers/cmcontainer.h"
#include "base/containers/lists/cmchainlist.h"
#include "base/containers/lists/cmdoublechain.h"
#include "base/containers/lists/cmidlink.h"

class CmIDLinkedListIterator;

// Doubly linked intrusive list of CmIDLink objects chained through their own
// two link fields: inserting allocates nothing, and removing a known link,
// taking either end and stepping back take constant time. The size field is
// the element count.
//
// A link can be in one list at a time; the caller inserts only links that are
// in no list, and passes to the constant-time operations (removeLink, the
// insertions around an existing link) only links of this list. Through the
// container interface only CmIDLink objects are accepted. Matching by value
// asks the stored link's equality: link.isEqual(object).
class CmIDLinkedList : public CmChainList<CmIDLink, CmIDLinkedList>
{
    CM_DECLARE_CLASS(CmIDLinkedList, CmContainer)
public:
    using Iterator = CmIDLinkedListIterator;

    CmIDLinkedList() = default;
    CmIDLinkedList(const CmIDLinkedList& other) : CmIDLinkedList(static_cast<const CmContainer&>(other)) {}
    // constructCopy: see copyFrom().
    explicit CmIDLinkedList(const CmContainer& other);
    CmIDLinkedList& assign(const CmContainer& other)
    {
        assignFrom(other);
        return *this;
    }
    CmIDLinkedList& operator=(const CmIDLinkedList& other) { return assign(other); }
    // Releases each link per the mode; the links' own fields are left as they
    // were.
    ~CmIDLinkedList() override;

    bool append(CmIDLink* link);
    bool prepend(CmIDLink* link);
    // index = count appends (also into an empty list), 0 prepends, otherwise
    // before the link at the index. False outside 0 ... count.
    bool insertAt(int32_t index, CmIDLink* link);
    // Ascending by link.compare(stored): behind an equal last link, in front
    // of an equal first one, behind a run of equal middle links.
    bool insertSorted(CmIDLink* link);
    // Directly around an existing link of this list, without a search.
    bool insertBefore(CmIDLink* existing, CmIDLink* link);
    bool insertAfter(CmIDLink* existing, CmIDLink* link);
    // Around the iterator's current link.
    bool insertBeforeIterator(const CmIterator& iterator, CmIDLink* link);
    bool insertAfterIterator(const CmIterator& iterator, CmIDLink* link);
    // The new link takes the old one's place; the old one's fields are
    // cleared and it is released per the mode.
    bool replaceAt(int32_t index, CmIDLink* link);
    // Unlinked in constant time, not released; the link's own fields are
    // left as they were.
    CmIDLink* takeFirst();
    CmIDLink* takeLast();
    // Unlinks the link without a search, clears both its fields and releases
    // it per the mode. False for a link in no list (neither head nor tail and
    // without neighbours).
    bool removeLink(CmIDLink* link);
    // Removes the first link matching the object; remove() comes here.
    bool removeEqual(const CmObject* object);
    // The link-typed searches: link.isEqual(object).
    CmIDLink* findEqualLink(const CmObject* object) const { return CmLinkWalk::firstEqual(head, object, elementOf); }
    bool containsEqualLink(const CmObject* object) const { return CmChainList::containsEqual(object); }
    int32_t countEqualLink(const CmObject* object) const { return CmChainList::countEqual(object); }

    // Empties this list, then takes the other's mode and links; the other is
    // left empty (its mode unchanged). No reference count changes.
    bool takeOver(CmIDLinkedList& other);
    // Exchanges links, counts and modes.
    bool swap(CmIDLinkedList& other);
    // Moves the other's links behind (in front of) this list's, keeping this
    // list's mode; into an empty list as takeOver(). The other is left empty.
    bool appendList(CmIDLinkedList& other);
    bool prependList(CmIDLinkedList& other);

    CmIDLink* getHead() const { return head; }
    CmIDLink* getTail() const { return tail; }

private:
    friend class CmIDLinkedListIterator;

    void linkBefore(CmIDLink* existing, CmIDLink* link);
    void linkAfter(CmIDLink* existing, CmIDLink* link);
    void unlink(CmIDLink* link);
};

// Cursor over a CmIDLinkedList; previous() follows the backward links.
class CmIDLinkedListIterator : public CmChainListIterator<CmIDLink, CmIDLinkedList, CmDoubleChain<CmIDLink>>
{
public:
    using CmChainListIterator::CmChainListIterator;
};

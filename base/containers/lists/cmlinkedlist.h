#pragma once

#include <cstdint>

#include "base/containers/cmcontainer.h"
#include "base/containers/lists/cmchainlist.h"

// A node of a CmLinkedList (CmLinkedList::Node).
struct CmLinkedListNode
{
    CmLinkedListNode* next;
    CmObject* element;
};

class CmLinkedListIterator;

// Singly linked list of CmObject pointers with head and tail, for elements
// that mostly come and go at the ends. The size field is the element count.
// Emptying, the queries and the removals of the container interface are
// CmChainList's.
//
// Matching by value asks the stored element's equality: e.isEqual(object).
// Removal by index or iterator removes the first node (from the head) that
// holds the same element, which is an earlier node when the element stands in
// the list more than once. The take operations unlink an element without
// releasing it: the list's reference passes to the caller.
class CmLinkedList : public CmChainList<CmLinkedListNode, CmLinkedList>
{
    CM_DECLARE_CLASS(CmLinkedList, CmContainer)
public:
    using Iterator = CmLinkedListIterator;
    using Node = CmLinkedListNode;

    CmLinkedList() = default;
    CmLinkedList(const CmLinkedList& other) : CmLinkedList(static_cast<const CmContainer&>(other)) {}
    // constructCopy: accepts any container; its mode and its elements in its
    // iteration order (clones in mode 1).
    explicit CmLinkedList(const CmContainer& other);
    // Empties this list, then copyFrom(other); nothing when other is this.
    CmLinkedList& assign(const CmContainer& other)
    {
        assignFrom(other);
        return *this;
    }
    CmLinkedList& operator=(const CmLinkedList& other) { return assign(other); }
    ~CmLinkedList() override;

    bool contains(const CmObject* object) const override;

    bool append(CmObject* object);
    bool prepend(CmObject* object);
    // index = count appends, 0 prepends; otherwise inserts before the first
    // node holding the element now at the index. False outside 0 ... count.
    bool insertAt(int32_t index, CmObject* object);
    // Before / after the first node holding the iterator's current element.
    bool insertBeforeIterator(const CmIterator& iterator, CmObject* object);
    bool insertAfterIterator(const CmIterator& iterator, CmObject* object);
    // Before / after the first element matching the anchor.
    bool insertBefore(const CmObject* anchor, CmObject* object);
    bool insertAfter(const CmObject* anchor, CmObject* object);
    // Ascending by object.compare(element): behind an equal last element, in
    // front of an equal first one, behind a run of equal middle elements.
    bool insertSorted(CmObject* object);
    bool replaceAt(int32_t index, CmObject* object);
    CmObject* takeFirst();
    CmObject* takeLast();
    // Unlinks and releases the first node holding this very pointer; false
    // for null or an empty list. remove() and the removals by index and
    // iterator come here.
    bool removeObject(const CmObject* object);
    // add() of every element of the other container, whatever this list's
    // mode: it never clones. Meant for mode-0 lists.
    bool appendAll(const CmContainer& other);

    const Node* getHead() const { return head; }
    const Node* getTail() const { return tail; }

private:
    friend class CmLinkedListIterator;

    Node* nodeHolding(const CmObject* element, Node** previous) const;
    // Links a new node for the object after `previous`, or as the new head
    // when it is null, and retains the object in mode 2; true.
    bool linkAfter(Node* previous, CmObject* object);
    // Unlinks and frees the node after `previous` (the head when null);
    // returns its element, not released.
    CmObject* unlinkAfter(Node* previous, Node* node);
};

// Cursor over a CmLinkedList; previous() finds the predecessor by walking
// from the head.
class CmLinkedListIterator : public CmChainListIterator<CmLinkedListNode, CmLinkedList, CmChain<CmLinkedListNode>>
{
public:
    using CmChainListIterator::CmChainListIterator;
};

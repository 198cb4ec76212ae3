#pragma once

#include <cstdint>

#include "base/containers/cmcontainer.h"
#include "base/containers/lists/cmchainlist.h"
#include "base/containers/lists/cmdoublechain.h"

// A node of a CmDLinkedList (CmDLinkedList::Node).
struct CmDLinkedListNode
{
    CmDLinkedListNode* next;
    CmObject* element;
    CmDLinkedListNode* previous;
};

class CmDLinkedListIterator;

// Doubly linked list of CmObject pointers: removing a found node, taking the
// last element and stepping back take constant time. The size field is the
// element count.
//
// Matching by value asks the stored element's equality: e.isEqual(object).
// remove() matches by identity; removal by index or iterator removes the
// first node holding the same element. Emptying, the queries and the removals
// of the container interface are CmChainList's.
class CmDLinkedList : public CmChainList<CmDLinkedListNode, CmDLinkedList>
{
    CM_DECLARE_CLASS(CmDLinkedList, CmContainer)
public:
    using Iterator = CmDLinkedListIterator;
    using Node = CmDLinkedListNode;

    CmDLinkedList() = default;
    CmDLinkedList(const CmDLinkedList& other) : CmDLinkedList(static_cast<const CmContainer&>(other)) {}
    // constructCopy: any container; its mode and elements (clones in mode 1).
    explicit CmDLinkedList(const CmContainer& other);
    // removeAll(), then copyFrom(other); nothing when other is this list.
    CmDLinkedList& assign(const CmContainer& other)
    {
        assignFrom(other);
        return *this;
    }
    CmDLinkedList& operator=(const CmDLinkedList& other) { return assign(other); }
    ~CmDLinkedList() override;

    bool append(CmObject* object);
    bool prepend(CmObject* object);
    // Before the node at the index; false unless 0 <= index < count (it
    // never appends).
    bool insertAt(int32_t index, CmObject* object);
    // Around the iterator's own node, in constant time. The iterator must be
    // one of this list's.
    bool insertBeforeIterator(const CmIterator& iterator, CmObject* object);
    bool insertAfterIterator(const CmIterator& iterator, CmObject* object);
    // Around the first element matching the anchor.
    bool insertBefore(const CmObject* anchor, CmObject* object);
    bool insertAfter(const CmObject* anchor, CmObject* object);
    bool replaceAt(int32_t index, CmObject* object);
    CmObject* takeFirst();
    CmObject* takeLast();
    // Unlinks and releases the first node holding this very pointer; remove()
    // and the removals by index and iterator come here.
    bool removeObject(const CmObject* object);

    const Node* getHead() const { return head; }
    const Node* getTail() const { return tail; }

protected:
    // Links the element at the tail without retaining it.
    void appendElement(CmObject* element);
    Node* nodeAt(int32_t index) const { return linkAt(index); }
    Node* nodeHolding(const CmObject* element) const;
    // Unlinks and frees the node; returns its element, not released.
    CmObject* unlink(Node* node);

private:
    friend class CmDLinkedListIterator;

    // The node of one of this list's iterators; null for any other iterator.
    Node* iteratorNode(const CmIterator& iterator) const;
    void linkBefore(Node* node, CmObject* object);
    void linkAfter(Node* node, CmObject* object);
};

// Cursor over a CmDLinkedList; previous() follows the backward links.
class CmDLinkedListIterator
    : public CmChainListIterator<CmDLinkedListNode, CmDLinkedList, CmDoubleChain<CmDLinkedListNode>>
{
public:
    using CmChainListIterator::CmChainListIterator;
private:
    friend class CmDLinkedList;
};

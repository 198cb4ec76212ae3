#pragma once

#include <cstdint>

#include "base/containers/cmtcontainer.h"
#include "base/containers/lists/cmdoublechain.h"
#include "base/containers/lists/cmtchainlist.h"

// A node of a CmTDLinkedList<T> (CmTDLinkedList<T>::Node).
template<class T>
struct CmTDLinkedListNode
{
    CmTDLinkedListNode* next;
    T value;
    CmTDLinkedListNode* previous;
};

// Doubly linked list of values of T, one heap node per element; storage,
// search and removal are CmTChainList's.
//
// The same contract as CmTLinkedList (values copied in and out, equality by
// T's operator== only, the root's size field is the count), with constant
// time prepend(), takeFirst(), takeLast() and stepping backwards. The head's
// previous and the tail's next are null; the links mirror each other.
template<class T>
class CmTDLinkedList : public CmTChainList<T, CmTDLinkedListNode<T>, CmDoubleChain<CmTDLinkedListNode<T>>>
{
public:
    using Node = CmTDLinkedListNode<T>;

    CmTDLinkedList() = default;
    // An empty list, then every element of other in its iteration order.
    explicit CmTDLinkedList(const CmTContainer<T>& other) { this->addAll(other); }
    CmTDLinkedList(const CmTDLinkedList& other) { this->addAll(other); }
    CmTDLinkedList& operator=(const CmTDLinkedList&) = delete;

    // A new empty plain list, also when called on a derived kind such as a
    // dictionary.
    CmTContainer<T>* createEmpty() const override { return new CmTDLinkedList<T>; }
    CmTIterator<T>* newIterator() const override;

    // Links a copy of value in front of the head; false only when no node
    // can be allocated.
    bool prepend(const T& value)
    {
        Node* node = this->newNode(value);
        if (!node)
            return false;
        CmDoubleChain<Node>::prepend(this->head, this->tail, node);
        this->size++;
        return true;
    }

protected:
    void unlink(Node* node) { this->unlinkNode(node); }
};

// Cursor over a CmTDLinkedList; previous() follows the backward links. An
// iterator on a removed node must not be used again.
template<class T>
class CmTDLinkedListIterator
    : public CmTChainListIterator<T, CmTDLinkedListNode<T>, CmDoubleChain<CmTDLinkedListNode<T>>>
{
public:
    using Node = CmTDLinkedListNode<T>;

    explicit CmTDLinkedListIterator(const CmTDLinkedList<T>* list)
        : CmTChainListIterator<T, Node, CmDoubleChain<Node>>(list)
    {
    }
};

template<class T>
CmTIterator<T>* CmTDLinkedList<T>::newIterator() const
{
    return new CmTDLinkedListIterator<T>(this);
}

#pragma once

#include <cstdint>

#include "base/containers/cmtcontainer.h"
#include "base/containers/lists/cmchain.h"
#include "base/containers/lists/cmtchainlist.h"

// A node of a CmTLinkedList<T> (CmTLinkedList<T>::Node).
template<class T>
struct CmTLinkedListNode
{
    CmTLinkedListNode* next;
    T value;
};

// Singly linked list of values of T, one heap node per element; storage,
// search and removal are CmTChainList's.
//
// Values are copied in and out; every value is accepted (null pointers too)
// and the list never touches what a pointer-typed T points to. Removal and
// search compare with T's operator== only. The size field of the root is the
// element count; head and tail are null exactly when it is 0.
//
// Appending and taking the head are constant time; index access, removal by
// value and takeLast() walk from the head.
template<class T>
class CmTLinkedList : public CmTChainList<T, CmTLinkedListNode<T>, CmChain<CmTLinkedListNode<T>>>
{
public:
    using Node = CmTLinkedListNode<T>;

    CmTLinkedList() = default;
    // An empty list, then every element of other in its iteration order.
    explicit CmTLinkedList(const CmTContainer<T>& other) { this->addAll(other); }
    CmTLinkedList(const CmTLinkedList& other) { this->addAll(other); }
    CmTLinkedList& operator=(const CmTLinkedList&) = delete;

    // A new empty plain list, also when called on a derived kind.
    CmTContainer<T>* createEmpty() const override { return new CmTLinkedList<T>; }
    CmTIterator<T>* newIterator() const override;
};

// Cursor over a CmTLinkedList; previous() finds the predecessor by walking
// from the head. An iterator on a removed node must not be used again.
template<class T>
class CmTLinkedListIterator : public CmTChainListIterator<T, CmTLinkedListNode<T>, CmChain<CmTLinkedListNode<T>>>
{
public:
    using Node = CmTLinkedListNode<T>;

    explicit CmTLinkedListIterator(const CmTLinkedList<T>* list) : CmTChainListIterator<T, Node, CmChain<Node>>(list) {}
};

template<class T>
CmTIterator<T>* CmTLinkedList<T>::newIterator() const
{
    return new CmTLinkedListIterator<T>(this);
}

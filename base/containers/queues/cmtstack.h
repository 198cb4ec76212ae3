#pragma once

#include "base/containers/lists/cmchain.h"
#include "base/containers/lists/cmtlinkedlist.h"

// A CmTLinkedList used as a stack: the top is the head, so iteration runs
// from the most recently pushed value to the oldest.
template<class T>
class CmTStack : public CmTLinkedList<T>
{
public:
    using Node = typename CmTLinkedList<T>::Node;

    CmTStack() = default;
    CmTStack(const CmTStack& other) : CmTLinkedList<T>(other) {}

    // Puts a copy of value on top; false only when no node can be allocated.
    bool push(const T& value)
    {
        Node* node = this->newNode(value);
        if (!node)
            return false;
        CmChain<Node>::linkAfter(this->head, this->tail, nullptr, node);
        this->size++;
        return true;
    }

    // Drops the top value; false when the stack is empty.
    bool pop()
    {
        Node* node = this->head;
        if (!node)
            return false;
        CmChain<Node>::unlinkAfter(this->head, this->tail, nullptr, node);
        delete node;
        this->size--;
        return true;
    }
};

#pragma once

#include "base/containers/lists/cmlinkedlist.h"

// Last in, first out over a CmLinkedList whose head is the top of the stack.
// Every list operation stays available; add() appends at the bottom.
class CmStack : public CmLinkedList
{
    CM_DECLARE_CLASS(CmStack, CmLinkedList)
public:
    // CmLinkedList's constructors: a copy (CmStackCopy: of any container) takes
    // the other's mode and its elements (clones in mode 1).
    using CmLinkedList::CmLinkedList;
    CmStack& assign(const CmContainer& other)
    {
        CmLinkedList::assign(other);
        return *this;
    }

    bool push(CmObject* object) { return prepend(object); }
    // The top element with the stack's reference, or null when empty.
    CmObject* pop() { return takeFirst(); }
    // The top element, left on the stack; null when empty.
    CmObject* top() const { return getHead() ? getHead()->element : nullptr; }
    // The earliest pushed element still held, with the stack's reference.
    CmObject* takeBottom() { return takeLast(); }
};

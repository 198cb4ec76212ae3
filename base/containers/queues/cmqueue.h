#pragma once

#include "base/containers/lists/cmlinkedlist.h"

// First in, first out over the ends of a CmLinkedList: enqueue at the tail,
// dequeue from the head. Every list operation stays available.
class CmQueue : public CmLinkedList
{
    CM_DECLARE_CLASS(CmQueue, CmLinkedList)
public:
    // CmLinkedList's constructors: a copy (constructCopy: of any container) takes
    // the other's mode and its elements (clones in mode 1).
    using CmLinkedList::CmLinkedList;
    CmQueue& assign(const CmContainer& other)
    {
        CmLinkedList::assign(other);
        return *this;
    }

    bool enqueue(CmObject* object) { return append(object); }
    // The oldest element with the queue's reference, or null when empty.
    CmObject* dequeue() { return takeFirst(); }
    // The oldest element, left queued; null when empty.
    CmObject* peek() const { return getHead() ? getHead()->element : nullptr; }
};

#pragma once

#include "base/containers/lists/cmlinkedlist.h"

// First in, first out over the ends of a CmLinkedList: enqueue at the tail,
// dequeue from the head. Every list operation stays available.
class CmQueue : public CmLinkedList
{
    CM_DECLARE_CLASS(CmQueue, CmLinkedList)
public:
    CmQueue() = default;
    CmQueue(const CmQueue& other) : CmLinkedList(static_cast<const CmContainer&>(other)) {}
    // constructCopy: any container, as CmLinkedList's.
    explicit CmQueue(const CmContainer& other) : CmLinkedList(other) {}
    CmQueue& assign(const CmContainer& other)
    {
        CmLinkedList::assign(other);
        return *this;
    }
    CmQueue& operator=(const CmQueue& other) { return assign(other); }
    ~CmQueue() override;

    bool enqueue(CmObject* object) { return append(object); }
    // The oldest element with the queue's reference, or null when empty.
    CmObject* dequeue() { return takeFirst(); }
    // The oldest element, left queued; null when empty.
    CmObject* peek() const { return getHead() ? getHead()->element : nullptr; }
};

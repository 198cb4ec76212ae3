#pragma once

#include <cstdint>

#include "base/object/cmobject.h"

// One chain of a CmHashTable: a singly linked list of elements in insertion
// order (new nodes at the tail). Created and destroyed only by its table.
class CmHashBucket
{
public:
    struct Node
    {
        Node* next;
        CmObject* element;
    };

    CmHashBucket() = default;
    CmHashBucket(const CmHashBucket&) = delete;
    CmHashBucket& operator=(const CmHashBucket&) = delete;
    // Frees the nodes; releases nothing.
    ~CmHashBucket() { clear(false); }

    void append(CmObject* element);
    // Unlinks the node holding this very pointer and, when `release` is set,
    // drops a reference on the element; false when absent.
    bool remove(const CmObject* element, bool release);
    // The same for the first e with e.isEqual(object).
    bool removeEqual(const CmObject* object, bool release);
    CmObject* findEqual(const CmObject* object) const;
    bool contains(const CmObject* element) const;
    bool containsEqual(const CmObject* object) const { return findEqual(object) != nullptr; }
    // Frees every node, dropping a reference on each element when `release`
    // is set. The bucket is empty before the first element is released.
    void clear(bool release);

    int32_t getCount() const { return count; }
    const Node* getHead() const { return head; }
    const Node* getTail() const { return tail; }

private:
    friend class CmHashTable;
    friend class CmHashTableIterator;

    bool unlink(Node* node, Node* previous, bool release);

    int32_t count = 0;
    Node* head = nullptr;
    Node* tail = nullptr;
};

#pragma once

#include <pthread.h>

#include "base/containers/lists/cmtdlinkedlist.h"

// A list of pointers with a recursive lock of its own: each operation takes
// the lock, and lock()/unlock() let an owner make several steps one.
// Removal from an empty list answers null.
class FLockedList
{
public:
    FLockedList();
    FLockedList(const FLockedList&) = delete;
    FLockedList& operator=(const FLockedList&) = delete;
    ~FLockedList();

    bool addLast(void* element);
    bool addFirst(void* element);
    void* removeFirst();
    void* removeLast();
    bool isEmpty();

    void lock();
    void unlock();

private:
    CmTDLinkedList<void*> elements;  // its default value, null, answers an empty list
    pthread_mutex_t mutex;
};

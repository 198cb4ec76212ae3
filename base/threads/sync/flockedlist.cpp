/*
 * Wraps a linked list of pointers so that every operation runs under its recursive mutex, while
 * lock and unlock span several operations.
 */
#include "base/threads/sync/flockedlist.h"

#include "base/threads/sync/fmutex.h"

FLockedList::FLockedList()
{
    initRecursiveMutex(&mutex, "FLock");
}

FLockedList::~FLockedList()
{
    destroyMutex(&mutex);
}

bool FLockedList::addLast(void* element)
{
    FMutexLock lock(&mutex);
    // The result is whatever the list reports for the insertion.
    return elements.append(element);
}

bool FLockedList::addFirst(void* element)
{
    FMutexLock lock(&mutex);
    return elements.prepend(element);
}

void* FLockedList::removeFirst()
{
    FMutexLock lock(&mutex);
    // The list itself answers null when empty, so no separate test is needed.
    return elements.takeFirst();
}

void* FLockedList::removeLast()
{
    FMutexLock lock(&mutex);
    return elements.takeLast();
}

bool FLockedList::isEmpty()
{
    FMutexLock lock(&mutex);
    return elements.isEmpty();
}

void FLockedList::lock()
{
    lockMutex(&mutex);
}

void FLockedList::unlock()
{
    unlockMutex(&mutex);
}

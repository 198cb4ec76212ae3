/*
 * A double-ended list of untyped pointers in which each operation takes the list's recursive
 * mutex. An owner that needs several operations as one step puts them between lock and unlock.
 */
#include "base/threads/flockedlist.h"

#include "base/threads/fmutex.h"

FLockedList::FLockedList() {
    initRecursiveMutex(&mutex, "FLock");
}

FLockedList::~FLockedList() {
    destroyMutex(&mutex);
}

bool FLockedList::addLast(void* element) {
    FMutexLock lock(&mutex);
    elements.push_back(element);
    return true;
}

bool FLockedList::addFirst(void* element) {
    FMutexLock lock(&mutex);
    elements.push_front(element);
    return true;
}

// Null means an empty list, but a stored null looks the same.
void* FLockedList::removeFirst() {
    FMutexLock lock(&mutex);
    if (elements.empty())
        return nullptr;
    void* element = elements.front();
    elements.pop_front();
    return element;
}

void* FLockedList::removeLast() {
    FMutexLock lock(&mutex);
    if (elements.empty())
        return nullptr;
    void* element = elements.back();
    elements.pop_back();
    return element;
}

// The answer can be outdated once the mutex is released; hold lock() across the test and the step
// that relies on it.
bool FLockedList::isEmpty() {
    FMutexLock lock(&mutex);
    return elements.empty();
}

void FLockedList::lock() {
    lockMutex(&mutex);
}

void FLockedList::unlock() {
    unlockMutex(&mutex);
}

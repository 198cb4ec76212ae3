/*
 * Keeps job records and their keys in two parallel lists, matched by position alone. An insertion,
 * removal or move therefore changes both lists in the same way under one hold of the mutex. The
 * mutex is recursive, so a caller may hold lock() across several calls, such as a containsKey test
 * followed by addLast, while those calls take it again.
 */
#include "base/threads/workers/fkeyedjoblist.h"

#include "base/threads/workers/fjobrecord.h"
#include "base/threads/sync/fmutex.h"

FKeyedJobList::FKeyedJobList()
{
    initRecursiveMutex(&mutex, "FLock");
}

FKeyedJobList::~FKeyedJobList()
{
    destroyMutex(&mutex);
}

void FKeyedJobList::addLast(FJobRecord* record, CmObject* key)
{
    FMutexLock lock(&mutex);
    records.append(record);
    keys.append(key);
}

void FKeyedJobList::addFirst(FJobRecord* record, CmObject* key)
{
    FMutexLock lock(&mutex);
    records.prepend(record);
    keys.prepend(key);
}

FJobRecord* FKeyedJobList::removeFirst(CmObject** key)
{
    FMutexLock lock(&mutex);
    CmObject* recordKey = static_cast<CmObject*>(keys.takeFirst());
    if (key)
        *key = recordKey;
    return static_cast<FJobRecord*>(records.takeFirst());
}

FJobRecord* FKeyedJobList::removeLast(CmObject** key)
{
    FMutexLock lock(&mutex);
    CmObject* recordKey = static_cast<CmObject*>(keys.takeLast());
    if (key)
        *key = recordKey;
    return static_cast<FJobRecord*>(records.takeLast());
}

bool FKeyedJobList::moveToFront(const CmObject* key)
{
    FMutexLock lock(&mutex);
    if (!key)
        return false;
    // The keys are searched from the head and the position counted along, because the position is
    // the only link to the matching record.
    int32_t position = 0;
    const CmTDLinkedList<void*>::Node* node = keys.getHead();
    while (node && node->value != key)
    {
        node = node->next;
        position++;
    }
    if (!node)
        return false;
    if (position == 0)
        return true;
    // Both values are read before the removals, after which the node must not be used.
    void* record = *records.at(position);
    void* recordKey = node->value;
    records.removeAt(position);
    keys.removeAt(position);
    records.prepend(record);
    keys.prepend(recordKey);
    return true;
}

bool FKeyedJobList::containsKey(const CmObject* key)
{
    FMutexLock lock(&mutex);
    return key && keys.contains(const_cast<CmObject*>(key));
}

bool FKeyedJobList::isEmpty()
{
    FMutexLock lock(&mutex);
    return records.isEmpty();
}

void FKeyedJobList::lock()
{
    lockMutex(&mutex);
}

void FKeyedJobList::unlock()
{
    unlockMutex(&mutex);
}

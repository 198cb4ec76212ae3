#pragma once

#include <pthread.h>

#include "base/containers/lists/cmtdlinkedlist.h"

class CmObject;
struct FJobRecord;

// Job records, each with an optional key object, under one recursive lock.
// The n-th key belongs to the n-th record; a job without key has a null key.
// The list does not touch the keys' reference counts.
class FKeyedJobList
{
public:
    FKeyedJobList();
    FKeyedJobList(const FKeyedJobList&) = delete;
    FKeyedJobList& operator=(const FKeyedJobList&) = delete;
    ~FKeyedJobList();

    void addLast(FJobRecord* record, CmObject* key);
    void addFirst(FJobRecord* record, CmObject* key);
    // Take the first / last record and hand back its key; null and null when
    // the list is empty. `key` may be null.
    FJobRecord* removeFirst(CmObject** key);
    FJobRecord* removeLast(CmObject** key);
    // Puts the record of the key first. False when the key is not queued.
    bool moveToFront(const CmObject* key);
    // A null key is never found.
    bool containsKey(const CmObject* key);
    bool isEmpty();

    void lock();
    void unlock();

private:
    CmTDLinkedList<void*> records;  // FJobRecord*
    CmTDLinkedList<void*> keys;     // CmObject*, or null
    pthread_mutex_t mutex;
};

/*
 * Keeps jobs in order together with a key for each, in two parallel sequences: records[i] belongs
 * to keys[i]. Every change is made to both under one recursive mutex, so they keep equal length
 * and order. Jobs enter and leave at either end, and moveToFront brings a waiting one forward by
 * its key.
 */
#include "base/threads/fkeyedjoblist.h"

#include <algorithm>

#include "base/threads/fmutex.h"

FKeyedJobList::FKeyedJobList() {
    initRecursiveMutex(&mutex, "FLock");
}

FKeyedJobList::~FKeyedJobList() {
    // No thread may hold the mutex or still be using the list at this point.
    destroyMutex(&mutex);
}

void FKeyedJobList::addLast(FJobRecord* record, CmObject* key) {
    FMutexLock lock(&mutex);
    records.push_back(record);
    keys.push_back(key);
}

void FKeyedJobList::addFirst(FJobRecord* record, CmObject* key) {
    FMutexLock lock(&mutex);
    records.push_front(record);
    keys.push_front(key);
}

FJobRecord* FKeyedJobList::removeFirst(CmObject** key) {
    FMutexLock lock(&mutex);
    FJobRecord* record = nullptr;
    CmObject* recordKey = nullptr;
    if (!records.empty()) {
        record = records.front();
        recordKey = keys.front();
        records.pop_front();
        keys.pop_front();
    }
    // The caller may pass null when the key is of no interest; on an empty list the key comes back
    // null along with the record.
    if (key)
        *key = recordKey;
    return record;
}

FJobRecord* FKeyedJobList::removeLast(CmObject** key) {
    FMutexLock lock(&mutex);
    FJobRecord* record = nullptr;
    CmObject* recordKey = nullptr;
    if (!records.empty()) {
        record = records.back();
        recordKey = keys.back();
        records.pop_back();
        keys.pop_back();
    }
    if (key)
        *key = recordKey;
    return record;
}

// Moves only the first job with this key: keys A, B, C with records 1, 2, 3 become C, A, B and 3,
// 1, 2 for key C. A null key is refused, so a job added without a key cannot be moved.
bool FKeyedJobList::moveToFront(const CmObject* key) {
    FMutexLock lock(&mutex);
    if (!key)
        return false;
    const auto found = std::find(keys.begin(), keys.end(), key);
    if (found == keys.end())
        return false;
    const auto position = found - keys.begin();
    if (position == 0)
        return true;
    // Both pointers are copied out first, because erasing removes the entries and makes found
    // invalid.
    FJobRecord* record = records[position];
    CmObject* recordKey = *found;
    records.erase(records.begin() + position);
    keys.erase(found);
    records.push_front(record);
    keys.push_front(recordKey);
    return true;
}

bool FKeyedJobList::containsKey(const CmObject* key) {
    FMutexLock lock(&mutex);
    return key && std::find(keys.begin(), keys.end(), key) != keys.end();
}

bool FKeyedJobList::isEmpty() {
    FMutexLock lock(&mutex);
    return records.empty();
}

// Lets a caller join several calls into one step; the calls take the mutex again, which works
// because it is recursive. Each lock needs its unlock on the same thread.
void FKeyedJobList::lock() {
    lockMutex(&mutex);
}

void FKeyedJobList::unlock() {
    unlockMutex(&mutex);
}

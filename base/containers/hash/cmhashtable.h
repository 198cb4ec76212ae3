#pragma once

#include <cstdint>

#include "base/containers/cmcontainer.h"
#include "base/containers/hash/cmhashbucket.h"

// Set of CmObject pointers spread over a fixed number of buckets by each
// element's own hash(bucket count). The size field is the bucket count, which
// stays as built until rehash() is called: there is no load factor. Duplicates
// are allowed. Lookups by value walk one chain asking e.isEqual(object), so
// elements equal by isEqual must hash alike. Removal by iterator or index
// tries the buckets in order until it finds that very element.
//
// A table without buckets holds nothing: add() fails until rehash().
class CmHashTable : public CmContainer
{
    CM_DECLARE_CLASS(CmHashTable, CmContainer)
public:
    // A bucket count <= 0 gives a table without buckets.
    explicit CmHashTable(int32_t bucketCount = 10);
    // The other's bucket count, then copyFrom(other).
    CmHashTable(const CmHashTable& other);
    // constructFromContainer: as many buckets as the other has elements, then
    // copyFrom(other).
    explicit CmHashTable(const CmContainer& other);
    // Empties, takes the other's bucket count, then copyFrom(other).
    CmHashTable& assign(const CmHashTable& other);
    CmHashTable& operator=(const CmHashTable& other) { return assign(other); }
    ~CmHashTable() override;

    int32_t getCount() const override { return itemCount; }
    bool isEmpty() const override { return itemCount == 0; }

    // Appends at the tail of the element's bucket; no duplicate check.
    bool add(CmObject* object) override;
    // By equality: the first e of the object's bucket with e.isEqual(object).
    bool remove(const CmObject* object) override;
    bool removeAtIterator(CmIterator& iterator) override;
    bool removeAt(int32_t index) override;
    // Bucket count and buckets stay.
    void removeAll() override;

    CmObject* findEqual(const CmObject* object) const override;
    bool containsEqual(const CmObject* object) const override;
    bool contains(const CmObject* object) const override;
    // Over the whole table: e.isEqual(object).
    int32_t countEqual(const CmObject* object) const override;
    CmIterator* newIterator() const override;

    // Moves every element, in iteration order, into n new buckets (n below 1
    // becomes 1). False, nothing changed, when they cannot be allocated.
    bool rehash(int32_t bucketCount);

    const CmHashBucket* getBucket(int32_t index) const
    {
        return index >= 0 && index < size ? &buckets[index] : nullptr;
    }

protected:
    // The bucket an object belongs in; only called with buckets present.
    CmHashBucket& bucketFor(const CmObject& object) const;
    // Links the element without retaining it.
    void insert(CmObject* element);
    // Unlinks this very element from the first bucket holding it; with
    // `release` set it is then released per the mode.
    bool removeInstance(const CmObject* element, bool release);

private:
    friend class CmHashTableIterator;

    void makeBuckets(int32_t bucketCount);
    void freeBuckets();

    int32_t itemCount = 0;
    CmHashBucket* buckets = nullptr;
};

// Walks bucket 0 to n - 1, each chain from head to tail.
class CmHashTableIterator : public CmIterator
{
public:
    explicit CmHashTableIterator(const CmHashTable* table);

    bool isDone() const override { return node == nullptr; }
    CmObject* next() override;
    CmObject* previous() override;
    CmObject* current() const override { return node ? node->element : nullptr; }
    CmIterator* first() override;
    CmIterator* last() override;

private:
    const CmHashTable* table;
    int32_t bucket = 0;
    CmHashBucket::Node* node = nullptr;
};

/*
 * Adding and lookup by value hash to a single bucket, while removal of a given instance and
 * countEqual() go through the buckets in turn. itemCount is kept apart from the buckets' own
 * counts, so each method that links or unlinks an element must adjust it. Objects are retained in
 * add() after linking, and released after an unlink or while clearing. The iterator reads the
 * buckets directly and steps over empty ones in both directions.
 */
#include "base/containers/hash/cmhashtable.h"

#include <new>

CM_DEFINE_CLASS(CmHashTable, CmContainer)

CmHashTable::CmHashTable(int32_t bucketCount)
{
    makeBuckets(bucketCount);
}

CmHashTable::CmHashTable(const CmHashTable& other) : CmContainer(other)
{
    // The buckets come first because add() refuses every object while size is 0.
    makeBuckets(other.size);
    copyFrom(other);
}

CmHashTable::CmHashTable(const CmContainer& other) : CmContainer(other)
{
    makeBuckets(other.getCount());
    copyFrom(other);
}

CmHashTable& CmHashTable::assign(const CmHashTable& other)
{
    // Without this check the table would empty itself before copying from itself.
    if (&other == this)
        return *this;
    // Must run before freeBuckets(), which frees the nodes but releases no element.
    removeAll();
    freeBuckets();
    makeBuckets(other.size);
    copyFrom(other);
    return *this;
}

CmHashTable::~CmHashTable()
{
    removeAll();
    freeBuckets();
}

void CmHashTable::makeBuckets(int32_t bucketCount)
{
    buckets = bucketCount > 0 ? new (std::nothrow) CmHashBucket[bucketCount] : nullptr;
    // A failed allocation also leaves size at 0, which the callers of bucketFor() test before
    // hashing.
    size = buckets ? bucketCount : 0;
}

void CmHashTable::freeBuckets()
{
    delete[] buckets;
    buckets = nullptr;
    size = 0;
}

// Callers check size first, since a modulo by 0 is undefined. With 10 buckets, a hash answer of 23
// selects bucket 3.
CmHashBucket& CmHashTable::bucketFor(const CmObject& object) const
{
    // The modulo guards against a hash that ignores its size argument.
    return buckets[object.hash(uint32_t(size)) % uint32_t(size)];
}

void CmHashTable::insert(CmObject* element)
{
    bucketFor(*element).append(element);
    itemCount++;
}

bool CmHashTable::add(CmObject* object)
{
    if (!object || size == 0)
        return false;
    insert(object);
    retainIfShared(object);
    return true;
}

bool CmHashTable::remove(const CmObject* object)
{
    if (!object || size == 0)
        return false;
    CmHashBucket& bucket = bucketFor(*object);
    CmObject* element = bucket.findEqual(object);
    if (!element)
        return false;
    bucket.remove(element, false);
    itemCount--;
    // Released last, as this may destroy the element, which may also be the object passed in.
    releaseIfHeld(element);
    return true;
}

// Searches by pointer without hashing, so it still finds an element whose hash has changed since
// it was added.
bool CmHashTable::removeInstance(const CmObject* element, bool release)
{
    if (!element)
        return false;
    for (int32_t b = 0; b < size; b++)
    {
        if (buckets[b].remove(element, false))
        {
            itemCount--;
            if (release)
                releaseIfHeld(const_cast<CmObject*>(element));
            return true;
        }
    }
    return false;
}

bool CmHashTable::removeAtIterator(CmIterator& iterator)
{
    return removeInstance(iterator.current(), true);
}

bool CmHashTable::removeAt(int32_t index)
{
    return removeInstance(at(index), true);
}

void CmHashTable::removeAll()
{
    const bool release = ownership == kOwned || ownership == kShared;
    itemCount = 0;
    for (int32_t b = 0; b < size; b++)
        buckets[b].clear(release);
}

CmObject* CmHashTable::findEqual(const CmObject* object) const
{
    if (!object || size == 0)
        return nullptr;
    return bucketFor(*object).findEqual(object);
}

bool CmHashTable::containsEqual(const CmObject* object) const
{
    return findEqual(object) != nullptr;
}

bool CmHashTable::contains(const CmObject* object) const
{
    if (!object || size == 0)
        return false;
    return bucketFor(*object).contains(object);
}

int32_t CmHashTable::countEqual(const CmObject* object) const
{
    if (!object)
        return 0;
    int32_t n = 0;
    // Visits all buckets, so the count does not depend on equal elements hashing alike.
    for (int32_t b = 0; b < size; b++)
        for (const CmHashBucket::Node* node = buckets[b].head; node; node = node->next)
            if (node->element->isEqual(*object))
                n++;
    return n;
}

bool CmHashTable::rehash(int32_t bucketCount)
{
    if (bucketCount < 1)
        bucketCount = 1;
    CmHashBucket* fresh = new (std::nothrow) CmHashBucket[bucketCount];
    if (!fresh)
        return false;
    int32_t moved = 0;
    for (int32_t b = 0; b < size; b++)
    {
        for (const CmHashBucket::Node* node = buckets[b].head; node; node = node->next)
        {
            // bucketFor() cannot serve here, as it still uses the old buckets and size. An element
            // whose hash answers 23 moves from bucket 3 of 10 to bucket 7 of 16. Only pointers are
            // carried over, so nothing is retained or released.
            fresh[node->element->hash(uint32_t(bucketCount)) % uint32_t(bucketCount)].append(node->element);
            moved++;
        }
    }
    delete[] buckets;  // frees the old nodes, releasing no element
    buckets = fresh;
    size = bucketCount;
    itemCount = moved;
    return true;
}

CmIterator* CmHashTable::newIterator() const
{
    return new CmHashTableIterator(this);
}

// ---------------------------------------------------------------------------

CmHashTableIterator::CmHashTableIterator(const CmHashTable* table) : CmIterator(table), table(table)
{
    first();
}

CmIterator* CmHashTableIterator::first()
{
    node = nullptr;
    for (bucket = 0; bucket < table->size; bucket++)
    {
        if (table->buckets[bucket].count > 0)
        {
            node = table->buckets[bucket].head;
            break;
        }
    }
    return this;
}

CmIterator* CmHashTableIterator::last()
{
    node = nullptr;
    for (bucket = table->size - 1; bucket >= 0; bucket--)
    {
        if (table->buckets[bucket].count > 0)
        {
            node = table->buckets[bucket].tail;
            break;
        }
    }
    return this;
}

// With A and B in bucket 0 and C in bucket 2, successive calls return A, B and C, then null. The
// call that returns B already skips bucket 1 and stands on C.
CmObject* CmHashTableIterator::next()
{
    if (!node)
        return nullptr;
    CmObject* element = node->element;
    node = node->next;
    while (!node && ++bucket < table->size)
        if (table->buckets[bucket].count > 0)
            node = table->buckets[bucket].head;
    return element;
}

CmObject* CmHashTableIterator::previous()
{
    if (!node)
        return nullptr;
    CmObject* element = node->element;
    CmHashBucket::Node* before = nullptr;
    // The predecessor is found by walking from the head. At the head itself before stays null, and
    // the loop below moves to the tail of a lower bucket that has elements.
    for (CmHashBucket::Node* walk = table->buckets[bucket].head; walk && walk != node; walk = walk->next)
        before = walk;
    node = before;
    while (!node && --bucket >= 0)
        if (table->buckets[bucket].count > 0)
            node = table->buckets[bucket].tail;
    return element;
}

#pragma once

#include <cstdint>
#include <new>

#include "base/containers/cmtcontainer.h"
#include "base/containers/lists/cmchain.h"
#include "base/containers/lists/cmlinkwalk.h"

template<class T>
class CmTHashTableIterator;

// Hash table of values of T chained per bucket. The bucket count is fixed at
// construction (no rehashing, no load factor) and is what the root's size
// field holds, so getSize() answers it while getCount() answers the number of
// elements.
//
// The table does not hash by itself: the owner stores a hash function (the
// element's address and the bucket count n, answering a bucket in 0..n-1;
// equal values must give equal buckets) before adding. Without one the table
// accepts nothing and finds nothing. Adding never checks for duplicates.
template<class T>
class CmTHashTable : public CmTContainer<T>
{
public:
    using HashFunction = uint32_t (*)(const T* value, uint32_t bucketCount);

    struct Node
    {
        Node* next;
        T value;
    };
    struct Bucket
    {
        int32_t count = 0;
        Node* head = nullptr;
        Node* tail = nullptr;
    };

    // A count <= 0 becomes 1: a table always has at least one bucket.
    explicit CmTHashTable(int32_t bucketCount);
    CmTHashTable(const CmTHashTable&) = delete;
    CmTHashTable& operator=(const CmTHashTable&) = delete;
    ~CmTHashTable() override;

    // A new table of 10 buckets without a hash function, also when called on
    // a dictionary.
    CmTContainer<T>* createEmpty() const override { return new CmTHashTable<T>(10); }

    int32_t getCount() const override { return elementCount; }
    bool isEmpty() const override { return elementCount == 0; }

    // Appends at the tail of the value's bucket; false without a hash function.
    bool add(const T& value) override;
    // Removes the first node == value in the value's bucket.
    bool remove(const T& value) override;
    // Removes the element reached after index steps in iteration order.
    bool removeAt(int32_t index) override;
    // Frees every node; the bucket count stays.
    void removeAll() override;

    // The first value == value in its bucket, or the default value.
    const T* find(const T& value) const override;
    bool contains(const T& value) const override;

    CmTIterator<T>* newIterator() const override;

    void setHashFunction(HashFunction function) { hashFunction = function; }
    HashFunction getHashFunction() const { return hashFunction; }
    const Bucket& getBucket(int32_t index) const { return buckets[index]; }

protected:
    friend class CmTHashTableIterator<T>;

    // The bucket of value; the function's answer is taken modulo the bucket
    // count so that a faulty function cannot index outside the table.
    Bucket& bucketOf(const T& value) const
    {
        return buckets[hashFunction(&value, uint32_t(this->size)) % uint32_t(this->size)];
    }
    void unlink(Bucket& bucket, Node* before, Node* node);

    HashFunction hashFunction = nullptr;
    int32_t elementCount = 0;
    Bucket* buckets;
};

// Walks the buckets from 0 to n - 1 and each chain from head to tail.
template<class T>
class CmTHashTableIterator : public CmTIterator<T>
{
public:
    using Node = typename CmTHashTable<T>::Node;

    explicit CmTHashTableIterator(const CmTHashTable<T>* table) : CmTIterator<T>(table), table(table) { first(); }

    bool isDone() const override { return node == nullptr; }
    const T* current() const override { return node ? &node->value : this->container->getDefaultValue(); }
    const T* next() override;
    const T* previous() override;
    // The head of the lowest non-empty bucket.
    void first() override;
    // The tail of the highest non-empty bucket.
    void last() override;

private:
    const CmTHashTable<T>* table;
    int32_t bucket = 0;
    const Node* node = nullptr;
};

// ---------------------------------------------------------------------------

template<class T>
CmTHashTable<T>::CmTHashTable(int32_t bucketCount)
{
    this->size = bucketCount > 0 ? bucketCount : 1;
    buckets = new Bucket[this->size];
}

template<class T>
CmTHashTable<T>::~CmTHashTable()
{
    removeAll();
    delete[] buckets;
}

template<class T>
bool CmTHashTable<T>::add(const T& value)
{
    if (!hashFunction)
        return false;
    Node* node = new (std::nothrow) Node{nullptr, value};
    if (!node)
        return false;
    Bucket& bucket = bucketOf(node->value);
    CmChain<Node>::linkAfter(bucket.head, bucket.tail, bucket.tail, node);
    bucket.count++;
    elementCount++;
    return true;
}

template<class T>
void CmTHashTable<T>::unlink(Bucket& bucket, Node* before, Node* node)
{
    CmChain<Node>::unlinkAfter(bucket.head, bucket.tail, before, node);
    bucket.count--;
    elementCount--;
    delete node;
}

template<class T>
bool CmTHashTable<T>::remove(const T& value)
{
    if (!hashFunction)
        return false;
    Bucket& bucket = bucketOf(value);
    Node* before = nullptr;
    for (Node* node = bucket.head; node; before = node, node = node->next)
    {
        if (node->value == value)
        {
            unlink(bucket, before, node);
            return true;
        }
    }
    return false;
}

template<class T>
bool CmTHashTable<T>::removeAt(int32_t index)
{
    if (index < 0 || index >= elementCount)
        return false;
    for (int32_t b = 0; b < this->size; b++)
    {
        Bucket& bucket = buckets[b];
        if (index >= bucket.count)
        {
            index -= bucket.count;
            continue;
        }
        Node* before = index > 0 ? CmChain<Node>::at(bucket.head, index - 1) : nullptr;
        unlink(bucket, before, before ? before->next : bucket.head);
        return true;
    }
    return false;
}

template<class T>
void CmTHashTable<T>::removeAll()
{
    for (int32_t b = 0; b < this->size; b++)
    {
        CmChain<Node>::dropAll(buckets[b].head, [](Node* node) { delete node; });
        buckets[b] = Bucket{};
    }
    elementCount = 0;
}

template<class T>
const T* CmTHashTable<T>::find(const T& value) const
{
    if (!hashFunction)
        return &this->defaultValue;
    const Node* node = CmLinkWalk::firstValue(bucketOf(value).head, value);
    return node ? &node->value : &this->defaultValue;
}

template<class T>
bool CmTHashTable<T>::contains(const T& value) const
{
    return hashFunction && find(value) != &this->defaultValue;
}

template<class T>
CmTIterator<T>* CmTHashTable<T>::newIterator() const
{
    return new CmTHashTableIterator<T>(this);
}

template<class T>
void CmTHashTableIterator<T>::first()
{
    node = nullptr;
    for (bucket = 0; bucket < table->size; bucket++)
    {
        if (table->buckets[bucket].count > 0)
        {
            node = table->buckets[bucket].head;
            return;
        }
    }
}

template<class T>
void CmTHashTableIterator<T>::last()
{
    node = nullptr;
    for (bucket = table->size - 1; bucket >= 0; bucket--)
    {
        if (table->buckets[bucket].count > 0)
        {
            node = table->buckets[bucket].tail;
            return;
        }
    }
}

template<class T>
const T* CmTHashTableIterator<T>::next()
{
    if (!node)
        return this->container->getDefaultValue();
    const T* value = &node->value;
    node = node->next;
    while (!node && ++bucket < table->size)
        node = table->buckets[bucket].head;
    return value;
}

template<class T>
const T* CmTHashTableIterator<T>::previous()
{
    if (!node)
        return this->container->getDefaultValue();
    const T* value = &node->value;
    const Node* before = nullptr;
    if (node != table->buckets[bucket].head)
    {
        before = CmChain<const Node>::before(table->buckets[bucket].head, node);
    }
    else
    {
        while (!before && --bucket >= 0)
            before = table->buckets[bucket].tail;
    }
    node = before;
    return value;
}

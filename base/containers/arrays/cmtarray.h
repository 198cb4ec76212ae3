#pragma once

#include <cstdint>
#include <new>

#include "base/containers/arrays/cmslots.h"
#include "base/containers/cmtcontainer.h"

// Growable array of values of T, stored inline in one block.
//
// The block holds `capacity` default-made values; the first `count` are the
// elements, the slots above keep whatever they last held. A full array grows
// by exactly the growth step (never by doubling) and never shrinks by itself;
// a growth step of 0 makes a fixed-size array whose insertions fail once full.
template<class T>
class CmTArray : public CmTContainer<T>
{
public:
    // A capacity <= 0 allocates no block.
    explicit CmTArray(int32_t capacity = 0, int32_t growthStep = 10);
    // The other's growth step and capacity, then its elements.
    CmTArray(const CmTArray& other);
    CmTArray& operator=(const CmTArray&) = delete;
    ~CmTArray() override { delete[] block; }

    CmTContainer<T>* createEmpty() const override { return new CmTArray(0, 10); }

    // The capacity.
    int32_t getSize() const override { return this->size; }
    int32_t getCount() const override { return itemCount; }
    bool isEmpty() const override { return itemCount == 0; }

    // Appends; false when full and the array cannot grow.
    bool add(const T& value) override;
    // Removes the lowest element == value.
    bool remove(const T& value) override;
    // Moves the later elements down; the last slot keeps its old value.
    bool removeAt(int32_t index) override;
    // Count 0; nothing is destroyed, block and capacity stay.
    void removeAll() override { itemCount = 0; }

    const T* at(int32_t index) const override;
    // The lowest element == value, or the default value (not null).
    const T* find(const T& value) const override;
    bool contains(const T& value) const override;
    int32_t count(const T& value) const override;

    CmTIterator<T>* newIterator() const override;

    // 0 empties the array and frees the block. Otherwise a new block of n
    // slots receives the first min(count, n) elements; false, nothing changed,
    // when the block cannot be allocated.
    bool setCapacity(int32_t capacity);
    int32_t getGrowthStep() const { return growthStep; }

protected:
    // Grows by the growth step when full; false when it cannot.
    bool makeRoom();
    int32_t indexOf(const T& value) const;

    int32_t growthStep;
    int32_t itemCount = 0;
    T* block = nullptr;
};

// Cursor by index over an array kind; reads the container through getCount()
// and at(), so it serves every indexed typed container.
template<class T>
class CmTArrayIterator : public CmTIterator<T>
{
public:
    explicit CmTArrayIterator(const CmTContainer<T>* container) : CmTIterator<T>(container) {}

    bool isDone() const override { return index < 0 || index >= this->container->getCount(); }
    const T* next() override
    {
        if (isDone())
            return this->container->getDefaultValue();
        return this->container->at(index++);
    }
    const T* previous() override
    {
        if (isDone())
            return this->container->getDefaultValue();
        return this->container->at(index--);
    }
    const T* current() const override { return this->container->at(index); }
    void first() override { index = 0; }
    void last() override { index = this->container->getCount() - 1; }

    int32_t getIndex() const { return index; }

private:
    int32_t index = 0;
};

// ---------------------------------------------------------------------------

template<class T>
CmTArray<T>::CmTArray(int32_t capacity, int32_t growthStep) : growthStep(growthStep)
{
    if (capacity > 0)
        setCapacity(capacity);
}

template<class T>
CmTArray<T>::CmTArray(const CmTArray& other) : CmTContainer<T>(), growthStep(other.growthStep)
{
    if (other.size > 0)
        setCapacity(other.size);
    for (int32_t i = 0; i < other.itemCount; i++)
        CmTArray::add(other.block[i]);
}

template<class T>
bool CmTArray<T>::setCapacity(int32_t capacity)
{
    if (capacity < 0)
        return false;
    if (capacity == 0)
    {
        removeAll();
        delete[] block;
        block = nullptr;
        this->size = 0;
        return true;
    }
    T* newBlock = new (std::nothrow) T[capacity]();
    if (!newBlock)
        return false;
    if (capacity < itemCount)
        itemCount = capacity;
    for (int32_t i = 0; i < itemCount; i++)
        newBlock[i] = block[i];
    delete[] block;
    block = newBlock;
    this->size = capacity;
    return true;
}

template<class T>
bool CmTArray<T>::makeRoom()
{
    if (itemCount < this->size)
        return true;
    const int32_t wanted = cmslots::grownCapacity(this->size, growthStep);
    return wanted > 0 && setCapacity(wanted);
}

template<class T>
bool CmTArray<T>::add(const T& value)
{
    if (!makeRoom())
        return false;
    block[itemCount++] = value;
    return true;
}

template<class T>
int32_t CmTArray<T>::indexOf(const T& value) const
{
    return cmslots::firstIndex(block, itemCount, [&value](const T& element) { return element == value; });
}

template<class T>
bool CmTArray<T>::remove(const T& value)
{
    int32_t index = indexOf(value);
    return index >= 0 && removeAt(index);
}

template<class T>
bool CmTArray<T>::removeAt(int32_t index)
{
    if (index < 0 || index >= itemCount)
        return false;
    cmslots::closeGap(block, itemCount, index);
    itemCount--;
    return true;
}

template<class T>
const T* CmTArray<T>::at(int32_t index) const
{
    if (index < 0 || index >= itemCount)
        return &this->defaultValue;
    return &block[index];
}

template<class T>
const T* CmTArray<T>::find(const T& value) const
{
    int32_t index = indexOf(value);
    return index >= 0 ? &block[index] : &this->defaultValue;
}

template<class T>
bool CmTArray<T>::contains(const T& value) const
{
    return indexOf(value) >= 0;
}

template<class T>
int32_t CmTArray<T>::count(const T& value) const
{
    return cmslots::countIf(block, itemCount, [&value](const T& element) { return element == value; });
}

template<class T>
CmTIterator<T>* CmTArray<T>::newIterator() const
{
    return new CmTArrayIterator<T>(this);
}

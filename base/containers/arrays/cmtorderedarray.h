#pragma once

#include <cstdint>

#include "base/containers/arrays/cmtarray.h"

// Array of values of T kept in ascending order of T's operator< at all times.
// Storage, growth, removal by index and iteration are those of CmTArray; a
// value equal to existing ones is inserted after them. Lookups by value are
// binary searches.
template<class T>
class CmTOrderedArray : public CmTArray<T>
{
public:
    explicit CmTOrderedArray(int32_t capacity = 0, int32_t growthStep = 10) : CmTArray<T>(capacity, growthStep) {}
    CmTOrderedArray(const CmTOrderedArray& other) : CmTArray<T>(other) {}

    CmTContainer<T>* createEmpty() const override { return new CmTOrderedArray(0, 10); }

    // Inserts at insertionIndex(value); false when full and unable to grow.
    bool add(const T& value) override;
    // The lowest element of the run == value, or the default value.
    const T* find(const T& value) const override;
    bool contains(const T& value) const override;

    // The index of the first element greater than value (count when none).
    int32_t insertionIndex(const T& value) const;

private:
    // Any index whose element == value, or -1.
    int32_t search(const T& value) const;
};

template<class T>
using CmTOrderedArrayIterator = CmTArrayIterator<T>;

// ---------------------------------------------------------------------------

template<class T>
int32_t CmTOrderedArray<T>::insertionIndex(const T& value) const
{
    int32_t lo = 0, hi = this->itemCount;
    while (lo < hi)
    {
        int32_t mid = lo + (hi - lo) / 2;
        if (value < this->block[mid])
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

template<class T>
bool CmTOrderedArray<T>::add(const T& value)
{
    if (!this->makeRoom())
        return false;
    int32_t index = insertionIndex(value);
    cmslots::openGap(this->block, this->itemCount, index);
    this->block[index] = value;
    this->itemCount++;
    return true;
}

template<class T>
int32_t CmTOrderedArray<T>::search(const T& value) const
{
    int32_t lo = 0, hi = this->itemCount - 1;
    while (lo <= hi)
    {
        int32_t mid = lo + (hi - lo) / 2;
        if (this->block[mid] == value)
            return mid;
        if (value < this->block[mid])
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    return -1;
}

template<class T>
const T* CmTOrderedArray<T>::find(const T& value) const
{
    int32_t index = search(value);
    if (index < 0)
        return &this->defaultValue;
    while (index > 0 && this->block[index - 1] == value)
        index--;
    return &this->block[index];
}

template<class T>
bool CmTOrderedArray<T>::contains(const T& value) const
{
    return search(value) >= 0;
}

#include "base/containers/arrays/cmorderedarray.h"
#include "base/containers/arrays/cmslots.h"

#include <cstdlib>
#include <cstring>

CM_DEFINE_CLASS(CmOrderedArray, CmContainer)

CmOrderedArray::CmOrderedArray(int32_t capacity, int32_t growthStep) : growthStep(growthStep < 0 ? 0 : growthStep)
{
    if (capacity > 0)
        setCapacity(capacity);
}

CmOrderedArray::CmOrderedArray(const CmOrderedArray& other) : CmContainer(other), growthStep(other.growthStep)
{
    if (other.size > 0)
        setCapacity(other.size);
    copyFrom(other);
}

CmOrderedArray::CmOrderedArray(const CmContainer& other) : CmContainer(other), growthStep(0)
{
    if (other.getCount() > 0)
        setCapacity(other.getCount());
    copyFrom(other);
}

CmOrderedArray& CmOrderedArray::assign(const CmOrderedArray& other)
{
    if (&other == this)
        return *this;
    removeAll();
    setCapacity(0);
    growthStep = other.growthStep;
    if (other.size > 0)
        setCapacity(other.size);
    copyFrom(other);
    return *this;
}

CmOrderedArray::~CmOrderedArray()
{
    removeAll();
    std::free(block);
}

bool CmOrderedArray::setCapacity(int32_t capacity)
{
    if (capacity == 0)
        removeAll();
    return cmslots::resize(block, size, itemCount, capacity, [this](CmObject* element) { releaseIfHeld(element); });
}

bool CmOrderedArray::makeRoom()
{
    if (itemCount < size)
        return true;
    const int32_t wanted = cmslots::grownCapacity(size, growthStep);
    return wanted > 0 && setCapacity(wanted);
}

int32_t CmOrderedArray::binarySearch(const CmObject* object, bool& hit) const
{
    int32_t lo = 0, hi = itemCount - 1;
    int32_t mid = hi / 2;
    hit = false;
    while (lo <= hi)
    {
        const int32_t c = block[mid]->compare(*object);
        if (c == 0)
        {
            hit = true;
            return mid;
        }
        if (c > 0)
            hi = mid - 1;
        else
            lo = mid + 1;
        mid = (lo + hi) / 2;
    }
    return mid;
}

int32_t CmOrderedArray::indexOf(const CmObject* object) const
{
    if (!object || itemCount == 0)
        return -1;
    if (itemCount < 3)
    {
        for (int32_t i = 0; i < itemCount; i++)
            if (block[i]->isEqual(*object))
                return i;
        return -1;
    }
    bool hit;
    int32_t index = binarySearch(object, hit);
    if (!hit)
        return -1;
    while (index > 0 && block[index - 1]->compare(*object) == 0)
        index--;
    return index;
}

int32_t CmOrderedArray::insertionIndex(const CmObject* object) const
{
    if (!object || itemCount == size)
        return -1;
    if (itemCount == 0 || object->compare(*block[0]) < 0)
        return 0;
    if (object->compare(*block[itemCount - 1]) >= 0)
        return itemCount;
    bool hit;
    int32_t index = binarySearch(object, hit);
    if (index < 0)
        index = 0;
    while (index < itemCount && object->compare(*block[index]) >= 0)
        index++;
    return index;
}

bool CmOrderedArray::add(CmObject* object)
{
    if (!object || !makeRoom())
        return false;
    const int32_t index = insertionIndex(object);
    if (index < 0)
        return false;
    for (int32_t i = itemCount; i > index; i--)
        block[i] = block[i - 1];
    block[index] = object;
    itemCount++;
    retainIfShared(object);
    return true;
}

bool CmOrderedArray::remove(const CmObject* object)
{
    const int32_t start = indexOf(object);
    if (start < 0)
        return false;
    for (int32_t i = start; i < itemCount; i++)
        if (block[i]->isEqual(*object))
            return removeAt(i);
    return false;
}

bool CmOrderedArray::removeInstance(const CmObject* object)
{
    const int32_t start = indexOf(object);
    if (start < 0)
        return false;
    for (int32_t i = start; i < itemCount; i++)
        if (block[i] == object)
            return removeAt(i);
    return false;
}

int32_t CmOrderedArray::indexOfPointer(const CmObject* object) const
{
    if (!object)
        return -1;
    for (int32_t i = 0; i < itemCount; i++)
        if (block[i] == object)
            return i;
    return -1;
}

int32_t CmOrderedArray::indexOfIterator(const CmIterator& iterator) const
{
    return indexOfPointer(iterator.current());
}

bool CmOrderedArray::removeAtIterator(CmIterator& iterator)
{
    const int32_t index = indexOfIterator(iterator);
    return index >= 0 && removeAt(index);
}

bool CmOrderedArray::removeAt(int32_t index)
{
    if (index < 0 || index >= itemCount)
        return false;
    CmObject* element = block[index];
    for (int32_t i = index; i < itemCount - 1; i++)
        block[i] = block[i + 1];
    block[--itemCount] = nullptr;
    releaseIfHeld(element);
    return true;
}

void CmOrderedArray::removeAll()
{
    cmslots::clear(block, itemCount, [this](CmObject* element) { releaseIfHeld(element); });
}

CmObject* CmOrderedArray::at(int32_t index) const
{
    return index >= 0 && index < itemCount ? block[index] : nullptr;
}

CmObject* CmOrderedArray::findEqual(const CmObject* object) const
{
    return at(indexOf(object));
}

bool CmOrderedArray::containsEqual(const CmObject* object) const
{
    return indexOf(object) >= 0;
}

int32_t CmOrderedArray::countEqual(const CmObject* object) const
{
    if (!object)
        return 0;
    int32_t n = 0;
    for (int32_t i = 0; i < itemCount; i++)
        if (block[i]->isEqual(*object))
            n++;
    return n;
}

CmIterator* CmOrderedArray::newIterator() const
{
    return new CmOrderedArrayIterator(this);
}

/*
 * Applies the release and retain rules of the container to a raw slot block. The moves and
 * reallocations are left to the cmslots templates, which reach releaseIfHeld through a lambda.
 * Removal detaches an element before releasing it, so code run by the release finds the array
 * consistent.
 */
#include "base/containers/arrays/cmslotarray.h"
#include "base/containers/arrays/cmslots.h"

#include <cstdlib>

CmSlotArray::CmSlotArray(int32_t capacity, int32_t growthStep) : growthStep(growthStep < 0 ? 0 : growthStep)
{
    if (capacity > 0)
        setCapacity(capacity);
}

CmSlotArray::CmSlotArray(const CmContainer& other, int32_t capacity, int32_t growthStep)
    : CmContainer(other), growthStep(growthStep < 0 ? 0 : growthStep)
{
    if (capacity > 0)
        setCapacity(capacity);
}

CmSlotArray::~CmSlotArray()
{
    std::free(block);
}

void CmSlotArray::assignFrom(const CmSlotArray& other)
{
    // Emptying this array would also empty the source if both were the same object.
    if (&other == this)
        return;
    // Elements must go before copyFrom(), which takes over the mode that decides whether they are
    // released.
    removeAll();
    setCapacity(0);
    growthStep = other.growthStep;
    if (other.size > 0)
        setCapacity(other.size);
    copyFrom(other);
}

bool CmSlotArray::setCapacity(int32_t capacity)
{
    // The zero branch of cmslots::resize() frees the block without releasing elements, so they are
    // released here first.
    if (capacity == 0)
        removeAll();
    return cmslots::resize(block, size, itemCount, capacity, [this](CmObject* element) { releaseIfHeld(element); });
}

bool CmSlotArray::makeRoom()
{
    if (itemCount < size)
        return true;
    // A full array of 20 slots with step 10 asks for 30; step 0 yields 0 and the insertion fails.
    const int32_t wanted = cmslots::grownCapacity(size, growthStep);
    return wanted > 0 && setCapacity(wanted);
}

void CmSlotArray::insertSlot(int32_t index, CmObject* object)
{
    cmslots::openGap(block, itemCount, index);
    block[index] = object;
    itemCount++;
    retainIfShared(object);
}

bool CmSlotArray::removeAt(int32_t index)
{
    if (index < 0 || index >= itemCount)
        return false;
    CmObject* element = block[index];
    cmslots::closeGap(block, itemCount, index);
    // closeGap() leaves the last element in two slots; nulling the upper one keeps the slots above
    // the count null.
    block[--itemCount] = nullptr;
    releaseIfHeld(element);
    return true;
}

bool CmSlotArray::removeAtIterator(CmIterator& iterator)
{
    const int32_t index = indexOfIterator(iterator);
    return index >= 0 && removeAt(index);
}

void CmSlotArray::removeAll()
{
    cmslots::clear(block, itemCount, [this](CmObject* element) { releaseIfHeld(element); });
}

CmObject* CmSlotArray::at(int32_t index) const
{
    return index >= 0 && index < itemCount ? block[index] : nullptr;
}

int32_t CmSlotArray::indexOfPointer(const CmObject* object) const
{
    if (!object)
        return -1;
    return cmslots::firstIndex(block, itemCount, [object](const CmObject* element) { return element == object; });
}

int32_t CmSlotArray::indexOfIterator(const CmIterator& iterator) const
{
    return indexOfPointer(iterator.current());
}

int32_t CmSlotArray::countEqual(const CmObject* object) const
{
    // The test below dereferences the object, so null must be turned away here.
    if (!object)
        return 0;
    return cmslots::countIf(block, itemCount, [object](const CmObject* element) { return element->isEqual(*object); });
}

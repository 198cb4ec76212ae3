#include "base/containers/arrays/cmarray.h"
#include "base/containers/arrays/cmslots.h"

#include <cstdlib>
#include <cstring>

#include "io/streams/farchive.h"
#include "io/streams/fstream.h"

CM_DEFINE_CLASS(CmArray, CmContainer)

CmArray::CmArray(int32_t capacity, int32_t growthStep) : growthStep(growthStep < 0 ? 0 : growthStep)
{
    if (capacity > 0)
        setCapacity(capacity);
}

CmArray::CmArray(const CmArray& other) : CmContainer(other), growthStep(other.growthStep)
{
    if (other.size > 0)
        setCapacity(other.size);
    copyFrom(other);
}

CmArray::CmArray(const CmContainer& other) : CmContainer(other), growthStep(0)
{
    if (other.getCount() > 0)
        setCapacity(other.getCount());
    copyFrom(other);
}

CmArray& CmArray::assign(const CmArray& other)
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

CmArray::~CmArray()
{
    removeAll();
    std::free(block);
}

bool CmArray::setCapacity(int32_t capacity)
{
    if (capacity == 0)
        removeAll();
    return cmslots::resize(block, size, itemCount, capacity, [this](CmObject* element) { releaseIfHeld(element); });
}

bool CmArray::makeRoom()
{
    if (itemCount < size)
        return true;
    const int32_t wanted = cmslots::grownCapacity(size, growthStep);
    return wanted > 0 && setCapacity(wanted);
}

bool CmArray::add(CmObject* object)
{
    if (!object || !makeRoom())
        return false;
    block[itemCount++] = object;
    retainIfShared(object);
    return true;
}

bool CmArray::insertAt(int32_t index, CmObject* object)
{
    if (!object || index < 0 || index > itemCount || !makeRoom())
        return false;
    for (int32_t i = itemCount; i > index; i--)
        block[i] = block[i - 1];
    block[index] = object;
    itemCount++;
    retainIfShared(object);
    return true;
}

bool CmArray::replaceAt(int32_t index, CmObject* object)
{
    if (!object || index < 0 || index >= itemCount)
        return false;
    CmObject* old = block[index];
    if (old == object)
        return true;
    block[index] = object;
    retainIfShared(object);
    releaseIfHeld(old);
    return true;
}

bool CmArray::addSorted(CmObject* object)
{
    if (!object)
        return false;
    if (itemCount == 0)
        return add(object);
    if (object->compare(*block[itemCount - 1]) >= 0)
        return insertAt(itemCount, object);
    if (object->compare(*block[0]) <= 0)
        return insertAt(0, object);
    int32_t index = 0;
    while (index < itemCount && object->compare(*block[index]) >= 0)
        index++;
    return insertAt(index, object);
}

bool CmArray::remove(const CmObject* object)
{
    const int32_t index = indexOf(object);
    return index >= 0 && removeAt(index);
}

bool CmArray::removeAtIterator(CmIterator& iterator)
{
    const int32_t index = indexOfIterator(iterator);
    return index >= 0 && removeAt(index);
}

bool CmArray::removeAt(int32_t index)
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

bool CmArray::removeLast()
{
    return removeAt(itemCount - 1);
}

void CmArray::removeAll()
{
    cmslots::clear(block, itemCount, [this](CmObject* element) { releaseIfHeld(element); });
}

CmObject* CmArray::at(int32_t index) const
{
    return index >= 0 && index < itemCount ? block[index] : nullptr;
}

CmObject* CmArray::last() const
{
    return itemCount > 0 ? block[itemCount - 1] : nullptr;
}

int32_t CmArray::indexOf(const CmObject* object) const
{
    if (!object)
        return -1;
    for (int32_t i = 0; i < itemCount; i++)
        if (block[i] == object)
            return i;
    return -1;
}

int32_t CmArray::indexOfEqualElement(const CmObject* object) const
{
    if (!object)
        return -1;
    for (int32_t i = 0; i < itemCount; i++)
        if (block[i]->isEqual(*object))
            return i;
    return -1;
}

int32_t CmArray::indexOfIterator(const CmIterator& iterator) const
{
    return indexOf(iterator.current());
}

CmObject* CmArray::findEqual(const CmObject* object) const
{
    return at(indexOfEqualElement(object));
}

bool CmArray::containsEqual(const CmObject* object) const
{
    return indexOfEqualElement(object) >= 0;
}

bool CmArray::contains(const CmObject* object) const
{
    return indexOf(object) >= 0;
}

int32_t CmArray::countEqual(const CmObject* object) const
{
    if (!object)
        return 0;
    int32_t n = 0;
    for (int32_t i = 0; i < itemCount; i++)
        if (block[i]->isEqual(*object))
            n++;
    return n;
}

namespace
{
int compareSlots(const void* a, const void* b)
{
    const CmObject* x = *static_cast<CmObject* const*>(a);
    const CmObject* y = *static_cast<CmObject* const*>(b);
    const int32_t c = x->compare(*y);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
}  // namespace

void CmArray::sort()
{
    if (itemCount > 1)
        std::qsort(block, size_t(itemCount), sizeof(CmObject*), compareSlots);
}

bool CmArray::swap(int32_t i, int32_t j)
{
    if (i < 0 || j < 0 || i >= itemCount || j >= itemCount)
        return false;
    CmObject* t = block[i];
    block[i] = block[j];
    block[j] = t;
    return true;
}

bool CmArray::writeToArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    if (!stream)
        return false;
    stream->writeInt32(growthStep);
    return CmContainer::writeToArchive(archive);
}

bool CmArray::readFromArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    int32_t step = 0;
    if (!stream || !stream->readInt32(step))
        return false;
    setGrowthStep(step);
    if (growthStep > 0)
        return CmContainer::readFromArchive(archive);

    // A fixed-size array gets room for every stored element: the block is
    // sized from the stored count (prepareToRead) and, where the stream
    // cannot vouch for that count, grows in read steps as elements arrive;
    // afterwards it is fixed again with no slot to spare.
    const int32_t capacityBefore = size;
    readingFixed = true;
    growthStep = kReadStep;
    const bool result = CmContainer::readFromArchive(archive);
    growthStep = 0;
    readingFixed = false;
    setCapacity(itemCount > capacityBefore ? itemCount : capacityBefore);
    return result;
}

void CmArray::prepareToRead(int32_t count)
{
    const int64_t wanted = int64_t(itemCount) + count;
    if (readingFixed && wanted > size && wanted <= INT32_MAX)
        setCapacity(int32_t(wanted));
}

CmIterator* CmArray::newIterator() const
{
    return new CmArrayIterator(this);
}

// ---------------------------------------------------------------------------

CmObject* CmArrayIterator::next()
{
    if (isDone())
        return nullptr;
    return container->at(index++);
}

CmObject* CmArrayIterator::previous()
{
    if (isDone())
        return nullptr;
    return container->at(index--);
}

CmObject* CmArrayIterator::current() const
{
    return isDone() ? nullptr : container->at(index);
}

CmIterator* CmArrayIterator::first()
{
    index = 0;
    return this;
}

CmIterator* CmArrayIterator::last()
{
    index = container->getCount() - 1;
    return this;
}

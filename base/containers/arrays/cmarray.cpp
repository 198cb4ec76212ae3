/*
 * Implements the growable pointer array and its index cursor on top of CmSlotArray's block.
 * Searches come in two kinds, by pointer and by the element's own isEqual, and the finding and
 * testing methods build on the two index searches. Sorted insertion relies on an order that sort
 * or earlier sorted insertions set up; add, insertAt, replaceAt and swap do not check it. Reading
 * goes through CmContainer, with a temporary growth step when the stored one is 0.
 */
#include "base/containers/arrays/cmarray.h"
#include "base/containers/arrays/cmslots.h"

#include <cstdlib>

#include "base/streams/farchive.h"
#include "base/streams/fstream.h"

CM_DEFINE_CLASS(CmArray, CmContainer)

CmArray::CmArray(int32_t capacity, int32_t growthStep) : CmSlotArray(capacity, growthStep) {}

CmArray::CmArray(const CmArray& other) : CmSlotArray(other, other.size, other.growthStep)
{
    copyFrom(other);
}

CmArray::CmArray(const CmContainer& other) : CmSlotArray(other, other.getCount(), 0)
{
    copyFrom(other);
}

CmArray::~CmArray()
{
    removeAll();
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
    // The arguments are checked before makeRoom, so a refused call does not grow the block.
    if (!object || index < 0 || index > itemCount || !makeRoom())
        return false;
    insertSlot(index, object);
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
    // The new object is retained before the old one is released, because destroying the old one
    // could drop the last other reference to the new one.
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
    // The scan passes equal elements, so the new one lands behind them: among 1, 3, 3, 5 a new 3
    // goes to index 3.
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

bool CmArray::removeLast()
{
    return removeAt(itemCount - 1);
}

CmObject* CmArray::last() const
{
    return itemCount > 0 ? block[itemCount - 1] : nullptr;
}

int32_t CmArray::indexOf(const CmObject* object) const
{
    return indexOfPointer(object);
}

int32_t CmArray::indexOfEqualElement(const CmObject* object) const
{
    if (!object)
        return -1;
    return cmslots::firstIndex(block, itemCount,
                               [object](const CmObject* element) { return element->isEqual(*object); });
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

namespace
{
int compareSlots(const void* a, const void* b)
{
    // qsort hands over the addresses of two slots, not the elements, hence the extra dereference.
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
    // The step has to come first, since readFromArchive needs it before it can choose how to make
    // room for the elements.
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
    // The field is tested, not the value read, because a negative stored step has become 0 by now.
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
    // This also runs after a failed read and drops slots left over from the last read step. With a
    // capacity of 10 before, 7 elements leave 10 slots and 16 leave 16.
    setCapacity(itemCount > capacityBefore ? itemCount : capacityBefore);
    return result;
}

void CmArray::prepareToRead(int32_t count)
{
    // The sum is taken in 64 bits, as a large stored count could overflow 32. A total beyond
    // INT32_MAX reserves nothing here.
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
    // Stepping back from slot 0 leaves the index at -1, which counts as done, so next also answers
    // null until first or last sets the cursor again.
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
    // An empty container gives -1, so the cursor is done at once.
    index = container->getCount() - 1;
    return this;
}

/*
 * Keeps elements sorted by compare, so that insertion and lookup can search by halves. To add, it
 * makes room first, then asks insertionIndex for the slot; lookup and removal start from indexOf.
 * Equal elements are allowed, and a new one goes behind those already there. Nothing here sorts
 * again, so an element's order must not change while it is stored.
 */
#include "base/containers/arrays/cmorderedarray.h"

CM_DEFINE_CLASS(CmOrderedArray, CmContainer)

CmOrderedArray::CmOrderedArray(int32_t capacity, int32_t growthStep) : CmSlotArray(capacity, growthStep) {}

CmOrderedArray::CmOrderedArray(const CmOrderedArray& other) : CmSlotArray(other, other.size, other.growthStep)
{
    copyFrom(other);
}

CmOrderedArray::CmOrderedArray(const CmContainer& other) : CmSlotArray(other, other.getCount(), 0)
{
    copyFrom(other);
}

CmOrderedArray::~CmOrderedArray()
{
    removeAll();
}

int32_t CmOrderedArray::binarySearch(const CmObject* object, bool& hit) const
{
    int32_t lo = 0, hi = itemCount - 1;
    int32_t mid = hi / 2;
    hit = false;
    while (lo <= hi)
    {
        // The stored element is asked, so a positive answer means it lies behind the object and
        // the search goes on to the left.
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
    // After a miss this is the last element below the object, or 0 when there is none. Searching
    // 25 in 10, 20, 30, 40 visits 20 and 30 and ends at index 1.
    return mid;
}

int32_t CmOrderedArray::indexOf(const CmObject* object) const
{
    if (!object || itemCount == 0)
        return -1;
    // One or two elements are asked by isEqual, larger arrays by compare; the two must agree for
    // the stored classes, or the answer would depend on the count.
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
    // The search may hit anywhere in a run of equals, so step back to its start: in 5, 7, 7, 7, 9
    // it hits index 2 and the answer is 1.
    while (index > 0 && block[index - 1]->compare(*object) == 0)
        index--;
    return index;
}

int32_t CmOrderedArray::insertionIndex(const CmObject* object) const
{
    // A full array has no slot to offer, which is why add calls makeRoom beforehand.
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
    // This moves from the search result past elements not greater than the object: 25 in 10, 20,
    // 30, 40 starts at 1 and stops at 2.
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
    insertSlot(index, object);
    return true;
}

template<class Test>
bool CmOrderedArray::removeFirstFrom(const CmObject* object, Test test)
{
    const int32_t start = indexOf(object);
    if (start < 0)
        return false;
    // The start is only the first element of equal rank; the test then picks the wanted one, which
    // for removeInstance may lie further on in the run.
    for (int32_t i = start; i < itemCount; i++)
        if (test(block[i]))
            return removeAt(i);
    return false;
}

bool CmOrderedArray::remove(const CmObject* object)
{
    return removeFirstFrom(object, [object](const CmObject* element) { return element->isEqual(*object); });
}

bool CmOrderedArray::removeInstance(const CmObject* object)
{
    return removeFirstFrom(object, [object](const CmObject* element) { return element == object; });
}

CmObject* CmOrderedArray::findEqual(const CmObject* object) const
{
    return at(indexOf(object));
}

bool CmOrderedArray::containsEqual(const CmObject* object) const
{
    return indexOf(object) >= 0;
}

CmIterator* CmOrderedArray::newIterator() const
{
    return new CmOrderedArrayIterator(this);
}

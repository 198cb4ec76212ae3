#pragma once

#include <cstdint>

#include "base/containers/arrays/cmarray.h"
#include "base/containers/arrays/cmslotarray.h"
#include "base/containers/cmcontainer.h"

// Growable array of CmObject pointers kept in ascending order of
// CmObject::compare at all times (as long as the elements' keys do not change
// while they are held). Storage and growth are CmSlotArray's, as CmArray's;
// insertion is stable: an object equal to existing elements goes behind all
// of them.
//
// Lookups by value use CmObject::isEqual below three elements and a binary
// search by compare() from three on, so a class whose two notions disagree is
// found differently in small and larger arrays.
class CmOrderedArray : public CmSlotArray
{
    CM_DECLARE_CLASS(CmOrderedArray, CmContainer)
public:
    // A capacity <= 0 allocates no block; a negative growth step is taken as 0.
    explicit CmOrderedArray(int32_t capacity = 0, int32_t growthStep = 10);
    CmOrderedArray(const CmOrderedArray& other);
    // constructFromContainer: fixed size with room for the other's elements.
    explicit CmOrderedArray(const CmContainer& other);
    CmOrderedArray& assign(const CmOrderedArray& other)
    {
        assignFrom(other);
        return *this;
    }
    CmOrderedArray& operator=(const CmOrderedArray& other) { return assign(other); }
    ~CmOrderedArray() override;

    // Inserts at insertionIndex(); grows when full.
    bool add(CmObject* object) override;
    // Removes by equality: the first element at or after indexOf(object) with
    // element.isEqual(object).
    bool remove(const CmObject* object) override;

    // The element at indexOf(object).
    CmObject* findEqual(const CmObject* object) const override;
    bool containsEqual(const CmObject* object) const override;
    CmIterator* newIterator() const override;

    // Count 1 or 2: the lowest i with element i .isEqual(object). From 3 on: a
    // binary search by element.compare(object), then the lowest index of the
    // run comparing 0. -1 when none.
    int32_t indexOf(const CmObject* object) const;
    // Where add() puts the object: behind every element it is not less than.
    // -1 for null or a full array.
    int32_t insertionIndex(const CmObject* object) const;
    // Removes the slot holding this very pointer, searched from indexOf().
    bool removeInstance(const CmObject* object);

private:
    // The binary search of indexOf() and insertionIndex(): the index where it
    // stopped, and whether an element compared 0 there.
    int32_t binarySearch(const CmObject* object, bool& hit) const;
    // The first slot from indexOf(object) on whose element passes the test,
    // removed; false when none.
    template<class Test>
    bool removeFirstFrom(const CmObject* object, Test test);
};

// Cursor by index, as CmArrayIterator.
class CmOrderedArrayIterator : public CmArrayIterator
{
public:
    explicit CmOrderedArrayIterator(const CmOrderedArray* array) : CmArrayIterator(array) {}
};

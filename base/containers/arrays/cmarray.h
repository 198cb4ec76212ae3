#pragma once

#include <cstdint>

#include "base/containers/arrays/cmslotarray.h"
#include "base/containers/cmcontainer.h"

// Contiguous, growable array of CmObject pointers, the most used container.
//
// Storage and growth are CmSlotArray's: the size field of the container holds
// the capacity (slots in the block), a full array grows by exactly the growth
// step and never shrinks by itself; a growth step of 0 makes it fixed-size.
// remove() matches by identity.
class CmArray : public CmSlotArray
{
    CM_DECLARE_CLASS(CmArray, CmContainer)
public:
    // A capacity <= 0 allocates no block. A negative growth step is taken as
    // 0: the array never shrinks through growth.
    explicit CmArray(int32_t capacity = 0, int32_t growthStep = 10);
    // The other's growth step and capacity, then copyFrom(other).
    CmArray(const CmArray& other);
    // constructFromContainer: fixed size (growth step 0) with room for exactly
    // the other's elements, then copyFrom(other).
    explicit CmArray(const CmContainer& other);
    // Empties this array, takes the other's growth step and capacity, then
    // copyFrom(other). Nothing when other is this array.
    CmArray& assign(const CmArray& other)
    {
        assignFrom(other);
        return *this;
    }
    CmArray& operator=(const CmArray& other) { return assign(other); }
    ~CmArray() override;

    // Appends, growing when full; false for null or when it cannot grow.
    bool add(CmObject* object) override;
    // Removes the lowest slot holding this very pointer.
    bool remove(const CmObject* object) override;

    // These ask the element's equality: e.isEqual(object).
    CmObject* findEqual(const CmObject* object) const override;
    bool containsEqual(const CmObject* object) const override;
    bool contains(const CmObject* object) const override;
    CmIterator* newIterator() const override;

    // The growth step (int32) in front of the container's archive form.
    bool writeToArchive(FArchive& archive) override;
    // Takes the stored growth step (a negative one as 0) before the elements
    // are added. The capacity is not stored: the block grows by that step as
    // elements arrive, and with a stored step of 0 it is first sized for the
    // stored count, so that no element is dropped.
    bool readFromArchive(FArchive& archive) override;

    void setGrowthStep(int32_t step) { growthStep = step < 0 ? 0 : step; }

    // index = count appends; false for null, an index outside 0 ... count or
    // when the array cannot grow.
    bool insertAt(int32_t index, CmObject* object);
    // Releases the element at the index and stores the object; nothing when
    // the object already is that element.
    bool replaceAt(int32_t index, CmObject* object);
    // Inserts into an array sorted by CmObject::compare (asked on the new
    // object): behind the last element it is not less than, in front of the
    // first when it is not greater than it.
    bool addSorted(CmObject* object);
    // Lowest index holding this very pointer; -1 when none.
    int32_t indexOf(const CmObject* object) const;
    // Lowest index of an element e with e.isEqual(object); -1 when none.
    int32_t indexOfEqualElement(const CmObject* object) const;
    // Sorts by CmObject::compare; equal elements may change their order.
    void sort();
    // Exchanges two slots; false unless both indexes hold elements.
    bool swap(int32_t i, int32_t j);
    bool removeLast();
    CmObject* last() const;

protected:
    void prepareToRead(int32_t count) override;

private:
    // Slots added at a time while a fixed-size array reads more elements
    // than its stream could vouch for.
    static constexpr int32_t kReadStep = 4096;

    bool readingFixed = false;
};

// Cursor by index over an indexed container (CmArray, CmOrderedArray): reads
// it through getCount() and at().
class CmArrayIterator : public CmIterator
{
public:
    explicit CmArrayIterator(const CmContainer* container) : CmIterator(container) {}

    bool isDone() const override { return index < 0 || index >= container->getCount(); }
    CmObject* next() override;
    CmObject* previous() override;
    CmObject* current() const override;
    CmIterator* first() override;
    CmIterator* last() override;

    int32_t getIndex() const { return index; }

private:
    int32_t index = 0;
};

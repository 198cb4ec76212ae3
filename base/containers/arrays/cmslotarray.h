#pragma once

#include <cstdint>

#include "base/containers/cmcontainer.h"

// The storage both arrays of CmObject pointers (CmArray, CmOrderedArray)
// stand on: one malloc'ed block of slots, of which slots 0 ... count - 1 hold
// the elements (none of them null) and the slots above are null. The size
// field of the container holds the capacity. A full array grows by exactly
// the growth step, never by doubling, and never shrinks by itself; a growth
// step of 0 makes it fixed-size.
//
// No class of its own: it has no class record, and the arrays keep naming
// CmContainer as their base class in theirs. Each array empties itself in
// its own destructor; this one only frees the block.
class CmSlotArray : public CmContainer
{
public:
    int32_t getCount() const override { return itemCount; }
    bool isEmpty() const override { return itemCount == 0; }

    // Removes the lowest slot holding the iterator's current element; the
    // iterator does not move.
    bool removeAtIterator(CmIterator& iterator) override;
    // Moves the later elements down; the capacity stays.
    bool removeAt(int32_t index) override;
    // Releases every element; block and capacity stay.
    void removeAll() override;

    CmObject* at(int32_t index) const override;
    // Whole array, element.isEqual(object).
    int32_t countEqual(const CmObject* object) const override;

    // 0 releases every element and frees the block. Otherwise a block of n
    // slots receives the first min(count, n) elements; the elements beyond n
    // are released. False, nothing changed, when n < 0 or the block cannot be
    // allocated.
    bool setCapacity(int32_t capacity);
    int32_t getGrowthStep() const { return growthStep; }

    // Lowest index holding the iterator's current element; -1 when none.
    int32_t indexOfIterator(const CmIterator& iterator) const;

protected:
    // A capacity <= 0 allocates no block; a negative growth step is taken as 0.
    CmSlotArray(int32_t capacity, int32_t growthStep);
    // The copy of a container: its mode is not taken here (the arrays take it
    // with copyFrom()), the block gets the capacity given.
    CmSlotArray(const CmContainer& other, int32_t capacity, int32_t growthStep);
    CmSlotArray(const CmSlotArray&) = delete;
    ~CmSlotArray() override;

    // assign(): empties this array, frees the block, takes the other's growth
    // step and capacity, then copyFrom(other). Nothing when other is this
    // array.
    void assignFrom(const CmSlotArray& other);
    // Grows by the growth step when full; false when it cannot.
    bool makeRoom();
    // Stores the object at the index, moving the later elements up, and
    // retains it in mode 2. The caller has made room.
    void insertSlot(int32_t index, CmObject* object);
    // Lowest index holding this very pointer; -1 when none.
    int32_t indexOfPointer(const CmObject* object) const;

    int32_t growthStep;
    int32_t itemCount = 0;
    CmObject** block = nullptr;
};

/*
 * Turns the lowest clear bit of a bit set into an id, base plus index, and clears the bit again on
 * release.
 */
#include "base/messaging/fidset.h"

// Created only with a base and a step: no entry in the class registry.
constinit FClassRecord FIDSet::classRecord(FClassRecord::kDeferred, "FIDSet", &CmBitSet::classRecord, nullptr,
                                           CmObject::recordSize(sizeof(FIDSet)), 0);

FIDSet::FIDSet(int32_t base, int32_t step) : CmBitSet(step > 0 ? step : 0), base(base), step(step) {}

int32_t FIDSet::allocate()
{
    int32_t index = findFirstClear();
    if (index < 0)
    {
        // All bits are taken, so the first new one, at index `bits`, becomes the id. For the
        // global set with 128 ids out, the set grows to 256 bits and the id is 1000 + 128 = 1128.
        // The sums are 64-bit so that they can be tested against INT32_MAX before narrowing.
        const int64_t bits = getBitCount();
        const int64_t grown = bits + (step > 0 ? step : 1);
        if (grown > INT32_MAX || int64_t(base) + bits > INT32_MAX)
            return -1;
        resize(int32_t(grown));
        // The size is read back because this is how a failed resize is noticed.
        if (getBitCount() != grown)
            return -1;
        index = int32_t(bits);
    }
    else if (int64_t(base) + index > INT32_MAX)
    {
        return -1;
    }
    setBit(index);
    return base + index;
}

void FIDSet::release(int32_t id)
{
    // The 64-bit difference cannot overflow; in the global set, id 999 gives -1 and is ignored.
    const int64_t index = int64_t(id) - base;
    if (index >= 0 && index < getBitCount())
        clearBit(int32_t(index));
}

FIDSet& FIDSet::global()
{
    static FIDSet set(1000, 128);
    return set;
}

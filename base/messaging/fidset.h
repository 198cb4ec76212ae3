#pragma once

#include <cstdint>

#include "base/containers/cmbitset.h"

// Hands out small numeric ids: bit i of the set marks id base + i as in use.
// The set starts with `step` bits and grows by `step` bits whenever every id
// is taken, so the lowest free id is always the one handed out next.
//
// Not locked: each set is used from one thread (the global one from the main
// thread, for receivers and menus).
class FIDSet : public CmBitSet
{
    CM_DECLARE_CLASS(FIDSet, CmBitSet)
public:
    FIDSet(int32_t base, int32_t step);
    // Copies the bits, the base and the step.
    FIDSet(const FIDSet& other) = default;

    // The lowest free id, now taken; -1 when the set cannot grow further.
    int32_t allocate();
    // Frees an id. Ids the set never handed out (below the base or beyond the
    // bits) are ignored, so a stray id cannot grow the set.
    void release(int32_t id);
    using CmObject::release;

    int32_t getBase() const { return base; }
    int32_t getStep() const { return step; }

    // The program's id set: first id 1000, 128 ids at a time. Built on first
    // use, so it outlives every static object that takes an id from it.
    static FIDSet& global();

private:
    int32_t base;
    int32_t step;
};

#pragma once
// The slot block behind the arrays (CmArray, CmOrderedArray): a malloc'ed
// run of element pointers, `size` slots of which the first `count` hold
// elements. `release` is the container's releaseIfHeld.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/object/cmobject.h"

namespace cmslots
{

// Empties the block: the count is 0 before the first element is released, so
// a destructor that looks at the container finds no dangling slot.
template<class Release>
void clear(CmObject** block, int32_t& count, Release release)
{
    const int32_t n = count;
    count = 0;
    for (int32_t i = 0; i < n; i++)
    {
        CmObject* element = block[i];
        block[i] = nullptr;
        release(element);
    }
}

// Gives the block `capacity` slots. 0 frees it (the caller has emptied it).
// Growing keeps every element: the block is extended in place where the
// allocator can, and the new slots are cleared. Shrinking releases the
// elements beyond the new end, each detached before it is released. False,
// nothing changed, for a negative capacity or when memory runs out.
template<class Release>
bool resize(CmObject**& block, int32_t& size, int32_t& count, int32_t capacity, Release release)
{
    if (capacity < 0)
        return false;
    if (capacity == 0)
    {
        std::free(block);
        block = nullptr;
        size = 0;
        count = 0;
        return true;
    }
    if (capacity >= size)
    {
        void* grown = std::realloc(block, size_t(capacity) * sizeof(CmObject*));
        if (!grown)
            return false;
        block = static_cast<CmObject**>(grown);
        std::memset(block + size, 0, size_t(capacity - size) * sizeof(CmObject*));
        size = capacity;
        return true;
    }
    CmObject** smaller = static_cast<CmObject**>(std::malloc(size_t(capacity) * sizeof(CmObject*)));
    if (!smaller)
        return false;
    while (count > capacity)
    {
        CmObject* element = block[--count];
        block[count] = nullptr;
        release(element);
    }
    std::memcpy(smaller, block, size_t(capacity) * sizeof(CmObject*));
    std::free(block);
    block = smaller;
    size = capacity;
    return true;
}

// The capacity a full block grows to by `step`; 0 when it may not grow (no
// step, or past the 32-bit limit).
inline int32_t grownCapacity(int32_t size, int32_t step)
{
    if (step <= 0)
        return 0;
    const int64_t wanted = int64_t(size) + step;
    return wanted > INT32_MAX ? 0 : int32_t(wanted);
}

}  // namespace cmslots

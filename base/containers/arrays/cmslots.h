#pragma once
// The slot block behind the arrays: `size` slots of which the first `count`
// hold elements. The moves and the growth rule serve every array (CmArray,
// CmOrderedArray and the typed CmTArray, CmTOrderedArray); clear() and
// resize() serve the pointer arrays, whose block is a malloc'ed run of
// element pointers, with `release` the container's releaseIfHeld.

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace cmslots
{

// Moves the elements from `index` on one slot up, leaving slot `index` to be
// filled; the block has room for count + 1.
template<class E>
void openGap(E* block, int32_t count, int32_t index)
{
    for (int32_t i = count; i > index; i--)
        block[i] = block[i - 1];
}

// Moves the elements behind `index` one slot down over it; slot count - 1
// keeps its old content.
template<class E>
void closeGap(E* block, int32_t count, int32_t index)
{
    for (int32_t i = index; i < count - 1; i++)
        block[i] = block[i + 1];
}

// The lowest index whose element passes the test; -1 for none.
template<class E, class Test>
int32_t firstIndex(const E* block, int32_t count, Test test)
{
    for (int32_t i = 0; i < count; i++)
        if (test(block[i]))
            return i;
    return -1;
}

// How many elements pass the test.
template<class E, class Test>
int32_t countIf(const E* block, int32_t count, Test test)
{
    int32_t n = 0;
    for (int32_t i = 0; i < count; i++)
        if (test(block[i]))
            n++;
    return n;
}

// Empties the block: the count is 0 before the first element is released, so
// a destructor that looks at the container finds no dangling slot.
template<class E, class Release>
void clear(E** block, int32_t& count, Release release)
{
    const int32_t n = count;
    count = 0;
    for (int32_t i = 0; i < n; i++)
    {
        E* element = block[i];
        block[i] = nullptr;
        release(element);
    }
}

// Gives the block `capacity` slots. 0 frees it (the caller has emptied it).
// Growing keeps every element: the block is extended in place where the
// allocator can, and the new slots are cleared. Shrinking releases the
// elements beyond the new end, each detached before it is released. False,
// nothing changed, for a negative capacity or when memory runs out.
template<class E, class Release>
bool resize(E**& block, int32_t& size, int32_t& count, int32_t capacity, Release release)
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
        void* grown = std::realloc(block, size_t(capacity) * sizeof(E*));
        if (!grown)
            return false;
        block = static_cast<E**>(grown);
        std::memset(block + size, 0, size_t(capacity - size) * sizeof(E*));
        size = capacity;
        return true;
    }
    E** smaller = static_cast<E**>(std::malloc(size_t(capacity) * sizeof(E*)));
    if (!smaller)
        return false;
    while (count > capacity)
    {
        E* element = block[--count];
        block[count] = nullptr;
        release(element);
    }
    std::memcpy(smaller, block, size_t(capacity) * sizeof(E*));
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

/*
 * Routes the eight operator new forms through countedAllocate, which calls noteAllocation before
 * it asks for memory, so a request that then fails has been reported too. The plain forms pass
 * alignment 0 and the align_val_t forms the requested one; the nothrow forms differ in returning
 * null where the others throw std::bad_alloc. As free releases the blocks of both allocators, the
 * delete forms ignore size and alignment, and they report nothing.
 */
#pragma once
// The replaced global operator new and delete that AllocationCounter counts
// with (testsupport/allocationcounter.h). Include this header in exactly one
// source file of a test executable: it defines the replacements, so a second
// inclusion fails at link time. Every form allocates with malloc (or
// aligned_alloc) and frees with free, so sanitizers still see each block.

#include <cstdlib>
#include <new>

#include "testsupport/allocationcounter.h"

namespace orvtest::detail
{

inline void* countedAllocate(std::size_t size, std::size_t alignment, bool throwing)
{
    noteAllocation();
    // malloc(0) may return null, which would look like a failure below, while operator new has to
    // return a non-null pointer for size 0 as well.
    if (size == 0)
        size = 1;
    void* block = nullptr;
    // The plain forms' alignment 0 takes this branch, as malloc already aligns for max_align_t.
    // The other branch rounds the size up to a multiple of the alignment, as aligned_alloc
    // expects: 100 bytes at 64 become 163 / 64 * 64 = 128.
    if (alignment <= alignof(std::max_align_t))
        block = std::malloc(size);
    else
        block = std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    if (!block && throwing)
        throw std::bad_alloc();
    return block;
}

}  // namespace orvtest::detail

void* operator new(std::size_t size)
{
    return orvtest::detail::countedAllocate(size, 0, true);
}
void* operator new[](std::size_t size)
{
    return orvtest::detail::countedAllocate(size, 0, true);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return orvtest::detail::countedAllocate(size, 0, false);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return orvtest::detail::countedAllocate(size, 0, false);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return orvtest::detail::countedAllocate(size, std::size_t(alignment), true);
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return orvtest::detail::countedAllocate(size, std::size_t(alignment), true);
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return orvtest::detail::countedAllocate(size, std::size_t(alignment), false);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    return orvtest::detail::countedAllocate(size, std::size_t(alignment), false);
}

// free does nothing with null, so deleting a null pointer needs no check here or in the forms
// below.
void operator delete(void* block) noexcept
{
    std::free(block);
}
void operator delete[](void* block) noexcept
{
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept
{
    std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}
void operator delete(void* block, std::align_val_t) noexcept
{
    std::free(block);
}
void operator delete[](void* block, std::align_val_t) noexcept
{
    std::free(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept
{
    std::free(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept
{
    std::free(block);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(block);
}

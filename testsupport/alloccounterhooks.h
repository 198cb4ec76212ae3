#pragma once
// The counting global operator new and its operator delete, on malloc and
// free. Include this header in exactly one source file of a test executable
// (a second copy fails to link); then orvtest::AllocationCounter counts that
// executable's allocations. The aligned forms stay the runtime's: they are
// allocated and freed as a pair of their own.

#include <cstdlib>
#include <new>

#include "testsupport/alloccounter.h"

namespace orvtest::allocationhooks
{
inline void* allocate(std::size_t size) noexcept
{
    allocationTotal.fetch_add(1);
    return std::malloc(size == 0 ? 1 : size);
}

inline void* allocateOrThrow(std::size_t size)
{
    if (void* p = allocate(size))
        return p;
    throw std::bad_alloc();
}
}  // namespace orvtest::allocationhooks

void* operator new(std::size_t size)
{
    return orvtest::allocationhooks::allocateOrThrow(size);
}

void* operator new[](std::size_t size)
{
    return orvtest::allocationhooks::allocateOrThrow(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return orvtest::allocationhooks::allocate(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return orvtest::allocationhooks::allocate(size);
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

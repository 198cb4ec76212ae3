#pragma once
// Allocator objects over the C heap. FAllocator hands out plain heap blocks;
// FSharedAllocator and FLockedAllocator are the same allocator under names of
// their own, so that owners can say which kind of memory they hold. Each class
// has one static instance that lives from its first use until process exit.

#include <cstdint>

#include "base/object/cmobject.h"

class FAllocator : public CmObject
{
    CM_DECLARE_CLASS(FAllocator, CmObject)
public:
    FAllocator() = default;
    FAllocator(const FAllocator& other) = default;

    // A new block of size bytes; null when the heap refuses or size < 0.
    void* allocate(int32_t size);
    // The block resized, contents kept up to the smaller size; null (the old
    // block untouched) when the heap refuses or size < 0. A null pointer
    // allocates.
    void* reallocate(void* pointer, int32_t size);
    // Frees the block; null is allowed. True.
    bool free(void* pointer);

    // The static instance (count 1, never released).
    static FAllocator& instance();
};

class FSharedAllocator : public FAllocator
{
    CM_DECLARE_CLASS(FSharedAllocator, FAllocator)
public:
    FSharedAllocator() = default;
    FSharedAllocator(const FSharedAllocator& other) = default;

    static FSharedAllocator& instance();
};

class FLockedAllocator : public FAllocator
{
    CM_DECLARE_CLASS(FLockedAllocator, FAllocator)
public:
    FLockedAllocator() = default;
    FLockedAllocator(const FLockedAllocator& other) = default;

    static FLockedAllocator& instance();
};

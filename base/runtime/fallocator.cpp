/*
 * Provides three allocator classes over the C heap and one static instance of each. The two
 * derived classes inherit allocate, reallocate and free unchanged and differ in their class record
 * and instance.
 */
#include "base/runtime/fallocator.h"

#include <cstdlib>

CM_DEFINE_CLASS(FAllocator, CmObject)
CM_DEFINE_CLASS(FSharedAllocator, FAllocator)
CM_DEFINE_CLASS(FLockedAllocator, FAllocator)

namespace
{

// Built during static initialisation, so each exists from start-up on.
[[maybe_unused]] FAllocator& allocatorAtStartUp = FAllocator::instance();
[[maybe_unused]] FSharedAllocator& sharedAllocatorAtStartUp = FSharedAllocator::instance();
[[maybe_unused]] FLockedAllocator& lockedAllocatorAtStartUp = FLockedAllocator::instance();

}  // namespace

void* FAllocator::allocate(int32_t size)
{
    // A negative size would reach malloc as an enormous unsigned request.
    if (size < 0)
        return nullptr;
    return std::malloc(size_t(size));
}

void* FAllocator::reallocate(void* pointer, int32_t size)
{
    if (size < 0)
        return nullptr;
    // When the heap refuses, the old block still belongs to the caller, so the old pointer must
    // not be overwritten before the result is checked.
    return std::realloc(pointer, size_t(size));
}

bool FAllocator::free(void* pointer)
{
    std::free(pointer);
    return true;
}

FAllocator& FAllocator::instance()
{
    // Built on the first call, so an initialiser in another source file may use it before the
    // start-up references above are set.
    static FAllocator allocator;
    return allocator;
}

FSharedAllocator& FSharedAllocator::instance()
{
    static FSharedAllocator allocator;
    return allocator;
}

FLockedAllocator& FLockedAllocator::instance()
{
    static FLockedAllocator allocator;
    return allocator;
}

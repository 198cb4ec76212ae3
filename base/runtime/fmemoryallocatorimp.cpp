/*
 * Offers the C heap as an IMemoryAllocator through one function-local static object. The registrar
 * at file scope is given the function that ties the interface's identifier to a host-class
 * function, which answers with that same object on each call.
 */
#include "base/runtime/fmemoryallocatorimp.h"

#include <cstdlib>

#include "base/hostclasses/fhostclasses.h"
#include "base/hostclasses/fhostclassregistrar.h"

// Constant initialization makes the identifier usable by static constructors in any file, whatever
// their order.
constinit const FUID IMemoryAllocator::iid(0x306627A6, 0x94D04879, 0x828E0215, 0x647EA9A3);

namespace
{

FUnknown* memoryAllocatorHostClass()
{
    return &FMemoryAllocatorImp::instance();
}

void registerMemoryAllocatorClass()
{
    FHostClasses::addClass(IMemoryAllocator::iid, &memoryAllocatorHostClass);
}

FHostClassRegistrar memoryAllocatorRegistrar(&registerMemoryAllocatorClass);

}  // namespace

FMemoryAllocatorImp& FMemoryAllocatorImp::instance()
{
    static FMemoryAllocatorImp allocator;
    return allocator;
}

int32_t FMemoryAllocatorImp::queryInterface(const FUID& iid, void** object)
{
    if (!object)
        return kInvalidArgument;
    if (iid == FUnknown::iid || iid == IMemoryAllocator::iid)
    {
        *object = static_cast<IMemoryAllocator*>(this);
        return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
}

void* FMemoryAllocatorImp::allocate(int32_t size)
{
    if (size < 0)
        return nullptr;
    return std::malloc(size_t(size));
}

// A negative size is refused before the cast, which would turn -1 into the largest size_t; the old
// block stays valid.
void* FMemoryAllocatorImp::reallocate(void* pointer, int32_t size)
{
    if (size < 0)
        return nullptr;
    return std::realloc(pointer, size_t(size));
}

void FMemoryAllocatorImp::free(void* pointer)
{
    std::free(pointer);
}

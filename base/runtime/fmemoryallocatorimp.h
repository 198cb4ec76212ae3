#pragma once

#include <cstdint>

#include "base/runtime/imemoryallocator.h"

// IMemoryAllocator over the C heap. One static instance serves the whole
// process: it is offered to components as the host class of
// IMemoryAllocator's identifier, and its reference operations count nothing.
// It keeps no state, so any thread may use it.
class FMemoryAllocatorImp : public IMemoryAllocator
{
public:
    // FUnknown's or IMemoryAllocator's identifier: this instance and
    // kResultOk; any other: null and kNoInterface. A null out pointer answers
    // kInvalidArgument.
    int32_t queryInterface(const FUID& iid, void** object) override;
    // 1: the instance is static.
    int32_t addRef() override { return 1; }
    int32_t release() override { return 1; }

    void* allocate(int32_t size) override;
    void* reallocate(void* pointer, int32_t size) override;
    void free(void* pointer) override;

    static FMemoryAllocatorImp& instance();

private:
    FMemoryAllocatorImp() = default;
};

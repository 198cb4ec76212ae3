#pragma once

#include <cstdint>

#include "base/object/funknown.h"

// The process-wide heap as components see it. A block allocated through this
// interface is freed through it, whichever side of a component boundary holds
// it last (a script engine's result strings, for example).
class IMemoryAllocator : public FUnknown
{
public:
    // A new block of size bytes; null on failure (and for size < 0).
    virtual void* allocate(int32_t size) = 0;
    // The block with the new size, contents kept up to the smaller size; null
    // on failure, the old block then still valid.
    virtual void* reallocate(void* pointer, int32_t size) = 0;
    // Frees the block; nothing for null.
    virtual void free(void* pointer) = 0;

    // 306627A6-94D04879-828E0215-647EA9A3
    static const FUID iid;

protected:
    ~IMemoryAllocator() = default;
};

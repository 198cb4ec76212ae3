#pragma once
// VstPlugObject: the common base of the sampler's engine objects (paths,
// file streams, zones, patches, voices, ...). It adds no fields and keeps
// CmObject's class information (so its subclasses report "CmObject"); what
// it adds is the allocation: every object of the family is allocated and
// freed through the counted operators, which keep the process-wide count of
// live engine objects.
//
// Allocation failure yields null from the new-expression (the operator is
// noexcept), so callers test the result instead of catching.

#include <cstddef>

#include "base/object/cmobject.h"

class VstPlugObject : public CmObject
{
public:
    VstPlugObject() = default;
    VstPlugObject(const VstPlugObject& other) = default;
    ~VstPlugObject() override;

    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block) noexcept;
};

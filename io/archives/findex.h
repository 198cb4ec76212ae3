#pragma once
// FIndex: a 32-bit number held as an object, the value side of the simple
// archive's table of what it wrote.

#include <cstdint>

#include "base/object/cmobject.h"

class FIndex : public CmObject
{
    CM_DECLARE_CLASS(FIndex, CmObject)
public:
    explicit FIndex(int32_t index = 0) : index(index) {}
    FIndex(const FIndex& other) : CmObject(other), index(other.index) {}

    int32_t getIndex() const { return index; }
    void setIndex(int32_t newIndex) { index = newIndex; }

private:
    int32_t index;
};

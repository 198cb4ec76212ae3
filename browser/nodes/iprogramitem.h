#pragma once
// IProgramItem: a marker that the browser item stands for one program. It
// adds no operation to FUnknown's.

#include "base/object/funknown.h"

class IProgramItem : public FUnknown
{
public:
    // 543E03A4-9D02-4DE6-BB53-BF7BF14B3D68
    static const FUID iid;

protected:
    ~IProgramItem() = default;
};

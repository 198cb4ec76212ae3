#pragma once
// UGraphicFormat: what a graphic file reader learned about an image from its
// headers: size in pixels, resolutions, bits per pixel and the colour kind
// (1 indexed, below 24 bits; 2 direct colour).

#include <cstdint>

#include "base/object/cmobject.h"
#include "gui/geometry/upoint.h"

class UGraphicFormat : public CmObject
{
    CM_DECLARE_CLASS(UGraphicFormat, CmObject)
public:
    UGraphicFormat() = default;
    UGraphicFormat(const UPoint& size, int32_t horizontalResolution, int32_t verticalResolution, int32_t depth);
    UGraphicFormat(const UGraphicFormat& other) = default;
    UGraphicFormat& operator=(const UGraphicFormat& other) = default;

    static int32_t colorKindFor(int32_t depth) { return depth < 24 ? 1 : 2; }

    UPoint size;
    int32_t horizontalResolution = 0;
    int32_t verticalResolution = 0;
    int32_t depth = 0;
    int32_t colorKind = 0;
};

#pragma once
// UFontMetrics: the platform's horizontal metrics of one font id at a size
// of 1, shared by reference between the copies of a font. Multiply by the
// font size for pixels; descent and the underline position are negative
// (below the baseline).

#include "base/object/cmobject.h"
#include "platform/fonts/platformfonts.h"

class UFontMetrics : public CmObject
{
    CM_DECLARE_CLASS(UFontMetrics, CmObject)
public:
    UFontMetrics() = default;
    UFontMetrics(const UFontMetrics& other) = default;

    // The 14 values in their order: ascent, descent, leading, average and
    // maximum advance width, minimum left and right side bearing, stem width
    // and height, cap height, x-height, italic angle, underline position and
    // thickness.
    PlatformFontMetrics values;
};

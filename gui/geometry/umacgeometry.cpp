#include "gui/geometry/umacgeometry.h"

#include <cmath>
#include <limits>

CM_DEFINE_CLASS(UMacPoint, UPoint)
CM_DEFINE_CLASS(UMacRect, URect)

namespace
{

int32_t truncated(float value)
{
    if (std::isnan(value))
        return 0;
    // 2^31 is the first float above the range; the lowest end is exact.
    if (value >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (value <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}

}  // namespace

FTypes::Point UMacPoint::fromHIPoint(const CarbonHIPoint& point)
{
    return FTypes::Point(truncated(point.x), truncated(point.y));
}

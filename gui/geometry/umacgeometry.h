#pragma once
// UMacPoint and UMacRect: the toolkit's point and rectangle made from the
// window system's geometry records. They add no fields and clone as their
// bases do (a UPoint or URect with the same coordinates); only their class
// names are their own.

#include <cstdint>

#include "gui/geometry/upoint.h"
#include "gui/geometry/urect.h"
#include "platform/events/platformgeometry.h"

class UMacPoint : public UPoint
{
    CM_DECLARE_CLASS_COMMON(UMacPoint, UPoint)
public:
    UMacPoint() = default;
    // (v, h) becomes (x = h, y = v).
    explicit UMacPoint(const CarbonPoint& point) : UPoint(point.h, point.v) {}
    // Each coordinate truncated toward zero.
    explicit UMacPoint(const CarbonHIPoint& point) : UPoint(fromHIPoint(point)) {}

    // A view-system point truncated toward zero; a coordinate beyond the
    // 32-bit range stops at its end and one that is not a number becomes 0.
    static FTypes::Point fromHIPoint(const CarbonHIPoint& point);
};

class UMacRect : public URect
{
    CM_DECLARE_CLASS_COMMON(UMacRect, URect)
public:
    UMacRect() = default;
    // (top, left, bottom, right) becomes (left, top, right, bottom).
    explicit UMacRect(const CarbonRect& rect) : URect(rect.left, rect.top, rect.right, rect.bottom) {}
};

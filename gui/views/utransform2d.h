#pragma once
// UTransform2D: the integer offset-and-scale transform between a view's
// coordinates and a device's. Forward: x * scale x (when the scale is not 1)
// + offset x, y likewise. Inverse: divide by the scale (truncating toward
// zero) when it is not 1, then subtract the offset.

#include <cstdint>

#include "base/geometry/ftypespoint.h"
#include "base/geometry/ftypesrect.h"
#include "base/object/cmobject.h"

class UTransform2D : public CmObject
{
    CM_DECLARE_CLASS(UTransform2D, CmObject)
public:
    // The identity: offset (0, 0), scale (1, 1).
    UTransform2D() = default;
    // Offset the point, scale (1, 1).
    explicit UTransform2D(const FTypes::Point& offset) : offsetX(offset.x), offsetY(offset.y) {}
    UTransform2D(const UTransform2D& other) = default;
    UTransform2D& operator=(const UTransform2D& other) = default;

    void reset();
    // Adds the point to the offset.
    void translate(const FTypes::Point& delta);
    void setScale(int32_t x, int32_t y);

    FTypes::Point& forwardPoint(FTypes::Point& point) const;
    FTypes::Rect& forwardRect(FTypes::Rect& rect) const;
    FTypes::Point& inversePoint(FTypes::Point& point) const;
    FTypes::Rect& inverseRect(FTypes::Rect& rect) const;

    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t scaleX = 1;
    int32_t scaleY = 1;

private:
    int32_t forwardX(int32_t x) const { return (scaleX != 1 ? x * scaleX : x) + offsetX; }
    int32_t forwardY(int32_t y) const { return (scaleY != 1 ? y * scaleY : y) + offsetY; }
    int32_t inverseX(int32_t x) const { return (scaleX != 1 && scaleX != 0 ? x / scaleX : x) - offsetX; }
    int32_t inverseY(int32_t y) const { return (scaleY != 1 && scaleY != 0 ? y / scaleY : y) - offsetY; }
};

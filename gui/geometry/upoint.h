#pragma once
// UPoint: the counted object form of an FTypes::Point (x, y in integer
// pixels, y growing downwards). It keeps all of the plain point's operations
// and adds class identity and the stored forms.

#include <cstdint>

#include "base/geometry/ftypespoint.h"
#include "base/object/cmobject.h"

class UPoint : public CmObject, public FTypes::Point
{
    CM_DECLARE_CLASS(UPoint, CmObject)
public:
    UPoint(int32_t x = 0, int32_t y = 0) : FTypes::Point(x, y) {}
    explicit UPoint(const FTypes::Point& point) : FTypes::Point(point) {}
    UPoint(const UPoint& other) : CmObject(other), FTypes::Point(other) {}
    UPoint& operator=(const FTypes::Point& point)
    {
        x = point.x;
        y = point.y;
        return *this;
    }
    UPoint& operator=(const UPoint& other) { return *this = static_cast<const FTypes::Point&>(other); }

    static UPoint UPointFromPoint(const FTypes::Point& point) { return UPoint(point); }
    static UPoint UPointCopy(const UPoint& other) { return UPoint(other); }

    // x, then y, each an int32; true when the archive's status is 0
    // afterwards.
    bool writeToArchive(FArchive& archive) override;
    bool readFromArchive(FArchive& archive) override;
    // "H" = x and "V" = y. Reading takes each as a 32-bit integer and leaves
    // a coordinate whose attribute is missing or not a number unchanged. Both
    // report true.
    bool writeToAttributes(FAttributes& attributes) override;
    bool readFromAttributes(FAttributes& attributes) override;
};

#pragma once
// URect: the counted object form of an FTypes::Rect (left, top, right,
// bottom; right and bottom exclusive). It keeps all of the plain rectangle's
// operations and adds class identity and the stored forms. A rectangle is
// never normalised: corners given in the wrong order stay as given, and code
// that may receive such a rectangle orders the corners itself.

#include <cstdint>

#include "base/geometry/ftypesrect.h"
#include "base/object/cmobject.h"

class URect : public CmObject, public FTypes::Rect
{
    CM_DECLARE_CLASS(URect, CmObject)
public:
    // (0, 0, 0, 0).
    URect() = default;
    URect(int32_t left, int32_t top, int32_t right, int32_t bottom) : FTypes::Rect(left, top, right, bottom) {}
    explicit URect(const FTypes::Rect& rect) : FTypes::Rect(rect) {}
    URect(const URect& other) : CmObject(other), FTypes::Rect(other) {}
    URect& operator=(const FTypes::Rect& rect)
    {
        FTypes::Rect::operator=(rect);
        return *this;
    }
    URect& operator=(const URect& other) { return *this = static_cast<const FTypes::Rect&>(other); }

    static URect URectLTRB(int32_t left, int32_t top, int32_t right, int32_t bottom)
    {
        return URect(left, top, right, bottom);
    }
    // (0, 0, width, height).
    static URect URectFromSize(int32_t width, int32_t height) { return URect(FTypes::Rect(width, height)); }
    static URect URectFromPoints(const FTypes::Point& topLeft, const FTypes::Point& bottomRight)
    {
        return URect(FTypes::Rect(topLeft, bottomRight));
    }
    // (origin.x, origin.y, origin.x + width, origin.y + height).
    static URect URectFromOriginSize(const FTypes::Point& origin, int32_t width, int32_t height)
    {
        return URect(FTypes::Rect(origin, width, height));
    }
    static URect URectFromRect(const FTypes::Rect& rect) { return URect(rect); }
    static URect constructCopy(const URect& other) { return URect(other); }

    // top, left, bottom, right (not the member order), each an int32; true
    // when the archive's status is 0 afterwards.
    bool writeToArchive(FArchive& archive) override;
    bool readFromArchive(FArchive& archive) override;
    // "L", "T", "R", "B". Reading takes each as a 32-bit integer and leaves a
    // coordinate whose attribute is missing or not a number unchanged. Both
    // report true.
    bool writeToAttributes(FAttributes& attributes) override;
    bool readFromAttributes(FAttributes& attributes) override;
};

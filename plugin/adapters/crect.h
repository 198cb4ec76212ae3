#pragma once
// CRect: the rectangle of the classic view classes, a URect under another
// name (it keeps URect's class identity and stored form).

#include "gui/geometry/urect.h"

class CRect : public URect
{
public:
    CRect() = default;
    CRect(int32_t left, int32_t top, int32_t right, int32_t bottom) : URect(left, top, right, bottom) {}
    explicit CRect(const FTypes::Rect& rect) : URect(rect) {}
    static CRect CRectFromURect(const URect& rect) { return CRect(rect); }
    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
};

/*
 * Keeps a rectangle and an integer side by side; neither is checked, and setting one leaves the
 * other alone.
 */
#pragma once
// USubView: a registered record of a rectangle and an integer.

#include <cstdint>

#include "base/object/cmobject.h"
#include "gui/geometry/urect.h"

class USubView : public CmObject
{
    CM_DECLARE_CLASS(USubView, CmObject)
public:
    // Empty rectangle, value 0.
    USubView() = default;
    USubView(int32_t value, const FTypes::Rect& rect) : rect(rect), value(value) {}
    USubView(const USubView& other) : CmObject(other), rect(other.rect), value(other.value) {}
    // An existing record changes only through its setters; a copy can be made only by constructing
    // a new one.
    USubView& operator=(const USubView&) = delete;

    const URect& getRect() const { return rect; }
    void setRect(const FTypes::Rect& newRect) { rect = newRect; }
    int32_t getValue() const { return value; }
    void setValue(int32_t newValue) { value = newValue; }

private:
    URect rect;
    int32_t value = 0;
};

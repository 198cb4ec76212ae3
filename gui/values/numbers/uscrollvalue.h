#pragma once
// UScrollValue: the integer value behind a scroll bar. The value is the
// scroll offset (first visible unit), the minimum 0 and the maximum the
// content extent minus the view size, so value + view size never passes
// the content's end. Besides the range it knows the extent of the visible
// part (view size, -1 until known), the units one arrow click moves (line
// step) and the units one click in the track moves (page step).

#include <cstdint>

#include "gui/values/numbers/uintvalue.h"

class UScrollValue : public UIntValue
{
    CM_DECLARE_CLASS(UScrollValue, UIntValue)
public:
    // Value 0 on 0..0, view size -1, both steps 0.
    UScrollValue() : UIntValue(0, 0) {}
    UScrollValue(const UScrollValue& other) = default;

    int32_t getViewSize() const { return viewSize; }
    // Announces a change only when the size differs.
    void setViewSize(int32_t size);
    int32_t getLineStep() const { return lineStep; }
    // Stores at least 1; announces nothing.
    void setLineStep(int32_t step) { lineStep = step > 0 ? step : 1; }
    int32_t getPageStep() const { return pageStep; }
    // Stores at least 1; announces nothing.
    void setPageStep(int32_t step) { pageStep = step > 0 ? step : 1; }

private:
    int32_t viewSize = -1;
    int32_t lineStep = 0;
    int32_t pageStep = 0;
};

/*
 * Shows the named colours as two rows of framed swatches and lets a press pick one by position.
 * The swatches are children built once on construction, each with a colour value of its own; the
 * bound value receives the index of a named colour, not its RGB number. Layout and hit test share
 * cellWidth and kFirstRowCount, so a change to one must be matched in the other.
 */
#include "gui/colors/ucolorcellarray.h"

#include "gui/colors/ucolorcell.h"
#include "gui/controls/uframe.h"
#include "gui/drawing/ucolor.h"
#include "gui/values/uvalue.h"

CM_DEFINE_CLASS_RECORD(
    UColorCellArray, UControl, []() -> CmObject* { return new UColorCellArray; }, 0)

namespace
{

constexpr int32_t kSwatchFrameKind = 3;
// The gap between a swatch's frame and its cell on the right and bottom.
constexpr int32_t kSwatchGap = 5;

}  // namespace

UColorCellArray::UColorCellArray(const FTypes::Rect& frame, UValue* value) : UControl(frame, nullptr, value)
{
    buildSwatches(frame.bottom - frame.top);
}

UColorCellArray::UColorCellArray() : UColorCellArray(FTypes::Rect(), nullptr) {}

CmObject* UColorCellArray::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    // The constructor builds the copy's swatches anew, so no children are copied here.
    UColorCellArray* copy = new UColorCellArray(getRect(), getValue());
    copy->setTooltip(getTooltipText().text());
    return copy;
}

void UColorCellArray::buildSwatches(int32_t height)
{
    cellWidth = (getWidth() * 2) / UColor::kNamedColorCount;
    const int32_t rowHeight = height / 2;
    for (int32_t i = 0; i < UColor::kNamedColorCount; ++i)
    {
        const bool firstRow = i < kFirstRowCount;
        // The second row starts from column 0 again: i = kFirstRowCount + 3 with a cellWidth of 10
        // gives x = 30.
        const int32_t x = (firstRow ? i : i - kFirstRowCount) * cellWidth;
        const int32_t y = firstRow ? 0 : rowHeight;
        UFrame* frame = new UFrame(FTypes::Rect(x, y, x + cellWidth, y + rowHeight), kSwatchFrameKind, nullptr);
        frame->addChild(UColorCell::UColorCellFromColor(
            FTypes::Rect(0, 0, cellWidth - kSwatchGap, rowHeight - kSwatchGap), UColor::UColorNamed(i), 0));
        addChild(frame);
    }
}

bool UColorCellArray::onMouseDown(const FTypes::Point& where)
{
    // A grid narrower than 17 pixels has no step to divide by.
    if (cellWidth <= 0)
        return true;
    const int32_t index = (where.y > getHeight() / 2 ? kFirstRowCount : 0) + where.x / cellWidth;
    getValue()->setValueAndNotify(index);
    return true;
}

/*
 * Shows a value as a partly lit picture, with an optional peak mark, and lets the user drag it
 * when the style allows. Drawing turns the normalized value into a length in whole segments,
 * copies that much of the lit picture and fills the rest from the unlit one. The control is a
 * dependent of the peak value, so a peak change redraws it. Dragging runs a nested loop that maps
 * the pointer to a value between beginEdit and endEdit.
 */
#include "gui/controls/ubitmapscale.h"

#include <algorithm>

#include "base/messaging/fmessage.h"
#include "gui/values/uvalue.h"
#include "gui/views/udrawport.h"
#include "platform/events/platforminputscript.h"

CM_DEFINE_CLASS(UBitmapScale, UControl)

namespace
{

constexpr int32_t kShift = 1;

}  // namespace

UBitmapScale::UBitmapScale(const FTypes::Rect& frame, UValue* value, int32_t style, UBitmap* lit, UBitmap* unlit,
                           const UPoint& unlitOffset)
    : UBitmapScale(frame, value, nullptr, style, lit, unlit, unlitOffset)
{
}

UBitmapScale::UBitmapScale(const FTypes::Rect& frame, UValue* value, UValue* peak, int32_t style, UBitmap* lit,
                           UBitmap* unlit, const UPoint& unlitOffset)
    : UControl(frame, nullptr, value), lit(CmRef<UBitmap>::retain(lit)), unlit(CmRef<UBitmap>::retain(unlit)),
      unlitOffset(unlitOffset), style(style)
{
    watchPeak(peak);
}

UBitmapScale::~UBitmapScale()
{
    // Ends the registration made by watchPeak, so the peak value doesn't notify a scale that is
    // gone.
    if (peak)
        peak->removeDependent(this);
}

CmObject* UBitmapScale::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    UBitmapScale* copy = new UBitmapScale(getRect(), getValue(), peak, style, lit.get(), unlit.get(), unlitOffset);
    copy->segmentSize = segmentSize;
    copy->setName(getName().text());
    copy->setTooltip(getTooltipText().text());
    copy->setAttachment(getAttachment());
    return copy;
}

void UBitmapScale::watchPeak(UValue* value)
{
    peak = value;
    if (peak)
        peak->addDependent(this);
}

float UBitmapScale::getNormalizedValue()
{
    UValue* value = getValue();
    return value ? value->getNormalized() : 0.0f;
}

float UBitmapScale::getNormalizedPeak()
{
    return peak ? peak->getNormalized() : 0.0f;
}

// ----- notifications -------------------------------------------------------------------

void UBitmapScale::update(CmObject* subject, int32_t message)
{
    UControl::update(subject, message);
    if (!peak || subject != peak)
        return;
    if (message == UValue::kChanged)
        redrawRect(getClientRect());
    else if (message == UValue::kDestroyed)
    {
        // Forgetting the peak here keeps draw() and the destructor from using a destroyed value.
        peak->removeDependent(this);
        peak = nullptr;
    }
}

int32_t UBitmapScale::handleMessage(FMessage* message)
{
    // Wheel messages are reported as handled and stop here, so the base class doesn't see them.
    if (message && message->isName("Wheel"))
        return 1;
    return UControl::handleMessage(message);
}

// ----- drawing -----------------------------------------------------------------------------

int32_t UBitmapScale::wholeSegments(float x) const
{
    // Rounds down to full segments: with a segment size of 4, 10.7 becomes 10 and then 8. A size
    // below 1 counts as 1, which avoids a division by zero.
    const int32_t step = std::max(segmentSize, 1);
    const int32_t whole = int32_t(x);
    return whole - whole % step;
}

bool UBitmapScale::draw(const FTypes::Rect&)
{
    if (!lit)
        return true;
    const int32_t width = lit->getWidth();
    const int32_t height = lit->getHeight();
    if (width <= 0 || height <= 0)
        return true;
    UDrawPort port(this);
    const bool vertical = isVertical();
    const float level = std::clamp(getNormalizedValue(), 0.0f, 1.0f);

    // Vertical scales fill from the bottom. With height 100, level 0.5 and segment size 8, 50
    // rounds down to 48, so rows 52 to 100 are lit and 0 to 52 unlit. Source and target are the
    // same rectangle, so the picture is uncovered rather than moved.
    const int32_t shown = wholeSegments(float(vertical ? height : width) * level);
    const URect on = vertical ? URect(0, height - shown, width, height) : URect(0, 0, shown, height);
    if (!on.isEmpty())
        port.drawBitmap(lit.get(), on, on, kDrawMode);

    // A horizontal scale takes the unlit part to the view's width, not the lit picture's.
    const URect off = vertical ? URect(0, 0, width, height - shown) : URect(shown, 0, getWidth(), height);
    if (unlit && !off.isEmpty())
    {
        URect source = off;
        source.offset(unlitOffset.x, unlitOffset.y);
        port.drawBitmap(unlit.get(), source, off, kDrawMode);
    }

    const float top = std::clamp(getNormalizedPeak(), 0.0f, 1.0f);
    if (peak && top > 0)
    {
        const int32_t step = std::max(segmentSize, 1);
        URect mark;
        if (vertical)
        {
            // For height 100, peak 0.75 and segment size 8, 75 rounds to 72, so the mark covers
            // rows 28 to 36. A peak below one segment puts the edge at the bottom and leaves the
            // mark empty.
            const int32_t edge = height - wholeSegments(float(height) * top);
            mark = URect(0, edge, width, std::min(edge + step, height));
        }
        else
        {
            const int32_t edge = wholeSegments(float(width) * top);
            mark = URect(edge, 0, std::min(edge + step, width), height);
        }
        if (!mark.isEmpty())
            port.drawBitmap(lit.get(), mark, mark, kDrawMode);
    }
    return true;
}

bool UBitmapScale::redrawRect(const FTypes::Rect& rect)
{
    if (!isVisible())
        return false;
    if (!isDrawingDeferred() && (!unlit || (lit && lit->hasMaskColor())))
    {
        // Without an unlit picture the lit one may not cover what it drew
        // before, and a lit picture with a tint (mask) colour lets the
        // background show through: the window repaints the background first.
        invalidateRect(rect);
        renderWindowNow();
        return true;
    }
    return UControl::redrawRect(rect);
}

// ----- dragging ------------------------------------------------------------------------------

int32_t UBitmapScale::valueAt(const FTypes::Point& where, int32_t range, int32_t length, bool reversed) const
{
    if (isVertical())
    {
        // With length 200 and range 100, y 50 gives 150 * 100 / 200 = 75, or 51 * 100 / 200 = 25
        // when reversed. The 64-bit product can't overflow before it is clamped.
        const int64_t position = reversed ? int64_t(where.y) + 1 : int64_t(length) - where.y;
        return int32_t(std::clamp<int64_t>(position * range / length, INT32_MIN, INT32_MAX));
    }
    // Doubling, adding 1 and halving rounds to the nearest step: x 50 of 200 with range 10 gives
    // 6, then 3, or 7 when reversed.
    const float steps = (float(where.x) / float(length)) * 2.0f * float(range) + 1.0f;
    const int32_t nearest = int32_t(std::clamp<float>(steps, float(INT32_MIN) / 2, float(INT32_MAX) / 2)) / 2;
    return reversed ? range - nearest : nearest;
}

bool UBitmapScale::onMouseDown(const FTypes::Point& where)
{
    UValue* value = getValue();
    if (!(style & kManipulate) || !value->isEnabled())
        return true;
    const int64_t wideRange = int64_t(value->getMax()) - value->getMin();
    const int32_t length = isVertical() ? getHeight() : getWidth();
    // A scale without extent, or a value without a range, cannot be dragged.
    if (length <= 0 || wideRange <= 0 || wideRange > INT32_MAX)
        return true;
    // The value's announcements may close the window and release the scale:
    // both stay alive until the drag ends.
    CmRef<UBitmapScale> self = CmRef<UBitmapScale>::retain(this);
    CmRef<UValue> held = CmRef<UValue>::retain(value);
    const int32_t range = int32_t(wideRange);
    const int32_t minimum = value->getMin();
    const bool reversed = value->getSubType() == kReversedSubType;
    // From here on last, anchor and h are offsets from the minimum, not values.
    int32_t last = value->getValue() - minimum;
    int32_t anchor = last;
    value->beginEdit();
    value->setValueAndNotify(value->getValue());

    UView* window = getWindow();
    FTypes::Point pointer = where;
    PlatformInputScript::TrackingGuard guard;
    // The first pass uses the click position, so a click without movement already sets the value.
    while (isMouseButtonDown() && guard.pass())
    {
        const bool fine = (getModifierFlags() & kShift) != 0;
        int64_t e = valueAt(pointer, range, length, reversed);
        // Shift cuts the distance from the anchor to a tenth: anchor 40 and pointer offset 70 give
        // 43. The anchor stays put while Shift is held, because only passes without it move the
        // anchor.
        if (fine)
            e = (e - anchor) / 10 + anchor;
        const int32_t target = int32_t(std::clamp<int64_t>(e + minimum, INT32_MIN, INT32_MAX));
        // The pointer may leave the view during the drag, so the value's own limits are applied
        // before comparing.
        const int32_t h = value->clamp(target) - minimum;
        if (!fine)
            anchor = h;
        // Only a changed offset is announced, not every pass of the loop.
        if (h != last)
        {
            value->setValueAndNotify(h + minimum);
            last = h;
        }
        // A scale taken out of its window stops following the pointer.
        if (getWindow() != window)
            break;
        // The pending events first, so the position read is the latest.
        pumpEvents();
        getMousePosition(pointer);
    }
    // Both ways out of the loop, button release and window change, come through here, so each
    // beginEdit gets its endEdit.
    value->endEdit();
    value->setValueAndNotify(value->getValue());
    return true;
}

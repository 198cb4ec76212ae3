/*
 * Paints a slider from a film strip and a handle bitmap, leaving position and input to USlider.
 * drawBackground() turns the value into a strip position through ribbonPosition() and draws the
 * frame at the view's origin, whatever area was asked for, so the handle has to follow it.
 */
#include "gui/controls/sliders/uribbonslider.h"

#include <cmath>

#include "gui/bitmaps/ufilmstrip.h"
#include "gui/geometry/upoint.h"
#include "gui/geometry/urect.h"
#include "gui/values/uvalue.h"
#include "gui/views/udrawport.h"

CM_DEFINE_CLASS_RECORD(URibbonSlider, USlider, nullptr, 0)

namespace
{
constexpr int32_t kDrawMode = 4;
}

URibbonSlider::URibbonSlider(const FTypes::Rect& frame, int16_t options, UValue* value, UFilmStrip* ribbon,
                             int32_t repeatCount, UBitmap* handle)
    : USlider(frame, uint32_t(int32_t(options)), value), ribbon(CmRef<UFilmStrip>::retain(ribbon)),
      handleBitmap(CmRef<UBitmap>::retain(handle)), repeatCount(repeatCount)
{
}

CmObject* URibbonSlider::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    // The options came in as 16 bits, so narrowing them again loses nothing.
    URibbonSlider* copy =
        new URibbonSlider(getRect(), int16_t(getOptions()), getValue(), ribbon.get(), repeatCount, handleBitmap.get());
    copy->setName(getName().text());
    copy->setTooltip(getTooltipText().text());
    return copy;
}

float URibbonSlider::ribbonPosition(float normalized) const
{
    // With 3 repeats, 0.5 becomes 1.5 and then 0.5. The maximum gives 3.0 and wraps to 0, the
    // strip's start. A count of 0 or less turns the cycling off.
    if (repeatCount > 0)
        return std::fmod(float(repeatCount) * normalized, 1.0f);
    return normalized;
}

void URibbonSlider::drawBackground(UDrawPort& port, const URect&, bool)
{
    if (ribbon)
        ribbon->drawFrameForValue(port, UPoint(0, 0), ribbonPosition(getValue()->getNormalized()));
}

void URibbonSlider::drawHandle(UDrawPort& port, const URect& handle, bool)
{
    if (handleBitmap)
        port.drawBitmapAt(handleBitmap.get(), UPoint(handle.left, handle.top), kDrawMode);
}

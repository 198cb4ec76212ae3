/*
 * Draws a knob as a film strip frame picked by the control's normalized value; clones share the
 * strip by reference.
 */
#include "gui/controls/knobs/uanimatedknob.h"

#include <algorithm>

#include "gui/bitmaps/ufilmstrip.h"
#include "gui/geometry/upoint.h"
#include "gui/values/uvalue.h"
#include "gui/views/udrawport.h"

CM_DEFINE_CLASS_RECORD(UAnimatedKnob, UKnob, nullptr, 0)

UAnimatedKnob::UAnimatedKnob(const FTypes::Rect& frame, uint16_t style, UValue* value, UFilmStrip* strip)
    : UKnob(frame, style, value), strip(CmRef<UFilmStrip>::retain(strip))
{
}

CmObject* UAnimatedKnob::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    UAnimatedKnob* copy = new UAnimatedKnob(getRect(), getStyle(), getValue(), strip.get());
    copy->setName(getName().text());
    copy->setTooltip(getTooltipText().text());
    return copy;
}

void UAnimatedKnob::drawHandle(UDrawPort& port, const FTypes::Point& point, bool)
{
    // Recorded even without a strip. The point does not place the picture, which is drawn at (0,
    // 0).
    setLastHandlePosition(point);
    // Values outside the range show an end of the strip: 1.2 is drawn as 1.0 and -0.1 as 0.0.
    if (strip)
        strip->drawFrameForValue(port, UPoint(0, 0), std::clamp(getValue()->getNormalized(), 0.0f, 1.0f));
}

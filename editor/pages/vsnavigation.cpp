/*
 * Keeps the scroll position and zoom of a map view as four values and converts them to and from an
 * Area. setScroll turns a visible fraction into the integer range, page size and steps of a scroll
 * value, measured in scrollRange units. getVisibleArea maps the normalized scroll positions
 * through a scale and an offset; updateFromView runs the inverse, then tells the listener if asked
 * and reports the change.
 */
#include "editor/pages/vsnavigation.h"

#include <algorithm>
#include <cmath>

#include "base/object/cmcast.h"
#include "gui/values/numbers/uscrollvalue.h"

CM_DEFINE_CLASS(VsNavigation, CmObject)

namespace
{

// Drops the fraction; results beyond the int32 range are held to it.
int32_t truncated(double value)
{
    // The negated comparison is also true for NaN, so NaN gives 0 here instead of reaching the
    // cast, where it would be undefined.
    if (!(value > -2147483648.0))
        return value != value ? 0 : INT32_MIN;
    if (value >= 2147483647.0)
        return INT32_MAX;
    return int32_t(value);
}

double clampUnit(double value)
{
    return value > 1.0 ? 1.0 : value < 0.0 ? 0.0 : value;
}

}  // namespace

VsNavigation::VsNavigation()
{
    values.addValue(new UScrollValue(), this, kHorizontalScroll, "nX");
    setHorizontalScroll(0.5);
    values.addValue(new UScrollValue(), this, kVerticalScroll, "nY");
    setVerticalScroll(0.5);
    values.addFloatDefValue(0.0f, 100.0f, 50.0f, this, kHorizontalZoom, "xZ")->setNormalized(0.5f);
    values.addFloatDefValue(0.0f, 100.0f, 100.0f, this, kVerticalZoom, "yZ")->setNormalized(1.0f);
}

UScrollValue* VsNavigation::getScrollValue(int32_t tag) const
{
    return cmCast<UScrollValue>(values.findValueByTag(tag));
}

void VsNavigation::setScroll(int32_t tag, double fraction)
{
    UScrollValue* scroll = getScrollValue(tag);
    if (!scroll)
        return;
    // With a range of 1000 and a visible fraction of 0.25 the maximum is 750, the page size 250,
    // the line step 25 and the page step 125.
    scroll->setMax(truncated((1.0 - fraction) * scrollRange));
    scroll->setViewSize(truncated(fraction * scrollRange));
    scroll->setLineStep(truncated(fraction * 0.1 * scrollRange));
    scroll->setPageStep(truncated(fraction * 0.5 * scrollRange));
}

void VsNavigation::setHorizontalScroll(double visibleFraction)
{
    setScroll(kHorizontalScroll, visibleFraction);
}

void VsNavigation::setVerticalScroll(double visibleFraction)
{
    setScroll(kVerticalScroll, visibleFraction);
}

double VsNavigation::visibleFraction(int32_t tag) const
{
    const UScrollValue* scroll = getScrollValue(tag);
    // A page size not set yet (-1) counts as the whole map.
    if (!scroll || scroll->getViewSize() < 0)
        return 1.0;
    return double(scroll->getViewSize()) / double(scrollRange);
}

void VsNavigation::setScrollRange(int32_t range)
{
    // The fractions divide by the range: it never becomes 0 or negative.
    if (range == scrollRange || range < 1)
        return;
    // Both fractions are read before scrollRange changes, because visibleFraction divides the page
    // size by the range it was set with. 250 of 1000 stays 0.25 and becomes 500 of 2000.
    const double horizontal = visibleFraction(kHorizontalScroll);
    const double vertical = visibleFraction(kVerticalScroll);
    scrollRange = range;
    setHorizontalScroll(horizontal);
    setVerticalScroll(vertical);
}

void VsNavigation::getVisibleArea(Area& area)
{
    auto normalized = [this](int32_t tag)
    {
        UValue* value = getValue(tag);
        return value ? value->getNormalized() : 0.0f;
    };
    area.x = clampUnit(double(normalized(kHorizontalScroll)) * scaleX + offsetX);
    area.y = clampUnit(double(normalized(kVerticalScroll)) * scaleY + offsetY);
    area.width = normalized(kHorizontalZoom);
    area.height = normalized(kVerticalZoom);
}

void VsNavigation::updateFromView(const Area& area, bool notify)
{
    auto set = [this](int32_t tag, double normalized)
    {
        if (UValue* value = getValue(tag))
            value->setNormalized(float(normalized));
    };
    // A scale of 0 has no inverse, so that scroll value keeps its position while the zoom values
    // are still set.
    if (scaleX != 0.0)
        set(kHorizontalScroll, (area.x - offsetX) / scaleX);
    if (scaleY != 0.0)
        set(kVerticalScroll, (area.y - offsetY) / scaleY);
    set(kHorizontalZoom, area.width);
    set(kVerticalZoom, area.height);
    if (notify && listener)
        listener->update(this, kAreaChanged);
    changed(kAreaChanged);
}

int32_t VsNavigation::getHorizontalZoomSteps()
{
    UValue* zoom = getValue(kHorizontalZoom);
    if (!zoom || zoomUnitX <= 0.0)
        return 0;
    // Adding 0.5 rounds to the nearest step: a zoom of 0.48 with a unit of 0.125 gives 3.84, so 4
    // steps.
    return truncated(double(zoom->getNormalized()) / zoomUnitX + 0.5);
}

int32_t VsNavigation::getVerticalZoomSteps()
{
    UValue* zoom = getValue(kVerticalZoom);
    if (!zoom || zoomUnitY <= 0.0)
        return 0;
    return truncated(double(zoom->getNormalized()) / zoomUnitY + 0.5);
}

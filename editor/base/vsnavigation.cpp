/*
 * Keeps scroll position and zoom as named values and converts between them and an Area. Changes of
 * these values arrive in update, which reports them to the listener and the dependents; a zoom
 * button goes through stepZoom first, whose notification returns to update as a zoom change. A
 * view that has moved itself reports through updateFromView, the inverse of getVisibleArea.
 */
#include "editor/base/vsnavigation.h"

#include <algorithm>
#include <cmath>

#include "base/object/cmcast.h"
#include "gui/values/numbers/uscrollvalue.h"
#include "gui/values/uvalue.h"

CM_DEFINE_CLASS(VsNavigation, CmObject)

namespace
{

// Drops the fraction; results beyond the int32 range are held to it.
int32_t truncated(double value)
{
    // Written as a negation so that NaN, which fails every comparison, enters here too and becomes
    // 0.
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
    // Each scroll value is added before its fraction is set, because setScroll finds it by tag and
    // does nothing without it.
    values.addValue(new UScrollValue(), this, kHorizontalScroll, "nX");
    setHorizontalScroll(0.5);
    values.addValue(new UScrollValue(), this, kVerticalScroll, "nY");
    setVerticalScroll(0.5);
    values.addFloatDefValue(0.0f, 100.0f, 50.0f, this, kHorizontalZoom, "xZ")->setNormalized(0.5f);
    values.addFloatDefValue(0.0f, 100.0f, 100.0f, this, kVerticalZoom, "yZ")->setNormalized(1.0f);
    values.addBoolValue(this, kZoomInX, "zoomInX");
    values.addBoolValue(this, kZoomOutX, "zoomOutX");
    values.addBoolValue(this, kZoomInY, "zoomInY");
    values.addBoolValue(this, kZoomOutY, "zoomOutY");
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
    // The visible part and the rest share the range: for a range of 1000 and a fraction of 0.25,
    // the maximum is 750, the view size 250 and the page step 125.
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
    // Both fractions are read before scrollRange changes, since visibleFraction divides the stored
    // view sizes by the range they were computed from.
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
    // With scale 0.5 and offset 0.25, a scroll position of 1.0 gives 0.75.
    area.positionX = clampUnit(double(normalized(kHorizontalScroll)) * scaleX + offsetX);
    area.positionY = clampUnit(double(normalized(kVerticalScroll)) * scaleY + offsetY);
    area.zoomX = normalized(kHorizontalZoom);
    area.zoomY = normalized(kVerticalZoom);
}

void VsNavigation::updateFromView(const Area& area, bool notify)
{
    auto set = [this](int32_t tag, double normalized)
    {
        if (UValue* value = getValue(tag))
            value->setNormalized(float(normalized));
    };
    // Undoes the mapping of getVisibleArea; a scale of 0 cannot be divided by, so the scroll value
    // then stays as it is.
    if (scaleX != 0.0)
        set(kHorizontalScroll, (area.positionX - offsetX) / scaleX);
    if (scaleY != 0.0)
        set(kVerticalScroll, (area.positionY - offsetY) / scaleY);
    set(kHorizontalZoom, area.zoomX);
    set(kVerticalZoom, area.zoomY);
    // notify governs the listener alone; changed runs either way.
    if (notify && listener)
        listener->update(this, kAreaChanged);
    changed(kAreaChanged);
}

int32_t VsNavigation::getHorizontalZoomSteps()
{
    UValue* zoom = getValue(kHorizontalZoom);
    if (!zoom || zoomUnitX <= 0.0)
        return 0;
    // Adding 0.5 rounds to the nearest step: a zoom of 0.49 with a unit of 0.25 gives 2.46, hence
    // 2.
    return truncated(double(zoom->getNormalized()) / zoomUnitX + 0.5);
}

int32_t VsNavigation::getVerticalZoomSteps()
{
    UValue* zoom = getValue(kVerticalZoom);
    if (!zoom || zoomUnitY <= 0.0)
        return 0;
    return truncated(double(zoom->getNormalized()) / zoomUnitY + 0.5);
}

void VsNavigation::stepZoom(int32_t zoomTag, double step)
{
    UValue* zoom = getValue(zoomTag);
    if (!zoom)
        return;
    // Setting the zoom with notification comes back here as a zoom change.
    zoom->setNormalized(float(clampUnit(double(zoom->getNormalized()) + step)));
    zoom->notifyController();
}

void VsNavigation::update(CmObject* subject, int32_t message)
{
    auto* value = cmCast<UValue>(subject);
    if (!value)
    {
        CmObject::update(subject, message);
        return;
    }
    const int32_t tag = value->getTag();
    // Both range tests rest on the order of the tags: scrolls and zooms lie together, and so do
    // the four buttons.
    if (tag >= kHorizontalScroll && tag <= kVerticalZoom)
    {
        if (listener)
            listener->update(this, kAreaChanged);
        changed(kAreaChanged);
        return;
    }
    // A button released (0) does nothing.
    if (tag < kZoomInX || tag > kZoomOutY || value->getValue() == 0)
        return;
    const bool horizontal = tag == kZoomInX || tag == kZoomOutX;
    const bool zoomIn = tag == kZoomInX || tag == kZoomInY;
    const double unit = horizontal ? zoomUnitX : zoomUnitY;
    // Zooming out is a negative step; stepZoom holds the sum to 0..1, so 0.9 plus a unit of 0.25
    // stops at 1.0.
    stepZoom(horizontal ? kHorizontalZoom : kVerticalZoom, zoomIn ? unit : -unit);
}

#include "gui/controls/ubitmapdisplay.h"

#include "gui/bitmaps/ubitmap.h"
#include "gui/values/uvalue.h"
#include "gui/views/udrawport.h"

CM_DEFINE_CLASS(UBitmapDisplay, UControl)

UBitmapDisplay::UBitmapDisplay(const FTypes::Rect& frame, UValue* value, UBitmap* strip)
    : UControl(frame, nullptr, value), strip(CmRef<UBitmap>::retain(strip))
{
}

CmObject* UBitmapDisplay::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    UBitmapDisplay* copy = new UBitmapDisplay(getRect(), getValue(), strip.get());
    copy->setName(getName().text());
    copy->setTooltip(getTooltipText().text());
    copy->setAttachment(getAttachment());
    return copy;
}

URect UBitmapDisplay::getSourceRect()
{
    // A strip that did not load has no pixels to show.
    if (!strip || strip->getWidth() <= 0 || strip->getHeight() <= 0)
        return URect();
    UValue* value = getValue();
    const int64_t frames = int64_t(value->getMax()) - value->getMin() + 1;
    // A range of one value shows its one frame; a maximum below the minimum
    // has no frames to choose from.
    if (frames < 1)
        return URect();
    const int64_t frameHeight = strip->getHeight() / frames;
    const int64_t top = (int64_t(value->getValue()) - value->getMin()) * frameHeight;
    if (top < INT32_MIN || top > INT32_MAX - getHeight())
        return URect();
    return URect(0, int32_t(top), getWidth(), int32_t(top) + getHeight());
}

bool UBitmapDisplay::draw(const FTypes::Rect&)
{
    const URect source = getSourceRect();
    if (source.isEmpty())
        return true;
    UDrawPort port(this);
    port.drawBitmap(strip.get(), source, getClientRect(), kDrawMode);
    return true;
}

bool UBitmapDisplay::redrawRect(const FTypes::Rect& rect)
{
    if (!isVisible())
        return false;
    // A strip with a tint (mask) colour lets the picture behind show
    // through: erasing and drawing at once would wipe it, so the window
    // repaints the area instead.
    if (strip && strip->hasMaskColor())
    {
        invalidateRect(rect);
        return true;
    }
    return UControl::redrawRect(rect);
}

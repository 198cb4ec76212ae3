/*
 * Draws the current bitmap to suit the client area, either stretched or fitted, and ignores the
 * update rect because the picture is placed as a whole.
 */
#include "gui/controls/uscaledimage.h"

#include "gui/bitmaps/bitmaptiling.h"
#include "gui/drawing/udrawdevice.h"

CM_DEFINE_CLASS(UScaledImage, UImage)

UScaledImage::UScaledImage(const FTypes::Rect& frame, UBitmap* bitmap, uint32_t options)
    : UImage(frame, bitmap), options(options)
{
}

CmObject* UScaledImage::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    UScaledImage* copy = new UScaledImage(getRect(), nullptr, options);
    copy->copyImage(*this);
    return copy;
}

bool UScaledImage::onSizeChanged(const FTypes::Rect& oldSize)
{
    // A new size changes the scale or the centring, so pixels already on screen are out of date
    // everywhere, not just in the uncovered strip.
    invalidate();
    return UImage::onSizeChanged(oldSize);
}

bool UScaledImage::drawContent(UDrawDevice& port, const FTypes::Rect&)
{
    UBitmap* bitmap = getCurrentBitmap();
    if (!bitmap)
        return false;
    const URect destination = getClientRect();
    if (options & kKeepAspect)
        drawBitmapFitted(port, bitmap, destination, false);
    else if (bitmap->getWidth() > 0 && bitmap->getHeight() > 0)
        port.drawBitmap(bitmap, bitmap->getRect(), destination, getDrawMode());
    return true;
}

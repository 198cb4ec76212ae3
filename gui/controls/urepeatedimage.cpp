/*
 * Picks one of three tiling helpers from the repeat bits and gives it the client area to fill and
 * the update rect that limits the work.
 */
#include "gui/controls/urepeatedimage.h"

#include "gui/bitmaps/bitmaptiling.h"

CM_DEFINE_CLASS(URepeatedImage, UImage)

URepeatedImage::URepeatedImage(const FTypes::Rect& frame, UBitmap* bitmap, uint32_t flags)
    : UImage(frame, bitmap), flags(flags)
{
}

CmObject* URepeatedImage::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    URepeatedImage* copy = new URepeatedImage(getRect(), nullptr, flags);
    copy->copyImage(*this);
    return copy;
}

bool URepeatedImage::drawContent(UDrawDevice& port, const FTypes::Rect& update)
{
    UBitmap* bitmap = getCurrentBitmap();
    if (!bitmap)
        return false;
    const URect area = getClientRect();
    const URect touched(update);
    // Testing for missing bits makes down the fallback: 0x02 runs across, 0x06 both ways, 0x04 or
    // no repeat bit down.
    if (!(flags & kHorizontalRepeat))
        tileBitmapDown(port, bitmap, area, touched);
    else if (!(flags & kVerticalRepeat))
        tileBitmapAcross(port, bitmap, area, touched);
    else
        tileBitmapBoth(port, bitmap, area, touched);
    return true;
}

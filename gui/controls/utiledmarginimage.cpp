/*
 * Hands the current bitmap, the client area and four margins to the nine-part drawing helper; the
 * flags are stored and passed on to copies but play no part in drawing.
 */
#include "gui/controls/utiledmarginimage.h"

#include "gui/bitmaps/bitmaptiling.h"

CM_DEFINE_CLASS(UTiledMarginImage, UImage)

UTiledMarginImage::UTiledMarginImage(const FTypes::Rect& frame, UBitmap* bitmap, uint32_t flags, const URect& margins)
    : UImage(frame, bitmap), margins(margins), flags(flags)
{
}

UTiledMarginImage::UTiledMarginImage(const FTypes::Rect& frame, UBitmap* bitmap, uint32_t flags, int32_t margin)
    : UTiledMarginImage(frame, bitmap, flags, URect(margin, margin, margin, margin))
{
}

CmObject* UTiledMarginImage::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    UTiledMarginImage* copy = new UTiledMarginImage(getRect(), nullptr, flags, margins);
    copy->copyImage(*this);
    return copy;
}

void UTiledMarginImage::updateSize()
{
    UImage::updateSize();
    // The edges and middle are laid out from the client area, so a recalculated area needs a full
    // repaint.
    invalidate();
}

bool UTiledMarginImage::drawContent(UDrawDevice& port, const FTypes::Rect&)
{
    UBitmap* bitmap = getCurrentBitmap();
    if (!bitmap)
        return false;
    drawBitmapTiledMargin(port, getClientRect(), bitmap, margins);
    return true;
}

/*
 * Takes flags, margins and construction from the margin image and replaces only the copying and
 * the drawing step, where the border helper gets the same client area and margins.
 */
#include "gui/controls/utiledborderimage.h"

#include "gui/bitmaps/bitmaptiling.h"

CM_DEFINE_CLASS(UTiledBorderImage, UImage)

CmObject* UTiledBorderImage::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    UTiledBorderImage* copy = new UTiledBorderImage(getRect(), nullptr, flags, margins);
    copy->copyImage(*this);
    return copy;
}

bool UTiledBorderImage::drawContent(UDrawDevice& port, const FTypes::Rect&)
{
    UBitmap* bitmap = getCurrentBitmap();
    if (!bitmap)
        return false;
    drawBitmapTiledBorder(port, getClientRect(), bitmap, margins);
    return true;
}

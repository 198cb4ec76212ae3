#include "plugin/adapters/coffscreencontext.h"

#include "gui/bitmaps/ubitmap.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/bitmaps/uoffscreen.h"
#include "gui/drawing/ubrush.h"

CM_DEFINE_CLASS_RECORD(COffscreenContext, CDrawContext, nullptr, 0)

namespace
{

// Plain copy of the source pixels.
constexpr int32_t kCopyMode = 4;

}  // namespace

COffscreenContext::COffscreenContext(CFrame*, int32_t width, int32_t height, const CRgbaColor& background)
    : bitmap(CmRef<UBitmap>::adopt(new UDIBitmap(UPoint(width, height), 32)))
{
    device = CmRef<UDrawDevice>::adopt(new UOffscreen(bitmap.get()));
    device->setBrush(UBrush::UBrushFromColor(background.toColor()));
    device->fillRect(URect(0, 0, width, height));
}

COffscreenContext::~COffscreenContext()
{
    // The offscreen draws into the bitmap: it goes first.
    device = nullptr;
}

void COffscreenContext::copyFrom(CDrawContext* destination, const CRect& rect, const UPoint& offset)
{
    // Ending the offscreen hands its pixels to the bitmap.
    device = nullptr;
    URect source(0, 0, rect.width(), rect.height());
    source.offset(offset.x, offset.y);
    if (destination && destination->getDevice())
        destination->getDevice()->drawBitmap(bitmap.get(), source, rect, kCopyMode);
    device = CmRef<UDrawDevice>::adopt(new UOffscreen(bitmap.get()));
}

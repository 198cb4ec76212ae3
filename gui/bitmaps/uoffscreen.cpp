#include "gui/bitmaps/uoffscreen.h"

#include <algorithm>

#include "gui/bitmaps/ubitmap.h"
#include "gui/drawing/udrawdeviceowner.h"
#include "platform/graphics/platformgraphicscontext.h"

CM_DEFINE_CLASS_RECORD(UOffscreen, UPhysicalDrawDevice, nullptr, 0)

namespace
{

// GUI thread only, like every device.
int32_t gViewOffscreens = 0;

}  // namespace

UOffscreen::UOffscreen() = default;

UOffscreen::UOffscreen(UBitmap* bitmap) : bitmap(bitmap), cache(new UDrawStateCache)
{
    setStateCache(cache);
    if (!bitmap)
        return;
    uint8_t* pixels = nullptr;
    int32_t rowBytes = 0;
    const int32_t width = bitmap->getWidth();
    const int32_t height = bitmap->getHeight();
    rect = URect(0, 0, width, height);
    if (!bitmap->getPixels(pixels, rowBytes))
        return;
    ownContext = PlatformGraphicsContext::create(pixels, width, height, rowBytes);
    if (!ownContext)
        return;
    ownContext->translate(0, float(height));
    ownContext->scale(1, -1);
    ownContext->saveGState();
    setContext(ownContext);
}

UOffscreen::UOffscreen(UDrawDeviceOwner* view, const URect& rect) : rect(rect), cache(new UDrawStateCache)
{
    setStateCache(cache);
    setOwner(view);
    if (view)
    {
        FTypes::Point origin(0, 0);
        view->addWindowOrigin(origin);
        this->rect.offset(origin.x, origin.y);
    }
    ++gViewOffscreens;
}

UOffscreen::~UOffscreen()
{
    if (!bitmap && cache)
        --gViewOffscreens;
    setStateCache(nullptr);
    delete cache;
    setContext(nullptr);
    delete ownContext;
    // The owner's member may name this device only while it is being torn
    // down; it must not be left pointing at freed memory, whatever other
    // view offscreens live.
    if (UDrawDeviceOwner* view = getOwner(); view && view->getOwnDrawDevice() == this)
        view->forgetOwnDrawDevice();
    if (bitmap)
        bitmap->pixelsChanged();
}

int32_t UOffscreen::getLineClipMax()
{
    return std::max(rect.right, rect.bottom) + 10;
}

int32_t UOffscreen::getViewOffscreenCount()
{
    return gViewOffscreens;
}

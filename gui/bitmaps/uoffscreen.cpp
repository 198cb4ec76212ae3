#include "gui/bitmaps/uoffscreen.h"

#include <algorithm>

#include "base/hooks/finitializer.h"
#include "base/hooks/fterminator.h"
#include "gui/bitmaps/ubitmap.h"
#include "gui/drawing/udrawdeviceowner.h"
#include "platform/graphics/platformgraphicscontext.h"
#include "platform/windows/platformscreens.h"

CM_DEFINE_CLASS_RECORD(UOffscreen, UPhysicalDrawDevice, nullptr, 0)

namespace
{

// GUI thread only, like every device.
int32_t gViewOffscreens = 0;
// The desktop size, recorded at start-up.
FTypes::Point desktopSize;

FInitializer offscreenInitializer(&UOffscreen::recordDesktopSize, "UOffscreen", nullptr);
// Nothing to tear down: the size is recorded afresh at the next start.
FTerminator offscreenTerminator([] { return true; }, "UOffscreen");
// The blending draws through the graphics context with the source's alpha:
// there are no shared blending bitmaps to release at shut-down.
FTerminator alphaBlendTerminator([] { return true; }, "UAlphaBlend");

}  // namespace

bool UOffscreen::recordDesktopSize()
{
    // The desktop is the union of every display.
    PlatformRect all{};
    bool any = false;
    for (int32_t index = 0; index < PlatformScreens::count(); ++index)
    {
        PlatformRect bounds;
        if (!PlatformScreens::getBounds(index, bounds))
            continue;
        if (!any)
            all = bounds;
        all.left = std::min(all.left, bounds.left);
        all.top = std::min(all.top, bounds.top);
        all.right = std::max(all.right, bounds.right);
        all.bottom = std::max(all.bottom, bounds.bottom);
        any = true;
    }
    desktopSize = any ? FTypes::Point(all.right - all.left, all.bottom - all.top) : FTypes::Point(0, 0);
    return true;
}

FTypes::Point UOffscreen::getDesktopSize()
{
    return desktopSize;
}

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

/*
 * Shows a platform icon as a bitmap. The factory functions obtain an icon from a reference, a path
 * or a type and hand it to the constructor, which settles the size. draw fits the picture into the
 * destination with iconRectFor and plots it through the device's platform context; disabled modes
 * and a bitmap without an icon take other routes.
 */
#include "gui/bitmaps/uiconbitmap.h"

#include "base/object/cmcast.h"
#include "gui/bitmaps/uphysicaldrawdevice.h"
#include "io/paths/fnpath.h"
#include "platform/graphics/platformgraphicscontext.h"

CM_DEFINE_CLASS_RECORD(UIconBitmap, UBitmap, nullptr, 0)

namespace
{

PlatformIcon* lookUpPath(FPath& path)
{
    // The look-up needs native text, which is taken from an FNPath; another kind of path yields
    // null and so a bitmap without an icon.
    const FNPath* native = cmCast<FNPath>(&path);
    if (!native)
        return nullptr;
    char text[FNPath::kNativeSize];
    native->toNative(text);
    return PlatformIcons::getIconForPath(text);
}

}  // namespace

// Takes over one reference to icon without adding its own. With neither icon nor given size the
// bitmap is 0 x 0, and draw then shows nothing in the normal modes.
UIconBitmap::UIconBitmap(PlatformIcon* icon, const UPoint* givenSize) : icon(CmRef<PlatformIcon>::adopt(icon))
{
    if (givenSize)
        size = *givenSize;
    else
        size = icon ? UPoint(kIconSize, kIconSize) : UPoint(0, 0);
}

UIconBitmap* UIconBitmap::UIconBitmapFromRef(PlatformIcon* icon)
{
    // The constructor adopts, so a reference is added here and detached from its temporary holder;
    // the caller keeps its own.
    return new UIconBitmap(CmRef<PlatformIcon>::retain(icon).detach(), nullptr);
}

UIconBitmap* UIconBitmap::UIconBitmapFromFile(FPath& path)
{
    return new UIconBitmap(lookUpPath(path), nullptr);
}

UIconBitmap* UIconBitmap::UIconBitmapFromFileSized(const UPoint& givenSize, FPath& path)
{
    return new UIconBitmap(lookUpPath(path), &givenSize);
}

UIconBitmap* UIconBitmap::UIconBitmapFromType(uint32_t type)
{
    return new UIconBitmap(PlatformIcons::getIconForType(type), nullptr);
}

UIconBitmap* UIconBitmap::UIconBitmapFromTypeSized(const UPoint& givenSize, uint32_t type)
{
    return new UIconBitmap(PlatformIcons::getIconForType(type), &givenSize);
}

// Shrinks in proportion but never enlarges: 32 x 32 stays so in 100 x 100. In 16 x 24, 32 * 24
// exceeds 32 * 16, so the width decides and the result is 16 x 16.
URect UIconBitmap::iconRectFor(const URect& source, const URect& destination)
{
    int32_t width = source.right - source.left;
    int32_t height = source.bottom - source.top;
    const int32_t roomWidth = destination.right - destination.left;
    const int32_t roomHeight = destination.bottom - destination.top;
    if (width <= 0 || height <= 0 || roomWidth <= 0 || roomHeight <= 0)
        return URect();
    if (width > roomWidth || height > roomHeight)
    {
        // The larger shrink of the two sides, in 64 bits.
        if (int64_t(width) * roomHeight > int64_t(height) * roomWidth)
        {
            height = int32_t(int64_t(height) * roomWidth / width);
            width = roomWidth;
        }
        else
        {
            width = int32_t(int64_t(width) * roomHeight / height);
            height = roomHeight;
        }
    }
    URect rect(0, 0, width, height);
    rect.centerIn(destination);
    return rect;
}

bool UIconBitmap::draw(UPhysicalDrawDevice& device, const URect& source, const URect& destination, int16_t mode)
{
    if (mode == kModeDisabled || mode == kModeDisabledMask)
        return drawDisabled(device, source, destination, mode == kModeDisabledMask);
    if (!icon)
    {
        // A bitmap of no size has nothing to show (not even the outline a
        // plain bitmap without data gets).
        if (getWidth() <= 0 || getHeight() <= 0)
            return true;
        return drawWithAlpha(device, source, destination, 255, mode);
    }
    const URect rect = iconRectFor(source, destination);
    PlatformGraphicsContext* context = device.getContext();
    if (!context || rect.isEmpty())
        return true;
    // Pictures stand upright in a y-up space: device y is used negated.
    context->saveGState();
    // A rect from y 10 to 42 is plotted at -42 with height 32, and the flip brings it back to 10
    // to 42. The saved state keeps later drawing upright.
    context->scale(1, -1);
    icon->plot(*context, float(rect.left), float(-rect.bottom), float(rect.right - rect.left),
               float(rect.bottom - rect.top));
    context->restoreGState();
    return true;
}

/*
 * Lets a view draw in its own coordinates on whatever device serves it: points, rectangles and
 * polygons are mapped through transform and forwarded. The constructors choose the device and the
 * offset, then save its state and clip and limit drawing to the view; the destructor puts the clip
 * and state back and drops the device's reference. clipLimit is kept in the port's coordinates and
 * bounds setClipRect, while savedClip stays in the device's. Without a device, drawing calls do
 * nothing and the pen, brush and font getters return shared spares.
 */
#include "gui/views/udrawport.h"

#include "base/object/cmcast.h"
#include "gui/bitmaps/uoffscreen.h"
#include "gui/bitmaps/uphysicaldrawdevice.h"
#include "gui/drawing/ubrush.h"
#include "gui/fonts/ufont.h"
#include "gui/geometry/upolygon.h"
#include "gui/views/uscreen.h"
#include "gui/views/uview.h"

CM_DEFINE_CLASS_RECORD(UDrawPort, UDrawDevice, nullptr, 0)

namespace
{

// The device of the object, or null (the reference is dropped then).
UDrawDevice* adoptDevice(CmObject* object)
{
    UDrawDevice* device = cmCast<UDrawDevice>(object);
    if (!device && object)
        object->release();
    return device;
}

// What a port draws on when it has no device: everything goes nowhere.
UPen& sparePen()
{
    // Built at first use and shared by the ports without a device, so a change made through one
    // such port is seen by the next, though it reaches no device.
    static UPen pen;
    return pen;
}

UBrush& spareBrush()
{
    static UBrush brush;
    return brush;
}

UFont& spareFont()
{
    static UFont font;
    return font;
}

// The overlay window that owns device when that is not view's own window;
// null otherwise.
UView* overlayDrawnOn(UDrawDevice* device, UView* view)
{
    UPhysicalDrawDevice* physical = cmCast<UPhysicalDrawDevice>(device);
    UView* owner = physical ? dynamic_cast<UView*>(physical->getOwner()) : nullptr;
    // A device belonging to the view's own window needs no correction, so only a different owner
    // of the overlay class gets through.
    if (!owner || owner == view->getWindow() || !owner->isClass("UTransparentWindow"))
        return nullptr;
    return owner;
}

}  // namespace

UDrawPort::UDrawPort(UView* view) : view(view)
{
    if (!view)
        return;
    FTypes::Point origin(0, 0);
    device = adoptDevice(view->getDrawDevice(origin));
    if (!device)
        return;
    FTypes::Point offset = origin;
    if (device->isClass("UOffscreen"))
    {
        // On an off-screen picture the origin from getDrawDevice is replaced by the view's offset
        // in its window, the same offset the off-screen constructor uses.
        offset = FTypes::Point(0, 0);
        view->getWindowOffset(offset);
    }
    else if (UView* overlay = overlayDrawnOn(device, view))
    {
        // An overlay window of another window: the view's place in its own
        // window, less the place of what the overlay lies over.
        offset = FTypes::Point(0, 0);
        view->getWindowOffset(offset);
        FTypes::Point base(0, 0);
        if (UView* owner = overlay->getOverlayOwner(); owner && owner->getParent())
            owner->getParent()->localToWindow(base);
        // With the view at (120, 80) in its window and the parent of the overlay's owner at (100,
        // 50), the port draws at offset (20, 30). Without an owner or parent, base stays (0, 0)
        // and the window offset stands.
        offset.x -= base.x;
        offset.y -= base.y;
    }
    transform.offsetX = offset.x;
    transform.offsetY = offset.y;
    // Comes last because begin uses the device and both offsets to bring the device's clip into
    // the view's coordinates.
    begin();
}

// Takes over the caller's reference to offscreen. It is kept as the port's device when the port
// draws into the picture; otherwise it is released and the port draws on the view's own device,
// clipped to the picture's rectangle.
UDrawPort::UDrawPort(UView* view, UDrawDevice* offscreen, URect* blitRect, int16_t blitValue)
    : view(view), blitRect(blitRect), blitValue(blitValue)
{
    FTypes::Point offset(0, 0);
    if (view)
        view->getWindowOffset(offset);
    transform.offsetX = offset.x;
    transform.offsetY = offset.y;
    UOffscreen* picture = cmCast<UOffscreen>(offscreen);
    // A missing blitRect, a picture without a context or a count of 2 or more sends the drawing to
    // the view's device; a count of 1 still passes.
    if (blitRect && picture && UOffscreen::getViewOffscreenCount() < 2 && picture->getContext())
    {
        blitToScreen = true;
        device = picture;
    }
    else
    {
        // Copied before the release below, which may destroy the picture.
        const URect area = picture ? picture->getRect() : URect();
        if (offscreen)
            offscreen->release();
        FTypes::Point origin(0, 0);
        device = view ? adoptDevice(view->getDrawDevice(origin)) : nullptr;
        // Set before begin, which reads it back as savedClip and so keeps clipLimit inside the
        // picture's rectangle.
        if (device)
            device->setClipRect(area);
    }
    if (device)
        begin();
}

UDrawPort::UDrawPort(UView* view, ForWindow) : view(view)
{
    UScreen* screen = new UScreen(view);
    device = screen;
    // Done here in place of begin, because the clip comes from the view's size and not from the
    // device's clip and the visible part.
    screen->saveState();
    const URect size = view ? view->getSize() : URect();
    savedClip = size;
    clipLimit = size;
    setClipRect(clipLimit);
}

UDrawPort* UDrawPort::UDrawPortForWindow(UView* view)
{
    return new UDrawPort(view, ForWindow{});
}

void UDrawPort::begin()
{
    // The state has to be saved before the clip is narrowed below, so that the destructor can
    // return to it.
    if (UPhysicalDrawDevice* target = physical())
        target->saveState();
    device->getClipRect(savedClip);
    FTypes::Rect limit;
    view->getVisibleRect(limit);
    FTypes::Rect saved = savedClip;
    // Moves the device's clip into the view's coordinates. With offset 20, a device clip of
    // 50..250 becomes 30..230; a visible part of 0..200 then leaves a limit of 30..200.
    saved.offset(-transform.offsetX, -transform.offsetY);
    limit.intersect(saved);
    // Must be stored before setClipRect, which intersects its argument with this limit.
    clipLimit = limit;
    setClipRect(clipLimit);
}

UDrawPort::~UDrawPort()
{
    if (!device)
        return;
    // savedClip is in device coordinates, so it goes straight to the device; the port's own
    // setClipRect would map it and cut it to clipLimit.
    device->setClipRect(savedClip);
    UPhysicalDrawDevice* target = physical();
    // The cache reflects what was set while the port was drawing, which restoreState is about to
    // replace.
    if (target && target->getStateCache())
        target->getStateCache()->invalidate();
    // An off-screen picture stays in its bitmap, where callers take it from.
    if (target)
        target->restoreState();
    device->release();
}

// Null for a device of another kind; saving and restoring the state is then skipped.
UPhysicalDrawDevice* UDrawPort::physical() const
{
    return cmCast<UPhysicalDrawDevice>(device);
}

UPoint UDrawPort::mapPoint(const FTypes::Point& point) const
{
    FTypes::Point mapped = point;
    transform.forwardPoint(mapped);
    return UPoint(mapped.x, mapped.y);
}

URect UDrawPort::mapRect(const FTypes::Rect& rect) const
{
    FTypes::Rect mapped = rect;
    transform.forwardRect(mapped);
    return URect(mapped);
}

// The result is a new polygon that the caller owns; the callers here adopt it into a CmRef so that
// it is released after drawing.
UPolygon* UDrawPort::mapPolygon(const UPolygon& polygon) const
{
    UPolygon* mapped = new UPolygon(polygon);
    if (transform.scaleX == 1 && transform.scaleY == 1)
    {
        mapped->offset(transform.offsetX, transform.offsetY);
        return mapped;
    }
    mapped->clear();
    // getCount counts coordinates, two to a vertex: a count of 8 gives four points.
    for (int32_t vertex = 0; vertex < polygon.getCount() / 2; ++vertex)
        mapped->addPoint(mapPoint(polygon.getPoint(vertex)));
    return mapped;
}

// ----- forwarding --------------------------------------------------------------------

void UDrawPort::lineTo(const UPoint& point)
{
    if (device)
        device->lineTo(mapPoint(point));
}

void UDrawPort::moveTo(const UPoint& point)
{
    if (device)
        device->moveTo(mapPoint(point));
}

void UDrawPort::move(const UPoint& delta)
{
    // A distance has no origin, so it is scaled without the offset: (5, 3) at scale 2 moves by
    // (10, 6).
    if (device)
        device->move(UPoint(delta.x * transform.scaleX, delta.y * transform.scaleY));
}

void UDrawPort::drawLineSegments(int32_t* coordinates, int32_t count)
{
    if (!device || !coordinates)
        return;
    // Maps in the caller's own array, which holds device coordinates afterwards and must be
    // refilled before it is passed again. With an odd count such as 5, the fifth number stays
    // unmapped.
    for (int32_t i = 0; i + 1 < count; i += 2)
    {
        FTypes::Point point(coordinates[i], coordinates[i + 1]);
        transform.forwardPoint(point);
        coordinates[i] = point.x;
        coordinates[i + 1] = point.y;
    }
    device->drawLineSegments(coordinates, count);
}

void UDrawPort::eraseRect(const URect& rect)
{
    if (!device)
        return;
    UView* window = view ? view->getWindow() : nullptr;
    UView* source = window ? window : view;
    // The window's background comes first, the view's own when it has no window. The device's
    // brush keeps it after the call; with no background, the current brush fills the rectangle.
    if (const UBrush* background = source ? source->getBackground() : nullptr)
        device->getBrush().assign(*background);
    fillRect(rect);
}

void UDrawPort::frameRect(const URect& rect)
{
    if (device)
        device->frameRect(mapRect(rect));
}

void UDrawPort::fillRect(const URect& rect)
{
    if (device)
        device->fillRect(mapRect(rect));
}

void UDrawPort::fillRoundRect(const URect& rect, int32_t radius)
{
    if (device)
        device->fillRoundRect(mapRect(rect), radius);
}

void UDrawPort::clearRect(const URect& rect)
{
    if (device)
        device->clearRect(mapRect(rect));
}

void UDrawPort::frameEllipse(const URect& rect)
{
    if (device)
        device->frameEllipse(mapRect(rect));
}

void UDrawPort::fillEllipse(const URect& rect)
{
    if (device)
        device->fillEllipse(mapRect(rect));
}

void UDrawPort::framePolygon(const UPolygon& polygon)
{
    if (!device)
        return;
    CmRef<UPolygon> mapped = CmRef<UPolygon>::adopt(mapPolygon(polygon));
    device->framePolygon(*mapped);
}

void UDrawPort::fillPolygon(const UPolygon& polygon)
{
    if (!device)
        return;
    CmRef<UPolygon> mapped = CmRef<UPolygon>::adopt(mapPolygon(polygon));
    device->fillPolygon(*mapped);
}

void UDrawPort::drawPolyline(const UPolygon& polygon)
{
    if (!device)
        return;
    CmRef<UPolygon> mapped = CmRef<UPolygon>::adopt(mapPolygon(polygon));
    device->drawPolyline(*mapped);
}

void UDrawPort::setPen(const UPen& pen)
{
    if (device)
        device->getPen() = pen;
}

void UDrawPort::setPenNamedColor(int32_t namedIndex)
{
    // An index outside the named colours, such as -1 or kNamedColorCount itself, gives black.
    if (device)
        device->getPen() = UPen(namedIndex < 0 || namedIndex >= UColor::kNamedColorCount ? UColor::kBlack : namedIndex);
}

UPen& UDrawPort::getPen()
{
    return device ? device->getPen() : sparePen();
}

void UDrawPort::setBrush(const UBrush& brush)
{
    if (device)
        device->getBrush().assign(brush);
}

void UDrawPort::setBrushNamedColor(int32_t namedIndex)
{
    if (device)
        device->getBrush().assign(UBrush::UBrushNamed(namedIndex));
}

UBrush& UDrawPort::getBrush()
{
    return device ? device->getBrush() : spareBrush();
}

void UDrawPort::setFont(const UFont& font)
{
    if (!device)
        return;
    // Works on a copy so that the caller's font keeps its size. Only the vertical scale counts:
    // size 12 at scaleY 2 reaches the device as 24.
    UFont copy(font);
    if (transform.scaleY != 1)
        copy.setSize(copy.getSize() * transform.scaleY);
    device->setFont(copy);
}

UFont& UDrawPort::getFont()
{
    // This is the device's font, with the scale already in its size; passing it back to setFont at
    // scaleY 2 would turn 24 into 48.
    return device ? device->getFont() : spareFont();
}

void UDrawPort::drawTextInRect(const char* text, const URect& rect, int32_t flags, int32_t inset)
{
    if (device)
        device->drawTextInRect(text, mapRect(rect), flags, inset);
}

void UDrawPort::drawText(const char* text, const UPoint& point)
{
    if (device)
        device->drawText(text, mapPoint(point));
}

void UDrawPort::drawChar(char character, const UPoint& point)
{
    if (device)
        device->drawChar(character, mapPoint(point));
}

int32_t UDrawPort::getTextWidth(const char* text)
{
    return device ? device->getTextWidth(text) : 0;
}

int32_t UDrawPort::getTextExtent(const char* text, URect& rect)
{
    if (device)
        return device->getTextExtent(text, rect);
    rect = URect(0, 0, 0, 0);
    return 0;
}

void UDrawPort::getFontMetrics(UTextMetrics& metrics)
{
    if (device)
        device->getFontMetrics(metrics);
}

void UDrawPort::drawBitmapAt(UBitmap* bitmap, const UPoint& point, int32_t mode)
{
    if (device)
        device->drawBitmapAt(bitmap, mapPoint(point), mode);
}

void UDrawPort::drawBitmap(UBitmap* bitmap, const URect& source, const URect& destination, int32_t mode)
{
    // The source rectangle lies within the bitmap, so only the destination is mapped.
    if (device)
        device->drawBitmap(bitmap, source, mapRect(destination), mode);
}

void UDrawPort::scrollRect(const URect& rect, const UPoint& delta)
{
    if (device)
        device->scrollRect(mapRect(rect), delta);
}

void UDrawPort::drawBitmapAlpha(UBitmap* bitmap, const URect& source, const URect& destination, int32_t alpha,
                                int32_t mode)
{
    if (device)
        device->drawBitmapAlpha(bitmap, source, mapRect(destination), alpha, mode);
}

void UDrawPort::strokePath(CmObject* path, bool build)
{
    // The path is handed over as it is; the port's offset and scale are not applied here.
    if (device)
        device->strokePath(path, build);
}

void UDrawPort::fillPath(CmObject* path, bool build)
{
    if (device)
        device->fillPath(path, build);
}

void UDrawPort::pathOperation(CmObject* path)
{
    if (device)
        device->pathOperation(path);
}

void UDrawPort::setShadow(const UShadow* shadow)
{
    if (device)
        device->setShadow(shadow);
}

void UDrawPort::setClipRect(const URect& rect)
{
    if (!device)
        return;
    FTypes::Rect limited = rect;
    // Cut in the port's coordinates before mapping, so a caller cannot widen the clip past the
    // limit: -10..300 within 0..200 becomes 0..200, or 20..220 on the device at offset 20.
    limited.intersect(clipLimit);
    device->setClipRect(mapRect(limited));
}

void UDrawPort::getClipRect(URect& rect)
{
    if (!device)
    {
        rect = clipLimit;
        return;
    }
    device->getClipRect(rect);
    // Reverses the mapping by removing the offset first, then the scale. A scale of 0 skips the
    // division, and fractions are cut: 25 with offset 20 and scale 2 gives 2.
    auto back = [](int32_t value, int32_t offset, int32_t scale)
    {
        value -= offset;
        return scale != 0 && scale != 1 ? value / scale : value;
    };
    rect.left = back(rect.left, transform.offsetX, transform.scaleX);
    rect.right = back(rect.right, transform.offsetX, transform.scaleX);
    rect.top = back(rect.top, transform.offsetY, transform.scaleY);
    rect.bottom = back(rect.bottom, transform.offsetY, transform.scaleY);
}

// ----- own operations ----------------------------------------------------------------

void UDrawPort::enterClientArea()
{
    // Calls do not nest: a second one changes nothing, and a single leaveClientArea ends the mode.
    if (clientMode || !view)
        return;
    clientMode = true;
    const URect& size = view->getSize();
    // Afterwards the corner of the view's size rectangle is drawn where (0, 0) was: with left 30,
    // x 30 lands where x 0 did.
    transform.translate(FTypes::Point(-size.left, -size.top));
    FTypes::Rect limit;
    view->getVisibleFrameRect(limit);
    FTypes::Point corner(savedClip.left, savedClip.top);
    view->windowToFrame(corner);
    FTypes::Rect saved = savedClip;
    // One converted corner gives the shift for the whole saved clip, so its width and height stay
    // the same.
    saved.offset(corner.x - savedClip.left, corner.y - savedClip.top);
    limit.intersect(saved);
    clipLimit = limit;
    // Replaces whatever narrower clip the caller had set with the whole new limit.
    setClipRect(clipLimit);
}

void UDrawPort::leaveClientArea()
{
    if (!clientMode || !view)
        return;
    clientMode = false;
    const URect& size = view->getSize();
    // Undoes the shift using the view's present size, so its left and top must not change between
    // entering and leaving.
    transform.translate(FTypes::Point(size.left, size.top));
    FTypes::Rect limit;
    view->getVisibleRect(limit);
    FTypes::Point corner(savedClip.left, savedClip.top);
    view->windowToLocal(corner);
    FTypes::Rect saved = savedClip;
    saved.offset(corner.x - savedClip.left, corner.y - savedClip.top);
    limit.intersect(saved);
    clipLimit = limit;
    setClipRect(clipLimit);
}

void UDrawPort::scaleBy(const UPoint& factors)
{
    // Factors accumulate: 2 and then 3 give 6. The offset, clipLimit and the clip already set on
    // the device stay as they are.
    transform.scaleX *= factors.x;
    transform.scaleY *= factors.y;
}

void UDrawPort::getScale(UPoint& out)
{
    out = UPoint(transform.scaleX, transform.scaleY);
}

bool UDrawPort::applyTextState()
{
    UPhysicalDrawDevice* target = physical();
    return target && target->applyTextState();
}

bool UDrawPort::applyFillState()
{
    // For a device that is not physical the answer is false and nothing is applied.
    UPhysicalDrawDevice* target = physical();
    return target && target->applyFillState();
}

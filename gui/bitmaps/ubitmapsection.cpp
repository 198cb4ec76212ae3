/*
 * Maps rectangles given in the section's coordinates to those of the bitmap behind it and lets
 * that bitmap do the work. Writing only shifts the destination, while drawing also clips the
 * source and shrinks the destination to match.
 */
#include "gui/bitmaps/ubitmapsection.h"

CM_DEFINE_CLASS_RECORD(UBitmapSection, UDelegatedBitmap, nullptr, 0)

URect UBitmapSection::getRect()
{
    return URect(0, 0, getWidth(), getHeight());
}

bool UBitmapSection::drawFrom(UBitmap* bitmap, const URect& source, const URect& destination, int16_t mode)
{
    URect target = destination;
    // With a section starting at (10, 20), the destination (0, 0, 8, 8) becomes (10, 20, 18, 28).
    target.offset(section.left, section.top);
    return delegate->drawFrom(bitmap, source, target, mode);
}

bool UBitmapSection::captureFrom(UPhysicalDrawDevice* device, const URect& deviceRect, const URect& bitmapRect,
                                 int16_t mode)
{
    URect target = bitmapRect;
    target.offset(section.left, section.top);
    return delegate->captureFrom(device, deviceRect, target, mode);
}

bool UBitmapSection::draw(UPhysicalDrawDevice& device, const URect& source, const URect& destination, int16_t mode)
{
    URect from = source;
    from.offset(section.left, section.top);
    if (from.isEmpty() || destination.isEmpty())
        return true;
    URect inside = from;
    if (!inside.intersect(URect(0, 0, delegate->getWidth(), delegate->getHeight())) || inside.isEmpty())
        return true;
    // The destination keeps the part that maps onto the kept source, at the
    // drawing's scale.
    URect to = destination;
    if (!inside.equals(from))
    {
        // 64 bits keep the products below from overflowing. The divisors are not zero, since an
        // empty source has returned above. Example: source columns 90 to 110 of a bitmap 100 wide,
        // drawn to 0 to 40, keep 90 to 100 and end at 10 * 40 / 20 = 20.
        const int64_t fromWidth = from.right - from.left, fromHeight = from.bottom - from.top;
        const int64_t toWidth = destination.right - destination.left;
        const int64_t toHeight = destination.bottom - destination.top;
        to.left = destination.left + int32_t((inside.left - from.left) * toWidth / fromWidth);
        to.right = destination.left + int32_t((inside.right - from.left) * toWidth / fromWidth);
        to.top = destination.top + int32_t((inside.top - from.top) * toHeight / fromHeight);
        to.bottom = destination.top + int32_t((inside.bottom - from.top) * toHeight / fromHeight);
        // The truncating division can leave a thin destination without pixels.
        if (to.isEmpty())
            return true;
    }
    return delegate->draw(device, inside, to, mode);
}

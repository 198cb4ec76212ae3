/*
 * Turns a captured picture through one full circle. step advances the angle and has the window
 * redraw at once, and drawFrame turns the capture by that angle into a work bitmap and draws it.
 */
#include "gui/animation/urotateanimation.h"

#include "gui/drawing/udrawdevice.h"

CM_DEFINE_CLASS_RECORD(URotateAnimation, UAnimation, nullptr, 0)

namespace
{
constexpr double kFullTurn = 6.283185307179586;
}

bool URotateAnimation::prepare()
{
    angle = 0.0f;
    captured = false;
    return true;
}

bool URotateAnimation::step()
{
    const float previous = angle;
    angle += kAngleStep;
    // The angle already shown is tested, not the new one: 6.2 still goes on to 6.3, and the tick
    // after that ends.
    if (previous >= kFullTurn)
        return false;
    invalidateView(true);
    return true;
}

bool URotateAnimation::drawFrame(UDrawDevice& device, const URect& source, const URect& destination)
{
    const int32_t width = source.right - source.left;
    const int32_t height = source.bottom - source.top;
    if (!bitmap || width <= 0 || height <= 0)
        return false;
    // Both bitmaps keep the size of the first drawing for the animation's
    // life.
    if (!sourceCopy)
    {
        sourceCopy = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(width, height), 32));
        work = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(width, height), 32));
    }
    const URect whole(0, 0, sourceCopy->getWidth(), sourceCopy->getHeight());
    if (!captured)
    {
        sourceCopy->drawFrom(bitmap->getDelegate(), source, whole, UBitmap::kModeCopy);
        captured = true;
    }
    work->setAlphaAll(0);
    // Turning starts from the untouched capture each time, so rounding does not build up from tick
    // to tick.
    work->rotateFrom(sourceCopy.get(), angle);
    device.drawBitmap(work.get(), whole, destination, UBitmap::kModeCopy);
    return true;
}

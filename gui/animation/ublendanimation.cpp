/*
 * Pulses a bitmap's opacity. prepare picks the starting opacity and direction, each step moves the
 * opacity or waits out a hold and then invalidates the view, and the redraw comes back through
 * drawFrame, which paints the opacity reached.
 */
#include "gui/animation/ublendanimation.h"

#include "base/object/cmcast.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/drawing/udrawdevice.h"
#include "gui/shell/ucontroller.h"

CM_DEFINE_CLASS_RECORD(UBlendAnimation, UAnimation, nullptr, 0)

namespace
{

// The controller's millisecond clock; it wraps, so times are compared by
// their difference.
int32_t clockNow()
{
    return int32_t(UController::milliseconds());
}

}  // namespace

bool UBlendAnimation::prepare()
{
    targetAlpha = 255;
    // An alpha of -1 counts as fully opaque.
    if (UDIBitmap* image = cmCast<UDIBitmap>(bitmap ? bitmap->getDelegate() : nullptr))
        targetAlpha = image->getAlpha() == -1 ? 255 : image->getAlpha();
    alpha = targetAlpha;
    // An opaque bitmap can only go down, while one at 100 first climbs to 255.
    state = targetAlpha < 255 ? kFadingIn : kFadingOut;
    return true;
}

bool UBlendAnimation::step()
{
    if (isInterrupted())
        return false;
    bool passEnded = false;
    switch (state)
    {
        case kFadingOut:
            alpha -= kAlphaStep;
            // From 255 the fade reaches 7 after 31 ticks; the next gives -1, which is clamped to
            // 0.
            if (alpha > 0)
                break;
            alpha = 0;
            if (holdTime)
            {
                holdEnd = clockNow() + holdTime;
                state = kHoldingAtZero;
            }
            else
                state = kFadingIn;
            passEnded = directionBits() != kBackAndForth;
            break;
        case kHoldingAtZero:
        case kHoldingAtFull:
            // The signed difference keeps working across the clock's wrap: at -10 with a hold of
            // 30 the end is 20, and the hold is over at difference 0.
            if (int32_t(uint32_t(clockNow()) - uint32_t(holdEnd)) >= 0)
                state = state == kHoldingAtZero ? kFadingIn : kFadingOut;
            passEnded = true;
            break;
        case kFadingIn:
            alpha += kAlphaStep;
            if (alpha > 254)
            {
                alpha = 255;
                if (holdTime)
                {
                    holdEnd = clockNow() + holdTime;
                    state = kHoldingAtFull;
                }
                else
                    state = kFadingOut;
            }
            // Steps of 8 seldom land on the target, so one step either side is near enough: for a
            // target of 100, a rise from 0 stops at 96 and is set to 100.
            if (isStopRequested() && alpha >= targetAlpha - kAlphaStep && alpha <= targetAlpha + kAlphaStep)
            {
                alpha = targetAlpha;
                invalidateView(false);
                return false;
            }
            break;
        default:
            break;
    }
    if (passEnded && (!repeats() || isStopRequested()))
        return false;
    invalidateView(false);
    return true;
}

bool UBlendAnimation::drawFrame(UDrawDevice& device, const URect& source, const URect& destination)
{
    if (bitmap)
        device.drawBitmapAlpha(bitmap->getDelegate(), source, destination, alpha, 6);
    return true;
}

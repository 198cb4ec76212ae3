/*
 * Moves a frame index through a film strip. Each tick first turns or wraps an index that has run
 * past an end, then has the window draw that frame, and last moves the index on for the next tick.
 */
#include "gui/animation/ufilmstripanimation.h"

CM_DEFINE_CLASS_RECORD(UFilmStripAnimation, UAnimation, nullptr, 0)

UFilmStripAnimation::UFilmStripAnimation(UView* view, UFilmStrip* strip)
    : UAnimation(view, strip ? strip->getInterval() : 1000), strip(CmRef<UFilmStrip>::retain(strip)),
      frame(strip ? strip->getFrame() : 0)
{
}

bool UFilmStripAnimation::prepare()
{
    if (directionBits() == kBackward)
    {
        direction = kDirectionBackward;
        frame = frameCount() - 1;
    }
    else
    {
        direction = kDirectionForward;
        frame = 0;
    }
    return true;
}

bool UFilmStripAnimation::step()
{
    if (isInterrupted())
        return false;
    const int32_t count = frameCount();
    bool passEnded = false;
    if (direction == kDirectionForward)
    {
        // The end is noticed one tick late, so the last frame keeps its full time: three frames
        // show 0, 1, 2 and the fourth tick ends the pass.
        if (frame >= count)
        {
            if (directionBits() == kBackAndForth)
            {
                direction = kDirectionBackward;
                // The last frame has just been shown, so four frames run 0 1 2 3 2 1 0.
                frame = count - 2;
            }
            else
            {
                frame = 0;
                passEnded = true;
            }
        }
    }
    else if (frame < 0)
    {
        if (directionBits() == kBackAndForth)
        {
            direction = kDirectionForward;
            frame = 0;
        }
        else
            frame = count - 1;
        passEnded = true;
    }
    if (passEnded && (!repeats() || isStopRequested()))
        return false;
    // Drawn at once, because the index changes on the next line.
    invalidateView(true);
    frame += direction == kDirectionForward ? 1 : -1;
    return true;
}

bool UFilmStripAnimation::drawFrame(UDrawDevice& device, const URect&, const URect& destination)
{
    if (!strip || frame < 0 || frame >= strip->getFrameCount())
        return false;
    URect placed(0, 0, strip->getFrameWidth(), strip->getFrameHeight());
    placed.centerIn(destination);
    strip->drawFrame(device, UPoint(placed.left, placed.top), frame);
    return true;
}

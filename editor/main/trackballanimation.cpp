#include "editor/main/trackballanimation.h"

#include <cmath>

#include "editor/controls/ctrackball.h"

bool TrackBallAnimation::start(CTrackBall* trackBall)
{
    if (done || !trackBall)
        return false;
    angle = 0.0;
    restX = trackBall->x;
    restY = trackBall->y;
    running = true;
    return true;
}

bool TrackBallAnimation::step(CTrackBall* trackBall)
{
    if (!running)
        return false;
    if (!trackBall)
    {
        stop();
        return false;
    }
    // The position of this step, then the next angle: the knob starts 0.6
    // from the centre and winds twice into it.
    const double radius = 0.6 * (1.0 - angle / end);
    trackBall->x = 0.5 + radius * std::sin(2.0 * kPi - angle);
    trackBall->y = 0.5 + radius * std::cos(2.0 * kPi - angle);
    angle += angleStep;
    if (angle >= end)
    {
        trackBall->x = restX;
        trackBall->y = restY;
        running = false;
        done = true;
    }
    trackBall->markDirty(true);
    return true;
}

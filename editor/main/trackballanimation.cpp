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
    angle += angleStep;
    if (angle >= end)
    {
        trackBall->x = restX;
        trackBall->y = restY;
        running = false;
        done = true;
    }
    else
    {
        // The radius shrinks from the pad's half width to nothing over the
        // whole run, so the knob spirals into the centre.
        const double radius = 0.5 * (1.0 - angle / end);
        trackBall->x = 0.5 + radius * std::cos(angle);
        trackBall->y = 0.5 + radius * std::sin(angle);
    }
    trackBall->markDirty(true);
    return true;
}

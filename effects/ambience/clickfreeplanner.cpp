/*
 * Holds back a layout change until the sound has faded out: replan starts a countdown, and advance
 * or finishFade then calls the base replan.
 */
#include "effects/ambience/clickfreeplanner.h"

#include <algorithm>

void ClickFreePlanner::setHold(bool h)
{
    Planner::setHold(h);
    // Runs after the base has taken h, because replan asks hold() and would otherwise only mark
    // itself pending again.
    if (!h && replanPending)
        replan();
}

void ClickFreePlanner::replan()
{
    if (hold())
    {
        replanPending = true;
        return;
    }
    // 20 ms at 44100 Hz give 882 samples. With 0, advance would see no fade and never make the
    // layout.
    const int32_t n = std::max(1, static_cast<int32_t>(fadeMs * sampleRate() / 1000.0f));
    if (worker != nullptr)
        worker->setGains(0.0f, 0.0f, n);
    fadeSamplesLeft = n;
    replanPending = false;
}

void ClickFreePlanner::updateFilters(float glideSeconds)
{
    if (fadeSamplesLeft <= 0)
        Planner::updateFilters(glideSeconds);
}

void ClickFreePlanner::updateGains(float glideSeconds)
{
    if (fadeSamplesLeft <= 0)
        Planner::updateGains(glideSeconds);
}

void ClickFreePlanner::advance(int32_t n)
{
    if (fadeSamplesLeft <= 0)
        return;
    fadeSamplesLeft -= n;
    if (fadeSamplesLeft <= 0)
    {
        fadeSamplesLeft = 0;
        Planner::replan();
    }
}

void ClickFreePlanner::finishFade()
{
    if (fadeSamplesLeft <= 0)
        return;
    // Zeroed before the base replan, since filter and gain updates are dropped while samples are
    // left.
    fadeSamplesLeft = 0;
    Planner::replan();
}

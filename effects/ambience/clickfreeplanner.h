#pragma once
// ClickFreePlanner: a Planner that changes the layout without a click. A
// re-plan first fades the room's input and output to 0 over fadeMs (20 ms);
// the new layout is made at the end of the chunk in which the fade completes
// (advance) and then rises over 20 ms. While hold is set a re-plan is only
// remembered (pending) and starts its fade when hold is switched off, so a
// frozen room keeps sounding. During a fade filter and gain updates are
// dropped: the re-plan at its end recomputes both.
//
// States: idle (no samples left), fading (samples left, gains gliding to 0),
// pending (hold set when a re-plan was asked).

#include "effects/ambience/planner.h"

class ClickFreePlanner : public Planner
{
public:
    ClickFreePlanner(float sampleRate, Worker* worker) : Planner(sampleRate, worker) {}

    void setFadeMs(float ms) { fadeMs = ms; }
    float getFadeMs() const { return fadeMs; }

    void setHold(bool h) override;
    // Starts (or restarts, from the current gains) the fade towards a new
    // layout; with hold set only marks the re-plan as pending.
    void replan() override;
    void updateFilters(float glideSeconds) override;
    void updateGains(float glideSeconds) override;

    // After each chunk of n frames: counts the fade down and makes the new
    // layout when it has run out.
    void advance(int32_t n);
    // Ends a running fade at once with the new layout.
    void finishFade();

    int32_t samplesLeft() const { return fadeSamplesLeft; }
    bool pending() const { return replanPending; }

private:
    float fadeMs = 20.0f;
    int32_t fadeSamplesLeft = 0;
    bool replanPending = false;
};

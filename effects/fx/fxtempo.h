#pragma once
// The tempo hand-over of the synchronised algorithms. Beats per sample that
// are not finite or not above 0 (or so small that a beat would last forever)
// are ignored: the last samples per beat stay, so synchronised times can
// neither collapse nor halve without end.

#include <cmath>

// Sets samplesPerBeat = 1 / beatsPerSample and returns true when usable;
// returns false and leaves samplesPerBeat otherwise.
inline bool fxTakeTempo(float beatsPerSample, float& samplesPerBeat)
{
    if (!(std::isfinite(beatsPerSample) && beatsPerSample > 0.0f))
        return false;
    const float perBeat = 1.0f / beatsPerSample;
    if (!std::isfinite(perBeat))
        return false;
    samplesPerBeat = perBeat;
    return true;
}

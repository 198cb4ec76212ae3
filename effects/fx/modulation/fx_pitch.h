#pragma once
// FX_Pitch ("Pitch Shift"): FX_Detune's two-tap shifter with a ratio per
// channel (-12 ... +12 semitones), an extra delay (free or tempo-synchronised),
// feedback and a choice of feedback routing.

#include "effects/fx/modulation/fx_detune.h"

class FX_Pitch : public FX_Detune
{
public:
    FX_Pitch();

    // Ignores beats per sample that are not finite or not above 0.
    void setTempo(float tempo, float beatsPerSample) override;
    void setParameter(int32_t slot, float value) override;
    void getParameterName(int32_t slot, char* text) override;
    void getParameterDisplay(int32_t slot, char* text) override;

protected:
    void computeOffset();

    float samplesPerBeat = 22050.0f;
};

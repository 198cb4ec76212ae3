#pragma once
// FX_ParaEQ ("Parametric EQ"): two peaking bands and an output gain. Band
// coefficients come from an 8 x 9 table by interpolation (no trigonometry)
// and are recomputed lazily: a parameter write only counts a change, and the
// next block picks it up. A single active band always runs in band 1's
// place; a change in the number of active bands clears the filter states.

#include "effects/fx/fx.h"

class FX_ParaEQ : public FX
{
public:
    FX_ParaEQ();

    void setSampleRate(float rate) override;
    void process(float** io, int32_t frames, double position) override;
    void setParameter(int32_t slot, float value) override;
    void getParameterName(int32_t slot, char* text) override;
    void getParameterDisplay(int32_t slot, char* text) override;

protected:
    struct Band
    {
        float peak = 0.0f;  // c = -0.5 (g - 1)
        float damping = 0.0f;
        float freq = 0.0f;
        float smoothedPeak = 0.0f;
        float s1[2] = {};
        float s2[2] = {};
        float previous[2] = {};
    };

    void updateCoefficients();
    void deriveBand(Band& band, int32_t firstSlot) const;
    void clearStates();

    int32_t mode = 0;  // 0 bypass, 1 one band, 2 two bands
    int32_t changeCount = 1;
    int32_t seenChangeCount = 0;
    float outputGain = 1.0f;
    Band bands[2];
};

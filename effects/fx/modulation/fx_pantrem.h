#pragma once
// FX_PanTrem ("Pan / Tremolo"): a gain per channel following a clipped
// triangle; the right channel's phase offset turns tremolo into auto-pan.
// Gains are computed once per 256 samples and ramp linearly in between.

#include "effects/fx/fx.h"

class FX_PanTrem : public FX
{
public:
    FX_PanTrem();

    void setSampleRate(float rate) override;
    void process(float** io, int32_t frames, double position) override;
    void setParameter(int32_t slot, float value) override;
    void getParameterName(int32_t slot, char* text) override;
    void getParameterDisplay(int32_t slot, char* text) override;

protected:
    static constexpr int32_t kPeriod = 256;

    void computeTargets();

    float phase = 0.0f;  // 0 ... 2, one cycle
    float phaseStep = 0.0f;
    float phaseOffset = 1.0f;
    float shape = -1.5f;
    int32_t countdown = 1;
    float gain[2] = {};
    float gainStep[2] = {};
};

#pragma once
// FX_Gate ("Gate"): a noise gate with hold and hysteresis. The gate opens
// above the threshold, holds for 50 ms after the level falls below 0.7 of it,
// then closes towards the range gain, which never reaches exactly 0.

#include "effects/fx/fx.h"

class FX_Gate : public FX
{
public:
    FX_Gate();

    void setSampleRate(float rate) override;
    void process(float** io, int32_t frames, double position) override;
    void setParameter(int32_t slot, float value) override;
    void getParameterName(int32_t slot, char* text) override;
    void getParameterDisplay(int32_t slot, char* text) override;

protected:
    float openGain = 1.0f;
    float closedGain = 0.0f;
    float threshold = 0.0f;
    float attack = 0.0f;
    float release = 0.0f;
    int32_t holdLength = 0;
    int32_t holdCount = 0;
    float envelope = 0.0f;
    float gain = 0.0f;
};

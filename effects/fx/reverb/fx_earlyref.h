#pragma once
// FX_EarlyRef ("Early Reflections"): input filters, a three-stage diffuser
// and two parallel all-passes, one per channel, in one line.

#include "effects/fx/fx.h"
#include "effects/fx/fxdelayline.h"

class FX_EarlyRef : public FX
{
public:
    FX_EarlyRef();

    void setSampleRate(float rate) override;
    void process(float** io, int32_t frames, double position) override;
    void setParameter(int32_t slot, float value) override;
    void getParameterName(int32_t slot, char* text) override;
    void getParameterDisplay(int32_t slot, char* text) override;

protected:
    FXDelayLine line;
    int32_t writePos = 0;
    int32_t baseLength = 10;   // d
    float allpassGain = 0.0f;  // a
    int32_t taps[5] = {};
    float lowPassCoeff = 0.0f;
    float highPassCoeff = 0.0f;
    float lowPass = 0.0f;
    float highPass = 0.0f;
    float mix = 0.5f;
};

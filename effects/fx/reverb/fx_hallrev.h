#pragma once
// FX_HallRev ("Hall Reverb"): pre-delay, input filters, a four-stage
// all-pass diffuser and six damped combs whose taps alternate between the
// channels.

#include "effects/fx/fx.h"
#include "effects/fx/fxdelayline.h"

class FX_HallRev : public FX
{
public:
    FX_HallRev();

    void setSampleRate(float rate) override;
    void process(float** io, int32_t frames, double position) override;
    void setParameter(int32_t slot, float value) override;
    void getParameterName(int32_t slot, char* text) override;
    void getParameterDisplay(int32_t slot, char* text) override;

protected:
    static constexpr int32_t kCombs = 6;

    void computeTaps();

    FXDelayLine preDelayLine;  // 4 x L
    FXDelayLine diffuserLine;  // L
    FXDelayLine combLines[kCombs];
    int32_t preWritePos = 0;
    int32_t writePos = 0;
    int32_t preDelay = 0;
    float combBase = 0.0f;  // e = 0.09 x sample rate
    float combGain = 0.0f;
    float dampCoeff = 0.0f;
    float lowPassCoeff = 0.0f;
    float highPassCoeff = 0.0f;
    float lowPass = 0.0f;
    float highPass = 0.0f;
    float mix = 0.5f;
    float combState[kCombs] = {};
    int32_t diffuserTaps[4] = {};
    int32_t combTaps[kCombs] = {};
    bool ready = false;
};

#pragma once
// FX_Stereo ("Stereo Width"): mid/side processing with a short delay split
// into three bands, each weighted and scaled by the width; four modes place
// the result (adjust, swap, comb, Haas).

#include "effects/fx/fx.h"
#include "effects/fx/fxdelayline.h"

class FX_Stereo : public FX
{
public:
    FX_Stereo();

    void setSampleRate(float rate) override;
    void process(float** io, int32_t frames, double position) override;
    void setParameter(int32_t slot, float value) override;
    void getParameterName(int32_t slot, char* text) override;
    void getParameterDisplay(int32_t slot, char* text) override;

protected:
    enum Mode : int32_t
    {
        kAdjust = 0,
        kSwap = 1,
        kComb = 2,
        kHaas = 3,
    };

    FXDelayLine line;
    int32_t writePos = 0;
    int32_t delay = 0;  // D
    float outputGain = 0.5f;
    float width = 2.0f;
    float bandLow = 0.0f;
    float bandMid = 0.0f;
    float bandHigh = 0.0f;
    float splitLow = 0.0f;
    float splitHigh = 0.0f;
    float lp1 = 0.0f;
    float lp2 = 0.0f;
    int32_t mode = kAdjust;
};

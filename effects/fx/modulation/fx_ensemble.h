#pragma once
// FX_Ensemble ("Ensemble"): three moving read heads at phases 2 radians
// apart with a shimmer overtone, summed and spread by the width.

#include "effects/fx/fx.h"
#include "effects/fx/fxdelayline.h"
#include "effects/fx/fxreadhead.h"

class FX_Ensemble : public FX
{
public:
    FX_Ensemble();

    void setSampleRate(float rate) override;
    void process(float** io, int32_t frames, double position) override;
    void setParameter(int32_t slot, float value) override;
    void getParameterName(int32_t slot, char* text) override;

protected:
    static constexpr int32_t kPeriod = 32;

    FXDelayLine line;
    int32_t writePos = 0;
    FXReadHead heads[3];
    float phase = 0.0f;
    int32_t countdown = 1;
    float rate = 1.0f;
    float increment = 0.0f;
    float depth = 0.0f;
    float shimmer = 0.0f;
    float width = 0.0f;
    float mix = 0.5f;
};

#pragma once
// FX_Ensemble ("Ensemble"): three moving read heads at phases 2 radians
// apart with a shimmer overtone, summed and spread by the width.

#include "effects/fx/fx.h"
#include "effects/fx/fxmodulatedline.h"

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

    FXModulatedLine<3> line;
    float phase = 0.0f;
    int32_t countdown = 1;
    float rate = 1.0f;
    float increment = 0.0f;
    float depth = 0.0f;
    float shimmer = 0.0f;
    float width = 0.0f;
    float mix = 0.5f;
};

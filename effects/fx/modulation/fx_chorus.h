#pragma once
// FX_Chorus ("Chorus"): two moving read heads on a mono line, steered by a
// sine and a cosine at rates 1 : 1.41, one per output channel.

#include "effects/fx/fx.h"
#include "effects/fx/fxmodulatedline.h"

class FX_Chorus : public FX
{
public:
    FX_Chorus();

    void setSampleRate(float rate) override;
    void process(float** io, int32_t frames, double position) override;
    void setParameter(int32_t slot, float value) override;
    void getParameterName(int32_t slot, char* text) override;
    void getParameterDisplay(int32_t slot, char* text) override;

protected:
    static constexpr int32_t kPeriod = 256;

    FXModulatedLine<2> line;
    float phaseLeft = 0.0f;
    float phaseRight = 0.0f;
    int32_t countdown = 1;
    float rate = 1.0f;
    float increment = 0.0f;
    float depth = 0.0f;
    float preDelay = 1.0f;
    float mix = 0.5f;
};

#pragma once
// FX_Flanger ("Flanger"): one moving read head on a line of interleaved
// stereo frames, with negative feedback; both outputs subtract the delayed
// signal.

#include "effects/fx/fx.h"
#include "effects/fx/fxmodulatedline.h"

class FX_Flanger : public FX
{
public:
    FX_Flanger();

    void setSampleRate(float rate) override;
    void process(float** io, int32_t frames, double position) override;
    void setParameter(int32_t slot, float value) override;
    void getParameterName(int32_t slot, char* text) override;
    void getParameterDisplay(int32_t slot, char* text) override;

protected:
    static constexpr int32_t kPeriod = 256;

    // Interleaved stereo frames.
    FXModulatedLine<1, 2> line;
    float phase = 0.0f;
    int32_t countdown = 1;
    float increment = 0.0f;
    float depth = 0.0f;
    float preDelay = 0.0f;
    float feedback = 0.0f;
    float lastLeft = 0.0f;
    float lastRight = 0.0f;
    float mix = 0.5f;
};

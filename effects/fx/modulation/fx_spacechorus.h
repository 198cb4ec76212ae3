#pragma once
// FX_SpaceChorus ("Space Chorus"): the high band of each channel is written
// to its own line; two moving read heads in opposition, one per line, are
// crossed into the outputs together with each channel's low band.

#include "effects/fx/fx.h"
#include "effects/fx/fxdelayline.h"
#include "effects/fx/fxreadhead.h"

class FX_SpaceChorus : public FX
{
public:
    FX_SpaceChorus();

    void setSampleRate(float rate) override;
    void process(float** io, int32_t frames, double position) override;
    void setParameter(int32_t slot, float value) override;
    void getParameterName(int32_t slot, char* text) override;
    void getParameterDisplay(int32_t slot, char* text) override;

protected:
    static constexpr int32_t kPeriod = 256;

    FXDelayLine lines[2];
    int32_t writePos = 0;
    FXReadHead heads[2];  // A on the left line, B on the right line
    float phase = 0.0f;
    int32_t countdown = 1;
    float increment = 0.0f;
    float depth = 0.0f;
    float preDelay = 1.0f;
    float crossover = 0.0f;  // G
    float state1[2] = {};
    float state2[2] = {};
    float mix = 0.5f;
};

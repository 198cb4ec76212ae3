#pragma once
// FX_QuadChorus ("Quad Chorus"): four moving read heads on one line, two
// triangle oscillators each steering a pair in opposition, with a tone filter
// and feedback on the recorded signal.

#include "effects/fx/fx.h"
#include "effects/fx/fxmodulatedline.h"

class FX_QuadChorus : public FX
{
public:
    FX_QuadChorus();

    void setSampleRate(float rate) override;
    void process(float** io, int32_t frames, double position) override;
    void setParameter(int32_t slot, float value) override;
    void getParameterName(int32_t slot, char* text) override;
    void getParameterDisplay(int32_t slot, char* text) override;

protected:
    static constexpr int32_t kPeriod = 256;

    FXModulatedLine<4> line;
    float phases[2] = {};
    int32_t countdown = 1;
    float increment = 0.0f;
    float depth = 0.0f;
    float preDelay = 1.0f;
    bool highPassMode = false;
    float toneCoeff = 0.0f;  // G
    float state1 = 0.0f;
    float state2 = 0.0f;
    float feedback = -0.01f;
    float mix = 0.5f;
};

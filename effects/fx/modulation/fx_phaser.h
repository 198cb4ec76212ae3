#pragma once
// FX_Phaser ("Phaser"): per channel a chain of four first-order all-passes
// with feedback, whose coefficient follows a parabolic sweep and glides
// between control updates. Rates below 20000 Hz count as 20000 Hz.

#include "effects/fx/fx.h"
#include "effects/fx/fxallpass.h"

class FX_Phaser : public FX
{
public:
    FX_Phaser();

    void setSampleRate(float rate) override;
    void process(float** io, int32_t frames, double position) override;
    void setParameter(int32_t slot, float value) override;
    void getParameterName(int32_t slot, char* text) override;

protected:
    static constexpr int32_t kPeriod = 32;
    static constexpr int32_t kStages = 4;

    int32_t countdown = 1;
    float phase = 0.0f;  // -1 ... 1
    float increment = 0.0f;
    float depth = 0.0f;  // dd
    float feedback = 0.0f;
    float stereoOffset = 1.0f;
    float centre = 0.0f;  // c0
    float coeff[2] = {};
    float coeffStep[2] = {};
    FXAllpass stages[2][kStages];
    float lastOutput[2] = {};
    float mix = 0.5f;
};

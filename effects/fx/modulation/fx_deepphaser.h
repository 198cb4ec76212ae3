#pragma once
// FX_DeepPhaser ("Deep Phaser"): twelve all-pass stages on the mono sum with
// feedback, their coefficient swept by the oscillator and bent by the input
// envelope; the right channel passes one more stage on the other half of the
// sweep.

#include "effects/fx/fx.h"
#include "effects/fx/fxallpass.h"

class FX_DeepPhaser : public FX
{
public:
    FX_DeepPhaser();

    void setSampleRate(float rate) override;
    void process(float** io, int32_t frames, double position) override;
    void setParameter(int32_t slot, float value) override;
    void getParameterName(int32_t slot, char* text) override;
    void getParameterDisplay(int32_t slot, char* text) override;

protected:
    static constexpr int32_t kPeriod = 32;
    static constexpr int32_t kStages = 12;

    int32_t countdown = 1;
    float phase = 0.0f;
    float rightOffset = 1.0f;
    float increment = 0.0f;
    float depth = 0.0f;
    float centre = 0.0f;
    float feedback = 0.0f;
    float envelopeMod = 0.0f;
    float envelopeCoeff = 0.0f;
    float envelope = 0.0f;
    float accumulator = 0.0f;
    float limit = 1.0f;  // kmax
    float coeffA = 0.0f;
    float coeffB = 0.0f;
    float stepA = 0.0f;
    float stepB = 0.0f;
    FXAllpass stages[kStages];
    FXAllpass rightStage;
    float lastOutput = 0.0f;
    float mix = 0.5f;
};

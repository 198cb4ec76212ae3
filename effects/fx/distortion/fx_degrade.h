#pragma once
// FX_Degrade ("Bit Reduction"): sample-and-hold rate reduction with a ramp
// towards each new target, a slew limit and bit masking of the float's bit
// pattern. In linear mode an offset of 12.5 puts every sample of -1 ... 1
// into one binary exponent (8 ... 16), so that clearing low mantissa bits
// quantises linearly; the offsets differ by 0.0001, which stays as a small
// constant offset of the output.

#include <cstdint>

#include "effects/fx/fx.h"

class FX_Degrade : public FX
{
public:
    FX_Degrade();

    void setSampleRate(float rate) override;
    void process(float** io, int32_t frames, double position) override;
    void setParameter(int32_t slot, float value) override;
    void getParameterName(int32_t slot, char* text) override;
    void getParameterDisplay(int32_t slot, char* text) override;

protected:
    void updateMask();
    // The quantised target of one input sample.
    float target(float v) const;

    float mix = 0.5f;
    int32_t holdPeriod = 1;  // N
    float ramp = 1.5f;       // a = 1.5 / N
    float slewLimit = 0.0f;
    uint32_t mask = 0xFFFFFFFFu;
    float offsetIn = 0.0f;
    float offsetOut = 0.0f;
    int32_t holdCount = 1;
    float held[2] = {};
    float step[2] = {};
};

#pragma once
// FX_Overdrive ("Overdrive"): a biased squaring shaper with a soft limit and
// a DC tracker that removes the offset the bias and the squaring leave.

#include "effects/fx/fx.h"

class FX_Overdrive : public FX
{
public:
    FX_Overdrive();

    void setSampleRate(float rate) override;
    void process(float** io, int32_t frames, double position) override;
    void setParameter(int32_t slot, float value) override;
    void getParameterName(int32_t slot, char* text) override;
    void getParameterDisplay(int32_t slot, char* text) override;

    // v for v <= 0, v - v^2 up to 0.5, 0.25 above.
    static float softLimit(float v);

protected:
    float mix = 0.5f;
    float drive = 1.0f;
    float bias = 0.5f;
    float correction = 0.0f;  // the shaper's output at zero input
    float level = 0.0f;
    float dcCoeff = 0.0f;
    float dc[2] = {};
};

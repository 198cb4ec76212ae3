#pragma once
// FX_Distort ("Distortion"): an optional one-pole pre-filter (low- or
// high-pass by the tone slot) into a clipper that blends a cubic curve with a
// straight line and clips hard at 1.

#include "effects/fx/fx.h"

class FX_Distort : public FX
{
public:
    FX_Distort();

    void setSampleRate(float rate) override;
    void process(float** io, int32_t frames, double position) override;
    void setParameter(int32_t slot, float value) override;
    void getParameterName(int32_t slot, char* text) override;
    void getParameterDisplay(int32_t slot, char* text) override;

    // The clipper: sign(c) for |c| > 1, else c^3 + (c - c^3) s; s = 0 is the
    // pure cubic, s = 1 a straight line.
    static float clip(float c, float shape);

protected:
    float mix = 0.5f;
    float drive = 1.0f;
    float shape = 1.0f;
    float level = 0.0f;
    float toneCoeff = 1.0f;
    bool highPass = false;
    float lp[2] = {};
};

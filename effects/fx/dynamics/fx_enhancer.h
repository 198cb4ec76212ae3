#pragma once
// FX_Enhancer ("Enhancer"): adds a tuned high band per channel and a shared
// low band from the channel sum. Below 34000 Hz it leaves the audio alone:
// its high filter needs the headroom of a high rate.

#include "effects/fx/fx.h"

class FX_Enhancer : public FX
{
public:
    FX_Enhancer();

    void setSampleRate(float rate) override;
    void process(float** io, int32_t frames, double position) override;
    void setParameter(int32_t slot, float value) override;
    void getParameterName(int32_t slot, char* text) override;
    void getParameterDisplay(int32_t slot, char* text) override;

protected:
    static constexpr float kMinRate = 34000.0f;

    bool bypass = false;
    float hiDepth = 0.0f;
    float hiCoeff = 0.0f;
    float hiDamping = 0.0f;
    float blend = 0.0f;
    float loDepth = 0.0f;
    float loCoeff = 0.0f;
    float s1[2] = {};
    float s2[2] = {};
    float previous[2] = {};
    float lpA = 0.0f;
    float lpB = 0.0f;
};

#pragma once
// FX_MultiBand ("Multiband Comp"): splits each channel into high, mid and low
// bands with two cascaded one-pole low-passes, compresses each band on the
// sum of its two channels and mixes the bands back with their own gains.
// Rates below 10000 Hz run as 10000 Hz.

#include "effects/fx/fx.h"

class FX_MultiBand : public FX
{
public:
    FX_MultiBand();

    void setSampleRate(float rate) override;
    void process(float** io, int32_t frames, double position) override;
    void setParameter(int32_t slot, float value) override;
    void getParameterName(int32_t slot, char* text) override;
    void getParameterDisplay(int32_t slot, char* text) override;

protected:
    static constexpr float kMinRate = 10000.0f;
    enum Band
    {
        kHigh = 0,
        kMid = 1,
        kLow = 2
    };

    void updateGains();

    float amount = 0.0f;   // c
    float overall = 0.0f;  // A
    float bandGain[3] = {};
    float attack = 0.0f;
    float release = 0.0f;
    float splitHigh = 0.0f;
    float splitLow = 0.0f;
    float lp1[2] = {};
    float lp2[2] = {};
    float envelope[3] = {};
};

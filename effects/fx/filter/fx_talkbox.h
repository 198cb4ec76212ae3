#pragma once
// FX_TalkBox ("TalkBox"): two resonant filters at the first two formants of a
// vowel, moved through a 19-step formant table by a vowel offset, the input's
// envelope and an LFO. Control values are updated once per 32 samples.
// sampleTime holds 2 pi / sr here: every coefficient is an angular step.

#include "effects/fx/fx.h"

class FX_TalkBox : public FX
{
public:
    static constexpr int32_t kSteps = 19;

    FX_TalkBox();

    void setSampleRate(float rate) override;
    void setTempo(float tempo, float beatsPerSample) override;
    void process(float** io, int32_t frames, double position) override;
    void setParameter(int32_t slot, float value) override;
    void getParameterName(int32_t slot, char* text) override;
    void getParameterDisplay(int32_t slot, char* text) override;

protected:
    static constexpr int32_t kControlPeriod = 32;

    void controlUpdate(float increment);
    void updateRate();
    // The table position of the formants: whole cycles of 18 steps are
    // added to a negative position, then k1 and k2 follow by interpolation.
    void setFormants(float position);

    float formant1[kSteps];
    float formant2[kSteps];

    float mix = 0.5f;
    bool sync = false;
    float lfoStep = 0.0f;
    float syncFactor = 0.0f;
    float lfoDepth = 0.0f;
    float vowel = 0.0f;
    float envDepth = 0.0f;
    float attack = 0.0f;
    float release = 0.0f;

    int32_t controlCount = 1;
    float envSum = 0.0f;
    float envelope = 0.0f;
    float phase = 0.0f;  // -1 ... 1
    float k1 = 0.0f;
    float k2 = 0.0f;
    float tempoFactor = 0.0f;
    float lp1[2] = {};
    float bp1[2] = {};
    float lp2[2] = {};
    float bp2[2] = {};
};

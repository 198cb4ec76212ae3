#pragma once
// FX_Wah ("Wah Pedal"): a resonant state-variable filter swept by a pedal
// value, by the input's envelope or by an LFO. Control values (envelope, LFO,
// filter coefficient) are updated once per 32 samples; per sample only the
// filters run. Rates below 10000 Hz run as 10000 Hz.

#include "effects/fx/fx.h"

class FX_Wah : public FX
{
public:
    FX_Wah();

    void setSampleRate(float rate) override;
    void setTempo(float tempo, float beatsPerSample) override;
    void process(float** io, int32_t frames, double position) override;
    void setParameter(int32_t slot, float value) override;
    void getParameterName(int32_t slot, char* text) override;
    void getParameterDisplay(int32_t slot, char* text) override;

protected:
    static constexpr int32_t kControlPeriod = 32;
    static constexpr float kMinRate = 10000.0f;

    void controlUpdate(float release, float increment);
    void updateRate();

    // Parameters.
    float mix = 0.5f;
    bool sync = false;
    float lfoStep = 0.0f;     // radians per control period
    float syncFactor = 0.0f;  // radians per beat
    float depth = 0.0f;
    float pedal = 0.0f;
    int32_t mode = 0;  // 0 auto, 1 pedal, 2 LFO
    float damping = 0.415f;
    float tracking = -1.5f;
    float envRelease = 0.0f;
    float syncPhaseOffset = 0.0f;

    // Rate constants.
    float lowpassCoeff = 0.0f;
    float coeffFloor = 0.0f;
    float coeffSpan = 0.0f;
    float smoothing = 0.0f;

    // State.
    int32_t controlCount = 1;
    float energy = 0.0f;
    float envelope = 0.0f;
    float angle = 0.0f;
    float k = 0.1f;
    float tempoFactor = 0.0f;  // beats per control period
    float y1[2] = {};
    float lp[2] = {};
    float bp[2] = {};
};

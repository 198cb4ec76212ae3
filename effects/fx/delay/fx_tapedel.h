#pragma once
// FX_TapeDel ("Tape Delay"): a four-head tape echo. Heads 1 and 2 go to the
// right and left outputs, heads 3 and 4 are panned and mixed in and alone
// drive the level-dependent feedback; the recorded signal passes tone filters
// and a short delay whose length wanders at random (tape drift).

#include "effects/fx/fx.h"
#include "effects/fx/fxdelayline.h"

class FX_TapeDel : public FX
{
public:
    FX_TapeDel();

    void setSampleRate(float rate) override;
    // Ignores beats per sample that are not finite or not above 0.
    void setTempo(float tempo, float beatsPerSample) override;
    void process(float** io, int32_t frames, double position) override;
    void setParameter(int32_t slot, float value) override;
    void getParameterName(int32_t slot, char* text) override;
    void getParameterDisplay(int32_t slot, char* text) override;

protected:
    static constexpr int32_t kHeads = 4;
    static constexpr int32_t kRing = 256;

    void computeHeads();

    FXDelayLine delayLine;
    FXDelayLine driftRing;  // kRing cells, cell kRing mirrors cell 0
    int32_t lineLength = 0;
    int32_t writePos = 0;
    bool sync = false;
    int32_t heads[kHeads] = {};
    float baseTime = 4410.0f;  // T, samples
    float beatLength = 1.0f;
    float samplesPerBeat = 22050.0f;
    float highPassCoeff = 0.0f;  // c1
    float highPassState = 0.0f;  // s1
    float lowPassCoeff = 0.0f;   // c2
    float lowPassState = 0.0f;   // s2
    float feedbackGain = 0.0f;
    float mixLevel = 0.5f;
    float vol34 = 0.0f;
    float pan34 = 0.5f;
    int32_t ringWrite = 0;
    int32_t ringRead = 0;
    float ringFraction = 0.0f;
    float ringStep = 0.0f;
    float maxDrift = 0.0f;
    float driftDepth = 0.0f;
    float envelope = 1.0f;
    float envelopeCoeff = 0.0f;  // c3
};

#pragma once
// FX_Delay ("Delay"): a mono-fed line with two taps whose ratio follows the
// balance, a damped feedback path from the longer tap, and a free or
// tempo-synchronised time.

#include "effects/fx/fx.h"
#include "effects/fx/fxdelayline.h"

class FX_Delay : public FX
{
public:
    FX_Delay();

    void setSampleRate(float rate) override;
    // Ignores beats per sample that are not finite or not above 0.
    void setTempo(float tempo, float beatsPerSample) override;
    void process(float** io, int32_t frames, double position) override;
    void setParameter(int32_t slot, float value) override;
    void getParameterName(int32_t slot, char* text) override;
    void getParameterDisplay(int32_t slot, char* text) override;

protected:
    // The tap times from slots 1, 2 and 4 (Sync, time, balance).
    void computeTaps();
    void displayBalance(char* text) const;

    float maxSeconds = 1.51f;
    FXDelayLine delayLine;
    int32_t lineLength = 0;
    int32_t writePos = 0;
    int32_t tapLeft = 0;
    int32_t tapRight = 0;
    float timeFraction = 0.0f;
    float feedbackGain = 0.0f;
    float dampCoeff = 1.0f;
    float dampState = 0.0f;
    float mixLevel = 0.5f;
    float samplesPerBeat = 0.0f;
};

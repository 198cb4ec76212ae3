#pragma once
// FX_ShelfEQ ("Shelf EQ"): bass and treble shelves built from one-pole
// low-passes, an output gain and a hard clip of the result to [-1, 1].

#include "effects/fx/fx.h"

class FX_ShelfEQ : public FX
{
public:
    FX_ShelfEQ();

    void setSampleRate(float rate) override;
    void process(float** io, int32_t frames, double position) override;
    void setParameter(int32_t slot, float value) override;
    void getParameterName(int32_t slot, char* text) override;
    void getParameterDisplay(int32_t slot, char* text) override;

protected:
    float outputGain = 1.0f;
    float bassCoeff = 0.0f;
    float bassGain = 0.0f;
    float trebleCoeff = 0.0f;
    float trebleGain = 0.0f;
    float bassState[2] = {};
    float trebleState[2] = {};
};

#pragma once
// FX_Limiter ("Limiter"): drives the input into a peak limiter whose ceiling
// is the output gain O. The envelope follows the louder channel; both
// channels get the same gain, so the stereo image stays put.

#include "effects/fx/fx.h"

class FX_Limiter : public FX
{
public:
    FX_Limiter();

    void setSampleRate(float rate) override;
    void process(float** io, int32_t frames, double position) override;
    void setParameter(int32_t slot, float value) override;
    void getParameterName(int32_t slot, char* text) override;
    void getParameterDisplay(int32_t slot, char* text) override;

protected:
    float ceiling = 0.5f;
    float drive = 2.0f;
    float attack = 0.0f;
    float release = 0.0f;
    float envelope = 0.0f;
};

#pragma once
// FX_StereoDel ("Stereo Delay"): FX_Delay's time law on a line of stereo
// frames (1.5 s), one damped feedback path per channel; a negative feedback
// crosses the channels in the feedback and the output.

#include "effects/fx/delay/fx_delay.h"

class FX_StereoDel : public FX_Delay
{
public:
    FX_StereoDel();

    // Keeps samples per beat (unlike FX_Delay).
    void setSampleRate(float rate) override;
    void process(float** io, int32_t frames, double position) override;
    void setParameter(int32_t slot, float value) override;
    void getParameterName(int32_t slot, char* text) override;
    void getParameterDisplay(int32_t slot, char* text) override;

protected:
    float dampLeft = 0.0f;
    float dampRight = 0.0f;
};

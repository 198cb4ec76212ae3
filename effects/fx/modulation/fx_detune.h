#pragma once
// FX_Detune ("Detune"): a two-tap pitch shifter per channel. Each channel's
// tap glides through a window of W samples at a constant rate and is
// cross-faded with a second tap one window further, so the pitch moves by a
// fixed ratio; the two channels shift in opposite directions.

#include "effects/fx/fx.h"
#include "effects/fx/fxdelayline.h"

class FX_Detune : public FX
{
public:
    FX_Detune();

    void setSampleRate(float rate) override;
    void process(float** io, int32_t frames, double position) override;
    void setParameter(int32_t slot, float value) override;
    void getParameterName(int32_t slot, char* text) override;
    void getParameterDisplay(int32_t slot, char* text) override;

protected:
    // The routing's feedback sources; anything unknown behaves as kStraight.
    enum Routing : int32_t
    {
        kFromLeft = 0,
        kStraight = 1,
        kNoDelay = 2,
        kCrossed = 3,
        kFromRight = 4,
    };

    void setWindow(float x);
    // One channel's tap pair at the current write index.
    float tap(const float* line, float& phase, float increment, int32_t offset) const;

    FXDelayLine lines[2];
    int32_t lineLength = 0;
    int32_t writeIndex = 0;
    float mix = 0.5f;
    float increment[2] = {};
    float phase[2] = {};
    int32_t window = 1;  // W
    int32_t offset = 0;  // O
    float feedback = 0.0f;
    int32_t routing = kStraight;
    float lastOutput[2] = {};
};

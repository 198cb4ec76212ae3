#pragma once
// FX_Compressor ("Compressor"): a single-band compressor on the louder
// channel. After each attack the release starts as a hold (multiplier 1) and
// speeds up towards the release factor, so short peaks do not pump.

#include "effects/fx/fx.h"

class FX_Compressor : public FX
{
public:
    FX_Compressor();

    void setSampleRate(float rate) override;
    void process(float** io, int32_t frames, double position) override;
    void setParameter(int32_t slot, float value) override;
    void getParameterName(int32_t slot, char* text) override;
    void getParameterDisplay(int32_t slot, char* text) override;

protected:
    float makeUp = 1.0f;
    float threshold = 0.0f;
    float ratio = 0.0f;  // k: 0 leaves the level alone
    float attack = 0.0f;
    float releaseFactor = 1.0f;  // Q, a per-sample multiplier just below 1
    float envelope = 0.0f;
    float multiplier = 1.0f;  // m, moving from 1 towards Q
};

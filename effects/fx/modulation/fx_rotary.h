#pragma once
// FX_Rotary ("Rotary"): a rotating-speaker model. A crossover splits the
// mono sum; the drum (low band) is amplitude-modulated by its rotor, the horn
// (high band, with a rotating reflection and dirt) gets its Doppler shift
// from five all-passes per channel whose coefficients follow the horn rotor.
// Rotors change speed with limited acceleration; rates below 24000 Hz count
// as 24000 Hz.

#include "effects/fx/fx.h"
#include "effects/fx/fxallpass.h"
#include "effects/fx/fxdelayline.h"

class FX_Rotary : public FX
{
public:
    FX_Rotary();

    void setSampleRate(float rate) override;
    // A record outside the effect whose second float receives the horn
    // position (0 ... 8) at each block; not owned, null for none.
    void setLink(void* link) override;
    void process(float** io, int32_t frames, double position) override;
    void setParameter(int32_t slot, float value) override;
    void getParameterName(int32_t slot, char* text) override;
    void getParameterDisplay(int32_t slot, char* text) override;

protected:
    static constexpr int32_t kPeriod = 32;
    static constexpr int32_t kSections = 5;

    void computeTargets();
    void controlUpdate();

    float hornPhase = 0.0f;  // (-1, 1], one turn per 2
    float hornSpeed = 0.0f;
    float hornTarget = 0.0f;
    float drumPhase = 0.0f;  // (-2, 2], one turn per 4
    float drumSpeed = 0.0f;
    float drumTarget = 0.0f;
    int32_t snapCount = 2;
    int32_t countdown = 1;
    float crossBand = 0.0f;
    float crossLow = 0.0f;
    float toneBand = 0.0f;
    float toneLow = 0.0f;
    FXDelayLine reflection;
    int32_t writeIndex = 0;
    int32_t readIndex = 0;
    float readFraction = 0.0f;
    float modDepth = 0.0f;
    float coeff[2] = {};
    float coeffRamp[2] = {};
    FXAllpass sections[2][kSections];
    float drumAmp[2] = {};
    float kA = 0.0f;
    float kB = 0.0f;
    float mix = 0.25f;
    float dirt = 0.5f;
    float crossCoeff = 0.0f;  // k1
    float toneCoeff = 0.0f;   // k2
    float width = 0.0f;       // v
    float hornFactor = 1.0f;
    float drumFactor = 1.0f;
    float hornAccel = 0.0f;
    float drumAccel = 0.0f;
    float* linked = nullptr;
};

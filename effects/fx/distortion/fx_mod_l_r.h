#pragma once
// FX_Mod_L_R ("Modulate L->R"): the left input modulates the right one (the
// carrier) as a ring modulator, an envelope modulator, a ducker or an
// eight-band vocoder. The vocoder's bands are an octave apart: each band runs
// at half the rate of the one before it with the same coefficients, and all
// its state lives in ten records inside the object.

#include "effects/fx/fx.h"

class FX_Mod_L_R : public FX
{
public:
    enum Mode : int32_t
    {
        kRingMod = 0,
        kEnvMod = 1,
        kEnvDuck = 2,
        kVocoder = 3,
    };

    FX_Mod_L_R();

    void setSampleRate(float rate) override;
    void process(float** io, int32_t frames, double position) override;
    void setParameter(int32_t slot, float value) override;
    void getParameterName(int32_t slot, char* text) override;
    void getParameterDisplay(int32_t slot, char* text) override;

protected:
    static constexpr int32_t kBands = 8;
    static constexpr int32_t kRecords = 10;

    // Record k holds the inputs of band k (the stage-2 outputs of band k - 1)
    // and the states of band k - 1.
    struct BandRecord
    {
        float modIn;
        float carIn;
        float a1, a2, b1;  // modulator stages
        float c1, c2, d1;  // carrier stages
        float env;
        float synth;  // Y, the band's synthesis output
        float p1;
        float zPrevious;
    };
    static_assert(sizeof(BandRecord) == 12 * sizeof(float), "twelve floats per band record");

    int32_t mode() const;
    int32_t routing() const;
    void clearBands();
    float vocode(float l, float r);

    float mix = 0.5f;
    float smoothCoeff = 0.0f;  // ks
    float attack = 0.0f;       // ka
    float bandCoeff = 0.0f;    // kv
    float drive = 10.0f;       // G
    float filterK = 0.0f;      // kl = 32000 / sr
    float e = 0.0f;
    int32_t seenMode = 0;
    int32_t bandCounter = 0;
    BandRecord bands[kRecords];
};

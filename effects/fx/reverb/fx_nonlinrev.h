#pragma once
// FX_NonLinRev ("Non-Linear Reverb"): a gated reverb. A diffuser feeds five
// tap lines whose recirculating echoes cancel exactly at the gate time
// 2520 x U' samples; a change of "Time" clears the whole state before the
// next block.

#include "effects/fx/fx.h"
#include "effects/fx/fxdelayline.h"

class FX_NonLinRev : public FX
{
public:
    FX_NonLinRev();

    void setSampleRate(float rate) override;
    void process(float** io, int32_t frames, double position) override;
    void setParameter(int32_t slot, float value) override;
    void getParameterName(int32_t slot, char* text) override;
    void getParameterDisplay(int32_t slot, char* text) override;

protected:
    static constexpr int32_t kTapLines = 5;

    // U', the even tap unit, and V; the gate lasts 2520 x U' samples.
    int32_t evenUnit() const;
    int32_t gateSamples() const { return 2520 * evenUnit(); }

    FXDelayLine diffuserLine;
    FXDelayLine tapLines[kTapLines];
    int32_t diffuserWritePos = 0;
    int32_t tapWritePos = 0;
    int32_t diffuserBase = 0;  // Ld
    int32_t tapUnit = 1;       // U
    int32_t diffuserTaps[4] = {};
    float lowPassCoeff = 0.0f;
    float highPassCoeff = 0.0f;
    float lowPass = 0.0f;
    float highPass = 0.0f;
    float mix = 0.5f;
    bool resetPending = false;
};

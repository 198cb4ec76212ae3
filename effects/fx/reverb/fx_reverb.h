#pragma once
// FX_Reverb ("Reverb"): input filters, a four-stage diffuser and a
// four-line feedback network whose outputs are crossed into the channels.

#include "effects/fx/fx.h"
#include "effects/fx/fxdelayline.h"

class FX_Reverb : public FX
{
public:
    FX_Reverb();

    void setSampleRate(float rate) override;
    void process(float** io, int32_t frames, double position) override;
    void setParameter(int32_t slot, float value) override;
    void getParameterName(int32_t slot, char* text) override;
    void getParameterDisplay(int32_t slot, char* text) override;

protected:
    static constexpr int32_t kNetworkLines = 4;

    FXDelayLine diffuserLine;
    FXDelayLine networkLines[kNetworkLines];
    int32_t diffuserWritePos = 0;
    int32_t networkWritePos = 0;
    int32_t diffuserBase = 0;  // L0
    int32_t networkBase = 0;   // M0
    int32_t diffuserTaps[4] = {};
    int32_t networkTaps[kNetworkLines] = {};
    float feedbackGain = 0.0f;  // g
    float outputs[kNetworkLines] = {};
    float lowPassCoeff = 0.0f;
    float highPassCoeff = 0.0f;
    float lowPass = 0.0f;
    float highPass = 0.0f;
    float mix = 0.5f;
};

#pragma once
// FX_LongDel ("Long Delay"): FX_Delay on a line of 4.01 seconds.

#include "effects/fx/delay/fx_delay.h"

class FX_LongDel : public FX_Delay
{
public:
    FX_LongDel();

    void setSampleRate(float rate) override;
    void getParameterName(int32_t slot, char* text) override;
};

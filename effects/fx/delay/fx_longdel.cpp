/*
 * Raises the inherited maxSeconds from 1.51 to 4.01 before handing the rate to FX_Delay, and
 * replaces only the title.
 */
#include "effects/fx/delay/fx_longdel.h"

#include <cstdio>

FX_LongDel::FX_LongDel()
{
    maxSeconds = 4.01f;
}

void FX_LongDel::setSampleRate(float rate)
{
    maxSeconds = 4.01f;
    FX_Delay::setSampleRate(rate);
}

void FX_LongDel::getParameterName(int32_t slot, char* text)
{
    if (slot == -1)
        std::snprintf(text, kTextSize, "%s", "Long Delay");
    else
        FX_Delay::getParameterName(slot, text);
}

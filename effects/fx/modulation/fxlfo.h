#pragma once
// Oscillator helpers of the modulation algorithms.

#include <cmath>
#include <cstdio>

#include "effects/fx/syncnote.h"

// The rate of slot 2: 0.05 Hz at 0, 1 Hz at 0.5, 20 Hz at 1.
inline float fxLfoRate(float v)
{
    return std::exp(5.991464f * v - 2.995732f);
}

// The value text of a rate slot at value v: the synchronised note when sync
// is on, else the free rate in Hz. text holds at least 100 bytes.
inline void fxRateText(char* text, float v, bool sync)
{
    if (sync)
        syncNoteText(text, v);
    else
        std::snprintf(text, 100, "%.2f Hz", fxLfoRate(v));
}

// Triangle of a phase in 0 ... 2: rises to 1 and falls back.
inline float fxTriangle(float phase)
{
    return phase <= 1.0f ? phase : 2.0f - phase;
}

// A phase advanced by increment and wrapped once at one sine period.
inline float fxAdvanceRadians(float phase, float increment)
{
    phase += increment;
    if (phase >= 6.2831855f)
        phase -= 6.2831855f;
    return phase;
}

// A phase in 0 ... 2 advanced by increment and wrapped once.
inline float fxAdvanceTriangle(float phase, float increment)
{
    phase += increment;
    if (phase >= 2.0f)
        phase -= 2.0f;
    return phase;
}

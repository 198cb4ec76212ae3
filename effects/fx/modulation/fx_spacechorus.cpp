/*
 * Stores only the highs of each channel in a delay line and reads them back through two heads
 * swept by one shared triangle. setSampleRate clears the state, sizes the lines and then reapplies
 * the parameters, because delays and coefficients are kept in samples or per sample. process aims
 * both heads once per kPeriod samples, advances them on each sample, and mixes their difference
 * with the lows and the dry input.
 */
#include "effects/fx/modulation/fx_spacechorus.h"

#include <cstdio>

#include "effects/fx/modulation/fxlfo.h"

FX_SpaceChorus::FX_SpaceChorus()
{
    paramKind[1] = kFXKindNone;
}

void FX_SpaceChorus::setSampleRate(float sr)
{
    sampleRate = sr;
    sampleTime = 1.0f / sr;
    // One makes the first sample of the next block aim the heads, which have just been reset.
    countdown = 1;
    writePos = 0;
    phase = 0.0f;
    for (int32_t c = 0; c < 2; ++c)
    {
        heads[c].reset();
        state1[c] = state2[c] = 0.0f;
        lines[c].prepare(static_cast<int32_t>(0.1f * sr), 2);
    }
    applyAllParameters();
}

void FX_SpaceChorus::setParameter(int32_t slot, float value)
{
    if (!isSlot(slot))
        return;
    FX::setParameter(slot, value);
    switch (slot)
    {
        case 0:
            mix = value;
            break;
        case 1:
        case 2:
            increment = 116.352f * fxLfoRate(paramValue[2]) / sampleRate;
            [[fallthrough]];
        case 3:
            // A faster rate narrows the sweep: at full depth it spans 48 ms with slot 2 at 0 but
            // 16 ms at 1. The rate cases fall through to here for that reason.
            depth = paramValue[3] * paramValue[3] * (0.048f - 0.032f * paramValue[2]) * sampleRate;
            break;
        case 4:
            preDelay = 0.024f * sampleRate * value + 1.0f;
            break;
        case 5:
            crossover = (10000.0f * value * value + 50.0f) / sampleRate;
            break;
        default:
            break;
    }
}

void FX_SpaceChorus::process(float** io, int32_t frames, double)
{
    if (lines[1].empty())
        return;
    float* cells[2] = {lines[0].data(), lines[1].data()};
    const int32_t length = lines[0].length();
    const float m = mix;
    const float dry = 1.0f - m * m;

    for (int32_t i = 0; i < frames; ++i)
    {
        if (--countdown <= 0)
        {
            countdown = kPeriod;
            phase = fxAdvanceTriangle(phase, increment);
            const float t = fxTriangle(phase) * depth;
            // The two requests add up to 2 * preDelay + depth, so one head recedes as the other
            // comes nearer.
            heads[0].aim(t + preDelay, writePos, length, kPeriod);
            heads[1].aim(preDelay + depth - t, writePos, length, kPeriod);
        }
        const float hA = heads[0].read(cells[0]);
        const float hB = heads[1].read(cells[1]);
        heads[0].advance(length);
        heads[1].advance(length);
        float in[2];
        for (int32_t c = 0; c < 2; ++c)
        {
            in[c] = io[c][i];
            const float x = in[c] - state2[c] - state1[c];
            state1[c] = state1[c] + crossover * x;
            state2[c] = state2[c] + crossover * state1[c];
            cells[c][writePos] = x;
        }
        // Both lines share writePos, so it may move only after the second write has used the old
        // value.
        const int32_t next = fxWriteDown(cells[0], writePos, length);
        fxWriteDown(cells[1], writePos, length);
        writePos = next;
        // The head terms have opposite signs in the two outputs and cancel in a mono sum.
        io[0][i] = dry * in[0] + (hB - hA + state2[0]) * m;
        io[1][i] = dry * in[1] + (hA - hB + state2[1]) * m;
    }
}

void FX_SpaceChorus::getParameterName(int32_t slot, char* text)
{
    if (slot == -1)
        std::snprintf(text, kTextSize, "%s", "Space Chorus");
    else if (slot == 4)
        std::snprintf(text, kTextSize, "%s", "Pre Del");
    else if (slot == 5)
        std::snprintf(text, kTextSize, "%s", "Crossover");
    else
        FX::getParameterName(slot, text);
}

void FX_SpaceChorus::getParameterDisplay(int32_t slot, char* text)
{
    if (slot == 4)
        std::snprintf(text, kTextSize, "%4.1f ms", 24.0 * paramValue[4]);
    else
        FX::getParameterDisplay(slot, text);
}

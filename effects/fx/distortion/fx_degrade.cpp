/*
 * Once every holdPeriod samples, process quantises both inputs through target and works out a step
 * per channel; held then moves by that step on every sample and is mixed with the input.
 * setParameter derives the period, ramp and slew limit, and updateMask keeps the bit mask and its
 * offsets matched. The period and slew limit depend on the sample rate, so setSampleRate reapplies
 * all parameters.
 */
#include "effects/fx/distortion/fx_degrade.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>

FX_Degrade::FX_Degrade()
{
    paramKind[1] = kFXKindNone;
}

void FX_Degrade::setSampleRate(float rate)
{
    sampleRate = rate;
    sampleTime = 1.0f / rate;
    held[0] = held[1] = 0.0f;
    step[0] = step[1] = 0.0f;
    applyAllParameters();
}

void FX_Degrade::updateMask()
{
    const float depth = paramValue[3];
    const bool compand = paramValue[5] > 0.5f;
    int32_t cleared = 0;
    // A depth of 0.5 clears 5 + 6 = 11 bits in linear mode and 5 + 14 = 19 in compand mode. Up to
    // 0.1 nothing is cleared.
    if (depth > 0.1f)
        cleared = std::clamp(static_cast<int32_t>(10.9f * depth), 0, 10) + (compand ? 14 : 6);
    mask = cleared == 0 ? 0xFFFFFFFFu : 0xFFFFFFFFu << cleared;
    // Without an offset the step size follows the sample's own exponent, so quiet samples are
    // quantised more finely than loud ones.
    offsetIn = compand ? 0.0f : 12.5001f;
    offsetOut = compand ? 0.0f : 12.5f;
}

void FX_Degrade::setParameter(int32_t slot, float value)
{
    if (!isSlot(slot))
        return;
    FX::setParameter(slot, value);
    if (slot == 0)
    {
        mix = value;
    }
    else if (slot == 2)
    {
        const float rate = 48000.0f * value * value * value + 1000.0f;
        // The + 1 keeps the period at 1 or more, as the division below needs. At 48000 Hz a value
        // of 0.5 asks for 7000 Hz and gives 6 + 1 = 7 samples.
        holdPeriod = static_cast<int32_t>(sampleRate / rate) + 1;
        ramp = 1.5f / static_cast<float>(holdPeriod);
    }
    else if (slot == 3 || slot == 5)
    {
        updateMask();
    }
    else if (slot == 4)
    {
        const float u = value;
        // Up to 0.95 the limit is a speed per second, scaled to one sample: 0.5 gives 2675, or
        // 0.0557 at 48000 Hz. Above that, 10 per sample is out of reach for inputs of -1 to 1.
        slewLimit = value > 0.95f ? 10.0f : (19800.0f * u * u * u + 200.0f) * sampleTime;
    }
}

float FX_Degrade::target(float v) const
{
    // Eleven cleared bits between 8 and 16 leave steps of 1/512.
    return std::bit_cast<float>(std::bit_cast<uint32_t>(v + offsetIn) & mask) - offsetOut;
}

void FX_Degrade::process(float** io, int32_t frames, double)
{
    if (mix == 0.0f)
        return;
    for (int32_t i = 0; i < frames; ++i)
    {
        // Both channels share this counter, and a new period starts only when the current one has
        // run out.
        if (--holdCount <= 0)
        {
            holdCount = holdPeriod;
            for (int32_t c = 0; c < 2; ++c)
            {
                // With a ramp of 1.5 / N, an unlimited step travels one and a half times the
                // distance in N samples, so held passes the target by half.
                float s = std::clamp((target(io[c][i]) - held[c]) * ramp, -slewLimit, slewLimit);
                // Dropping tiny steps lets held come to rest instead of creeping on through ever
                // smaller values.
                if (std::fabs(s) < 1e-8f)
                    s = 0.0f;
                step[c] = s;
            }
        }
        for (int32_t c = 0; c < 2; ++c)
        {
            held[c] += step[c];
            const float input = io[c][i];
            io[c][i] = input + mix * (held[c] - input);
        }
    }
}

void FX_Degrade::getParameterName(int32_t slot, char* text)
{
    if (slot == -1)
        std::snprintf(text, kTextSize, "%s", "Bit Reduction");
    else if (slot == 4)
        std::snprintf(text, kTextSize, "%s", "Slew Rate");
    else if (slot == 5)
        std::snprintf(text, kTextSize, "%s", "Mode");
    else
        FX::getParameterName(slot, text);
}

void FX_Degrade::getParameterDisplay(int32_t slot, char* text)
{
    if (slot == 2)
    {
        std::snprintf(text, kTextSize, "%.0f Hz", sampleRate * ramp);
    }
    else if (slot == 3)
    {
        // Uses the same truncation as updateMask, so 0.5 reads "11 bit" in both modes.
        std::snprintf(text, kTextSize, "%d bit", 16 - static_cast<int>(10.9f * paramValue[3]));
    }
    else if (slot == 4)
    {
        const double u = 1.0 - paramValue[4];
        std::snprintf(text, kTextSize, "%.3f ms", 4.95 * u * u * u + 0.05);
    }
    else if (slot == 5)
    {
        std::snprintf(text, kTextSize, "%s", paramValue[5] > 0.5f ? "Compand" : "Linear");
    }
    else
    {
        FX::getParameterDisplay(slot, text);
    }
}

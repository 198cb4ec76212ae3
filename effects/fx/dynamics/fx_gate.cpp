/*
 * Mutes or lowers both channels together while the louder one stays quiet. Each sample passes
 * through a chain in process: the peak drives the envelope, the envelope sets or runs down the
 * hold counter, and the counter selects the gain's target. These states carry over between blocks;
 * setSampleRate resets them, so the gate starts closed.
 */
#include "effects/fx/dynamics/fx_gate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

FX_Gate::FX_Gate()
{
    paramKind[1] = kFXKindNone;
}

void FX_Gate::setSampleRate(float rate)
{
    sampleRate = rate;
    sampleTime = 1.0f / rate;
    // At 48000 Hz this is 2400 samples.
    holdLength = static_cast<int32_t>(0.05f * rate);
    holdCount = 0;
    envelope = 0.0f;
    gain = 0.0f;
    closedGain = 0.0f;
    applyAllParameters();
}

void FX_Gate::setParameter(int32_t slot, float value)
{
    if (!isSlot(slot))
        return;
    FX::setParameter(slot, value);
    // closedGain is derived from openGain, so a change to either slot rebuilds both from
    // paramValue.
    if (slot == 0 || slot == 3)
    {
        openGain = std::exp(4.6f * paramValue[0] - 2.3f);
        // A range of 0 puts the closed gain level with the open one, so the gate has no audible
        // effect. The small addend keeps the target above 0 at full range.
        closedGain = openGain * (1.0f - paramValue[3]) + 1e-10f;
    }
    else if (slot == 2)
    {
        // The threshold runs from about 0.01 to 1, or -40 to 0 dB.
        threshold = std::exp(4.6f * value - 4.6f);
    }
    else if (slot == 4)
    {
        attack = 1.0f - std::exp(-std::exp(8.0f - 7.0f * value) * sampleTime);
    }
    else if (slot == 5)
    {
        release = 1.0f - std::exp(-std::exp(7.0f - 8.0f * value) * sampleTime);
    }
}

void FX_Gate::process(float** io, int32_t frames, double)
{
    float* left = io[0];
    float* right = io[1];
    const float lower = 0.7f * threshold;
    for (int32_t i = 0; i < frames; ++i)
    {
        const float l = left[i];
        const float r = right[i];
        const float peak = std::max(std::fabs(l), std::fabs(r));
        // The envelope jumps to a new peak at once and falls at about a fifth of the release
        // speed, so it does not dip between the crests of a wave.
        if (envelope < peak)
            envelope = peak;
        else
            envelope *= 1.0f - 0.2f * release;

        // Between 0.7 th and th the counter stays: the gate keeps its state.
        if (envelope > threshold)
            holdCount = holdLength;
        else if (envelope < lower && holdCount > 0)
            --holdCount;

        // With a threshold of 0.1, an envelope that has dropped to 0.08 keeps an open gate open;
        // only below 0.07 does the count run out and the release begin.
        if (holdCount > 0)
            gain += (openGain - gain) * attack;
        else
            gain += (closedGain - gain) * release;
        left[i] = l * gain;
        right[i] = r * gain;
    }
}

void FX_Gate::getParameterName(int32_t slot, char* text)
{
    static const char* const names[] = {"Output", "", "Thresh", "Range", "Attack", "Release"};
    if (slot == -1)
        std::snprintf(text, kTextSize, "%s", "Gate");
    else if (slot >= 0 && slot <= 5)
        std::snprintf(text, kTextSize, "%s", names[slot]);
    else
        FX::getParameterName(slot, text);
}

void FX_Gate::getParameterDisplay(int32_t slot, char* text)
{
    if (slot == 0)
        std::snprintf(text, kTextSize, "%+.1f dB", 40.0 * paramValue[0] - 20.0);
    else if (slot == 2)
        std::snprintf(text, kTextSize, "%+.1f dB", 40.0 * paramValue[2] - 40.0);
    else
        FX::getParameterDisplay(slot, text);
}

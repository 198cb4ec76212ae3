/*
 * Compresses three frequency bands separately and sums them again. For each sample process splits
 * both channels, updates one envelope per band from the two channels together, and applies the
 * resulting gain to that band in both. The low-pass states and envelopes persist between blocks
 * until setSampleRate clears them.
 */
#include "effects/fx/dynamics/fx_multiband.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

FX_MultiBand::FX_MultiBand()
{
    paramKind[1] = kFXKindNone;
}

void FX_MultiBand::setSampleRate(float rate)
{
    // The lower bound keeps splitHigh at 1.8 or less; a one-pole filter of this form becomes
    // unstable at a coefficient of 2. Later code must use the stored rate, which can differ from
    // the argument.
    sampleRate = std::max(rate, kMinRate);
    sampleTime = 1.0f / sampleRate;
    splitHigh = 18000.0f * sampleTime;
    splitLow = 250.0f * sampleTime;
    for (int32_t c = 0; c < 2; ++c)
        lp1[c] = lp2[c] = 0.0f;
    for (float& e : envelope)
        e = 0.0f;
    applyAllParameters();
}

// Rebuilds all values that depend on slots 0, 2, 3 and 4. Slot 2 raises both the compression
// amount and the overall gain, which makes up for the level lost: at 1 the amount is 30 and the
// gain about 11 times higher.
void FX_MultiBand::updateGains()
{
    const float x2 = paramValue[2];
    amount = 30.0f * x2 * x2 * x2;
    overall = 2.0f * std::exp(4.6f * paramValue[0] + 2.4f * x2 - 2.3f);
    bandGain[kHigh] = overall * paramValue[3];
    bandGain[kLow] = overall * (1.0f - paramValue[3]);
    // With slot 0 at 0.5, slot 2 at 0, slot 3 at 0.5 and slot 4 at 1, all three gains are 1 and
    // the input passes unchanged.
    bandGain[kMid] = 0.5f * overall * paramValue[4];
}

void FX_MultiBand::setParameter(int32_t slot, float value)
{
    if (!isSlot(slot))
        return;
    FX::setParameter(slot, value);
    if (slot == 0 || (slot >= 2 && slot <= 4))
        updateGains();
    else if (slot == 5)
        attack = 1.0f - std::exp(-std::exp(9.0f - 4.0f * value) * sampleTime);
    else if (slot == 6)
        release = 1.0f - std::exp(-std::exp(3.6f - 2.6f * value) * sampleTime);
}

void FX_MultiBand::process(float** io, int32_t frames, double)
{
    const float dn = denormalOffset;
    for (int32_t i = 0; i < frames; ++i)
    {
        float bands[2][3];
        for (int32_t c = 0; c < 2; ++c)
        {
            const float v = io[c][i];
            lp1[c] += (v + dn - lp1[c]) * splitHigh;
            lp2[c] += (lp1[c] - lp2[c]) * splitLow;
            // The three bands add up to v exactly by construction, apart from rounding, so equal
            // gains do not colour the sound.
            bands[c][kHigh] = v - lp1[c];
            bands[c][kMid] = lp1[c] - lp2[c];
            bands[c][kLow] = lp2[c];
        }
        float gain[3];
        for (int32_t b = 0; b < 3; ++b)
        {
            const float level = std::fabs(bands[0][b] + bands[1][b]);
            envelope[b] += (envelope[b] < level ? attack : release) * (level - envelope[b]);
            // There is no threshold: the gain falls smoothly as the level grows. With amount 30 an
            // envelope of 0.1 divides by 4. The 1 keeps the divisor from reaching 0 in silence.
            gain[b] = bandGain[b] / (envelope[b] * amount + 1.0f);
        }
        for (int32_t c = 0; c < 2; ++c)
            io[c][i] = bands[c][kHigh] * gain[kHigh] + bands[c][kMid] * gain[kMid] + bands[c][kLow] * gain[kLow];
    }
    denormalOffset = -denormalOffset;
}

void FX_MultiBand::getParameterName(int32_t slot, char* text)
{
    static const char* const names[] = {"Output", "", "Drive", "Lo/Hi", "Mid", "Attack", "Release"};
    if (slot == -1)
        std::snprintf(text, kTextSize, "%s", "Multiband Comp");
    else if (slot >= 0 && slot <= 6)
        std::snprintf(text, kTextSize, "%s", names[slot]);
    else
        FX::getParameterName(slot, text);
}

// Slot 3 shows the low share first, in line with bandGain: a value of 0.3 reads as 70 : 30.
void FX_MultiBand::getParameterDisplay(int32_t slot, char* text)
{
    if (slot == 0)
        std::snprintf(text, kTextSize, "%+.1f dB", 40.0 * paramValue[0] - 20.0);
    else if (slot == 2)
        std::snprintf(text, kTextSize, "%+.1f dB", 30.0 * paramValue[2]);
    else if (slot == 3)
        std::snprintf(text, kTextSize, "%.0f : %.0f", 100.0 - 100.0 * paramValue[3], 100.0 * paramValue[3]);
    else
        FX::getParameterDisplay(slot, text);
}

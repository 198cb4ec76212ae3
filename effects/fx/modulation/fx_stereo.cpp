/*
 * Delays either the difference or the sum of the channels, splits it into three bands with two
 * one-pole filters, weights them, and adds the result with opposite signs to the two outputs or
 * uses it alone as the right one. The mode decides which signal is delayed and how it returns.
 * setSampleRate sizes the line before it reapplies the parameters, because the delay is clamped to
 * the line length.
 */
#include "effects/fx/modulation/fx_stereo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

FX_Stereo::FX_Stereo()
{
    paramKind[1] = kFXKindNone;
}

void FX_Stereo::setSampleRate(float rate)
{
    sampleRate = rate;
    sampleTime = 1.0f / rate;
    writePos = 0;
    lp1 = lp2 = 0.0f;
    line.prepare(static_cast<int32_t>(0.02f * rate));
    applyAllParameters();
}

void FX_Stereo::setParameter(int32_t slot, float value)
{
    if (!isSlot(slot))
        return;
    FX::setParameter(slot, value);
    const float x = value;
    switch (slot)
    {
        case 0:
            // Runs from about 0.125 at 0 through 0.5 at the middle to about 2 at 1. The 0.5 makes
            // up for the unhalved l + r, which is why the display reads 0 dB there.
            outputGain = std::exp(2.77588f * x - 2.07944f);
            break;
        case 2:
            delay = fxClampDistance(static_cast<int32_t>(0.016f * sampleRate * x * x), line.length());
            break;
        case 3:
            width = 4.0f * x;
            break;
        case 4:
            bandLow = x;
            // One-pole coefficient for 2000 rad/s, about 318 Hz; slot 5 uses 15000 rad/s, about
            // 2387 Hz.
            splitLow = 1.0f - std::exp(-2000.0f / sampleRate);
            break;
        case 5:
            bandMid = x;
            splitHigh = 1.0f - std::exp(-15000.0f / sampleRate);
            break;
        case 6:
            bandHigh = x;
            break;
        case 7:
            // A factor of 3.9 instead of 4 keeps the top value inside the enum: 1 gives 3, and 0.5
            // gives 1.
            mode = static_cast<int32_t>(3.9f * x);
            break;
        default:
            break;
    }
}

void FX_Stereo::process(float** io, int32_t frames, double)
{
    if (line.empty())
        return;
    float* cells = line.data();
    const int32_t length = line.length();
    // A negative width inverts the side signal, which exchanges left and right.
    const float e = mode == kSwap ? -width : width;
    const float g = outputGain;
    const bool writeSide = mode == kAdjust || mode == kSwap;
    float* left = io[0];
    float* right = io[1];

    for (int32_t i = 0; i < frames; ++i)
    {
        const float l = left[i];
        const float r = right[i];
        const float side = l - r;
        const float mid = l + r;
        cells[writePos] = (writeSide ? side : mid) + denormalOffset;
        const float d = cells[fxTap(writePos, delay, length)];
        lp1 += (d - lp1) * splitHigh;
        lp2 += (lp1 - lp2) * splitLow;
        // Equal weights add the bands back up to d. At width 2 and weights of 0.5, p equals d;
        // were d the undelayed side, a gain of 0.5 would give left = 0.5 * (l + r + l - r) = l.
        const float p = (d - lp1) * e * bandHigh + (lp1 - lp2) * e * bandMid + lp2 * e * bandLow;
        if (mode == kHaas)
        {
            left[i] = g * mid;
            right[i] = g * p;
        }
        else
        {
            left[i] = g * (mid + p);
            right[i] = g * (mid - p);
        }
        writePos = fxStepDown(writePos, length);
    }
    denormalOffset = -denormalOffset;
}

void FX_Stereo::getParameterName(int32_t slot, char* text)
{
    static const char* const names[] = {"Output", "", "Delay", "Width", "Low", "Mid", "High", "Mode"};
    if (slot == -1)
        std::snprintf(text, kTextSize, "%s", "Stereo Width");
    else if (slot >= 0 && slot <= 7)
        std::snprintf(text, kTextSize, "%s", names[slot]);
    else
        FX::getParameterName(slot, text);
}

void FX_Stereo::getParameterDisplay(int32_t slot, char* text)
{
    static const char* const modes[] = {"Adjust", "Swap", "Comb", "Haas"};
    // Slot may lie outside the parameters, so paramValue is read only after the check.
    const float x = isSlot(slot) ? paramValue[slot] : 0.0f;
    switch (slot)
    {
        case 0:
            std::snprintf(text, kTextSize, "%+.1f dB", 24.0 * x - 12.0);
            break;
        case 2:
            std::snprintf(text, kTextSize, "%.3f ms", 8.0 * x * x);
            break;
        case 3:
        case 4:
        case 5:
        case 6:
            std::snprintf(text, kTextSize, "%.0f %%", 200.0 * x);
            break;
        case 7:
            std::snprintf(text, kTextSize, "%s", modes[std::clamp<int32_t>(mode, kAdjust, kHaas)]);
            break;
        default:
            FX::getParameterDisplay(slot, text);
            break;
    }
}

/*
 * Feeds a pre-delayed, filtered and diffused mono sum into six parallel combs with damped
 * feedback. The diffuser and the combs use lines of the same length and share writePos, while the
 * longer pre-delay line has its own position. setSampleRate rebuilds the lines first and reapplies
 * the parameters afterwards, since the taps are clamped to the line lengths. process leaves the
 * audio untouched until ready is set.
 */
#include "effects/fx/reverb/fx_hallrev.h"

#include <cmath>
#include <cstdio>

#include "effects/fx/reverb/fxreverbparts.h"

FX_HallRev::FX_HallRev()
{
    paramKind[1] = kFXKindNone;
    paramKind[4] = kFXKindHFDamp;
    paramValue[4] = 0.75f;
    paramKind[6] = kFXKindHFDamp;
}

void FX_HallRev::setSampleRate(float rate)
{
    ready = false;
    sampleRate = rate;
    sampleTime = 1.0f / rate;
    preWritePos = 0;
    writePos = 0;
    lowPass = 0.0f;
    highPass = 0.0f;
    for (float& y : combState)
        y = 0.0f;
    const int32_t length = static_cast<int32_t>(0.1f * rate);
    // Holds 0.4 s; the longest pre-delay request is 0.399 s, at 48000 Hz 19152 of 19200 samples.
    preDelayLine.prepare(4 * length);
    diffuserLine.prepare(length);
    for (FXDelayLine& line : combLines)
        line.prepare(length);
    applyAllParameters();
    ready = !preDelayLine.empty() && !diffuserLine.empty() && !combLines[kCombs - 1].empty();
}

void FX_HallRev::computeTaps()
{
    const int32_t length = diffuserLine.length();
    // The four segments add up to about 2.39 * f, or 84 ms, and so fit the 0.1 s line.
    const float f = combBase * 0.39f;
    const float segments[4] = {f * 0.3747f, f * 0.2823f, f * 0.7309f, f};
    fxDiffuserTaps(segments, length, diffuserTaps);
    const float ratios[kCombs] = {1.0f, 0.9231f, 0.9444f, 0.8971f, 0.918f, 0.8929f};
    float distance = combBase;
    for (int32_t k = 0; k < kCombs; ++k)
    {
        // Each ratio applies to the previous distance, not to combBase. At 48000 Hz the taps run
        // 4320, 3987, 3766, 3378, 3101 and 2769 samples; the uneven spacing keeps the echoes of
        // the combs from falling together.
        distance *= ratios[k];
        combTaps[k] = fxClampDistance(static_cast<int32_t>(distance), length);
    }
}

void FX_HallRev::setParameter(int32_t slot, float value)
{
    if (!isSlot(slot))
        return;
    FX::setParameter(slot, value);
    const float v = value;
    switch (slot)
    {
        case 0:
            mix = v;
            break;
        case 2:
            // The feedback lies between -0.58 and -0.98. Its size must stay below 1 or the combs
            // would not die away; the negative sign inverts the echo on each pass. Time changes
            // only this gain, as combBase follows the sample rate alone.
            combGain = -0.4f * v - 0.58f;
            combBase = 0.09f * sampleRate;
            computeTaps();
            break;
        case 3:
            preDelay = fxClampDistance(static_cast<int32_t>(0.399f * sampleRate * v * v), preDelayLine.length());
            break;
        case 4:
            dampCoeff = fxReverbHFCoeff(v, sampleRate);
            break;
        case 5:
            highPassCoeff = 2000.0f * v / sampleRate;
            break;
        case 6:
            lowPassCoeff = fxReverbHFCoeff(v, sampleRate);
            break;
        default:
            break;
    }
}

void FX_HallRev::process(float** io, int32_t frames, double)
{
    if (!ready)
        return;
    float* left = io[0];
    float* right = io[1];
    float* pre = preDelayLine.data();
    const int32_t preLength = preDelayLine.length();
    float* diffuser = diffuserLine.data();
    const int32_t length = diffuserLine.length();
    float* combs[kCombs];
    for (int32_t k = 0; k < kCombs; ++k)
        combs[k] = combLines[k].data();
    static constexpr float kGains[4] = {0.833f, 0.833f, 0.65f, 0.65f};
    const auto plain = [](float value) { return value; };

    for (int32_t i = 0; i < frames; ++i)
    {
        const float inLeft = left[i];
        const float inRight = right[i];
        pre[preWritePos] = inLeft + inRight;
        const float tap = pre[fxTap(preWritePos, preDelay, preLength)];
        preWritePos = fxStepDown(preWritePos, preLength);
        lowPass = lowPass + (0.2f * tap - lowPass) * lowPassCoeff + denormalOffset;
        const float x = lowPass - highPass;
        highPass = highPass + x * highPassCoeff;

        const float diffused = fxDiffuse(diffuser, length, writePos, diffuserTaps, kGains, x, plain);
        // Moves before the combs run, so they read and write at the new position while the
        // diffuser used the old one.
        writePos = fxStepDown(writePos, length);

        float taps[kCombs];
        for (int32_t k = 0; k < kCombs; ++k)
        {
            taps[k] = combs[k][fxTap(writePos, combTaps[k], length)];
            // The one-pole filter sits inside the feedback loop, so the highs lose more on every
            // pass and fade sooner than the lows.
            combState[k] = combState[k] + (combGain * taps[k] - combState[k]) * dampCoeff;
            combs[k][writePos] = combState[k] + diffused;
        }
        // The outputs take the taps before damping. Even combs go left and odd ones right, which
        // gives the two sides different echoes.
        const float wetLeft = diffused + combGain * (taps[0] + taps[2] + taps[4]);
        const float wetRight = diffused + combGain * (taps[1] + taps[3] + taps[5]);
        left[i] = inLeft + (wetLeft - inLeft) * mix;
        right[i] = inRight + (wetRight - inRight) * mix;
    }
    denormalOffset = -denormalOffset;
}

void FX_HallRev::getParameterName(int32_t slot, char* text)
{
    const char* name = nullptr;
    switch (slot)
    {
        case -1:
            name = "Hall Reverb";
            break;
        case 2:
            name = "Time";
            break;
        case 3:
            name = "Pre Del";
            break;
        case 5:
            name = "Low EQ";
            break;
        case 6:
            name = "Hi EQ";
            break;
        default:
            // The base class writes the text itself, so this must return before the snprintf
            // below.
            FX::getParameterName(slot, text);
            return;
    }
    std::snprintf(text, kTextSize, "%s", name);
}

void FX_HallRev::getParameterDisplay(int32_t slot, char* text)
{
    if (slot == 2)
    {
        const float v = paramValue[2];
        std::snprintf(text, kTextSize, "%.2f s", 9.5 * v * v * v + 0.5);
    }
    else if (slot == 3)
    {
        const float v = paramValue[3];
        std::snprintf(text, kTextSize, "%.0f ms", 400.0 * v * v);
    }
    else
    {
        FX::getParameterDisplay(slot, text);
    }
}

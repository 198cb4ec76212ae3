/*
 * Turns the filtered mono sum into a dense burst of echoes using consecutive segments of a single
 * delay line. The diffuser runs over the first three taps, and its output feeds two all-passes
 * that occupy the segments after them, one for each output. Since everything shares writePos, the
 * whole structure moves by one step per sample. The taps depend on the line length, so
 * setSampleRate prepares the line before it reapplies the parameters.
 */
#include "effects/fx/reverb/fx_earlyref.h"

#include <cmath>
#include <cstdio>

#include "effects/fx/reverb/fxreverbparts.h"

FX_EarlyRef::FX_EarlyRef()
{
    paramKind[1] = kFXKindNone;
    paramKind[4] = kFXKindHFDamp;
    paramValue[4] = 0.75f;
}

void FX_EarlyRef::setSampleRate(float rate)
{
    sampleRate = rate;
    sampleTime = 1.0f / rate;
    writePos = 0;
    lowPass = 0.0f;
    highPass = 0.0f;
    line.prepare(static_cast<int32_t>(0.2f * rate));
    applyAllParameters();
}

void FX_EarlyRef::setParameter(int32_t slot, float value)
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
        {
            // At 48000 Hz, v = 0.5 gives 300 + 10 = 310 samples and an all-pass gain of 0.7. The
            // added 10 keeps the shortest segment above two samples at v = 0.
            baseLength = static_cast<int32_t>(std::floor(0.025f * sampleRate * v * v)) + 10;
            allpassGain = -0.4f * v + 0.9f;
            const float d = static_cast<float>(baseLength);
            const float segments[5] = {d * 0.3747f, d * 0.2823f, d * 0.7309f, d, d * 0.913f};
            fxDiffuserTaps(segments, line.length(), taps);
            break;
        }
        case 3:
            highPassCoeff = 2000.0f * v / sampleRate;
            break;
        case 4:
            lowPassCoeff = fxReverbHFCoeff(v, sampleRate);
            break;
        default:
            break;
    }
}

void FX_EarlyRef::process(float** io, int32_t frames, double)
{
    if (line.empty())
        return;
    float* cells = line.data();
    const int32_t length = line.length();
    const float a = allpassGain;
    const float gains[3] = {0.83333f * a, 0.83333f * a, a};
    const int32_t chainTaps[3] = {taps[0], taps[1], taps[2]};
    const float offset = denormalOffset;
    const auto withOffset = [offset](float value) { return value + offset; };
    float* left = io[0];
    float* right = io[1];

    for (int32_t i = 0; i < frames; ++i)
    {
        const float inLeft = left[i];
        const float inRight = right[i];
        lowPass = lowPass + (inLeft + inRight - lowPass) * lowPassCoeff + offset;
        // highPass is itself a slow low-pass; subtracting it from lowPass removes the lows from x.
        const float x = lowPass - highPass;
        highPass = highPass + x * highPassCoeff + offset;

        const float t3 = fxDiffuse(cells, length, writePos, chainTaps, gains, x, withOffset);
        const int32_t p3 = fxTap(writePos, taps[2], length);
        const int32_t p4 = fxTap(writePos, taps[3], length);
        const int32_t p5 = fxTap(writePos, taps[4], length);
        // Both all-passes take t3 as input. The cell at p4 is the end of the first and the start
        // of the second, so t4 has to read it before the second one stores there.
        const float t4 = cells[p4] - a * t3;
        cells[p3] = t3 + a * t4 + offset;
        const float t5 = cells[p5] - a * t3;
        cells[p4] = t3 + a * t5 + offset;
        writePos = fxStepDown(writePos, length);

        left[i] = inLeft + (t5 - inLeft) * mix;
        right[i] = inRight + (t4 - inRight) * mix;
    }
    // The sign changes with each block so that the small offset does not pile up in one direction.
    denormalOffset = -denormalOffset;
}

void FX_EarlyRef::getParameterName(int32_t slot, char* text)
{
    const char* name = slot == -1 ? "Early Reflections" : fxReverbSlotName(slot);
    if (name)
        std::snprintf(text, kTextSize, "%s", name);
    else
        FX::getParameterName(slot, text);
}

void FX_EarlyRef::getParameterDisplay(int32_t slot, char* text)
{
    if (slot == 2)
        std::snprintf(text, kTextSize, "%.0f ms", 250.0 * paramValue[2] * paramValue[2]);
    else
        FX::getParameterDisplay(slot, text);
}

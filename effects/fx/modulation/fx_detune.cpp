/*
 * Shifts the two channels by small opposite amounts of pitch. Each is written to its own line and
 * read at a drifting delay: growing on the left, which lowers the pitch, and shrinking on the
 * right, which raises it. The drift stays within one window, and tap hides the jump back by
 * cross-fading with a second read one window farther on. Feedback from the last outputs enters
 * with the input, along the path that routing selects.
 */
#include "effects/fx/modulation/fx_detune.h"

#include <cmath>
#include <cstdio>

FX_Detune::FX_Detune()
{
    paramKind[1] = kFXKindNone;
    paramKind[3] = kFXKindDelay;
}

void FX_Detune::setSampleRate(float rate)
{
    sampleRate = rate;
    sampleTime = 1.0f / rate;
    writeIndex = 0;
    phase[0] = phase[1] = 0.0f;
    lastOutput[0] = lastOutput[1] = 0.0f;
    for (FXDelayLine& line : lines)
        line.prepare(static_cast<int32_t>(1.2f * rate), 2);
    lineLength = lines[0].length();
    applyAllParameters();
}

// x from 0 to 1 spans 5 to 40 ms, or 240 to 1920 samples at 48000 Hz.
void FX_Detune::setWindow(float x)
{
    // At least one sample, so the cross-fade position phase / W stays finite.
    window = static_cast<int32_t>((0.035f * x + 0.005f) * sampleRate);
    if (window < 1)
        window = 1;
}

void FX_Detune::setParameter(int32_t slot, float value)
{
    if (!isSlot(slot))
        return;
    FX::setParameter(slot, value);
    const float x = value;
    if (slot == 0)
    {
        mix = x;
    }
    else if (slot == 2)
    {
        // exp(0.028881133 x^2) is 50 x^2 cents.
        const float a = std::exp(0.028881133f * x * x);
        // At the full setting a is about 1.0293, so the left delay grows by 0.0293 samples per
        // sample while the right one shrinks by 0.0285.
        increment[0] = a - 1.0f;
        increment[1] = 1.0f / a - 1.0f;
    }
    else if (slot == 3)
    {
        setWindow(x);
    }
}

float FX_Detune::tap(const float* line, float& tapPhase, float tapIncrement, int32_t extra) const
{
    const float w = static_cast<float>(window);
    tapPhase += tapIncrement;
    if (tapPhase >= w)
        tapPhase -= w;
    else if (tapPhase < 0.0f)
        tapPhase += w;
    // An increment beyond one window (not reachable from the slots) must not
    // leave the line either.
    if (!(tapPhase >= 0.0f && tapPhase < w))
        tapPhase = 0.0f;
    const int32_t whole = static_cast<int32_t>(tapPhase);
    const float fraction = tapPhase - static_cast<float>(whole);
    int32_t p = extra + whole + writeIndex;
    while (p >= lineLength)
        p -= lineLength;
    int32_t q = p + window;
    while (q >= lineLength)
        q -= lineLength;
    // The cell after the last index is the guard copy of cell 0, so p and q need wrapping but
    // their neighbours do not.
    const float a = line[p] + (line[p + 1] - line[p]) * fraction;
    const float b = line[q] + (line[q + 1] - line[q]) * fraction;
    // g falls from 1 to 0 as the phase crosses the window. At phase 0 only b sounds, one window
    // back; near phase w only a sounds, at that same distance, so the wrap is seamless. Halfway, b
    // has weight 0.4375.
    const float g = 1.0f - tapPhase / w;
    const float g2 = g * g;
    return a + (2.0f * g2 - g2 * g2) * (b - a);
}

void FX_Detune::process(float** io, int32_t frames, double)
{
    // This line is prepared after lines[0], so cells here mean that both have them.
    if (lines[1].empty())
        return;
    float* left = lines[0].data();
    float* right = lines[1].data();
    int32_t extra = offset;
    const float zero = 0.0f;
    // Pointers rather than values, so the loop sees the outputs as they are renewed on each
    // sample.
    const float* sourceLeft = &lastOutput[0];
    const float* sourceRight = &lastOutput[1];
    switch (routing)
    {
        case kFromLeft:
            sourceRight = &lastOutput[0];
            break;
        case kNoDelay:
            lastOutput[0] = lastOutput[1] = 0.0f;
            sourceLeft = sourceRight = &zero;
            extra = 0;
            break;
        case kCrossed:
            sourceLeft = &lastOutput[1];
            sourceRight = &lastOutput[0];
            break;
        case kFromRight:
            sourceLeft = &lastOutput[1];
            break;
        default:
            break;
    }
    const float m = mix;
    const float dry = 1.0f - m * m;
    const float wet = 2.0f * m - m * m;
    float* outLeft = io[0];
    float* outRight = io[1];

    for (int32_t i = 0; i < frames; ++i)
    {
        if (--writeIndex < 0)
        {
            writeIndex = lineLength - 1;
            // Cell 0 was written one sample ago, so the guard copy is fresh before reads reach the
            // end of the line.
            left[lineLength] = left[0];
            right[lineLength] = right[0];
        }
        const float l = outLeft[i];
        const float r = outRight[i];
        // Both lines are written before either tap runs, so crossed routing uses outputs of the
        // same age and a tap at distance 0 finds the current sample.
        left[writeIndex] = l + feedback * *sourceLeft;
        right[writeIndex] = r + feedback * *sourceRight;
        lastOutput[0] = tap(left, phase[0], increment[0], extra);
        outLeft[i] = l * dry + lastOutput[0] * wet;
        lastOutput[1] = tap(right, phase[1], increment[1], extra);
        outRight[i] = r * dry + lastOutput[1] * wet;
    }
}

void FX_Detune::getParameterName(int32_t slot, char* text)
{
    if (slot == -1 || slot == 2)
        std::snprintf(text, kTextSize, "%s", "Detune");
    else if (slot == 3)
        std::snprintf(text, kTextSize, "%s", "Latency");
    else
        FX::getParameterName(slot, text);
}

void FX_Detune::getParameterDisplay(int32_t slot, char* text)
{
    if (slot == 2)
        // 0xA2 is the cent sign in Mac OS Roman.
        std::snprintf(text, kTextSize, "%4.1f \xA2", 50.0 * paramValue[2] * paramValue[2]);
    else if (slot == 3)
        std::snprintf(text, kTextSize, "%4.0f ms", 35.0 * paramValue[3] + 5.0);
    else
        FX::getParameterDisplay(slot, text);
}

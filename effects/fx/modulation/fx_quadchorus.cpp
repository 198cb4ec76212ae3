/*
 * Records a filtered mono sum with feedback and plays it back through four gliding heads, two for
 * each output channel. setParameter derives the sweep, delay and filter values, and process
 * updates the heads once per kPeriod samples. Within a sample the heads are read first, because
 * their sum feeds the filter whose output is then written. The line, both filter states and the
 * phases carry over between blocks.
 */
#include "effects/fx/modulation/fx_quadchorus.h"

#include <cstdio>

#include "effects/fx/modulation/fxlfo.h"

FX_QuadChorus::FX_QuadChorus()
{
    paramKind[1] = kFXKindNone;
}

void FX_QuadChorus::setSampleRate(float sr)
{
    sampleRate = sr;
    sampleTime = 1.0f / sr;
    countdown = 1;
    phases[0] = phases[1] = 0.0f;
    state1 = state2 = 0.0f;
    line.prepare(static_cast<int32_t>(0.1f * sr));
    applyAllParameters();
}

void FX_QuadChorus::setParameter(int32_t slot, float value)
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
            increment = 108.8f * fxLfoRate(paramValue[2]) / sampleRate;
            // The depth formula also uses slot 2, so a rate change must continue into it.
            [[fallthrough]];
        case 3:
            // Faster sweeps get less depth: at 44100 Hz with slot 3 at 1 it falls from 2116.8
            // samples at the slowest setting to 705.6 at the fastest.
            depth = paramValue[3] * paramValue[3] * (0.048f - 0.032f * paramValue[2]) * sampleRate;
            break;
        case 4:
            // The extra sample keeps the pre-delay at 1 or more, since process reads the heads
            // before it writes the current input.
            preDelay = 0.024f * sampleRate * value + 1.0f;
            break;
        case 5:
            // Exactly 0.5 still counts as low-pass. At 44100 Hz a value of 0.6 gives a high-pass
            // coefficient of (320 + 50) / 44100 = 0.0084.
            highPassMode = value > 0.5f;
            if (highPassMode)
                toneCoeff = (32000.0f * (value - 0.5f) * (value - 0.5f) + 50.0f) / sampleRate;
            else
                toneCoeff = (160000.0f * value * value + 4000.0f) / sampleRate;
            break;
        case 6:
            // Four heads are summed into the feedback, so the strongest setting of -0.24 amounts
            // to 0.96 in total, still below 1.
            feedback = -0.23f * value - 0.01f;
            break;
        default:
            break;
    }
}

void FX_QuadChorus::process(float** io, int32_t frames, double)
{
    if (line.empty())
        return;
    const float m = mix;
    const float wet = 0.25f * (2.0f * m - m * m);
    const float dry = 1.0f - m * m;
    float* left = io[0];
    float* right = io[1];

    for (int32_t i = 0; i < frames; ++i)
    {
        if (--countdown <= 0)
        {
            countdown = kPeriod;
            phases[0] = fxAdvanceTriangle(phases[0], increment);
            // The unequal rate lets the two pairs drift against each other instead of repeating in
            // step.
            phases[1] = fxAdvanceTriangle(phases[1], 1.41f * increment);
            for (int32_t pair = 0; pair < 2; ++pair)
            {
                const float t = fxTriangle(phases[pair]) * depth;
                line.aim(2 * pair, t + preDelay, kPeriod);
                // Within a pair the distances always add up to 2 * preDelay + depth. With 441, 200
                // and t = 50 they are 491 and 591, so one head moves away as the other approaches.
                line.aim(2 * pair + 1, preDelay + depth - t, kPeriod);
            }
        }
        float h[4];
        for (int32_t k = 0; k < 4; ++k)
        {
            h[k] = line.read(k);
            line.advance(k);
        }
        const float inLeft = left[i];
        const float inRight = right[i];
        const float wetLeft = h[0] + h[1];
        const float wetRight = h[2] + h[3];
        left[i] = dry * inLeft + wet * wetLeft;
        right[i] = dry * inRight + wet * wetRight;
        // x is the high-pass output, formed from the states of the previous sample. state1 must be
        // updated before state2, which integrates the new value.
        const float x = inLeft + inRight - state2 - state1 + (wetLeft + wetRight) * feedback;
        state1 = state1 + toneCoeff * x;
        state2 = state2 + toneCoeff * state1;
        line.write(highPassMode ? x : state2);
        line.moveDown();
    }
}

void FX_QuadChorus::getParameterName(int32_t slot, char* text)
{
    static const char* const names[] = {"Pre Del", "Tone", "Feedback"};
    if (slot == -1)
        std::snprintf(text, kTextSize, "%s", "Quad Chorus");
    else if (slot >= 4 && slot <= 6)
        std::snprintf(text, kTextSize, "%s", names[slot - 4]);
    else
        FX::getParameterName(slot, text);
}

void FX_QuadChorus::getParameterDisplay(int32_t slot, char* text)
{
    if (slot == 4)
        std::snprintf(text, kTextSize, "%4.1f ms", 24.0 * paramValue[4]);
    else if (slot == 5)
        std::snprintf(text, kTextSize, "%.0f %%", 200.0 * paramValue[5] - 100.0);
    else
        FX::getParameterDisplay(slot, text);
}

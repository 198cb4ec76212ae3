/*
 * Runs the sum of both inputs through a chain of all-pass stages and mixes the result with the dry
 * signal, where the phase shifts cause moving notches. Every kPeriod samples process derives two
 * target coefficients from the sweep, half a cycle apart, and glides to them linearly. The left
 * output takes the whole chain; the right leaves it one stage early and ends in rightStage.
 */
#include "effects/fx/modulation/fx_deepphaser.h"

#include <cmath>
#include <cstdio>

#include "effects/fx/modulation/fxlfo.h"

FX_DeepPhaser::FX_DeepPhaser()
{
    paramKind[1] = kFXKindNone;
    paramKind[4] = kFXKindFeedback;
    paramKind[5] = kFXKindPhase;
    paramValue[5] = 0.5f;
    paramValue[6] = 0.5f;
}

void FX_DeepPhaser::setSampleRate(float rate)
{
    sampleRate = rate;
    sampleTime = 1.0f / rate;
    countdown = 1;
    phase = 0.0f;
    rightOffset = 1.0f;
    limit = 20000.0f / rate;
    envelope = 0.0f;
    accumulator = 0.0f;
    coeffA = coeffB = stepA = stepB = 0.0f;
    lastOutput = 0.0f;
    for (FXAllpass& stage : stages)
        stage.state = 0.0f;
    rightStage.state = 0.0f;
    applyAllParameters();
}

void FX_DeepPhaser::setParameter(int32_t slot, float value)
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
            // The phase spans 2 and moves once per 32 samples, hence 64: at 1 Hz and 48000 Hz it
            // needs 1500 updates, one second, for a cycle.
            increment = 64.0f * fxLfoRate(paramValue[2]) / sampleRate;
            break;
        case 3:
            depth = (160.0f * value) * (160.0f * value) / sampleRate;
            break;
        case 4:
            // Stays below 1 so that the loop dies away, as an all-pass chain at rest has gain 1 at
            // every frequency.
            feedback = 0.8f * value;
            break;
        case 5:
        {
            const float c = 29.5f * value;
            // The 500 keeps the coefficient above -1 at the lowest setting. At 48000 Hz a value of
            // 0.5 gives 3709 / 48000 - 1, about -0.923.
            centre = (c * c * c + 500.0f) / sampleRate - 1.0f;
            break;
        }
        case 6:
            envelopeMod = value - 0.5f;
            break;
        case 7:
            // A higher value follows more slowly: at 48000 Hz the share taken per update falls
            // from about 0.099 at 0 to 0.0002 at 1.
            envelopeCoeff = 1.0f - std::exp(-(5000.0f * (1.0f - value) * (1.0f - value) + 10.0f) / sampleRate);
            break;
        default:
            break;
    }
}

void FX_DeepPhaser::process(float** io, int32_t frames, double)
{
    const float m = mix;
    const float wet = m - 0.5f * m * m;
    const float dry = 1.0f - m * m;
    float* left = io[0];
    float* right = io[1];

    for (int32_t i = 0; i < frames; ++i)
    {
        if (--countdown <= 0)
        {
            countdown = kPeriod;
            phase += increment;
            if (phase > 1.0f)
                phase -= 2.0f;
            // Squaring the ramp from -1 to 1 gives a curve that falls from centre + depth to
            // centre and rises again.
            const float t0 = phase * phase * depth + centre;
            envelope = envelope + (accumulator - envelope) * envelopeCoeff;
            const float g = envelopeMod;
            // In silence both forms give t0. As the level grows, a negative g draws the
            // coefficient towards -1 and a positive one towards limit, without passing either.
            const float targetA =
                g < 0.0f ? std::exp(envelope * g) * (t0 + 1.0f) - 1.0f : std::exp(-envelope * g) * (t0 - limit) + limit;
            accumulator = 0.0f;
            float other = phase + rightOffset;
            if (other > 1.0f)
                other -= 2.0f;
            // Follows the sweep alone; the input level does not bend it.
            const float targetB = other * other * depth + centre;
            stepA = (targetA - coeffA) / static_cast<float>(kPeriod);
            stepB = (targetB - coeffB) / static_cast<float>(kPeriod);
        }
        coeffA += stepA;
        coeffB += stepB;
        const float inLeft = left[i];
        const float inRight = right[i];
        const float s = inLeft + inRight;
        accumulator += std::fabs(s);
        float y = s - feedback * lastOutput;
        float eleventh = 0.0f;
        for (int32_t k = 0; k < kStages; ++k)
        {
            y = stages[k].run(y, coeffA);
            if (k == kStages - 2)
                eleventh = y;
        }
        lastOutput = y;
        left[i] = wet * y + dry * inLeft;
        right[i] = wet * rightStage.run(eleventh, coeffB) + dry * inRight;
    }
}

void FX_DeepPhaser::getParameterName(int32_t slot, char* text)
{
    static const char* const names[] = {"Centre", "Env Mod", "Env Rate"};
    if (slot == -1)
        std::snprintf(text, kTextSize, "%s", "Deep Phaser");
    else if (slot >= 5 && slot <= 7)
        std::snprintf(text, kTextSize, "%s", names[slot - 5]);
    else
        FX::getParameterName(slot, text);
}

void FX_DeepPhaser::getParameterDisplay(int32_t slot, char* text)
{
    // The middle setting shows 0 %, where envelopeMod is 0 and the level has no effect.
    if (slot == 6)
        std::snprintf(text, kTextSize, "%.0f %%", 200.0 * paramValue[6] - 100.0);
    else
        FX::getParameterDisplay(slot, text);
}

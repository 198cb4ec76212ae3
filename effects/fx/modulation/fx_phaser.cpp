/*
 * Runs each channel through its own all-pass chain and blends the result with the input, so that
 * phase differences carve moving notches. One phase drives both channels, the right one reading it
 * at an offset. Every kPeriod samples process turns the phase into a target coefficient per
 * channel and ramps towards it. Filter states, ramps and the feedback sample outlive a block, and
 * setSampleRate resets them before applying the slots.
 */
#include "effects/fx/modulation/fx_phaser.h"

#include <cstdio>

#include "effects/fx/modulation/fxlfo.h"

FX_Phaser::FX_Phaser()
{
    paramKind[1] = kFXKindNone;
    paramKind[4] = kFXKindFeedback;
    paramKind[5] = kFXKindPhase;
    paramValue[5] = 0.5f;
    paramValue[6] = 0.5f;
}

void FX_Phaser::setSampleRate(float rate)
{
    // The sweep's coefficients are laid out for 20000 Hz and above.
    sampleRate = rate < 20000.0f ? 20000.0f : rate;
    sampleTime = 1.0f / sampleRate;
    countdown = 1;
    phase = 0.0f;
    for (int32_t c = 0; c < 2; ++c)
    {
        coeff[c] = 0.0f;
        coeffStep[c] = 0.0f;
        lastOutput[c] = 0.0f;
        for (FXAllpass& stage : stages[c])
            stage.state = 0.0f;
    }
    applyAllParameters();
}

void FX_Phaser::setParameter(int32_t slot, float value)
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
            // The phase range is 2 wide and advances once per 32 samples, hence the factor 64.
            increment = 64.0f * fxLfoRate(paramValue[2]) / sampleRate;
            break;
        case 3:
            depth = (160.0f * value) * (160.0f * value) / sampleRate;
            break;
        case 4:
            feedback = 0.97f * value;
            break;
        case 5:
            // One unit is half a cycle, so the default 0.5 puts the right channel at its highest
            // coefficient when the left is at its lowest.
            stereoOffset = 2.0f * value;
            break;
        case 6:
        {
            const float c = 29.5f * value;
            // This is the sweep's lowest coefficient. At 0.5 and 44100 Hz, c is 14.75 and the
            // result is (3209 + 500) / 44100 - 1 = -0.916.
            centre = (c * c * c + 500.0f) / sampleRate - 1.0f;
            break;
        }
        default:
            break;
    }
}

void FX_Phaser::process(float** io, int32_t frames, double)
{
    const float m = mix;
    const float wet = 2.0f * m - m * m;
    const float dry = 1.0f - m * m;

    for (int32_t i = 0; i < frames; ++i)
    {
        if (--countdown <= 0)
        {
            countdown = kPeriod;
            phase += increment;
            // The squared phase has the same value at -1 and 1, so the wrap causes no jump in the
            // target.
            if (phase > 1.0f)
                phase -= 2.0f;
            float right = phase + stereoOffset;
            if (right > 1.0f)
                right -= 2.0f;
            const float targets[2] = {phase * phase * depth + centre, right * right * depth + centre};
            for (int32_t c = 0; c < 2; ++c)
                coeffStep[c] = (targets[c] - coeff[c]) / static_cast<float>(kPeriod);
        }
        for (int32_t c = 0; c < 2; ++c)
        {
            // Stepping before use makes the last sample of the period land on the target, apart
            // from rounding.
            coeff[c] += coeffStep[c];
            const float u = io[c][i] + denormalOffset;
            // Feedback takes the chain's output from one sample earlier, and its gain is at most
            // 0.97 for slot values within 0 ... 1.
            float y = u + feedback * lastOutput[c];
            for (FXAllpass& stage : stages[c])
                y = stage.run(y, coeff[c]);
            lastOutput[c] = y;
            io[c][i] = wet * y + dry * u;
        }
    }
    denormalOffset = -denormalOffset;
}

void FX_Phaser::getParameterName(int32_t slot, char* text)
{
    const char* name = nullptr;
    if (slot == -1)
        name = "Phaser";
    else if (slot == 5)
        name = "Stereo";
    else if (slot == 6)
        name = "Centre";
    if (name)
        std::snprintf(text, kTextSize, "%s", name);
    else
        FX::getParameterName(slot, text);
}

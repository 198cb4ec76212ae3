/*
 * Produces a reverb that holds its level and then stops. The filtered and diffused mono sum is
 * recorded in the first tap line, and the other four repeat it without loss until a delayed
 * negative copy from the first line cancels them. setParameter only marks a change of time as
 * pending; process then runs setSampleRate to clear the lines and positions before it touches any
 * audio.
 */
#include "effects/fx/reverb/fx_nonlinrev.h"

#include <cmath>
#include <cstdio>

#include "effects/fx/reverb/fxreverbparts.h"

namespace
{

float flushTiny(float value)
{
    // Decaying feedback would otherwise drift into denormal floats, which are slow on many
    // processors.
    return std::fabs(value) < 1e-8f ? 0.0f : value;
}

}  // namespace

FX_NonLinRev::FX_NonLinRev()
{
    paramKind[1] = kFXKindNone;
    paramKind[4] = kFXKindHFDamp;
    paramValue[4] = 0.75f;
}

void FX_NonLinRev::setSampleRate(float rate)
{
    sampleRate = rate;
    sampleTime = 1.0f / rate;
    diffuserWritePos = 0;
    tapWritePos = 0;
    lowPass = 0.0f;
    highPass = 0.0f;
    diffuserLine.prepare(static_cast<int32_t>(0.5f * rate));
    for (FXDelayLine& line : tapLines)
        line.prepare(static_cast<int32_t>(rate));
    applyAllParameters();
}

int32_t FX_NonLinRev::evenUnit() const
{
    // From 6 upwards the unit is made even so that process can halve it without a remainder: 9
    // becomes 8, while 5 stays 5.
    return tapUnit >= 6 ? tapUnit & ~1 : tapUnit;
}

void FX_NonLinRev::setParameter(int32_t slot, float value)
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
            // At 48000 Hz, v = 1 asks for 24000 samples; 24000 / 2520 is 9.52, so the unit is 9.
            tapUnit = static_cast<int32_t>((0.45f * v + 0.05f) * sampleRate / 2520.0f);
            if (tapUnit <= 0)
                tapUnit = 1;
            diffuserBase = static_cast<int32_t>(std::floor(0.05209f * sampleRate * (0.44f * v + 0.1f)));
            const float d = static_cast<float>(diffuserBase);
            const float segments[4] = {d, d * 0.79f, d * 0.79f * 0.79f, d * 0.79f * 0.79f * 0.79f};
            fxDiffuserTaps(segments, diffuserLine.length(), diffuserTaps);
            // Echoes already circulating would miss their cancelling copy once the distances
            // change, and at a feedback of 1 they would go on sounding.
            resetPending = true;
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

void FX_NonLinRev::process(float** io, int32_t frames, double)
{
    if (resetPending)
    {
        // Same rate, same line lengths: this clears and allocates nothing.
        setSampleRate(sampleRate);
        // Has to come after the call: reapplying slot 2 sets the flag again, and clearing it
        // earlier would cause a reset in every block.
        resetPending = false;
    }
    if (tapLines[kTapLines - 1].empty())
        return;

    const int32_t unit = evenUnit();
    // The gate must be a whole number of passes through each loop. For a unit of 8, half is 4 and
    // the gate 20160 samples: 10 passes of 2016, 14 of 1440, 16 of 1260 and 18 of 1120.
    const int32_t half = unit >= 6 ? unit / 2 : unit;
    const int32_t tapLength = tapLines[0].length();
    // The gate fits the line at any usual rate; at very low rates the
    // distances are held inside it.
    const int32_t distances[kTapLines] = {
        fxClampDistance(2520 * unit, tapLength), fxClampDistance(504 * half, tapLength),
        fxClampDistance(360 * half, tapLength), fxClampDistance(315 * half, tapLength),
        fxClampDistance(280 * half, tapLength)};
    float* lines[kTapLines];
    for (int32_t k = 0; k < kTapLines; ++k)
        lines[k] = tapLines[k].data();
    float* diffuser = diffuserLine.data();
    const int32_t diffuserLength = diffuserLine.length();
    static constexpr float kGains[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    const float dry = 1.0f - mix * mix;
    const float wet = 0.2f * mix * mix;
    float* left = io[0];
    float* right = io[1];

    for (int32_t i = 0; i < frames; ++i)
    {
        const float inLeft = left[i];
        const float inRight = right[i];
        lowPass = flushTiny(lowPass + (inLeft + inRight - lowPass) * lowPassCoeff);
        highPass = flushTiny(highPass);
        const float x = lowPass - highPass;
        highPass = highPass + x * highPassCoeff;

        const float a4 = fxDiffuse(diffuser, diffuserLength, diffuserWritePos, diffuserTaps, kGains, x, flushTiny);
        diffuserWritePos = fxStepDown(diffuserWritePos, diffuserLength);

        tapWritePos = fxStepDown(tapWritePos, tapLength);
        // s carries each input once now and once negated a gate time later.
        const float s = a4 - lines[0][fxTap(tapWritePos, distances[0], tapLength)];
        lines[0][tapWritePos] = a4;
        float t[kTapLines];
        for (int32_t k = 1; k < kTapLines; ++k)
        {
            t[k] = lines[k][fxTap(tapWritePos, distances[k], tapLength)];
            // The loop gain is exactly 1, so a sample returns unchanged until the negated copy in
            // s meets it and removes it.
            lines[k][tapWritePos] = flushTiny(t[k] + s);
        }
        // The first two loops are common to both sides; the last two differ and give the stereo
        // width.
        const float common = a4 + t[1] - t[2];
        left[i] = inLeft * dry + (common + t[4]) * wet;
        right[i] = inRight * dry + (common + t[3]) * wet;
    }
    denormalOffset = -denormalOffset;
}

void FX_NonLinRev::getParameterName(int32_t slot, char* text)
{
    const char* name = slot == -1 ? "Non-Linear Reverb" : fxReverbSlotName(slot);
    if (name)
        std::snprintf(text, kTextSize, "%s", name);
    else
        FX::getParameterName(slot, text);
}

void FX_NonLinRev::getParameterDisplay(int32_t slot, char* text)
{
    // Shows the requested time, before it is rounded to whole tap units.
    if (slot == 2)
        std::snprintf(text, kTextSize, "%.2f s", 0.45 * paramValue[2] + 0.05);
    else
        FX::getParameterDisplay(slot, text);
}

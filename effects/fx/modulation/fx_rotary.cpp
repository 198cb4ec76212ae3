/*
 * Splits the mono sum into a low and a high band and plays them through two simulated rotors, a
 * drum for the lows and a horn for the highs. setParameter and computeTargets set the speeds to
 * aim for; controlUpdate moves the actual speeds towards them and derives drum gains, all-pass
 * ramps and the reflection delay from the phases. process calls it every kPeriod samples and does
 * the filtering and mixing. Rotor and filter state persists between blocks and starts over in
 * setSampleRate.
 */
#include "effects/fx/modulation/fx_rotary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{

constexpr float kTwoPi = 6.2831853f;

// Moves speed towards target by at most step, without passing it: a rotor at
// its target (stopped, too) stays there instead of dithering around it.
float approach(float speed, float target, float step)
{
    if (speed < target)
        return std::min(speed + step, target);
    // A speed equal to the target also gets here, and max then returns the target.
    return std::max(speed - step, target);
}

}  // namespace

FX_Rotary::FX_Rotary()
{
    paramKind[1] = kFXKindNone;
}

void FX_Rotary::setSampleRate(float rate)
{
    sampleRate = rate < 24000.0f ? 24000.0f : rate;
    sampleTime = 1.0f / sampleRate;
    drumAmp[0] = drumAmp[1] = 0.0f;
    hornPhase = hornSpeed = drumPhase = drumSpeed = 0.0f;
    crossBand = crossLow = toneBand = toneLow = 0.0f;
    for (int32_t c = 0; c < 2; ++c)
    {
        coeff[c] = coeffRamp[c] = 0.0f;
        for (FXAllpass& section : sections[c])
            section.state = 0.0f;
    }
    countdown = 1;
    kA = 6600.0f / sampleRate - 1.0f;
    kB = 42000.0f / sampleRate;
    modDepth = 3e-4f * sampleRate;
    const int32_t length = static_cast<int32_t>(0.001f * sampleRate);
    // This test has to precede prepare, which sets the new length. The indices return to 0 on a
    // change because old ones could lie beyond a shorter line.
    if (length != reflection.length() || reflection.empty())
    {
        writeIndex = 0;
        readIndex = 0;
        readFraction = 0.0f;
    }
    reflection.prepare(length, 2);
    applyAllParameters();
}

void FX_Rotary::setLink(void* link)
{
    // The pointer is kept, not owned. It must stay valid while set and reach at least two floats,
    // because process writes element 1; null turns the link off.
    linked = static_cast<float*>(link);
}

void FX_Rotary::computeTargets()
{
    // Truncation gives stop below about 0.345, slow up to about 0.69 and fast from there: 0.5
    // gives 1.45, hence mode 1.
    const int32_t mode = static_cast<int32_t>(2.9f * paramValue[2]);
    const float horn = 64.0f * hornFactor / sampleRate;
    const float drum = 64.0f * drumFactor / sampleRate;
    if (mode == 1)
    {
        hornTarget = horn * 0.85f;
        drumTarget = drum * 1.42f;
    }
    else if (mode >= 2)
    {
        hornTarget = horn * 7.5f;
        drumTarget = drum * 6.63f;
    }
    else
    {
        hornTarget = 0.0f;
        drumTarget = 0.0f;
    }
}

void FX_Rotary::setParameter(int32_t slot, float value)
{
    if (!isSlot(slot))
        return;
    FX::setParameter(slot, value);
    const float x = value;
    switch (slot)
    {
        case 0:
            mix = 0.5f * x;
            break;
        case 1:
            // Any value sent here makes the next two process calls set both rotors directly to
            // their target speeds, skipping the acceleration.
            snapCount = 2;
            break;
        case 3:
            dirt = x;
            break;
        case 4:
            // At x = 0.5 the crossover is 800 Hz, which at 44100 Hz gives a coefficient of about
            // 0.114.
            crossCoeff = kTwoPi * (200.0f + 2400.0f * x * x) / sampleRate;
            break;
        case 5:
            width = x;
            break;
        case 6:
            hornFactor = std::exp(2.0f * (x - 0.5f));
            break;
        case 7:
            drumFactor = std::exp(2.0f * (x - 0.5f));
            break;
        case 8:
            // Speed is a phase step per update and this is its change per update, so the sample
            // rate divides twice. At x = 0.5 and 44100 Hz it is about 7.2e-6.
            hornAccel = 14000.0f * std::exp(4.6f * (x - 0.5f)) / (sampleRate * sampleRate);
            break;
        case 9:
            drumAccel = 7000.0f * std::exp(4.6f * (x - 0.5f)) / (sampleRate * sampleRate);
            break;
        case 10:
            toneCoeff = kTwoPi * (200.0f + 2400.0f * x * x) / sampleRate;
            break;
        default:
            break;
    }
    // These slots feed the target speeds, so the targets must be recomputed after the switch has
    // stored the new factor.
    if (slot == 2 || slot == 6 || slot == 7)
        computeTargets();
}

void FX_Rotary::controlUpdate()
{
    const float v = width;
    hornSpeed = approach(hornSpeed, hornTarget, hornAccel);
    hornPhase += hornSpeed;
    if (hornPhase > 1.0f)
        hornPhase -= 2.0f;
    const float u = hornPhase;
    float ur = u + v;
    if (ur > 1.0f)
        ur -= 2.0f;
    // At 44100 Hz the coefficient runs from -0.850 at phase 0 to 0.102 at either end, and the
    // square makes it continuous across the wrap.
    const float targets[2] = {kA + kB * u * u, kA + kB * ur * ur};
    for (int32_t c = 0; c < 2; ++c)
        coeffRamp[c] = (targets[c] - coeff[c]) / static_cast<float>(kPeriod);

    const int32_t length = reflection.length();
    // The cosine term lies between 1 and 3, so at 44100 Hz the delay moves from 13.2 to 39.7
    // samples, within the line of 44.
    const float b = (std::cos((u + 0.5f * v) * 3.14159265f) + 2.0f) * modDepth;
    const int32_t whole = std::min(static_cast<int32_t>(b), length - 1);
    readFraction = b - static_cast<float>(static_cast<int32_t>(b));
    // The read position is set afresh from the write index here. Between updates both step down
    // together, which holds the delay constant.
    readIndex = fxTap(writeIndex, whole, length);

    drumSpeed = approach(drumSpeed, drumTarget, drumAccel);
    drumPhase += drumSpeed;
    // The drum's cycle is 4 wide and the horn's 2, so at equal speed the drum takes twice as many
    // updates to go round.
    if (drumPhase > 2.0f)
        drumPhase -= 4.0f;
    float p = drumPhase + v;
    if (p > 2.0f)
        p -= 4.0f;
    // The gain is 0.7 at phase 0, rises with distance from it and stays at 2 from 1.3 onwards.
    drumAmp[0] = std::min(std::fabs(drumPhase) + 0.7f, 2.0f);
    drumAmp[1] = std::min(std::fabs(p) + 0.7f, 2.0f);
}

void FX_Rotary::process(float** io, int32_t frames, double)
{
    if (reflection.empty())
        return;
    if (linked)
        linked[1] = std::fmod(8.0f - 8.0f * hornPhase, 8.0f);
    if (snapCount > 0)
    {
        --snapCount;
        hornSpeed = hornTarget;
        drumSpeed = drumTarget;
        // Only a stopped horn has its phase moved, so snapping to a running speed causes no phase
        // jump.
        if (hornTarget == 0.0f)
            hornPhase = drumPhase = 0.5f * width;
    }
    float* line = reflection.data();
    const int32_t length = reflection.length();
    const float t = dirt;
    const float m = mix;
    // mix is at most 0.5, so the dry gain never drops below 0.5 for slot values within 0 ... 1.
    const float dryGain = 1.0f - 2.0f * m * m;
    const float wetGain = (0.7f - 0.3f * t) * m;
    float* left = io[0];
    float* right = io[1];

    for (int32_t i = 0; i < frames; ++i)
    {
        if (--countdown <= 0)
        {
            controlUpdate();
            countdown = kPeriod;
        }
        const float l = left[i];
        const float r = right[i];
        const float s = l + r;
        // The high band is what remains after both states are removed. The band state must be
        // updated before the low state, which integrates it.
        const float high = s - crossLow - crossBand + denormalOffset;
        crossBand += crossCoeff * high;
        crossLow += crossCoeff * crossBand;
        // Dirt sets both drive and limit: at 0.5 a band value of 0.02 gives 0.1, and anything from
        // 0.1 up stays at 0.5. std::clamp needs ordered bounds, so t must not be negative.
        const float clip = std::clamp(10.0f * t * crossBand, -t, t);

        line[writeIndex] = s;
        if (--writeIndex < 0)
        {
            writeIndex = length - 1;
            // The extra element repeats line[0], which was written just now, so interpolation at
            // the last index can read its neighbour without a wrap test.
            line[length] = line[0];
        }
        // Writing moves downwards, so the element at readIndex + 1 is the older one and a larger
        // fraction means a longer delay.
        const float y = line[readIndex] + (line[readIndex + 1] - line[readIndex]) * readFraction + t * clip;
        readIndex = fxStepDown(readIndex, length);

        const float toneHigh = y - toneLow - toneBand;
        toneBand += toneCoeff * toneHigh;
        toneLow += toneCoeff * toneBand;
        const float horn = high - toneBand;

        float out[2];
        for (int32_t c = 0; c < 2; ++c)
        {
            float a = horn;
            for (FXAllpass& section : sections[c])
                a = section.run(a, coeff[c]);
            coeff[c] += coeffRamp[c];
            out[c] = a;
        }
        // Both channels share the two bands and differ through their own drum gain and all-pass
        // chain, which creates the stereo movement.
        left[i] = l * dryGain - (drumAmp[0] * crossLow + out[0]) * wetGain;
        right[i] = r * dryGain - (drumAmp[1] * crossLow + out[1]) * wetGain;
    }
    denormalOffset = -denormalOffset;
}

void FX_Rotary::getParameterName(int32_t slot, char* text)
{
    static const char* const names[] = {"Dirt", "Lo/Hi", "Width", "Hi Spd", "Lo Spd", "Hi Acc", "Lo Acc", "Tone"};
    if (slot == -1)
        std::snprintf(text, kTextSize, "%s", "Rotary");
    else if (slot >= 3 && slot <= 10)
        std::snprintf(text, kTextSize, "%s", names[slot - 3]);
    else
        FX::getParameterName(slot, text);
}

void FX_Rotary::getParameterDisplay(int32_t slot, char* text)
{
    static const char* const modes[] = {"Stop", "Slow", "Fast"};
    const float x = isSlot(slot) ? paramValue[slot] : 0.0f;
    switch (slot)
    {
        case 2:
            // The factor 2.9 matches computeTargets, so the text names the mode in use; the clamp
            // keeps stray slot values inside the table.
            std::snprintf(text, kTextSize, "%s", modes[std::clamp<int32_t>(static_cast<int32_t>(2.9f * x), 0, 2)]);
            break;
        case 4:
        case 10:
            std::snprintf(text, kTextSize, "%.0f Hz", 200.0 + 2400.0 * x * x);
            break;
        case 5:
            std::snprintf(text, kTextSize, "%.0f deg", 180.0 * x);
            break;
        case 6:
        case 7:
        case 8:
            std::snprintf(text, kTextSize, "%+.0f %%", 200.0 * x - 100.0);
            break;
        default:
            FX::getParameterDisplay(slot, text);
            break;
    }
}

#include "effects/fx/filter/fx_wah.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "effects/fx/modulation/fxlfo.h"
#include "effects/fx/syncnote.h"

namespace
{
constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.2831853f;
}  // namespace

FX_Wah::FX_Wah() {}

void FX_Wah::setSampleRate(float rate)
{
    sampleRate = std::max(rate, kMinRate);
    sampleTime = 1.0f / sampleRate;
    energy = 0.0f;
    tempoFactor = 0.0f;
    envelope = 0.0f;
    angle = 0.0f;
    controlCount = 1;
    for (int32_t c = 0; c < 2; ++c)
        y1[c] = lp[c] = bp[c] = 0.0f;
    lowpassCoeff = 8000.0f * sampleTime;
    coeffFloor = 1700.0f * sampleTime;
    coeffSpan = (14900.0f - 1700.0f) * sampleTime;
    smoothing = 1500.0f * sampleTime;
    k = 0.1f;
    applyAllParameters();
}

void FX_Wah::setTempo(float, float beatsPerSample)
{
    if (std::isfinite(beatsPerSample))
        tempoFactor = static_cast<float>(kControlPeriod) * beatsPerSample;
}

void FX_Wah::updateRate()
{
    sync = paramValue[1] > 0.5f;
    const float f = fxLfoRate(paramValue[2]);
    lfoStep = 64.0f * kPi * f * sampleTime;
    syncFactor = kTwoPi * syncNoteFactor(paramValue[2]);
}

void FX_Wah::setParameter(int32_t slot, float value)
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
            updateRate();
            break;
        case 3:
            depth = 3.0f * value - 1.5f;
            break;
        case 4:
            pedal = value * value;
            break;
        case 5:
            mode = std::clamp(static_cast<int32_t>(2.9f * value), 0, 2);
            break;
        case 6:
            damping = 0.415f - 0.4f * value;
            break;
        case 7:
            tracking = 3.0f * value - 1.5f;
            envRelease = 1.0f - std::exp(-(4000.0f * value * value + 50.0f) * sampleTime);
            syncPhaseOffset = kTwoPi * (value - 0.5f) + 4.5f;
            break;
        default:
            break;
    }
}

void FX_Wah::controlUpdate(float release, float increment)
{
    const float e = std::log(0.1f + energy) + 1.3f;
    if (e > envelope)
        envelope = e;
    else
        envelope -= release * envelope;

    const float rateFactor = sync ? 1.0f : std::clamp(envelope * tracking + 1.0f, 0.5f, 2.0f);
    angle += increment * rateFactor;
    if (angle > 64.0f * kPi)
        angle -= 64.0f * kPi;

    float position;
    if (mode == 0)
        position = depth * envelope + pedal;
    else if (mode == 1)
        position = pedal;
    else
        position = std::clamp(-std::cos(angle), -0.5f, 0.5f) * depth + pedal;
    position = std::clamp(position, 0.0f, 1.0f);
    k += (position * coeffSpan + coeffFloor - k) * smoothing;
    energy = 0.0f;
}

void FX_Wah::process(float** io, int32_t frames, double position)
{
    const float release = mode == 0 ? envRelease : 0.1f * smoothing;
    float increment = lfoStep;
    if (sync)
    {
        increment = syncFactor * tempoFactor;
        angle =
            static_cast<float>(std::fmod(position * syncFactor, static_cast<double>(kTwoPi))) - kPi + syncPhaseOffset;
    }
    const float m = mix;
    const float dryLow = 1.0f - m * m;
    const float dn = denormalOffset;
    for (int32_t i = 0; i < frames; ++i)
    {
        if (--controlCount <= 0)
        {
            controlUpdate(release, increment);
            controlCount = kControlPeriod;
        }
        const float inL = io[0][i];
        const float inR = io[1][i];
        for (int32_t c = 0; c < 2; ++c)
        {
            const float v = io[c][i];
            const float h = 0.5f * v - y1[c] + dn;
            y1[c] += h * lowpassCoeff;
            // Soft limit on the resonance so that high Q never runs away.
            if (lp[c] > 0.5f)
                lp[c] = 0.25f;
            else if (lp[c] > 0.0f)
                lp[c] -= lp[c] * lp[c];
            lp[c] += k * bp[c];
            bp[c] -= k * (lp[c] + h + damping * bp[c]);
            io[c][i] = v + m * (4.0f * lp[c] + dryLow * y1[c] - v);
        }
        energy += (inL + inR) * (inL + inR);
    }
    denormalOffset = -denormalOffset;
}

void FX_Wah::getParameterName(int32_t slot, char* text)
{
    static const char* const names[] = {"Pedal", "Mode", "Reso", "Tracking"};
    if (slot == -1)
        std::snprintf(text, kTextSize, "%s", "Wah Pedal");
    else if (slot >= 4 && slot <= 7)
        std::snprintf(text, kTextSize, "%s", names[slot - 4]);
    else
        FX::getParameterName(slot, text);
}

void FX_Wah::getParameterDisplay(int32_t slot, char* text)
{
    static const char* const modes[] = {"Auto Wah", "Pedal Wah", "Mod Wah"};
    switch (slot)
    {
        case 2:
            fxRateText(text, paramValue[2], sync);
            break;
        case 3:
        case 7:
            std::snprintf(text, kTextSize, "%4.0f %%", 200.0 * paramValue[slot] - 100.0);
            break;
        case 5:
            std::snprintf(text, kTextSize, "%s", modes[mode]);
            break;
        default:
            FX::getParameterDisplay(slot, text);
            break;
    }
}

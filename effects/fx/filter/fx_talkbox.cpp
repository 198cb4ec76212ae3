#include "effects/fx/filter/fx_talkbox.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "effects/fx/modulation/fxlfo.h"
#include "effects/fx/syncnote.h"

namespace
{
constexpr float kTwoPi = 6.2831853f;
// First and second formant of each step in Hz; the last step repeats the
// first so that interpolation past step 17 wraps smoothly.
constexpr float kFormant1[FX_TalkBox::kSteps] = {300, 350, 410, 540, 700, 780, 880, 650, 550, 410,
                                                 300, 300, 360, 440, 520, 550, 450, 300, 300};
constexpr float kFormant2[FX_TalkBox::kSteps] = {900,  800,  800,  850,  940,  1090, 1400, 1700, 1750, 2020,
                                                 2450, 2020, 1760, 1350, 1030, 880,  680,  770,  900};

float cubeDepth(float x)
{
    const float d = x - 0.5f;
    return 100.0f * d * d * d;
}
}  // namespace

FX_TalkBox::FX_TalkBox()
{
    for (int32_t i = 0; i < kSteps; ++i)
    {
        formant1[i] = kFormant1[i];
        formant2[i] = kFormant2[i];
    }
    sampleTime = kTwoPi / sampleRate;
}

void FX_TalkBox::setSampleRate(float rate)
{
    sampleRate = rate;
    sampleTime = kTwoPi / rate;
    k1 = k2 = 0.0f;
    tempoFactor = 0.0f;
    envSum = 0.0f;
    envelope = 0.0f;
    phase = 0.0f;
    controlCount = 1;
    for (int32_t c = 0; c < 2; ++c)
        lp1[c] = bp1[c] = lp2[c] = bp2[c] = 0.0f;
    applyAllParameters();
}

void FX_TalkBox::setTempo(float, float beatsPerSample)
{
    if (std::isfinite(beatsPerSample))
        tempoFactor = static_cast<float>(kControlPeriod) * beatsPerSample;
}

void FX_TalkBox::updateRate()
{
    sync = paramValue[1] > 0.5f;
    lfoStep = 10.0f * sampleTime * fxLfoRate(paramValue[2]);
    syncFactor = 2.0f * syncNoteFactor(paramValue[2]);
}

void FX_TalkBox::setParameter(int32_t slot, float value)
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
            lfoDepth = cubeDepth(value);
            break;
        case 4:
            vowel = 16.0f * value;
            break;
        case 5:
            envDepth = cubeDepth(value);
            break;
        case 6:
        case 7:
        {
            const float u = 1.0f - value;
            const float coeff = 1.0f - std::exp(-sampleTime * (125.0f * u * u + 1.0f));
            (slot == 6 ? attack : release) = coeff;
            break;
        }
        default:
            break;
    }
}

void FX_TalkBox::setFormants(float position)
{
    // A non-finite position (a non-finite input) keeps the formants.
    if (!std::isfinite(position))
        return;
    if (position < 0.0f)
        position += 18.0f * std::ceil(-position / 18.0f);
    const float whole = std::trunc(position);
    const float fraction = position - whole;
    const int32_t i = static_cast<int32_t>(std::fmod(whole, 18.0f));
    k1 = sampleTime * (formant1[i] + (formant1[i + 1] - formant1[i]) * fraction);
    k2 = sampleTime * (formant2[i] + (formant2[i + 1] - formant2[i]) * fraction);
}

void FX_TalkBox::controlUpdate(float increment)
{
    envelope += (envSum > envelope ? attack : release) * (envSum - envelope);
    envSum = 0.0f;
    phase += increment;
    if (phase > 1.0f)
        phase -= 2.0f;
    setFormants((std::log(0.1f + envelope) + 2.3f) * envDepth + std::fabs(phase) * lfoDepth + vowel);
}

void FX_TalkBox::process(float** io, int32_t frames, double position)
{
    float increment = lfoStep;
    if (sync)
    {
        increment = syncFactor * tempoFactor;
        phase = static_cast<float>(std::fmod(position * syncFactor, 2.0)) - 0.5f;
    }
    const float m = mix;
    const float dry = 1.0f - m * m;
    const float dn = denormalOffset;
    for (int32_t i = 0; i < frames; ++i)
    {
        if (--controlCount <= 0)
        {
            controlUpdate(increment);
            controlCount = kControlPeriod;
        }
        float sum = 0.0f;
        for (int32_t c = 0; c < 2; ++c)
        {
            const float v = io[c][i] + dn;
            sum += v;
            lp1[c] += k1 * bp1[c];
            bp1[c] += k1 * (v - lp1[c] - 0.07f * bp1[c]);
            lp2[c] += k2 * bp2[c];
            const float hp2 = v - lp2[c] - 0.07f * bp2[c];
            bp2[c] += k2 * hp2;
            io[c][i] = dry * v + 0.5f * m * (lp1[c] + hp2);
        }
        envSum += std::fabs(sum);
    }
    denormalOffset = -denormalOffset;
}

void FX_TalkBox::getParameterName(int32_t slot, char* text)
{
    static const char* const names[] = {"Vowel", "Env Mod", "Env Att", "Env Rel"};
    if (slot == -1)
        std::snprintf(text, kTextSize, "%s", "TalkBox");
    else if (slot >= 4 && slot <= 7)
        std::snprintf(text, kTextSize, "%s", names[slot - 4]);
    else
        FX::getParameterName(slot, text);
}

void FX_TalkBox::getParameterDisplay(int32_t slot, char* text)
{
    static const char* const vowels[] = {"OO", "OU", "AH", "AA", "EH", "EE", "ER", "UH", "OH"};
    switch (slot)
    {
        case 2:
            fxRateText(text, paramValue[2], sync);
            break;
        case 3:
        case 5:
            std::snprintf(text, kTextSize, "%+.0f %%", 200.0 * paramValue[slot] - 100.0);
            break;
        case 4:
            std::snprintf(text, kTextSize, "%s", vowels[std::clamp(static_cast<int32_t>(8.9f * paramValue[4]), 0, 8)]);
            break;
        default:
            FX::getParameterDisplay(slot, text);
            break;
    }
}

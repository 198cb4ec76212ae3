/*
 * Sends each channel, or the mono average, through runChannel, mixes the result with the input and
 * returns its smoothed form through a delay line. setSampleRate sizes the lines and reapplies the
 * parameters; applyModel then turns the chosen table row into coefficients and tap delays. process
 * lets trackPitch set the feedback delay before it places the read positions. The lines are
 * written downwards, so an older sample lies at a higher index until the wrap.
 */
#include "effects/fx/distortion/fx_ampsim.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// One model, stored independently of the sample rate: the KRate values are divided by the rate and
// the taps are in seconds. At 48000 Hz a preKRate of 628 gives 0.0131, and a tap of 0.00034 s
// gives 16 samples.
struct AmpModel
{
    const char* text;
    float toneK;
    float cabKRate;  // cabinet coefficient times the sample rate
    float cabQ;
    float preKRate;
    float preQ;
    float tap1Seconds;
    float tap1Gain;
    float tap2Seconds;
    float tap2Gain;
};

// Row order is what the values of slot 2 select, so moving a row changes existing settings. Taps
// must not exceed 0.005 s, the span of the cabinet line. A tap of 0 reads the sample just written.
constexpr AmpModel kModels[FX_AmpSim::kModelCount] = {
    {"AC", 0.5f, 22000.0f, 0.8f, 628.0f, 1.0f, 0.00034f, 1.41f, 0.00056f, 1.03f},
    {"Vint", 1.0f, 17200.0f, 0.84f, 208.0f, 0.38f, 0.0004f, 1.57f, 0.00036f, -0.18f},
    {"2x12", 0.42f, 22000.0f, 0.48f, 424.0f, 0.55f, 0.0004f, 0.952f, 0.00036f, 0.952f},
    {"4x12", 0.5f, 22000.0f, 0.5f, 126.0f, 0.28f, 0.00088f, 0.76f, 0.00048f, 1.41f},
    {"Axis", 1.0f, 15000.0f, 0.43f, 628.0f, 0.22f, 0.0018f, 0.8f, 0.001f, 0.4f},
    {"Dark1", 0.25f, 20200.0f, 0.53f, 1500.0f, 0.83f, 0.0f, 1.52f, 0.0f, 0.0f},
    {"Dark2", 0.33f, 22000.0f, 0.73f, 733.0f, 0.44f, 0.0011f, 0.8f, 0.00008f, 1.0f},
    {"Radio", 1.0f, 17200.0f, 0.74f, 5600.0f, 0.54f, 0.00072f, 0.0f, 0.00048f, -1.0f},
};

constexpr float kPitchBase = 16.3516f;  // Hz of pitch 0
}  // namespace

FX_AmpSim::FX_AmpSim()
{
    paramKind[1] = kFXKindNone;
    paramKind[2] = kFXKindDepth;
    paramKind[4] = kFXKindDepth;
}

int32_t FX_AmpSim::model() const
{
    // The factor 7.9 keeps 1.0 on the last row: 0.5 gives 3.95 and so row 3, 1.0 gives row 7. The
    // clamp covers values outside 0 to 1.
    return std::clamp(static_cast<int32_t>(7.9f * paramValue[2]), 0, kModelCount - 1);
}

void FX_AmpSim::setSampleRate(float rate)
{
    sampleRate = std::max(rate, kMinRate);
    sampleTime = 1.0f / sampleRate;
    lastPitch = 0.0f;
    feedbackFraction = 0.0f;
    sustain = 0.0f;
    for (Channel& ch : channels)
    {
        ch.preLow = ch.preBand = ch.cab1 = ch.cab2 = ch.cabPrevious = ch.tone1 = ch.tone2 = 0.0f;
    }
    smoothed = 0.0f;
    smoothCoeff = 2000.0f * sampleTime;

    const int32_t cab = static_cast<int32_t>(0.005f * sampleRate);
    // An unchanged size keeps its allocation and write position; the fills further down clear the
    // contents in either case.
    if (cab + 2 != cabLength)
    {
        cabLength = cab + 2;
        for (Channel& ch : channels)
            ch.line.assign(static_cast<size_t>(cabLength), 0.0f);
        cabWrite = 0;
    }
    const int32_t fb = static_cast<int32_t>(0.05f * sampleRate);
    if (fb + 1 != feedbackCycle)
    {
        feedbackCycle = fb + 1;
        feedbackLine.assign(static_cast<size_t>(feedbackCycle) + 1, 0.0f);
        feedbackWrite = 0;
        // A delay left from a longer line could place the read outside the new one, so it goes
        // back to the minimum.
        feedbackDelay = 1;
    }
    for (Channel& ch : channels)
        std::fill(ch.line.begin(), ch.line.end(), 0.0f);
    std::fill(feedbackLine.begin(), feedbackLine.end(), 0.0f);
    applyAllParameters();
}

void FX_AmpSim::setLink(void* record)
{
    // trackPitch reads through this pointer in later process calls, so the record must outlive its
    // attachment.
    link = static_cast<const float*>(record);
}

void FX_AmpSim::applyModel()
{
    const AmpModel& m = kModels[model()];
    toneK = m.toneK;
    cabK = m.cabKRate * sampleTime;
    cabQ = m.cabQ;
    preK = m.preKRate * sampleTime;
    preQ = m.preQ;
    tap1Delay = static_cast<int32_t>(sampleRate * m.tap1Seconds);
    tap1Gain = m.tap1Gain;
    tap2Delay = static_cast<int32_t>(sampleRate * m.tap2Seconds);
    tap2Gain = m.tap2Gain;
}

void FX_AmpSim::setParameter(int32_t slot, float value)
{
    if (!isSlot(slot))
        return;
    FX::setParameter(slot, value);
    switch (slot)
    {
        case 0:
            mix = value;
            break;
        case 2:
            applyModel();
            break;
        case 3:
            // The drive gain is exponential: 1 at 0, about 20 at 0.5 and about 403 at 1.
            drive = std::exp(6.0f * value);
            break;
        case 4:
            feedback = 0.06f * value * value;
            break;
        case 5:
            // A signed square gives fine control around the centre: 0.5 is off, 1 gives 0.025 and
            // 0 gives -0.025.
            treble = 0.1f * (value - 0.5f) * std::fabs(value - 0.5f);
            break;
        case 6:
            stereo = value > 0.5f;
            break;
        default:
            break;
    }
}

void FX_AmpSim::trackPitch()
{
    if (link == nullptr || *link == lastPitch)
        return;
    lastPitch = *link;
    // The negated comparison also treats NaN as no note. Clearing sustain ends the recirculation
    // in the feedback line.
    if (!(lastPitch > kNoPitch))
    {
        sustain = 0.0f;
        return;
    }
    // A 440 Hz note has a pitch of about 3.2925; at 48000 Hz its period is 109.09 samples, split
    // into a delay of 109 and a fraction of 0.09.
    const float period = sampleRate / (std::exp(lastPitch) * kPitchBase);
    // The longest delay the line holds is one cycle less a sample (the
    // interpolation reads one sample further); longer periods, and
    // non-finite ones, are limited to it. A period below one sample reads
    // the newest sample.
    const int32_t longest = feedbackCycle - 1;
    if (!(period < static_cast<float>(longest)))
    {
        feedbackDelay = longest;
        feedbackFraction = 0.0f;
    }
    else if (period < 1.0f)
    {
        feedbackDelay = 1;
        feedbackFraction = 0.0f;
    }
    else
    {
        feedbackDelay = static_cast<int32_t>(period);
        feedbackFraction = period - static_cast<float>(feedbackDelay);
    }
    sustain = 0.99f;
}

float FX_AmpSim::runChannel(Channel& ch, float u, bool mono, float& cabinetOut)
{
    // The driven copy is clipped unevenly and added to the clean input. With a drive of 20, an
    // input of 0.1 reaches 2, is cut to 0.6, and gives 0.7 in total.
    const float c = std::clamp(drive * u, -0.3f, 0.6f);
    // The pre-filter is a state variable filter whose high-pass output goes on. The order matters:
    // hp uses the old states, then preBand is updated and feeds preLow. A larger preQ damps more.
    const float hp = u + c - ch.preLow - preQ * ch.preBand + denormalOffset;
    ch.preBand += preK * hp;
    ch.preLow += preK * ch.preBand;
    ch.line[static_cast<size_t>(cabWrite)] = hp;

    const float a =
        hp + tap1Gain * ch.line[static_cast<size_t>(tap1Read)] + tap2Gain * ch.line[static_cast<size_t>(tap2Read)];

    // Adding a to its previous value cancels signals at half the sample rate ahead of the resonant
    // part.
    const float w = cabQ * ch.cab1 + a + ch.cab2 + ch.cabPrevious + denormalOffset;
    if (mono)
        ch.cab1 -= cabK * w;
    else
        ch.cab1 -= w;
    ch.cab2 += cabK * ch.cab1;
    ch.cabPrevious = a;

    ch.tone1 -= toneK * (ch.tone1 + ch.cab2 + ch.tone2);
    ch.tone2 += toneK * ch.tone1;
    cabinetOut = w;
    // The treble share is taken from w, ahead of the tone filter, so it is not dulled by toneK. A
    // negative treble flips its polarity.
    return 0.05f * ch.tone2 - treble * w;
}

void FX_AmpSim::process(float** io, int32_t frames, double)
{
    // At a mix of 0 nothing advances: the pitch is not tracked, and filters and lines hold their
    // contents until the effect is mixed in again.
    if (mix == 0.0f || feedbackLine.empty())
        return;
    trackPitch();
    // Until a record has been read, lastPitch is 0, which is above kNoPitch, so feedback works
    // without a link. A no-note pitch mutes it.
    const float gainFeedback = lastPitch > kNoPitch ? feedback : 0.0f;

    auto wrapped = [](int32_t index, int32_t length) { return index >= length ? index - length : index; };
    // One subtraction is enough because a delay never exceeds its line. Placing the reads anew
    // each block also lets a changed model or pitch take effect.
    tap1Read = wrapped(cabWrite + tap1Delay, cabLength);
    tap2Read = wrapped(cabWrite + tap2Delay, cabLength);
    feedbackRead = wrapped(feedbackWrite + feedbackDelay, feedbackCycle);

    float* left = io[0];
    float* right = io[1];
    const float m = mix;
    for (int32_t i = 0; i < frames; ++i)
    {
        const float f0 = feedbackLine[static_cast<size_t>(feedbackRead)];
        const float f1 = feedbackLine[static_cast<size_t>(feedbackRead) + 1];
        // The neighbour one index up is one sample older, so a larger fraction lengthens the
        // delay.
        const float h = f0 + (f1 - f0) * feedbackFraction;
        if (--feedbackRead < 0)
            feedbackRead = feedbackCycle - 1;

        const float l = left[i];
        const float r = right[i];
        float w = 0.0f;
        if (stereo)
        {
            const float oL = runChannel(channels[0], 2.0f * l + h, false, w);
            const float oR = runChannel(channels[1], 2.0f * r + h, false, w);
            // Both channels share one feedback line, so it receives the average of their outputs
            // and h returns to both.
            smoothed += smoothCoeff * (0.5f * (oL + oR) - smoothed);
            left[i] = l + m * (oL - l);
            right[i] = r + m * (oR - r);
        }
        else
        {
            const float o = runChannel(channels[0], 0.5f * (l + r) + h, true, w);
            smoothed += smoothCoeff * (o - smoothed);
            left[i] = l + m * (o - l);
            right[i] = r + m * (o - r);
        }
        if (--cabWrite < 0)
            cabWrite = cabLength - 1;
        if (--tap1Read < 0)
            tap1Read = cabLength - 1;
        if (--tap2Read < 0)
            tap2Read = cabLength - 1;

        // The delayed signal returns inverted at 99 % while a tracked note plays. After a no-note
        // pitch both factors are 0, and the line fills with silence.
        feedbackLine[static_cast<size_t>(feedbackWrite)] = smoothed * gainFeedback - h * sustain;
        if (--feedbackWrite < 0)
        {
            feedbackWrite = feedbackCycle - 1;
            // Index 0 has just been written, so its copy past the end is renewed here before a
            // read at the last index needs it.
            feedbackLine[static_cast<size_t>(feedbackCycle)] = feedbackLine[0];
        }
    }
    denormalOffset = -denormalOffset;
}

void FX_AmpSim::getParameterName(int32_t slot, char* text)
{
    static const char* const names[] = {"Model", "Drive", "Feedback", "Treble", "Mode"};
    if (slot == -1)
        std::snprintf(text, kTextSize, "%s", "Amp Simulator");
    else if (slot >= 2 && slot <= 6)
        std::snprintf(text, kTextSize, "%s", names[slot - 2]);
    else
        FX::getParameterName(slot, text);
}

void FX_AmpSim::getParameterDisplay(int32_t slot, char* text)
{
    if (slot == 2)
    {
        std::snprintf(text, kTextSize, "%s", kModels[model()].text);
    }
    else if (slot == 5)
    {
        const double x = paramValue[5];
        // The text is linear although the gain is a signed square: 0.25 reads "Inv 50 %".
        if (x > 0.5)
            std::snprintf(text, kTextSize, "%.0f %%", 200.0 * x - 100.0);
        else
            std::snprintf(text, kTextSize, "Inv %.0f %%", 100.0 - 200.0 * x);
    }
    else if (slot == 6)
    {
        std::snprintf(text, kTextSize, "%s", paramValue[6] > 0.5f ? "Stereo" : "Mono");
    }
    else
    {
        FX::getParameterDisplay(slot, text);
    }
}

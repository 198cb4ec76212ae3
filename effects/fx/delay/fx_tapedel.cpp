/*
 * Records the input and the feedback of heads 3 and 4 through two tone filters into a 256-sample
 * drift ring, whose interpolated output goes to the main line. Changes of time, sync, tempo or
 * head position pass through computeHeads, which turns them into sample distances. process
 * converts those distances to read positions once per block, so a change is heard from the next
 * block on. The heads are read before the new sample is written.
 */
#include "effects/fx/delay/fx_tapedel.h"

#include <cmath>
#include <cstdio>

#include "effects/fx/fxtempo.h"
#include "effects/fx/randombipolar.h"
#include "effects/fx/syncnote.h"

FX_TapeDel::FX_TapeDel()
{
    paramKind[2] = kFXKindDelay;
    paramKind[3] = kFXKindFeedback;
}

void FX_TapeDel::setSampleRate(float rate)
{
    sampleRate = rate;
    sampleTime = 1.0f / rate;
    writePos = 0;
    highPassState = 0.0f;
    lowPassState = 0.0f;
    ringWrite = 0;
    ringRead = 0;
    ringFraction = 0.0f;
    // The envelope divides the feedback, so it starts at 1, its resting target, and not at 0.
    envelope = 1.0f;
    driftRing.prepare(kRing, 2);
    // The widest drift, 6 samples at 48000 Hz. It must be set before the parameters are reapplied,
    // because slot 4 scales driftDepth by it.
    maxDrift = 0.0025f * rate * 0.05f;
    delayLine.prepare(static_cast<int32_t>(3.01f * rate));
    lineLength = delayLine.length();
    applyAllParameters();
}

void FX_TapeDel::setTempo(float, float beatsPerSample)
{
    if (!fxTakeTempo(beatsPerSample, samplesPerBeat))
        return;
    if (sync)
        baseTime = samplesPerBeat * beatLength;
    computeHeads();
}

void FX_TapeDel::computeHeads()
{
    // Halving a time that is too long, instead of cutting it to the line, keeps a synced echo on a
    // power-of-two division of its note: 200000 samples on a line of 150000 become 100000.
    float b = baseTime;
    const float length = static_cast<float>(lineLength);
    // Before the line exists (lineLength 0) there is nothing to fit.
    while (b >= length && lineLength > 0)
        b *= 0.5f;
    // Each head sits between 12.5 % and 100 % of the base time; a slot value of 0.5 gives 56.25 %.
    for (int32_t i = 0; i < kHeads; ++i)
        heads[i] = fxClampDistance(static_cast<int32_t>((0.875f * paramValue[5 + i] + 0.125f) * b), lineLength);
    // Slot 9 at 0 gives 0.5, an equal blend of heads 3 and 4 on both sides; at 1 it gives 0, head
    // 4 left and head 3 right.
    pan34 = -0.5f * paramValue[9] + 0.5f;
    vol34 = paramValue[10] * paramValue[10] * 2.0f;
}

void FX_TapeDel::setParameter(int32_t slot, float value)
{
    if (!isSlot(slot))
        return;
    FX::setParameter(slot, value);
    const float v = value;
    switch (slot)
    {
        case 0:
            mixLevel = v;
            break;
        case 1:
        case 2:
        {
            // Slots 1 and 2 share this case, so both are read from paramValue, which the base call
            // above has already updated.
            sync = paramValue[1] > 0.5f;
            beatLength = 1.0f / syncNoteFactor(1.0f - paramValue[2]);
            const float time = paramValue[2];
            // The free time runs from 0.05 to 3 s, just inside the 3.01 s line; a slot value of
            // 0.5 gives 0.7875 s.
            baseTime = sync ? beatLength * samplesPerBeat : (2.95f * time * time + 0.05f) * sampleRate;
            computeHeads();
            break;
        }
        case 3:
            feedbackGain = 0.25f * v * v;
            break;
        case 4:
            // One control ages the sound in four ways: it lowers the low-pass corner from 57000 to
            // 7000 rad/s, raises the high-pass corner from 0 to 5000 rad/s, speeds up the envelope
            // and widens the drift.
            lowPassCoeff = 1.0f - std::exp(-(57000.0f - 50000.0f * v) / sampleRate);
            highPassCoeff = 1.0f - std::exp(-5000.0f * v / sampleRate);
            envelopeCoeff = 1.0f - std::exp(-std::exp(6.9f * v) / sampleRate);
            driftDepth = v * v * maxDrift;
            break;
        default:
            computeHeads();
            break;
    }
}

void FX_TapeDel::process(float** io, int32_t frames, double)
{
    if (delayLine.empty() || driftRing.empty())
        return;
    float* line = delayLine.data();
    float* ring = driftRing.data();
    const float m = mixLevel;
    const float dry = 1.0f - m * m;
    const float vintage = paramValue[4];
    const float k = 1.0f + vintage * vintage;
    const float wet = m * 0.25f * k;
    const float f = k * feedbackGain;
    int32_t reads[kHeads];
    for (int32_t i = 0; i < kHeads; ++i)
        reads[i] = fxTap(writePos, heads[i], lineLength);
    float* left = io[0];
    float* right = io[1];

    for (int32_t n = 0; n < frames; ++n)
    {
        const float inLeft = left[n];
        const float inRight = right[n];
        const float h4 = line[reads[3]];
        const float h3 = line[reads[2]];
        const float s = h3 + h4;
        const float p = h4 + pan34 * (h3 - h4);
        // p and q add up to h3 + h4, so panning moves the pair without changing its sum.
        const float q = s - p;
        const float wetLeft = p * vol34 + line[reads[1]];
        const float wetRight = q * vol34 + line[reads[0]];
        for (int32_t& read : reads)
            read = fxStepDown(read, lineLength);
        left[n] = dry * inLeft + wet * wetLeft;
        right[n] = dry * inRight + wet * wetRight;

        const float level = 3.0f * std::fabs(s);
        // The envelope chases 3|s| while that is above it and otherwise falls back towards 1.
        // Feedback is therefore held down only once |s| passes one third, which keeps repeats from
        // growing without limit.
        const float target = envelope < level ? level : 1.0f;
        envelope = envelope - (envelope - target) * envelopeCoeff;
        const float fb = f / envelope * s;
        const float u = inLeft + inRight + fb - highPassState;
        const float oldLowPass = lowPassState;
        highPassState = highPassState + highPassCoeff * u + denormalOffset;
        lowPassState = oldLowPass + lowPassCoeff * (fb + u - oldLowPass) + denormalOffset;

        ring[ringWrite] = lowPassState;
        if (--ringWrite < 0)
        {
            ringWrite = kRing - 1;
            // Cell 0 has just been written, so its mirror is refreshed here, for the interpolation
            // that starts at cell 255.
            ring[kRing] = ring[0];
            const float base = static_cast<float>(ringRead) + ringFraction;
            // base is the present delay, counted up from cell 0. The lower limit of 1 keeps the
            // read from overtaking the newest sample.
            float t = base + randomBipolar() * driftDepth;
            if (t < 1.0f)
                t = 1.0f;
            else if (t > maxDrift)
                t = maxDrift;
            // The -1 follows the downward write, and the rest spreads the drift over one turn.
            // From base 3 to t 4 the step is -0.99609; after 256 samples the position has moved by
            // -255, which is 4 in the ring.
            ringStep = (t - base) / static_cast<float>(kRing) - 1.0f;
        }
        ringFraction += ringStep;
        // A shrinking delay makes ringStep less than -1, so one sample can need two borrows.
        while (ringFraction < 0.0f)
        {
            ringFraction += 1.0f;
            ringRead = (ringRead + kRing - 1) % kRing;
        }
        line[writePos] = ring[ringRead] + ringFraction * (ring[ringRead + 1] - ring[ringRead]);
        writePos = fxStepDown(writePos, lineLength);
    }
    // Turning the sign each block keeps the offset from adding up to a constant level in the
    // filter states.
    denormalOffset = -denormalOffset;
}

void FX_TapeDel::getParameterName(int32_t slot, char* text)
{
    static const char* const names[] = {"Vintage", "Head 1", "Head 2", "Head 3", "Head 4", "Pan 3+4", "Vol 3+4"};
    if (slot == -1)
        std::snprintf(text, kTextSize, "%s", "Tape Delay");
    else if (slot >= 4 && slot <= 10)
        std::snprintf(text, kTextSize, "%s", names[slot - 4]);
    else
        FX::getParameterName(slot, text);
}

void FX_TapeDel::getParameterDisplay(int32_t slot, char* text)
{
    if (slot == 1)
    {
        std::snprintf(text, kTextSize, "%s", paramValue[1] > 0.5f ? "ON" : "OFF");
    }
    else if (slot == 2)
    {
        if (paramValue[1] > 0.5f)
            syncNoteText(text, 1.0f - paramValue[2]);
        else
            std::snprintf(text, kTextSize, "%.3f s", baseTime / sampleRate);
    }
    else if (slot >= 5 && slot <= 8)
    {
        // Mirrors the range used in computeHeads, 12.5 % to 100 %.
        std::snprintf(text, kTextSize, "%.1f %%", paramValue[slot] * 87.5 + 12.5);
    }
    else
    {
        FX::getParameterDisplay(slot, text);
    }
}

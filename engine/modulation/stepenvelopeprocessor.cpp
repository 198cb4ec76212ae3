/*
 * Turns a step pattern into one control value per sample. Loading a pattern or changing the tempo
 * or sample rate leads to computeTiming, which derives the step and pass lengths, the output range
 * and the slew limit. renderBlock finds its step from the position at the start of each block,
 * counts samples to the next step and stores the advanced position for the following block.
 */
#include "engine/modulation/stepenvelopeprocessor.h"

#include <algorithm>
#include <cmath>

namespace
{

// Longest pass kept, in samples: positions then stay far from the int32 end.
constexpr double kLongestCycle = 1.0e9;

}  // namespace

StepEnvelopeProcessor::StepEnvelopeProcessor(const StepEnvelope* source, double rate, double beatsPerMinute)
    : StepEnvelope(16, kUnipolar | kSync), sampleRate(rate), tempo(beatsPerMinute)
{
    loadEnvelope(source);
}

void StepEnvelopeProcessor::loadEnvelope(const StepEnvelope* source)
{
    if (source)
        copyFrom(*source);
    computeTiming();
}

void StepEnvelopeProcessor::setTempo(double value)
{
    // An unchanged tempo must return here, since computeTiming also sets the output back to the
    // first step's value.
    if (value == tempo)
        return;
    tempo = value;
    computeTiming();
}

void StepEnvelopeProcessor::setSampleRate(double value)
{
    if (value == sampleRate)
        return;
    sampleRate = value;
    computeTiming();
}

void StepEnvelopeProcessor::computeTiming()
{
    // renderBlock writes zeros for fewer than two steps and needs no timing then.
    if (stepCount < 2)
        return;
    const int32_t count = std::min(stepCount, kCapacity);
    if ((mode & kSync) && tempo > 0)
    {
        double stepBeats = 4.0 / std::max(denominator, 1);
        if (mode & kTriplet)
            stepBeats /= 1.5;
        // With denominator 4 at tempo 120 and 48000 Hz a step is 1 beat = 24000 samples (16000 as
        // triplet), so 16 steps make 384000.
        cycleLength = stepBeats * (sampleRate / (tempo / 60)) * count;
    }
    else
        cycleLength = sampleRate / (29.99 * frequency + 0.01);
    // A stored pattern may ask for any rate; a pass and a step last at least
    // one sample (and not beyond the position's range).
    const double bounded = cycleLength >= 1 ? std::min(cycleLength, kLongestCycle) : 1.0;
    // A length that is not a number fails the >= 1 test above and becomes 1, so this cast gets a
    // value in 1..1e9.
    cycleSamples = std::max<int64_t>(int64_t(bounded), 1);
    // The fraction is dropped: a pass of 1000 with 16 steps gives 62, and the 8 samples left over
    // play step 0 in renderBlock.
    stepLength = std::max(int32_t(bounded / count), 1);

    scale = (mode & kUnipolar) ? 1.0f : 2.0f;
    offset = (mode & kUnipolar) ? 0.0f : 1.0f;
    slewStep = float(scale / (0.005 * sampleRate));
    output = float(scale * steps[0] - offset);
}

void StepEnvelopeProcessor::renderBlock(float* buffer, int32_t frames)
{
    if (frames <= 0)
        return;
    if (stepCount <= 1)
    {
        std::fill(buffer, buffer + frames, 0.0f);
        return;
    }
    const int32_t count = std::min(stepCount, kCapacity);
    const int32_t length = std::max(stepLength, 1);
    int32_t step = position / length;
    if (step >= count || step < 0)
        step = 0;
    // Position 100 with length 62 lies 38 samples into step 1, which leaves 24.
    int32_t left = length - position % length;
    float target = float(scale * steps[step] - offset);
    for (int32_t i = 0; i < frames; ++i)
    {
        if (left <= 0)
        {
            step = step + 1 >= count ? 0 : step + 1;
            left = length;
            target = float(scale * steps[step] - offset);
        }
        --left;
        if (target != output)
        {
            if (target > output + slewStep)
                output += slewStep;
            else if (target < output - slewStep)
                output -= slewStep;
            else
                output = target;
        }
        buffer[i] = output;
    }
    // The pass wraps into 1..cycle (a position equal to the cycle stays).
    int64_t next = int64_t(position) + frames;
    // For a cycle of 1000, position 900 plus 200 frames gives 1099 % 1000 + 1 = 100. The sum is
    // 64-bit so that it cannot overflow before wrapping.
    if (next > cycleSamples)
        next = (next - 1) % cycleSamples + 1;
    position = int32_t(next);
}

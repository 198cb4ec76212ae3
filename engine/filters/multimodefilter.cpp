/*
 * Filters audio one sample at a time through a routine chosen by mode and stage count. The setters
 * store targets and choices; updateCoefficients, run from the header's process calls when the
 * countdown ends, turns them into the factors the tick routines use. Each two-stage routine first
 * runs its one-stage form, which replaces the sample, and then filters that result with the state
 * from s[4] on. Changing the mode or stage count clears both channels.
 */
#include "engine/filters/multimodefilter.h"

#include <cmath>

namespace
{

// Above 1 becomes 1; below -1, or not a number, becomes -1.
float clipUnit(float value)
{
    if (value > 1.0f)
        return 1.0f;
    return value >= -1.0f ? value : -1.0f;
}

}  // namespace

MultiModeFilter::MultiModeFilter()
{
    setMode(kLowPass);
    setTwoStage(0);
    setCutoff(1000.0f);
    // The second call finds the target already there, so the distance is 0 and slew settles at its
    // floor of 0.008.
    setCutoff(1000.0f);
    setResonance(0.0f);
    flags = 1;
    updateCoefficients();
    reset();
}

void MultiModeFilter::setSampleRate(float rate, float inverseSampleRate)
{
    sampleRate = rate;
    // This is pi / rate, about 0.0000712 at 44100. The target keeps the old rate's value until
    // setCutoff runs again.
    radiansPerHz = inverseSampleRate * 3.1415927f;
}

void MultiModeFilter::setMode(int32_t value)
{
    mode = value;
    // The state slots differ in meaning between modes: s[0] holds the scaled input in low-pass but
    // the raw input in band-reject.
    reset();
    flags &= ~kComputedFlag;
    selectRoutine();
}

void MultiModeFilter::setTwoStage(int32_t value)
{
    twoStage = value;
    reset();
    flags &= ~kComputedFlag;
    selectRoutine();
}

void MultiModeFilter::selectRoutine()
{
    static constexpr SampleRoutine routines[4][2] = {
        {&MultiModeFilter::tickLowPass, &MultiModeFilter::tickLowPassTwoStage},
        {&MultiModeFilter::tickHighPass, &MultiModeFilter::tickHighPassTwoStage},
        {&MultiModeFilter::tickBandPass, &MultiModeFilter::tickBandPassTwoStage},
        {&MultiModeFilter::tickBandReject, &MultiModeFilter::tickBandRejectTwoStage},
    };
    if (mode >= 0 && mode <= 3)
        sampleRoutine = routines[mode][twoStage != 0 ? 1 : 0];
}

void MultiModeFilter::setCutoff(float hz)
{
    if (!(hz > 0.0f))
        hz = 0.0f;
    // At 44100 the limit is 18081 Hz, where the coefficient is about 1.92; staying below 2 keeps
    // the feedback factor 2 - F positive.
    const float limit = 0.41f * sampleRate;
    if (hz > limit)
        hz = limit;
    const float product = hz * radiansPerHz;
    const float next = float(2.0 * std::sin(double(product)));
    const float distance = std::fabs(targetCoefficient - next);
    // Large jumps glide faster: a distance of 0.1 gives 0.009, a distance of 1 gives 0.108.
    slew = 0.1f * (distance * distance) + 0.008f;
    targetCoefficient = next;
}

void MultiModeFilter::setResonance(float r)
{
    float k;
    if (!(r >= 0.0f))
    {
        resonance = 0.0f;
        k = 1.0f;
    }
    else if (r > 1.0f)
    {
        resonance = 1.0f;
        k = 0.0f;
    }
    else
    {
        resonance = r;
        k = 1.0f - r;
    }
    damping = (k * k) * (k * k);
}

void MultiModeFilter::resetCoefficients()
{
    coefficient = targetCoefficient;
    coefficient2 = targetCoefficient;
    countdown = 0;
    flags &= ~kComputedFlag;
}

void MultiModeFilter::reset()
{
    for (float* channel : state)
        for (int32_t i = 0; i < kStateSize; ++i)
            channel[i] = 0.0f;
    resetCoefficients();
}

void MultiModeFilter::updateCoefficients()
{
    countdown = kControlInterval;
    const float d = targetCoefficient - coefficient;
    if ((flags & kComputedFlag) && d > -0.0001f && d < 0.0001f)
        return;
    flags |= kComputedFlag;
    const float f = coefficient = coefficient + d * slew;
    coefficient2 = f;
    feedback2 = 2.0f - f;
    feedback = (2.0f - f) * damping;
    switch (mode)
    {
        case kBandPass:
            stageGain = 0.5f * (2.0f - f);
            b0 = stageGain * f;
            b2 = -(stageGain * f);
            break;
        case kBandReject:
        case kHighPass:
            stageGain = (4.0f - f * f) * 0.25f;
            if (twoStage)
            {
                stageGain = stageGain * stageGain;
                if (f > 1.0f)
                {
                    // Above 1 the second stage's double pole at 1 - F2 would turn negative;
                    // holding F2 at 1 puts it at 0.
                    coefficient2 = 1.0f;
                    feedback2 = 1.0f;
                }
            }
            break;
        default:
            stageGain = 0.5f;
            b1 = f * f;
            b0 = b2 = 0.5f * (f * f);
            break;
    }
    inputGain = 0.36f * stageGain;
    // a1 and a2 put both poles at 1 - F2: for F2 = 0.25 they are 1.5 and -0.5625.
    const float pole = 1.0f - coefficient2;
    a2 = -(pole * pole);
    a1 = 2.0f * pole;
}

void MultiModeFilter::integrate(float highPass, float* s) const
{
    s[3] = clipUnit(s[3] + coefficient * highPass);
    // Uses the band value just updated and clipped, so the order of these two steps matters.
    s[2] = s[2] + coefficient * s[3];
}

void MultiModeFilter::tickLowPass(float* sample, float* s)
{
    const float u = inputGain * *sample;
    // The input weights 1, 2, 1 cancel a signal that flips sign each sample, which puts a zero at
    // half the sample rate.
    const float h = u + 2.0f * s[0] + s[1] - s[2] - feedback * s[3];
    s[1] = s[0];
    s[0] = u;
    integrate(h, s);
    *sample = s[2];
}

void MultiModeFilter::tickLowPassTwoStage(float* sample, float* s)
{
    tickLowPass(sample, s);
    const float low = *sample;
    const float y = b0 * low + b1 * s[4] + b2 * s[5] + a1 * s[6] + a2 * s[7];
    s[5] = s[4];
    s[4] = low;
    s[7] = s[6];
    s[6] = y;
    *sample = y;
}

void MultiModeFilter::tickHighPass(float* sample, float* s)
{
    const float h = inputGain * *sample - s[2] - feedback * s[3];
    integrate(h, s);
    *sample = h;
}

void MultiModeFilter::tickHighPassTwoStage(float* sample, float* s)
{
    tickHighPass(sample, s);
    const float h2 = stageGain * *sample - s[6] - feedback2 * s[7];
    s[7] = s[7] + coefficient2 * h2;
    s[6] = s[6] + coefficient2 * s[7];
    *sample = h2;
}

void MultiModeFilter::tickBandPass(float* sample, float* s)
{
    const float u = inputGain * *sample;
    const float h = u + s[0] - s[2] - feedback * s[3];
    s[0] = u;
    integrate(h, s);
    *sample = s[3];
}

void MultiModeFilter::tickBandPassTwoStage(float* sample, float* s)
{
    tickBandPass(sample, s);
    const float band = *sample;
    const float y = b0 * band + b2 * s[5] + a1 * s[6] + a2 * s[7];
    s[5] = s[4];
    s[4] = band;
    s[7] = s[6];
    s[6] = y;
    *sample = y;
}

void MultiModeFilter::tickBandReject(float* sample, float* s)
{
    const float x = *sample;
    const float h = inputGain * x + 0.18f * s[0] + 0.09f * s[1] - (feedback * s[3] + s[2]);
    s[1] = s[0];
    s[0] = x;
    // Must run before the output is formed: the notch is h plus the low value of this same sample.
    integrate(h, s);
    *sample = h + s[2];
}

void MultiModeFilter::tickBandRejectTwoStage(float* sample, float* s)
{
    tickBandReject(sample, s);
    const float n = *sample;
    const float h2 = stageGain * n + 0.5f * s[4] + 0.25f * s[5] - (feedback2 * s[7] + s[6]);
    s[5] = s[4];
    s[4] = n;
    // Band before low, as in integrate, but without the clip.
    s[7] = s[7] + coefficient2 * h2;
    s[6] = s[6] + coefficient2 * s[7];
    *sample = h2 + s[6];
}

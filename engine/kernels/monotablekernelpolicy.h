#pragma once
// MonoTableKernelPolicy: the arithmetic of the table kernels for one-channel
// zones, as KernelFrame uses it: the pitch-table lookup, the gain slew, the
// three interpolation formulas, the wave shaper and the control counter.
// Other kernel families take this policy or one that differs where their
// arithmetic differs (slew threshold, level rhythm, four-point sum).
//
// Everything is single precision except the steps written with double
// below; the order of operations is part of the result (the kernels are
// compared bit for bit), so no expression here may be rearranged.

#include <cstdint>

#include "engine/samplervoices/engineconstants.h"
#include "engine/samplervoices/vstsamplervoices.h"

struct MonoTableKernelPolicy
{
    // Above this gap (9/7, where the eased step 4.5 - 3.5 d would reach 0)
    // the slewed gain moves by a fixed kSlewJump per sample.
    static constexpr double kSlewThreshold = 1.2857142857142858;
    static constexpr double kSlewJump = 0.1;
    // The control counter runs 0..kControlPeriod: every 33rd sample ticks.
    static constexpr uint8_t kControlPeriod = 32;
    // The voice's level is measured on the control ticks only.
    static constexpr bool kLevelEveryFrame = false;
    // No two-frame interpolation (see StereoTableKernelPolicy).
    static constexpr bool kInterpolatesPairs = false;
    // The four-point one-third weight takes a x b in single precision
    // (fourPoint<false>); the kernels of both layouts interpolate two
    // channels as one (see CompactKernelPolicy).
    static constexpr bool kDoubleWeight = false;
    static constexpr bool kTwoChannelFrameForm = false;

    // The pan factors of the left and right gain targets for the "Pan"
    // destination, formed in single precision.
    static double leftPan(float pan) { return double(1.0f - pan); }
    static double rightPan(float pan) { return double(1.0f + pan); }

    // Feedback gain of the wave shaper for the zone's drive, single precision.
    static float shaperFeedbackGain(float drive) { return drive * 0.025f; }

    // Lower bounds of the filter controls: a cutoff or damping below 0, or
    // not a number, becomes 0; a ladder resonance that is not at least 0
    // becomes 0.
    static float filterFloor(float x) { return x > 0.0f ? x : 0.0f; }
    // The state-variable frequency's lower bound.
    static float frequencyFloor(float x) { return x > 0.0f ? x : 0.0f; }
    static float resonanceFloor(float x) { return x >= 0.0f ? x : 0.0f; }
    // t^5 of the ladder's feedback compensation, multiplied left to right.
    static float fifthPower(float t) { return t * t * t * t * t; }

    // 2^octaves from the pool's tables; beyond +-12 octaves (or not a
    // number) the last entry.
    static float pitchFactor(const VstSamplerVoices& pool, float octaves)
    {
        constexpr int32_t last = VstSamplerVoices::kPitchTableSize - 1;
        constexpr float size = float(VstSamplerVoices::kPitchTableSize);
        if (octaves < 0.0f)
        {
            const float index = octaves * float(engineconstants::kSemitoneStepDown);
            return index < size ? pool.pitchDownTable[int32_t(index)] : pool.pitchDownTable[last];
        }
        const float index = octaves * float(engineconstants::kSemitoneStepUp);
        return index < size ? pool.pitchUpTable[int32_t(index)] : pool.pitchUpTable[last];
    }

    // One slew step of current towards target with step s.
    static float slew(float target, float current, float s)
    {
        return slewAbove<double>(kSlewThreshold, target, current, s);
    }

    // The slew step with the gap above which the gain moves by kSlewJump:
    // the gap d = |target - current| formed in Gap (double, or float where
    // the kernels round it to single precision), the step from d in double,
    // the tests against current +- s in single precision.
    template<class Gap>
    static float slewAbove(double threshold, float target, float current, float s)
    {
        if (target == current)
            return current;
        double next;
        if (target > current + s)
        {
            const double d = double(Gap(Gap(target) - Gap(current)));
            next = d > threshold ? double(current) + kSlewJump : double(current) + d * ((-3.5 * d + 4.5) * s);
        }
        else if (target < current - s)
        {
            const double d = double(Gap(Gap(current) - Gap(target)));
            next = d > threshold ? double(current) - kSlewJump : double(current) - d * ((-3.5 * d + 4.5) * s);
        }
        else
            next = target;
        return float(next);
    }

    // Interpolated value at fraction f between p1 and ... of the points
    // p0..p3 (p0 at the integer position), plus the anti-denormal offset a.
    // Mode 0 linear, 2 four-point, any other three-point.
    static float interpolate(int32_t mode, float f, float p0, float p1, float p2, float p3, float a)
    {
        if (mode == 0)
            return p0 + (p1 - p0) * f + a;
        if (mode == 2)
            return fourPoint<false>(f, p0, p1, p2, p3, a);
        const float u = (f - 1.0f) * 0.5f;
        const float v = f - 2.0f;
        return v * u * p0 + (u * p2 - v * p1) * f + a;
    }

    // interpolate's four-point sum. Its one-third weight r is u x v / 3 with
    // u x v rounded to single precision, or, with DoubleWeight, formed from
    // u and v in double precision as the two-channel kernels form it.
    template<bool DoubleWeight>
    static float fourPoint(float f, float p0, float p1, float p2, float p3, float a)
    {
        const float u = (f - 1.0f) * 0.5f;
        const float v = f - 2.0f;
        const float w = f - 3.0f;
        const float r = DoubleWeight ? float(double(u) * double(v) * (1.0 / 3.0)) : float(double(u * v) * (1.0 / 3.0));
        const float e = f * w;
        return float(double(e * v) * 0.5 * p1 - double(r * w * p0) - double(e * u * p2) + double(r * f * p3) + a);
    }

    // Entry of the 4096-entry shaper table for a sample value: -1 maps to
    // 1, 0 to 2047, 1 to 4093; values beyond wrap around the table (and
    // values too large for an index, or not a number, take entry 0).
    static int32_t shaperIndex(float y)
    {
        const float x = float((double(y) + 1.0) * 2046.0 + 1.0);
        if (!(x > -1e9f && x < 1e9f))
            return 0;
        return int32_t(x) & 4095;
    }

    // The wave shaper on sample y with the voice's block gains and its
    // per-channel feedback state.
    static float shape(const float* table, float y, float& state, float feedbackGain, float directGain, float dry,
                       float wet)
    {
        const float w = table[shaperIndex(y)];
        state = float(double(w) + double(state) * 0.996);
        const float m = feedbackGain * state + directGain * w;
        return dry * y + wet * m;
    }

    // Counts one sample; true (and back to 0) on every 33rd.
    static bool tick(uint8_t& counter)
    {
        const uint8_t c = counter;
        counter = uint8_t(c + 1);
        if (c < kControlPeriod)
            return false;
        counter = 0;
        return true;
    }
};

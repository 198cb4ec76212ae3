#pragma once
// StereoTableKernelPolicy: the arithmetic of the table kernels for
// two-channel zones. It keeps the pitch lookup, the three-point and linear
// formulas, the shaper index and the control counter of the one-channel
// family and differs where the two-channel kernels compute otherwise:
// - the gain slew takes the gap in single precision and moves by the fixed
//   step above 1.2857 (not 9/7), so a gap just below it crawls;
// - the voice's level is measured on every frame, as a signed maximum;
// - the four-point weights are single precision except their one-third
//   product, and the sum runs in single precision;
// - the pan factors of the gain targets and the shaper's feedback gain are
//   formed in double precision;
// - the filter clamps let a value that is not a number through, and the
//   ladder's fifth power is t x (t x t x t x t).
//
// As in the one-channel policy the order of operations is part of the
// result: nothing here may be rearranged.

#include <cstdint>

#include "engine/kernels/monotablekernelpolicy.h"
#include "engine/kernels/stereointerpolationlanes.h"

struct StereoTableKernelPolicy : MonoTableKernelPolicy
{
    static constexpr double kSlewThreshold = 1.2857;
    static constexpr bool kLevelEveryFrame = true;

    static double leftPan(float pan) { return 1.0 - double(pan); }
    static double rightPan(float pan) { return double(pan) + 1.0; }
    static float shaperFeedbackGain(float drive) { return float(double(drive) * 0.025); }

    // One slew step of current towards target with step s, the gap in
    // single precision.
    static float slew(float target, float current, float s)
    {
        return slewAbove<float>(kSlewThreshold, target, current, s);
    }

    // Interpolated value at fraction t from the points x0..x3 (x0 at the
    // integer position), plus the anti-denormal offset dc. Mode 0 linear,
    // 2 four-point (cubic Lagrange through the window, taken between its
    // first two points), any other three-point.
    static float interpolate(int32_t mode, float t, float x0, float x1, float x2, float x3, float dc)
    {
        if (mode == 0)
            return (x1 - x0) * t + x0 + dc;
        const float a = (t - 1.0f) * 0.5f;
        const float b = t - 2.0f;
        if (mode == 2)
        {
            const float g = t - 3.0f;
            const float w = float(double(a) * double(b) * 0.3333333333333333);
            const float d = t * g;
            const float e0 = d * a;
            const float e1 = (b * d) * 0.5f;
            const float e2 = w * g;
            const float e3 = t * w;
            return ((e1 * x1 - e2 * x0) - e0 * x2) + e3 * x3 + dc;
        }
        const float c = b * a;
        return c * x0 + (a * x2 - b * x1) * t + dc;
    }

    // Whether interpolatePair computes two frames in one go (with SSE2).
    static constexpr bool kInterpolatesPairs = kStereoInterpolationLanes;

    // interpolate for two frames of the interleaved buffer at once, pA and
    // pB at the first point of each window: y receives left and right of
    // frame A, then of frame B.
    template<int Mode>
    static void interpolatePair(const float* pA, const float* pB, float tA, float tB, float dc, float* y)
    {
        stereoInterpolateLanes<Mode>(pA, pB, tA, tB, dc, y);
    }

    static float filterFloor(float x) { return x < 0.0f ? 0.0f : x; }
    static float frequencyFloor(float x) { return x < 0.0f ? 0.0f : x; }
    static float resonanceFloor(float x) { return x < 0.0f ? 0.0f : x; }
    static float fifthPower(float t) { return t * (t * t * t * t); }
};

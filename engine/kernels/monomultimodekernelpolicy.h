#pragma once
// MonoMultiModeKernelPolicy: the arithmetic of the one-channel multi-mode
// kernels. The block set-up is the two-channel multi-mode kernel's, with
// its constants (pan factors and shaper feedback gain in double precision)
// and its slew (fixed step above a gap of 1.2857); the sample loop keeps
// the one-channel forms: the four-point sum in double precision and the
// level compared on the control ticks only. The four-point weights are the
// two-channel kernel's, down to the one-third product formed from a and b
// in double precision.

#include <cstdint>

#include "engine/kernels/compactkernelpolicy.h"
#include "engine/kernels/stereotablekernelpolicy.h"

struct MonoMultiModeKernelPolicy : CompactKernelPolicy
{
    static double leftPan(float pan) { return StereoTableKernelPolicy::leftPan(pan); }
    static double rightPan(float pan) { return StereoTableKernelPolicy::rightPan(pan); }
    static float shaperFeedbackGain(float drive) { return StereoTableKernelPolicy::shaperFeedbackGain(drive); }

    // As CompactKernelPolicy::interpolate, except that the four-point
    // one-third weight takes u x v in double precision, as the two-channel
    // kernels form it.
    static float interpolate(int32_t mode, float f, float p0, float p1, float p2, float p3, float a)
    {
        if (mode != 2)
            return CompactKernelPolicy::interpolate(mode, f, p0, p1, p2, p3, a);
        return fourPoint<true>(f, p0, p1, p2, p3, a);
    }
};

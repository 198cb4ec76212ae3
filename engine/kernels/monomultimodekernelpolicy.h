#pragma once
// MonoMultiModeKernelPolicy: the arithmetic of the one-channel multi-mode
// kernels. The block set-up is the two-channel multi-mode kernel's, with
// its constants (pan factors and shaper feedback gain in double precision)
// and its slew (fixed step above a gap of 1.2857); the sample loop keeps
// the one-channel forms of CompactKernelPolicy: the four-point weights as
// the two-channel kernel forms them, down to the one-third product formed
// from a and b in double precision, the sum in double precision and the
// level compared on the control ticks only.

#include <cstdint>

#include "engine/kernels/compactkernelpolicy.h"
#include "engine/kernels/stereotablekernelpolicy.h"

struct MonoMultiModeKernelPolicy : CompactKernelPolicy
{
    static double leftPan(float pan) { return StereoTableKernelPolicy::leftPan(pan); }
    static double rightPan(float pan) { return StereoTableKernelPolicy::rightPan(pan); }
    static float shaperFeedbackGain(float drive) { return StereoTableKernelPolicy::shaperFeedbackGain(drive); }
};

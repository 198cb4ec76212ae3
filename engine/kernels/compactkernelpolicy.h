#pragma once
// CompactKernelPolicy: the arithmetic of the compact kernels (filter on,
// at most two modulation rows, no noise, LFO 2, shaper or glide). It is the
// one-channel table arithmetic (four-point sum in double precision, level
// measured on the control ticks) with the slew's fixed step taken above a
// gap of 1.2857, in both channel layouts.

#include "engine/kernels/monotablekernelpolicy.h"

struct CompactKernelPolicy : MonoTableKernelPolicy
{
    static constexpr double kSlewThreshold = 1.2857;

    // One slew step of current towards target with step s.
    static float slew(float target, float current, float s) { return slewAbove(kSlewThreshold, target, current, s); }
};

#pragma once
// CompactKernelPolicy: the arithmetic of the kernels that serve both
// channel layouts: the compact kernels (filter on, at most two modulation
// rows, no noise, LFO 2, shaper or glide), the raw-play and the single
// volume-row kernels, and of the one-channel multi-mode table kernels. It
// is the one-channel table arithmetic (level measured on the control
// ticks) with the two-channel kernels' gain slew (the gap in single
// precision, the fixed step taken above a gap of 1.2857), and the
// interpolation of each layout:
// - one channel: the four-point weights as the two-channel kernels form
//   them (the one-third product of a and b in double precision) and the
//   sum in double precision, rounded once;
// - two channels: the two-channel kernels' formulas, whose four-point sum
//   runs in single precision.
// The linear and three-point formulas give the same bits in both layouts.

#include <cstdint>

#include "engine/kernels/monotablekernelpolicy.h"
#include "engine/kernels/stereotablekernelpolicy.h"

struct CompactKernelPolicy : MonoTableKernelPolicy
{
    static constexpr double kSlewThreshold = 1.2857;
    // The group loops' lanes (steadygroupbody.h) follow interpolate and
    // interpolateIn.
    static constexpr bool kDoubleWeight = true;
    static constexpr bool kTwoChannelFrameForm = true;

    // One slew step of current towards target with step s, the gap in
    // single precision as the two-channel kernels form it.
    static float slew(float target, float current, float s)
    {
        return slewAbove<float>(kSlewThreshold, target, current, s);
    }

    // The one-channel interpolation; see MonoTableKernelPolicy::interpolate.
    static float interpolate(int32_t mode, float f, float p0, float p1, float p2, float p3, float a)
    {
        if (mode != 2)
            return MonoTableKernelPolicy::interpolate(mode, f, p0, p1, p2, p3, a);
        return fourPoint<kDoubleWeight>(f, p0, p1, p2, p3, a);
    }

    // The interpolation of a layout of Channels (1 or 2) channels.
    template<int Channels>
    static float interpolateIn(int32_t mode, float f, float p0, float p1, float p2, float p3, float a)
    {
        if constexpr (Channels == 2)
            return StereoTableKernelPolicy::interpolate(mode, f, p0, p1, p2, p3, a);
        else
            return interpolate(mode, f, p0, p1, p2, p3, a);
    }
};

#pragma once
// NChannelKernelPolicy: the arithmetic of the table kernels for zones of
// any number of interleaved channels (NChannelLayout). It keeps the
// one-channel family's pitch lookup, pan factors, shaper and interpolation
// formulas (the four-point sum in double, its one-third coefficient formed
// once) and differs in two points:
// - the gain slew moves by the fixed step while the gap is above 1.2857
//   (not 9/7), the gap and the eased step computed in double;
// - the voice's level is compared on every channel of every frame, as a
//   signed maximum, so a negative sample never raises it;
// - the filter clamps raise only values below 0: a state-variable damping
//   or a ladder cutoff or resonance that is not a number passes (the ladder
//   then recomputes at every update); the state-variable frequency alone
//   takes 0 for it.
//
// As in the one-channel policy the order of operations is part of the
// result: nothing here may be rearranged.

#include "engine/kernels/monotablekernelpolicy.h"

struct NChannelKernelPolicy : MonoTableKernelPolicy
{
    static constexpr double kSlewThreshold = 1.2857;
    static constexpr bool kLevelEveryFrame = true;

    // One slew step of current towards target with step s.
    static float slew(float target, float current, float s)
    {
        return slewAbove<double>(kSlewThreshold, target, current, s);
    }

    static float filterFloor(float x) { return x < 0.0f ? 0.0f : x; }
    static float resonanceFloor(float x) { return x < 0.0f ? 0.0f : x; }
};

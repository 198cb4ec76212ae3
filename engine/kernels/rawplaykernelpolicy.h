#pragma once
// RawPlayKernelPolicy: the arithmetic of the raw-play and single volume-row
// kernels: the compact kernels' (the interpolation of each layout, the
// slew's fixed step above a gap of 1.2857). Their level is paced by a
// counter that runs on across blocks and notes and is never reset (see
// tick).

#include "engine/kernels/compactkernelpolicy.h"

struct RawPlayKernelPolicy : CompactKernelPolicy
{
    // The pitch-bend wheel's fixed range: one sixth of an octave (two
    // semitones) at full deflection, the factor in single precision.
    static constexpr double kBendOctaves = double(1.0f / 6.0f);
};

// The single volume-row kernels share the raw-play arithmetic.
struct VolumeRowKernelPolicy : RawPlayKernelPolicy
{
};

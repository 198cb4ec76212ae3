#pragma once
// KernelPath: the widest vector instructions the kernels use, chosen once
// per voice pool. The AVX2 path renders four steady two-channel voices side
// by side in eight lanes, the SSE2 path two voices in four lanes (and one
// voice's two channels in two lanes); the scalar path renders every voice on
// its own, channel by channel. All three give the same bits; a pool takes
// the widest its processor has (bestKernelPath), tests set each in turn.

#include <cstdint>

enum class KernelPath : int32_t
{
    scalar = 0,
    sse2,
    avx2,
};

// The widest path this processor runs, found by cpuid on the first call.
KernelPath bestKernelPath();

// Whether the processor runs path.
bool kernelPathAvailable(KernelPath path);

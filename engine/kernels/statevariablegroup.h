#pragma once
// The steady blocks of several two-channel state-variable voices side by
// side. A voice alone is bound by its filter's recursion (each frame's band
// and low values wait for the previous frame's); the recursions of
// independent voices overlap when their channels share the lanes of one
// register: two voices in four SSE2 lanes, four voices in eight AVX2 lanes.
// The AVX2 loop is compiled for that target only (the pool chooses it where
// the processor has AVX2); everything it calls is compiled as usual.
//
// Every lane takes the single precision steps of
// CompactKernelFrame::steadyLoop in the same order, so each voice renders
// the same bits as on its own.

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "engine/kernels/kernelblocksetup.h"
#include "engine/kernels/kernelframe.h"
#include "engine/samplervoices/kernelpath.h"
#include "engine/samplervoices/vstsamplervoice.h"

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define ORV_STATE_VARIABLE_GROUPS 1
#else
#define ORV_STATE_VARIABLE_GROUPS 0
#endif

// One voice of a group: its block set up to the sample loop.
struct StateVariableGroupVoice
{
    VstSamplerVoice* v;
    float position;
    // The filter envelope's block (read on the control ticks where on) and
    // the "Amp Envelope" source's value for every frame.
    const float* filterEnvelope;
    const float* amp;
    bool filterEnvelopeOn;
    SteadyLocals locals;
    float* left;
    float* right;
};

#if ORV_STATE_VARIABLE_GROUPS
#define ORV_STATE_VARIABLE_GROUP_BODY

// The voices' read positions, one per lane of an SSE register, on both
// paths.
struct GroupPositionLanes
{
    using Positions = __m128;
    using Indices = __v4si;

    static bool anyAtLeast(Positions a, Positions b) { return _mm_movemask_ps(_mm_cmpge_ps(a, b)) != 0; }
};

namespace statevariablegroupsse2
{

struct Lanes : GroupPositionLanes
{
    static constexpr int kVoices = 2;
    using Vector = __m128;

    static Vector pairs(Positions a) { return _mm_unpacklo_ps(a, a); }

    static void window(const float* const* p, Vector& x0, Vector& x1, Vector& x2)
    {
        const __m128 a = _mm_loadu_ps(p[0]), b = _mm_loadu_ps(p[1]);
        x0 = _mm_movelh_ps(a, b);
        x1 = _mm_movehl_ps(b, a);
        x2 = _mm_movelh_ps(_mm_loadu_ps(p[0] + 4), _mm_loadu_ps(p[1] + 4));
    }
};

#include "engine/kernels/statevariablegroupbody.h"

}  // namespace statevariablegroupsse2

// Only the functions below are compiled for AVX2; the path is taken only
// where the processor has it.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

namespace statevariablegroupavx2
{

struct Lanes : GroupPositionLanes
{
    static constexpr int kVoices = 4;
    using Vector = __m256;

    static Vector pairs(Positions a) { return _mm256_set_m128(_mm_unpackhi_ps(a, a), _mm_unpacklo_ps(a, a)); }

    // Per voice the frames 0..3 of its window as four 64-bit pairs; the
    // pairs of the four voices regrouped frame by frame.
    static void window(const float* const* p, Vector& x0, Vector& x1, Vector& x2)
    {
        const __m256d a = _mm256_loadu_pd(reinterpret_cast<const double*>(p[0]));
        const __m256d b = _mm256_loadu_pd(reinterpret_cast<const double*>(p[1]));
        const __m256d c = _mm256_loadu_pd(reinterpret_cast<const double*>(p[2]));
        const __m256d d = _mm256_loadu_pd(reinterpret_cast<const double*>(p[3]));
        const __m256d abEven = _mm256_unpacklo_pd(a, b), cdEven = _mm256_unpacklo_pd(c, d);
        const __m256d abOdd = _mm256_unpackhi_pd(a, b), cdOdd = _mm256_unpackhi_pd(c, d);
        x0 = _mm256_castpd_ps(_mm256_permute2f128_pd(abEven, cdEven, 0x20));
        x1 = _mm256_castpd_ps(_mm256_permute2f128_pd(abOdd, cdOdd, 0x20));
        x2 = _mm256_castpd_ps(_mm256_permute2f128_pd(abEven, cdEven, 0x31));
    }
};

#include "engine/kernels/statevariablegroupbody.h"

}  // namespace statevariablegroupavx2

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#undef ORV_STATE_VARIABLE_GROUP_BODY
#endif

// Calls loop with the filter output 0..3 as a compile-time constant.
template<class Loop>
void withFilterOutput(int32_t output, Loop loop)
{
    switch (output)
    {
        case 0:
            return loop(std::integral_constant<int, 0>());
        case 1:
            return loop(std::integral_constant<int, 1>());
        case 2:
            return loop(std::integral_constant<int, 2>());
        default:
            return loop(std::integral_constant<int, 3>());
    }
}

// Renders the steady blocks of count (2 or 4) voices side by side on path
// (4 voices need AVX2, 2 SSE2); all share the interpolation mode (0 or 1)
// and the filter output (0..3).
template<class Policy, class Stage, int Mode>
void renderStateVariableGroup(KernelPath path, int32_t output, StateVariableGroupVoice* g, int count, int frames,
                              int32_t history)
{
#if ORV_STATE_VARIABLE_GROUPS
    if (count == 4 && path == KernelPath::avx2)
        withFilterOutput(
            output, [&](auto o)
            { statevariablegroupavx2::renderGroupLoop<Policy, Stage, Mode, decltype(o)::value>(g, frames, history); });
    else if (count == 2 && path != KernelPath::scalar)
        withFilterOutput(
            output, [&](auto o)
            { statevariablegroupsse2::renderGroupLoop<Policy, Stage, Mode, decltype(o)::value>(g, frames, history); });
#else
    (void)path, (void)output, (void)g, (void)count, (void)frames, (void)history;
#endif
}

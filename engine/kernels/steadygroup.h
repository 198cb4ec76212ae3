#pragma once
// The steady blocks of several voices side by side. A filtered voice alone
// is bound by its filter's recursion (each frame's band and low values wait
// for the previous frame's), a voice without filter by the scalar work of
// each frame; the frames of independent voices overlap when their channels
// share the lanes of one register:
// - one-channel voices: four in four SSE2 lanes, eight in eight AVX2 lanes;
// - two-channel voices, a voice's channels in two neighbouring lanes: two
//   in four SSE2 lanes, four in eight AVX2 lanes.
// A group of fewer voices than its register holds leaves the lanes past its
// last voice empty: they read silence, never tick and store nothing.
// The AVX2 loops are compiled for that target only (the pool chooses them
// where the processor has AVX2); everything they call is compiled as usual.
//
// Every lane takes the single and double precision steps of its kernel's
// steady loop in the same order (CompactKernelFrame::steadyLoop with the
// state-variable filter, their general loop with the ladder and the
// multi-mode filter, and KernelFrame::steadyLoop without filter), so each
// voice renders the same bits as on its own.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <type_traits>

#include "engine/kernels/avx2functions.h"
#include "engine/kernels/kernelblocksetup.h"
#include "engine/kernels/ladderstage.h"
#include "engine/kernels/multimodestage.h"
#include "engine/kernels/stereotablekernelpolicy.h"
#include "engine/samplervoices/kernelpath.h"
#include "engine/samplervoices/vstsamplervoice.h"
#include "engine/samplervoices/vstsamplervoices.h"

#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define ORV_STEADY_GROUPS 1
#else
#define ORV_STEADY_GROUPS 0
#endif

// One voice of a group: its block set up to the sample loop.
struct SteadyGroupVoice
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
    // Whether amp is the amplitude envelope's block (else a block of the
    // source's steady value).
    bool ampEnvelopeOn;
    // The frames of the group's block that the voice's block covers, begin
    // .. end - 1; the pointers above point at the voice's own first frame.
    int begin = 0, end = 0;
};

// The coefficients of a MultiModeFilter as the group loop keeps them, one
// row of lanes each.
struct MultiModeCoefficients
{
    enum : int
    {
        kCoefficient,
        kFeedback,
        kInputGain,
        kCoefficient2,
        kFeedback2,
        kStageGain,
        kA1,
        kA2,
        kB0,
        kB1,
        kB2,
        kCount
    };

    static void read(const MultiModeFilter& f, float* c)
    {
        c[kCoefficient] = f.coefficient;
        c[kFeedback] = f.feedback;
        c[kInputGain] = f.inputGain;
        c[kCoefficient2] = f.coefficient2;
        c[kFeedback2] = f.feedback2;
        c[kStageGain] = f.stageGain;
        c[kA1] = f.a1;
        c[kA2] = f.a2;
        c[kB0] = f.b0;
        c[kB1] = f.b1;
        c[kB2] = f.b2;
    }
};

#if ORV_STEADY_GROUPS
#define ORV_STEADY_GROUP_BODY

// The lane helpers below run on every frame or every few frames of the
// group loop, on whole registers: they are always inlined (called, they
// would pass their registers through memory).

// Four voices' read positions in one SSE register.
struct GroupPositions4
{
    using Positions = __m128;
    using Indices = __v4si;

    static bool anyAtLeast(Positions a, Positions b) { return _mm_movemask_ps(_mm_cmpge_ps(a, b)) != 0; }
    // a less b where a is at least b.
    static Positions refilled(Positions a, Positions b) { return _mm_sub_ps(a, _mm_and_ps(_mm_cmpge_ps(a, b), b)); }
    static Positions loadPositions(const float* p) { return _mm_loadu_ps(p); }
    static void storePositions(float* p, Positions x) { _mm_storeu_ps(p, x); }
    static Positions within(Positions a, float j, Positions begins, Positions ends)
    {
        const __m128 t = _mm_set1_ps(j);
        return _mm_and_ps(a, _mm_and_ps(_mm_cmple_ps(begins, t), _mm_cmplt_ps(t, ends)));
    }
};

// Four-lane registers, four frames at a time.
struct GroupFrames4
{
    static constexpr int kFrames = 4;

    static __m128 load(const float* p) { return _mm_loadu_ps(p); }
    static void store(float* p, __m128 x) { _mm_storeu_ps(p, x); }
    [[gnu::always_inline]] static void transpose(__m128* r) { _MM_TRANSPOSE4_PS(r[0], r[1], r[2], r[3]); }

    static __m128 clipUnit(__m128 a)
    {
        const __m128 low = _mm_cmplt_ps(a, _mm_set1_ps(-1.0f));
        const __m128 high = _mm_cmpgt_ps(a, _mm_set1_ps(1.0f));
        const __m128 floor = _mm_or_ps(_mm_and_ps(low, _mm_set1_ps(-1.0f)), _mm_andnot_ps(low, a));
        return _mm_or_ps(_mm_and_ps(high, _mm_set1_ps(1.0f)), _mm_andnot_ps(high, floor));
    }

    static __m128 clipBand(__m128 a)
    {
        const __m128 high = _mm_cmpgt_ps(a, _mm_set1_ps(1.0f));
        const __m128 inside = _mm_cmpge_ps(a, _mm_set1_ps(-1.0f));
        const __m128 floor = _mm_or_ps(_mm_and_ps(inside, a), _mm_andnot_ps(inside, _mm_set1_ps(-1.0f)));
        return _mm_or_ps(_mm_and_ps(high, _mm_set1_ps(1.0f)), _mm_andnot_ps(high, floor));
    }
};

namespace steadygroupsse2
{

// Two two-channel voices in four lanes.
struct StereoLanes : GroupPositions4, GroupFrames4
{
    static constexpr int kVoices = 2;
    static constexpr int kChannels = 2;
    using Vector = __m128;
    using Doubles = double __attribute__((vector_size(32)));

    [[gnu::always_inline]] static void amps(const float* const* ampOf, int j, Positions* a)
    {
        a[0] = _mm_loadu_ps(ampOf[0] + j);
        a[1] = _mm_loadu_ps(ampOf[1] + j);
        a[2] = a[3] = _mm_setzero_ps();
        transpose(a);
    }

    static Vector perChannel(Positions a) { return _mm_unpacklo_ps(a, a); }
    static Vector max(Vector a, Vector b) { return _mm_max_ps(a, b); }

    // The first four frames at p[k] of every voice, frame by frame.
    [[gnu::always_inline]] static void window(const float* const* p, Vector& x0, Vector& x1, Vector& x2, Vector& x3)
    {
        const __m128 a = _mm_loadu_ps(p[0]), b = _mm_loadu_ps(p[1]);
        const __m128 c = _mm_loadu_ps(p[0] + 4), d = _mm_loadu_ps(p[1] + 4);
        x0 = _mm_movelh_ps(a, b);
        x1 = _mm_movehl_ps(b, a);
        x2 = _mm_movelh_ps(c, d);
        x3 = _mm_movehl_ps(d, c);
    }
};

// Four one-channel voices in four lanes.
struct MonoLanes : GroupPositions4, GroupFrames4
{
    static constexpr int kVoices = 4;
    static constexpr int kChannels = 1;
    using Vector = __m128;
    using Doubles = double __attribute__((vector_size(32)));

    [[gnu::always_inline]] static void amps(const float* const* ampOf, int j, Positions* a)
    {
        for (int k = 0; k < 4; ++k)
            a[k] = _mm_loadu_ps(ampOf[k] + j);
        transpose(a);
    }

    static Vector perChannel(Positions a) { return a; }
    static Vector max(Vector a, Vector b) { return _mm_max_ps(a, b); }

    [[gnu::always_inline]] static void window(const float* const* p, Vector& x0, Vector& x1, Vector& x2, Vector& x3)
    {
        const __m128 a = _mm_loadu_ps(p[0]), b = _mm_loadu_ps(p[1]);
        const __m128 c = _mm_loadu_ps(p[2]), d = _mm_loadu_ps(p[3]);
        const __m128 abLow = _mm_unpacklo_ps(a, b), cdLow = _mm_unpacklo_ps(c, d);
        const __m128 abHigh = _mm_unpackhi_ps(a, b), cdHigh = _mm_unpackhi_ps(c, d);
        x0 = _mm_movelh_ps(abLow, cdLow);
        x1 = _mm_movehl_ps(cdLow, abLow);
        x2 = _mm_movelh_ps(abHigh, cdHigh);
        x3 = _mm_movehl_ps(cdHigh, abHigh);
    }
};

#include "engine/kernels/steadygroupbody.h"

}  // namespace steadygroupsse2

// Only the functions below are compiled for AVX2; the path is taken only
// where the processor has it.
ORV_AVX2_FUNCTIONS_BEGIN

namespace steadygroupavx2
{

// Eight-lane registers, eight frames at a time.
struct GroupFrames8
{
    static constexpr int kFrames = 8;

    static __m256 load(const float* p) { return _mm256_loadu_ps(p); }
    static void store(float* p, __m256 x) { _mm256_storeu_ps(p, x); }

    static __m256 clipUnit(__m256 a)
    {
        const __m256 floor =
            _mm256_blendv_ps(a, _mm256_set1_ps(-1.0f), _mm256_cmp_ps(a, _mm256_set1_ps(-1.0f), _CMP_LT_OS));
        return _mm256_blendv_ps(floor, _mm256_set1_ps(1.0f), _mm256_cmp_ps(a, _mm256_set1_ps(1.0f), _CMP_GT_OS));
    }

    static __m256 clipBand(__m256 a)
    {
        const __m256 floor =
            _mm256_blendv_ps(_mm256_set1_ps(-1.0f), a, _mm256_cmp_ps(a, _mm256_set1_ps(-1.0f), _CMP_GE_OS));
        return _mm256_blendv_ps(floor, _mm256_set1_ps(1.0f), _mm256_cmp_ps(a, _mm256_set1_ps(1.0f), _CMP_GT_OS));
    }

    [[gnu::always_inline]] static void transpose(__m256* r)
    {
        const __m256 t0 = _mm256_unpacklo_ps(r[0], r[1]), t1 = _mm256_unpackhi_ps(r[0], r[1]);
        const __m256 t2 = _mm256_unpacklo_ps(r[2], r[3]), t3 = _mm256_unpackhi_ps(r[2], r[3]);
        const __m256 t4 = _mm256_unpacklo_ps(r[4], r[5]), t5 = _mm256_unpackhi_ps(r[4], r[5]);
        const __m256 t6 = _mm256_unpacklo_ps(r[6], r[7]), t7 = _mm256_unpackhi_ps(r[6], r[7]);
        const __m256 s0 = _mm256_shuffle_ps(t0, t2, 0x44), s1 = _mm256_shuffle_ps(t0, t2, 0xEE);
        const __m256 s2 = _mm256_shuffle_ps(t1, t3, 0x44), s3 = _mm256_shuffle_ps(t1, t3, 0xEE);
        const __m256 s4 = _mm256_shuffle_ps(t4, t6, 0x44), s5 = _mm256_shuffle_ps(t4, t6, 0xEE);
        const __m256 s6 = _mm256_shuffle_ps(t5, t7, 0x44), s7 = _mm256_shuffle_ps(t5, t7, 0xEE);
        r[0] = _mm256_permute2f128_ps(s0, s4, 0x20);
        r[1] = _mm256_permute2f128_ps(s1, s5, 0x20);
        r[2] = _mm256_permute2f128_ps(s2, s6, 0x20);
        r[3] = _mm256_permute2f128_ps(s3, s7, 0x20);
        r[4] = _mm256_permute2f128_ps(s0, s4, 0x31);
        r[5] = _mm256_permute2f128_ps(s1, s5, 0x31);
        r[6] = _mm256_permute2f128_ps(s2, s6, 0x31);
        r[7] = _mm256_permute2f128_ps(s3, s7, 0x31);
    }
};

// Four two-channel voices in eight lanes.
struct StereoLanes : GroupPositions4, GroupFrames8
{
    static constexpr int kVoices = 4;
    static constexpr int kChannels = 2;
    using Vector = __m256;
    using Doubles = double __attribute__((vector_size(64)));

    [[gnu::always_inline]] static void amps(const float* const* ampOf, int j, Positions* a)
    {
        for (int k = 0; k < 4; ++k)
        {
            a[k] = _mm_loadu_ps(ampOf[k] + j);
            a[4 + k] = _mm_loadu_ps(ampOf[k] + j + 4);
        }
        _MM_TRANSPOSE4_PS(a[0], a[1], a[2], a[3]);
        _MM_TRANSPOSE4_PS(a[4], a[5], a[6], a[7]);
    }

    static Vector perChannel(Positions a) { return _mm256_set_m128(_mm_unpackhi_ps(a, a), _mm_unpacklo_ps(a, a)); }
    static Vector max(Vector a, Vector b) { return _mm256_max_ps(a, b); }

    // Per voice the frames 0..3 of its window as four 64-bit pairs; the
    // pairs of the four voices regrouped frame by frame.
    [[gnu::always_inline]] static void window(const float* const* p, Vector& x0, Vector& x1, Vector& x2, Vector& x3)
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
        x3 = _mm256_castpd_ps(_mm256_permute2f128_pd(abOdd, cdOdd, 0x31));
    }
};

// Eight one-channel voices in eight lanes.
struct MonoLanes : GroupFrames8
{
    static constexpr int kVoices = 8;
    static constexpr int kChannels = 1;
    using Vector = __m256;
    using Positions = __m256;
    using Indices = __v8si;
    using Doubles = double __attribute__((vector_size(64)));

    [[gnu::always_inline]] static void amps(const float* const* ampOf, int j, Positions* a)
    {
        for (int k = 0; k < 8; ++k)
            a[k] = _mm256_loadu_ps(ampOf[k] + j);
        transpose(a);
    }

    static bool anyAtLeast(Positions a, Positions b)
    {
        return _mm256_movemask_ps(_mm256_cmp_ps(a, b, _CMP_GE_OS)) != 0;
    }
    static Positions refilled(Positions a, Positions b)
    {
        return _mm256_sub_ps(a, _mm256_and_ps(_mm256_cmp_ps(a, b, _CMP_GE_OS), b));
    }
    static Positions loadPositions(const float* p) { return _mm256_loadu_ps(p); }
    static void storePositions(float* p, Positions x) { _mm256_storeu_ps(p, x); }
    static Positions within(Positions a, float j, Positions begins, Positions ends)
    {
        const __m256 t = _mm256_set1_ps(j);
        return _mm256_and_ps(a,
                             _mm256_and_ps(_mm256_cmp_ps(begins, t, _CMP_LE_OS), _mm256_cmp_ps(t, ends, _CMP_LT_OS)));
    }
    static Vector perChannel(Positions a) { return a; }
    static Vector max(Vector a, Vector b) { return _mm256_max_ps(a, b); }

    // Voices k and k + 4 share a row (low and high half); the four rows
    // transposed half by half.
    [[gnu::always_inline]] static void window(const float* const* p, Vector& x0, Vector& x1, Vector& x2, Vector& x3)
    {
        const auto row = [p](int k) { return _mm256_set_m128(_mm_loadu_ps(p[k + 4]), _mm_loadu_ps(p[k])); };
        const __m256 a = row(0), b = row(1), c = row(2), d = row(3);
        const __m256d abLow = _mm256_castps_pd(_mm256_unpacklo_ps(a, b));
        const __m256d cdLow = _mm256_castps_pd(_mm256_unpacklo_ps(c, d));
        const __m256d abHigh = _mm256_castps_pd(_mm256_unpackhi_ps(a, b));
        const __m256d cdHigh = _mm256_castps_pd(_mm256_unpackhi_ps(c, d));
        x0 = _mm256_castpd_ps(_mm256_unpacklo_pd(abLow, cdLow));
        x1 = _mm256_castpd_ps(_mm256_unpackhi_pd(abLow, cdLow));
        x2 = _mm256_castpd_ps(_mm256_unpacklo_pd(abHigh, cdHigh));
        x3 = _mm256_castpd_ps(_mm256_unpackhi_pd(abHigh, cdHigh));
    }
};

#include "engine/kernels/steadygroupbody.h"

}  // namespace steadygroupavx2

ORV_AVX2_FUNCTIONS_END

#undef ORV_STEADY_GROUP_BODY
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

// Renders the steady blocks of count voices (2 up to
// steadyGroupVoices(path, kind)) of kind side by side on path, in the
// narrowest register that holds them; all share the interpolation mode
// (0, 1 or 2). Channels: the channels of the kinds the caller renders (1
// or 2), or 0 for both. Filtered: the kind's voices play Stage's filter
// (the state-variable filter, the ladder or the multi-mode filter), whose
// control ticks it serves. silence holds at least frames zeros.
template<class Policy, class Stage, int Mode, bool Filtered, int Channels>
void renderSteadyGroupLoop(KernelPath path, int32_t kind, SteadyGroupVoice* g, int count, int frames, int32_t history,
                           const float* silence)
{
#if ORV_STEADY_GROUPS
    const bool stereo = SteadyGroupKind::channels(kind) == 2;
    const bool wide = count > (stereo ? 2 : 4);
    if (path == KernelPath::scalar || (wide && path != KernelPath::avx2))
        return;
    const auto loop = [&](auto o)
    {
        constexpr int kOutput = decltype(o)::value;
        if constexpr (Channels != 1)
        {
            if (stereo && wide)
                return steadygroupavx2::renderGroupLoop<steadygroupavx2::StereoLanes, Policy, Stage, Mode, kOutput>(
                    g, count, frames, history, silence);
            if (stereo)
                return steadygroupsse2::renderGroupLoop<steadygroupsse2::StereoLanes, Policy, Stage, Mode, kOutput>(
                    g, count, frames, history, silence);
        }
        if constexpr (Channels != 2)
        {
            if (!stereo && wide)
                return steadygroupavx2::renderGroupLoop<steadygroupavx2::MonoLanes, Policy, Stage, Mode, kOutput>(
                    g, count, frames, history, silence);
            if (!stereo)
                return steadygroupsse2::renderGroupLoop<steadygroupsse2::MonoLanes, Policy, Stage, Mode, kOutput>(
                    g, count, frames, history, silence);
        }
    };
    if constexpr (!Filtered)
        loop(std::integral_constant<int, -1>());
    else if constexpr (std::is_same_v<Stage, LadderStage>)
        loop(std::integral_constant<int, SteadyGroupKind::kLadder>());
    else if constexpr (std::is_same_v<Stage, MultiModeStage>)
        // The filter's mode at compile time, its stages from the voices.
        withFilterOutput(SteadyGroupKind::multiModeMode(SteadyGroupKind::output(kind)),
                         [&](auto mode) {
                             loop(std::integral_constant<int, SteadyGroupKind::multiMode(decltype(mode)::value, 0)>());
                         });
    else
        withFilterOutput(SteadyGroupKind::output(kind), loop);
#else
    (void)path, (void)kind, (void)g, (void)count, (void)frames, (void)history, (void)silence;
#endif
}

// Renders the blocks of count voices whose kind (the same for all) is kind
// side by side, on their pool's path and interpolation mode:
// setUp(v, buses, frames, envelopeBuffers, g, deferred) sets voice v's
// block of frames into buses up to its sample loop into g, the filter and
// amplitude envelopes into the two blocks given (or into deferred, which
// renders the envelopes of all voices side by side once every voice is
// set up); finish(v, g, frames) ends the block
// after the loop. Filtered, Channels and Stage as for
// renderSteadyGroupLoop.
template<class Policy, class Stage, bool Filtered, int Channels, class SetUp, class Finish>
void renderSteadyGroupOf(VstSamplerVoice* const* voices, int count, const SteadyGroupBlock& block, int32_t kind,
                         SetUp setUp, Finish finish)
{
    VstSamplerVoices& pool = *voices[0]->pool;
    SteadyGroupVoice g[VstSamplerVoices::kGroupVoices];
    static_assert(EnvelopeBatch::kMost >= 2 * VstSamplerVoices::kGroupVoices);
    EnvelopeBatch deferred;
    for (int k = 0; k < count; ++k)
    {
        float* envelopeBuffers[2] = {pool.groupEnvelopeBuffers + 2 * k * pool.blockSize,
                                     pool.groupEnvelopeBuffers + (2 * k + 1) * pool.blockSize};
        const int begin = block.begin(k);
        const int end = block.end(k);
        setUp(*voices[k], k < block.resumed ? block.firstBuses : block.buses, end - begin, envelopeBuffers, g[k],
              deferred);
        g[k].begin = begin;
        g[k].end = end;
    }
    deferred.render(pool.kernelPath);
    const auto loop = [&](auto mode)
    {
        renderSteadyGroupLoop<Policy, Stage, decltype(mode)::value, Filtered, Channels>(
            pool.kernelPath, kind, g, count, block.frames, pool.interpolationHistory, pool.zeroBuffer);
    };
    if (pool.interpolationMode == 0)
        loop(std::integral_constant<int, 0>());
    else if (pool.interpolationMode == 2)
        loop(std::integral_constant<int, 2>());
    else
        loop(std::integral_constant<int, 1>());
    for (int k = 0; k < count; ++k)
        finish(*voices[k], g[k], g[k].end - g[k].begin);
}

#pragma once
// stereoInterpolateLanes: the two-channel kernels' interpolation for two
// frames of an interleaved two-channel buffer at once, as four SSE2 lanes
// (left and right of frame A, then of frame B). Every lane takes the same
// single and double precision steps in the same order as
// StereoTableKernelPolicy::interpolate, so each result equals that
// function's bit for bit. Mode 0 linear, 2 four-point, any other
// three-point. kStereoInterpolationLanes is false where SSE2 is missing
// (the kernels then interpolate frame by frame).
//
// pA and pB point at the first of the four frames of each window, tA and
// tB are the fractions, dc the anti-denormal offset; y receives the four
// results.

#if defined(__SSE2__)
#include <emmintrin.h>

constexpr bool kStereoInterpolationLanes = true;

template<int Mode>
inline void stereoInterpolateLanes(const float* pA, const float* pB, float tA, float tB, float dc, float* y)
{
    const __m128 lowA = _mm_loadu_ps(pA), highA = _mm_loadu_ps(pA + 4);
    const __m128 lowB = _mm_loadu_ps(pB), highB = _mm_loadu_ps(pB + 4);
    const __m128 x0 = _mm_movelh_ps(lowA, lowB);
    const __m128 x1 = _mm_movehl_ps(lowB, lowA);
    const __m128 x2 = _mm_movelh_ps(highA, highB);
    const __m128 x3 = _mm_movehl_ps(highB, highA);
    const __m128 t = _mm_setr_ps(tA, tA, tB, tB);
    const __m128 offset = _mm_set1_ps(dc);
    __m128 r;
    if constexpr (Mode == 0)
        r = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_sub_ps(x1, x0), t), x0), offset);
    else
    {
        const __m128 a = _mm_mul_ps(_mm_sub_ps(t, _mm_set1_ps(1.0f)), _mm_set1_ps(0.5f));
        const __m128 b = _mm_sub_ps(t, _mm_set1_ps(2.0f));
        if constexpr (Mode == 2)
        {
            const __m128 g = _mm_sub_ps(t, _mm_set1_ps(3.0f));
            const __m128d third = _mm_set1_pd(0.3333333333333333);
            const __m128d low = _mm_mul_pd(_mm_mul_pd(_mm_cvtps_pd(a), _mm_cvtps_pd(b)), third);
            const __m128d high =
                _mm_mul_pd(_mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(a, a)), _mm_cvtps_pd(_mm_movehl_ps(b, b))), third);
            const __m128 w = _mm_movelh_ps(_mm_cvtpd_ps(low), _mm_cvtpd_ps(high));
            const __m128 d = _mm_mul_ps(t, g);
            const __m128 e0 = _mm_mul_ps(d, a);
            const __m128 e1 = _mm_mul_ps(_mm_mul_ps(b, d), _mm_set1_ps(0.5f));
            const __m128 e2 = _mm_mul_ps(w, g);
            const __m128 e3 = _mm_mul_ps(t, w);
            const __m128 sum = _mm_sub_ps(_mm_sub_ps(_mm_mul_ps(e1, x1), _mm_mul_ps(e2, x0)), _mm_mul_ps(e0, x2));
            r = _mm_add_ps(_mm_add_ps(sum, _mm_mul_ps(e3, x3)), offset);
        }
        else
        {
            const __m128 c = _mm_mul_ps(b, a);
            const __m128 slope = _mm_sub_ps(_mm_mul_ps(a, x2), _mm_mul_ps(b, x1));
            r = _mm_add_ps(_mm_add_ps(_mm_mul_ps(c, x0), _mm_mul_ps(slope, t)), offset);
        }
    }
    _mm_storeu_ps(y, r);
}

#else

constexpr bool kStereoInterpolationLanes = false;

template<int Mode>
inline void stereoInterpolateLanes(const float*, const float*, float, float, float, float*)
{
}

#endif

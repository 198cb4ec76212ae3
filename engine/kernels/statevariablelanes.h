#pragma once
// StateVariableLanes: the two channels of an interleaved two-channel frame
// side by side in the two low SSE2 lanes, for the steady loop of the compact
// state-variable kernels: the one-channel table arithmetic's linear and
// three-point interpolation (MonoTableKernelPolicy::interpolate, modes 0 and
// 1) and StateVariableStage::step. Every lane takes the same single
// precision steps in the same order as those functions, so each result
// equals theirs bit for bit. kAvailable is false where SSE2 is missing (the
// kernels then filter channel by channel).

#include <cstdint>
#include <type_traits>

#include "engine/kernels/monotablekernelpolicy.h"

#if defined(__SSE2__)
#include <emmintrin.h>

template<class Policy>
struct StateVariableLanes
{
    static_assert(std::is_base_of_v<MonoTableKernelPolicy, Policy>,
                  "the lanes follow the one-channel table arithmetic");
    static constexpr bool kAvailable = true;

    // Channel 0 in lane 0, channel 1 in lane 1; the upper lanes are unused.
    using Pair = __m128;

    // Both channels' interpolated values at fraction t from the four
    // interleaved frames at p, plus the anti-denormal offset dc. Mode 0
    // linear, 1 three-point.
    template<int Mode>
    static Pair interpolate(float t, const float* p, float dc)
    {
        static_assert(Mode == 0 || Mode == 1, "the four-point sum runs in double precision, channel by channel");
        const __m128 zero = _mm_setzero_ps();
        const __m128 x0 = _mm_loadl_pi(zero, reinterpret_cast<const __m64*>(p));
        const __m128 x1 = _mm_loadl_pi(zero, reinterpret_cast<const __m64*>(p + 2));
        const __m128 x2 = _mm_loadl_pi(zero, reinterpret_cast<const __m64*>(p + 4));
        const __m128 f = _mm_set1_ps(t);
        const __m128 a = _mm_set1_ps(dc);
        if constexpr (Mode == 0)
            return _mm_add_ps(_mm_add_ps(x0, _mm_mul_ps(_mm_sub_ps(x1, x0), f)), a);
        else
        {
            const float u = (t - 1.0f) * 0.5f;
            const float v = t - 2.0f;
            const __m128 uu = _mm_set1_ps(u), vv = _mm_set1_ps(v), vu = _mm_set1_ps(v * u);
            const __m128 slope = _mm_sub_ps(_mm_mul_ps(uu, x2), _mm_mul_ps(vv, x1));
            return _mm_add_ps(_mm_add_ps(_mm_mul_ps(vu, x0), _mm_mul_ps(slope, f)), a);
        }
    }

    // The filter's notch, high, band and low values of both channels, read
    // from and stored into the voice's svfState layout (two floats each).
    struct State
    {
        __m128 notch, high, band, low;

        explicit State(const float* s) : notch(load(s)), high(load(s + 2)), band(load(s + 4)), low(load(s + 6)) {}

        void store(float* s) const
        {
            _mm_storel_pi(reinterpret_cast<__m64*>(s), notch);
            _mm_storel_pi(reinterpret_cast<__m64*>(s + 2), high);
            _mm_storel_pi(reinterpret_cast<__m64*>(s + 4), band);
            _mm_storel_pi(reinterpret_cast<__m64*>(s + 6), low);
        }

        // One filter step of both channels with frequency f and damping d;
        // y0 and y1 receive the value of output Output (0 notch, 1 high,
        // 2 band, 3 low) of channel 0 and 1.
        template<int Output>
        void step(Pair x, float f, float d, float& y0, float& y1)
        {
            const __m128 ff = _mm_set1_ps(f);
            notch = _mm_sub_ps(x, band);
            high = _mm_sub_ps(_mm_mul_ps(notch, _mm_set1_ps(d)), low);
            band = _mm_add_ps(band, _mm_mul_ps(high, ff));
            low = _mm_add_ps(low, _mm_mul_ps(band, ff));
            const __m128 y = Output == 0 ? notch : Output == 1 ? high : Output == 2 ? band : low;
            y0 = _mm_cvtss_f32(y);
            y1 = _mm_cvtss_f32(_mm_shuffle_ps(y, y, 1));
        }

    private:
        static __m128 load(const float* s) { return _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(s)); }
    };
};

#else

template<class Policy>
struct StateVariableLanes
{
    static constexpr bool kAvailable = false;
    struct Pair
    {
    };
    template<int Mode>
    static Pair interpolate(float, const float*, float)
    {
        return {};
    }
    struct State
    {
        explicit State(const float*) {}
        void store(float*) const {}
        template<int Output>
        void step(Pair, float, float, float&, float&)
        {
        }
    };
};

#endif

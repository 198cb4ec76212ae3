/*
 * Moves three filter coefficients by equal integer steps of their float bit patterns. setTarget
 * derives the step per sample from the patterns reached so far, so a new target may come in the
 * middle of a glide. step advances by one and writes the live coefficients, while skip advances by
 * many and leaves them alone.
 */
#include "effects/ambience/ffxtolvaronepoleonezerocoeffssmoother.h"

#include <algorithm>
#include <bit>

#include "effects/ambience/ambiencecheck.h"

namespace
{
int32_t addWrapping(int32_t a, int64_t b)
{
    // Added as unsigned, where overflow wraps; signed overflow would be undefined.
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
}  // namespace

FFXTolvarOnePoleOneZeroCoeffsSmoother::Patterns
FFXTolvarOnePoleOneZeroCoeffsSmoother::patternsOf(const FFXTolvarOnePoleOneZeroCoeffs& coeffs)
{
    // The offset keeps the second and third values positive even at c1 = 1 and c2 = -1.
    return {coeffs.c0, kOffset - coeffs.c1, kOffset + coeffs.c2};
}

FFXTolvarOnePoleOneZeroCoeffsSmoother::Patterns FFXTolvarOnePoleOneZeroCoeffsSmoother::current() const
{
    return {std::bit_cast<float>(bits[0]), std::bit_cast<float>(bits[1]), std::bit_cast<float>(bits[2])};
}

void FFXTolvarOnePoleOneZeroCoeffsSmoother::setTarget(const FFXTolvarOnePoleOneZeroCoeffs& target,
                                                      int32_t timeInSamples)
{
    const Patterns p = patternsOf(target);
    ORV_AMBIENCE_CHECK(timeInSamples >= 0 && p.tC1 > 0.0f && p.tD1 > 0.0f);
    const int32_t targetBits[3] = {std::bit_cast<int32_t>(p.c0), std::bit_cast<int32_t>(p.tC1),
                                   std::bit_cast<int32_t>(p.tD1)};
    const int32_t m = std::max(1, timeInSamples);
    for (int i = 0; i < 3; ++i)
    {
        // The distance in 64 bits, divided with truncation; the step wraps
        // back into 32 bits together with the pattern it moves.
        const int64_t distance = static_cast<int64_t>(targetBits[i]) - bits[i];
        // Truncation can leave a remainder: a distance of 10 over 4 samples moves 2 each time and
        // ends 2 short.
        delta[i] = addWrapping(0, distance / m);
    }
    samplesLeftToInterpolate = m;
}

void FFXTolvarOnePoleOneZeroCoeffsSmoother::step(FFXTolvarOnePoleOneZeroCoeffs& live)
{
    if (samplesLeftToInterpolate > 0)
    {
        --samplesLeftToInterpolate;
        for (int i = 0; i < 3; ++i)
            bits[i] = addWrapping(bits[i], delta[i]);
    }
    // Written with no glide running too, so live catches up at the first step after a skip.
    live.c0 = std::bit_cast<float>(bits[0]);
    live.c1 = kOffset - std::bit_cast<float>(bits[1]);
    live.c2 = std::bit_cast<float>(bits[2]) - kOffset;
}

void FFXTolvarOnePoleOneZeroCoeffsSmoother::skip(int32_t n)
{
    // Stops where single steps would: 100 samples with 30 left make 30 steps.
    const int32_t k = std::min(n, samplesLeftToInterpolate);
    if (k <= 0)
        return;
    samplesLeftToInterpolate -= k;
    for (int i = 0; i < 3; ++i)
        bits[i] = addWrapping(bits[i], static_cast<int64_t>(k) * delta[i]);
}

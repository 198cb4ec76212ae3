#include "effects/ambience/planner.h"

#include <algorithm>
#include <cmath>

#include "effects/ambience/ffxtolvaronepoleonezerocoeffs.h"

namespace
{
constexpr float kGlideSeconds = 0.02f;
constexpr float kPi = 3.141592f;

// The layout's random generator (xorshift on four 32-bit words). All of its
// arithmetic is unsigned, so products and shifts wrap as intended.
class LayoutRandom
{
public:
    explicit LayoutRandom(int32_t seed)
    {
        const auto s = static_cast<uint32_t>(seed);
        x = 0x062FD311u * s + 0x079723CCu;
        y = 0x4D1B220Du * s + 0x047AE2C8u;
        z = 0x07976E04u * s + 0x0017D8CFu;
        w = 0x1EF34095u * s + 0x0BD69770u;
    }

    uint32_t draw()
    {
        const uint32_t t = x ^ (x << 15);
        const uint32_t r = w ^ (w >> 21) ^ t ^ (t >> 4);
        x = y;
        y = z;
        z = w;
        w = r;
        return r;
    }

private:
    uint32_t x;
    uint32_t y;
    uint32_t z;
    uint32_t w;
};

bool isPrimeCandidate(int32_t n)
{
    if (n % 2 == 0)
        return false;
    for (int32_t d = 3; d * d <= n; ++d)
    {
        if (n % d == 0)
            return false;
    }
    return true;
}

// The buffer size for a room: the smallest prime not below the rounded
// product (sizes up to 3 are kept), at least one sample per head, at most the
// worker's buffer.
int32_t roomSizeInSamples(float sampleRate, float roomMs, int32_t heads)
{
    const float wanted = sampleRate * roomMs * static_cast<float>(heads) / 1000.0f + 0.5f;
    // Any start above the largest size ends on it (its prime lies higher
    // still), so such a start is not converted or searched from at all.
    if (wanted >= static_cast<float>(Worker::kMaxSize) + 1.0f)
        return Worker::kMaxSize;
    int32_t n = wanted >= static_cast<float>(heads) ? static_cast<int32_t>(wanted) : heads;
    if (n > 3)
    {
        while (!isPrimeCandidate(n))
            ++n;
    }
    return std::min(n, Worker::kMaxSize);
}

float capRatio(float ratio)
{
    return ratio > 0.49f ? 0.49f : ratio;
}
}  // namespace

Planner::Planner(float sampleRate, Worker* renderer) : worker(renderer), rate(sampleRate)
{
    Planner::replan();
}

void Planner::reset()
{
    if (!holdOn && worker != nullptr)
        worker->clear();
}

void Planner::setRoomSize(float x)
{
    if (x == room)
        return;
    room = x;
    replan();
}

void Planner::setHeadPairs(int32_t n)
{
    const int32_t h = n <= 0 ? 2 : (n <= kMaxHeads / 2 ? 2 * n : kMaxHeads);
    if (h == headCount)
        return;
    headCount = h;
    replan();
}

void Planner::setSeed(int32_t x)
{
    if (x == seedValue)
        return;
    seedValue = x;
    replan();
}

void Planner::setTime(float x)
{
    if (x == timeMs)
        return;
    timeMs = x;
    glide();
}

void Planner::setLowCrossover(float x)
{
    if (x == lowCrossoverHz)
        return;
    lowCrossoverHz = x;
    glideFilters();
}

void Planner::setLowTimeMult(float x)
{
    if (x == lowMult)
        return;
    lowMult = x;
    glideFilters();
}

void Planner::setHighCrossover(float x)
{
    if (x == highCrossoverHz || !(x > 0.0f))
        return;
    highCrossoverHz = x;
    glideFilters();
}

void Planner::setHighTimeMult(float x)
{
    if (x == highMult)
        return;
    highMult = x;
    glideFilters();
}

void Planner::setHold(bool h)
{
    if (h == holdOn)
        return;
    holdOn = h;
    // Both ways: into the frozen state and out of it.
    updateFilters(kGlideSeconds);
    updateGains(kGlideSeconds);
}

void Planner::setDiffusion(float f)
{
    diffusionHz = f;
    const float k = std::tan(kPi * capRatio(f / rate));
    if (worker != nullptr)
        worker->setDiffusionCoeff((1.0f - k) / (1.0f + k));
}

void Planner::glide()
{
    if (holdOn)
        return;
    updateFilters(kGlideSeconds);
    updateGains(kGlideSeconds);
}

void Planner::glideFilters()
{
    if (!holdOn)
        updateFilters(kGlideSeconds);
}

void Planner::replan()
{
    const int32_t h = headCount;
    const int32_t n = roomSizeInSamples(rate, room, h);
    roomSamples = n;

    LayoutRandom random(seedValue);
    for (int32_t j = 0; j < h; ++j)
    {
        int32_t p;
        do
        {
            p = static_cast<int32_t>(static_cast<double>(random.draw()) / 4294967296.0 * n);
        } while (std::find(pos, pos + j, p) != pos + j);
        pos[j] = p;
    }

    // Each head's upper neighbour: the smallest gap above it, cyclically.
    for (int32_t j = 0; j < h; ++j)
    {
        int32_t best = j;
        int32_t bestGap = n;
        for (int32_t i = 0; i < h; ++i)
        {
            int32_t gap = pos[i] - pos[j];
            if (gap <= 0)
                gap += n;
            if (gap < bestGap)
            {
                best = i;
                bestGap = gap;
            }
        }
        next[j] = best;
    }

    // Even neighbours feed the left output of the pair, odd ones the right,
    // each turned by up to 11.25 degrees either way.
    const float g0 = 4.0f * std::sqrt(static_cast<float>(n) / (static_cast<float>(h / 2) * rate));
    for (int32_t j = 0; j < h; ++j)
    {
        const bool even = next[j] % 2 == 0;
        const float a = even ? g0 : 0.0f;
        const float b = even ? 0.0f : g0;
        const float theta = (static_cast<float>(random.draw()) / 4294967295.0f - 0.5f) * kPi * 0.125f;
        const float c = std::cos(theta);
        const float s = std::sin(theta);
        tapVectorA[j] = a * c - b * s;
        tapVectorB[j] = a * s + b * c;
    }

    if (worker != nullptr)
    {
        worker->setHeads(h, n, pos, tapVectorA, tapVectorB);
        worker->setGains(0.0f, 0.0f, 0);
        updateFilters(0.0f);
        updateGains(kGlideSeconds);
        worker->clear();
    }
}

void Planner::updateFilters(float glideSeconds)
{
    const int32_t h = headCount;
    const int32_t n = roomSamples;
    // The decay exponent per sample: 0.001^(L a) is -60 dB after T ms.
    const float a = holdOn ? 0.0f : 1000.0f / (timeMs * rate);
    const float e1 = a / lowMult - a;
    const float e2 = a / std::sqrt(lowMult) - a;
    const float e3 = a / std::sqrt(highMult) - a;
    const float e4 = a / highMult - a;
    const float fl = capRatio(lowCrossoverHz / rate);
    const float fh = capRatio(highCrossoverHz / rate);
    FFXTolvarOnePoleOneZeroCoeffs low;
    FFXTolvarOnePoleOneZeroCoeffs high;
    for (int32_t j = 0; j < h; ++j)
    {
        int32_t gap = pos[next[j]] - pos[j];
        if (gap <= 0)
            gap += n;
        const float length = static_cast<float>(gap + 1);
        const float m = std::pow(0.001f, length * a);
        const float o = std::sqrt(m * 0.70710677f);
        // The head above j writes what j meets after the gap: the decay over
        // the gap goes into its filters.
        const int32_t k = next[j];
        if (a > 0.0f)
        {
            low.designShelf(std::pow(0.001f, e1 * length), fl, std::pow(0.001f, e2 * length), 1.0);
            high.designShelf(1.0, fh, std::pow(0.001f, e3 * length), std::pow(0.001f, e4 * length));
            lowGain[k] = o * low.c0;
            lowC1[k] = low.c1;
            lowC2[k] = low.c2;
            highGain[k] = -(o * high.c0);
            highC1[k] = high.c1;
            highC2[k] = high.c2;
        }
        else
        {
            lowGain[k] = o;
            highGain[k] = -o;
            lowC1[k] = 0.0f;
            lowC2[k] = 0.0f;
            highC1[k] = 0.0f;
            highC2[k] = 0.0f;
        }
    }
    if (worker != nullptr)
        worker->setFilters(lowGain, lowC2, lowC1, highGain, highC2, highC1, static_cast<int32_t>(glideSeconds * rate));
}

void Planner::updateGains(float glideSeconds)
{
    if (worker == nullptr)
        return;
    const float gIn = holdOn ? 0.0f : std::sqrt(1000.0f / timeMs) / std::sqrt(static_cast<float>(headCount / 2));
    worker->setGains(gIn, 1.0f, static_cast<int32_t>(glideSeconds * rate));
}

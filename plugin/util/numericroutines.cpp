/*
 * Stateless helpers that share only the constants for pi and the turn reduction used by the angle
 * functions. Most work on single values; the buffer routines walk plain arrays and trust the
 * caller for their length and for valid pointers. The averaging ones return 0 for an empty buffer
 * instead of dividing by zero.
 */
#include "plugin/util/numericroutines.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace
{
constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.2831855f;
// Beyond this many turns one step of 2 pi no longer moves a float reliably:
// the remainder is taken first.
constexpr float kManyTurns = 1024.0f * kTwoPi;

// fmod keeps the sign and leaves less than one turn, so the callers' loops then need at most one
// step. Smaller angles pass unchanged and may take up to about 1024 steps.
float reduceTurns(float x)
{
    return std::fabs(x) > kManyTurns ? std::fmod(x, kTwoPi) : x;
}
}  // namespace

float powFloat(float base, float exponent)
{
    return float(std::pow(double(base), double(exponent)));
}

double powDouble(double base, double exponent)
{
    return std::pow(base, exponent);
}

float dbToGain(float dB)
{
    return std::pow(10.0f, dB / 20.0f);
}

float gainToDb(float gain)
{
    // A gain of 0 gives minus infinity and a negative one NaN; 0.1 gives about -20.
    return 20.0f * std::log10(gain);
}

int32_t msToSamples(float ms, float rate)
{
    // The fraction is cut off, not rounded: 1.5 ms at 44100 is 66.15 and gives 66.
    return int32_t(ms * 0.001f * rate);
}

float samplesToMs(float samples, float rate)
{
    return samples * 1000.0f / rate;
}

float mapRange(float inLow, float inHigh, float outLow, float outHigh, float value)
{
    // inLow and inHigh must differ. The result is not clamped: 12 mapped from 0..10 onto 0..100
    // gives 120.
    return outLow + (value - inLow) / (inHigh - inLow) * (outHigh - outLow);
}

float degToRad(float degrees)
{
    return degrees * kPi / 180.0f;
}

float radToDeg(float radians)
{
    return 180.0f * radians / kPi;
}

float wrapAngle(float x)
{
    // Subtracting a turn from infinity leaves infinity, so the loops below would never end.
    if (!std::isfinite(x))
        return x;
    x = reduceTurns(x);
    while (x >= kPi)
        x -= kTwoPi;
    while (x < -kPi)
        x += kTwoPi;
    return x;
}

float wrapAnglePositive(float x)
{
    if (!std::isfinite(x))
        return x;
    // Positive angles are not brought below one turn unless they exceed the limit in reduceTurns:
    // 10 stays 10.
    x = reduceTurns(x);
    while (x < 0.0f)
        x += kTwoPi;
    return x;
}

float angleDistance(float a, float b)
{
    // An infinite difference leaves fmod as NaN and is returned before the loop. The result can be
    // negative: angles 4 apart give about -2.28.
    float distance = reduceTurns(std::fabs(a - b));
    if (!std::isfinite(distance))
        return distance;
    while (distance >= kPi)
        distance -= kTwoPi;
    return distance;
}

float sign(float x)
{
    // NaN fails both comparisons and gives 0.
    return x > 0.0f ? 1.0f : (x < 0.0f ? -1.0f : 0.0f);
}

bool isEven(int32_t value)
{
    return value % 2 == 0;
}

int32_t nextFftSize(int32_t n)
{
    int32_t size = 256;
    // 128 gives 256, but 200 needs 512, since half of 256 is too small. The limit of 2^30 keeps
    // the doubling from overflowing.
    while (size / 2 < n && size < (1 << 30))
        size *= 2;
    return size;
}

float peak(const float* values, int32_t n, float start)
{
    // Passing the previous result as start carries a peak across several blocks. NaN samples fail
    // the comparison and are ignored.
    float largest = start;
    for (int32_t i = 0; i < n; ++i)
        largest = std::fabs(values[i]) > largest ? std::fabs(values[i]) : largest;
    return largest;
}

float rms(const float* values, int32_t n)
{
    if (n <= 0)
        return 0.0f;
    float sum = 0.0f;
    for (int32_t i = 0; i < n; ++i)
        sum += values[i] * values[i];
    return std::sqrt(sum / float(n));
}

float mean(const float* values, int32_t n)
{
    if (n <= 0)
        return 0.0f;
    float sum = 0.0f;
    for (int32_t i = 0; i < n; ++i)
        sum += values[i];
    return sum / float(n);
}

float phaseCorrelation(const float* a, const float* b, int32_t n)
{
    if (n <= 0)
        return 0.0f;
    float sum = 0.0f;
    for (int32_t i = 0; i < n; ++i)
    {
        if (a[i] * b[i] > 0.0f || (a[i] == 0.0f && b[i] == 0.0f))
            sum += 1.0f;
        else if (a[i] == 0.0f || b[i] == 0.0f)
            sum += 0.5f;
    }
    // Stretches the share of agreement from 0..1 to -1..1: three agreeing pairs and one opposed
    // pair give 0.75, hence 0.5.
    return sum / float(n) * 2.0f - 1.0f;
}

float limitStep(float previous, float maxStep, float target)
{
    if (target > previous + maxStep)
        return previous + maxStep;
    if (target < previous - maxStep)
        return previous - maxStep;
    return target;
}

void toPolar(const float* re, const float* im, float* magnitude, float* phase, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
    {
        // magnitude is written before phase reads re and im, so it must not share a buffer with
        // either.
        magnitude[i] = std::sqrt(re[i] * re[i] + im[i] * im[i]);
        phase[i] = std::atan2(im[i], re[i]);
    }
}

void phaseOf(const float* re, const float* im, float* phase, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        phase[i] = std::atan2(im[i], re[i]);
}

int32_t fromPolar(const float* magnitude, const float* phase, float* re, float* im, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
    {
        // re is written before im is computed, so it must not share a buffer with magnitude or
        // phase.
        re[i] = magnitude[i] * std::cos(phase[i]);
        im[i] = magnitude[i] * std::sin(phase[i]);
    }
    return n;
}

int32_t repeatSamples(float* const* sources, float* const* destinations, int32_t n, int32_t factor, int32_t channels)
{
    for (int32_t channel = 0; channel < channels; ++channel)
    {
        const float* source = sources[channel];
        float* destination = destinations[channel];
        for (int32_t i = n - 1; i >= 0; --i)
        {
            float sample = source[i];
            // With factor 2 and three samples, the last fills places 4 and 5, then the middle one
            // 2 and 3, so samples not yet read stay intact.
            for (int32_t k = factor - 1; k >= 0; --k)
                destination[i * factor + k] = sample;
        }
    }
    return channels;
}

void sortWithIndex(float* values, int32_t* indices, int32_t n)
{
    // Each pass carries the largest remaining value to the end, so n - 1 passes suffice. Equal
    // values are not exchanged and keep their order.
    for (int32_t pass = 0; pass < n - 1; ++pass)
        for (int32_t i = 0; i + 1 < n; ++i)
            if (values[i] > values[i + 1])
            {
                std::swap(values[i], values[i + 1]);
                std::swap(indices[i], indices[i + 1]);
            }
}

float rangeToNormalized(int32_t value, int32_t min, int32_t max)
{
    if (value < min)
        return 0.0f;
    // When min equals max no value gets into this branch, so the division never has a zero
    // divisor.
    if (value < max)
        return float(value - min) / float(max - min);
    return 1.0f;
}

int32_t normalizedToRange(float x, int32_t min, int32_t max)
{
    if (x >= 1.0f)
        return max;
    // Rounds up while forgiving a tiny excess from float arithmetic: over 0 to 10, 0.3 selects 3
    // but 0.31 selects 4.
    return min + int32_t(std::floor(x * float(max - min) + 0.99999f));
}

int32_t* storeInteger(int32_t* target, int32_t value)
{
    if (target)
        *target = value;
    return target;
}

float floatAfterFirstWord(const void* record)
{
    float value = 0.0f;
    // Copying the bytes avoids any alignment demand on record, which must hold at least 8 bytes.
    std::memcpy(&value, static_cast<const uint8_t*>(record) + 4, sizeof value);
    return value;
}

float floatAt(const float* pointer)
{
    return *pointer;
}

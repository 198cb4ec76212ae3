#pragma once
// Numeric routines of the sampler engine and its editor: gains, times,
// angles, ranges and sample buffers. n is an element count; buffers hold at
// least n elements.

#include <cstdint>

// base^exponent in double precision, returned as float.
float powFloat(float base, float exponent);
double powDouble(double base, double exponent);
// 10^(dB / 20) and 20 log10 (gain).
float dbToGain(float dB);
float gainToDb(float gain);
// The whole samples of ms milliseconds at rate, and back.
int32_t msToSamples(float ms, float rate);
float samplesToMs(float samples, float rate);
// value mapped linearly from [inLow, inHigh] onto [outLow, outHigh].
float mapRange(float inLow, float inHigh, float outLow, float outHigh, float value);

// Angles in radians.
float degToRad(float degrees);
float radToDeg(float radians);
// Into [-pi, pi) by whole turns.
float wrapAngle(float x);
// Raised by whole turns while negative.
float wrapAnglePositive(float x);
// The absolute difference, less whole turns while it is pi or more.
float angleDistance(float a, float b);

// 1, 0 or -1.
float sign(float x);
bool isEven(int32_t value);
// The smallest power of two, at least 256, whose half is at least n.
int32_t nextFftSize(int32_t n);

// The largest of start and the values' magnitudes.
float peak(const float* values, int32_t n, float start);
// Root of the mean square; the mean. 0 for no elements.
float rms(const float* values, int32_t n);
float mean(const float* values, int32_t n);
// Sign agreement of two signals from -1 (opposed) to 1 (together): each pair
// adds 1 when a x b > 0 or both are 0, 0.5 when exactly one is 0. 0 for no
// elements.
float phaseCorrelation(const float* a, const float* b, int32_t n);
// target, or previous moved by maxStep towards it when it is farther away.
float limitStep(float previous, float maxStep, float target);

// Per element: magnitude and phase of (re, im); phase alone; and back.
void toPolar(const float* re, const float* im, float* magnitude, float* phase, int32_t n);
void phaseOf(const float* re, const float* im, float* phase, int32_t n);
int32_t fromPolar(const float* magnitude, const float* phase, float* re, float* im, int32_t n);

// Per channel writes each of n source samples factor times in a row. It
// works from the last sample backwards, so a destination may be its source
// buffer (with room for n x factor samples). Returns channels.
int32_t repeatSamples(float* const* sources, float* const* destinations, int32_t n, int32_t factor, int32_t channels);
// Sorts values ascending by neighbour exchange, moving indices along.
void sortWithIndex(float* values, int32_t* indices, int32_t n);

// An integer setting as a normalised value: 0 below min, (v - min) / (max -
// min) below max, else 1.
float rangeToNormalized(int32_t value, int32_t min, int32_t max);
// The integer a normalised value selects: max from 1 on, else min +
// floor(x (max - min) + 0.99999).
int32_t normalizedToRange(float x, int32_t min, int32_t max);

// Stores value through target and returns target.
int32_t* storeInteger(int32_t* target, int32_t value);
// The float that follows a record's first 32-bit word.
float floatAfterFirstWord(const void* record);
// The float at pointer.
float floatAt(const float* pointer);

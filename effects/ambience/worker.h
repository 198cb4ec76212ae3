#pragma once
// Worker: the renderer of the reverb's room. The room is one circular buffer
// of N samples that H heads (H even, 2 ... kMaxHeads) travel through
// together; each head reads the sample in front of it, mixes it with its
// partner head, adds the input, filters it and writes it back, and feeds one
// pair of outputs. The Planner decides the layout, the filters and the gains
// and programs the worker through this interface.
//
// Real time: every operation may run on the audio thread; none allocates or
// blocks (the buffer is made once when the worker is made).

#include <cstdint>

class Worker
{
public:
    static constexpr int32_t kMaxHeads = 128;
    // 192 ms x 128 heads x 192 kHz.
    static constexpr int32_t kMaxSize = 4718592;

    virtual ~Worker() = default;

    // A new layout: H heads (even, 2 ... kMaxHeads) at positions pos[j] in
    // 0 ... N-1 (N <= kMaxSize, positions distinct), with output vectors
    // (tapA[j], tapB[j]). Restarts the time base and zeroes the filter states;
    // the coefficients come with the next setFilters.
    virtual void setHeads(int32_t heads, int32_t size, const int32_t* pos, const float* tapA, const float* tapB) = 0;
    // Per head: first stage gain and coefficients (low), second stage (high),
    // reached over glideSamples (0 or less: at once).
    virtual void setFilters(const float* lowGain, const float* lowC2, const float* lowC1, const float* highGain,
                            const float* highC2, const float* highC1, int32_t glideSamples) = 0;
    // Input and output gain, reached over glideSamples (0 or less: at once).
    virtual void setGains(float inGain, float outGain, int32_t glideSamples) = 0;
    // The all-pass coefficient of every head, -1 < d < 1.
    virtual void setDiffusionCoeff(float d) = 0;
    // n frames from the two inputs into four outputs (front left, front right,
    // rear left, rear right), which are overwritten. Inputs are sanitised
    // (finite).
    virtual void render(int32_t n, const float* inL, const float* inR, float* out1, float* out2, float* out3,
                        float* out4) = 0;
    // Advances only the glides of gains and filters by n frames; the buffer,
    // the heads and the time base stand still.
    virtual void skip(int32_t n) = 0;
    // Empties the room: buffer and every filter state to 0.
    virtual void clear() = 0;
};

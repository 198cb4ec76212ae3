#pragma once
// WorkerFpu: the room renderer in plain scalar floating point.
//
// Per head pair (heads 2k and 2k+1) one record holds the two offsets and both
// heads' gains, coefficients, states and output vectors, so that the inner
// loop walks memory in order; only the buffer reads jump around. A head's
// buffer index is the time base plus its offset (32-bit modular), kept in
// 0 ... N-1 by the list of heads sorted by position: when a head reaches the
// end of the buffer its offset drops by N and the head below it becomes the
// next to wrap, so wrapping costs one comparison per sample.
//
// Each sample, for each pair (u, v) with sign s alternating +1, -1 from pair
// to pair:
//   U, V read;  outputs += tap vectors x (U, V);
//   U' = U + s V + xL,  V' = V - s U + xR   (rotation by 45 degrees, x sqrt 2)
//   per head: two one-pole/one-zero stages, then an all-pass; written back.
// Even heads take the left input and feed outputs 1 and 2, odd heads the
// right input and outputs 3 and 4.

#include <cstdint>
#include <memory>

#include "effects/ambience/worker.h"

class WorkerFpu : public Worker
{
public:
    // Allocates the buffer for the largest room.
    WorkerFpu();
    WorkerFpu(const WorkerFpu&) = delete;
    WorkerFpu& operator=(const WorkerFpu&) = delete;

    void setHeads(int32_t heads, int32_t size, const int32_t* pos, const float* tapA, const float* tapB) override;
    void setFilters(const float* lowGain, const float* lowC2, const float* lowC1, const float* highGain,
                    const float* highC2, const float* highC1, int32_t glideSamples) override;
    void setGains(float inGain, float outGain, int32_t glideSamples) override;
    void setDiffusionCoeff(float d) override { diffusion = d; }
    // Checks the invariants of every head and state as it goes (in builds
    // with checks).
    void render(int32_t n, const float* inL, const float* inR, float* out1, float* out2, float* out3,
                float* out4) override;
    void skip(int32_t n) override;
    void clear() override;

    int32_t heads() const { return headCount; }
    int32_t size() const { return roomSize; }
    float inputGain() const { return inGain; }
    float outputGain() const { return outGain; }
    // Head j's buffer index now.
    int32_t headIndex(int32_t j) const;

protected:
    // The one render loop of both renderers: the checks and the prefetch of
    // the next pair's read positions are chosen at compile time, every value
    // is computed by the same operations in the same order.
    template<bool kChecked, bool kPrefetch>
    void renderFrames(int32_t n, const float* inL, const float* inR, float* out1, float* out2, float* out3,
                      float* out4);

private:
    // The values of one head. The filter's c1 + c2 is kept whole, as the
    // stage computes y = (c1 + c2) z + y1.
    struct Head
    {
        float lowGain;
        float lowState;
        float lowC1;
        float lowC12;
        float highGain;
        float highState;
        float highC1;
        float highC12;
        float allPassState;
        float tapA;
        float tapB;
    };
    struct HeadPair
    {
        uint32_t offset[2];
        Head head[2];
    };
    // The glided filter values of a pair, its per-sample steps or its
    // targets: gains, c1 and c1 + c2 of both stages, for both heads.
    struct PairFilters
    {
        float lowGain[2];
        float lowC1[2];
        float lowC12[2];
        float highGain[2];
        float highC1[2];
        float highC12[2];
    };

    static constexpr int32_t kMaxPairs = kMaxHeads / 2;
    // Room after the largest buffer for the prefetch a little past the last
    // sample.
    static constexpr int32_t kPadding = 8;

    // Moves pair k's filter values by frames steps, or onto their targets
    // when the glide ends.
    void glideFilters(int32_t k, float frames, bool ends);

    int32_t headCount = 2;
    int32_t roomSize = 1;
    uint32_t timeBase = 0;
    // A glide ends exactly on its target: per-sample steps alone would stop
    // a little off it (a held room would keep taking in a trace of input).
    float inGain = 0.0f;
    float inGainStep = 0.0f;
    float inGainTarget = 0.0f;
    float outGain = 0.0f;
    float outGainStep = 0.0f;
    float outGainTarget = 0.0f;
    int32_t samplesLeftToInterpolateGain = 0;
    float diffusion = 0.0f;
    int32_t samplesLeftToInterpolateFilter = 0;
    PairFilters steps[kMaxPairs] = {};
    PairFilters targets[kMaxPairs] = {};
    // The heads' offsets in ascending order of buffer index.
    uint32_t* sorted[kMaxHeads] = {};
    int32_t nearestToEnd = 1;
    HeadPair pairs[kMaxPairs] = {};
    // Zeroed by the system: only the pages of the rooms in use are ever
    // mapped, not the largest room's.
    struct FreeBuffer
    {
        void operator()(float* block) const;
    };
    std::unique_ptr<float[], FreeBuffer> buffer;
};

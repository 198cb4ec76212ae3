/*
 * Gives the room tests a worker that renders no audio and stores what it is told, plus a
 * repeatable noise source. A test lets the planner drive the worker, reads the counters and the
 * last values, and can call forget before the next step.
 */
#pragma once
// Shared pieces of the room tests: a Worker that records how the planner
// programs it, and reproducible noise.

#include <cstdint>
#include <vector>

#include "effects/ambience/worker.h"

namespace ambiencetest
{

class RecordingWorker : public Worker
{
public:
    struct Gains
    {
        float in;
        float out;
        int32_t glide;
    };

    void setHeads(int32_t h, int32_t n, const int32_t*, const float*, const float*) override
    {
        ++layouts;
        heads = h;
        size = n;
    }
    void setFilters(const float* lg, const float* lc2, const float* lc1, const float* hg, const float* hc2,
                    const float* hc1, int32_t glide) override
    {
        ++filterCalls;
        filterGlide = glide;
        // The arrays carry no length of their own, so the last setHeads decides how much is
        // copied; before the first layout heads is 0 and the lists stay empty.
        lowGain.assign(lg, lg + heads);
        lowC2.assign(lc2, lc2 + heads);
        lowC1.assign(lc1, lc1 + heads);
        highGain.assign(hg, hg + heads);
        highC2.assign(hc2, hc2 + heads);
        highC1.assign(hc1, hc1 + heads);
    }
    void setGains(float in, float out, int32_t glide) override { gains.push_back({in, out, glide}); }
    void setDiffusionCoeff(float d) override { diffusion = d; }
    void render(int32_t, const float*, const float*, float*, float*, float*, float*) override {}
    void skip(int32_t) override {}
    void clear() override { ++clears; }

    // Forgets the calls so far (the layout stays known).
    void forget()
    {
        layouts = 0;
        filterCalls = 0;
        clears = 0;
        gains.clear();
    }

    int32_t layouts = 0;
    int32_t heads = 0;
    int32_t size = 0;
    int32_t filterCalls = 0;
    // Starts at -1 so that a recorded glide of 0 can be told from no call yet; forget does not
    // reset it.
    int32_t filterGlide = -1;
    int32_t clears = 0;
    float diffusion = 0.0f;
    std::vector<Gains> gains;
    std::vector<float> lowGain, lowC2, lowC1, highGain, highC2, highC1;
};

// Uniform noise in -1 ... 1 from a fixed seed.
inline std::vector<float> noise(size_t count, uint32_t seed)
{
    std::vector<float> values(count);
    uint32_t state = seed;
    for (float& v : values)
    {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits fit a float exactly; dividing by 2^23 gives 0 up to just under 2, so the
        // result runs from -1 to just under 1, and 8388608 gives 0.
        v = static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
    }
    return values;
}

}  // namespace ambiencetest

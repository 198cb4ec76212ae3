#pragma once
// Running an effect algorithm on stereo buffers in blocks, for the algorithm
// tests.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "effects/fx/fx.h"

namespace fxtest
{

struct Stereo
{
    std::vector<float> left;
    std::vector<float> right;

    explicit Stereo(size_t frames, float value = 0.0f) : left(frames, value), right(frames, value) {}
};

// Processes the whole signal in place in blocks of at most block frames.
inline void run(FX& fx, Stereo& signal, int32_t block = 256)
{
    const int32_t frames = static_cast<int32_t>(signal.left.size());
    for (int32_t start = 0; start < frames; start += block)
    {
        float* io[2] = {signal.left.data() + start, signal.right.data() + start};
        fx.process(io, std::min(block, frames - start), 0.0);
    }
}

// A unit impulse at frame at on both channels (or one of them).
inline Stereo impulse(size_t frames, size_t at, bool left = true, bool right = true)
{
    Stereo s(frames);
    if (left)
        s.left[at] = 1.0f;
    if (right)
        s.right[at] = 1.0f;
    return s;
}

// Uniform white noise in -amplitude ... amplitude, independent per channel
// and the same for the same seed.
inline Stereo noise(size_t frames, float amplitude, unsigned seed = 7)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> uniform(-amplitude, amplitude);
    Stereo s(frames);
    for (size_t i = 0; i < frames; ++i)
    {
        s.left[i] = uniform(random);
        s.right[i] = uniform(random);
    }
    return s;
}

// A new algorithm of type T, as a factory function.
template<typename T>
std::unique_ptr<FX> make()
{
    return std::make_unique<T>();
}

inline std::string name(FX& fx, int32_t slot)
{
    char text[FX::kTextSize] = {};
    fx.getParameterName(slot, text);
    return text;
}

inline std::string display(FX& fx, int32_t slot)
{
    char text[FX::kTextSize] = {};
    fx.getParameterDisplay(slot, text);
    return text;
}

// The first frame at or after from whose magnitude exceeds threshold, or -1.
inline int64_t firstAbove(const std::vector<float>& signal, float threshold, size_t from = 0)
{
    for (size_t i = from; i < signal.size(); ++i)
        if (std::abs(signal[i]) > threshold)
            return static_cast<int64_t>(i);
    return -1;
}

}  // namespace fxtest

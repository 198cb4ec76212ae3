#pragma once
// A VsEffect with plain parameters that records the calls the base makes of
// it, and creators for registry entries.

#include <array>
#include <cstdint>

#include "effects/base/vseffect.h"
#include "effects/base/vseffectregistry.h"

namespace effecttest
{

class TestEffect : public VsEffect
{
public:
    explicit TestEffect(int32_t parameterCount, bool* destroyed = nullptr)
        : parameterCount(parameterCount), destroyed(destroyed)
    {
    }
    ~TestEffect() override
    {
        if (destroyed)
            *destroyed = true;
    }

    int32_t getParameterCount() override { return parameterCount; }
    float getParameter(int32_t index) override { return values.at(static_cast<size_t>(index)); }
    void setParameter(int32_t index, float value) override
    {
        values.at(static_cast<size_t>(index)) = value;
        ++parameterSets;
    }
    void setSampleRate(float rate, int32_t maximumBlockSize) override
    {
        ++sampleRateCalls;
        VsEffect::setSampleRate(rate, maximumBlockSize);
    }
    void process(float**, int32_t, double, double) override {}

    float recordedRate() const { return sampleRate; }
    int32_t recordedBlockSize() const { return blockSize; }

    int32_t parameterCount;
    std::array<float, 40> values{};
    int32_t sampleRateCalls = 0;
    int32_t parameterSets = 0;
    bool* destroyed;
};

// Makes a TestEffect with as many parameters as the entry's id.
inline VsEffect* createTestEffect(const VsEffectRegistry::Entry* entry)
{
    return new TestEffect(entry->id);
}

}  // namespace effecttest

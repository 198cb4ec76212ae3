#pragma once
// A concrete AudioEffectX and a host callback that records every request and
// answers with a set value.

#include <cstdint>
#include <string_view>
#include <vector>

#include "effects/vst/audioeffectx.h"

namespace vsttest
{

struct HostCall
{
    int32_t code;
    int32_t index;
    intptr_t value;
    void* pointer;
    float floatValue;
};

// What the counting host saw and what it answers; reset by each test that
// uses it.
struct CountingHost
{
    static std::vector<HostCall>& calls()
    {
        static std::vector<HostCall> seen;
        return seen;
    }
    static intptr_t& answer()
    {
        static intptr_t value = 0;
        return value;
    }
    static void reset(intptr_t newAnswer = 0)
    {
        calls().clear();
        answer() = newAnswer;
    }
    static intptr_t callback(AudioEffectRecord*, int32_t code, int32_t index, intptr_t value, void* pointer,
                             float floatValue)
    {
        calls().push_back({code, index, value, pointer, floatValue});
        return answer();
    }
};

// What happened to an effect, kept outside it so that it outlives it.
struct Lifecycle
{
    int32_t closes = 0;
    bool destroyed = false;
};

class TestEffectX : public AudioEffectX
{
public:
    explicit TestEffectX(AudioEffectHostCallback callback = nullptr, Lifecycle* lifecycle = nullptr)
        : AudioEffectX(callback, 4, 15), lifecycle(lifecycle)
    {
    }
    ~TestEffectX() override
    {
        if (lifecycle)
            lifecycle->destroyed = true;
    }

    // Halves the first input into both outputs.
    void processReplace(float** inputs, float** outputs, int32_t frames) override
    {
        for (int32_t i = 0; i < frames; ++i)
            outputs[0][i] = outputs[1][i] = inputs[0][i] * 0.5f;
    }
    void setParameter(int32_t index, float value) override
    {
        lastIndex = index;
        lastValue = value;
    }
    float getParameter(int32_t index) override { return static_cast<float>(index) / 100.0f; }
    void close() override
    {
        if (lifecycle)
            ++lifecycle->closes;
    }
    void suspend() override { ++suspends; }
    void resume() override
    {
        ++resumes;
        AudioEffectX::resume();
    }
    int32_t answersCapability(const char* capability) override
    {
        return receivesMidi && std::string_view(capability) == "receiveVstMidiEvent" ? 1 : 0;
    }

    Lifecycle* lifecycle;
    bool receivesMidi = false;
    int32_t lastIndex = -1;
    float lastValue = 0.0f;
    int32_t suspends = 0;
    int32_t resumes = 0;
};

}  // namespace vsttest

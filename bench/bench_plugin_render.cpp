// One render call's own cost in the plug-in adaptor: the host's render
// request through the component dispatcher into CPlugIn::Render, which
// gathers 16 host buffers and calls an engine that does nothing.

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/audiounit/audiounitcalls.h"
#include "plugin/adaptor/cplugin.h"

namespace
{

constexpr uint32_t kChannels = 16;

// Stands in for the engine: touches nothing, so only the adaptor is measured.
class IdlePlugIn : public CPlugIn
{
public:
    explicit IdlePlugIn(ComponentInstance instance) : CPlugIn(instance, 1, 0)
    {
        // The output count must match the channels of the stream format and of the buffer list
        // below.
        setNumInputs(0);
        setNumOutputs(int32_t(kChannels));
    }
    void processReplacing(float**, float** outputs, int32_t) override { benchmark::DoNotOptimize(outputs); }
};

void BM_PlugInRender(benchmark::State& state)
{
    const uint32_t frames = uint32_t(state.range(0));
    const ComponentDescription description{kAudioUnitType_MusicDevice, fourCharCode("Bnch"), fourCharCode("Orvt"), 0,
                                           0};
    Component component = RegisterComponent(description, "render benchmark", &ComponentEntryPoint<IdlePlugIn>);
    ComponentInstance unit = nullptr;
    if (OpenAComponent(component, &unit) != noErr)
    {
        state.SkipWithError("the unit did not open");
        return;
    }
    // Both properties go in before AudioUnitInitialize, where a unit sizes its buffers. The slice
    // limit equals the length of every render call, since a longer request than the limit is an
    // error.
    const AUStreamFormat format{44100.0, kChannels};
    AudioUnitSetProperty(unit, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, &format, sizeof(format));
    AudioUnitSetProperty(unit, kAudioUnitProperty_MaximumFramesPerSlice, kAudioUnitScope_Global, 0, &frames,
                         sizeof(frames));
    // After SkipWithError the timed loop runs no iterations, but the function goes on, so the unit
    // is still closed and unregistered below.
    if (AudioUnitInitialize(unit) != noErr)
        state.SkipWithError("the unit did not initialise");

    std::vector<std::vector<float>> channels(kChannels, std::vector<float>(frames, 0.0f));
    std::vector<AudioBuffer> buffers(kChannels);
    // One mono buffer per channel, not interleaved: at 64 frames each holds 64 x 4 = 256 bytes.
    // The buffers only point into channels, which must outlive the loop.
    for (uint32_t index = 0; index < kChannels; ++index)
        buffers[index] = AudioBuffer{1, uint32_t(frames * sizeof(float)), channels[index].data()};
    AudioBufferList list{kChannels, buffers.data()};
    AudioTimeStamp timeStamp;
    uint32_t flags = 0;
    for (auto _ : state)
    {
        const OSStatus status = AudioUnitRender(unit, &flags, &timeStamp, 0, frames, &list);
        benchmark::DoNotOptimize(status);
    }
    // Counts frames, not channel samples: a call of 512 frames adds 512, not 512 x 16.
    state.SetItemsProcessed(state.iterations() * int64_t(frames));
    // The instance goes before its registration, and each run of the function registers anew.
    CloseComponent(unit);
    UnregisterComponent(component);
}
BENCHMARK(BM_PlugInRender)->Arg(64)->Arg(128)->Arg(512);

}  // namespace

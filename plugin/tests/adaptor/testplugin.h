#pragma once
// A small CPlugIn subclass that stands in for the sampler in the adaptor's
// tests: it records what the adaptor hands to the engine side and answers
// what a test configures. Recording into fixed arrays allocates nothing, so
// render and MIDI calls can be counted for allocations.
//
// TestUnit registers a test music-device component for the length of a test
// and opens one instance of TestPlugIn through the component registry, the
// way a host does; ScopedHostApplication sets the host's identity and puts
// the old one back.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/audiounit/audiounitcalls.h"
#include "platform/audiounit/hostapplication.h"
#include "plugin/adaptor/cplugin.h"

namespace plugintest
{

class TestPlugIn : public CPlugIn
{
public:
    static constexpr int32_t kDefaultParams = 4;
    static constexpr int32_t kUniqueId = int32_t(fourCharCode("TsPi"));
    static constexpr size_t kMaxPointers = 32;
    static constexpr size_t kMaxEvents = 16;

    explicit TestPlugIn(ComponentInstance instance, int32_t numPrograms = 1, int32_t numParams = kDefaultParams);

    // What the engine side saw.
    struct ProcessCall
    {
        float** inputs = nullptr;
        std::array<float*, kMaxPointers> outputs{};
        int32_t frames = 0;
        int32_t inputCount = 0;
        int32_t outputCount = 0;
    };
    struct ParameterWrite
    {
        int32_t index;
        float value;
        float storedWhenCalled;  // the platform store's value at the call
    };
    struct ChunkRestore
    {
        std::vector<uint8_t> bytes;
        int32_t size;
        bool isPreset;
    };

    int32_t processCalls = 0;
    ProcessCall lastProcess;
    float fillWith = 0.0f;  // not 0: processReplacing writes it into every output channel
    int32_t eventCalls = 0;
    std::array<MidiEvent, kMaxEvents> events{};  // one per processEvents call, in order
    int32_t eventAnswer = 0;                     // what processEvents answers
    int32_t initializeCalls = 0;
    bool initializedDuringHook = false;  // IsInitialized() inside onInitialize
    int32_t outputsToDeclare = -1;       // >= 0: onInitialize declares that many outputs
    std::string hookLog;                 // "S" for suspend, "R" for resume
    std::vector<ParameterWrite> parameterWrites;
    std::map<int32_t, std::string> parameterNames;  // ids without an entry write nothing
    std::map<int32_t, ParameterProperties> parameterProperties;
    std::map<int32_t, float> parameterValues;  // getParameter's answers
    std::vector<uint8_t> chunk;                // getStateChunk's chunk
    std::optional<int32_t> chunkSizeAnswer;    // set: getStateChunk answers this size instead
    int32_t getChunkCalls = 0;
    bool lastGetChunkWasPreset = true;
    std::vector<ChunkRestore> chunkRestores;
    int32_t setChunkAnswer = 0;
    std::vector<PatchChunkInfo> stateIdRecords;
    int32_t stateIdAnswer = 0;
    int32_t versionAnswer = 0;
    std::vector<AUChannelInfo> channelTable;  // SupportedNumChannels' table (none when empty)

    // The adaptor's fields, for the tests.
    int32_t fieldNumPrograms() const { return numPrograms; }
    int32_t fieldNumParams() const { return numParams; }
    int32_t fieldCurrentProgram() const { return currentProgram; }
    float fieldSampleRate() const { return sampleRate; }
    int32_t fieldInputCount() const { return inputCount; }
    int32_t fieldOutputCount() const { return outputCount; }
    int32_t fieldNumInputs() const { return numInputs; }
    int32_t fieldNumOutputs() const { return numOutputs; }
    uint32_t fieldFlags() const { return flags; }
    int32_t fieldUniqueId() const { return uniqueId; }
    int32_t fieldVersion() const { return version; }
    PluginGUIEditor* fieldEditor() const { return editor; }
    int32_t fillerCount() const { return zeroBufferCount; }
    int32_t fillerFrames() const { return zeroBufferFrames; }
    float* filler(int32_t index) const { return zeroBuffers[index]; }
    void setEditor(PluginGUIEditor* object) { editor = object; }

    void onInitialize() override;
    void suspend() override;
    void resume() override;
    void processReplacing(float** inputs, float** outputs, int32_t frames) override;
    int32_t processEvents(MidiEventList* list) override;
    void getParameterName(int32_t index, char* text) override;
    void setParameter(int32_t index, float value) override;
    float getParameter(int32_t index) override;
    bool getParameterProperties(int32_t index, ParameterProperties* properties) override;
    int32_t getStateChunk(void** data, bool isPreset) override;
    int32_t setStateChunk(const void* data, int32_t size, bool isPreset) override;
    int32_t matchesStateId(const PatchChunkInfo* record) override;
    int32_t getVersion() override;
    uint32_t SupportedNumChannels(const AUChannelInfo** table) override;
};

// The test component and one open instance of it.
class TestUnit
{
public:
    static constexpr uint32_t kSubType = fourCharCode("TsPi");
    static constexpr uint32_t kManufacturer = fourCharCode("Orvt");

    TestUnit();
    ~TestUnit();
    TestUnit(const TestUnit&) = delete;
    TestUnit& operator=(const TestUnit&) = delete;

    ComponentInstance unit() const { return instance; }
    TestPlugIn& plugin() const { return *object; }

    // Output bus 0's channel count, then initialisation; the statuses.
    OSStatus setOutputChannels(uint32_t channels);
    OSStatus initialize();

private:
    Component component = nullptr;
    ComponentInstance instance = nullptr;
    TestPlugIn* object = nullptr;
};

// Host buffers for one render: channels buffers of frames samples each, and
// the list over them.
class HostBuffers
{
public:
    HostBuffers(uint32_t channels, uint32_t frames);
    AudioBufferList* list() { return &bufferList; }
    float* channel(uint32_t index) { return data[index].data(); }
    // Points the list at the host's buffers again (a render may fill in
    // buffers that had no data).
    void reset();

private:
    std::vector<std::vector<float>> data;
    std::vector<AudioBuffer> buffers;
    AudioBufferList bufferList;
};

// Renders through the component's render request.
OSStatus render(ComponentInstance unit, uint32_t frames, AudioBufferList* buffers);

class ScopedHostApplication
{
public:
    explicit ScopedHostApplication(const HostApplicationInfo& info);
    ~ScopedHostApplication();
    ScopedHostApplication(const ScopedHostApplication&) = delete;
    ScopedHostApplication& operator=(const ScopedHostApplication&) = delete;

private:
    HostApplicationInfo previous;
};

}  // namespace plugintest

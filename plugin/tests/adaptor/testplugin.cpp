/*
 * Implements a recording instrument and the helpers that drive it through component calls as a
 * host would. A test opens a unit, sets the answers it wants, picks the output channels,
 * initialises, and then renders or sends events; the overridden hooks note what arrived for the
 * test to read back. The host buffers own the sample memory, so they must outlive the render that
 * uses them. Hooks on the render and event path write into fixed arrays, while the parameter and
 * state hooks may allocate.
 */
#include "plugin/tests/adaptor/testplugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace plugintest
{

TestPlugIn::TestPlugIn(ComponentInstance instance, int32_t numPrograms, int32_t numParams)
    : CPlugIn(instance, numPrograms, numParams)
{
    setUniqueId(kUniqueId);
}

// Runs before the fillers are made, so outputs declared here are already counted in them. The
// default of -1 leaves a count set earlier by the test unchanged.
void TestPlugIn::onInitialize()
{
    ++initializeCalls;
    initializedDuringHook = IsInitialized();
    if (outputsToDeclare >= 0)
        setNumOutputs(outputsToDeclare);
}

void TestPlugIn::suspend()
{
    hookLog += "S";
}

void TestPlugIn::resume()
{
    hookLog += "R";
}

void TestPlugIn::processReplacing(float** inputs, float** outputs, int32_t frames)
{
    ++processCalls;
    lastProcess.inputs = inputs;
    lastProcess.frames = frames;
    lastProcess.inputCount = inputCount;
    lastProcess.outputCount = outputCount;
    // Clears pointers left by an earlier call with more channels.
    lastProcess.outputs.fill(nullptr);
    // Takes the larger count, so that both fillers and surplus host buffers are recorded: 6 for 2
    // host buffers and 6 outputs, 8 for 8 and 6. The array's 32 entries are the limit.
    const int32_t channels = std::min<int32_t>(std::max(numOutputs, outputCount), int32_t(kMaxPointers));
    for (int32_t index = 0; index < channels; ++index)
    {
        lastProcess.outputs[size_t(index)] = outputs[index];
        if (fillWith != 0.0f)
            std::fill(outputs[index], outputs[index] + frames, fillWith);
    }
}

// The slot follows the number of calls, not of events, so a list with several events keeps only
// its last one. A null list still counts as a call, and calls after the sixteenth are counted but
// not stored.
int32_t TestPlugIn::processEvents(MidiEventList* list)
{
    for (int32_t index = 0; list && index < list->numEvents; ++index)
    {
        if (size_t(eventCalls) < kMaxEvents)
            events[size_t(eventCalls)] = *list->events[index];
    }
    ++eventCalls;
    return eventAnswer;
}

void TestPlugIn::getParameterName(int32_t index, char* text)
{
    auto found = parameterNames.find(index);
    if (found != parameterNames.end())
        std::strcpy(text, found->second.c_str());
}

void TestPlugIn::setParameter(int32_t index, float value)
{
    float stored = -1.0f;
    // Reads the platform's stored value during the call, which lets a test see whether the store
    // was updated before the engine was told.
    AUBase::GetParameter(AudioUnitParameterID(index), kAudioUnitScope_Global, 0, stored);
    parameterWrites.push_back({index, value, stored});
}

float TestPlugIn::getParameter(int32_t index)
{
    auto found = parameterValues.find(index);
    return found != parameterValues.end() ? found->second : 0.0f;
}

bool TestPlugIn::getParameterProperties(int32_t index, ParameterProperties* properties)
{
    auto found = parameterProperties.find(index);
    if (found == parameterProperties.end())
        return false;
    *properties = found->second;
    return true;
}

// The pointer refers to this object's own vector, so the caller must not free it and it holds only
// until chunk changes. A configured size replaces just the answer: two bytes with -5 still give a
// valid pointer.
int32_t TestPlugIn::getStateChunk(void** data, bool isPreset)
{
    ++getChunkCalls;
    lastGetChunkWasPreset = isPreset;
    *data = chunk.empty() ? nullptr : chunk.data();
    return chunkSizeAnswer.value_or(int32_t(chunk.size()));
}

int32_t TestPlugIn::setStateChunk(const void* data, int32_t size, bool isPreset)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // A negative size copies nothing but is recorded as it came.
    chunkRestores.push_back({std::vector<uint8_t>(bytes, bytes + std::max(size, 0)), size, isPreset});
    return setChunkAnswer;
}

int32_t TestPlugIn::matchesStateId(const PatchChunkInfo* record)
{
    stateIdRecords.push_back(*record);
    return stateIdAnswer;
}

int32_t TestPlugIn::getVersion()
{
    return versionAnswer;
}

// The table handed out is the vector's own storage, so channelTable must stay unchanged while the
// caller reads it.
uint32_t TestPlugIn::SupportedNumChannels(const AUChannelInfo** table)
{
    if (channelTable.empty())
        return CPlugIn::SupportedNumChannels(table);
    *table = channelTable.data();
    return uint32_t(channelTable.size());
}

// The component has to be registered before it can be opened. The cast holds because the entry
// point was instantiated for TestPlugIn. EXPECT is used since a fatal assertion cannot return from
// a constructor.
TestUnit::TestUnit()
{
    const ComponentDescription description{kAudioUnitType_MusicDevice, kSubType, kManufacturer, 0, 0};
    component = RegisterComponent(description, "Orvelune test instrument", &ComponentEntryPoint<TestPlugIn>);
    EXPECT_EQ(OpenAComponent(component, &instance), noErr);
    object = static_cast<TestPlugIn*>(GetComponentInstanceStorage(instance));
}

TestUnit::~TestUnit()
{
    // The instance is closed before its component is unregistered; the plug-in object belongs to
    // the instance and is not deleted here.
    if (instance)
        CloseComponent(instance);
    UnregisterComponent(component);
}

OSStatus TestUnit::setOutputChannels(uint32_t channels)
{
    // Starts from the current format, so only the channel count changes.
    AUStreamFormat format = object->GetStreamFormat(kAudioUnitScope_Output, 0);
    format.channelsPerFrame = channels;
    return AudioUnitSetProperty(instance, kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, &format,
                                sizeof(format));
}

OSStatus TestUnit::initialize()
{
    return AudioUnitInitialize(instance);
}

HostBuffers::HostBuffers(uint32_t channels, uint32_t frames)
    : data(channels, std::vector<float>(frames, 0.0f)), buffers(channels)
{
    reset();
}

void HostBuffers::reset()
{
    // One single-channel buffer per host channel, sized in bytes: 256 frames give 1024.
    for (size_t index = 0; index < data.size(); ++index)
        buffers[index] = AudioBuffer{1, uint32_t(data[index].size() * sizeof(float)), data[index].data()};
    bufferList = AudioBufferList{uint32_t(buffers.size()), buffers.data()};
}

OSStatus render(ComponentInstance unit, uint32_t frames, AudioBufferList* buffers)
{
    uint32_t flags = 0;
    AudioTimeStamp timeStamp;
    return AudioUnitRender(unit, &flags, &timeStamp, 0, frames, buffers);
}

// The old identity is read in the initialiser, before the body replaces it; nested scopes
// therefore unwind in the right order.
ScopedHostApplication::ScopedHostApplication(const HostApplicationInfo& info) : previous(GetHostApplicationInfo())
{
    SetHostApplicationInfo(info);
}

ScopedHostApplication::~ScopedHostApplication()
{
    SetHostApplicationInfo(previous);
}

}  // namespace plugintest

/*
 * Bridges the platform's instrument component to a classic plug-in interface whose virtual methods
 * an engine overrides. Platform calls for rendering, notes, parameters and state are translated
 * into processReplacing, processEvents, setParameter and the state chunk calls. Initialize must
 * succeed before Render works, because it sizes the pointer arrays and filler buffers that Render
 * uses without allocating. The channel counts recorded by the last processing call also decide
 * what the connection queries answer.
 */
#include "plugin/adaptor/cplugin.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/text/asciichars.h"
#include "platform/audiounit/auparameterlistener.h"
#include "platform/audiounit/hostapplication.h"
#include "plugin/adaptor/hostidentifiers.h"

namespace
{

// A float truncated towards zero and cut to its low eight bits; values
// outside the range of int32 (and NaN) give 0.
uint8_t lowByteOfTruncated(float value)
{
    // Written as a negated less-than so that NaN, which fails every comparison, leaves here too.
    // Converting a float outside the int32 range would be undefined.
    if (!(std::fabs(value) < 2147483648.0f))
        return 0;
    // 60.9 becomes 60; -1.5 becomes -1, whose low byte is 255.
    return uint8_t(int32_t(value) & 0xFF);
}

// A 64-byte record as the adaptor writes it: the caller's bytes, at most 64
// of them, the rest zero.
PatchChunkInfo readPatchChunkInfo(const AUStateDictionary::Bytes& bytes)
{
    PatchChunkInfo record;
    record.version = 0;
    // Longer input is cut at the record's size; shorter input overwrites only the front of the
    // record.
    std::memcpy(&record, bytes.data(), std::min(bytes.size(), sizeof(record)));
    return record;
}

template<typename Value>
void copyOut(void* data, const Value& value)
{
    // The destination is untyped, so the bytes are copied without assuming alignment. The caller
    // must provide sizeof(Value) bytes, the size GetPropertyInfo reports for these properties.
    std::memcpy(data, &value, sizeof(Value));
}

}  // namespace

CPlugIn::CPlugIn(ComponentInstance instance, int32_t numPrograms, int32_t numParams)
    : MusicDeviceBase(instance, 0, 1, 0, 0), numPrograms(numPrograms), numParams(numParams)
{
    // The elements must exist before Globals() is used below. A negative parameter count is
    // treated as none, and the starting zeros go to the platform's store, not to the engine's
    // setParameter.
    CreateElements();
    const uint32_t count = numParams > 0 ? uint32_t(numParams) : 0;
    Globals()->UseIndexedParameters(count);
    for (uint32_t id = 0; id < count; ++id)
        Globals()->SetParameter(id, 0.0f);
}

CPlugIn::~CPlugIn() = default;

// --- Platform operations.

OSStatus CPlugIn::Version()
{
    return getVersion();
}

OSStatus CPlugIn::Initialize()
{
    const OSStatus status = MusicDeviceBase::Initialize();
    // Runs whatever the base answered; only the buffer preparation depends on the status, and the
    // base's status is what the host receives.
    onInitialize();
    // After onInitialize: the sampler declares its outputs there.
    if (status == noErr)
        prepareRenderBuffers();
    return status;
}

// Sizes everything Render needs, so that rendering itself allocates nothing. Output pointers cover
// the larger of the declared outputs and the bus channels: 8 declared outputs on a 2-channel bus
// give a capacity of 8 and 9 slots.
void CPlugIn::prepareRenderBuffers()
{
    const AUIOElement* bus = GetOutput(0);
    const int32_t busChannels = bus ? int32_t(bus->GetStreamFormat().channelsPerFrame) : 0;
    const int32_t outputs = std::max(numOutputs, 0);

    // The slots start out null and Render never fills them, so the engine gets null input pointers
    // there. The capacity of 0 makes processBufferLists allocate its own array once it needs room
    // for inputs.
    inputPointers = std::make_unique<float*[]>(size_t(std::max(numInputs, 0)) + 1);
    inputCapacity = 0;
    outputCapacity = std::max(outputs, busChannels);
    outputPointers = std::make_unique<float*[]>(size_t(outputCapacity) + 1);

    // Limited to INT32_MAX before the cast, so a huge slice size cannot turn negative, and never
    // below kMinFillerFrames.
    const int32_t frames = std::max(kMinFillerFrames, int32_t(std::min<uint32_t>(GetMaxFramesPerSlice(), INT32_MAX)));
    if (outputs != zeroBufferCount || frames != zeroBufferFrames)
    {
        // The old blocks are released first, so old and new storage are not held at the same time.
        zeroBufferStorage.reset();
        zeroBuffers.reset();
        zeroBufferStorage = std::make_unique<float[]>(size_t(outputs) * size_t(frames));  // zeroed
        zeroBuffers = std::make_unique<float*[]>(size_t(outputs) + 1);
        // All fillers share one block. With 512 frames, filler 2 starts at float 1024.
        for (int32_t index = 0; index < outputs; ++index)
            zeroBuffers[index] = zeroBufferStorage.get() + size_t(index) * size_t(frames);
        zeroBufferCount = outputs;
        zeroBufferFrames = frames;
    }
    else
    {
        // Kept from an earlier initialisation: zero again what the engine
        // wrote into them.
        std::fill(zeroBufferStorage.get(), zeroBufferStorage.get() + size_t(outputs) * size_t(frames), 0.0f);
    }
}

OSStatus CPlugIn::Reset(AudioUnitScope scope, AudioUnitElement element)
{
    MusicDeviceBase::Reset(scope, element);
    // A subclass sees a platform reset as suspend followed by resume, in that order, for any scope
    // and element.
    suspend();
    resume();
    return noErr;
}

OSStatus CPlugIn::GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                  uint32_t& dataSize, bool& writable)
{
    // The sizes given here must match what GetProperty copies: a pointer for the editor and the
    // plug-in, a CFStringRef for the output name.
    if (id == kCPlugInProperty_Editor || id == kCPlugInProperty_PlugIn)
    {
        dataSize = sizeof(void*);
        writable = false;
        return noErr;
    }
    if (id == kAudioUnitProperty_ElementName && scope == kAudioUnitScope_Output)
    {
        dataSize = sizeof(CFStringRef);
        writable = false;
        return noErr;
    }
    return MusicDeviceBase::GetPropertyInfo(id, scope, element, dataSize, writable);
}

OSStatus CPlugIn::GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, void* data)
{
    if (id == kCPlugInProperty_Editor)
    {
        // The pointer is copied even when it is null; the status is what tells the host that there
        // is no editor.
        copyOut(data, editor);
        return editor ? noErr : kAudioUnitErr_InvalidProperty;
    }
    if (id == kCPlugInProperty_PlugIn)
    {
        copyOut(data, this);
        return noErr;
    }
    if (id == kAudioUnitProperty_ElementName && scope == kAudioUnitScope_Output)
    {
        // Under the Create rule the new string belongs to the caller, who must release it; no
        // reference is kept here.
        copyOut(data, CFStringCreateWithCString("Output", kCFStringEncodingASCII));
        return noErr;
    }
    return MusicDeviceBase::GetProperty(id, scope, element, data);
}

OSStatus CPlugIn::SetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element, float value,
                               uint32_t frameOffset)
{
    // Before initialisation the value reaches only the platform's store, and the engine is not
    // called.
    if (IsInitialized())
        setParameter(int32_t(id), value);
    return MusicDeviceBase::SetParameter(id, scope, element, value, frameOffset);
}

// Points the engine directly at the host's buffers, so nothing is copied afterwards. Outputs the
// host has no buffer for are sent to the fillers, and the engine may write to them freely.
OSStatus CPlugIn::Render(uint32_t&, const AudioTimeStamp&, uint32_t frames)
{
    if (!IsInitialized() || !outputPointers)
        return kAudioUnitErr_Uninitialized;
    // The fillers were sized from this limit, so a longer slice could run past their end.
    if (frames > GetMaxFramesPerSlice())
        return kAudioUnitErr_TooManyFramesToProcess;

    // The host's buffers: those of output bus 0; none when the platform
    // cannot supply the list.
    const AUIOElement* bus = GetOutput(0);
    const AudioBufferList* list = bus && bus->HasBuffers() ? &bus->GetBufferList() : nullptr;
    const int32_t hostCount = list ? int32_t(list->numberBuffers) : 0;
    // The arrays and fillers were sized at initialisation; a layout that
    // grew since needs a new one.
    if (hostCount > outputCapacity || numOutputs > outputCapacity || numOutputs - hostCount > zeroBufferCount)
        return kAudioUnitErr_FormatNotSupported;

    // No input is offered on this path, so isInputConnected answers false for every index from 0
    // up. outputCount holds only the host's buffers, which lets an engine tell real outputs from
    // fillers.
    inputCount = 0;
    outputCount = hostCount;
    for (int32_t index = 0; index < hostCount; ++index)
        outputPointers[index] = static_cast<float*>(list->buffers[index].data);
    // With 2 host buffers and 8 declared outputs, pointers 2 to 7 take fillers 0 to 5. The fillers
    // are not zeroed again between renders, so they may hold what the engine last wrote.
    for (int32_t index = hostCount; index < numOutputs; ++index)
        outputPointers[index] = zeroBuffers[index - hostCount];
    processReplacing(inputPointers.get(), outputPointers.get(), int32_t(frames));
    return noErr;
}

OSStatus CPlugIn::GetParameterInfo(AudioUnitScope scope, AudioUnitParameterID id, AudioUnitParameterInfo& info)
{
    // The name flags tell the host that cfNameString is set and that releasing it is the host's
    // job.
    info.flags = kAudioUnitParameterFlag_IsWritable | kAudioUnitParameterFlag_IsReadable |
                 kAudioUnitParameterFlag_HasCFNameString | kAudioUnitParameterFlag_CFNameRelease |
                 kAudioUnitParameterFlag_Global;
    if (scope != kAudioUnitScope_Global)
        return kAudioUnitErr_InvalidParameter;

    const int32_t index = int32_t(id);
    // This text survives only if an override leaves the buffer alone; the base getParameterName
    // empties it.
    char name[256] = "Unused";
    getParameterName(index, name);
    // Guarantees a terminator for strlen even when an override fills the whole buffer.
    name[sizeof(name) - 1] = 0;
    // One byte is held back so that the fixed-size name stays terminated; a longer name is cut
    // here but stays whole in cfNameString.
    const size_t nameLength = std::min(std::strlen(name), sizeof(info.name) - 1);
    std::memset(info.name, 0, sizeof(info.name));
    std::memcpy(info.name, name, nameLength);
    // Names are program text: UTF-8 when they are, Mac Roman otherwise
    // (every byte has a Mac Roman form).
    info.cfNameString = CFStringCreateWithCString(name, kCFStringEncodingUTF8);
    if (!info.cfNameString)
        info.cfNameString = CFStringCreateWithCString(name, kCFStringEncodingMacRoman);

    info.unit = kAudioUnitParameterUnit_Generic;
    info.minValue = 0.0f;
    info.maxValue = 1.0f;
    ParameterProperties properties;
    // Only an integer range replaces the 0 to 1 default: minInteger 0 and maxInteger 7 give an
    // indexed parameter from 0 to 7. Other properties are ignored.
    if (getParameterProperties(index, &properties) && (properties.flags & kParameterUsesIntegerMinMax))
    {
        info.unit = kAudioUnitParameterUnit_Indexed;
        info.minValue = float(properties.minInteger);
        info.maxValue = float(properties.maxInteger);
    }
    // This is the engine's value at the time of the call, so it can differ from one query to the
    // next; before initialisation it is 0.
    info.defaultValue = IsInitialized() ? getParameter(index) : 0.0f;
    return noErr;
}

OSStatus CPlugIn::SaveState(AUStateDictionary* state)
{
    const OSStatus status = MusicDeviceBase::SaveState(state);
    if (status != noErr)
        return status;
    PatchChunkInfo record;
    record.pluginUniqueId = uniqueId;
    record.pluginVersion = version;
    record.numElements = numParams;
    // The record is written with or without a chunk, because RestoreState looks for it before
    // anything else of the plug-in's.
    state->setBytes(kVstPatchChunkInfoKey, &record, sizeof(record));
    if (flags & kCPlugInFlag_ProgramChunks)
    {
        void* data = nullptr;
        const int32_t size = getStateChunk(&data, false);
        // An engine without a chunk answers 0 and the key is left out. The data is not freed here,
        // so it remains the engine's.
        if (size > 0 && data)
            state->setBytes(kVstChunkInfoKey, data, size_t(size));
    }
    return status;
}

OSStatus CPlugIn::RestoreState(const AUStateDictionary& state)
{
    const OSStatus status = MusicDeviceBase::RestoreState(state);
    if (status != noErr)
        return status;
    const AUStateDictionary::Bytes* recordBytes = state.getBytes(kVstPatchChunkInfoKey);
    // State without the record is still a success: the base has restored its part, and any chunk
    // is left unread.
    if (!recordBytes)
        return noErr;
    // The answer is not used: the engine's chunk readers check the chunk.
    const PatchChunkInfo record = readPatchChunkInfo(*recordBytes);
    matchesStateId(&record);
    if (flags & kCPlugInFlag_ProgramChunks)
    {
        const AUStateDictionary::Bytes* chunk = state.getBytes(kVstChunkInfoKey);
        // setStateChunk takes a signed 32-bit size, so a larger chunk is passed over instead of
        // being handed on with a wrapped length.
        if (chunk && chunk->size() <= size_t(INT32_MAX))
            setStateChunk(chunk->data(), int32_t(chunk->size()), false);
    }
    return noErr;
}

uint32_t CPlugIn::GetNumCustomUIComponents()
{
    // Must equal the number of entries GetUIComponentDescs writes, since the caller sizes its
    // array by it.
    return 1;
}

void CPlugIn::GetUIComponentDescs(ComponentDescription* descriptions)
{
    if (descriptions)
        descriptions[0] = ComponentDescription{kAudioUnitCarbonViewComponentType, kCPlugInViewSubType,
                                               kCPlugInViewManufacturer, 0, 0};
}

bool CPlugIn::StreamFormatWritable(AudioUnitScope, AudioUnitElement)
{
    return true;
}

uint32_t CPlugIn::SupportedNumChannels(const AUChannelInfo** table)
{
    // A null table with a count of 0 means that no list of channel layouts is declared.
    if (table)
        *table = nullptr;
    return 0;
}

OSStatus CPlugIn::PrepareInstrument(MusicDeviceInstrumentID)
{
    return noErr;
}

OSStatus CPlugIn::ReleaseInstrument(MusicDeviceInstrumentID)
{
    return noErr;
}

OSStatus CPlugIn::StartNote(MusicDeviceInstrumentID, MusicDeviceGroupID group, NoteInstanceID* noteInstanceId,
                            uint32_t offsetSampleFrame, const MusicDeviceNoteParams& params)
{
    // The id is derived from the pitch because StopNote has only the id from which to find the
    // note number. If this derivation changes, the low byte read there must change with it.
    if (noteInstanceId)
        *noteInstanceId = noteInstanceFromPitch(params.pitch);
    // 0x90 is the MIDI note-on status and the group serves as the channel, so group 2 gives 0x92.
    // Pitch fractions are dropped: 60.9 plays note 60.
    return sendMidiEvent(0x90, uint8_t(group), lowByteOfTruncated(params.pitch), lowByteOfTruncated(params.velocity),
                         int32_t(offsetSampleFrame));
}

OSStatus CPlugIn::StopNote(MusicDeviceGroupID group, NoteInstanceID noteInstanceId, uint32_t offsetSampleFrame)
{
    // 0x80 is the MIDI note-off status; the release velocity is always 0.
    return sendMidiEvent(0x80, uint8_t(group), uint8_t(noteInstanceId), 0, int32_t(offsetSampleFrame));
}

OSStatus CPlugIn::GetInstrumentCount(uint32_t& count)
{
    count = 1;
    return noErr;
}

OSStatus CPlugIn::HandleMidiEvent(uint8_t status, uint8_t channel, uint8_t data1, uint8_t data2,
                                  uint32_t offsetSampleFrame)
{
    return sendMidiEvent(status, channel, data1, data2, int32_t(offsetSampleFrame));
}

// --- The plug-in interface.

int32_t CPlugIn::processBufferLists(uint32_t, const AudioBufferList* inputs, const AudioBufferList* outputs,
                                    int32_t frames)
{
    // Processes lists supplied by the caller instead of the output bus. A missing list counts as
    // zero buffers.
    const int32_t ins = inputs && inputs->buffers ? int32_t(inputs->numberBuffers) : 0;
    const int32_t outs = outputs && outputs->buffers ? int32_t(outputs->numberBuffers) : 0;
    inputCount = ins;
    outputCount = outs;
    // Room for the declared channels too: an engine reads numInputs and
    // numOutputs pointers, which are null past the lists' buffers.
    const int32_t inputRoom = std::max(ins, numInputs);
    const int32_t outputRoom = std::max(outs, numOutputs);
    // The array only grows here, so repeated calls with the same layout do not allocate again.
    if (!inputPointers || inputCapacity < inputRoom)
    {
        inputPointers = std::make_unique<float*[]>(size_t(inputRoom) + 1);
        inputCapacity = inputRoom;
    }
    if (!outputPointers || outputCapacity < outputRoom)
    {
        outputPointers = std::make_unique<float*[]>(size_t(outputRoom) + 1);
        outputCapacity = outputRoom;
    }
    for (int32_t index = 0; index <= inputCapacity; ++index)
        inputPointers[index] = index < ins ? static_cast<float*>(inputs->buffers[index].data) : nullptr;
    // The loop includes the extra slot at outputCapacity, which therefore ends up null. With 2
    // buffers and a capacity of 6, slots 0 and 1 carry data and 2 to 6 are null, which also clears
    // pointers left from an earlier call.
    for (int32_t index = 0; index <= outputCapacity; ++index)
        outputPointers[index] = index < outs ? static_cast<float*>(outputs->buffers[index].data) : nullptr;
    processReplacing(inputPointers.get(), outputPointers.get(), frames);
    return 0;
}

int32_t CPlugIn::sendMidiEvent(uint8_t status, uint8_t channel, uint8_t data1, uint8_t data2, int32_t sampleOffset)
{
    // Event, pointer array and list live on this stack frame, so processEvents must copy whatever
    // it wants to keep.
    MidiEvent event;
    event.deltaFrames = sampleOffset;
    // The channel must lie in 0 to 15 and the status must have its low four bits clear; a larger
    // channel would alter the message type.
    event.midiData[0] = uint8_t(status | channel);
    event.midiData[1] = data1;
    event.midiData[2] = data2;
    event.midiData[3] = 0;
    MidiEvent* pointers[1] = {&event};
    MidiEventList list;
    list.numEvents = 1;
    list.events = pointers;
    processEvents(&list);
    return 0;
}

// Initialize calls this just before sizing the buffers, so outputs declared in an override are
// taken into account.
void CPlugIn::onInitialize() {}

void CPlugIn::close() {}

void CPlugIn::suspend() {}

void CPlugIn::resume() {}

void CPlugIn::canProcessReplacing() {}

void CPlugIn::setUniqueId(int32_t id)
{
    uniqueId = id;
}

void CPlugIn::setNumInputs(int32_t count)
{
    numInputs = count;
}

void CPlugIn::setNumOutputs(int32_t count)
{
    // Only the count changes. After initialisation, raising it beyond the prepared buffers makes
    // Render refuse with a format error until Initialize runs again.
    numOutputs = count;
}

bool CPlugIn::isInputConnected(int32_t index)
{
    // A count of -1 stands for unknown and answers true for every index; the processing calls
    // replace it with a real count.
    return inputCount == -1 || index < inputCount;
}

bool CPlugIn::isOutputConnected(int32_t index)
{
    return outputCount == -1 || index < outputCount;
}

void CPlugIn::process(float**, float**, int32_t) {}

void CPlugIn::processReplacing(float**, float**, int32_t) {}

void CPlugIn::getParameterLabel(int32_t, char* text)
{
    if (text)
        text[0] = 0;
}

void CPlugIn::getParameterDisplay(int32_t, char* text)
{
    if (text)
        text[0] = 0;
}

void CPlugIn::getParameterName(int32_t, char* text)
{
    if (text)
        text[0] = 0;
}

void CPlugIn::setParameter(int32_t, float) {}

float CPlugIn::getParameter(int32_t)
{
    return 0.0f;
}

void CPlugIn::setParameterAutomated(int32_t index, float value)
{
    // Sends the change through the platform's parameter call, addressed to this same component, so
    // that listeners such as the host hear of it. The null listener and object mean that no
    // listener is left out of the notification.
    AudioUnitParameter parameter;
    parameter.audioUnit = GetComponentInstance();
    parameter.parameterID = AudioUnitParameterID(index);
    parameter.scope = kAudioUnitScope_Global;
    parameter.element = 0;
    AUParameterSet(nullptr, nullptr, &parameter, value, 0);
}

bool CPlugIn::getParameterProperties(int32_t, ParameterProperties*)
{
    // With this answer GetParameterInfo keeps its generic 0 to 1 range.
    return false;
}

void CPlugIn::setProgram(int32_t) {}

int32_t CPlugIn::getProgram()
{
    return 0;
}

int32_t CPlugIn::getStateChunk(void**, bool)
{
    return 0;
}

int32_t CPlugIn::setStateChunk(const void*, int32_t, bool)
{
    return 0;
}

void CPlugIn::setSampleRate(float rate)
{
    sampleRate = rate;
}

void CPlugIn::setBlockSize(int32_t) {}

float CPlugIn::getSampleRate()
{
    // Read from the output stream format, not from the field that setSampleRate stores.
    return float(GetStreamFormat(kAudioUnitScope_Output, 0).sampleRate);
}

int32_t CPlugIn::getBlockSize()
{
    return int32_t(std::min<uint32_t>(GetMaxFramesPerSlice(), INT32_MAX));
}

bool CPlugIn::hostWithholdsTransport()
{
    const HostApplicationInfo& host = GetHostApplicationInfo();
    // A host that cannot be identified is not taken to withhold anything, so its transport is
    // queried as usual.
    if (host.bundleIdentifier.empty() || host.versionText.empty())
        return false;
    const char* identifier = host.bundleIdentifier.c_str();
    const char* versionText = host.versionText.c_str();
    if (FTypes::Ascii::caseCompare(identifier, kLogicProBundleIdentifier) == 0 ||
        FTypes::Ascii::caseCompare(identifier, kLogicExpressBundleIdentifier) == 0)
        return std::strncmp(versionText, "6.4.1", 5) <= 0;
    if (FTypes::Ascii::caseCompare(identifier, kGarageBandBundleIdentifier) == 0)
        return std::strncmp(versionText, "1.0", 3) <= 0;
    return false;
}

HostTimeInfo* CPlugIn::getHostTiming(int32_t)
{
    // Starts from a fresh record so that no flag survives from an earlier call. The result points
    // to this member, and the next call overwrites it.
    hostTiming = HostTimeInfo();
    // A usable tempo for when the host gives none; kHostTimeTempoValid stays unset in that case.
    hostTiming.tempo = 120.0;

    double beat = 0.0;
    double tempo = 0.0;
    if (CallHostBeatAndTempo(&beat, &tempo) == noErr)
    {
        hostTiming.ppqPos = beat;
        hostTiming.tempo = tempo;
        hostTiming.sampleRate = getSampleRate();
        hostTiming.flags |= kHostTimePpqPosValid | kHostTimeTempoValid;
    }

    uint32_t toNextBeat = 0;
    float numerator = 0.0f;
    uint32_t denominator = 0;
    double downBeat = 0.0;
    // Each host query stands alone: a failed one leaves its fields at their defaults and its flags
    // clear, so callers must check the flags before using a field.
    if (CallHostMusicalTimeLocation(&toNextBeat, &numerator, &denominator, &downBeat) == noErr)
    {
        // A NaN or a value beyond int32 gives 0, because converting it would be undefined.
        hostTiming.timeSigNumerator = std::fabs(numerator) < 2147483648.0f ? int32_t(numerator) : 0;
        hostTiming.timeSigDenominator = int32_t(denominator);
        hostTiming.barStartPos = downBeat;
        hostTiming.samplesToNextClock = int32_t(toNextBeat);
        hostTiming.flags |= kHostTimeBarsValid | kHostTimeTimeSigValid | kHostTimeClockValid;
    }

    // Leaves before the transport query, so the beat and bar data is kept but no transport flag is
    // set.
    if (hostWithholdsTransport())
        return &hostTiming;

    bool playing = false;
    bool changed = false;
    bool cycling = false;
    double sample = 0.0;
    double cycleStart = 0.0;
    double cycleEnd = 0.0;
    if (CallHostTransportState(&playing, &changed, &sample, &cycling, &cycleStart, &cycleEnd) == noErr)
    {
        hostTiming.samplePos = sample;
        // A host reporting play at sample position 0 is not flagged as playing.
        if (playing && sample != 0.0)
            hostTiming.flags |= kHostTimeTransportPlaying;
        if (changed)
            hostTiming.flags |= kHostTimeTransportChanged;
        if (cycling)
            hostTiming.flags |= kHostTimeTransportCycleActive;
    }
    return &hostTiming;
}

int32_t CPlugIn::getMasterVersion()
{
    return 2300;
}

const char* CPlugIn::getDirectory()
{
    return nullptr;
}

bool CPlugIn::beginEdit(int32_t)
{
    // Accepts the edit without telling the host anything; endEdit does the same.
    return true;
}

bool CPlugIn::endEdit(int32_t)
{
    return true;
}

int32_t CPlugIn::canHostDo(const char*)
{
    return 0;
}

void CPlugIn::applicationNotify() {}

void CPlugIn::valueToText(float value, char* text, int32_t size)
{
    if (!text)
        return;
    // Composed backwards from the end of a buffer larger than the budget.
    char composed[kValueTextBudget + 8];
    // Remains the result when the number does not fit the budget, and also for infinities and NaN,
    // since NaN fails the magnitude test.
    const char* result = "Huge!";
    const double magnitude = std::fabs(double(value));
    const bool negative = value < 0.0f;
    // Past 10^9 the integer digits alone exceed the budget.
    if (magnitude < 1e9)
    {
        // Integer digits: the units digit always, then one more while the
        // rest of the integer part is at least 1. Their count, the point and
        // a minus sign must fit the budget.
        const double integerPart = std::floor(magnitude);
        int32_t digits = 1;
        for (int64_t rest = int64_t(integerPart) / 10; rest >= 1; rest /= 10)
            ++digits;
        // Counts the digits, the point and the sign. Were the budget 8, -12.5 would use 2 + 1 + 1
        // = 4, leaving 4 fraction digits and giving -12.5000.
        const int32_t used = digits + 1 + (negative ? 1 : 0);
        if (used <= kValueTextBudget)
        {
            char* end = composed + sizeof(composed) - 1;
            *end = 0;
            // Fraction digits, written from the last one backwards.
            const int32_t fractionDigits = kValueTextBudget - used;
            // Moves the fraction digits in front of the point, where fmod takes them off one at a
            // time. Whatever lies beyond the last digit is cut, not rounded, so no carry can reach
            // the integer part.
            double scaled = (magnitude - integerPart) * std::pow(10.0, fractionDigits);
            char* cursor = end;
            for (int32_t index = 0; index < fractionDigits; ++index)
            {
                *--cursor = scaled > 0.0 ? char('0' + int32_t(std::fmod(scaled, 10.0))) : '0';
                scaled /= 10.0;
            }
            *--cursor = '.';
            int64_t whole = int64_t(integerPart);
            for (int32_t index = 0; index < digits; ++index, whole /= 10)
                *--cursor = char('0' + whole % 10);
            if (negative)
                *--cursor = '-';
            result = cursor;
        }
    }
    // size counts characters without the terminator, so text needs size + 1 bytes. A longer result
    // loses its end, and a size of 0 or less gives an empty string.
    const size_t length = std::min(std::strlen(result), size_t(std::max(size, 0)));
    std::memcpy(text, result, length);
    text[length] = 0;
}

bool CPlugIn::textToParameter(int32_t, const char*)
{
    return false;
}

int32_t CPlugIn::processEvents(MidiEventList*)
{
    return 0;
}

int32_t CPlugIn::getCallingThreadLevel()
{
    return 0;
}

int32_t CPlugIn::matchesStateId(const PatchChunkInfo*)
{
    return 0;
}

void CPlugIn::requestEvents(int32_t) {}

void CPlugIn::setIsSynth(bool) {}

void CPlugIn::setChunkStateMode(bool chunks)
{
    // SaveState and RestoreState both test this flag, so it must be set before a restore for a
    // saved chunk to reach the engine.
    if (chunks)
        flags |= kCPlugInFlag_ProgramChunks;
    else
        flags &= ~kCPlugInFlag_ProgramChunks;
}

bool CPlugIn::getProductName(char*)
{
    return false;
}

bool CPlugIn::getHostVendorString(char*)
{
    return false;
}

bool CPlugIn::getHostProductString(char* text)
{
    // At most 63 ASCII characters and the terminator.
    constexpr size_t kRoom = 64;
    const std::string& identifier = GetHostApplicationInfo().bundleIdentifier;
    // An identifier that is too long is refused, not shortened, and text is left untouched
    // whenever the answer is false.
    if (!text || identifier.empty() || identifier.size() >= kRoom)
        return false;
    for (unsigned char c : identifier)
    {
        if (c == 0 || c >= 0x80)
            return false;
    }
    // The extra byte is the terminator, so 63 characters fill exactly 64 bytes, the room text must
    // have.
    std::memcpy(text, identifier.c_str(), identifier.size() + 1);
    return true;
}

int32_t CPlugIn::getHostVendorVersion()
{
    return int32_t(GetHostApplicationInfo().packedVersion);
}

int32_t CPlugIn::getVersion()
{
    // Version passes this number to the platform, so a subclass reports its own by overriding this
    // method.
    return 0;
}

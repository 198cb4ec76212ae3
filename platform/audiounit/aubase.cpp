/*
 * Carries a host's calls to an audio unit and holds what they act on: five scopes of elements, the
 * host's callbacks, the slice size and the preset name. Calls enter at ComponentEntryDispatch,
 * which unpacks the argument block and picks the method. A property read passes through
 * GetPropertyInfo first, and GetProperty relies on the checks made there. DoInitialize allocates
 * the output buffers and sets the initialized flag; DoRender needs that flag, and it holds the
 * slice size and, by default, the stream formats fixed until DoCleanup.
 */
#include "platform/audiounit/aubase.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{

// The parameter values in the state's data: big-endian sections, one per
// element that has parameters: scope, element, count, then count pairs of
// parameter id and value (the float's bits), all 32-bit.
constexpr size_t kSectionHeaderBytes = 12;
// One parameter is an id word and a value word, so a section with two parameters takes 12 + 2 * 8
// = 28 bytes.
constexpr size_t kParameterBytes = 8;

// Writes the high byte first whatever the machine's byte order: 0x01020304 becomes 01 02 03 04.
// readWord is the inverse, and the two must change together or saved states no longer load.
void appendWord(AUStateDictionary::Bytes& bytes, uint32_t word)
{
    bytes.push_back(uint8_t(word >> 24));
    bytes.push_back(uint8_t(word >> 16));
    bytes.push_back(uint8_t(word >> 8));
    bytes.push_back(uint8_t(word));
}

uint32_t readWord(const uint8_t* bytes)
{
    // Each byte is widened to uint32_t before the shift; a plain uint8_t would be promoted to int,
    // and a high byte of 0x80 or more would reach the sign bit.
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
}

struct StoredParameter
{
    AudioUnitScope scope;
    AudioUnitElement element;
    AudioUnitParameterID id;
    float value;
};

// False for data that does not divide into whole sections.
bool parseParameters(const AUStateDictionary::Bytes& data, std::vector<StoredParameter>& out)
{
    size_t position = 0;
    while (position < data.size())
    {
        // position never passes the size, so the subtraction cannot wrap. Leftover bytes too few
        // for a header fail here: 24 bytes holding a one-parameter section (20 bytes) leave 4.
        if (data.size() - position < kSectionHeaderBytes)
            return false;
        const uint32_t scope = readWord(&data[position]);
        const uint32_t element = readWord(&data[position + 4]);
        const uint32_t count = readWord(&data[position + 8]);
        position += kSectionHeaderBytes;
        // Dividing the bytes left, and not multiplying count, keeps a huge count from overflowing.
        // With 20 bytes left, 20 / 8 = 2, so a count of 3 is refused before anything is read.
        if ((data.size() - position) / kParameterBytes < count)
            return false;
        for (uint32_t index = 0; index < count; ++index, position += kParameterBytes)
            out.push_back(
                {scope, element, readWord(&data[position]), std::bit_cast<float>(readWord(&data[position + 4]))});
    }
    return true;
}

// Copies bytes, so the caller's data pointer needs no particular alignment. The caller must have
// made sure that sizeof(Value) bytes fit.
template<typename Value>
void copyOut(void* data, const Value& value)
{
    std::memcpy(data, &value, sizeof(Value));
}

template<typename Value>
bool copyIn(Value& value, const void* data, uint32_t dataSize)
{
    // Data longer than the value is accepted and its tail ignored; shorter data leaves value
    // untouched.
    if (!data || dataSize < sizeof(Value))
        return false;
    std::memcpy(&value, data, sizeof(Value));
    return true;
}

}  // namespace

// Only records the counts, in the order CreateElements reads them: inputs, outputs, groups, parts.
AUBase::AUBase(ComponentInstance instance, uint32_t numInputs, uint32_t numOutputs, uint32_t numGroups,
               uint32_t numParts)
    : ComponentBase(instance), elementCounts{numInputs, numOutputs, numGroups, numParts}
{
}

AUBase::~AUBase() = default;

void AUBase::CreateElements()
{
    // Both PostConstructor and DoInitialize come here, so the elements exist whichever runs first,
    // and a second call must not set up the scopes again.
    if (elementsCreated)
        return;
    // There is always exactly one global element, which Globals() returns. The flag is true for
    // input and output, whose elements are used as stream-carrying I/O elements.
    globalScope.Initialize(false, 1);
    inputScope.Initialize(true, elementCounts[0]);
    outputScope.Initialize(true, elementCounts[1]);
    groupScope.Initialize(false, elementCounts[2]);
    partScope.Initialize(false, elementCounts[3]);
    elementsCreated = true;
}

void AUBase::PostConstructor()
{
    CreateElements();
}

// Null for an unknown scope number; callers that take the scope from the host turn this into
// kAudioUnitErr_InvalidScope.
AUScope* AUBase::GetScope(AudioUnitScope scope)
{
    switch (scope)
    {
        case kAudioUnitScope_Global:
            return &globalScope;
        case kAudioUnitScope_Input:
            return &inputScope;
        case kAudioUnitScope_Output:
            return &outputScope;
        case kAudioUnitScope_Group:
            return &groupScope;
        case kAudioUnitScope_Part:
            return &partScope;
        default:
            return nullptr;
    }
}

// Null stands for either a bad scope or a bad element; a caller that must report which one asks
// GetScope as well.
AUElement* AUBase::GetElement(AudioUnitScope scope, AudioUnitElement element)
{
    AUScope* found = GetScope(scope);
    return found ? found->GetElement(element) : nullptr;
}

AUElement* AUBase::Globals()
{
    return globalScope.GetElement(0);
}

AUIOElement* AUBase::GetInput(AudioUnitElement element)
{
    return inputScope.GetIOElement(element);
}

AUIOElement* AUBase::GetOutput(AudioUnitElement element)
{
    return outputScope.GetIOElement(element);
}

AUStreamFormat AUBase::GetStreamFormat(AudioUnitScope scope, AudioUnitElement element)
{
    AUScope* found = GetScope(scope);
    AUIOElement* bus = found ? found->GetIOElement(element) : nullptr;
    // A bad scope or element yields a default format and no error, so callers that need to tell
    // the difference check first, as GetPropertyInfo does.
    return bus ? bus->GetStreamFormat() : AUStreamFormat();
}

// Brings the unit into the state in which DoRender works. Calling it again while initialized
// succeeds and changes nothing.
OSStatus AUBase::DoInitialize()
{
    if (initialized)
        return noErr;
    CreateElements();
    // The buffers are sized from the slice limit in force now, and they exist before Initialize()
    // runs, so it can already use them.
    for (uint32_t bus = 0; bus < outputScope.GetNumberOfElements(); ++bus)
        outputScope.GetIOElement(bus)->AllocateBuffers(maxFramesPerSlice);
    // The initialized flag is still false during this call; it is set only after success.
    const OSStatus status = Initialize();
    if (status == noErr)
        initialized = true;
    else
    {
        // A refused start gives the buffers back, so the unit is left uninitialized and can be
        // started again later.
        for (uint32_t bus = 0; bus < outputScope.GetNumberOfElements(); ++bus)
            outputScope.GetIOElement(bus)->DeallocateBuffers();
    }
    return status;
}

void AUBase::DoCleanup()
{
    if (!initialized)
        return;
    // Runs before the flag drops and the buffers go, so cleanup code still finds both in place.
    Cleanup();
    initialized = false;
    for (uint32_t bus = 0; bus < outputScope.GetNumberOfElements(); ++bus)
        outputScope.GetIOElement(bus)->DeallocateBuffers();
}

OSStatus AUBase::SetMaxFramesPerSlice(uint32_t frames)
{
    if (frames == 0)
        return kParamErr;
    // The output buffers were allocated for the old limit. Setting the same value again is
    // harmless and succeeds even while initialized.
    if (initialized && frames != maxFramesPerSlice)
        return kAudioUnitErr_Initialized;
    maxFramesPerSlice = frames;
    return noErr;
}

OSStatus AUBase::DoRender(uint32_t& flags, const AudioTimeStamp& timeStamp, uint32_t busNumber, uint32_t frames,
                          AudioBufferList* data)
{
    if (!initialized)
        return kAudioUnitErr_Uninitialized;
    // The limit itself is allowed: with a maximum of 512, a call for 512 frames goes on and one
    // for 513 is refused.
    if (frames > maxFramesPerSlice)
        return kAudioUnitErr_TooManyFramesToProcess;
    AUIOElement* bus = GetOutput(busNumber);
    if (!bus)
        return kAudioUnitErr_InvalidElement;
    if (!data)
        return kParamErr;
    // Render() receives neither the bus number nor data, so this is the one step here that links
    // the caller's buffer list to the bus. If it fails, nothing is rendered.
    const OSStatus status = bus->PrepareBuffers(*data, frames);
    if (status != noErr)
        return status;
    return Render(flags, timeStamp, frames);
}

OSStatus AUBase::CallHostBeatAndTempo(double* currentBeat, double* currentTempo) const
{
    // The callbacks come from the kAudioUnitProperty_HostCallbacks property, and a host may leave
    // some of them null. The caller's variables are untouched in that case, so it must look at the
    // status before using them.
    if (!hostCallbacks.beatAndTempoProc)
        return kAudioUnitErr_CannotDoInCurrentContext;
    return hostCallbacks.beatAndTempoProc(hostCallbacks.hostUserData, currentBeat, currentTempo);
}

OSStatus AUBase::CallHostMusicalTimeLocation(uint32_t* deltaSampleOffsetToNextBeat, float* timeSigNumerator,
                                             uint32_t* timeSigDenominator, double* currentMeasureDownBeat) const
{
    if (!hostCallbacks.musicalTimeLocationProc)
        return kAudioUnitErr_CannotDoInCurrentContext;
    return hostCallbacks.musicalTimeLocationProc(hostCallbacks.hostUserData, deltaSampleOffsetToNextBeat,
                                                 timeSigNumerator, timeSigDenominator, currentMeasureDownBeat);
}

OSStatus AUBase::CallHostTransportState(bool* isPlaying, bool* transportStateChanged, double* currentSampleInTimeLine,
                                        bool* isCycling, double* cycleStartBeat, double* cycleEndBeat) const
{
    if (!hostCallbacks.transportStateProc)
        return kAudioUnitErr_CannotDoInCurrentContext;
    return hostCallbacks.transportStateProc(hostCallbacks.hostUserData, isPlaying, transportStateChanged,
                                            currentSampleInTimeLine, isCycling, cycleStartBeat, cycleEndBeat);
}

// Accepts the unit's channel layout when it matches an entry of SupportedNumChannels, looking only
// at input 0 and output 0. A unit that gives no table accepts every layout.
OSStatus AUBase::Initialize()
{
    const AUChannelInfo* table = nullptr;
    const uint32_t entries = SupportedNumChannels(&table);
    if (entries == 0 || !table)
        return noErr;
    // A missing bus counts as 0 channels, so a unit without inputs matches entries whose
    // inChannels is 0 or -1.
    const int32_t inputs = GetInput(0) ? int32_t(GetInput(0)->GetStreamFormat().channelsPerFrame) : 0;
    const int32_t outputs = GetOutput(0) ? int32_t(GetOutput(0)->GetStreamFormat().channelsPerFrame) : 0;
    for (uint32_t index = 0; index < entries; ++index)
    {
        // -1 fits any count. With the entries {1, 1} and {-1, 2}, 3 inputs and 2 outputs fail the
        // first entry and fit the second.
        const bool inputFits = table[index].inChannels == -1 || table[index].inChannels == inputs;
        const bool outputFits = table[index].outChannels == -1 || table[index].outChannels == outputs;
        if (inputFits && outputFits)
            return noErr;
    }
    return kAudioUnitErr_FormatNotSupported;
}

void AUBase::Cleanup() {}

OSStatus AUBase::Reset(AudioUnitScope, AudioUnitElement)
{
    return noErr;
}

// Tells whether a property exists here, how many bytes it takes and whether it can be set.
// DispatchGetProperty runs this before GetProperty, so each check that GetProperty leaves out has
// to be made here.
OSStatus AUBase::GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                 uint32_t& dataSize, bool& writable)
{
    writable = false;
    switch (id)
    {
        case kAudioUnitProperty_ClassInfo:
            if (scope != kAudioUnitScope_Global)
                return kAudioUnitErr_InvalidScope;
            dataSize = sizeof(AUStateDictionary*);
            writable = true;
            return noErr;
        case kAudioUnitProperty_ParameterList:
        {
            // The list is that of element 0, whatever element was asked for. A valid scope without
            // an element 0 gives size 0 and success.
            AUElement* holder = GetElement(scope, 0);
            dataSize = uint32_t((holder ? holder->GetNumberOfParameters() : 0) * sizeof(AudioUnitParameterID));
            return GetScope(scope) ? noErr : kAudioUnitErr_InvalidScope;
        }
        case kAudioUnitProperty_ParameterInfo:
            // Scope and parameter id are not checked here; the status of GetParameterInfo, passed
            // on by GetProperty, decides.
            dataSize = sizeof(AudioUnitParameterInfo);
            return noErr;
        case kAudioUnitProperty_StreamFormat:
        {
            AUScope* found = GetScope(scope);
            if (!found || !found->IsIOScope())
                return kAudioUnitErr_InvalidScope;
            if (!found->GetElement(element))
                return kAudioUnitErr_InvalidElement;
            dataSize = sizeof(AUStreamFormat);
            // The answer can change over time: by default a format can be set only while the unit
            // is not initialized.
            writable = StreamFormatWritable(scope, element);
            return noErr;
        }
        case kAudioUnitProperty_ElementCount:
            if (!GetScope(scope))
                return kAudioUnitErr_InvalidScope;
            dataSize = sizeof(uint32_t);
            return noErr;
        case kAudioUnitProperty_SupportedNumChannels:
        {
            const AUChannelInfo* table = nullptr;
            const uint32_t entries = SupportedNumChannels(&table);
            if (entries == 0 || !table)
                return kAudioUnitErr_InvalidProperty;
            dataSize = uint32_t(entries * sizeof(AUChannelInfo));
            return noErr;
        }
        case kAudioUnitProperty_MaximumFramesPerSlice:
            dataSize = sizeof(uint32_t);
            writable = true;
            return noErr;
        case kAudioUnitProperty_ElementName:
        {
            AUElement* found = GetElement(scope, element);
            if (!found)
                return GetScope(scope) ? kAudioUnitErr_InvalidElement : kAudioUnitErr_InvalidScope;
            // An element without a name reports the property as not there, so a read through
            // DispatchGetProperty ends before a string is made.
            if (found->GetName().empty())
                return kAudioUnitErr_InvalidProperty;
            dataSize = sizeof(CFStringRef);
            return noErr;
        }
        case kAudioUnitProperty_GetUIComponentList:
        {
            const uint32_t count = GetNumCustomUIComponents();
            if (count == 0)
                return kAudioUnitErr_InvalidProperty;
            dataSize = uint32_t(count * sizeof(ComponentDescription));
            return noErr;
        }
        case kAudioUnitProperty_HostCallbacks:
            dataSize = sizeof(HostCallbackInfo);
            writable = true;
            return noErr;
        default:
            return kAudioUnitErr_InvalidProperty;
    }
}

// Writes the value into data without checking scope, element or room: GetPropertyInfo must have
// succeeded for the same arguments, and data must hold the size it gave. Otherwise the unchecked
// lookups below could follow a null pointer.
OSStatus AUBase::GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, void* data)
{
    switch (id)
    {
        case kAudioUnitProperty_ClassInfo:
        {
            // Here data is read and not written: it holds a pointer to the caller's dictionary,
            // which SaveState fills. A null pointer in it gives kParamErr.
            AUStateDictionary* state = nullptr;
            std::memcpy(&state, data, sizeof(state));
            return SaveState(state);
        }
        case kAudioUnitProperty_ParameterList:
        {
            AUElement* holder = GetElement(scope, 0);
            auto* ids = static_cast<AudioUnitParameterID*>(data);
            // Parameter ids are the indices 0 to count - 1; SaveState counts on the same
            // numbering.
            for (uint32_t index = 0; holder && index < holder->GetNumberOfParameters(); ++index)
                ids[index] = index;
            return noErr;
        }
        case kAudioUnitProperty_ParameterInfo:
        {
            AudioUnitParameterInfo info;
            // For this property the element argument carries the parameter id. The info is copied
            // out even on failure, so the status decides whether it means anything.
            const OSStatus status = GetParameterInfo(scope, element, info);
            copyOut(data, info);
            return status;
        }
        case kAudioUnitProperty_StreamFormat:
            copyOut(data, GetStreamFormat(scope, element));
            return noErr;
        case kAudioUnitProperty_ElementCount:
            copyOut(data, GetScope(scope)->GetNumberOfElements());
            return noErr;
        case kAudioUnitProperty_SupportedNumChannels:
        {
            const AUChannelInfo* table = nullptr;
            const uint32_t entries = SupportedNumChannels(&table);
            std::memcpy(data, table, entries * sizeof(AUChannelInfo));
            return noErr;
        }
        case kAudioUnitProperty_MaximumFramesPerSlice:
            copyOut(data, maxFramesPerSlice);
            return noErr;
        case kAudioUnitProperty_ElementName:
        {
            // The string comes from a Create function, so the caller owns it and must release it.
            // Null comes back when the name cannot be converted, for instance because it is not
            // valid UTF-8.
            CFStringRef name =
                CFStringCreateWithCString(GetElement(scope, element)->GetName().c_str(), kCFStringEncodingUTF8);
            copyOut(data, name);
            return name ? noErr : kAudioUnitErr_InvalidPropertyValue;
        }
        case kAudioUnitProperty_GetUIComponentList:
            GetUIComponentDescs(static_cast<ComponentDescription*>(data));
            return noErr;
        case kAudioUnitProperty_HostCallbacks:
            copyOut(data, hostCallbacks);
            return noErr;
        default:
            return kAudioUnitErr_InvalidProperty;
    }
}

// The size of data is checked against the value's type in each case. Properties without a case
// here cannot be set and report kAudioUnitErr_InvalidProperty.
OSStatus AUBase::SetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, const void* data,
                             uint32_t dataSize)
{
    switch (id)
    {
        case kAudioUnitProperty_ClassInfo:
        {
            AUStateDictionary* state = nullptr;
            // As in GetProperty, data holds a pointer to the dictionary, not the dictionary
            // itself, so both levels are checked before use.
            if (!copyIn(state, data, dataSize) || !state)
                return kParamErr;
            return RestoreState(*state);
        }
        case kAudioUnitProperty_StreamFormat:
        {
            AUStreamFormat format;
            if (!copyIn(format, data, dataSize))
                return kParamErr;
            return SetStreamFormatProperty(scope, element, format);
        }
        case kAudioUnitProperty_MaximumFramesPerSlice:
        {
            uint32_t frames = 0;
            if (!copyIn(frames, data, dataSize))
                return kParamErr;
            return SetMaxFramesPerSlice(frames);
        }
        case kAudioUnitProperty_HostCallbacks:
        {
            HostCallbackInfo callbacks;
            if (!copyIn(callbacks, data, dataSize))
                return kParamErr;
            // The whole set is replaced, so a callback left null in the new set is no longer
            // called.
            hostCallbacks = callbacks;
            return noErr;
        }
        default:
            return kAudioUnitErr_InvalidProperty;
    }
}

// The checks run from the general to the particular, so the host learns the first reason that
// applies: scope, element, writability, then the format itself.
OSStatus AUBase::SetStreamFormatProperty(AudioUnitScope scope, AudioUnitElement element, const AUStreamFormat& format)
{
    AUScope* found = GetScope(scope);
    if (!found || !found->IsIOScope())
        return kAudioUnitErr_InvalidScope;
    AUIOElement* bus = found->GetIOElement(element);
    if (!bus)
        return kAudioUnitErr_InvalidElement;
    // Comes before the comparison below, so on a unit that refuses changes even the current format
    // is turned down.
    if (!StreamFormatWritable(scope, element))
        return kAudioUnitErr_PropertyNotWritable;
    if (!ValidFormat(scope, element, format))
        return kAudioUnitErr_FormatNotSupported;
    const AUStreamFormat old = bus->GetStreamFormat();
    // Only rate and channel count are compared; when both are equal, ChangeStreamFormat is not
    // called.
    if (old.sampleRate == format.sampleRate && old.channelsPerFrame == format.channelsPerFrame)
        return noErr;
    return ChangeStreamFormat(scope, element, old, format);
}

OSStatus AUBase::GetParameterInfo(AudioUnitScope, AudioUnitParameterID, AudioUnitParameterInfo&)
{
    return kAudioUnitErr_InvalidParameter;
}

// An unknown scope, an unknown element and an unknown parameter are reported apart; the last comes
// from the element itself.
OSStatus AUBase::GetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element, float& value)
{
    AUScope* found = GetScope(scope);
    if (!found)
        return kAudioUnitErr_InvalidScope;
    AUElement* holder = found->GetElement(element);
    return holder ? holder->GetParameter(id, value) : kAudioUnitErr_InvalidElement;
}

// The unnamed last argument is the frame offset within the slice. It is not used here: the value
// goes to the element at once.
OSStatus AUBase::SetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element, float value,
                              uint32_t)
{
    AUScope* found = GetScope(scope);
    if (!found)
        return kAudioUnitErr_InvalidScope;
    AUElement* holder = found->GetElement(element);
    return holder ? holder->SetParameter(id, value) : kAudioUnitErr_InvalidElement;
}

// The base renders nothing and reports success; flags and buffers stay as DoRender prepared them.
OSStatus AUBase::Render(uint32_t&, const AudioTimeStamp&, uint32_t)
{
    return noErr;
}

// Fills the caller's dictionary with the unit's identity, its parameter values and the preset
// name, in the form that RestoreState checks and reads back.
OSStatus AUBase::SaveState(AUStateDictionary* state)
{
    if (!state)
        return kParamErr;
    const ComponentDescription description = GetComponentDescription();
    // Whatever the dictionary held before is dropped, so no key of an earlier state can mix with
    // this one.
    state->clear();
    state->setInteger(kAUPresetVersionKey, kAUPresetVersion);
    state->setInteger(kAUPresetTypeKey, description.componentType);
    state->setInteger(kAUPresetSubtypeKey, description.componentSubType);
    state->setInteger(kAUPresetManufacturerKey, description.componentManufacturer);

    AUStateDictionary::Bytes data;
    const AudioUnitScope scopes[] = {kAudioUnitScope_Global, kAudioUnitScope_Input, kAudioUnitScope_Output,
                                     kAudioUnitScope_Group, kAudioUnitScope_Part};
    for (AudioUnitScope scope : scopes)
    {
        // Not checked for null, because each scope in the list above is one that GetScope knows.
        AUScope* found = GetScope(scope);
        for (uint32_t element = 0; element < found->GetNumberOfElements(); ++element)
        {
            const AUElement* holder = found->GetElement(element);
            const uint32_t count = holder->GetNumberOfParameters();
            // Elements without parameters write no section; a unit without any parameters ends up
            // with empty data, which parseParameters reads as zero parameters.
            if (count == 0)
                continue;
            appendWord(data, scope);
            appendWord(data, element);
            appendWord(data, count);
            for (uint32_t id = 0; id < count; ++id)
            {
                float value = 0.0f;
                holder->GetParameter(id, value);
                appendWord(data, id);
                // Stores the float's exact bits, so the value comes back unchanged: 1.0f is
                // 0x3F800000 and is written as 3F 80 00 00.
                appendWord(data, std::bit_cast<uint32_t>(value));
            }
        }
    }
    state->setBytes(kAUPresetDataKey, data.data(), data.size());
    state->setText(kAUPresetNameKey, presetName);
    return noErr;
}

// Reads and checks everything first and applies it only afterwards, so a refused state leaves the
// parameters and the preset name as they were.
OSStatus AUBase::RestoreState(const AUStateDictionary& state)
{
    const ComponentDescription description = GetComponentDescription();
    // A null pointer means that no such integer was found, which counts as a mismatch: all four
    // entries must be there and equal to this unit's own.
    const int64_t* version = state.getInteger(kAUPresetVersionKey);
    const int64_t* type = state.getInteger(kAUPresetTypeKey);
    const int64_t* subtype = state.getInteger(kAUPresetSubtypeKey);
    const int64_t* manufacturer = state.getInteger(kAUPresetManufacturerKey);
    if (!version || *version != kAUPresetVersion || !type || *type != int64_t(description.componentType) || !subtype ||
        *subtype != int64_t(description.componentSubType) || !manufacturer ||
        *manufacturer != int64_t(description.componentManufacturer))
        return kAudioUnitErr_InvalidPropertyValue;

    std::vector<StoredParameter> parameters;
    // The parameter data may be missing, and then no parameter changes. If the key is there, it
    // must hold bytes that parse completely.
    if (state.contains(kAUPresetDataKey))
    {
        const AUStateDictionary::Bytes* data = state.getBytes(kAUPresetDataKey);
        if (!data || !parseParameters(*data, parameters))
            return kAudioUnitErr_InvalidPropertyValue;
    }
    const std::string* name = state.getText(kAUPresetNameKey);
    // Tells a missing name, which is allowed, from an entry under that key that is not text, which
    // is refused.
    if (state.contains(kAUPresetNameKey) && !name)
        return kAudioUnitErr_InvalidPropertyValue;

    // Values of parameters this unit does not have (a state of another
    // version) are left out.
    for (const StoredParameter& stored : parameters)
    {
        if (AUElement* holder = GetElement(stored.scope, stored.element))
            holder->SetParameter(stored.id, stored.value);
    }
    // Without a stored name the unit keeps its current one.
    if (name)
        presetName = *name;
    return noErr;
}

uint32_t AUBase::GetNumCustomUIComponents()
{
    // Zero makes GetPropertyInfo report the UI component list as not available, so a dispatched
    // read does not reach GetUIComponentDescs.
    return 0;
}

void AUBase::GetUIComponentDescs(ComponentDescription*) {}

bool AUBase::StreamFormatWritable(AudioUnitScope, AudioUnitElement)
{
    return !initialized;
}

// No entries and a null table mean no restriction: Initialize() then accepts any channel counts,
// and the property is reported as not available.
uint32_t AUBase::SupportedNumChannels(const AUChannelInfo** table)
{
    if (table)
        *table = nullptr;
    return 0;
}

bool AUBase::ValidFormat(AudioUnitScope, AudioUnitElement, const AUStreamFormat& format)
{
    // isfinite() is needed beside the test against 0, because infinity is greater than 0; NaN
    // fails both.
    return std::isfinite(format.sampleRate) && format.sampleRate > 0.0 && format.channelsPerFrame >= 1 &&
           format.channelsPerFrame <= kMaxChannelsPerFrame;
}

OSStatus AUBase::ChangeStreamFormat(AudioUnitScope scope, AudioUnitElement element, const AUStreamFormat& oldFormat,
                                    const AUStreamFormat& newFormat)
{
    AUScope* found = GetScope(scope);
    AUIOElement* bus = found ? found->GetIOElement(element) : nullptr;
    if (!bus)
        return found ? kAudioUnitErr_InvalidElement : kAudioUnitErr_InvalidScope;
    // While the unit is initialized, the rate may change but the channel count may not: 44100 Hz
    // to 48000 Hz with 2 channels passes, 2 channels to 1 does not. With the default
    // StreamFormatWritable, SetStreamFormatProperty stops earlier and never gets this far on an
    // initialized unit.
    if (initialized && oldFormat.channelsPerFrame != newFormat.channelsPerFrame)
        return kAudioUnitErr_Initialized;
    bus->SetStreamFormat(newFormat);
    return noErr;
}

// dataSize works both ways: it brings the room in data and takes back the size of the value. It
// stays unchanged when the property is refused or the room is too small.
OSStatus AUBase::DispatchGetProperty(AUPropertyArguments& arguments)
{
    if (!arguments.data || !arguments.dataSize)
        return kParamErr;
    uint32_t size = 0;
    bool writable = false;
    const OSStatus status = GetPropertyInfo(arguments.id, arguments.scope, arguments.element, size, writable);
    if (status != noErr)
        return status;
    // More room than needed is fine: a list of three 32-bit ids needs 12 bytes, so 16 are accepted
    // and dataSize becomes 12, while 8 are refused with nothing written.
    if (*arguments.dataSize < size)
        return kParamErr;
    *arguments.dataSize = size;
    return GetProperty(arguments.id, arguments.scope, arguments.element, arguments.data);
}

OSStatus AUBase::DispatchSetProperty(const AUPropertyArguments& arguments)
{
    if (!arguments.data)
        return kParamErr;
    // The size is passed on unchecked, because only SetProperty knows which type the property
    // takes.
    return SetProperty(arguments.id, arguments.scope, arguments.element, arguments.data, arguments.setSize);
}

// Turns a selector and its untyped argument block into a method call. The block must be of the
// type that belongs to the selector, since static_cast cannot check it; a null block gives
// kParamErr wherever one is needed.
OSStatus AUBase::ComponentEntryDispatch(ComponentParameters* parameters, AUBase* unit)
{
    if (!parameters || !unit)
        return kParamErr;
    switch (parameters->what)
    {
        case kAudioUnitInitializeSelect:
            return unit->DoInitialize();
        case kAudioUnitUninitializeSelect:
            unit->DoCleanup();
            return noErr;
        case kAudioUnitGetPropertyInfoSelect:
        {
            auto* arguments = static_cast<AUPropertyArguments*>(parameters->arguments);
            if (!arguments)
                return kParamErr;
            uint32_t size = 0;
            bool writable = false;
            const OSStatus status =
                unit->GetPropertyInfo(arguments->id, arguments->scope, arguments->element, size, writable);
            // The caller's variables are written only on success, and either pointer may be null
            // when the host does not want that answer.
            if (status == noErr)
            {
                if (arguments->dataSize)
                    *arguments->dataSize = size;
                if (arguments->writable)
                    *arguments->writable = writable;
            }
            return status;
        }
        case kAudioUnitGetPropertySelect:
        {
            auto* arguments = static_cast<AUPropertyArguments*>(parameters->arguments);
            return arguments ? unit->DispatchGetProperty(*arguments) : kParamErr;
        }
        case kAudioUnitSetPropertySelect:
        {
            auto* arguments = static_cast<AUPropertyArguments*>(parameters->arguments);
            return arguments ? unit->DispatchSetProperty(*arguments) : kParamErr;
        }
        case kAudioUnitGetParameterSelect:
        {
            auto* arguments = static_cast<AUParameterArguments*>(parameters->arguments);
            // The value pointer has to be checked here, because GetParameter takes a reference.
            if (!arguments || !arguments->value)
                return kParamErr;
            return unit->GetParameter(arguments->id, arguments->scope, arguments->element, *arguments->value);
        }
        case kAudioUnitSetParameterSelect:
        {
            auto* arguments = static_cast<AUParameterArguments*>(parameters->arguments);
            if (!arguments)
                return kParamErr;
            return unit->SetParameter(arguments->id, arguments->scope, arguments->element, arguments->setValue,
                                      arguments->frameOffset);
        }
        case kAudioUnitResetSelect:
        {
            auto* arguments = static_cast<AUResetArguments*>(parameters->arguments);
            if (!arguments)
                return kParamErr;
            return unit->Reset(arguments->scope, arguments->element);
        }
        case kAudioUnitRenderSelect:
        {
            auto* arguments = static_cast<AURenderArguments*>(parameters->arguments);
            if (!arguments)
                return kParamErr;
            // Stand in for flags and time stamp when the host passes none, since DoRender takes
            // references; flags set during the render are then simply dropped.
            uint32_t noFlags = 0;
            const AudioTimeStamp noTime;
            return unit->DoRender(arguments->flags ? *arguments->flags : noFlags,
                                  arguments->timeStamp ? *arguments->timeStamp : noTime, arguments->busNumber,
                                  arguments->frames, arguments->data);
        }
        default:
            // Selectors that are not about audio units go on to the component base.
            return ComponentBase::ComponentEntryDispatch(parameters, unit);
    }
}

#pragma once
// The base of every Audio Unit object: its scopes and elements, the global
// parameters, the bus formats, the maximum frames per render call, the
// output buffers, initialisation, the host's timing callbacks, the saved
// state and the dispatcher of the Audio Unit requests.
//
// A subclass overrides the virtual operations; the dispatcher
// (ComponentEntryDispatch) checks each request's arguments, the unit's state
// and the property sizes before it calls them. The stand-in reports failures
// as statuses and throws nothing of its own.
//
// Threads: render requests come on the host's audio thread and take no lock
// and allocate nothing; everything else comes on whatever thread the host
// uses for it, never at the same time as a render that it would disturb
// (initialisation, formats and the maximum frames change only while the unit
// is not rendering).

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/audiounit/audiounitcalls.h"
#include "platform/audiounit/audiounittypes.h"
#include "platform/audiounit/auelement.h"
#include "platform/audiounit/austatedictionary.h"
#include "platform/audiounit/componentbase.h"

class AUBase : public ComponentBase
{
public:
    // The largest channel count a bus format may have.
    static constexpr uint32_t kMaxChannelsPerFrame = 64;
    static constexpr uint32_t kDefaultMaxFramesPerSlice = 1156;

    // The scopes get their element counts when the elements are created
    // (CreateElements, at the latest in PostConstructor); the global scope
    // always has one element.
    AUBase(ComponentInstance instance, uint32_t numInputs, uint32_t numOutputs, uint32_t numGroups = 0,
           uint32_t numParts = 0);
    ~AUBase() override;

    // Creates the elements of every scope; later calls do nothing.
    void CreateElements();
    void PostConstructor() override;

    // Null for a scope the unit does not have.
    AUScope* GetScope(AudioUnitScope scope);
    AUElement* GetElement(AudioUnitScope scope, AudioUnitElement element);
    AUElement* Globals();
    AUIOElement* GetInput(AudioUnitElement element);
    AUIOElement* GetOutput(AudioUnitElement element);
    // The format of an input or output element; the default format for
    // another.
    AUStreamFormat GetStreamFormat(AudioUnitScope scope, AudioUnitElement element);

    bool IsInitialized() const { return initialized; }
    // The initialisation request: makes the output buffers and runs
    // Initialize; the unit is initialised when it answers noErr. Nothing when
    // already initialised.
    OSStatus DoInitialize();
    // The uninitialisation request: Cleanup, then the buffers go.
    void DoCleanup();

    uint32_t GetMaxFramesPerSlice() const { return maxFramesPerSlice; }
    // kAudioUnitErr_Initialized while initialised (the buffers are sized for
    // the old value), kParamErr for 0.
    OSStatus SetMaxFramesPerSlice(uint32_t frames);

    // The render request: refuses an uninitialised unit
    // (kAudioUnitErr_Uninitialized) and more frames than the maximum
    // (kAudioUnitErr_TooManyFramesToProcess), points output bus busNumber at
    // the host's buffers and calls Render.
    OSStatus DoRender(uint32_t& flags, const AudioTimeStamp& timeStamp, uint32_t busNumber, uint32_t frames,
                      AudioBufferList* data);

    // The host's timing callbacks (property kAudioUnitProperty_HostCallbacks).
    // Each answers the callback's status, or
    // kAudioUnitErr_CannotDoInCurrentContext when the host installed none.
    OSStatus CallHostBeatAndTempo(double* currentBeat, double* currentTempo) const;
    OSStatus CallHostMusicalTimeLocation(uint32_t* deltaSampleOffsetToNextBeat, float* timeSigNumerator,
                                         uint32_t* timeSigDenominator, double* currentMeasureDownBeat) const;
    OSStatus CallHostTransportState(bool* isPlaying, bool* transportStateChanged, double* currentSampleInTimeLine,
                                    bool* isCycling, double* cycleStartBeat, double* cycleEndBeat) const;

    const std::string& GetPresetName() const { return presetName; }

    // Virtual operations, with what the base does.

    // Checks the bus formats against the channel table of
    // SupportedNumChannels, when there is one: kAudioUnitErr_FormatNotSupported
    // unless an entry matches input bus 0 (0 channels without one) and output
    // bus 0, -1 matching any count.
    virtual OSStatus Initialize();
    virtual void Cleanup();
    // noErr.
    virtual OSStatus Reset(AudioUnitScope scope, AudioUnitElement element);

    // The properties of audiounittypes.h; kAudioUnitErr_InvalidProperty for
    // any other. GetProperty is called only after GetPropertyInfo succeeded,
    // with room for the size it gave.
    virtual OSStatus GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                     uint32_t& dataSize, bool& writable);
    virtual OSStatus GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, void* data);
    virtual OSStatus SetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element,
                                 const void* data, uint32_t dataSize);

    // kAudioUnitErr_InvalidParameter: the base knows nothing to describe.
    virtual OSStatus GetParameterInfo(AudioUnitScope scope, AudioUnitParameterID id, AudioUnitParameterInfo& info);
    // The element's parameter store.
    virtual OSStatus GetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element,
                                  float& value);
    virtual OSStatus SetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element, float value,
                                  uint32_t frameOffset);

    // Renders into the buffers of output bus 0 (GetOutput(0)->GetBufferList()).
    // Base: noErr, nothing written.
    virtual OSStatus Render(uint32_t& flags, const AudioTimeStamp& timeStamp, uint32_t frames);

    // Fills state (emptied first) with the standard keys: version
    // kAUPresetVersion, the component's type, subtype and manufacturer, the
    // parameter values as data and the preset name. kParamErr for null.
    virtual OSStatus SaveState(AUStateDictionary* state);
    // Refuses, changing nothing, a state whose version, type, subtype or
    // manufacturer is missing, of another kind than an integer or different
    // from this unit's, whose data is not bytes or malformed, or whose name is
    // not text (kAudioUnitErr_InvalidPropertyValue); otherwise sets the
    // stored parameter values (those the unit has) and the preset name.
    virtual OSStatus RestoreState(const AUStateDictionary& state);

    // 0 and nothing.
    virtual uint32_t GetNumCustomUIComponents();
    virtual void GetUIComponentDescs(ComponentDescription* descriptions);

    // While not initialised.
    virtual bool StreamFormatWritable(AudioUnitScope scope, AudioUnitElement element);
    // 0: no table.
    virtual uint32_t SupportedNumChannels(const AUChannelInfo** table);
    // A positive, finite sample rate and 1 to kMaxChannelsPerFrame channels.
    virtual bool ValidFormat(AudioUnitScope scope, AudioUnitElement element, const AUStreamFormat& format);
    // Stores the format on the bus; kAudioUnitErr_Initialized for a changed
    // channel count while initialised (the buffers are sized for the old one).
    virtual OSStatus ChangeStreamFormat(AudioUnitScope scope, AudioUnitElement element, const AUStreamFormat& oldFormat,
                                        const AUStreamFormat& newFormat);

    // The Audio Unit requests of audiounitcalls.h, then those of
    // ComponentBase.
    static OSStatus ComponentEntryDispatch(ComponentParameters* parameters, AUBase* unit);

private:
    OSStatus DispatchGetProperty(AUPropertyArguments& arguments);
    OSStatus DispatchSetProperty(const AUPropertyArguments& arguments);
    OSStatus SetStreamFormatProperty(AudioUnitScope scope, AudioUnitElement element, const AUStreamFormat& format);

    uint32_t elementCounts[4];  // inputs, outputs, groups, parts, until the elements exist
    bool elementsCreated = false;
    AUScope globalScope;
    AUScope inputScope;
    AUScope outputScope;
    AUScope groupScope;
    AUScope partScope;
    // Read by render requests on the audio thread.
    std::atomic<bool> initialized{false};
    uint32_t maxFramesPerSlice = kDefaultMaxFramesPerSlice;
    HostCallbackInfo hostCallbacks;
    std::string presetName = "Untitled";
};

#pragma once
// VstSampler: the sampler engine's plug-in object, the base of the product
// classes. This part holds its set-up: construction and destruction, the
// output configuration (bus counts kept in the product's settings group, the
// channel layout the voices rely on and the host's format checks), its
// identity, its answers to the host's MIDI-program and key-name queries and
// the texts of the first global parameters.
//
// Output channel layout: stereo buses first (two channels each), then mono
// buses, then 5.1 buses (six each). A channel's kind is 1 when a voice routed
// there writes both of its sides into that one channel (mono channels and the
// third and fourth channel of a 5.1 bus), else 0 (the voice writes its left
// side there and its right side into the next channel).
//
// Parameter ids: 0..127 are global; 128 + 237 x channel + n is zone
// parameter n of channel 0..15.
//
// Threads: everything here runs on the host's main thread.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/kernels/ivoicehost.h"
#include "engine/programs/ivstsampler.h"
#include "plugin/adaptor/cplugin.h"
#include "plugin/memory/vstplugobject.h"

class IVsEditor;
class VstSample;
class VstSamplerPatch;

// The host's MIDI program name record (also used for the current program).
struct MidiProgramName
{
    int32_t thisProgramIndex = 0;
    char name[64] = {};
    int8_t midiProgram = 0;
    int8_t midiBankMsb = 0;
    int8_t midiBankLsb = 0;
    int8_t reserved = 0;
    int32_t parentCategoryIndex = 0;
    int32_t flags = 0;
};

// The host's MIDI key name record: the program and key asked about, and the
// answer.
struct MidiKeyName
{
    int32_t thisProgramIndex = 0;
    int32_t thisKeyNumber = 0;
    char keyName[64] = {};
    int32_t reserved = 0;
    int32_t flags = 0;
};

class VstSampler : public CPlugIn, public VstPlugObject, public IVstSampler, public IVoiceHost
{
public:
    static constexpr int32_t kProgramCount = 128;
    static constexpr int32_t kNameSize = 64;
    static constexpr uint32_t kPluginId = fourCharCode("QtNi");
    static constexpr uint32_t kSamplerFamilyId = fourCharCode("Vexo");
    static constexpr uint32_t kDrumMachineId = fourCharCode("RZ92");
    static constexpr int32_t kVersion = 20302459;
    static constexpr OSStatus kComponentVersion = 131842;  // 2.3.2, packed
    // The host format checks accept at most this many output channels.
    static constexpr uint32_t kMaxOutputChannels = 16;
    // Bus counts the options page offers; stored counts are held to them.
    static constexpr int32_t kMaxMonoOutputs = 64;
    static constexpr int32_t kMaxStereoOutputs = 64;
    static constexpr int32_t kMaxSurroundOutputs = 12;
    // Channel parameters: 237 ids per channel from 128 on, channels 0..15.
    static constexpr int32_t kFirstChannelParameter = 128;
    static constexpr int32_t kChannelParameterCount = 237;
    static constexpr int32_t kChannelCount = 16;
    // The editor state that keeps the output configuration out of the
    // settings.
    static constexpr int32_t kEditorStateIgnoresSettings = 3;

    enum OutputKind : int32_t
    {
        kAllChannels = 0,
        kMonoBuses = 1,
        kStereoBuses = 2,
        kSurroundBuses = 6,
    };

    // The piano product passes 1 program and 0 parameters.
    VstSampler(ComponentInstance instance, int32_t numPrograms, int32_t numParams);
    ~VstSampler() override;
    VstSampler(const VstSampler&) = delete;
    VstSampler& operator=(const VstSampler&) = delete;

    // Allocation through the counted operators of the engine objects.
    using VstPlugObject::operator new;
    using VstPlugObject::operator delete;

    // --- Platform operations.
    OSStatus Version() override;  // kComponentVersion
    // (0 in, 16 out) and (0 in, 2 out); 2.
    uint32_t SupportedNumChannels(const AUChannelInfo** table) override;
    // Input scope: 0 channels, as far as the platform accepts it; output
    // scope: at most 16 channels of a format the platform accepts; global
    // scope: false.
    bool ValidFormat(AudioUnitScope scope, AudioUnitElement element, const AUStreamFormat& format) override;
    // kAudioUnitErr_FormatNotSupported for a format ValidFormat refuses.
    OSStatus ChangeStreamFormat(AudioUnitScope scope, AudioUnitElement element, const AUStreamFormat& oldFormat,
                                const AUStreamFormat& newFormat) override;

    // --- The plug-in interface.
    // configureOutputs, then open; clears the first-open flag.
    void onInitialize() override;
    // Stores the index and raises the name-changed flag.
    void setProgram(int32_t index) override;
    void getParameterName(int32_t index, char* text) override;
    void getParameterLabel(int32_t index, char* text) override;
    void getParameterDisplay(int32_t index, char* text) override;
    bool getParameterProperties(int32_t index, ParameterProperties* properties) override;  // false
    // The bundle's "Contents" folder followed by "/", one process-wide text;
    // null when the code is not inside a bundle.
    const char* getDirectory() override;
    int32_t getCallingThreadLevel() override;  // the process level
    bool getProductName(char* text) override;  // "Orvelune"
    int32_t getVersion() override;             // kVersion

    // --- IVstSampler.
    IVstSampleStore* getSampleStore() const override;
    VoiceGroupNodePool* getVoiceGroupNodePool() const override;
    int32_t getTotalOutputCount() const override { return getOutputCount(kAllChannels); }
    // Renames through VstSamplerPatch::setName and raises the name-changed
    // flag when patch is one of the program slots.
    void renamePatch(VstSamplerPatch* patch, const char* name) override;
    bool setSelectedSample(VstSample* zone) override;
    VstSample* getSelectedSample() const override { return selectedZone; }
    // The host's rate: the engine renders at the host rate.
    float getInternalSampleRate() override { return getSampleRate(); }
    int32_t getHostBlockSize() override { return getBlockSize(); }
    bool isReadingProgramChunk() const override { return readingProgramChunk; }
    void setReadingProgramChunk(bool on) override { readingProgramChunk = on; }

    // --- IVoiceHost: the answers the set-up can give; channel settings,
    // tuning, the streamer and the controller options keep the defaults of
    // an engine without settings.
    // The total output channel count (at least 1).
    int32_t getOutputBusCount() const override;
    // Channels of kind 1 (mono buses and the middle pair of a 5.1 bus).
    bool isMonoOutput(int32_t bus) const override;
    double getMasterVolume() const override { return masterGain; }
    double getProgramVolume(VstSamplerPatch* program) const override;
    // With both racks of the program: a switched-on send slot effect / 2
    // (effect 0..7, not rawPlay) keeps buses 0 and 1 (negative); else the
    // insert rack's output assignment.
    int32_t getEffectOutputBus(VstSamplerPatch* program, int32_t effect, bool rawPlay, int32_t channel) const override;
    // Every program's existing racks run at rate with the host block size.
    void setEffectRackRate(double rate) override;

    // --- The sampler's own operations.
    // The editor's engine interface; null here and while there is no editor.
    virtual IVsEditor* getEditorInterface();
    // At most 63 characters, always terminated; raises the name-changed flag.
    virtual void setProgramName(const char* text);
    // Copies the program name (kNameSize bytes) into text.
    virtual void getProgramName(char* text);
    virtual bool getVendorText(char* text);   // "Morvalden"
    virtual bool getProductText(char* text);  // "Orvelune 2"
    // 1 for "receiveVstEvents" and "receiveVstMidiEvent"; for
    // "midiProgramNames" 1 once the first program exists, else -1; -1 for
    // anything else.
    virtual int32_t supportsCapability(const char* text);
    // Channel 0, program index 0..127, else 0. Fills the record and answers
    // the program count.
    virtual int32_t getMidiProgramName(int32_t channel, MidiProgramName* record);
    // The current program's record and its index once programs exist, else 0.
    virtual int32_t getCurrentMidiProgram(int32_t channel, MidiProgramName* record);
    virtual int32_t getMidiProgramCategory(int32_t channel, void* category);  // 0
    // True when the current program or its name changed since the last call.
    virtual bool midiProgramsChanged(int32_t channel);
    // The name of the first zone of the program whose key range holds the
    // key; false for a null record, no program, an index or key above 127 or
    // no such zone.
    virtual bool getMidiKeyName(int32_t channel, MidiKeyName* record);
    // False only when the editor reports kEditorStateIgnoresSettings.
    virtual bool usesStoredOutputConfig();
    virtual bool isOwnPluginID(uint32_t id);      // 'QtNi'
    virtual bool isAcceptedOwnerID(uint32_t id);  // 'Vexo' or 'RZ92'
    // setProductName, createEngine, suspend; true.
    virtual bool open();
    // Takes the bus counts from the settings group (or stores the current
    // ones there), declares the outputs (16 at most in hosts that cannot take
    // more) and rebuilds the channel kinds; true.
    virtual bool configureOutputs();
    // Names the settings group after the bundle ("Orvelune" outside one);
    // true when it named it now, false when it had a name.
    virtual bool setProductName();

    // Set a parameter (zone parameter id 0..242, value 0..1) or a quick
    // control (10000..10007) of the current program patch of a channel;
    // notify tells the editor. The set-up holds no program patches, so
    // nothing is set until an engine provides them.
    virtual void setChannelSampleParameter(int32_t channel, int32_t id, float value, bool notify);
    virtual void setQuickControl(int32_t channel, int32_t id, float value, bool notify);

    // Kind 1 mono bus count, 2 stereo, 6 5.1, 0 total channels; else 0.
    int32_t getOutputCount(int32_t kind) const;
    // One kind per output channel; null before configureOutputs.
    const uint8_t* getChannelKinds() const { return channelKinds.get(); }
    int32_t getChannelKindCount() const { return channelKindCount; }
    const char* getSettingsGroupName() const { return settingsGroupName.empty() ? nullptr : settingsGroupName.c_str(); }
    // Reads and clears the name-changed flag.
    bool takeNameChanged();
    bool isFirstOpen() const { return firstOpen != 0; }
    VstSamplerPatch* getProgramPatch(int32_t index) const;

    float internalTempo = 120.0f;
    uint8_t forceInternalTempo = 0;
    // 4 (offline) while the mixdown switch is on, else 0.
    int32_t processLevel = 0;
    // Concert pitch in Hz shown for the master tune; 0 shows cents.
    float referencePitch = 0.0f;
    // Raised while a program chunk (a patch copy or a program file) is read.
    bool readingProgramChunk = false;

protected:
    // The engine's objects: built by createEngine, taken down by
    // destroyEngine. The set-up alone builds none, so the answers "before the
    // engine" hold until an engine fills these.
    virtual void createEngine();
    virtual void destroyEngine();

    int32_t monoOutputs = 0;
    int32_t stereoOutputs = 2;
    int32_t surroundOutputs = 0;
    // Linear master gain shown by parameter 0.
    float masterGain = 1.0f;
    VstSamplerPatch* programs[kProgramCount] = {};
    VstSample* selectedZone = nullptr;
    VstSample* defaultZone = nullptr;
    IVstSampleStore* samplePool = nullptr;
    // The node pool every voice group of the tree draws from (owned).
    VoiceGroupNodePool* voiceGroupNodes = nullptr;

private:
    void rebuildChannelKinds();
    // Takes the stored bus counts from the settings group, storing the
    // current counts for keys it lacks; counts are held to the options
    // page's ranges and a total of 0 keeps the current counts.
    void readStoredOutputCounts();
    // The host cannot take more than 16 output channels.
    bool hostLimitsOutputs();
    // The record for program index (0..127).
    void fillProgramRecord(int32_t index, MidiProgramName* record);

    char programName[kNameSize] = {};
    uint8_t nameChanged = 1;
    uint8_t firstOpen = 1;
    std::unique_ptr<VoiceGroupNodePool> ownedVoiceGroupNodes;
    std::unique_ptr<uint8_t[]> channelKinds;
    int32_t channelKindCount = 0;
    std::string settingsGroupName;
    char cachedProgramName[kNameSize] = {};
    int32_t lastReportedProgram = 0;
};

#pragma once
// VstSampler: the sampler engine's plug-in object, the base of the product
// classes. vstsampler.cpp holds its set-up: construction and destruction,
// the output configuration (bus counts kept in the product's settings group, the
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
// Parameter ids: 0..127 are global; zoneparam::kHostIndexOffset (128) +
// zoneparam::kHostParameterCount (237) x channel + n is zone parameter n of
// channel 0..15 (engine/zones/zoneparametertable.h).
//
// The engine (createEngine to destroyEngine, vstsamplerengine.cpp) owns the
// root patch "ROOT PATCH" whose 128 children are the program slots, the
// sample pool, the voice pool, the global effect rack, the envelope snapshot
// of relative envelope edits, the editor's event queue and the preview
// player (vstsamplerpreview.cpp). Program slots and the edit selection are in
// vstsamplerslots.cpp, parameters and multi-zone edits in
// vstsamplerparameters.cpp. The product builds one sampler channel: every
// per-channel array has one entry.
//
// Threads: set-up, slots, parameters and the editor calls run on the host's
// main thread; process, clearAndProcess and processEvents on its audio
// thread. The audio thread allocates nothing and takes no blocking lock:
// the editor's notes reach it through a single-producer single-consumer
// queue, the pending pedal through one atomic word and the preview buffer
// through an atomic pointer that the main thread frees only once no block
// can still read it. Main-thread changes of what the voices walk hold the
// voice pool's edit gate.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>

#include "base/object/cmref.h"
#include "engine/samplervoices/ivoicehost.h"
#include "engine/sampler/editoreventqueue.h"
#include "engine/sampler/vstsamplerclipboard.h"
#include "engine/programs/ivstsampler.h"
#include "plugin/adaptor/cplugin.h"
#include "plugin/memory/vstplugobject.h"
#include "plugin/streams/vstmemorystream.h"
#include "plugin/streams/vstpath.h"
#include "plugin/system/loadmeter.h"

class IVsEditor;
class MultiPointEnvelope;
class UProgressHook;
class VstFileStream;
class StepEnvelope;
class VsEffectSlots;
class VstSample;
class VstSamplerPatch;
class VstSamplerVoices;
class VstSamplesPool;
class VsMidiControllerMap;
class XFadeEnvelope;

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
    // The most output channels those buses make.
    static constexpr int32_t kMaxOutputChannelCount = kMaxMonoOutputs + 2 * kMaxStereoOutputs + 6 * kMaxSurroundOutputs;
    // Channels 0..15 of the host's parameters (zoneparam::kHostIndexOffset).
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
    // The rate the voices render at: the host's rate times the voice pool's
    // effective internal rate ratio (1 without an engine).
    float getInternalSampleRate() override;
    int32_t getHostBlockSize() override { return getBlockSize(); }
    bool isReadingProgramChunk() const override { return readingProgramChunk; }
    void setReadingProgramChunk(bool on) override { readingProgramChunk = on; }

    // --- IVoiceHost: the set-up's answers (the engine's are below).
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

    // --- The sampler's own operations, in their slot order.
    // The editor's engine interface; null here and while there is no editor.
    virtual IVsEditor* getEditorInterface();
    // At most 63 characters, always terminated; raises the name-changed flag.
    virtual void setProgramName(const char* text);
    // Copies the program name (kNameSize bytes) into text.
    virtual void getProgramName(char* text);
    // Stores a value nothing in this product reads; 0.
    virtual int32_t setHostOption(uint8_t value);
    // matchesStateId.
    virtual int32_t checkStateId(const PatchChunkInfo* record) { return matchesStateId(record); }
    // Main thread, called regularly by the editor: drops the last state
    // chunk's buffer and applies a MIDI program change the voices received
    // since the last call, and rebuilds zone tables a MIDI controller's
    // range edit left stale; 1.
    virtual int32_t releaseEditState();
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

    // Reads and clears the name-changed flag.
    virtual bool takeNameChangedFlag();
    // The editor's knobs: zone parameter id (0..256) of the current
    // program's zones (relative while an edit gesture of the relative mode
    // runs); fromEditorOnly keeps the host from hearing of it.
    virtual void setEditSampleParameter(int32_t id, float value, bool fromEditorOnly);
    // The selected zone's value of id 0..256; 0 without one.
    virtual float getEditSampleParameter(int32_t id);
    // Zone parameter id 0..242, absolute, on every zone of the channel's
    // program.
    virtual void setChannelSampleParameter(int32_t channel, int32_t id, float value, bool fromEditorOnly);
    virtual void setEditGesture(bool begin);
    // Quick control 10000..10007 of the channel's program.
    virtual void setQuickControl(int32_t channel, int32_t id, float value, bool fromEditorOnly);
    // Zone parameter id 0..257 on every zone of the patch tree.
    virtual void setPatchSampleParameter(VstSamplerPatch* patch, int32_t id, float value, bool relative);
    // 128 without used; else one past the highest slot holding zones or
    // folders (0 when all are empty).
    virtual int32_t findFreeProgramSlot(bool used);
    // Tuning of key (0..127) in octaves.
    double getTuningValue(int32_t key) const override;

    // Kind 1 mono bus count, 2 stereo, 6 5.1, 0 total channels; else 0.
    int32_t getOutputCount(int32_t kind) const;
    // One kind per output channel; null before configureOutputs.
    const uint8_t* getChannelKinds() const { return channelKinds.get(); }
    int32_t getChannelKindCount() const { return channelKindCount; }
    const char* getSettingsGroupName() const { return settingsGroupName.empty() ? nullptr : settingsGroupName.c_str(); }
    // Reads and clears the name-changed flag.
    bool takeNameChanged() { return takeNameChangedFlag(); }
    bool isFirstOpen() const { return firstOpen != 0; }
    VstSamplerPatch* getProgramPatch(int32_t index) const;

    // --- The engine: creation, blocks, events (vstsamplerengine.cpp).
    static constexpr int32_t kVoiceCount = 512;
    static constexpr int32_t kVoiceGroupsPerProgram = 16;
    static constexpr int32_t kGlobalRackSlots = 4;
    // The process level of offline rendering.
    static constexpr int32_t kOfflineLevel = 4;
    // Option bits of the bank's global chunk.
    enum OptionBit : uint8_t
    {
        kOptionEditor = 1u << 0,
        kOptionKeyActivatesSample = 1u << 1,
        kOptionFullQualityExport = 1u << 2,
        kOptionReceiveMidiController = 1u << 3,
        kOptionMoveOnlyWithShift = 1u << 4,
        kOptionNoteOffVelocityToNoteOn = 1u << 5,
        kOptionIgnoreProgramChange = 1u << 6,
    };
    enum PedalKind : int32_t
    {
        kSustainPedal = 0,
        kSostenutoPedal = 1,
        kSoftPedal = 2,
    };

    // The accumulating process: pending pedal, preview mix, queued editor
    // events, then the voices add the block to outputs.
    void process(float** inputs, float** outputs, int32_t frames) override;
    // Zeroes every non-null output of the plug-in's output count, then
    // process: a call longer than the engine's buffers were made for (the
    // unit's largest frame count per render call, or the last setBlockSize)
    // is processed in pieces no longer than that.
    void processReplacing(float** inputs, float** outputs, int32_t frames) override;
    void clearAndProcess(float** outputs, int32_t frames) { processReplacing(nullptr, outputs, frames); }
    // Busy flag up, host time taken, the list handed to the voices; 1.
    int32_t processEvents(MidiEventList* events) override;
    // Stops the voices, tells the editor 1005 and restarts the streamer.
    void suspend() override;
    // Voices stopped and reset, node pool reset, editor queue emptied,
    // racks at the internal rate, editor told 1005.
    void resume() override;
    void setSampleRate(float rate) override;
    void setBlockSize(int32_t frames) override;
    // Reports a value to the host; setParameter ignores the id meanwhile.
    void setParameterAutomated(int32_t index, float value) override;

    // Main thread: editor notes and controllers for the next block (key and
    // controller 0..127, velocity 1..127, value 0..127); dropped while 128
    // wait.
    void queueNote(int32_t channel, int32_t key, int32_t velocity, bool noteOn);
    void queueController(int32_t channel, int32_t controller, int32_t value);
    // A 14-bit pitch bend (held in 0..16383, 8192 the centre) for the next
    // block, as a MIDI pitch bend with its low and high 7 bits.
    void queuePitchBend(int32_t channel, int32_t bend);
    // The modulation wheel (0..127) for the next block: the wheel itself,
    // not controller 1, so neither MIDI learn nor a mapping of controller 1
    // hears it.
    void queueModWheel(int32_t channel, int32_t value);
    // A pedal (PedalKind) for the next block; replaces one not yet played.
    void queuePedal(int32_t channel, int32_t kind, bool down);
    int32_t getQueuedEditorEventCount() const { return editorEvents.count(); }
    // Beats per minute and the musical position (quarter notes): the
    // host's while it reports a tempo above 0 and the sampler follows it,
    // else the sampler's own tempo and position 0.
    double getTempo(double* ppqPosition) const;
    // The level meter's peak; 0: no meter is attached.
    double takePeakLevel() { return 0.0; }
    // Main thread: the highest load of one block since the last call (the
    // share of the block's real-time duration that process took, 0..1),
    // then 0 again until the next block.
    double takePerformancePeak();
    double getInternalRateRatio() const;
    void setInternalRateRatio(double ratio);
    int32_t getInterpolation() const;
    void setInterpolation(int32_t mode);
    // Every program's racks and the global rack at rate (Hz; 0 or below:
    // the host rate) with the host block size.
    void updateEffectRates(double rate);
    uint8_t getOptionBits() const;
    void setOptionBits(uint8_t bits);
    VstSamplerVoices* getVoices() const { return voices.get(); }
    VstSamplesPool* getSamplesPool() const { return samplesPool.get(); }
    VstSamplerPatch* getRootPatch() const { return rootPatch.get(); }
    VstSamplerPatch* getCurrentPatch() const { return currentPatch; }
    VsEffectSlots* getGlobalRack() const { return globalRack.get(); }
    const char* getBankName() const { return bankName; }
    // At most 63 characters are kept.
    void setBankName(const char* name) { std::snprintf(bankName, sizeof bankName, "%s", name ? name : ""); }
    uint32_t getActiveChannelMask() const { return activeChannelMask.load(std::memory_order_relaxed); }
    bool isInitialised() const { return !isFirstOpen(); }
    // Raised by the file loads: a patch read suppresses patchChanged, a bank
    // read updateLoadedPrograms.
    void setLoadingPatch(bool on) { loadingPatch = on; }
    void setLoadingBank(bool on) { loadingBank = on; }
    bool isLoadingBank() const { return loadingBank; }

    // --- Preview player (vstsamplerpreview.cpp); main thread.
    // A buffer of size floats for the caller to fill; null on failure.
    float* preparePreviewBuffer(int32_t size);
    void playPreparedPreview(int32_t channels, int32_t position, int32_t loopStart, int32_t loopEnd);
    void stopPreview();
    void releasePreparedPreview();
    bool loadZonePreview(VstSample* zone, float gain, bool loop);
    bool setPreviewData(const float* samples, int32_t channels, int32_t loopStart, int32_t loopEnd, int32_t frames,
                        float gain, bool loop);
    int32_t getPreviewPosition() const { return previewPosition.load(std::memory_order_acquire); }
    bool isPreviewPlaying() const { return previewBuffer.load(std::memory_order_acquire) != nullptr; }

    // --- Program slots and the edit selection (vstsamplerslots.cpp).
    void setChannelProgram(int32_t channel, int32_t slot, bool force, bool selectZones);
    void resetToCurrentPrograms();
    void setCurrentProgramPatch(VstSamplerPatch* patch);
    void validateCurrentPatch();
    void selectChannel(int32_t channel);
    bool setSampleSelected(VstSample* zone, bool selected, bool notify) override;
    void selectFirstSampleIfOutside() override;
    static VstSample* findSelectedSample(VstSamplerPatch* patch);
    static VstSample* findFirstSample(VstSamplerPatch* patch);
    static bool patchContainsSample(VstSamplerPatch* patch, const VstSample* zone);
    static VstSamplerPatch* findPatchInTree(VstSamplerPatch* patch, VstSamplerPatch* tree);
    void patchChanged(VstSamplerPatch* patch, bool reload) override;
    void updateLoadedPrograms();
    bool updateInsertEffectFlag();
    bool updateSendEffectState();
    void setSendEffectsFlag(bool flag);
    void refreshProgramSlot(int32_t slot, bool selectZones);
    // The emptied slot-127 patch now at slot; null for a slot above 127 and
    // when slot 127 holds zones or folders (nothing moves then).
    VstSamplerPatch* insertProgramSlot(int32_t slot);
    void deselectAllPrograms();
    void setProgramSlotName(int32_t slot, const char* name);
    void renameSample(VstSample* zone, const char* name) override;
    void setChannelOutput(int32_t channel, int32_t output);
    void resetProgramKeyTable(VstSamplerPatch* patch) override;
    void notifyEditorRefresh() override;
    void notifyEditorReload() override;
    int32_t matchesStateId(const PatchChunkInfo* record) override;
    int32_t getChannelProgram(int32_t channel) const { return channel == 0 ? channelProgram[0] : 0; }
    int32_t getSelectedChannel() const { return selectedChannel; }
    // The effect-use flags are relaxed atomics: the editor sets them while
    // the audio side reads them. Insert: the global send rack; send: the
    // current program's two racks; the send-rack flag: the program's insert
    // rack has an effect switched on.
    bool areInsertEffectsInUse() const { return insertEffectsInUse.load(std::memory_order_relaxed); }
    bool areSendEffectsInUse() const { return sendEffectsInUse.load(std::memory_order_relaxed); }
    bool isSendRackActive() const { return sendRackActive.load(std::memory_order_relaxed); }
    void setInsertEffectsInUse(bool inUse) { insertEffectsInUse.store(inUse, std::memory_order_relaxed); }
    void setSendEffectsInUse(bool inUse) { sendEffectsInUse.store(inUse, std::memory_order_relaxed); }

    // --- The clipboard and the edit gate of zone commands
    // (vstsampleredits.cpp).
    // Made on first use for the current engine; null without an engine.
    VstSamplerClipboard* getClipboard();
    // The voice pool's gate (ZoneEditGuard): no block renders or applies a
    // controller while the main thread changes or reads zones. The
    // controller road runs on the audio thread with the gate already held:
    // there the gate is only entered again, never waited for.
    void lockZoneEdits() override;
    void unlockZoneEdits() override;
    bool tryLockZoneEdits() override;
    void takeUndoSnapshot(VstSamplerPatch* patch) override;

    // --- Parameters and multi-zone edits (vstsamplerparameters.cpp).
    enum TuningType : int32_t
    {
        kTuningUser = -1,
        kTuningWellTempered = 0,
        kTuningConcert = 1,
        kTuningDetune = 2,
    };
    static constexpr int32_t kFirstQuickControl = 10000;
    static constexpr int32_t kQuickControlCount = 8;
    void setParameter(int32_t index, float value) override;
    float getParameter(int32_t index) override;
    bool beginEdit(int32_t index) override;
    bool endEdit(int32_t index) override;
    void beginParameterEdit(int32_t id, VstSamplerPatch* patch);
    void setParameterOnTree(VstSamplerPatch* patch, int32_t id, float value);
    // With the editor's current mode: relative while its relative gesture
    // runs, on the selected zones only when that option is on.
    void applyZoneParameter(VstSamplerPatch* patch, int32_t id, float value);
    // values: 128 cents for kTuningUser.
    void setTuningTable(int32_t type, const double* values);
    int32_t getTuningType() const { return tuningType; }
    // The 128 per-key offsets in octaves that notes read when they start;
    // the tuning editor changes them in place.
    double* getTuningTable() { return tuning; }
    void copyStepEnvelopeToCurrent(const StepEnvelope& envelope);
    void copyStepEnvelopeToTree(VstSamplerPatch* patch, const StepEnvelope& envelope);
    // kind 0/1: envelope 1/2 copies envelope; 2/3: only its bends.
    void copyEnvelopeToCurrent(const MultiPointEnvelope& envelope, int32_t kind);
    void copyEnvelopeToTree(VstSamplerPatch* patch, const MultiPointEnvelope& envelope, int32_t kind);
    void setCrossfade(const XFadeEnvelope& curve, int32_t index, bool flag);
    void setCrossfadeTree(VstSamplerPatch* patch, const XFadeEnvelope& curve, int32_t index, bool flag);
    void setOneShotOnTree(VstSamplerPatch* patch, bool oneShot);
    void setRelativeEditMode(bool on) { relativeEditMode = on; }
    void setSelectedZonesOnly(bool on) { selectedZonesOnly.store(on, std::memory_order_relaxed); }
    double getEditReference() const { return editReference; }

    // --- IVoiceHost: the engine's channel, tuning and option answers.
    int32_t getChannelOutput(int32_t channel) const override;
    double getChannelVolume(int32_t channel) const override;
    double getChannelPan(int32_t channel) const override;
    // The first channel's gain (0..2) and position (0 left .. 1 right) that
    // the editor sets; other channels are ignored. The next note reads them.
    void setChannelVolume(int32_t channel, double volume);
    void setChannelPan(int32_t channel, double pan);
    double getTempo() const override { return getTempo(nullptr); }
    double getVelocitySensitivity() const override { return globalParam2; }
    void markChannelSounding(int32_t channel) override;
    bool isFullQualityExport() const override { return fullQualityExport; }
    bool receivesMidiControllers() const override { return receiveMidiController; }
    void noteOffVelocityToNoteOnChanged(bool on) override { noteOffVelocityToNoteOn = on; }
    // The options page's MIDI-learn switch: controllers go to the editor's
    // display instead of the controller map. Off after creation.
    bool isMidiLearnOn() const override { return controllerOption; }
    void setMidiLearn(bool on) { controllerOption = on; }
    void learnMidiController(int32_t controller, float value) override;
    // Audio thread, edit gate held: the controller map's target of
    // controller (0..127) takes value (0..1) through a receiver on this
    // sampler, on channel 0. A channel parameter target is then shown to an
    // editor of channel 0 as parameter 128 + target. A message that arrives
    // while this sampler applies one (a quick control that sends a MIDI
    // controller) is ignored.
    void applyMappedController(int32_t controller, float value) override;
    // What the voices received, passed to the editor (when there is one) on
    // the caller's thread: keyPressed (0, key, velocity, true), keyReleased
    // (0, key, 0, false), pitchBendChanged, modWheelChanged, pedalChanged
    // (0, pedal, down), allNotesOff.
    void displayNoteOn(int32_t key, int32_t velocity) override;
    void displayNoteOff(int32_t key) override;
    void displayPitchBend(int32_t channel, double position) override;
    void displayModWheel(int32_t channel, double value) override;
    void displayPedal(int32_t pedal, bool down) override;
    void displayAllNotesOff() override;
    // The MIDI controller map every engine of the process reads: made with
    // the default assignments by the first createEngine, deleted by the
    // last destroyEngine; null while no engine exists. Main thread.
    static VsMidiControllerMap* getControllerMap();

    // --- Program and bank files, host state (vstsamplerfiles.cpp). Every
    // value is big-endian; saves go through a safe save, so a failed one
    // leaves the old file as it was.
    static constexpr const char* kDefaultBankFile = "Orvelune.fxb";
    // Growth step of the host state's memory stream.
    static constexpr int64_t kStateGrowthBlock = 1 << 20;
    // Bytes of a bank chunk's head before its global chunk.
    static constexpr int32_t kBankHeaderSize = 1024;
    static constexpr int32_t kBankVersion = 4120;
    // An fxp with patch's chunk (and the file-path block); false when the
    // chunk or the save failed.
    bool saveProgramFile(const VstPath& path, VstSamplerPatch* patch);
    // As saveProgramFile, but the file records location as its own place:
    // where it will be read from (inside a content archive, say), not where
    // it is written now.
    bool saveProgramFileAs(const VstPath& path, const VstPath& location, VstSamplerPatch* patch);
    // False for another plug-in's file, a bad head or a refused chunk.
    bool loadProgramFile(const VstPath& path, VstSamplerPatch* patch, bool merge) override;
    // patchList: null for the program slots, else 128 entries (null ones
    // skipped).
    bool saveBankFile(const VstPath& path, VstSamplerPatch* const* patchList);
    // folder null replaces the programs, else the bank's programs become
    // new children of folder. False for a bad head or a refused chunk (the
    // programs read before the refusal stay).
    bool loadBankFile(const VstPath& path, VstSamplerPatch* folder) override;
    // The importers behind a patch's file import (vstsamplerimports.cpp): a
    // text program into patch, true when it made a zone; the slices of a
    // REX loop as zones of patch on range, the number made.
    bool loadTextProgram(const VstPath& path, VstSamplerPatch* patch, bool append) override;
    int32_t importRexFile(const VstPath& path, VstSamplerPatch* patch, KeyVelocityRangeStore& range,
                          bool merge) override;
    // "Orvelune.fxb" in the plug-in folder.
    virtual bool saveDefaultBank();
    virtual bool loadDefaultBank();
    // The host's state: the selected channel's program chunk or the bank
    // chunk. The data stays valid until the next call; 0 on failure (after
    // the not-enough-memory alert).
    int32_t getStateChunk(void** data, bool isPreset) override;
    // 1 when the chunk was read, 0 when it was refused.
    int32_t setStateChunk(const void* data, int32_t size, bool isPreset) override;
    bool writeProgramChunk(VstFileStream* stream, VstSamplerPatch* patch);
    virtual bool readProgramChunk(VstFileStream* stream, VstSamplerPatch* patch, bool merge);
    virtual bool writeBankChunk(VstFileStream* stream, VstSamplerPatch* const* patchList);
    virtual bool readBankChunk(VstFileStream* stream, VstSamplerPatch* folder);
    bool writeGlobalChunk(VstFileStream* stream);
    // skip: seek over the chunk (a bank imported into a folder).
    bool readGlobalChunk(VstFileStream* stream, bool skip);
    void locateMissingSamples(const VstPath* path, bool all, UProgressHook* progress) override;
    // The folder of the image that holds this code, ending with '/'.
    virtual bool getPluginFolder(VstPath& folder);
    // The host's document file; false when the host names none.
    virtual bool getHostFileSpec(VstPath& path);
    // The file last read or written (or the host's document).
    const VstPath& getFilePath() const { return filePath; }
    // The content root the next program's sample paths are resolved
    // against (the browser sets it before it checks a program's samples).
    void setFilePath(const VstPath& path) { filePath = path; }
    // Sample paths of tree's zones follow a program or bank file that was
    // moved with its samples: a path relative to where the file was saved
    // (savedAt, the path block the file carries) that names an existing
    // file relative to where it is read from (readFrom) takes that file.
    // Nothing when either path is empty or a URL, when the file is read
    // where it was saved, and for paths that share no folder with it.
    static void resolveSamplePaths(VstSamplerPatch* tree, const VstPath& savedAt, const VstPath& readFrom);

protected:
    VstPath filePath;
    // The program or bank file being read (or the host's document while its
    // state is read), empty between reads.
    VstPath readingFile;
    // Where a bank read into a folder was saved: its global chunk's path
    // block, which the read otherwise skips (filePath stays the engine's).
    VstPath skippedBankPath;
    // The last host state handed out; the host copies it after the call.
    CmRef<VstMemoryStream> chunkStream;

public:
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
    // destroyEngine (which does nothing without an engine). The answers
    // "before the engine" hold until an engine fills these.
    virtual void createEngine();
    virtual void destroyEngine();

public:
    // Slots from..127 become empty programs named "Default".
    virtual void clearPrograms(int32_t from);

protected:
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
    bool programNameReported = false;
    int32_t lastReportedProgram = 0;
    // --- Engine state (vstsamplerengine.cpp and beside it).
    // A preview buffer and who frees it: buffers of the prepared slot stay
    // the slot's.
    struct PreviewState;
    void mixPreview(float** outputs, int32_t frames);
    void playEditorEvents();
    void playPendingPedal();
    // Main thread: takes the playing preview buffer away and waits until no
    // block reads it; frees it unless the prepared slot owns it.
    void dropPreviewBuffer();
    // Publishes buffer (filled, with its fields set) to the audio thread.
    void publishPreview(float* buffer, int32_t channels, int32_t length, int32_t position, int32_t loopStart,
                        int32_t loopEnd, bool looping);
    IVsEditor* editorToNotify() { return getEditorInterface(); }
    void notifyEditor(int32_t code);
    VstSamplerPatch* channelPatch() const;
    // How one multi-zone edit runs. Each edit gets its own mode, so an edit
    // on the audio thread (a mapped controller's quick control) changes no
    // state the editor's edits read.
    struct ZoneEditMode
    {
        bool relative = false;
        bool selectedOnly = false;
    };
    void applyZoneParameter(VstSamplerPatch* patch, int32_t id, float value, const ZoneEditMode& mode);
    void applyToZone(VstSample* zone, int32_t id, float value);
    void updateVoicesAfter(VstSample* zone, int32_t id);
    bool zoneIsEdited(const VstSample* zone, bool selectedOnly) const;
    bool zoneIsEdited(const VstSample* zone) const
    {
        return zoneIsEdited(zone, selectedZonesOnly.load(std::memory_order_relaxed));
    }
    char bankName[kNameSize] = {};
    double editReference = 0.0;
    float globalParam2 = 0.0f;
    // Written on the main thread, read when the audio thread starts a note.
    std::atomic<float> channelVolume[1] = {1.0f};
    std::atomic<float> channelPan[1] = {0.5f};
    EditorEventQueue editorEvents;
    // Raised by resume: the next block drops the queued editor events.
    std::atomic<bool> dropEditorEvents{false};
    int32_t channelProgram[1] = {0};
    int32_t channelOutput[1] = {-1};
    double tuning[128] = {};
    int32_t tuningType = kTuningConcert;
    CmRef<VstSamplerPatch> rootPatch;
    VstSamplerPatch* currentPatch = nullptr;
    VstSample* spareSample = nullptr;
    std::unique_ptr<VstSamplerVoices> voices;
    CmRef<VstSamplesPool> samplesPool;
    std::unique_ptr<MultiPointEnvelope> envelopeSnapshot;
    std::unique_ptr<VsEffectSlots> globalRack;
    // The host's time record of the last event delivery; audio thread.
    const HostTimeInfo* hostTime = nullptr;
    // Preview player. The buffer pointer is the hand-over: its fields are
    // written before it is published and the audio thread reads them after
    // loading it; previewReaders counts blocks inside the mix.
    std::atomic<float*> previewBuffer{nullptr};
    float* preparedPreviewBuffer = nullptr;
    int32_t preparedPreviewLength = 0;
    std::atomic<int32_t> previewPosition{0};
    std::atomic<int32_t> previewLength{0};
    std::atomic<int32_t> previewLoopStart{0};
    std::atomic<int32_t> previewLoopEnd{0};
    std::atomic<int32_t> previewLooping{0};
    std::atomic<int32_t> previewChannels{0};
    std::atomic<int32_t> previewReaders{0};
    std::atomic<uint32_t> activeChannelMask{0};
    // The block load: the meter is the audio thread's; the peak is raised
    // there and taken (reset) on the main thread.
    LoadMeter loadMeter;
    std::atomic<double> performancePeak{0.0};
    int32_t renderedVoiceCount = 0;
    int32_t selectedChannel = 0;
    int32_t notifyingChannel = -1;
    int32_t voiceGroupCount = kVoiceGroupsPerProgram;
    // The pending pedal: kPedalPending | down << 8 | channel << 16 | kind.
    static constexpr uint32_t kPedalPending = 1u << 31;
    std::atomic<uint32_t> pendingPedal{0};
    bool relativeEditMode = false;
    // The editor's option; read by edits on either thread.
    std::atomic<bool> selectedZonesOnly{true};
    // Main thread: the editor's relative gesture runs.
    bool relativeEdit = false;
    bool editBegun = false;
    bool envelopeEdit = false;
    bool editorOption = true;
    bool keyActivatesSample = false;
    bool fullQualityExport = true;
    bool receiveMidiController = true;
    bool moveOnlyWithShift = false;
    bool noteOffVelocityToNoteOn = false;
    bool ignoreProgramChange = false;
    bool controllerOption = false;
    bool loadingPatch = false;
    bool loadingBank = false;
    std::atomic<bool> insertEffectsInUse{false};
    std::atomic<bool> sendEffectsInUse{false};
    std::atomic<bool> sendRackActive{false};
    uint8_t hostOption = 0;
    bool outputsUserChange = false;
    int32_t automatingParameter = -1;
    // The process-wide controller map while this engine exists.
    VsMidiControllerMap* controllerMap = nullptr;
    // Set while applyMappedController runs: the re-entrancy guard, and the
    // sign for the zone setters that they run on the controller road, where
    // zone tables are not rebuilt (the rebuild allocates) but marked stale.
    std::atomic<bool> applyingMappedController{false};
    // A range edit on the controller road left the channel's zone tables
    // stale; releaseEditState rebuilds them on the main thread.
    std::atomic<bool> zoneTablesStale{false};
    // Each zone's value of the edited id at the start of a relative edit.
    std::unordered_map<const VstSample*, float> editStartValues;
    // Last: it holds its own reference of the sample pool, so it can free
    // its zones after the engine is gone.
    CmRef<VstSamplerClipboard> clipboard;
};

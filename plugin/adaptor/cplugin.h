#pragma once
// CPlugIn: the base class of every instrument object. Towards
// the host it is an Audio Unit music device (MusicDeviceBase of the
// platform stand-in); towards the engine it offers a plug-in interface in the
// style of a VST 2 effect: hooks, float-pointer processing, MIDI event lists,
// indexed parameters, programs, opaque state chunks, host timing and host
// queries. Its overrides of the platform operations turn each host request
// into calls on that interface: the render and MIDI road and
// the host state, parameter descriptions and properties.
//
// The engine's virtual interface stands in its fixed order; subclasses
// (the sampler, the product classes, test objects) override it.
//
// Threads: render, MIDI and note calls come on the host's audio thread;
// they take no lock and allocate nothing (the pointer arrays and the filler
// buffers are made when the unit initialises). Property, parameter and state
// calls come on whatever thread the host uses for them.

#include <cstdint>
#include <memory>

#include "platform/audiounit/musicdevicebase.h"
#include "plugin/adaptor/hosttimeinfo.h"
#include "plugin/adaptor/midievent.h"
#include "plugin/adaptor/parameterproperties.h"
#include "plugin/adaptor/patchchunkinfo.h"
#include "plugin/adaptor/speakerarrangement.h"

class PluginGUIEditor;  // the plug-in's editor, defined with the component entries

// Private properties, any scope and element, read-only, a pointer each.
inline constexpr AudioUnitPropertyID kCPlugInProperty_Editor = 64000;  // PluginGUIEditor*
inline constexpr AudioUnitPropertyID kCPlugInProperty_PlugIn = 64001;  // CPlugIn*

// flags: program state travels as an opaque chunk (setChunkStateMode).
inline constexpr uint32_t kCPlugInFlag_ProgramChunks = 0x20;

// The view component that GetUIComponentDescs announces.
inline constexpr uint32_t kCPlugInViewSubType = fourCharCode("QtNi");
inline constexpr uint32_t kCPlugInViewManufacturer = fourCharCode("Mrvd");

class CPlugIn : public MusicDeviceBase
{
public:
    // A filler buffer holds at least this many frames.
    static constexpr int32_t kMinFillerFrames = 44100;
    // valueToText's budget of characters (digits, point and minus sign).
    static constexpr int32_t kValueTextBudget = 8;

    // Builds the platform part with no inputs, one output bus, no groups and
    // no parts, creates its elements and gives the global scope numParams
    // indexed parameters, each 0.0.
    CPlugIn(ComponentInstance instance, int32_t numPrograms, int32_t numParams);
    ~CPlugIn() override;

    // --- The platform operations the adaptor overrides.

    // getVersion.
    OSStatus Version() override;
    // The platform's initialisation, then onInitialize (whatever the
    // platform answered), then, when the platform succeeded, the pointer
    // arrays and filler buffers of the render road; the platform's status.
    OSStatus Initialize() override;
    // The platform's reset, then suspend and resume; noErr.
    OSStatus Reset(AudioUnitScope scope, AudioUnitElement element) override;
    // The private properties 64000 and 64001 and the output elements' name
    // (property 30, output scope); everything else is MusicDeviceBase's.
    OSStatus GetPropertyInfo(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, uint32_t& dataSize,
                             bool& writable) override;
    OSStatus GetProperty(AudioUnitPropertyID id, AudioUnitScope scope, AudioUnitElement element, void* data) override;
    // When initialised, setParameter first; then the platform's store.
    OSStatus SetParameter(AudioUnitParameterID id, AudioUnitScope scope, AudioUnitElement element, float value,
                          uint32_t frameOffset) override;
    // One render call: kAudioUnitErr_Uninitialized while not
    // initialised, kAudioUnitErr_TooManyFramesToProcess past the maximum
    // frames per slice, kAudioUnitErr_FormatNotSupported when the outputs
    // grew after initialisation (initialise again), each without calling the
    // engine; otherwise processReplacing and noErr.
    OSStatus Render(uint32_t& flags, const AudioTimeStamp& timeStamp, uint32_t frames) override;
    // The description built from the plug-in interface.
    OSStatus GetParameterInfo(AudioUnitScope scope, AudioUnitParameterID id, AudioUnitParameterInfo& info) override;
    // The platform's state plus the instrument's record and chunk.
    OSStatus SaveState(AUStateDictionary* state) override;
    OSStatus RestoreState(const AUStateDictionary& state) override;
    // 1: the Carbon view 'auvw' / 'QtNi' / 'Mrvd'.
    uint32_t GetNumCustomUIComponents() override;
    void GetUIComponentDescs(ComponentDescription* descriptions) override;
    // Always true.
    bool StreamFormatWritable(AudioUnitScope scope, AudioUnitElement element) override;
    // 0: no channel-configuration table.
    uint32_t SupportedNumChannels(const AUChannelInfo** table) override;
    // noErr, nothing done.
    OSStatus PrepareInstrument(MusicDeviceInstrumentID instrument) override;
    OSStatus ReleaseInstrument(MusicDeviceInstrumentID instrument) override;
    // A note-on (0x90) on the group's channel; the note id handed back is
    // the pitch's key number.
    OSStatus StartNote(MusicDeviceInstrumentID instrument, MusicDeviceGroupID group, NoteInstanceID* noteInstanceId,
                       uint32_t offsetSampleFrame, const MusicDeviceNoteParams& params) override;
    // A note-off (0x80) for the note id on the group's channel.
    OSStatus StopNote(MusicDeviceGroupID group, NoteInstanceID noteInstanceId, uint32_t offsetSampleFrame) override;
    // 1.
    OSStatus GetInstrumentCount(uint32_t& count) override;
    // The MIDI-event hook: sendMidiEvent.
    OSStatus HandleMidiEvent(uint8_t status, uint8_t channel, uint8_t data1, uint8_t data2,
                             uint32_t offsetSampleFrame) override;

    // --- The plug-in interface, in the interface's order, with the
    // defaults of CPlugIn. "S" / "P": the sampler / product classes override.

    // Hands the buffers of an input and an output list to processReplacing,
    // without filler buffers, recording their counts; the arrays grow when
    // too small, with room for the declared channels too (null past the
    // lists' buffers); 0.
    virtual int32_t processBufferLists(uint32_t flags, const AudioBufferList* inputs, const AudioBufferList* outputs,
                                       int32_t frames);
    // One MIDI message (status = message type | channel) as a one-event list
    // to processEvents at once; 0 whatever the engine answers.
    virtual int32_t sendMidiEvent(uint8_t status, uint8_t channel, uint8_t data1, uint8_t data2, int32_t sampleOffset);
    virtual void onInitialize();         // nothing. S, P
    virtual void close();                // nothing
    virtual void suspend();              // nothing; called by reset. S
    virtual void resume();               // nothing; called by reset after suspend. S
    virtual void canProcessReplacing();  // nothing
    virtual void setUniqueId(int32_t id);
    int32_t getUniqueId() const { return uniqueId; }
    virtual void setNumInputs(int32_t count);
    virtual void setNumOutputs(int32_t count);
    int32_t getNumInputs() const { return numInputs; }
    int32_t getNumOutputs() const { return numOutputs; }
    // True while the count is unknown (-1) or index is below it.
    virtual bool isInputConnected(int32_t index);
    virtual bool isOutputConnected(int32_t index);
    virtual void process(float** inputs, float** outputs, int32_t frames);           // nothing. S, P
    virtual void processReplacing(float** inputs, float** outputs, int32_t frames);  // nothing. S
    // Texts are written into the caller's buffer; defaults write "".
    virtual void getParameterLabel(int32_t index, char* text);    // S, P
    virtual void getParameterDisplay(int32_t index, char* text);  // S
    virtual void getParameterName(int32_t index, char* text);     // S, P
    virtual void setParameter(int32_t index, float value);        // nothing. S
    virtual float getParameter(int32_t index);                    // 0.0. S
    // Tells the host (and every parameter listener) about a parameter change
    // through AUParameterSet; for the main thread. S
    virtual void setParameterAutomated(int32_t index, float value);
    virtual bool getParameterProperties(int32_t index, ParameterProperties* properties);  // false. S, P
    virtual void setProgram(int32_t index);                                               // nothing. S
    virtual int32_t getProgram();                                                         // 0
    // The chunk stays the engine's. 0: no chunk. S, P
    virtual int32_t getStateChunk(void** data, bool isPreset);
    virtual int32_t setStateChunk(const void* data, int32_t size, bool isPreset);  // 0. S, P
    virtual void setSampleRate(float rate);                                        // stores sampleRate. S
    virtual void setBlockSize(int32_t frames);                                     // nothing. S
    // Output bus 0's sample rate.
    virtual float getSampleRate();
    // The maximum frames per render call.
    virtual int32_t getBlockSize();
    // The instance's timing record, rebuilt on each call; the
    // mask is accepted and ignored: every field is filled.
    virtual HostTimeInfo* getHostTiming(int32_t mask);
    virtual int32_t getMasterVersion();                 // 2300
    virtual const char* getDirectory();                 // null. S
    virtual bool beginEdit(int32_t index);              // true. S
    virtual bool endEdit(int32_t index);                // true. S
    virtual int32_t canHostDo(const char* capability);  // 0 for every text
    virtual void applicationNotify();                   // nothing
    // The value in fixed-point form within a budget of kValueTextBudget
    // characters ("Huge!" when the integer part does not fit), cut to size
    // characters; text holds size + 1 bytes.
    virtual void valueToText(float value, char* text, int32_t size);
    virtual bool textToParameter(int32_t index, const char* text);  // false. P
    virtual int32_t processEvents(MidiEventList* events);           // 0. S
    virtual int32_t getCallingThreadLevel();                        // 0. S
    virtual int32_t matchesStateId(const PatchChunkInfo* record);   // 0. S
    virtual void requestEvents(int32_t on);                         // nothing
    virtual void setIsSynth(bool isSynth);                          // nothing
    virtual void setChunkStateMode(bool chunks);                    // sets or clears kCPlugInFlag_ProgramChunks
    virtual bool getProductName(char* text);                        // false. S, P
    virtual bool getHostVendorString(char* text);                   // false, text untouched
    // The host's bundle identifier as ASCII text of at most 64 bytes with
    // its terminator; false, text untouched, when there is none or it does
    // not convert.
    virtual bool getHostProductString(char* text);
    // The host's packed bundle version.
    virtual int32_t getHostVendorVersion();
    virtual int32_t getVersion();  // 0. S

protected:
    // The fields, in order.
    PluginGUIEditor* editor = nullptr;  // set and destroyed by the product classes
    int32_t numPrograms;
    int32_t numParams;
    int32_t currentProgram = 0;
    float sampleRate = 44100.0f;
    // Buffers of the processing call under way; -1: not yet known.
    int32_t inputCount = -1;
    int32_t outputCount = -1;
    // Channel pointer arrays handed to processReplacing; capacity = entries
    // usable for channels (the arrays hold one more).
    std::unique_ptr<float*[]> inputPointers;
    std::unique_ptr<float*[]> outputPointers;
    int32_t inputCapacity = 0;
    int32_t outputCapacity = 0;
    int32_t numInputs = 2;
    int32_t numOutputs = 2;  // output channel pointers handed to every render
    uint32_t flags = 0;
    int32_t uniqueId = 0;
    int32_t version = 0;
    // Zero-filled filler buffers for output channels the host does not
    // supply: numOutputs of them, made at initialisation, each
    // zeroBufferFrames long, in one block.
    std::unique_ptr<float*[]> zeroBuffers;
    int32_t zeroBufferCount = 0;
    int32_t zeroBufferFrames = 0;
    std::unique_ptr<float[]> zeroBufferStorage;
    SpeakerArrangementPtr speakerArrangement;
    // One timing record per instance.
    HostTimeInfo hostTiming;

private:
    // Sizes the pointer arrays and filler buffers for the current outputs;
    // on the initialising thread, never while rendering.
    void prepareRenderBuffers();
    // True when the host's identity says it must not get transport
    // information (old Logic and GarageBand versions).
    static bool hostWithholdsTransport();
};

#pragma once
// VstSamplerVoices: the sampler's voice pool: a Voicer with sampler voices,
// one sampler channel whose zone tables decide what a note plays, the note
// dispatch (play-if conditions, key switches, release, pedal-noise and
// resonance zones) and the engine-wide values every voice and kernel reads
// (rate, pitch tables, interpolation, block buffers). Render can run the
// voices at a reduced internal rate and interpolate up to the host rate.
//
// Threads: events and render run on the audio thread. Main-thread changes
// of what the audio thread walks (zone lists, program switch, zone
// deletion, interpolation, rate, block size) hold the edit gate
// (ZoneEditGuard). processEvents and render only try it: a block that finds it
// held renders silence and keeps its MIDI events for the next block.
// Zones whose voices need a pitch or filter refresh are posted from any
// thread, without waiting, and applied at the next block start.

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <mutex>

#include "base/containers/queues/cmtlockfreequeue.h"
#include "engine/modulation/mpeprocessor.h"
#include "engine/programs/zoneeditguard.h"
#include "engine/samplervoices/kernelpath.h"
#include "engine/voices/voicer.h"
#include "plugin/adaptor/midievent.h"

class IVoiceHost;
class VstSample;
class VstSamplerChannel;
class VstSamplerPatch;
class VstSamplerVoice;
class VstSamplesPool;
struct ZoneListNode;

class VstSamplerVoices : public Voicer, public IZoneEditGate
{
public:
    static constexpr int32_t kPitchTableSize = 65536;
    static constexpr int32_t kMaxOutputs = kMaxBuffers;
    static constexpr int32_t kEventRingSize = 512;
    static constexpr int32_t kZoneQueueSize = 256;
    // Modifier slots of a zone, by source.
    enum ModifierSlot : int32_t
    {
        kSlotController1 = 0,
        kSlotNoteOn1 = 4,
        kSlotNoteOn2 = 5,
        kSlotVelocity = 6,
        kSlotVelocitySquared = 7,
        kSlotPitchWheel1 = 8,
        kSlotPitchWheel2 = 9,
        kSlotModWheel1 = 10,
        kSlotModWheel2 = 11,
        kSlotNoteOff = 12,
    };

    // plugIn gives the host rate, block size and output count (null: 44100
    // Hz, 1024 frames, 2 outputs); host the sampler's settings.
    VstSamplerVoices(CPlugIn* plugIn, IVoiceHost* host, VstSamplesPool* samplesPool, int voiceCount);
    ~VstSamplerVoices() override;

    // The edit gate, held on the main thread through ZoneEditGuard; nests.
    void lockZoneEdits() override;
    void unlockZoneEdits() override;
    // The steady blocks of consecutive voices of one kind side by side (up
    // to eight one-channel or four two-channel voices on the AVX2 path, half
    // as many on the SSE2 path).
    int renderGroup(Voice* first, float** inputs, float** outputs, int frames, Voice*& following) override;
    bool tryLockZoneEdits() override;

    void processEvents(const MidiEventList* events) override;
    void render(float** inputs, float** outputs, int frames) override;
    void stopAllVoices() override;
    void handleEvent(const MidiEvent* event, int statusHigh) override;
    void noteOn(int16_t channel, int16_t key, int16_t velocity, int sampleOffset) override;
    Voice* startVoice(int16_t channel, int16_t key, int16_t velocity, int sampleOffset, bool atHead) override;
    void noteOff(int16_t channel, int16_t key, int sampleOffset, bool all) override;
    void allNotesOff() override;
    void channelVolume(int16_t channel, int16_t value) override;
    void channelPan(int16_t channel, int16_t value) override;
    void programChange(int16_t channel, int16_t program) override;
    void sustainPedal(int16_t channel, int16_t value, int sampleOffset) override;
    // The editor's pedal display, then the base on channel 0.
    void sostenutoPedal(int16_t channel, int16_t value, int sampleOffset) override;
    void softPedal(int16_t channel, int16_t value, int sampleOffset) override;
    // The base, then the editor's bend or wheel display.
    void pitchBend(int16_t channel, int16_t lsb, int16_t msb) override;
    void modWheel(int16_t channel, int16_t value) override;
    // The base for channel 0, then the host's controller options: with
    // "midiLearn" the editor learns the controller, else the controller
    // map sets its target.
    void controllerChange(int16_t channel, int16_t controller, int16_t value, int sampleOffset) override;
    virtual void reset();

    void setSampleRateAndBlockSize(double rate, int frames);
    void setInternalRateRatio(double ratio);
    // Stops every voice; modes -1..4 set the mode and its history frames.
    void setInterpolation(int mode);
    void setChannelMidiChannel(int index, int midiChannel);
    void setChannelKeyRange(int channel, int16_t low, int16_t high);
    void setChannelTranspose(int channel, int16_t semitones);
    void setChannelVelocityRange(int channel, int16_t low, int16_t high);
    // Key range 0..127, transpose 0, MIDI channel = channel, linear velocity
    // curve; channel 0 only.
    void resetChannel(int channel);
    // Releases play the stored note-on velocity; the host keeps the option.
    void setNoteOffVelocityToNoteOn(bool on);
    // Layer 0 only: the pool has one sampler channel, so index 1 is refused.
    bool isLayerSelected(int index) const;
    void selectLayer(int index, bool toggle);

    void setChannelPatch(bool skip, VstSamplerPatch* patch, bool force);
    void patchChanged(VstSamplerPatch* patch);
    void updateKeySwitchKeys(VstSamplerPatch* patch);
    void releaseZoneLists(bool keep);
    void dropZoneListsOf(VstSamplerPatch* patch);
    VstSamplerPatch* getChannelPatch(bool none) const;
    VstSamplerChannel* getChannel() const { return channels[0]; }

    bool beginRecordingPlayedZones();
    int endRecordingPlayedZones();
    void clearPlayedZones();
    // Closes the sample files of every zone of the channel's program that
    // was not recorded as played (their voices are stopped first); the
    // played-zones list is used up.
    bool applyPlayedZones();
    // Frees every voice of zone under the edit gate, so that the zone can
    // be deleted: no voice holds it afterwards.
    void stopVoicesOfZone(VstSample* zone);

    // Any thread: the voices of zone get their pitch (update) or filter
    // (refresh) recomputed at the next block start.
    void updateVoicesOfZone(VstSample* zone);
    void refreshVoicesOfZone(VstSample* zone);

    void releaseQuietestZoneVoice(VstSample* zone, int channel, int key);
    void forgetSustainedNote(Voice* voice);
    void markOutputUsed(int32_t left, int32_t right);

    // Note dispatch.
    bool evaluateTriggerConditions(VstSample* zone, int channel, int key, int event, bool alreadySounding) const;
    bool playReleaseZones(int channel, int key, int velocity, int offset);
    void releaseSustainedVoice(Voice* voice, int offset, bool sustainOnly, bool keep);

    // 2^octaves for octaves in -12..12 from the pitch tables (the last
    // entries beyond).
    float pitchPower(float octaves) const;

    float* pitchUpTable;
    float* pitchDownTable;
    double sampleRate = 44100.0;
    double inverseSampleRate = 1.0 / 44100.0;
    double halfPiOverSampleRate = 1.570796327 / 44100.0;
    double pitchOffset = 0;
    double blockRateScale = 1.0;
    double requestedRateRatio = 1.0;
    double effectiveRateRatio = 1.0;
    double effectiveRateInverse = 1.0;
    double currentRateRatio = 1.0;
    double appliedRateRatio = 1.0;
    double currentRateInverse = 1.0;
    float fadeTime = 0.05f;
    int32_t interpolationHistory = 2;
    int32_t interpolationMode = 1;
    int32_t blockSize = 1024;
    int32_t processLevel = 0;
    int32_t outputCount = 2;
    float* rateBuffers[kMaxOutputs] = {};
    float* rateBufferWrite[kMaxOutputs] = {};
    float* modulationArea = nullptr;
    float* rateBufferBlock = nullptr;
    float* envelopeBufferA = nullptr;
    float* envelopeBufferB = nullptr;
    float* unityBuffer = nullptr;
    float* zeroBuffer = nullptr;
    float* scratchBufferA = nullptr;
    float* scratchBufferB = nullptr;
    // The most voices rendered side by side, and per place in such a group
    // its filter and amplitude envelope blocks (2 x kGroupVoices blocks).
    static constexpr int32_t kGroupVoices = 8;
    float* groupEnvelopeBuffers = nullptr;
    // The kernels' vector instructions: the widest the processor has unless
    // a test picks another (set with the edit gate held).
    KernelPath kernelPath = bestKernelPath();
    VstSamplerChannel* channels[1] = {};
    int16_t midiChannelMap[kChannels];
    ZoneListNode* currentZoneNode = nullptr;
    // Audio thread, during one note-on start: the note dispatch found a
    // playing voice for a legato zone, so the voice it starts now takes its
    // envelopes (and, for legato from the range start, skips the start
    // range). Kept here, not in the zone, whose fields the main thread
    // copies.
    bool legatoStart = false;
    MPEProcessor legatoAmpEnvelope{44100.0};
    MPEProcessor legatoFilterEnvelope{44100.0};
    int32_t lastNoteKey[kChannels];
    int32_t currentKeySwitch[kChannels];
    uint8_t keySwitchKeys[128] = {};
    int32_t keySwitchResetKey = 0;
    int32_t keyNoteCount[128] = {};
    uint8_t releasingSustain[kChannels] = {};
    uint8_t outputUsed[kMaxOutputs] = {};
    uint8_t programChanged = 0;
    uint8_t recordPlayedZones = 0;
    uint8_t noteOffVelocityToNoteOn = 0;
    uint8_t ignoreProgramChange = 0;
    // Whether MIDI channels are told apart: on, an event's channel is read
    // from its status byte and must be the one a sampler channel receives
    // on; off (omni), every MIDI channel counts as channel 0. Set with the
    // edit gate held.
    bool multiChannel = false;
    VstSamplesPool* getSamplesPool() const { return samplesPool; }
    // Blocks that found the edit gate held (each rendered silence).
    int32_t gatedBlocks = 0;

protected:
    // The voice in pieces that end where its anti-denormal offset changes
    // sign, each with the sign of its place in the voice's own time; the
    // voice's level then covers its current and its last whole period.
    void renderPart(Voice* voice, float** inputs, float** outputs, int count, int offset) override;

private:
    struct ZoneRequest
    {
        VstSample* zone = nullptr;
        bool filter = false;
    };

    // Around each piece of a voice's part (alone or in a group): the sign
    // of its place in the voice's own time before, the level periods after.
    static void beginPiece(VstSamplerVoice* v);
    static void endPiece(VstSamplerVoice* v);
    void freeBuffers();
    void allocateRateBuffers();
    // The voices whose block a group split at the end of a sign period of
    // their own and that wait for their second piece (in list order), the
    // frame of the block where it starts and the block (sampleCounter) they
    // were split in; the render loop hands the first of them to renderGroup
    // next.
    VstSamplerVoice* splitVoices[kGroupVoices] = {};
    int32_t splitCount = 0;
    int32_t splitFrame = 0;
    int32_t splitBlock = 0;
    void renderUngated(float** inputs, float** outputs, int frames);
    // Main thread, edit gate held: frees the active voices whose zone is
    // zone (unplayed false) or, with unplayed, any zone the channel's
    // played-zones list lacks.
    void freeZoneVoices(const VstSample* zone, bool unplayed);
    void applyZoneRequests();
    void postZoneRequest(VstSample* zone, bool filter);
    void keepEvent(const MidiEvent& event);
    void dispatchEvent(const MidiEvent* event);
    void playPedalNoise(int value, int velocity, bool wasDown, int offset, bool down);
    void startResonanceZones(int offset);
    bool isHeldVoice(const Voice* voice, int channel, int key) const;
    VstSamplerVoice* samplerVoice(Voice* voice) const;

    CPlugIn* plugIn;
    IVoiceHost* host;
    VstSamplesPool* samplesPool;
    pthread_mutex_t editMutex;
    MidiEvent keptEvents[kEventRingSize];
    int32_t keptCount = 0;
    CmTLockFreeQueue<ZoneRequest> zoneRequests{kZoneQueueSize};
    std::mutex zoneRequestProducers;
    std::atomic<bool> zoneRequestOverflow{false};
};

#pragma once
// The base of every voice pool: parses the MIDI bytes of a block into note,
// pedal and controller operations, keeps the state of 16 MIDI channels, owns
// a fixed set of voices on a free and an active list, hands voices out with
// a stealing rule, and renders the active voices for one block, split at the
// frame offsets where a voice starts or is released.
//
// Audio thread only. Everything is allocated at construction: parsing,
// allocation, stealing and render allocate nothing and take no lock.
// Channels are 0..15, keys, velocities and controller values 0..127; calls
// with anything outside those ranges are ignored.

#include <atomic>
#include <cstdint>

class CPlugIn;
class Voice;
struct MidiEvent;
struct MidiEventList;

class Voicer
{
public:
    static constexpr int kChannels = 16;
    // Most channel buffers handed to a voice; the plug-in's counts are cut
    // to this.
    static constexpr int kMaxBuffers = 32;

    // Creates and attaches voiceCount base voices (none for a negative
    // count).
    Voicer(CPlugIn* sampler, int voiceCount);
    // Frees the active voices, then deletes every voice.
    virtual ~Voicer();
    Voicer(const Voicer&) = delete;
    Voicer& operator=(const Voicer&) = delete;

    virtual void setPolyphony(int limit);
    virtual int getPolyphony();
    virtual void stopAllVoices();
    virtual bool takeControllerChanged();
    // Whether a voice was stolen since the last call (any thread; the
    // render thread only sets the flag).
    bool takeVoiceStolen() { return voiceStolen.exchange(false, std::memory_order_relaxed); }
    // The pool takes ownership; returns the voice's index.
    virtual int attachVoice(Voice* voice);
    virtual void processEvents(const MidiEventList* events);
    virtual void render(float** inputs, float** outputs, int frames);
    // Renders first and the voices after it side by side where a pool can:
    // returns how many voices it rendered (0 for none, the loop then renders
    // first alone) and sets following to the voice after them. Only voices
    // that play the whole block (renderableWhole) may be taken, and only in
    // the order of the active list, so that every bus receives the voices'
    // frames in the same order as one by one. The base renders none.
    virtual int renderGroup(Voice* first, float** inputs, float** outputs, int frames, Voice*& following);
    virtual void clearOutputs(float** inputs, float** outputs, int frames);
    virtual void rewindPlayingVoices();
    virtual Voice* nextPlayingVoice();
    virtual int16_t getChannelProgram(int channel);
    virtual void handleEvent(const MidiEvent* event, int statusHigh);
    virtual void parseMidiByte(int byte, int sampleOffset);
    virtual void noteOn(int16_t channel, int16_t key, int16_t velocity, int sampleOffset);
    virtual Voice* startVoice(int16_t channel, int16_t key, int16_t velocity, int sampleOffset, bool atHead);
    virtual void noteOff(int16_t channel, int16_t key, int sampleOffset, bool all);
    virtual void allNotesOff();
    virtual void channelNotesOff(int channel, bool atOnce);
    virtual void pitchBend(int16_t channel, int16_t lsb, int16_t msb);
    virtual void modWheel(int16_t channel, int16_t value);
    virtual void channelVolume(int16_t channel, int16_t value);
    virtual void channelPan(int16_t channel, int16_t value);
    virtual void programChange(int16_t channel, int16_t program);
    virtual void sustainPedal(int16_t channel, int16_t value, int sampleOffset);
    virtual void sostenutoPedal(int16_t channel, int16_t value, int sampleOffset);
    virtual void softPedal(int16_t channel, int16_t value, int sampleOffset);
    virtual void portamentoSwitch(int16_t channel, int16_t value, int sampleOffset);
    virtual void controllerChange(int16_t channel, int16_t controller, int16_t value, int sampleOffset);
    virtual void channelPressure(int16_t channel, int16_t value);
    // Null only for a pool without voices.
    virtual Voice* allocateVoice(int16_t channel, int16_t key, bool atHead);
    virtual void freeVoice(Voice* voice);
    virtual void setHeldNoteMode(int channel, bool on);
    virtual void setReleaseVelocity(double value);

    // Whether voice plays from the first to the last frame of this block
    // with no start, release or note-off inside it.
    static bool renderableWhole(const Voice* voice);
    // The buffers a voice's block receives: inputs and outputs from offset
    // on, as many as the plug-in has.
    void partBuffers(float** inputs, float** outputs, int offset, float** in, float** out) const;

    // 1 linear, 2 square, 3 cube (others linear); keeps each channel's
    // controller-7 value.
    void setMidiVolumeCurve(int type);
    // 0 identity, 1 square root, 2 square, 3 all 127, -1 the 128 bytes of
    // table (each cut to 0..127); other types keep the map. The type is
    // stored in every case.
    void setChannelVelocityCurve(int channel, int type, const int8_t* table);
    void setChannelSpread(int channel, double value);
    // The active voices still playing (not yet finished), as
    // nextPlayingVoice walks them; on the render thread or behind the
    // pool's edit gate.
    int32_t getPlayingVoiceCount() const;
    // The voices started since the voicer was made (each voice a note's
    // zone started, whatever became of it); same threads as above.
    uint32_t getStartedVoiceCount() const { return startedVoices; }

    double channelVolumes[kChannels];
    uint32_t startedVoices = 0;
    double channelPans[kChannels];
    double channelPitchBend[kChannels];
    double channelModWheel[kChannels];
    double channelSpread[kChannels];
    double lastVolume = 0.0;
    double lastPan = 0.0;
    double releaseVelocity = 0.0;
    double noteOnDetune = 0.0;
    double softPedalFactor = 0.85;
    Voice* freeVoices = nullptr;
    Voice* activeHead = nullptr;
    Voice* activeTail = nullptr;
    Voice* lastStartedVoice = nullptr;
    CPlugIn* sampler;
    int32_t voiceCount = 0;
    int32_t activeCount = 0;
    int32_t eventTime = 0;
    int32_t playingIterator = 0;
    uint32_t programChangeMask = 0;
    int32_t polyphony = 0;
    int32_t sampleCounter = 1000;
    uint32_t keyDown[kChannels][4] = {};
    uint32_t sostenutoKeys[kChannels][4] = {};
    int8_t noteVelocity[kChannels][128] = {};
    int8_t controllerValues[kChannels][128] = {};
    int16_t channelProgram[kChannels];
    int8_t heldCount[kChannels] = {};
    int8_t heldNotes[kChannels][16][2] = {};
    uint8_t heldNoteMode[kChannels] = {};
    uint8_t sustainEnabled[kChannels];
    uint8_t sustainDown[kChannels] = {};
    uint8_t sostenutoEnabled[kChannels] = {};
    uint8_t sostenutoDown[kChannels] = {};
    uint8_t softEnabled[kChannels] = {};
    uint8_t softDown[kChannels] = {};
    uint8_t portamentoOn[kChannels];
    uint8_t keepRestruckVoices = 0;
    uint8_t controllerChanged = 0;
    uint8_t channelFromStatus = 1;
    // 0 oldest, 1 quietest, 2 and above quietest with bass protection.
    uint8_t stealMode = 0;
    uint8_t stealSplitKey = 60;
    uint8_t stealMinBassVoices = 3;
    // Set by the render thread whenever a voice is stolen.
    std::atomic<bool> voiceStolen{false};
    uint8_t currentChannel = 0;
    int32_t velocityCurveType[kChannels] = {};
    int8_t velocityMap[kChannels][128];
    double unitTable[128];
    double volumeCurve[128];
    int16_t volumeCurveType = 1;
    int16_t runningStatus = 0;
    int16_t firstDataByte = 0;
    int16_t haveFirstDataByte = 0;

protected:
    // Renders count frames of voice into the block from offset on (the
    // voice's call gets the buffers advanced by offset). A pool whose voices
    // must not render across fixed points of their own timeline renders the
    // part in pieces that end there.
    virtual void renderPart(Voice* voice, float** inputs, float** outputs, int count, int offset);

private:
    Voice* chooseVictim() const;
    Voice* quietestVoice() const;
    Voice* quietestWithKeySplit() const;
    void releaseOrFree(Voice* voice);
    void unlinkActive(Voice* voice);
    void linkActive(Voice* voice, bool atHead);
    void renderVoice(Voice* voice, float** inputs, float** outputs, int frames);
    int16_t mappedVelocity(int byte) const;
};

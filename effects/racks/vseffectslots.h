#pragma once
// VsEffectSlots: an effect rack of up to four insert-effect slots, up to four
// send levels and an output assignment per slot. The process operations run
// the switched-on slots in series, in place, on a stereo pair and then add
// the pair into an output pair. The rack state ('VsFx') is written and read
// in the stream's byte order (big-endian in program and bank data).
//
// Threads: process and processSlot run on the audio thread and never wait.
// They set `processing`, then look at `changing`: when a slot change is under
// way they clear `processing`, leave the effects alone and only add the pair
// into the outputs. Slot changes (setSlot, clear, readState, the destructor)
// set `changing`, wait until `processing` is clear, change the slots and
// clear `changing`, so no effect is released while it is processed.
// Parameters are plain stores; send levels, output assignments and the two
// rack flags are relaxed atomics behind their accessors, so the audio side
// never reads a torn value while the editor writes one.

#include <atomic>
#include <cstdint>

#include "effects/base/vseffectregistry.h"

class VsEffect;
class VstFileStream;

class VsEffectSlots
{
public:
    static constexpr int32_t kMaxSlots = 4;
    static constexpr int32_t kMaxSends = 4;
    static constexpr int32_t kNoOutput = -9999;

    // Counts are kept within 0 ... 4.
    VsEffectSlots(int32_t slotCount, int32_t sendCount,
                  const VsEffectRegistry& registry = VsEffectRegistry::instance());
    VsEffectSlots(const VsEffectSlots&) = delete;
    VsEffectSlots& operator=(const VsEffectSlots&) = delete;
    virtual ~VsEffectSlots();

    // Reads a rack state; the caller has set the stream's byte order. Every
    // slot is emptied first. False when the tag is not 'VsFx' (the rack stays
    // empty) or when a slot record is damaged or cut short (slots read so far
    // stay, the stream goes to the state's end). Stored counts above 4 keep 4
    // and the extra records are consumed; negative counts read as 0.
    virtual bool readState(VstFileStream* stream);
    // False when any write or the size fix-up fails.
    virtual bool writeState(VstFileStream* stream);

    // Puts effect (or nothing) into slot index; the rack takes over the
    // caller's reference and releases the old effect. The new effect gets
    // the rack's sample rate and block size and keeps its on/off state.
    // Returns anyActive; false and nothing changed for an index outside
    // 0 ... slotCount - 1.
    bool setSlot(int32_t index, VsEffect* effect);
    // Empties every slot.
    void clear();
    // VsEffect::setActive on every occupied slot; anyActive is not updated.
    void setActive(bool on);
    // Nothing when both equal the stored values; otherwise stores them and
    // passes them to every occupied slot.
    void setSampleRate(float rate, int32_t maximumBlockSize);
    // Recomputes anyActive from the slots' on/off states.
    bool updateAnyActive();

    // Runs every switched-on slot in order on channels[0] and channels[1],
    // then, unless outputs is null, adds each channel into its output unless
    // both are the same buffer.
    void process(float** channels, float** outputs, int32_t frames, double tempo, double position);
    // As process for slot index (0 ... 3) alone; a switched-off effect adds
    // nothing, an empty slot adds the pair.
    void processSlot(int32_t index, float** channels, float** outputs, int32_t frames, double tempo, double position);

    VsEffect* getSlot(int32_t index) const;
    int32_t getSlotCount() const { return slotCount; }
    int32_t getSendCount() const { return sendCount; }
    int32_t getOccupiedCount() const { return occupiedCount; }
    bool isAnyActive() const { return anyActive.load(std::memory_order_relaxed); }

    // 0 ... 1; reads 0 and ignores writes outside 0 ... kMaxSends - 1.
    float getSendLevel(int32_t index) const;
    void setSendLevel(int32_t index, float level);
    // kNoOutput: not routed. Reads kNoOutput and ignores writes outside
    // 0 ... kMaxSlots - 1.
    int32_t getOutputAssignment(int32_t index) const;
    void setOutputAssignment(int32_t index, int32_t output);
    // Whether some send level within the send count is above 0; kept by
    // readState and by the editor through updateSendsInUse.
    bool areSendsInUse() const { return sendsInUse.load(std::memory_order_relaxed); }
    void setSendsInUse(bool inUse) { sendsInUse.store(inUse, std::memory_order_relaxed); }
    bool updateSendsInUse();

    int32_t reservedValue = 0;

private:
    // Callers hold the change side (beginChange).
    void beginChange();
    void endChange();
    void putSlot(int32_t index, VsEffect* effect);
    void emptyAll();
    bool enterProcessing();
    static void addInto(float** channels, float** outputs, int32_t frames);

    const VsEffectRegistry& registry;
    int32_t slotCount;
    int32_t occupiedCount = 0;
    float sampleRate = 44100.0f;
    int32_t blockSize = 1024;
    VsEffect* slots[kMaxSlots] = {};
    int32_t sendCount;
    std::atomic<bool> anyActive{false};
    std::atomic<float> sendLevels[kMaxSends] = {};
    std::atomic<int32_t> outputAssignment[kMaxSlots] = {kNoOutput, kNoOutput, kNoOutput, kNoOutput};
    std::atomic<bool> sendsInUse{false};
    std::atomic<bool> processing{false};
    std::atomic<bool> changing{false};
};

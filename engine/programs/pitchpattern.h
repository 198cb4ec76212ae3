#pragma once
// PitchPattern: a small per-program record that transposes incoming notes
// step by step. Four steps carry a semitone offset each (slotOption); four
// slots (patterns) each have a selector key and a start and an end step; the
// current slot is chosen by key. currentValue is the step the next note
// plays and direction the way it moves (-1, 0, +1). Each note-on's key and
// the note it played are remembered in one of 128 pairs, so that the key's
// note-off ends the note that was played.
//
// Program chunks may hold one as a versioned record of 22 bytes: version
// (int32, 1), enabled (int16, 0 or 1), then per slot its option, key, start
// and end byte; multi-byte values in the stream's byte order.
//
// currentValue and direction always come from currentSlot: currentValue is
// the slot's start, direction the sign (-1, 0, +1) of end - start computed
// in signed 8-bit arithmetic.
//
// mapNoteOn and releaseNote run on the audio thread: no allocation, no lock,
// one pass over the pairs at most.

#include <cstdint>

class VstFileStream;

class PitchPattern
{
public:
    virtual ~PitchPattern() = default;
    static constexpr int32_t kSlotCount = 4;
    static constexpr int32_t kHeldNoteCount = 128;
    static constexpr int32_t kChunkVersion = 1;
    static constexpr int64_t kChunkSize = 4 + 2 + 4 * kSlotCount;
    static_assert(kChunkSize == 22);

    struct HeldNote
    {
        int8_t key;  // -1: free
        int8_t value;
    };

    int8_t slotOption[kSlotCount] = {};
    int8_t slotKey[kSlotCount] = {};
    int8_t slotStart[kSlotCount] = {};
    int8_t slotEnd[kSlotCount] = {};
    HeldNote heldNotes[kHeldNoteCount] = {};
    int32_t heldNoteCount = 0;
    bool enabled = false;
    int8_t currentSlot = 0;
    int8_t currentValue = 0;
    int8_t direction = 0;

    // Slots keyed 24..27 with starts 0, 0, 1, 1 and ends 1, 0, 1, 0; no held
    // notes; off; slot 0 current (currentValue and direction untouched).
    void reset();

    // Writes the 22-byte record; false when any write fails.
    virtual bool writeChunk(VstFileStream& stream);
    // Reads a record. A version of 0 or less, a flag above 1, or a record
    // cut short is refused: enabled becomes false, the slots stay, and the
    // stream is put back where the record began.
    virtual bool readChunk(VstFileStream& stream);

    // Makes the first slot with that key current (only refreshes
    // currentValue when it is the current slot's key); false when no slot
    // has it.
    bool selectSlotByKey(int8_t key);
    // Store the byte of a slot (0..3; others are ignored). setKey does not
    // change the current slot; setStart and setEnd refresh currentValue and
    // direction.
    void setKey(int32_t slot, int8_t key);
    void setStart(int32_t slot, int8_t value);
    void setEnd(int32_t slot, int8_t value);

    // Semitone offset of a step (0..3; others are ignored).
    void setStepOffset(int32_t step, int32_t offset);
    // currentValue and direction from the current slot: its start step, and
    // the sign of end - start.
    void selectPattern();

    // The note a key 0..127 plays: the key plus the current step's offset,
    // held to 0..127; the step then moves on (past the slot's end step it
    // starts again at the start step) and the pair (key, note) is
    // remembered. When all pairs are in use the key plays untransposed and
    // is not remembered, so its note-off, which answers the key itself,
    // still ends it. A key outside 0..127 is answered unchanged.
    int32_t mapNoteOn(int32_t key);
    // Frees the first held note with that key and answers its value; the key
    // itself when it is not held.
    int8_t releaseNote(int8_t key);
};

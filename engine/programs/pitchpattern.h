#pragma once
// PitchPattern: a small per-program record of four selectable slots, each
// with a selector key and a start and end value, a current slot chosen by
// key, and a table of up to 128 held notes with a value each.
//
// Program chunks may hold one as a versioned record of 22 bytes: version
// (int32, 1), enabled (int16, 0 or 1), then per slot its option, key, start
// and end byte; multi-byte values in the stream's byte order. The option
// byte is stored and loaded, not interpreted.
//
// currentValue and direction always come from currentSlot: currentValue is
// the slot's start, direction the sign (-1, 0, +1) of end - start computed
// in signed 8-bit arithmetic.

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

    // Frees the first held note with that key and answers its value; the key
    // itself when it is not held.
    int8_t releaseNote(int8_t key);

private:
    void updateFromCurrentSlot();
};

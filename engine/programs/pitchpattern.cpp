/*
 * Transposes notes by a repeating run of steps and remembers what each key played. Whatever
 * changes the current slot or its steps goes through selectPattern, which sets the step and
 * direction that mapNoteOn then reads and advances. mapNoteOn stores each key with its note in a
 * free pair, and releaseNote looks the pair up and frees it. The enabled flag is only stored here;
 * no method consults it before transposing.
 */
#include "engine/programs/pitchpattern.h"

#include <algorithm>

#include "plugin/streams/vstfilestream.h"

void PitchPattern::reset()
{
    static constexpr int8_t kKeys[kSlotCount] = {24, 25, 26, 27};
    static constexpr int8_t kStarts[kSlotCount] = {0, 0, 1, 1};
    static constexpr int8_t kEnds[kSlotCount] = {1, 0, 1, 0};
    for (int32_t i = 0; i < kSlotCount; i++)
    {
        slotOption[i] = 0;
        slotKey[i] = kKeys[i];
        slotStart[i] = kStarts[i];
        slotEnd[i] = kEnds[i];
    }
    // Key -1 marks a free pair. Newly constructed pairs hold key 0, which mapNoteOn takes as in
    // use, so reset has to run before notes can be transposed.
    for (HeldNote& note : heldNotes)
        note = {-1, 0};
    heldNoteCount = 0;
    enabled = false;
    currentSlot = 0;
}

bool PitchPattern::writeChunk(VstFileStream& stream)
{
    if (!stream.writeInt32(kChunkVersion))
        return false;
    bool written = stream.writeInt16(enabled ? 1 : 0);
    for (int32_t i = 0; i < kSlotCount; i++)
    {
        written = written && stream.writeChar(char(slotOption[i]));
        written = written && stream.writeChar(char(slotKey[i]));
        written = written && stream.writeChar(char(slotStart[i]));
        written = written && stream.writeChar(char(slotEnd[i]));
    }
    return written;
}

bool PitchPattern::readChunk(VstFileStream& stream)
{
    const int64_t start = stream.tell();
    int32_t version = 0;
    uint16_t flag = 0;
    // Read into a local buffer first, so a record that is cut short leaves the slots as they were.
    int8_t slots[4 * kSlotCount];
    const bool accepted = stream.readInt32(&version) && stream.readUInt16(&flag) && version > 0 && flag <= 1 &&
                          stream.readExact(slots, sizeof slots);
    if (!accepted)
    {
        enabled = false;
        stream.seek(start, 0);
        return false;
    }
    enabled = flag == 1;
    for (int32_t i = 0; i < kSlotCount; i++)
    {
        slotOption[i] = slots[4 * i];
        slotKey[i] = slots[4 * i + 1];
        slotStart[i] = slots[4 * i + 2];
        slotEnd[i] = slots[4 * i + 3];
    }
    // The record holds no current slot, so the step and direction are worked out again for the
    // slot already selected.
    selectPattern();
    return true;
}

bool PitchPattern::selectSlotByKey(int8_t key)
{
    // The current slot is tried first: if slots 0 and 2 share a key and slot 2 is current, the
    // search below would jump to slot 0.
    if (slotKey[currentSlot & 3] == key)
    {
        currentValue = slotStart[currentSlot & 3];
        return true;
    }
    for (int32_t i = 0; i < kSlotCount; i++)
    {
        if (slotKey[i] == key)
        {
            currentSlot = int8_t(i);
            selectPattern();
            return true;
        }
    }
    return false;
}

void PitchPattern::setKey(int32_t slot, int8_t key)
{
    if (slot >= 0 && slot < kSlotCount)
        slotKey[slot] = key;
}

void PitchPattern::setStart(int32_t slot, int8_t value)
{
    if (slot < 0 || slot >= kSlotCount)
        return;
    slotStart[slot] = value;
    selectPattern();
}

void PitchPattern::setEnd(int32_t slot, int8_t value)
{
    if (slot < 0 || slot >= kSlotCount)
        return;
    slotEnd[slot] = value;
    selectPattern();
}

int8_t PitchPattern::releaseNote(int8_t key)
{
    // -1 would match a free pair and lower the count wrongly.
    if (key == -1)
        return key;
    for (HeldNote& note : heldNotes)
    {
        if (note.key == key)
        {
            note.key = -1;
            heldNoteCount--;
            return note.value;
        }
    }
    return key;
}

void PitchPattern::setStepOffset(int32_t step, int32_t offset)
{
    if (step >= 0 && step < kSlotCount)
        slotOption[step] = int8_t(offset);
}

int32_t PitchPattern::mapNoteOn(int32_t key)
{
    if (key < 0 || key >= kHeldNoteCount)
        return key;
    const int32_t slot = currentSlot & 3;
    // The offset belongs to the step, not the slot, and is read before the step moves on. Key 120
    // with offset 12 gives 132, held to 127.
    const int32_t transposed = std::clamp(key + slotOption[currentValue & 3], 0, kHeldNoteCount - 1);
    // With start 0, end 2 and direction 1 the notes use steps 0, 1, 2, 0 and so on. With direction
    // 0 the step stays where it is.
    const int32_t next = currentValue + direction;
    if ((direction > 0 && next > slotEnd[slot]) || (direction < 0 && next < slotEnd[slot]))
        currentValue = slotStart[slot];
    else
        currentValue = int8_t(next);
    for (HeldNote& note : heldNotes)
    {
        if (note.key == -1)
        {
            note = {int8_t(key), int8_t(transposed)};
            heldNoteCount++;
            return transposed;
        }
    }
    // No pair left: a transposed note could never be ended.
    return key;
}

void PitchPattern::selectPattern()
{
    const int32_t slot = currentSlot & 3;
    currentValue = slotStart[slot];
    // Start 3 and end 1 give -2, so direction -1; differences of -1, 0 and 1 are already the
    // direction.
    const int8_t difference = int8_t(slotEnd[slot] - slotStart[slot]);
    direction = difference > 1 ? int8_t(1) : difference < -1 ? int8_t(-1) : difference;
}

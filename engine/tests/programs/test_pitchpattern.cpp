// The pitch-pattern record: its 22-byte chunk round trip, refusal of bad
// records without moving the stream, slot selection by key and the setters,
// and the note mapping: steps walked per pattern, held pairs, a full table.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/programs/pitchpattern.h"
#include "plugin/streams/vstmemorystream.h"

namespace
{

PitchPattern resetPattern()
{
    PitchPattern pattern;
    pattern.reset();
    return pattern;
}

std::vector<uint8_t> bytesOf(VstMemoryStream& stream)
{
    return std::vector<uint8_t>(stream.getBuffer(), stream.getBuffer() + stream.getDataSize());
}

TEST(PitchPattern, ResetPatternWritesTwentyTwoBytesAndReadsBack)
{
    PitchPattern written = resetPattern();
    VstMemoryStream stream;
    stream.setSwapBytes(1);
    ASSERT_TRUE(written.writeChunk(stream));
    // Version 1, off, then option, key, start and end of each slot.
    const std::vector<uint8_t> expected = {0, 0, 0, 1, 0, 0, 0, 24, 0, 1, 0, 25, 0, 0, 0, 26, 1, 1, 0, 27, 1, 0};
    EXPECT_EQ(bytesOf(stream), expected);

    stream.rewind();
    PitchPattern read;
    read.currentValue = 9;
    read.direction = 9;
    read.enabled = true;
    ASSERT_TRUE(read.readChunk(stream));
    EXPECT_EQ(stream.tell(), PitchPattern::kChunkSize);
    EXPECT_FALSE(read.enabled);
    EXPECT_EQ(std::memcmp(read.slotKey, written.slotKey, 4), 0);
    EXPECT_EQ(std::memcmp(read.slotStart, written.slotStart, 4), 0);
    EXPECT_EQ(std::memcmp(read.slotEnd, written.slotEnd, 4), 0);
    EXPECT_EQ(read.currentValue, 0);
    EXPECT_EQ(read.direction, 1);

    VstMemoryStream again;
    again.setSwapBytes(1);
    ASSERT_TRUE(read.writeChunk(again));
    EXPECT_EQ(bytesOf(again), bytesOf(stream));
}

TEST(PitchPattern, BadRecordsAreRefusedWithTheStreamPositionUnchanged)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> record;
        bool accepted;
        bool enabled;
    };
    const std::vector<uint8_t> slots(16, 5);
    auto record = [&](std::vector<uint8_t> head, size_t slotBytes)
    {
        head.insert(head.end(), slots.begin(), slots.begin() + long(slotBytes));
        return head;
    };
    const Case cases[] = {
        {"version 1, on", record({0, 0, 0, 1, 0, 1}, 16), true, true},
        {"version 7, off", record({0, 0, 0, 7, 0, 0}, 16), true, false},
        {"version 0", record({0, 0, 0, 0, 0, 1}, 16), false, false},
        {"negative version", record({0xff, 0xff, 0xff, 0xff, 0, 0}, 16), false, false},
        {"flag 2", record({0, 0, 0, 1, 0, 2}, 16), false, false},
        {"flag read unsigned", record({0, 0, 0, 1, 0xff, 0xff}, 16), false, false},
        {"cut short", record({0, 0, 0, 1, 0, 1}, 15), false, false},
        {"no flag", record({0, 0, 0, 1}, 0), false, false},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> buffer = {0xaa, 0xbb};
        buffer.insert(buffer.end(), c.record.begin(), c.record.end());
        VstMemoryStream stream(buffer.data(), int64_t(buffer.size()));
        stream.setSwapBytes(1);
        stream.seek(2, 0);
        PitchPattern pattern = resetPattern();
        pattern.enabled = true;
        EXPECT_EQ(pattern.readChunk(stream), c.accepted) << c.what;
        EXPECT_EQ(pattern.enabled, c.enabled) << c.what;
        EXPECT_EQ(stream.tell(), c.accepted ? 2 + PitchPattern::kChunkSize : 2) << c.what;
        EXPECT_EQ(pattern.slotKey[0], c.accepted ? 5 : 24) << c.what;
    }
}

TEST(PitchPattern, SlotsAreSelectedByKeyAndValuesFollowTheCurrentSlot)
{
    PitchPattern pattern = resetPattern();
    ASSERT_TRUE(pattern.selectSlotByKey(26));
    EXPECT_EQ(pattern.currentSlot, 2);
    EXPECT_EQ(pattern.currentValue, 1);
    EXPECT_EQ(pattern.direction, 0);

    EXPECT_FALSE(pattern.selectSlotByKey(60));
    EXPECT_EQ(pattern.currentSlot, 2);

    // setKey stores the key and leaves the current slot alone, even when the
    // key is a slot number.
    pattern.setKey(1, 2);
    EXPECT_EQ(pattern.slotKey[1], 2);
    EXPECT_EQ(pattern.currentSlot, 2);
    EXPECT_EQ(pattern.currentValue, 1);
    ASSERT_TRUE(pattern.selectSlotByKey(2));
    EXPECT_EQ(pattern.currentSlot, 1);
    EXPECT_EQ(pattern.direction, 0);

    // setStart and setEnd refresh from the current slot; the direction is
    // the clamped sign of end - start in 8-bit arithmetic.
    struct Case
    {
        int8_t start;
        int8_t end;
        int8_t direction;
    };
    const Case cases[] = {{0, 5, 1}, {5, 0, -1}, {3, 3, 0}, {3, 4, 1}, {4, 3, -1}, {-100, 100, -1}, {100, -100, 1}};
    for (const Case& c : cases)
    {
        pattern.setStart(1, c.start);
        pattern.setEnd(1, c.end);
        EXPECT_EQ(pattern.currentValue, c.start);
        EXPECT_EQ(pattern.direction, c.direction) << int(c.start) << " -> " << int(c.end);
    }
    pattern.setStart(3, 42);
    EXPECT_EQ(pattern.currentValue, 100);
    // Slots outside 0..3 are ignored.
    pattern.setKey(4, 1);
    pattern.setStart(-1, 1);
    EXPECT_EQ(pattern.slotKey[3], 27);

    // Selecting the current slot's key refreshes the value only.
    pattern.slotStart[1] = 9;
    ASSERT_TRUE(pattern.selectSlotByKey(2));
    EXPECT_EQ(pattern.currentValue, 9);
}

TEST(PitchPattern, ReleaseNoteFreesTheFirstHeldEntryOrAnswersTheKey)
{
    PitchPattern pattern = resetPattern();
    EXPECT_EQ(pattern.releaseNote(60), 60);
    EXPECT_EQ(pattern.releaseNote(-1), -1);
    EXPECT_EQ(pattern.heldNoteCount, 0);

    pattern.heldNotes[3] = {60, 7};
    pattern.heldNotes[9] = {60, 8};
    pattern.heldNoteCount = 2;
    EXPECT_EQ(pattern.releaseNote(60), 7);
    EXPECT_EQ(pattern.heldNotes[3].key, -1);
    EXPECT_EQ(pattern.heldNoteCount, 1);
    EXPECT_EQ(pattern.releaseNote(60), 8);
    EXPECT_EQ(pattern.releaseNote(60), 60);
    EXPECT_EQ(pattern.heldNoteCount, 0);
}

// Step offsets 0 and 12, the slot selected and its pattern taken up.
PitchPattern octavePattern(int8_t slot)
{
    PitchPattern pattern = resetPattern();
    pattern.setStepOffset(0, 0);
    pattern.setStepOffset(1, 12);
    pattern.currentSlot = slot;
    pattern.selectPattern();
    return pattern;
}

TEST(PitchPattern, NoteOnsWalkTheSelectedPatternsSteps)
{
    struct Case
    {
        int8_t slot;
        std::vector<int32_t> played;
    };
    // Slot 0 runs 0 -> 1 and wraps, 1 stays on step 0, 2 on step 1, 3 runs
    // 1 -> 0 and wraps.
    const Case cases[] = {
        {0, {60, 72, 60, 72, 60}},
        {1, {60, 60, 60}},
        {2, {72, 72, 72}},
        {3, {72, 60, 72, 60}},
    };
    for (const Case& c : cases)
    {
        PitchPattern pattern = octavePattern(c.slot);
        std::vector<int32_t> played;
        for (size_t i = 0; i < c.played.size(); ++i)
            played.push_back(pattern.mapNoteOn(60));
        EXPECT_EQ(played, c.played) << "slot " << int(c.slot);
        EXPECT_EQ(pattern.heldNoteCount, int32_t(c.played.size()));
        // Each note-off ends what its note-on played, oldest first.
        for (int32_t note : c.played)
            EXPECT_EQ(pattern.releaseNote(60), note) << "slot " << int(c.slot);
        EXPECT_EQ(pattern.heldNoteCount, 0);
        EXPECT_EQ(pattern.releaseNote(60), 60);
    }

    // Notes are held to the keyboard; the offset byte is signed.
    PitchPattern pattern = octavePattern(2);
    EXPECT_EQ(pattern.mapNoteOn(120), 127);
    pattern.setStepOffset(1, -12);
    EXPECT_EQ(pattern.mapNoteOn(5), 0);
    pattern.setStepOffset(4, 99);
    EXPECT_EQ(pattern.slotOption[1], -12) << "steps outside 0..3 are ignored";
    EXPECT_EQ(pattern.releaseNote(120), 127);
    EXPECT_EQ(pattern.releaseNote(5), 0);
}

TEST(PitchPattern, WithEveryPairHeldANoteOnPlaysItsOwnKeySoItsNoteOffEndsIt)
{
    PitchPattern pattern = octavePattern(2);
    for (int32_t i = 0; i < PitchPattern::kHeldNoteCount; ++i)
        ASSERT_EQ(pattern.mapNoteOn(61), 73);
    EXPECT_EQ(pattern.heldNoteCount, PitchPattern::kHeldNoteCount);

    EXPECT_EQ(pattern.mapNoteOn(60), 60);
    EXPECT_EQ(pattern.heldNoteCount, PitchPattern::kHeldNoteCount);
    EXPECT_EQ(pattern.releaseNote(60), 60);

    // A freed pair is used again.
    EXPECT_EQ(pattern.releaseNote(61), 73);
    EXPECT_EQ(pattern.mapNoteOn(60), 72);
    EXPECT_EQ(pattern.releaseNote(60), 72);

    // Keys outside the keyboard are never remembered: key -1 marks a free pair.
    EXPECT_EQ(pattern.mapNoteOn(-1), -1);
    EXPECT_EQ(pattern.mapNoteOn(128), 128);
    EXPECT_EQ(pattern.heldNoteCount, PitchPattern::kHeldNoteCount - 1);
}

}  // namespace

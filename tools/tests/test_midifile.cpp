// The MIDI file reader: formats 0 and 1 merged by tick, running status,
// skipped system-exclusive and meta events, and every malformed file
// refused with a reason instead of a read past the data.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/host/midifile.h"

namespace
{

using Bytes = std::vector<uint8_t>;

// MIDI files store numbers with the high byte first: 6 becomes 00 00 00 06.
Bytes big32(uint32_t value)
{
    return {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
}

// Builds the MThd chunk: its length, fixed at 6, then three 16-bit fields, high byte first.
// Division 480 is 0x01E0 and ends the chunk as 01 E0. Values are not checked, so the malformed
// cases can ask for format 2 or a division of 0.
Bytes header(uint16_t format, uint16_t tracks, uint16_t division)
{
    Bytes out = {'M', 'T', 'h', 'd', 0, 0, 0, 6};
    Bytes fields = {uint8_t(format >> 8), uint8_t(format),        uint8_t(tracks >> 8),
                    uint8_t(tracks),      uint8_t(division >> 8), uint8_t(division)};
    out.insert(out.end(), fields.begin(), fields.end());
    return out;
}

// A track chunk around body; the end-of-track event is appended unless
// withEnd is false.
Bytes track(Bytes body, bool withEnd = true)
{
    // The bytes are a delta of 0 and the event FF 2F 00. Bodies that stop inside an event, or
    // bring their own end event, pass false.
    if (withEnd)
        body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
    Bytes out = {'M', 'T', 'r', 'k'};
    // The length is taken after the end event was added, so it matches the body even when that
    // body stops in the middle of an event. The fault then lies in the event and not in the chunk.
    Bytes length = big32(uint32_t(body.size()));
    out.insert(out.end(), length.begin(), length.end());
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The outcome of one parse with its reader kept, so that a test can look at the error first and at
// the events afterwards.
struct Parsed
{
    bool ok;
    std::string error;
    MidiFile file;
};

Parsed parse(const Bytes& bytes)
{
    Parsed result;
    result.ok = result.file.parse(bytes.data(), bytes.size(), result.error);
    return result;
}

}  // namespace

TEST(MidiFile, MergesFormatOneTracksByTickKeepingTrackOrderWithinATick)
{
    // Track 1: tempo 60 at tick 0, signature 3/8 at tick 0. Track 2: a note
    // at 0 and, with running status, another at 96. Track 3: a note at 0 and
    // a program change at 48, with a system-exclusive event before it.
    const Bytes file = join({
        header(1, 3, 96),
        track({0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40, 0x00, 0xFF, 0x58, 0x04, 0x03, 0x03, 0x18, 0x08}),
        track({0x00, 0x90, 60, 100, 0x60, 62, 90}),
        track({0x00, 0x91, 40, 80, 0x10, 0xF0, 0x03, 0x01, 0x02, 0xF7, 0x20, 0xC1, 0x05}),
    });
    // The deltas add up within a track: 0x60 puts the second note at 96, and 0x10 before the
    // system-exclusive event plus 0x20 after it puts the program change at 48. A skipped event's
    // delta still counts.
    const Parsed parsed = parse(file);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.file.getFormat(), 1);
    EXPECT_EQ(parsed.file.getTicksPerQuarter(), 96);
    struct Expected
    {
        uint64_t tick;
        uint8_t status, data1, data2;
    } expected[] = {{0, 0x90, 60, 100}, {0, 0x91, 40, 80}, {48, 0xC1, 5, 0}, {96, 0x90, 62, 90}};
    // Two events share tick 0, and the one from the earlier track must come first. A sort by tick
    // that did not keep equal elements in order could swap them.
    const auto& events = parsed.file.getEvents();
    ASSERT_EQ(events.size(), std::size(expected));
    for (size_t index = 0; index < events.size(); ++index)
    {
        SCOPED_TRACE(index);
        EXPECT_EQ(events[index].tick, expected[index].tick);
        EXPECT_EQ(events[index].status, expected[index].status);
        EXPECT_EQ(events[index].data1, expected[index].data1);
        EXPECT_EQ(events[index].data2, expected[index].data2);
    }
    ASSERT_EQ(parsed.file.getTempoChanges().size(), 1u);
    // The three data bytes 0F 42 40 make 1000000 microseconds, one second for a quarter note.
    EXPECT_EQ(parsed.file.getTempoChanges()[0].microsecondsPerQuarter, 1000000u);
    ASSERT_EQ(parsed.file.getTimeSignatures().size(), 1u);
    EXPECT_EQ(parsed.file.getTimeSignatures()[0].numerator, 3);
    // The file holds the denominator as a power of two: the byte 3 means 8.
    EXPECT_EQ(parsed.file.getTimeSignatures()[0].denominator, 8);
    EXPECT_EQ(parsed.file.getLastTick(), 96u);
    // Starts at a value that is not the answer, so a call that returned true without setting it
    // would fail below.
    uint64_t firstNote = 99;
    EXPECT_TRUE(parsed.file.findFirstNoteOn(firstNote));
    EXPECT_EQ(firstNote, 0u);
}

TEST(MidiFile, ReadsFourByteDeltasAndSkipsUnknownChunks)
{
    // A delta of 0x0FFFFFFF (the largest four-byte number), an unknown chunk
    // before the track and a note-on of velocity 0 (not a note start).
    const Bytes file = join({
        header(0, 1, 480),
        {'X', 'Y', 'Z', 'W', 0, 0, 0, 2, 0xAA, 0xBB},
        track({0xFF, 0xFF, 0xFF, 0x7F, 0x90, 60, 0}),
    });
    // Each byte of a delta carries seven bits, and a set top bit means that another byte follows.
    // FF FF FF 7F is thus 28 one bits, 0x0FFFFFFF.
    const Parsed parsed = parse(file);
    ASSERT_TRUE(parsed.ok) << parsed.error;
    ASSERT_EQ(parsed.file.getEvents().size(), 1u);
    EXPECT_EQ(parsed.file.getEvents()[0].tick, 0x0FFFFFFFu);
    uint64_t firstNote = 0;
    EXPECT_FALSE(parsed.file.findFirstNoteOn(firstNote));
}

TEST(MidiFile, RefusesMalformedFilesWithAReason)
{
    const Bytes goodHeader = header(0, 1, 480);
    // Most rows spoil one thing in a file that is otherwise well formed, and reason is a fragment
    // of the message that must name it. Division 0xE728 has its top bit set, the mark of SMPTE
    // time. The row of 10 bytes falls short of the 14 that a full header takes: 8 for the chunk's
    // name and length, 6 for its fields.
    struct Case
    {
        const char* name;
        Bytes bytes;
        const char* reason;
    } cases[] = {
        {"empty", {}, "MThd"},
        {"no header", join({{'R', 'I', 'F', 'F', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xE0}, track({})}), "MThd"},
        {"cut short in its header", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0}, "truncated file: 10 of the 14 bytes"},
        {"short header length", join({{'M', 'T', 'h', 'd', 0, 0, 0, 4, 0, 0, 0, 1, 1, 0xE0}, track({})}), "header"},
        {"header length past the file", {'M', 'T', 'h', 'd', 0x7F, 0, 0, 6, 0, 0, 0, 1, 1, 0xE0}, "header"},
        {"format 2", join({header(2, 1, 480), track({})}), "format 2"},
        {"SMPTE division", join({header(0, 1, 0xE728), track({})}), "SMPTE"},
        {"zero division", join({header(0, 1, 0), track({})}), "0 ticks"},
        {"format 0 with two tracks", join({header(0, 2, 480), track({}), track({})}), "tracks"},
        {"missing track", join({header(1, 2, 480), track({})}), "1 of 2 tracks"},
        {"chunk length past the file", join({goodHeader, {'M', 'T', 'r', 'k', 0, 0, 1, 0, 0x00, 0x90}}),
         "past the end of the file"},
        {"truncated event", join({goodHeader, track({0x00, 0x90, 60}, false)}), "truncated"},
        {"truncated delta", join({goodHeader, track({0x81}, false)}), "truncated"},
        {"five-byte delta", join({goodHeader, track({0x81, 0x81, 0x81, 0x81, 0x00, 0x90, 60, 1})}), "4 bytes"},
        {"running status first", join({goodHeader, track({0x00, 60, 100})}), "running status"},
        {"running status after meta",
         join({goodHeader, track({0x00, 0x90, 60, 1, 0x00, 0xFF, 0x01, 0x00, 0x00, 61, 1})}), "running status"},
        {"meta past the track", join({goodHeader, track({0x00, 0xFF, 0x01, 0x10, 'a'}, false)}), "truncated"},
        {"sysex past the track", join({goodHeader, track({0x00, 0xF0, 0x10, 0x01}, false)}), "truncated"},
        {"event after the end", join({goodHeader, track({0x00, 0xFF, 0x2F, 0x00, 0x00, 0x90, 60, 1}, false)}),
         "after the end"},
        {"bad tempo length", join({goodHeader, track({0x00, 0xFF, 0x51, 0x02, 0x07, 0xA1})}), "tempo"},
        {"data byte with its top bit", join({goodHeader, track({0x00, 0x90, 60, 0x80 | 1})}), "data byte"},
        {"real-time status", join({goodHeader, track({0x00, 0xF8})}), "status"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The parser gets the exact byte count, so the row with no bytes at all is a valid call
        // that has to end in a refusal.
        const Parsed parsed = parse(c.bytes);
        EXPECT_FALSE(parsed.ok);
        EXPECT_NE(parsed.error.find(c.reason), std::string::npos) << parsed.error;
    }
}

// The MIDI road of CPlugIn: MIDI messages and note calls become
// one-event lists handed to processEvents at once.

#include <gtest/gtest.h>

#include "plugin/tests/adaptor/testplugin.h"

namespace
{

using plugintest::TestPlugIn;
using plugintest::TestUnit;

// The caller gives only what varies. The rest is fixed for each event on this road: type 1, 24
// bytes, and zero in the fourth MIDI byte and in the fields that short messages do not use.
void expectEvent(const MidiEvent& event, int32_t offset, uint8_t status, uint8_t data1, uint8_t data2)
{
    EXPECT_EQ(event.type, 1);
    EXPECT_EQ(event.byteSize, 24);
    EXPECT_EQ(event.deltaFrames, offset);
    EXPECT_EQ(event.flags, 0);
    EXPECT_EQ(event.noteLength, 0);
    EXPECT_EQ(event.noteOffset, 0);
    EXPECT_EQ(event.midiData[0], status);
    EXPECT_EQ(event.midiData[1], data1);
    EXPECT_EQ(event.midiData[2], data2);
    EXPECT_EQ(event.midiData[3], 0);
    EXPECT_EQ(event.detune, 0);
    EXPECT_EQ(event.noteOffVelocity, 0);
    EXPECT_EQ(event.reserved1, 0);
    EXPECT_EQ(event.reserved2, 0);
}

TEST(CPlugInMidi, NoteCallsDeliverOneNoteOnOrNoteOffEvent)
{
    // The status byte joins the message kind with the group: 0x90 and group 3 give 0x93. Pitch and
    // velocity lose their fraction, then keep only the low eight bits, so 300 becomes 44 and -5
    // becomes 0xFB. The note id is not cut to eight bits: it stays 300, but a negative pitch gives
    // 0. Velocity 0 turns the start into a stop, 0x82, which still answers id 62.
    struct Case
    {
        const char* label;
        bool start;
        float pitch;
        float velocity;
        MusicDeviceGroupID group;
        NoteInstanceID stopId;
        uint32_t offset;
        NoteInstanceID expectedId;
        uint8_t status;
        uint8_t data1;
        uint8_t data2;
    } cases[] = {
        {"start 60.7 / 100.2 on group 3", true, 60.7f, 100.2f, 3, 0, 17, 60, 0x93, 60, 100},
        {"stop 60 on group 3", false, 0.0f, 0.0f, 3, 60, 9, 0, 0x83, 60, 0},
        {"start with a negative pitch", true, -5.0f, 64.0f, 0, 0, 0, 0, 0x90, 0xFB, 64},
        {"start past eight bits", true, 300.0f, 400.0f, 1, 0, 2, 300, 0x91, 300 & 0xFF, 400 & 0xFF},
        {"stop a note id past eight bits", false, 0.0f, 0.0f, 15, 0x13C, 4, 0, 0x8F, 0x3C, 0},
        {"start with velocity 0 stops", true, 62.0f, 0.0f, 2, 0, 6, 62, 0x82, 62, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        TestUnit unit;
        TestPlugIn& plugin = unit.plugin();
        ASSERT_EQ(unit.initialize(), noErr);
        // Preset to a value that no row expects, so the start call has to write the id itself.
        NoteInstanceID id = 12345;
        OSStatus status;
        if (c.start)
        {
            // The leading 2 is the number of arguments that follow, pitch and velocity.
            const MusicDeviceNoteParams note{2, c.pitch, c.velocity};
            status = MusicDeviceStartNote(unit.unit(), 0, c.group, &id, c.offset, &note);
            EXPECT_EQ(id, c.expectedId);
        }
        else
            status = MusicDeviceStopNote(unit.unit(), c.group, c.stopId, c.offset);
        EXPECT_EQ(status, noErr);
        // An ASSERT, because the next line reads the first event.
        ASSERT_EQ(plugin.eventCalls, 1);
        expectEvent(plugin.events[0], int32_t(c.offset), c.status, c.data1, c.data2);
    }
}

TEST(CPlugInMidi, NoteCallsOnAnUninitialisedUnitReachNoEngine)
{
    // Left uninitialised on purpose. Both note calls are refused before any event is built, in
    // contrast to plain MIDI messages, which pass in this state.
    TestUnit unit;
    const MusicDeviceNoteParams note{2, 60.0f, 100.0f};
    NoteInstanceID id = 0;
    EXPECT_EQ(MusicDeviceStartNote(unit.unit(), 0, 0, &id, 0, &note), kAudioUnitErr_Uninitialized);
    EXPECT_EQ(MusicDeviceStopNote(unit.unit(), 0, 60, 0), kAudioUnitErr_Uninitialized);
    EXPECT_EQ(unit.plugin().eventCalls, 0);
}

TEST(CPlugInMidi, MidiMessagesArriveSplitAndRejoinedWhateverTheEngineAnswers)
{
    struct Case
    {
        uint32_t status;
        uint32_t data1;
        uint32_t data2;
        uint32_t offset;
        // What processEvents answers. The host gets noErr for each of these values.
        int32_t engineAnswer;
    } cases[] = {
        {0x90, 60, 100, 0, 0},
        {0xB5, 7, 127, 511, 1},
        {0xE3, 0, 64, 3, -1},
        {0xC0, 12, 0, 1, 42},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.status);
        TestUnit unit;
        TestPlugIn& plugin = unit.plugin();
        plugin.eventAnswer = c.engineAnswer;
        // No initialisation needed: MIDI requests pass on at once.
        EXPECT_EQ(MusicDeviceMIDIEvent(unit.unit(), c.status, c.data1, c.data2, c.offset), noErr);
        ASSERT_EQ(plugin.eventCalls, 1);
        // The status is taken apart into kind and channel on the way and has to arrive whole
        // again: 0xB5 goes in and 0xB5 comes out.
        expectEvent(plugin.events[0], int32_t(c.offset), uint8_t(c.status), uint8_t(c.data1), uint8_t(c.data2));
        // Kind and channel are separate arguments here, 0x80 and 0x05, and are joined to 0x85. The
        // answer is 0 even when the engine has answered 42 or -1.
        EXPECT_EQ(plugin.sendMidiEvent(0x80, 0x05, 1, 2, 7), 0);
        expectEvent(plugin.events[1], 7, 0x85, 1, 2);
    }
}

}  // namespace

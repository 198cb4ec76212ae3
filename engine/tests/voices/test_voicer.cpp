// The voice pool: MIDI parsing, channel state, allocation and stealing,
// pedals, held notes and the block split of render.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/voices/voice.h"
#include "engine/voices/voicer.h"
#include "plugin/adaptor/midievent.h"
#include "testsupport/allocationcounter.h"

namespace
{

// Logs the calls the pool makes, into fixed storage so that the
// allocation test sees nothing of its own.
class RecordingVoice : public Voice
{
public:
    // One logged call. Frames and offset carry information only for 'r'; the other kinds store 0
    // for both.
    struct Call
    {
        char what;  // 'r' render, 'R' release, 'S' stop, 'F' resources freed
        int frames, offset;
    };

    RecordingVoice() : Voice(nullptr, 0) {}

    void renderBlock(float**, float**, int frames, int offset) override { log('r', frames, offset); }
    bool release() override
    {
        // The log entry stands in for a real release: the voice keeps no envelope, so it stays
        // active and goes on being rendered.
        log('R', 0, 0);
        return true;
    }
    bool stop() override
    {
        log('S', 0, 0);
        // The answer decides what the pool does with a stolen voice. False lets it free the
        // resources and drop the voice at once; true keeps the voice active while it fades.
        return stopFades;
    }
    void releaseResources() override { log('F', 0, 0); }

    void log(char what, int frames, int offset)
    {
        // Calls beyond the 64th are dropped, which keeps long runs within the array and free of
        // allocations.
        if (callCount < 64)
            calls[callCount++] = {what, frames, offset};
    }
    // Builds the text the render test compares: a render of 212 frames at offset 300 becomes
    // "r212@300 ", other calls become their letter and a space. The order of calls is kept, so a
    // release between two renders shows.
    std::string trace() const
    {
        std::string text;
        for (int i = 0; i < callCount; ++i)
            text += calls[i].what == 'r'
                        ? "r" + std::to_string(calls[i].frames) + "@" + std::to_string(calls[i].offset) + " "
                        : std::string(1, calls[i].what) + " ";
        return text;
    }
    // Searches the logged calls only, so it can miss a kind that first occurs after the log is
    // full.
    bool saw(char what) const
    {
        for (int i = 0; i < callCount; ++i)
            if (calls[i].what == what)
                return true;
        return false;
    }

    Call calls[64];
    int callCount = 0;
    bool stopFades = false;
};

// Couples a Voicer with typed pointers to its voices, so that tests can read the logs. Deleting
// the voices is left to the Voicer; the vector must not do it as well.
struct Pool
{
    explicit Pool(int count, bool stopFades = false) : voicer(nullptr, 0)
    {
        for (int i = 0; i < count; ++i)
        {
            auto* voice = new RecordingVoice;
            voice->stopFades = stopFades;
            voices.push_back(voice);
            voicer.attachVoice(voice);
        }
    }
    // Counts the voices of a key that still sound as held notes. A voice kept by a pedal counts,
    // because its note-off has not been carried out; one that was stolen or has received its
    // note-off does not, even if it is still active.
    int playing(int key) const
    {
        int count = 0;
        for (Voice* v = voicer.activeHead; v != nullptr; v = v->next)
            count += v->state == 1 && v->key == key && !v->stolen && !v->noteOffReceived;
        return count;
    }
    Voicer voicer;
    std::vector<RecordingVoice*> voices;  // owned by the pool
};

// Logs note operations as text instead of starting voices.
class NoteLog : public Voicer
{
public:
    NoteLog() : Voicer(nullptr, 0) {}
    void noteOn(int16_t channel, int16_t key, int16_t velocity, int offset) override
    {
        text += "on " + std::to_string(channel) + "/" + std::to_string(key) + "/" + std::to_string(velocity) + "@" +
                std::to_string(offset) + " ";
    }
    void noteOff(int16_t channel, int16_t key, int offset, bool) override
    {
        // The parser stores the release velocity as a fraction of 127. Adding 0.5 before
        // truncating restores the MIDI value despite rounding errors, so 64 / 127 comes back as
        // 64.
        text += "off " + std::to_string(channel) + "/" + std::to_string(key) + "/" +
                std::to_string(int(releaseVelocity * 127 + 0.5)) + "@" + std::to_string(offset) + " ";
    }
    std::string text;
};

TEST(Voicer, ParsesRunningStatusSystemBytesAndChannels)
{
    struct Case
    {
        const char* name;
        std::vector<int> bytes;
        bool channelFromStatus;
        const char* expected;
    };
    const Case cases[] = {
        {"running status", {0x90, 60, 100, 62, 100}, true, "on 0/60/100@7 on 0/62/100@7 "},
        {"system byte drops data", {0x91, 60, 100, 0xF8, 62, 100}, true, "on 1/60/100@7 "},
        {"velocity 0 is note-off", {0x92, 60, 0}, true, "off 2/60/0@7 "},
        {"note-off velocity", {0x83, 61, 127}, true, "off 3/61/127@7 "},
        {"channel from status off", {0x95, 60, 100, 0x8F, 60, 64}, false, "on 0/60/100@7 off 0/60/64@7 "},
        {"data before any status", {60, 100}, true, ""},
        {"bytes sign-extended", {-0x70, 60, 100}, true, "on 0/60/100@7 "},
    };
    for (const Case& c : cases)
    {
        NoteLog log;
        log.channelFromStatus = c.channelFromStatus;
        // Only status bytes are given offset 7; data bytes get 0. The expected "@7" therefore
        // shows that a note takes its offset from the status byte, also under running status.
        // Negative values count as status bytes: -0x70 has the low eight bits 0x90.
        for (int byte : c.bytes)
            log.parseMidiByte(byte, byte < 0 || byte >= 0x80 ? 7 : 0);
        EXPECT_EQ(log.text, c.expected) << c.name;
    }
}

TEST(Voicer, EventListReachesTheParserWithDetuneAndOffset)
{
    NoteLog log;
    MidiEvent on;
    on.midiData[0] = 0x90;
    on.midiData[1] = 64;
    on.midiData[2] = 90;
    on.detune = -25;
    on.deltaFrames = 33;
    // The copy keeps offset 33 and detune -25, so only the bytes set below differ.
    MidiEvent program = on;
    program.midiData[0] = 0xC4;
    program.midiData[1] = 5;
    program.midiData[2] = 0x90;  // not a byte of a program change
    MidiEvent other = on;
    // This event carries the same note-on bytes, so a second "on" in the log would mean that its
    // type was ignored.
    other.type = 6;
    MidiEvent* list[] = {&on, &other, &program};
    MidiEventList events;
    events.numEvents = 3;
    events.events = list;
    log.processEvents(&events);
    EXPECT_EQ(log.text, "on 0/64/90@33 ");
    // The -25 of the events must not remain for notes that arrive later.
    EXPECT_EQ(log.noteOnDetune, 0.0);
    EXPECT_EQ(log.getChannelProgram(4), 5);
    EXPECT_EQ(log.programChangeMask, 1u << 4);
    // Reading the flag clears it, so the second call returns false.
    EXPECT_TRUE(log.takeControllerChanged());
    EXPECT_FALSE(log.takeControllerChanged());
}

TEST(Voicer, ControllerValuesAndCurves)
{
    Voicer voicer(nullptr, 4);
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ(voicer.channelVolumes[c], 99.0 / 127.0) << c;
    // The arguments are the low and the high seven bits: 0x40 x 128 = 8192 is the centre and gives
    // 0. The largest value, 127 x 128 + 127 = 16383, stays just below 1.
    voicer.pitchBend(0, 0x00, 0x40);
    EXPECT_EQ(voicer.channelPitchBend[0], 0.0);
    voicer.pitchBend(1, 0x7F, 0x7F);
    EXPECT_EQ(voicer.channelPitchBend[1], 16383.0 / 8192.0 - 1.0);
    voicer.channelVolume(2, 99);
    EXPECT_EQ(voicer.channelVolumes[2], 99.0 / 127.0);
    voicer.channelPan(3, 64);
    // Pan 64 must be exactly the centre, whereas 64 / 127 would be about 0.504.
    EXPECT_EQ(voicer.channelPans[3], 0.5);

    // A new curve keeps each channel's controller value.
    voicer.setMidiVolumeCurve(2);
    EXPECT_EQ(voicer.channelVolumes[5], (99.0 * 99.0) / (127.0 * 127.0));

    struct MapCase
    {
        int type, in, out;
    };
    // The expected values fit a square for type 2, 64 x 64 / 127 = 32.25 cut to 32, and a root for
    // type 1, the root of 1 x 127 = 11.27 cut to 11. Type 0 comes last and leaves the unchanged
    // map that the next check needs.
    const MapCase maps[] = {{2, 64, 32}, {2, 127, 127}, {1, 1, 11}, {3, 5, 127}, {0, 77, 77}};
    for (const MapCase& m : maps)
    {
        voicer.setChannelVelocityCurve(6, m.type, nullptr);
        EXPECT_EQ(voicer.velocityMap[6][m.in], m.out) << m.type << " " << m.in;
    }
    // An unknown type keeps the map but is stored.
    voicer.setChannelVelocityCurve(6, 9, nullptr);
    EXPECT_EQ(voicer.velocityCurveType[6], 9);
    EXPECT_EQ(voicer.velocityMap[6][77], 77);
    // The table runs from -1 down to -128. The last value has no positive counterpart in int8_t,
    // so a plain negation could not bring it into range. Map entries must not be negative, as they
    // serve as velocities.
    int8_t table[128];
    for (int i = 0; i < 128; ++i)
        table[i] = int8_t(-1 - i);
    voicer.setChannelVelocityCurve(6, -1, table);
    for (int i = 0; i < 128; ++i)
        ASSERT_GE(voicer.velocityMap[6][i], 0) << i;
}

TEST(Voicer, StealsAtTheLimitByMode)
{
    struct Case
    {
        const char* name;
        int polyphony, stealMode;
        std::vector<std::pair<int, double>> notes;  // key, level once started
        int firstStealAt;                           // note number (1-based), 0 none
        int victim;                                 // index into notes
    };
    const Case cases[] = {
        {"limit half the voices", 0, 0, {{60, 1}, {61, 1}, {62, 1}, {63, 1}, {64, 1}}, 5, 0},
        {"polyphony", 3, 0, {{60, 1}, {61, 1}, {62, 1}, {63, 1}}, 4, 0},
        {"quietest", 0, 1, {{60, 0.5}, {61, 0.2}, {62, 0.9}, {63, 0.8}, {64, 1}}, 5, 1},
        {"treble before three bass", 0, 2, {{40, 0.1}, {41, 0.5}, {42, 0.5}, {70, 0.9}, {72, 1}}, 5, 3},
        {"quietest of four bass", 0, 2, {{40, 0.5}, {41, 0.1}, {42, 0.5}, {43, 0.5}, {72, 1}}, 5, 1},
    };
    for (const Case& c : cases)
    {
        Pool pool(8);
        // With polyphony 0 the limit comes from the pool: eight voices allow four notes, and the
        // fifth steals. A polyphony of 3 moves the steal to the fourth note.
        pool.voicer.setPolyphony(c.polyphony);
        pool.voicer.stealMode = uint8_t(c.stealMode);
        std::vector<Voice*> started;
        for (size_t i = 0; i < c.notes.size(); ++i)
        {
            const int activeBefore = pool.voicer.activeCount;
            Voice* voice = pool.voicer.startVoice(0, int16_t(c.notes[i].first), 100, 0, true);
            ASSERT_NE(voice, nullptr);
            // The level is written after the start, so the note that steals has no influence
            // through its own listed level; the choice rests on those of the earlier notes.
            voice->level = c.notes[i].second;
            started.push_back(voice);
            // stop() returns false in this pool, so the victim leaves the active list at once. One
            // voice goes and one comes, and an unchanged count means a steal.
            const bool stole = pool.voicer.activeCount == activeBefore;
            EXPECT_EQ(stole, int(i) + 1 == c.firstStealAt) << c.name << " note " << i + 1;
        }
        auto* victim = static_cast<RecordingVoice*>(started[size_t(c.victim)]);
        EXPECT_TRUE(victim->saw('S')) << c.name;
        EXPECT_TRUE(victim->saw('F')) << c.name;
        for (Voice* voice : started)
            if (voice != victim)
            {
                EXPECT_FALSE(static_cast<RecordingVoice*>(voice)->saw('S')) << c.name << " key " << int(voice->key);
            }
    }
}

TEST(Voicer, ReusesTheOldestVoiceOnlyAfterItsResourcesWentBack)
{
    Pool pool(8, true);
    for (int key = 40; key < 48; ++key)
        pool.voicer.noteOn(0, int16_t(key), 100, 0);
    // stop() reports a fade here, so stolen voices stay active. Eight notes go past the limit of
    // four, yet all eight voices remain in the list.
    EXPECT_EQ(pool.voicer.activeCount, 8);
    RecordingVoice* oldest = pool.voices[7];  // the free list hands out the last attached first
    ASSERT_EQ(pool.voicer.activeTail, oldest);
    EXPECT_TRUE(oldest->stolen);
    EXPECT_FALSE(oldest->saw('F'));
    // No voice is free now, so this note must take over the fading voice at the tail. Its
    // resources have to go back before it restarts, or those of the old note would be lost.
    pool.voicer.noteOn(0, 50, 100, 0);
    EXPECT_EQ(pool.voicer.activeHead, oldest);
    EXPECT_TRUE(oldest->saw('F'));
    EXPECT_EQ(oldest->key, 50);
    EXPECT_FALSE(oldest->stolen);
}

TEST(Voicer, RestruckKeyReleasesItsVoiceUnlessKept)
{
    for (int keep = 0; keep < 2; ++keep)
    {
        Pool pool(8);
        pool.voicer.keepRestruckVoices = uint8_t(keep);
        Voice* first = pool.voicer.startVoice(0, 60, 100, 0, true);
        pool.voicer.startVoice(0, 60, 100, 0, true);
        // Both voices stay active either way: a released voice still sounds until its release
        // ends.
        EXPECT_EQ(static_cast<RecordingVoice*>(first)->saw('R'), keep == 0);
        EXPECT_EQ(pool.voicer.activeCount, 2);
    }
}

TEST(Voicer, RenderSplitsTheBlockAtStartAndRelease)
{
    Pool pool(2);
    auto* voice = static_cast<RecordingVoice*>(pool.voicer.startVoice(0, 60, 100, 100, true));
    // Offsets count from the start of the next block to be rendered. The voice plays 300 - 100 =
    // 200 frames, is released, and plays the remaining 512 - 300 = 212.
    pool.voicer.noteOff(0, 60, 300, false);
    pool.voicer.render(nullptr, nullptr, 512);
    EXPECT_EQ(voice->trace(), "r200@100 R r212@300 ");
    // Released with no pending offsets: release again, every block.
    pool.voicer.render(nullptr, nullptr, 512);
    EXPECT_EQ(voice->trace(), "r200@100 R r212@300 R r512@0 ");

    // A start two blocks ahead and a release in the block after it.
    Pool later(2);
    auto* delayed = static_cast<RecordingVoice*>(later.voicer.startVoice(0, 60, 100, 600, true));
    // Both offsets are counted down block by block. The start at 600 falls at 600 - 512 = 88 in
    // the second block, leaving 424 frames; the release at 1100 falls at 1100 - 1024 = 76 in the
    // third, leaving 436. The first block renders nothing.
    later.voicer.noteOff(0, 60, 1100, false);
    for (int block = 0; block < 3; ++block)
        later.voicer.render(nullptr, nullptr, 512);
    EXPECT_EQ(delayed->trace(), "r424@88 r76@0 R r436@76 ");
}

TEST(Voicer, PedalsDeferNoteOffs)
{
    // Sustain: the note-off only marks; lifting the pedal releases at its
    // offset.
    Pool sustain(4);
    Voice* held = sustain.voicer.startVoice(0, 60, 100, 0, true);
    sustain.voicer.sustainPedal(0, 127, 0);
    sustain.voicer.noteOff(0, 60, 10, false);
    EXPECT_TRUE(held->sustained);
    EXPECT_FALSE(held->noteOffReceived);
    sustain.voicer.sustainPedal(0, 0, 40);
    EXPECT_FALSE(held->sustained);
    EXPECT_TRUE(held->noteOffReceived);
    // The delay comes from lifting the pedal at 40, not from the earlier note-off at 10.
    EXPECT_EQ(held->releaseDelay, 40);

    // Sostenuto: the key down at pedal-down sounds on after its note-off,
    // a key struck later does not.
    Pool sostenuto(4);
    sostenuto.voicer.sostenutoEnabled[0] = 1;
    sostenuto.voicer.startVoice(0, 60, 100, 0, true);
    // Pressing the pedal captures the keys that are down at this moment, so the order of these
    // calls is the test: key 60 comes before it, key 64 after.
    sostenuto.voicer.sostenutoPedal(0, 127, 0);
    sostenuto.voicer.noteOn(0, 64, 100, 0);
    sostenuto.voicer.noteOff(0, 60, 0, false);
    sostenuto.voicer.noteOff(0, 64, 0, false);
    EXPECT_EQ(sostenuto.playing(60), 1);
    EXPECT_EQ(sostenuto.playing(64), 0);
    // Lifting the pedal carries out the note-off that key 60 has been waiting for.
    sostenuto.voicer.sostenutoPedal(0, 0, 0);
    EXPECT_EQ(sostenuto.playing(60), 0);

    // Soft pedal scales the velocities parsed after it.
    Pool soft(4);
    soft.voicer.softEnabled[0] = 1;
    soft.voicer.softDown[0] = 1;
    // The note goes through the parser because the scaling happens there: velocity 100 arrives as
    // 85.
    for (int byte : {0x90, 60, 100})
        soft.voicer.parseMidiByte(byte, 0);
    EXPECT_EQ(soft.voicer.lastStartedVoice->velocityValue, 85);
}

TEST(Voicer, HeldNoteModeRestrikesThePreviousNote)
{
    Pool pool(8);
    pool.voicer.setHeldNoteMode(0, true);
    pool.voicer.noteOn(0, 60, 90, 0);
    pool.voicer.noteOn(0, 64, 100, 0);
    // Key 60 is still held, so letting go of 64 starts it again with its own velocity of 90, not
    // the 100 of the released note. One held key remains.
    pool.voicer.noteOff(0, 64, 0, false);
    ASSERT_NE(pool.voicer.lastStartedVoice, nullptr);
    EXPECT_EQ(pool.voicer.lastStartedVoice->key, 60);
    EXPECT_EQ(pool.voicer.lastStartedVoice->velocityValue, 90);
    EXPECT_EQ(pool.voicer.heldCount[0], 1);

    // This pool has no voices at all, which shows that held keys are recorded even when no voice
    // can start.
    Voicer full(nullptr, 0);
    full.setHeldNoteMode(1, true);
    for (int key = 0; key < 16; ++key)
        full.noteOn(1, int16_t(40 + key), 100, 0);
    EXPECT_EQ(full.heldCount[1], 15);
    // The list holds 15 keys. Slot 14 contains 40 + 14 = 54, so the sixteenth key, 55, was dropped
    // and did not overwrite an entry.
    EXPECT_EQ(full.heldNotes[1][14][0], 54);
}

TEST(Voicer, AllNotesOffAndDestructionFreeEveryVoice)
{
    Pool pool(8);
    for (int key = 60; key < 63; ++key)
        pool.voicer.noteOn(2, int16_t(key), 100, 0);
    // The message names channel 5 while the notes play on channel 2: all notes off reaches voices
    // on other channels too.
    for (int byte : {0xB5, 123, 0})
        pool.voicer.parseMidiByte(byte, 0);
    // Voices are handed out from the last attached, so the three notes took 7, 6 and 5.
    for (int i = 5; i < 8; ++i)
        EXPECT_TRUE(pool.voices[size_t(i)]->releasing) << i;
    // Each word covers 32 keys, so keys 60 to 62 are bits 28 to 30 of word 1.
    EXPECT_EQ(pool.voicer.keyDown[2][1], 0u);
    // The pool is destroyed with active voices: ASan reports any leak.
}

TEST(Voicer, RealTimePathAllocatesNothing)
{
    // Without the installed hook the counter would stay at 0 and the test would pass without
    // measuring anything.
    ASSERT_TRUE(orvtest::AllocationCounter::isInstalled());
    Pool pool(16, true);
    pool.voicer.stealMode = 2;
    float left[256] = {};
    float right[256] = {};
    float* outputs[] = {left, right};
    MidiEvent events[6];
    MidiEvent* list[6];
    for (int i = 0; i < 6; ++i)
        list[i] = &events[i];
    MidiEventList eventList;
    eventList.numEvents = 6;
    eventList.events = list;
    // Counting starts after the pool, its voices and the event list exist, since building them
    // allocates.
    orvtest::AllocationCounter counter;
    for (int block = 0; block < 1000; ++block)
    {
        // Keys run from 30 to 89, crossing bass and treble for steal mode 2; the second note at
        // key + 3 reaches 92 and stays a valid data byte.
        const uint8_t key = uint8_t(30 + block % 60);
        // Each block mixes two note-ons, a note-off, both pedals and a pitch bend. Sustain goes
        // down in even blocks and up in odd ones, so deferred note-offs pile up and are then
        // carried out. With two new notes a block, 16 voices soon run out, which exercises
        // stealing and reuse.
        const uint8_t bytes[6][3] = {
            {0x90, key, 100}, {0x90, uint8_t(key + 3), 80},   {0xB0, 64, uint8_t(block % 2 ? 0 : 127)}, {0x80, key, 30},
            {0xB0, 66, 127},  {0xE0, 0, uint8_t(block % 128)}};
        for (int i = 0; i < 6; ++i)
        {
            events[i].midiData[0] = bytes[i][0];
            events[i].midiData[1] = bytes[i][1];
            events[i].midiData[2] = bytes[i][2];
            // Offsets rise from 0 to 200 and so stay inside the 256-frame block.
            events[i].deltaFrames = i * 40;
        }
        pool.voicer.processEvents(&eventList);
        pool.voicer.render(nullptr, outputs, 256);
    }
    EXPECT_EQ(counter.stop(), 0u);
}

}  // namespace

// Alternate steps: round robin in each mode, control keys, chords, per-key
// positions, key switches, list edits, copies and the stream record.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/object/cmref.h"
#include "engine/programs/alternate.h"
#include "engine/programs/vstsamplerpatch.h"
#include "plugin/streams/vstmemorystream.h"

namespace
{

// Plays a list of steps in turn and checks which key value each note gets. For a note,
// checkControlKey runs first: it handles the control keys and notes that belong to a chord, and a
// false result means advance should be called to return the next step's value and move on. The
// object keeps a current and a next position, shared and per key, which mode changes reset and
// list edits adjust. The record tests feed readChunk bytes built by hand, so the stored layout is
// checked without relying on writeChunk.
void addSteps(Alternate& alternate, std::initializer_list<int16_t> values)
{
    for (int16_t value : values)
        ASSERT_NE(alternate.addStep(("Step " + std::to_string(value)).c_str(), value), nullptr);
}

std::vector<int32_t> advances(Alternate& alternate, int32_t count, int32_t key = 60)
{
    std::vector<int32_t> values;
    for (int32_t k = 0; k < count; ++k)
        values.push_back(alternate.advance(key));
    return values;
}

// Big-endian record bytes written by hand.
struct Record
{
    std::vector<uint8_t> bytes;
    // The cast to unsigned keeps the bit pattern of negative values, so -1 becomes FF FF.
    // Returning the record lets calls be chained in field order.
    Record& i16(int16_t v)
    {
        bytes.push_back(uint8_t(uint16_t(v) >> 8));
        bytes.push_back(uint8_t(v));
        return *this;
    }
    Record& i32(int32_t v)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(uint8_t(uint32_t(v) >> shift));
        return *this;
    }
    Record& text(const std::string& s)
    {
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    // Version, then a length covering everything after it.
    static Record framed(int32_t version, const Record& body)
    {
        // The length leaves out the 8 bytes of version and length themselves, so the record ends
        // at 8 + length.
        Record r;
        r.i32(version).i32(int32_t(body.bytes.size()));
        r.bytes.insert(r.bytes.end(), body.bytes.begin(), body.bytes.end());
        return r;
    }
};

// enabled, stopped, mode 1, minTime 40, resetKey 5, stopKey 6, then steps.
Record header(int32_t stepCount)
{
    // These fields take 2 + 2 + 4 + 4 + 2 + 2 + 4 = 20 bytes, a size the version table below
    // counts on.
    Record r;
    r.i16(1).i16(1).i32(1).i32(40).i16(5).i16(6).i32(stepCount);
    return r;
}

// setMode puts the next position at the mode's start: step 0 for forward, the last step for
// backward. That is why the backward run begins at 30 although the forward run had stopped before
// 20. advance returns the step at the next position and only then moves it.
TEST(Alternate, RoundRobinInEachMode)
{
    Alternate alternate;
    addSteps(alternate, {10, 20, 30});
    alternate.setMode(Alternate::kForward);
    EXPECT_EQ(advances(alternate, 4), (std::vector<int32_t>{10, 20, 30, 10}));
    alternate.setMode(Alternate::kBackward);
    EXPECT_EQ(advances(alternate, 4), (std::vector<int32_t>{30, 20, 10, 30}));
    alternate.setMode(Alternate::kRandom);
    for (int32_t value : advances(alternate, 200))
        EXPECT_TRUE(value == 10 || value == 20 || value == 30) << value;
    EXPECT_GE(alternate.getNextStep(), 0);
    EXPECT_LE(alternate.getNextStep(), 2);
    // An unknown mode stays where it is.
    alternate.setMode(7);
    const int32_t before = alternate.getNextStep();
    advances(alternate, 3);
    EXPECT_EQ(alternate.getNextStep(), before);

    // Without steps the backward start, count - 1, is -1. advance must then return -1 and leave
    // the position alone, as there is nothing to index or wrap around.
    const struct
    {
        int32_t mode;
        int32_t position;
    } empty[] = {{Alternate::kForward, 0}, {Alternate::kBackward, -1}, {Alternate::kRandom, 0}};
    for (const auto& c : empty)
    {
        Alternate none;
        none.setMode(c.mode);
        EXPECT_EQ(none.advance(60), -1) << c.mode;
        EXPECT_EQ(none.getNextStep(), c.position) << c.mode;
        EXPECT_EQ(none.getCurrentValue(60), -1) << c.mode;
    }
}

// By default key 0 resets, key 1 both stops and starts, and key 2 switches per-key mode.
// checkControlKey returns true for a press it has used up, and the next position moves only when a
// key resets it.
TEST(Alternate, ControlKeysNeverAdvance)
{
    Alternate alternate;
    addSteps(alternate, {10, 20, 30});
    alternate.setMode(Alternate::kForward);
    alternate.advance(60);  // next is now step 1
    const struct
    {
        int32_t key;
        bool stopped, perKey;
        int32_t next;  // shared next position afterwards
    } presses[] = {
        {1, true, false, 1},   // stop and start share key 1: toggles
        {1, false, false, 1},  //
        {1, true, false, 1},   //
        {2, true, true, 0},    // mode key toggles per-key mode and resets
        {2, true, false, 0},   //
        {0, true, false, 0},   // reset
        {1, false, false, 0},  //
    };
    // The presses act on one object, so each row depends on the rows before it: the reset in the
    // sixth row leaves the stop from the third in force, and the last row lifts it.
    for (const auto& p : presses)
    {
        EXPECT_TRUE(alternate.checkControlKey(p.key, 0)) << p.key;
        EXPECT_EQ(alternate.stopped, p.stopped) << p.key;
        EXPECT_EQ(alternate.isPerKey(), p.perKey) << p.key;
        EXPECT_EQ(alternate.getNextStep(), p.next) << p.key;
    }
    EXPECT_FALSE(alternate.checkControlKey(60, 0));

    // Separate stop and start keys; a stopped advance plays the next step
    // without moving.
    alternate.startKey = 3;
    // Once start has a key of its own, the stop key no longer toggles: pressing it twice still
    // leaves the player stopped.
    EXPECT_TRUE(alternate.checkControlKey(1, 0));
    EXPECT_TRUE(alternate.checkControlKey(1, 0));
    EXPECT_TRUE(alternate.stopped);
    // While stopped, an ordinary key is reported as held too, which tells the caller not to expect
    // a new step.
    EXPECT_TRUE(alternate.checkControlKey(60, 0));
    EXPECT_EQ(alternate.advance(60), 10);
    EXPECT_EQ(alternate.advance(60), 10);
    EXPECT_EQ(alternate.getCurrentStep(), 0);
    EXPECT_TRUE(alternate.checkControlKey(3, 0));
    EXPECT_FALSE(alternate.stopped);
    // Keys compare as 16-bit values.
    EXPECT_TRUE(alternate.checkControlKey(0x10000, 0));
}

// A note no more than minTime after the last advance belongs to the same chord and repeats its
// value. With 50, the note at 1050 still counts towards 1000, while 1051 starts a new step. Held
// notes do not extend the window, because the time kept is that of the last advance, not of the
// last note.
TEST(Alternate, ChordWindowAndTimeJumps)
{
    Alternate alternate;
    addSteps(alternate, {10, 20, 30});
    alternate.setMode(Alternate::kForward);
    alternate.minTime = 50;
    const struct
    {
        int32_t time;
        bool held;  // true: part of the chord, no advance
        int32_t lastAdvance;
    } notes[] = {
        {1000, false, 1000}, {1020, true, 1000}, {1050, true, 1000},  // exactly minTime still belongs
        {1051, false, 1051}, {1060, true, 1051}, {900, false, 900},   // time went backwards
        {950, true, 900},
    };
    int32_t played = -1;
    std::vector<int32_t> values;
    for (const auto& n : notes)
    {
        const bool held = alternate.checkControlKey(60, n.time);
        EXPECT_EQ(held, n.held) << n.time;
        // The time is already updated here, before advance is called, so checkControlKey is what
        // records it.
        EXPECT_EQ(alternate.getLastAdvanceTime(), n.lastAdvance) << n.time;
        if (!held)
            played = alternate.advance(60);
        values.push_back(played);
    }
    EXPECT_EQ(values, (std::vector<int32_t>{10, 10, 10, 20, 20, 30, 30}));
    // With minTime 0 a gap of 1 is enough for a new step.
    alternate.minTime = 0;
    EXPECT_FALSE(alternate.checkControlKey(60, 901));
}

// In per-key mode each key walks the list by itself: key 62 starts at 10 after key 60 has played
// 10 and 20, and key 60 then goes on with 30.
TEST(Alternate, PerKeyPositionsAndKeySwitches)
{
    Alternate alternate;
    addSteps(alternate, {10, 20, 30});
    alternate.setPerKey(true);
    EXPECT_EQ(advances(alternate, 2, 60), (std::vector<int32_t>{10, 20}));
    EXPECT_EQ(alternate.getNextStep(), 2);
    EXPECT_EQ(alternate.advance(62), 10);
    EXPECT_EQ(alternate.getNextStep(), 1);  // the shared position moves too
    EXPECT_EQ(alternate.getNextStepOfKey(62), 1);
    EXPECT_EQ(alternate.getNextStepOfKey(60), 2);
    EXPECT_EQ(alternate.getCurrentValue(60), 20);
    EXPECT_EQ(alternate.advance(60), 30);
    // Keys outside 0..127 play the shared position and never touch memory
    // outside the per-key tables.
    EXPECT_EQ(alternate.getNextValue(200), -1);
    // With per-key mode off the key selects no table, so -5 is harmless and plays the shared
    // position, which is step 0 here.
    alternate.setPerKey(false);
    EXPECT_EQ(alternate.advance(-5), 10);

    alternate.addStep("Minus", -1);
    const struct
    {
        int32_t key;
        bool found;
        int32_t index;
    } switches[] = {{20, true, 1}, {-1, true, 3}, {65535, false, 3}, {31, false, 3}};
    // Here the key is compared at full width, unlike the control keys: 65535 does not match the
    // step stored as -1. A hit moves the current step and the next position of the keys, a miss
    // leaves both where they were.
    for (const auto& s : switches)
    {
        EXPECT_EQ(alternate.selectStepByKey(s.key), s.found) << s.key;
        EXPECT_EQ(alternate.getCurrentStep(), s.index) << s.key;
        EXPECT_EQ(alternate.getNextStepOfKey(127), s.index) << s.key;
    }
}

// Passing true to removeStep deletes the step and returns null; passing false hands the step to
// the caller, who then owns it. An index outside the list changes nothing.
TEST(Alternate, ListEditsKeepPositionsInRange)
{
    Alternate alternate;
    addSteps(alternate, {10, 20, 30});
    EXPECT_EQ(alternate.getCurrentStep(), 2);  // addStep moves to the new step
    EXPECT_EQ(alternate.removeStep(2, true), nullptr);
    EXPECT_EQ(alternate.getCurrentStep(), 1);
    EXPECT_EQ(alternate.getNextStep(), 1);
    EXPECT_EQ(alternate.removeStep(5, true), nullptr);
    EXPECT_EQ(alternate.getStepCount(), 2);

    // The step belongs to the test until release() gives it back through insertStep; keeping it in
    // the unique_ptr as well would free it twice.
    std::unique_ptr<AlternateStep> taken(alternate.removeStep(0, false));
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->keySwitch, 10);
    EXPECT_EQ(alternate.getCurrentStep(), 1);  // not the current step: unchanged
    alternate.insertStep(taken.release(), 0);
    alternate.addStep(nullptr, 40);
    // 10 20 40: move the head behind the end, then the last to the front.
    alternate.moveStep(0, 9);
    // The target 9 is cut to the last place, giving 20 40 10, and the current position is where
    // the moved step landed. The second move restores 10 20 40 with the position at 0.
    EXPECT_EQ(alternate.getCurrentStep(), 2);
    alternate.moveStep(2, 0);
    EXPECT_EQ(alternate.getCurrentStep(), 0);
    std::vector<int32_t> order;
    for (int32_t k = 0; k < alternate.getStepCount(); ++k)
        order.push_back(alternate.getStep(k)->keySwitch);
    EXPECT_EQ(order, (std::vector<int32_t>{10, 20, 40}));
    EXPECT_EQ(alternate.getStep(2)->name, nullptr);
    EXPECT_EQ(alternate.getStep(3), nullptr);
    EXPECT_EQ(alternate.getStep(-1), nullptr);

    Alternate single;
    addSteps(single, {7});
    single.moveStep(0, 0);
    EXPECT_EQ(single.getStepCount(), 1);
    EXPECT_EQ(single.getCurrentValue(0), 7);
    single.removeStep(0, true);
    // Removing the only step leaves no valid index, so the current position becomes -1.
    EXPECT_EQ(single.getCurrentStep(), -1);
    EXPECT_EQ(single.getStepCount(), 0);
}

// copyFrom replaces the steps and takes minTime, the reset and stop keys, the mode and both flags.
// The start key, the mode key and per-key mode stay as the target had them, here at their defaults
// 1, 2 and off.
TEST(Alternate, CopyKeepsOwnKeysAndProgramOwnsOne)
{
    Alternate source;
    addSteps(source, {10, 20});
    source.minTime = 30;
    source.resetKey = 11;
    source.stopKey = 12;
    source.startKey = 13;
    source.modeKey = 14;
    source.enabled = true;
    source.stopped = true;
    source.setPerKey(true);
    source.setMode(Alternate::kBackward);

    Alternate copy;
    addSteps(copy, {99});
    copy.copyFrom(source);
    // Copying onto itself must not clear the list first, or the source steps would be gone before
    // they are read.
    copy.copyFrom(copy);
    EXPECT_EQ(copy.getStepCount(), 2);
    EXPECT_STREQ(copy.getStep(1)->name, "Step 20");
    EXPECT_EQ(copy.getCurrentValue(0), 20);  // setMode reset to the last step
    EXPECT_EQ(copy.minTime, 30);
    EXPECT_EQ(copy.resetKey, 11);
    EXPECT_EQ(copy.stopKey, 12);
    EXPECT_TRUE(copy.enabled);
    EXPECT_TRUE(copy.stopped);
    EXPECT_EQ(copy.startKey, 1);
    EXPECT_EQ(copy.modeKey, 2);
    EXPECT_FALSE(copy.isPerKey());

    CmRef<VstSamplerPatch> program = CmRef<VstSamplerPatch>::adopt(new VstSamplerPatch(nullptr, nullptr, "Piano"));
    EXPECT_EQ(program->getAlternate(false), nullptr);
    // The program creates its Alternate on the first request with true and returns the same object
    // afterwards. It stays the owner, so the test does not delete it.
    Alternate* owned = program->getAlternate(true);
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(program->getAlternate(false), owned);
    owned->copyFrom(source);
}

// A missing name comes back as an empty string, and a name of 300 characters is stored with its
// first 255.
TEST(Alternate, RecordRoundTripAndVersions)
{
    Alternate source;
    addSteps(source, {36, -2});
    source.addStep(nullptr, 38);
    source.addStep(std::string(300, 'x').c_str(), 39);
    source.minTime = 25;
    source.resetKey = 21;
    source.stopKey = 22;
    source.startKey = 23;
    source.modeKey = 24;
    source.enabled = true;
    source.stopped = true;
    source.setMode(Alternate::kBackward);
    source.setPerKey(true);

    VstMemoryStream stream;
    stream.setSwapBytes(1);
    ASSERT_TRUE(source.writeChunk(stream));
    // This extra value must remain unread: the reader has to stop exactly 4 bytes before the end
    // of the stream.
    stream.writeInt32(0x7A7A7A7A);  // what follows the record
    stream.seek(0, 0);
    Alternate read;
    ASSERT_TRUE(read.readChunk(stream));
    EXPECT_EQ(stream.tell(), stream.getDataSize() - 4);
    EXPECT_EQ(read.getStepCount(), 4);
    EXPECT_STREQ(read.getStep(0)->name, "Step 36");
    EXPECT_EQ(read.getStep(1)->keySwitch, -2);
    EXPECT_STREQ(read.getStep(2)->name, "");
    EXPECT_EQ(std::string(read.getStep(3)->name), std::string(255, 'x'));
    EXPECT_EQ(read.minTime, 25);
    EXPECT_EQ(read.resetKey, 21);
    EXPECT_EQ(read.stopKey, 22);
    EXPECT_EQ(read.startKey, 23);
    EXPECT_EQ(read.modeKey, 24);
    EXPECT_TRUE(read.enabled);
    EXPECT_TRUE(read.stopped);
    EXPECT_EQ(read.getMode(), Alternate::kBackward);
    EXPECT_TRUE(read.isPerKey());
    EXPECT_EQ(read.getNextStepOfKey(100), 3);  // reset for the backward mode

    const struct
    {
        int32_t version;
        bool tail;       // startKey, modeKey and perKey stored
        int32_t extra;   // bytes a later version adds
        int64_t stopAt;  // where the read leaves the stream, -1 = record end
        int16_t startKey, modeKey;
        bool perKey;
    } versions[] = {
        {2, true, 0, 8 + 20 + 4 + 1 + 2, 1, 2, false},  // stops after the steps
        {3, true, 0, -1, 31, 2, false},
        {4, true, 0, -1, 31, 32, true},
        {5, true, 6, -1, 31, 32, true},
    };
    // Every row stores the same body, so only the version decides how much is used. Version 2
    // stops at 8 + 20 + 4 + 1 + 2 = 35 and keeps the default keys, version 3 takes the start key,
    // and version 4 also the mode key and per-key mode. For version 5 the length carries the
    // reader over six unknown bytes.
    for (const auto& v : versions)
    {
        Record body = header(1);
        body.i32(1).text("A").i16(50);
        body.i16(31).i16(32).i32(1);
        for (int32_t k = 0; k < v.extra; ++k)
            body.bytes.push_back(0xEE);
        Record record = Record::framed(v.version, body);
        record.i32(0x11223344);
        VstMemoryStream in(record.bytes.data(), int64_t(record.bytes.size()));
        in.setSwapBytes(1);
        Alternate alternate;
        EXPECT_TRUE(alternate.readChunk(in)) << v.version;
        EXPECT_EQ(in.tell(), v.stopAt < 0 ? int64_t(record.bytes.size()) - 4 : v.stopAt) << v.version;
        EXPECT_EQ(alternate.startKey, v.startKey) << v.version;
        EXPECT_EQ(alternate.modeKey, v.modeKey) << v.version;
        EXPECT_EQ(alternate.isPerKey(), v.perKey) << v.version;
        EXPECT_EQ(alternate.getStep(0)->keySwitch, 50) << v.version;
        EXPECT_EQ(alternate.getMode(), 1) << v.version;
        EXPECT_EQ(alternate.minTime, 40) << v.version;
    }
}

// A refused record still leaves the stream at its end, so whatever follows can be read. Steps read
// before the damage stay in the list, hence the count of 1.
TEST(Alternate, DamagedRecordsAreRefusedInPlace)
{
    const struct
    {
        const char* what;
        int32_t nameLength;
        bool cut;  // the record ends before its steps do
    } cases[] = {{"long name", 300, false}, {"negative name", -1, false}, {"cut short", 4, true}};
    for (const auto& c : cases)
    {
        Record body = header(2);
        body.i32(1).text("A").i16(50);
        // Over 300 bytes follow in the uncut cases, so the name is refused for its length value
        // and not because data ran out. With the cut, four bytes are promised and none follow.
        body.i32(c.nameLength);
        if (!c.cut)
            body.text(std::string(310, 'n')).i16(51).i16(1).i16(2).i32(0);
        Record record = Record::framed(4, body);
        const size_t end = record.bytes.size();
        if (!c.cut)
            record.i32(0x11223344);
        VstMemoryStream in(record.bytes.data(), int64_t(record.bytes.size()));
        in.setSwapBytes(1);
        Alternate alternate;
        EXPECT_FALSE(alternate.readChunk(in)) << c.what;
        EXPECT_EQ(in.tell(), int64_t(end)) << c.what;
        EXPECT_EQ(alternate.getStepCount(), 1) << c.what;
    }
    // A length that claims more than the stream holds.
    Record huge = Record::framed(4, header(100000));
    VstMemoryStream in(huge.bytes.data(), int64_t(huge.bytes.size()));
    in.setSwapBytes(1);
    Alternate alternate;
    // The count promises 100000 steps but the body ends right behind it, so the first step already
    // fails and none is added.
    EXPECT_FALSE(alternate.readChunk(in));
    EXPECT_EQ(alternate.getStepCount(), 0);
}

}  // namespace

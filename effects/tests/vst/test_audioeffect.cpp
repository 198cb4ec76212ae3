/*
 * Tests the effect base class from the host's side: through the record of flags, counts and
 * function entries, and through numbered requests whose arguments travel in index, value, pointer
 * and float. The effect's setters write into that record, so the tests read it to see what a host
 * would see. EditorLog and Lifecycle sit outside the objects they watch and can still be read
 * after those are deleted. CountingHost keeps one shared list of calls, which has to be reset
 * before a part that looks at it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "effects/vst/audioeffecteditor.h"
#include "effects/vst/audioeffectx.h"
#include "effects/tests/vst/test_vst_helpers.h"

namespace
{

using vsttest::CountingHost;
using vsttest::Lifecycle;
using vsttest::TestEffectX;

// Lives in the test and not in the editor, so it can still be read once the effect has deleted the
// editor. knobMode starts at -1 to tell no call from mode 0.
struct EditorLog
{
    int32_t opens = 0;
    int32_t closes = 0;
    int32_t idles = 0;
    int32_t knobMode = -1;
    AudioEffectKey lastKey{};
    bool destroyed = false;
};

class FakeEditor : public AudioEffectEditor
{
public:
    FakeEditor(EditorLog& log, bool succeeds) : log(log), succeeds(succeeds) {}
    ~FakeEditor() override { log.destroyed = true; }
    bool getRect(AudioEffectRect** rect) override
    {
        *rect = nullptr;
        return succeeds;
    }
    bool open(void*) override
    {
        ++log.opens;
        return succeeds;
    }
    void close() override { ++log.closes; }
    void idle() override { ++log.idles; }
    bool keyDown(AudioEffectKey& key) override
    {
        log.lastKey = key;
        return succeeds;
    }
    // Goes through keyDown, so lastKey holds whichever key event came last.
    bool keyUp(AudioEffectKey& key) override { return keyDown(key); }
    bool setKnobMode(int32_t mode) override
    {
        log.knobMode = mode;
        return succeeds;
    }

private:
    EditorLog& log;
    // The answer of all calls that return bool, so a test can follow both outcomes up to the host.
    bool succeeds;
};

TEST(AudioEffect, RecordAsConstructedAndItsFlagSetters)
{
    TestEffectX effect;
    const AudioEffectRecord& record = *effect.getEffectRecord();
    EXPECT_EQ(record.magic, 0x56737450);  // 'VstP'
    EXPECT_EQ(record.flags, 0x10);
    EXPECT_EQ(record.programCount, 4);
    EXPECT_EQ(record.parameterCount, 15);
    EXPECT_EQ(record.inputCount, 1);
    EXPECT_EQ(record.outputCount, 2);
    EXPECT_EQ(record.ioRatio, 1.0f);
    EXPECT_EQ(record.uniqueId, 0x4E6F4566);  // 'NoEf'
    EXPECT_EQ(record.version, 1);
    EXPECT_EQ(record.object, static_cast<AudioEffect*>(&effect));
    EXPECT_EQ(record.user, nullptr);
    EXPECT_EQ(record.initialDelay, 0);
    EXPECT_EQ(record.dispatchEntry, &AudioEffect::dispatchEntry);
    EXPECT_EQ(record.processReplaceEntry, &AudioEffect::processReplaceEntry);
    EXPECT_EQ(effect.getSampleRate(), 44100.0f);
    EXPECT_EQ(effect.getBlockSize(), 1024);
    EXPECT_EQ(effect.getProgram(), 0);
    EXPECT_EQ(effect.getEditor(), nullptr);

    struct FlagSetter
    {
        void (*set)(TestEffectX&, bool);
        int32_t flag;
    };
    const FlagSetter setters[] = {
        {[](TestEffectX& e, bool on) { e.setHasClipIndicator(on); }, 0x2},
        {[](TestEffectX& e, bool on) { e.setHasMeter(on); }, 0x4},
        {[](TestEffectX& e, bool on) { e.setMonoCapable(on); }, 0x8},
        {[](TestEffectX& e, bool on) { e.setReplaceCapable(on); }, 0x10},
        {[](TestEffectX& e, bool on) { e.setStateIsBlock(on); }, 0x20},
        {[](TestEffectX& e, bool on) { e.setInstrument(on); }, 0x100},
        {[](TestEffectX& e, bool on) { e.setSilentWhenStopped(on); }, 0x200},
        {[](TestEffectX& e, bool on) { e.setAsyncProcessing(on); }, 0x400},
        {[](TestEffectX& e, bool on) { e.setExternalBuffer(on); }, 0x800},
        {[](TestEffectX& e, bool on) { e.setDoubleCapable(on); }, 0x1000},
    };
    for (const FlagSetter& setter : setters)
    {
        TestEffectX flagged;
        // A new effect starts with 0x10 set. Clearing it first makes the flags equal to the one
        // bit under test, and lets the 0x10 setter be tested like the others.
        flagged.setReplaceCapable(false);
        setter.set(flagged, true);
        EXPECT_EQ(flagged.getEffectRecord()->flags, setter.flag);
        setter.set(flagged, false);
        EXPECT_EQ(flagged.getEffectRecord()->flags, 0) << setter.flag;
    }

    effect.setUniqueId(0x416D6269);
    effect.setInputCount(2);
    effect.setOutputCount(4);
    effect.setInitialDelay(64);
    effect.setRealtimeQualities(3);
    effect.setOfflineQualities(5);
    // record was taken before the setters ran. They have to change that same record, because a
    // host holds on to its address.
    EXPECT_EQ(record.uniqueId, 0x416D6269);
    EXPECT_EQ(record.inputCount, 2);
    EXPECT_EQ(record.outputCount, 4);
    EXPECT_EQ(record.initialDelay, 64);
    EXPECT_EQ(record.realtimeQualities, 3);
    EXPECT_EQ(record.offlineQualities, 5);
}

TEST(AudioEffect, FreshEffectAnswersRequestsWithItsDefaults)
{
    struct Case
    {
        int32_t code;
        intptr_t value;
        intptr_t expected;
    };
    // Without an editor 13, 14, 59 and 61 answer 0. Request 69 gets null addresses here and must
    // not write through them. 73 gives its value back, 77 in this case, and the negative code -1
    // yields 0.
    const Case cases[] = {
        {3, 0, 0},   {22, 0, 0x4E764566}, {35, 0, 0}, {58, 0, 2400}, {26, 0, 1},   {23, 0, 0}, {24, 0, 0},
        {27, 0, 0},  {51, 0, 0},          {52, 0, 0}, {63, 0, -1},   {73, 77, 77}, {13, 0, 0}, {14, 0, 0},
        {59, 65, 0}, {61, 1, 0},          {28, 0, 0}, {69, 0, 0},    {9, 0, 0},    {80, 0, 0}, {-1, 0, 0},
    };
    TestEffectX effect;
    for (const Case& c : cases)
        EXPECT_EQ(effect.dispatch(c.code, 0, c.value, nullptr, 0.0f), c.expected) << c.code;

    effect.setInstrument(true);
    // The same request gave 0 above, so the instrument setting changes the answer.
    EXPECT_EQ(effect.dispatch(35, 0, 0, nullptr, 0.0f), 2);
}

TEST(AudioEffect, RequestsReachTheirOperations)
{
    CountingHost::reset();
    TestEffectX effect(&CountingHost::callback);

    // A program at or above the count is ignored; a negative one is passed on.
    effect.dispatch(2, 0, 4, nullptr, 0.0f);
    // The effect has four programs, so 4 is the first number out of range and 3 the last one
    // inside.
    EXPECT_EQ(effect.getProgram(), 0);
    effect.dispatch(2, 0, 3, nullptr, 0.0f);
    EXPECT_EQ(effect.getProgram(), 3);
    EXPECT_EQ(effect.dispatch(3, 0, 0, nullptr, 0.0f), 3);
    effect.dispatch(2, 0, -1, nullptr, 0.0f);
    EXPECT_EQ(effect.getProgram(), -1);

    // The rate travels in the float argument, the block size in value.
    effect.dispatch(10, 0, 0, nullptr, 48000.0f);
    effect.dispatch(11, 0, 256, nullptr, 0.0f);
    EXPECT_EQ(effect.getSampleRate(), 48000.0f);
    EXPECT_EQ(effect.getBlockSize(), 256);

    // Switching on asks the host for nothing unless the effect wants MIDI.
    effect.dispatch(12, 0, 1, nullptr, 0.0f);
    EXPECT_EQ(effect.resumes, 1);
    // Covers everything since the reset, so building the effect and changing program, rate and
    // block size must not call the host either.
    EXPECT_TRUE(CountingHost::calls().empty());
    effect.dispatch(12, 0, 0, nullptr, 0.0f);
    EXPECT_EQ(effect.suspends, 1);

    for (bool instrument : {false, true})
    {
        TestEffectX midi(&CountingHost::callback);
        // One reason at a time: the first turn wants MIDI without being an instrument, the second
        // is the reverse, and each alone has to lead to request 6.
        midi.receivesMidi = !instrument;
        midi.setInstrument(instrument);
        CountingHost::reset();
        midi.dispatch(12, 0, 1, nullptr, 0.0f);
        ASSERT_EQ(CountingHost::calls().size(), 1u);
        EXPECT_EQ(CountingHost::calls()[0].code, 6);
        EXPECT_EQ(CountingHost::calls()[0].value, 1);
    }

    // Filled beforehand, so that an empty string proves request 8 wrote a terminator.
    char text[16] = "untouched";
    effect.dispatch(8, 0, 0, text, 0.0f);
    EXPECT_STREQ(text, "");
}

TEST(AudioEffect, EditorRequestsNeedAnAttachedEditor)
{
    for (bool succeeds : {false, true})
    {
        EditorLog log;
        {
            TestEffectX effect;
            effect.setEditor(new FakeEditor(log, succeeds));
            // 0x10 as built plus 0x1 for the attached editor.
            EXPECT_EQ(effect.getEffectRecord()->flags, 0x11);
            AudioEffectRect* rect = nullptr;
            EXPECT_EQ(effect.dispatch(13, 0, 0, &rect, 0.0f), succeeds ? 1 : 0);
            EXPECT_EQ(effect.dispatch(14, 0, 0, nullptr, 0.0f), succeeds ? 1 : 0);
            effect.dispatch(15, 0, 0, nullptr, 0.0f);
            effect.dispatch(19, 0, 0, nullptr, 0.0f);
            // Index carries the character, value the virtual key and the float the modifiers,
            // where 4.0 arrives as 4.
            EXPECT_EQ(effect.dispatch(59, 'a', 12, nullptr, 4.0f), succeeds ? 1 : 0);
            EXPECT_EQ(effect.dispatch(61, 0, 2, nullptr, 0.0f), succeeds ? 1 : 0);
            EXPECT_EQ(log.opens, 1);
            EXPECT_EQ(log.closes, 1);
            EXPECT_EQ(log.idles, 1);
            EXPECT_EQ(log.lastKey.character, 'a');
            EXPECT_EQ(log.lastKey.virtualKey, 12);
            EXPECT_EQ(log.lastKey.modifiers, 4);
            EXPECT_EQ(log.knobMode, 2);
        }
        EXPECT_TRUE(log.destroyed);  // the effect owns its editor
    }

    EditorLog log;
    // This editor is on the stack, so setEditor(nullptr) must detach it without deleting it.
    FakeEditor detached(log, true);
    TestEffectX effect;
    effect.setEditor(&detached);
    effect.setEditor(nullptr);
    EXPECT_EQ(effect.getEffectRecord()->flags, 0x10);
    EXPECT_EQ(effect.dispatch(14, 0, 0, nullptr, 0.0f), 0);
    EXPECT_EQ(log.opens, 0);
}

TEST(AudioEffect, RecordEntriesReachTheEffectAndCloseDeletesIt)
{
    Lifecycle lifecycle;
    auto* effect = new TestEffectX(nullptr, &lifecycle);
    EditorLog log;
    effect->setEditor(new FakeEditor(log, true));
    AudioEffectRecord* record = effect->getEffectRecord();

    float input[4] = {1.0f, 2.0f, 4.0f, 8.0f};
    float left[4] = {};
    float right[4] = {};
    float* inputs[2] = {input, input};
    float* outputs[2] = {left, right};
    record->processReplaceEntry(record, inputs, outputs, 4);
    // The effect halves its input: 8 becomes 4 on the left and 1 becomes 0.5 on the right. If the
    // accumulating entry added that again, left[3] would be 8.
    EXPECT_EQ(left[3], 4.0f);
    EXPECT_EQ(right[0], 0.5f);
    record->processAccumulateEntry(record, inputs, outputs, 4);  // nothing in the base
    EXPECT_EQ(left[3], 4.0f);
    double doubles[2] = {1.0, 2.0};
    double* doubleChannels[1] = {doubles};
    record->processReplaceDoubleEntry(record, doubleChannels, doubleChannels, 2);
    EXPECT_EQ(doubles[1], 2.0);

    record->setParameterEntry(record, 7, 0.75f);
    EXPECT_EQ(effect->lastIndex, 7);
    EXPECT_EQ(effect->lastValue, 0.75f);
    EXPECT_EQ(record->getParameterEntry(record, 25), 0.25f);
    EXPECT_EQ(record->dispatchEntry(record, 22, 0, 0, nullptr, 0.0f), 0x4E764566);
    EXPECT_FALSE(lifecycle.destroyed);

    // Request 1 closes and deletes the effect, so the effect has to come from new, and neither it
    // nor its record may be used from here on. lifecycle and log are still there to tell.
    EXPECT_EQ(record->dispatchEntry(record, 1, 0, 0, nullptr, 0.0f), 1);
    EXPECT_EQ(lifecycle.closes, 1);
    EXPECT_TRUE(lifecycle.destroyed);
    EXPECT_TRUE(log.destroyed);
}

}  // namespace

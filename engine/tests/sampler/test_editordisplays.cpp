// What the voices report to the editor from the MIDI road (notes, bend,
// wheel, pedals, all notes off), and a sampler without an editor that reads
// a bank, plays and pastes.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/vstsamplerclipboard.h"
#include "engine/tests/sampler/samplerfixtures.h"
#include "engine/tests/zones/zonefixtures.h"
#include "platform/system/platformclipboard.h"
#include "testsupport/tempfolder.h"

namespace
{

using samplertest::EngineSampler;
using samplertest::OneEvent;

// Writes each display call as a line of text.
class DisplayEditor : public samplertest::RecordingEditor
{
public:
    void keyPressed(int32_t channel, int32_t key, int32_t velocity, bool on) override
    {
        add("keyPressed %d %d %d %d", channel, key, velocity, int(on));
    }
    void keyReleased(int32_t channel, int32_t key, int32_t velocity, bool on) override
    {
        add("keyReleased %d %d %d %d", channel, key, velocity, int(on));
    }
    // Four decimals make the values comparable as text and hide rounding noise.
    void pitchBendChanged(int32_t channel, double value) override { add("bend %d %.4f", channel, value); }
    void modWheelChanged(int32_t channel, double value) override { add("wheel %d %.4f", channel, value); }
    void pedalChanged(int32_t channel, int32_t pedal, bool down) override
    {
        add("pedal %d %d %d", channel, pedal, int(down));
    }
    void allNotesOff() override { calls.emplace_back("allNotesOff"); }

    // In the order of arrival. Tests clear it before the messages they check, as setup may leave
    // lines too.
    std::vector<std::string> calls;

private:
    // The arguments must fit the format's specifiers, so callers turn a bool into an int first. A
    // line longer than 63 characters would be cut.
    template<typename... Args>
    void add(const char* format, Args... args)
    {
        char line[64];
        std::snprintf(line, sizeof line, format, args...);
        calls.emplace_back(line);
    }
};

TEST(EditorDisplays, MidiReachesTheEditorsDisplays)
{
    const struct
    {
        uint8_t status, data1, data2;
        // A note-on with velocity 0 is shown as a release. Bend is 14 bits, data2 being the upper
        // seven, and is shown reversed: 64 * 128 = 8192 gives 1 - 8192 / 16384 = 0.5, and 16383
        // gives 0.00006, printed as 0.0001. Wheel 64 is exactly half, where 64 / 127 would print
        // 0.5039. Controllers 64, 66 and 67 are pedals 0, 1 and 2, down from value 64 up. An empty
        // list means that nothing may be shown.
        std::vector<std::string> expected;
    } cases[] = {
        {0x90, 60, 100, {"keyPressed 0 60 100 1"}},
        {0x80, 60, 0, {"keyReleased 0 60 0 0"}},
        {0x90, 61, 0, {"keyReleased 0 61 0 0"}},
        {0xE0, 0, 64, {"bend 0 0.5000"}},
        {0xE0, 0, 0, {"bend 0 1.0000"}},
        {0xE0, 127, 127, {"bend 0 0.0001"}},
        {0xB0, 1, 127, {"wheel 0 1.0000"}},
        {0xB0, 1, 64, {"wheel 0 0.5000"}},
        {0xB0, 64, 64, {"pedal 0 0 1"}},
        {0xB0, 64, 63, {"pedal 0 0 0"}},
        {0xB0, 66, 64, {"pedal 0 1 1"}},
        {0xB0, 66, 63, {"pedal 0 1 0"}},
        {0xB0, 67, 127, {"pedal 0 2 1"}},
        {0xB0, 123, 0, {"allNotesOff"}},
        {0xB0, 74, 10, {}},
    };
    // One engine for the whole table: each message is shown whatever the
    // state the ones before it left.
    EngineSampler sampler;
    // Declared after the sampler and so destroyed before it. The pointer is therefore reset at the
    // end of the test, or the sampler's destructor would shut the engine down with a dangling
    // editor.
    DisplayEditor editor;
    sampler.editorInterface = &editor;
    sampler.createEngine();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.status) + " " + std::to_string(c.data1) + " " + std::to_string(c.data2));
        editor.calls.clear();
        OneEvent event(c.status, c.data1, c.data2);
        sampler.processEvents(&event.list);
        EXPECT_EQ(editor.calls, c.expected);
    }
    sampler.editorInterface = nullptr;
}

TEST(EditorDisplays, NotesTheChannelRefusesAreNotShown)
{
    EngineSampler sampler;
    DisplayEditor editor;
    sampler.editorInterface = &editor;
    sampler.createEngine();
    // Key 30 lies below the range 40..80 and key 50 inside it, so the two notes together may leave
    // a single line.
    sampler.getVoices()->setChannelKeyRange(0, 40, 80);
    editor.calls.clear();
    OneEvent outside(0x90, 30, 100);
    sampler.processEvents(&outside.list);
    OneEvent inside(0x90, 50, 90);
    sampler.processEvents(&inside.list);
    EXPECT_EQ(editor.calls, std::vector<std::string>{"keyPressed 0 50 90 1"});
    sampler.editorInterface = nullptr;
}

TEST(EditorDisplays, WithoutAnEditorABankLoadsNotesPlayAndRegionsPaste)
{
    orvtest::TempFolder folder;
    const std::string wave = folder.at("tone.wav");
    zonetest::writeWave(wave, 2000, 1);
    const VstPath bank(folder.at("bank.fxb").c_str());
    {
        // The source sampler ends with this block; the one below gets its zone from the bank file
        // alone.
        EngineSampler source;
        source.createEngine();
        source.addFileZone(source.getProgramPatch(0), wave);
        ASSERT_TRUE(source.saveBankFile(bank, nullptr));
    }

    // editorInterface stays null here, so loading, playing and pasting all run without an editor
    // to report to.
    EngineSampler sampler;
    sampler.createEngine();
    ASSERT_TRUE(sampler.loadBankFile(bank, nullptr));
    ASSERT_EQ(sampler.getProgramPatch(0)->getSampleCount(), 1);
    sampler.setBlockSize(64);
    std::vector<float> left(64), right(64);
    float* outputs[] = {left.data(), right.data()};
    // The note is released while pedal 64 is down, then the pedal is lifted and all notes go off.
    // Pedal 66 is pressed last and still down at suspend and resume.
    const uint8_t events[][3] = {{0x90, 60, 100}, {0xE0, 0, 70}, {0xB0, 1, 30},  {0xB0, 64, 127},
                                 {0x80, 60, 0},   {0xB0, 64, 0}, {0xB0, 123, 0}, {0xB0, 66, 127}};
    for (const auto& bytes : events)
    {
        OneEvent event(bytes[0], bytes[1], bytes[2]);
        sampler.processEvents(&event.list);
        // A block after each event, so that its effect on the voices is rendered before the next
        // one arrives.
        sampler.clearAndProcess(outputs, 64);
    }
    sampler.suspend();
    sampler.resume();

    // The platform clipboard outlives the test: cleared first so that nothing older gets pasted,
    // and afterwards so that nothing is left for others.
    PlatformClipboard::clear();
    const std::string region = "<?xml version=\"1.0\"?><vst-xml version=\"1.0\"><region id=\"0\" name=\"one\">"
                               "<filename>" +
                               wave + "</filename></region></vst-xml>";
    PlatformClipboard::putText(region.data(), region.size());
    // The source bank filled only program 0, so the one zone counted here must come from the
    // paste.
    VstSamplerPatch* into = sampler.getProgramPatch(1);
    sampler.getClipboard()->paste(into, nullptr, false, false);
    PlatformClipboard::clear();
    EXPECT_EQ(into->getSampleCount(), 1);
}

}  // namespace

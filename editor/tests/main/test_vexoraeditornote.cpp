// A note of the on-screen keyboard is heard: the main editor queues it, and
// the engine plays it from its next block on. Then the rest of the main
// editor's playing surfaces: what it paints on the on-screen keyboard (key
// colours, numbered key labels), the key menu and its choices, selecting
// and splitting zones by key, key learning from a MIDI keyboard, and the
// trackball's bend and modulation reaching the voices.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "editor/main/vexoraeditor.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/tests/sampler/samplerfixtures.h"
#include "engine/tests/zones/zonefixtures.h"
#include "engine/zones/vstsample.h"
#include "testsupport/tempfolder.h"
#include <algorithm>
#include <string>
#include "base/object/cmref.h"
#include "editor/controls/ctrackball.h"
#include "editor/keyboard/keyboardview.h"
#include "editor/params/vstsamplerparameter.h"
#include "engine/samplervoices/vstsamplervoices.h"
#include "engine/zones/keyvelocityrange.h"
#include "gui/controls/ucontrol.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/umenu.h"
#include "gui/shell/ucontroller.h"
#include "gui/skin/views/fviewnode.h"
#include "gui/tests/menus/menutesthelpers.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/fdefaults.h"
#include "plugin/util/numericroutines.h"
#include "testsupport/allocationcounter.h"

namespace
{

// Renders one block of frames into two buses; answers the sum of the
// magnitudes.
double vexoraNoteBlockLevel(samplertest::EngineSampler& sampler, int32_t frames)
{
    // The buffers start at zero, so a sampler that writes nothing gives a level of exactly 0.
    std::vector<float> left(size_t(frames), 0.0f), right(size_t(frames), 0.0f);
    AudioBuffer buffers[2];
    buffers[0].data = left.data();
    buffers[1].data = right.data();
    for (AudioBuffer& buffer : buffers)
        buffer.dataByteSize = uint32_t(frames) * sizeof(float);
    // The list only points to the two buffers and they to the vectors, so all of them stay on this
    // stack frame until the block is rendered.
    AudioBufferList list;
    list.numberBuffers = 2;
    list.buffers = buffers;
    sampler.processBufferLists(0, nullptr, &list, uint32_t(frames));
    // Magnitudes are added, so positive and negative samples or opposite channels cannot cancel
    // out to silence.
    double level = 0.0;
    for (int32_t i = 0; i < frames; ++i)
        level += std::fabs(double(left[size_t(i)])) + std::fabs(double(right[size_t(i)]));
    return level;
}

// One sampler with a one-zone program and its main editor; the channel
// velocity curve is set before the editor note.
struct VexoraEditorNoteRig
{
    // The order matters: the wave is written before the zone loads it, the sampler is open before
    // it gets a zone, and the curve is set before any note can be played. The editor comes last
    // and is then made known to the sampler.
    explicit VexoraEditorNoteRig(int32_t velocityCurve)
    {
        zonetest::writeWave(folder.at("a.wav"), 20000, 2);
        sampler.open();
        // The tests render blocks of 256 frames, which is the size set here.
        sampler.setBlockSize(256);
        zone = sampler.addFileZone(sampler.getProgramPatch(0), folder.at("a.wav"));
        sampler.patchChanged(sampler.getProgramPatch(0), true);
        sampler.getVoices()->setChannelVelocityCurve(0, velocityCurve, nullptr);
        editor = new VexoraEditor(&sampler);
        sampler.editorInterface = editor;
    }
    ~VexoraEditorNoteRig()
    {
        // The sampler holds a plain pointer to the editor, so it is cleared before the editor is
        // released. The sampler itself is destroyed afterwards, with the members.
        sampler.editorInterface = nullptr;
        editor->release();
    }
    // Declared before the sampler and so destroyed after it: the wave's folder outlives the
    // sampler that plays from it.
    orvtest::TempFolder folder;
    samplertest::EngineSampler sampler;
    VstSample* zone = nullptr;
    VexoraEditor* editor = nullptr;
};

}  // namespace

TEST(VexoraEditorNote, AnEditorNoteSoundsFromTheNextBlock)
{
    VexoraEditorNoteRig rig(0);
    // A zone that failed to load would be silent too, and the check below would then prove
    // nothing.
    ASSERT_TRUE(rig.zone->isLoaded());
    // The silent block before the note shows that the level after it comes from the note.
    EXPECT_EQ(vexoraNoteBlockLevel(rig.sampler, 256), 0.0);
    rig.editor->playEditorNote(60, 100, true);
    EXPECT_GT(vexoraNoteBlockLevel(rig.sampler, 256), 0.0);
}

TEST(VexoraEditorNote, EditorNotesGoThroughTheChannelVelocityMap)
{
    // Curve 3 plays every velocity at 127: a soft editor note is as loud as
    // a full one without the curve, and louder than the same soft note.
    auto levelOf = [](int32_t curve, int32_t velocity)
    {
        // Each level gets a rig of its own, so no voice of an earlier note sounds into the
        // measured block.
        VexoraEditorNoteRig rig(curve);
        rig.editor->playEditorNote(60, velocity, true);
        return vexoraNoteBlockLevel(rig.sampler, 256);
    };
    const double mapped = levelOf(3, 10);
    EXPECT_GT(mapped, 0.0);
    // Both levels come from a fresh rig and the same wave, so equal velocities give exactly the
    // same sum and no tolerance is needed.
    EXPECT_EQ(mapped, levelOf(0, 127));
    EXPECT_GT(mapped, levelOf(0, 10));
}

// One thread reports keys and pedals while this one drains them, so the editor's queue is used
// from both sides at once. The test needs both loops to end and the state to be right afterwards.
TEST(VexoraEditorNote, MidiThreadReportsWhileTheMainThreadDrains)
{
    samplertest::EngineSampler sampler;
    sampler.createEngine();
    auto* editor = new VexoraEditor(&sampler);
    sampler.editorInterface = editor;
    // Atomic, since the MIDI thread sets it while the main thread polls it.
    std::atomic<bool> done{false};
    std::thread midi(
        [&]
        {
            // Channels alternate between 0 and 1 and pedals run through 0 to 2, but every note is
            // key 60, so the last key is known however the two threads interleave.
            for (int32_t i = 0; i < 2000; ++i)
            {
                editor->keyPressed(i % 2, 60, 100, true);
                editor->keyReleased(i % 2, 60, 0, false);
                editor->pedalChanged(0, i % 3, (i & 1) != 0);
            }
            done = true;
        });
    while (!done)
    {
        editor->update(IVsEditor::kSelectedChannelChanged);
        editor->drainNotifications();
    }
    // Joined before the last drain: after this nothing more is reported, and the drain picks up
    // what came in after the loop's last pass.
    midi.join();
    editor->drainNotifications();
    EXPECT_EQ(editor->getLastKey(), 60);
    EXPECT_EQ(editor->getLastChannel(), 0);
    sampler.editorInterface = nullptr;
    editor->release();
}

namespace
{

// The editor with its keyboard and trackball made as the skin makes them,
// without a window.
class KeyboardEditor : public VexoraEditor
{
public:
    using VexoraEditor::VexoraEditor;
    // Builds a node with just a name and a size and lets the editor choose the view by that name.
    // The caller adopts the view it gets.
    UView* make(const char* name)
    {
        FViewNode node;
        node.setName(name);
        node.setPosition(0, 0, 760, 100);
        return createView(&node, nullptr);
    }
};

// A field clicked last: a control over a value, counting lost focus.
class LearningField : public UControl
{
public:
    // Any value can be put behind the field; the tests use the editor's parameter values, so what
    // the field learns lands in the selected zone.
    LearningField(UValue* value) : UControl(FTypes::Rect(0, 0, 60, 20), "field", value) {}
    CmObject* clone() const override { return nullptr; }
    void onLostFocus() override
    {
        // Counted before the base class handles it, so the test can see that learning a key gave
        // the focus back.
        ++focusLost;
        UControl::onLostFocus();
    }
    int32_t focusLost = 0;
};

// Holds a sampler, a program set as current and an editor whose keyboard view exists without a
// window. The helpers make zones and conditions and play keys as a MIDI keyboard would.
class EditorKeyboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        controller = new UController;
        sampler.createEngine();
        editor = new KeyboardEditor(&sampler);
        sampler.editorInterface = editor;
        program = sampler.getProgramPatch(0);
        ASSERT_NE(program, nullptr);
        sampler.setCurrentProgramPatch(program);
        // The fixture owns the view, while the editor keeps its own pointer to it, which
        // getKeyboardView answers.
        keyboard = CmRef<UView>::adopt(editor->make("keyboard"));
        ASSERT_NE(editor->getKeyboardView(), nullptr);
    }
    void TearDown() override
    {
        // The editor drops its pointers to the views before the keyboard is let go, and the
        // sampler drops its pointer to the editor before the editor is released. Another order
        // would leave a pointer to something already gone.
        editor->clearViewReferences();
        keyboard = nullptr;
        sampler.editorInterface = nullptr;
        editor->release();
        delete controller;
    }
    VstSample* zone(VstSamplerPatch* folder, int32_t low, int32_t high, int32_t lowVelocity = 0,
                    int32_t highVelocity = 127)
    {
        // The zone is added with its keys alone; the velocities follow with setRange, by default
        // the full 0 to 127.
        VstSample* made = sampler.addZone(folder, low, high);
        made->setRange(KeyVelocityRange(low, high, lowVelocity, highVelocity));
        return made;
    }
    // Zone's first condition plays on keys low..high of source kind.
    static void condition(VstSample* made, uint8_t kind, int32_t low, int32_t high)
    {
        made->conditionSource[0] = kind;
        // The key limits are kept normalized over 0 to 127, not as key numbers.
        made->conditionLow[0] = rangeToNormalized(low, 0, 127);
        made->conditionHigh[0] = rangeToNormalized(high, 0, 127);
        // A condition counts only when a play-if refers to it; the label test clears this again to
        // show the difference.
        made->playIf[0] = VstSampleParameters::kPlayIfCondition1;
    }
    static bool selected(const VstSample* made) { return (made->zoneFlags & VstSampleParameters::kSelected) != 0; }
    KeyboardView* view() { return editor->getKeyboardView(); }
    // A note from a MIDI keyboard, then the idle pass's key learning.
    void playOnMidiKeyboard(int32_t key, int32_t velocity)
    {
        // Three steps as in real use: the key is reported, the drain makes it the last key, and
        // applyPlayedKeys then uses it up.
        editor->keyPressed(0, key, velocity, true);
        editor->drainNotifications();
        editor->applyPlayedKeys();
    }

    UController* controller = nullptr;
    samplertest::EngineSampler sampler;
    KeyboardEditor* editor = nullptr;
    VstSamplerPatch* program = nullptr;
    CmRef<UView> keyboard;
};

std::vector<std::string> menuTexts(UMenu& menu)
{
    // Separators become "-", so one comparison checks the order of the entries and the grouping
    // together.
    std::vector<std::string> texts;
    for (int32_t i = 0; i < menu.countEntries(); ++i)
        if (UMenuItem* item = menu.getItem(i))
            texts.push_back(item->isSeparator() ? "-" : item->getTitle());
    return texts;
}

}  // namespace

TEST_F(EditorKeyboardTest, KeyColoursFollowTheZonesAndTheShowRangeOption)
{
    if (FDefaultPool::get()->isClosed())
        FDefaultPool::startUp();
    // Removes the stored options when the test is left, in whatever way, since they would
    // otherwise be there for later tests.
    struct Restore
    {
        ~Restore()
        {
            if (FDefaults* general = FDefaultPool::get()->getGroup("General", 0, false))
                general->remove("Show Samples Range on Keyboard");
            if (FDefaults* keyzone = FDefaultPool::get()->getGroup("keyzone", 0, false))
                keyzone->remove("PatternFill");
        }
    } restore;
    zone(program, 48, 72);
    // A zone in a child folder colours its keys as well.
    VstSamplerPatch* folder = program->addChildFolder();
    zone(folder, 30, 31);
    // The key is marked as playing so that the refresh below has something to clear.
    view()->setNotePlaying(60, true);
    editor->setShowSampleRange(true);
    // Both edges of each range and the keys just outside: 30, 31, 48 and 72 are coloured, while
    // 29, 47 and 73 are not.
    for (int32_t key : {29, 30, 31, 47, 48, 72, 73})
        EXPECT_EQ(view()->getKeyGroup(key), key == 29 || key == 47 || key == 73 ? 0 : 1) << key;
    EXPECT_EQ(view()->getPlayingCount(60), 0);

    // Off: stored, the colours cleared once; from then on a refresh only
    // clears the playing keys.
    editor->setShowSampleRange(false);
    int32_t stored = -1;
    EXPECT_TRUE(FDefaultPool::get()->getInt("General", "Show Samples Range on Keyboard", &stored));
    EXPECT_EQ(stored, 0);
    EXPECT_EQ(view()->getKeyGroup(48), 0);
    // No zone covers key 10, so a refresh that still worked out the colours would reset this group
    // to 0.
    view()->setKeyGroup(10, 1);
    view()->setNotePlaying(60, true);
    editor->refreshKeyboardMarks(false);
    EXPECT_EQ(view()->getPlayingCount(60), 0);
    EXPECT_EQ(view()->getKeyGroup(10), 1);

    // The pattern fill option: on until stored otherwise.
    EXPECT_TRUE(editor->getPatternFill());
    editor->setPatternFill(false);
    EXPECT_FALSE(editor->getPatternFill());
    editor->setPatternFill(true);
    EXPECT_TRUE(editor->getPatternFill());
}

TEST_F(EditorKeyboardTest, KeyLabelsNumberNoteTriggersUpAndHeldKeysDown)
{
    // The zones are added out of key order, since the labels count by key: 36 gets 1, 38 gets 2
    // and 40 gets 3.
    for (int32_t key : {40, 36, 38})
        condition(zone(program, 60, 72), VstSampleParameters::kConditionKeySwitch, key, key);
    VstSamplerPatch* folder = program->addChildFolder();
    // A key that must be held is numbered downwards from -1, and a zone in a child folder counts
    // too.
    condition(zone(folder, 60, 72), VstSampleParameters::kConditionKeyboardRange, 48, 48);
    // A condition whose source no play-if uses marks nothing.
    VstSample* unused = zone(program, 60, 72);
    condition(unused, VstSampleParameters::kConditionKeySwitch, 50, 50);
    unused->playIf[0] = 0;
    // A leftover label on a key without a condition; the loop below expects 0 there.
    view()->setKeyMark(100, 5);
    editor->update(IVsEditor::kKeyMarksChanged);
    for (int32_t key = 0; key < 128; ++key)
    {
        // The trigger keys count up and the held key down, and all other keys are 0, among them 50
        // with its unused condition and 100 with the old label.
        const int32_t expected = key == 36 ? 1 : key == 38 ? 2 : key == 40 ? 3 : key == 48 ? -1 : 0;
        EXPECT_EQ(view()->getKeyMark(key), expected) << key;
    }
    program->removeAll(false);
    editor->refreshKeyboardMarks(true);
    EXPECT_EQ(view()->getKeyMark(36), 0) << "the old labels go";
}

TEST_F(EditorKeyboardTest, KeyMenuListsTheZonesOnTheKey)
{
    // The zone's velocities end at 90 and the menu is asked for at 100, yet the zone is listed:
    // the menu goes by key, and the velocity appears in the information item.
    VstSample* own = zone(program, 55, 65, 10, 90);
    own->setName("Piano");
    VstSamplerPatch* folder = program->addChildFolder();
    folder->setName("Hits");
    VstSample* inFolder = zone(folder, 60, 60);
    // A name far longer than a menu needs, to check that the key switch and the velocity range
    // still follow it.
    inFolder->setName(std::string(200, 'x').c_str());
    condition(inFolder, VstSampleParameters::kConditionKeySwitch, 60, 60);
    // The second zone is selected, so its item should carry the check mark and the first should
    // not.
    sampler.setSampleSelected(inFolder, true, false);

    UMenu menu("key");
    VstSample* zones[VexoraEditor::kKeyMenuZones] = {};
    ASSERT_EQ(editor->buildKeyMenu(&menu, 60, 100, zones), 2);
    EXPECT_EQ(zones[0], own);
    EXPECT_EQ(zones[1], inFolder);
    const std::vector<std::string> texts = menuTexts(menu);
    // Two zones, a separator, "Clear Key", another separator and the key's information. The
    // assertion stops the test before a shorter list is indexed.
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts[0], "Piano [10 - 90]");
    EXPECT_EQ(texts[1].substr(0, 11), "Hits => xxx");
    EXPECT_NE(texts[1].find("x (KS=C  3) [0 - 127]"), std::string::npos) << texts[1];
    EXPECT_EQ(texts[2], "-");
    EXPECT_EQ(texts[3], "Clear Key");
    EXPECT_EQ(texts[4], "-");
    EXPECT_EQ(texts[5], "Key: C  3 (60), Vel.:100");
    EXPECT_FALSE(menu.getItem(0)->isChecked());
    EXPECT_TRUE(menu.getItem(1)->isChecked());
    EXPECT_EQ(menu.getItem(3)->getTag(), VexoraEditor::kClearKeyTag);
    // The information item has tag 0, apart from the tag of "Clear Key".
    EXPECT_EQ(menu.getItem(5)->getTag(), 0);

    // A key without zones: the information item alone; 70 zones: 64 listed.
    UMenu empty("key");
    EXPECT_EQ(editor->buildKeyMenu(&empty, 20, 64, zones), 0);
    EXPECT_EQ(menuTexts(empty), (std::vector<std::string>{"Key: G#-1 (20), Vel.:64"}));
    for (int32_t i = 0; i < 70; ++i)
        zone(program, 90, 90);
    UMenu full("key");
    // Of the 70 zones on the key only as many are listed as the array holds, so the array is not
    // overrun.
    EXPECT_EQ(editor->buildKeyMenu(&full, 90, 64, zones), VexoraEditor::kKeyMenuZones);
    EXPECT_EQ(menu.countEntries(), 6);
    // Besides the zones there are four entries: two separators, "Clear Key" and the information
    // item.
    EXPECT_EQ(full.countEntries(), VexoraEditor::kKeyMenuZones + 4);
}

TEST_F(EditorKeyboardTest, KeyMenuChoicesSelectAZoneOrClearTheKey)
{
    zone(program, 50, 70);
    zone(program, 60, 80);
    VstSample* other = zone(program, 10, 20);
    sampler.setSampleSelected(other, true, false);
    UMenu listing("key");
    VstSample* listed[VexoraEditor::kKeyMenuZones] = {};
    // The same listing as the menu will show, made beforehand to learn which zone is its second
    // entry.
    ASSERT_EQ(editor->buildKeyMenu(&listing, 65, 100, listed), 2);
    {
        ScriptedMenuResponder responder;
        // Entries are counted from 1, so this picks the second zone, listed[1].
        responder.choose(2);
        EXPECT_TRUE(editor->showKeyMenu(FTypes::Point(5, 5), 65, 100));
        EXPECT_FALSE(editor->isContextMenuOpen());
    }
    // The choice replaces the selection: the chosen zone alone is selected, and the one selected
    // before is not.
    EXPECT_TRUE(selected(listed[1]));
    EXPECT_FALSE(selected(listed[0]));
    EXPECT_FALSE(selected(other));
    EXPECT_EQ(sampler.getSelectedSample(), listed[1]);
    EXPECT_FALSE(editor->isBusy());
    {
        ScriptedMenuResponder responder;
        responder.choose(4);  // the two zones, a separator, "Clear Key"
        editor->showKeyMenu(FTypes::Point(5, 5), 65, 100);
    }
    // Clearing key 65 removes both zones that cover it, whole and not cut, and leaves the zone on
    // keys 10 to 20.
    ASSERT_EQ(program->getSampleCount(), 1);
    EXPECT_EQ(program->getSample(0), other);
}

// The arguments are the key, whether the other zones keep their state, and whether to select or
// deselect. A key of -1 stands for all zones.
TEST_F(EditorKeyboardTest, SelectKeySelectsTheKeysZonesOrAllOrNone)
{
    VstSample* a = zone(program, 50, 70);
    VstSample* b = zone(program, 60, 60);
    VstSample* c = zone(program, 10, 20);
    VstSamplerPatch* hidden = program->addChildFolder();
    // This zone lies on key 60 but in a hidden folder, so neither selecting all nor selecting the
    // key may reach it.
    VstSample* d = zone(hidden, 60, 60);
    hidden->setHidden(true, false);

    EXPECT_TRUE(editor->selectKey(-1, false, true));
    EXPECT_TRUE(selected(a) && selected(b) && selected(c));
    EXPECT_FALSE(selected(d)) << "hidden folders keep out";
    EXPECT_TRUE(editor->selectKey(-1, true, false));
    EXPECT_FALSE(selected(a) || selected(b) || selected(c) || selected(d));

    sampler.setSampleSelected(c, true, false);
    EXPECT_TRUE(editor->selectKey(60, false, true));
    EXPECT_TRUE(selected(a) && selected(b));
    EXPECT_FALSE(selected(c)) << "without extend the others go";
    int32_t count = 0;
    // Of the zones selected, the one for editing is the one the program finds first at that key.
    EXPECT_EQ(sampler.getSelectedSample(), program->findSamplesAtKey(60, count, nullptr, 0, true));
    sampler.setSampleSelected(c, true, false);
    // Deselecting with extend: key 65 lies in the first zone (50 to 70) but not in the second (60
    // alone), so just the first one goes.
    EXPECT_TRUE(editor->selectKey(65, true, false));
    EXPECT_FALSE(selected(a));
    EXPECT_TRUE(selected(b) && selected(c));
}

TEST_F(EditorKeyboardTest, SplittingCutsOnlyTheZonesOverThePoint)
{
    // Zones as "low-high/low-high" of keys and velocities, sorted.
    auto rangesOf = [](VstSamplerPatch* folder)
    {
        std::vector<std::string> texts;
        for (int32_t i = 0; i < folder->getSampleCount(); ++i)
        {
            const KeyVelocityRange range = folder->getSample(i)->getRange();
            texts.push_back(std::to_string(range.lowKey) + "-" + std::to_string(range.highKey) + "/" +
                            std::to_string(range.lowVelocity) + "-" + std::to_string(range.highVelocity));
        }
        // Sorted because the order in which a split leaves the zones is not part of the test.
        std::sort(texts.begin(), texts.end());
        return texts;
    };
    struct Case
    {
        int32_t mode;
        std::vector<std::string> expected;
    };
    // The point is key 60, velocity 60. Mode 0 cuts by key: 48-72 becomes 48-59 and 60-72, while
    // the zone starting at 60 stays whole, as nothing of it lies below. Mode 2 cuts both zones by
    // velocity into 0-59 and 60-127. Mode 1 leaves both as they were.
    const Case cases[] = {
        {0, {"48-59/0-127", "60-72/0-127", "60-72/0-127"}},
        {2, {"48-72/0-59", "48-72/60-127", "60-72/0-59", "60-72/60-127"}},
        {1, {"48-72/0-127", "60-72/0-127"}},
    };
    for (const Case& c : cases)
    {
        program->removeAll(false);
        zone(program, 48, 72);
        zone(program, 60, 72);
        VstSamplerPatch* hidden = program->addChildFolder();
        // Covers the point in key and velocity, so it is the hidden folder alone that keeps it
        // from being cut.
        zone(hidden, 50, 70, 30, 90);
        hidden->setHidden(true, false);
        editor->splitZones(60, 60, c.mode, 0);
        EXPECT_EQ(rangesOf(program), c.expected) << "mode " << c.mode;
        EXPECT_EQ(rangesOf(hidden), (std::vector<std::string>{"50-70/30-90"})) << "mode " << c.mode;
    }
}

TEST_F(EditorKeyboardTest, APlayedKeyGoesToTheKeyFieldOrSelectsTheZonesUnderIt)
{
    VstSample* target = zone(program, 40, 70);
    VstSample* soft = zone(program, 55, 65, 0, 63);
    VstSample* loud = zone(program, 55, 65, 64, 127);
    VstSample* muted = zone(program, 60, 60);
    // Muted but right under the key, so it must stay out of the selection because of the mute
    // alone.
    muted->muteWord = 1;
    sampler.setSelectedSample(target);

    // The low-key field clicked last learns key 60 and lets the focus go.
    LearningField lowKey(editor->getParameterValue(204));
    controller->setCaptureView(&lowKey);
    playOnMidiKeyboard(60, 100);
    // The low key moves from 40 to the played 60.
    EXPECT_EQ(target->lowKey, 60);
    EXPECT_EQ(lowKey.focusLost, 1);
    EXPECT_EQ(editor->getLastKey(), -1) << "the key is used up";

    // A velocity field learns the velocity.
    LearningField highVelocity(editor->getParameterValue(203));
    controller->setCaptureView(&highVelocity);
    // Key and velocity differ, so a field that learned the wrong one would show it: the high
    // velocity becomes 77, and the low key stays 60 although 61 was played.
    playOnMidiKeyboard(61, 77);
    EXPECT_EQ(target->highVelocity, 77);
    EXPECT_EQ(target->lowKey, 60);

    // Nothing captured, key-activates-sample on: the unmuted zones under
    // the key and the velocity are selected, the first one for editing.
    controller->setCaptureView(nullptr);
    sampler.setOptionBits(uint8_t(sampler.getOptionBits() | VstSampler::kOptionKeyActivatesSample));
    // Selected beforehand, so the check below can see it leave the selection.
    sampler.setSampleSelected(target, true, false);
    // Key 60 at velocity 100 fits the loud zone alone: the soft one ends at 63, the muted one is
    // left out, and the target now ends at the 77 learned above.
    playOnMidiKeyboard(60, 100);
    EXPECT_TRUE(selected(loud));
    EXPECT_FALSE(selected(soft) || selected(muted) || selected(target));
    EXPECT_EQ(sampler.getSelectedSample(), loud);
    EXPECT_FALSE(editor->isBusy());

    // Option off: the key is dropped.
    sampler.setOptionBits(uint8_t(sampler.getOptionBits() & ~VstSampler::kOptionKeyActivatesSample));
    // Key 58 at velocity 30 would fit the soft zone, so an unchanged selection shows that the key
    // was dropped. The last key is still cleared.
    playOnMidiKeyboard(58, 30);
    EXPECT_TRUE(selected(loud));
    EXPECT_EQ(editor->getLastKey(), -1);
}

TEST(VexoraEditorTrackBall, BendAndWheelReachTheVoicesAtTheNextBlockWithoutAllocating)
{
    samplertest::EngineSampler sampler;
    sampler.open();
    sampler.setBlockSize(256);
    auto* editor = new KeyboardEditor(&sampler);
    sampler.editorInterface = editor;
    CmRef<UView> ball = CmRef<UView>::adopt(editor->make("trackBall"));
    CTrackBall* trackBall = editor->getTrackBall();
    ASSERT_NE(trackBall, nullptr);
    // Allocated once outside the block function, so the counted blocks below do not allocate in
    // the test itself.
    std::vector<float> left(256), right(256);
    auto block = [&]
    {
        AudioBuffer buffers[2];
        buffers[0].data = left.data();
        buffers[1].data = right.data();
        for (AudioBuffer& buffer : buffers)
            buffer.dataByteSize = 256 * sizeof(float);
        AudioBufferList list;
        list.numberBuffers = 2;
        list.buffers = buffers;
        sampler.processBufferLists(0, nullptr, &list, 256);
    };
    // One block runs before anything is counted, so work done just for the first block is not
    // measured.
    block();
    VstSamplerVoices* voices = sampler.getVoices();
    struct Case
    {
        double x, y;
        int32_t bend;  // the 14-bit bend the voices get
        int32_t wheel;
    };
    // Bend runs from 0 to 16383 with the middle at 8192: x of 0.25 gives 32 * 128 = 4096, which
    // the voices hold as 4096 / 8192 - 1 = -0.5. The wheel runs against y and drops fractions: y
    // of 0.75 leaves 0.25 * 127 = 31.75, so 31.
    const Case cases[] = {
        {0.5, 0.5, 64 * 128, 63},
        {1.0, 1.0, 127 * 128 + 127, 0},
        {0.0, 0.0, 0, 127},
        {0.25, 0.75, 32 * 128, 31},
    };
    for (const Case& c : cases)
    {
        trackBall->x = c.x;
        trackBall->y = c.y;
        // Reports the moved ball as the control would; the editor then reads x and y from it.
        editor->valueChanged(trackBall);
        // One event for the bend and one for the wheel wait in the queue until the next block
        // takes them.
        EXPECT_EQ(sampler.getQueuedEditorEventCount(), 2);
        orvtest::AllocationCounter counter;
        block();
        EXPECT_EQ(counter.stop(), 0u);
        EXPECT_EQ(sampler.getQueuedEditorEventCount(), 0);
        EXPECT_DOUBLE_EQ(voices->channelPitchBend[0], c.bend / 8192.0 - 1.0) << c.x;
        // The voices hold the wheel as the table's entry for its 0 to 127 value, not as the number
        // itself.
        EXPECT_DOUBLE_EQ(voices->channelModWheel[0], voices->unitTable[c.wheel]) << c.y;
        EXPECT_EQ(voices->controllerValues[0][1], 0) << "the wheel is no controller 1";
    }
    // Without the counter in place the zero counts above would mean nothing.
    EXPECT_TRUE(orvtest::AllocationCounter::isInstalled());
    // The ball is still held by this function and goes after the editor, so the editor gives up
    // its pointer to it first.
    editor->clearViewReferences();
    sampler.editorInterface = nullptr;
    editor->release();
}

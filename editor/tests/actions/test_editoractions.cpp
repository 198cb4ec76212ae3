// The editor's Global, Sample and Program actions over a real engine, with
// an editor that records the file operations it hands over, answers the
// text questions from a script and plays "Play" on the manual clock.

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/main/editoractions.h"
#include "editor/main/editorfileoperations.h"
#include "editor/main/vexoraeditor.h"
#include "editor/tests/main/engineeditorfixture.h"
#include "editor/tests/main/interpretmessage.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/vstsamplerclipboard.h"
#include "engine/tests/sampler/samplerfixtures.h"
#include "engine/tests/zones/zonefixtures.h"
#include "engine/zones/vstsample.h"
#include "gui/shell/ucontroller.h"
#include "gui/tests/shell/scriptedalerts.h"
#include "platform/events/platformclock.h"
#include "platform/events/platformeventloop.h"
#include "platform/windows/platformscreens.h"
#include "plugin/util/numericroutines.h"
#include "testsupport/tempfolder.h"

namespace
{

// Records the default bank writes instead of writing the file.
class ActionsSampler : public samplertest::EngineSampler
{
public:
    bool saveDefaultBank() override
    {
        // Only counted, so a test run leaves no default bank file behind.
        ++defaultBankWrites;
        return true;
    }
    int32_t defaultBankWrites = 0;
};

// The editor with its file operations, dialogs and web pages recorded.
class ActionsEditor : public VexoraEditor
{
public:
    explicit ActionsEditor(VstSampler* sampler);

    // Stands in for the key selected on the keyboard; tests set selectedKey, and -1 means that no
    // key is selected.
    int32_t getPasteKey() const override { return selectedKey; }
    bool setBusy(bool state) override
    {
        // Recorded before it is passed on, so the list holds the requested states in order while
        // the base class still keeps the real one.
        busyDuringCall.push_back(state);
        return VexoraEditor::setBusy(state);
    }
    void playEditorNote(int32_t key, int32_t velocity, bool on) override
    {
        notes.push_back(std::to_string(key) + (on ? " on " : " off ") + std::to_string(velocity));
        // The base call still runs, so the note also reaches the sampler's event queue, which the
        // play test counts.
        VexoraEditor::playEditorNote(key, velocity, on);
    }
    bool askForText(const char* title, const char* prompt, const char* initialText, FTypes::String& text) override
    {
        // The question is recorded before the answer is looked at, so cancelled questions show up
        // in prompts too. A null initial text is written as an empty one.
        prompts.push_back(std::string(title) + "|" + prompt + "|" + (initialText ? initialText : ""));
        // Two cases count as Cancel: no answers left, and an empty optional at the front. Only the
        // second has an entry to remove. The text argument is left untouched in both.
        if (answers.empty() || !answers.front())
        {
            if (!answers.empty())
                answers.pop_front();
            return false;
        }
        // The real dialog trims its answer; so does this one.
        text = FTypes::String(answers.front()->c_str()).trimWhitespace();
        answers.pop_front();
        return true;
    }
    bool searchInDirectories(VstSample* zone, bool load) override
    {
        // The target is written as a word and the load flag as a digit: a zone with load set gives
        // "searchInDirectories zone 1".
        return record(std::string("searchInDirectories ") + (zone ? "zone " : "none ") + flags({load}));
    }
    bool showContentInfo() override { return record("showContentInfo"); }
    void showAbout() override { record("showAbout"); }
    void showManual() override { record("showManual"); }
    bool openWebPage(const char* url) override { return record(std::string("web ") + url); }
    bool openManualDocument(const char* fileName) override { return record(std::string("document ") + fileName); }
    bool replaceSample(VstSample*, bool locate) override { return record("replaceSample " + flags({locate})); }
    bool editInExternalEditor(VstSample* zone) override
    {
        return record(std::string("editInExternalEditor ") + (zone ? "zone" : "selection"));
    }
    bool editInHost(VstSample*) override { return record("editInHost"); }

    // Answers true so that an override can record its call and report success in one statement.
    bool record(const std::string& call)
    {
        calls.push_back(call);
        return true;
    }
    // One digit per flag in the order given: {false, true, true} becomes "011". The expected
    // strings in the tests are read the same way.
    static std::string flags(std::initializer_list<bool> values)
    {
        std::string text;
        for (bool value : values)
            text += value ? '1' : '0';
        return text;
    }

    int32_t selectedKey = -1;
    // Calls of the editor and of its ActionsFiles land in this one list, so their order can be
    // compared across both.
    std::vector<std::string> calls;
    std::vector<std::string> notes;
    std::vector<std::string> prompts;
    // The text answers in order; none is Cancel.
    std::deque<std::optional<std::string>> answers;
    // One entry per setBusy call, including those a test makes itself; a test that compares the
    // list clears it first.
    std::vector<bool> busyDuringCall;
};

// The file operations the actions start, recorded in the editor's calls.
class ActionsFiles : public EditorFileOperations
{
public:
    // The base class takes the editor as well; the member here keeps it as an ActionsEditor,
    // because record() exists only there.
    explicit ActionsFiles(ActionsEditor& editor) : EditorFileOperations(editor), editor(editor) {}
    bool clearAllPrograms() override { return editor.record("clearAllPrograms"); }
    bool clearProgram(VstSamplerPatch* patch, bool reset) override
    {
        // A null patch is written as "current", so the string tells whether the action named a
        // patch or left the choice to the operation.
        return editor.record("clearProgram " + std::string(patch ? "patch" : "current") + (reset ? " reset" : ""));
    }
    bool exportBank(bool sixteen, bool withSamples, bool perProgram) override
    {
        // The digits stand for sixteen, withSamples and perProgram, in that order: "101" is 16
        // channels, no samples, one file operation per program.
        return editor.record("exportBank " + ActionsEditor::flags({sixteen, withSamples, perProgram}));
    }
    bool exportArchive(bool sixteen) override
    {
        return editor.record("exportArchive " + ActionsEditor::flags({sixteen}));
    }
    bool repairProgramFiles() override { return editor.record("repairProgramFiles"); }
    bool loadProgramFiles(VstSamplerPatch*, bool asFolders) override
    {
        // The patch is left out of the string, so the tests on this call check the flag and not
        // the target.
        return editor.record("loadProgramFiles " + ActionsEditor::flags({asFolders}));
    }
    bool saveProgramFile(VstSamplerPatch*, bool copy, bool withSamples) override
    {
        return editor.record("saveProgramFile " + ActionsEditor::flags({copy, withSamples}));
    }
    bool importSamples(VstSamplerPatch*, const KeyVelocityRange& range, bool clearFirst) override
    {
        // Keys come first, then velocities, then the clear flag: key 72 over all velocities with
        // clearing gives "importSamples 72..72 0..127 1".
        return editor.record("importSamples " + std::to_string(range.lowKey) + ".." + std::to_string(range.highKey) +
                             " " + std::to_string(range.lowVelocity) + ".." + std::to_string(range.highVelocity) + " " +
                             ActionsEditor::flags({clearFirst}));
    }

private:
    ActionsEditor& editor;
};

// Defined after ActionsFiles because make_unique needs the complete type. The recording operations
// are installed during construction, so no test can reach the real ones by running an action too
// early.
ActionsEditor::ActionsEditor(VstSampler* sampler) : VexoraEditor(sampler)
{
    setFiles(std::make_unique<ActionsFiles>(*this));
}

// The fixture base supplies the sampler, the editor, the controller and the program that the tests
// use. This class adds builders for zones, a way to send typed commands and readers for zone
// state.
class EditorActionsTest : public EngineEditorFixture<ActionsSampler, ActionsEditor>
{
protected:
    // Fills an empty patch with zones on keys first, first + 1, ...,
    // selected as asked; answers them in table order.
    std::vector<VstSample*> addZones(VstSamplerPatch* patch, int32_t count, bool selected, int32_t first = 60)
    {
        for (int32_t k = 0; k < count; ++k)
        {
            // Each zone covers a single key: with first = 60 and count = 3 the zones lie on 60, 61
            // and 62.
            VstSample* zone = sampler.addZone(patch, first + k, first + k);
            if (selected)
                zone->zoneFlags |= VstSampleParameters::kSelected;
        }
        std::vector<VstSample*> zones;
        // Read back from the patch instead of collected from addZone, so index k in the result is
        // index k in the patch. In a patch that already had zones, those would be in the result
        // too.
        for (int32_t k = 0; k < patch->getSampleCount(); ++k)
            zones.push_back(patch->getSample(k));
        return zones;
    }
    // A command as a key stroke: no context menu open.
    bool typed(const char* category, const char* name)
    {
        // Goes through the message path instead of calling performProgramAction, so the editor
        // itself picks the target patch. The tests of typed commands depend on that choice.
        return sendInterpretMessage(static_cast<CmObject*>(editor), category, name);
    }
    // Only bit 0 is the mute. Bit 1 of the same word is the exclusion from automation, so
    // comparing the whole word with 0 would mix the two.
    static bool muted(const VstSample* zone) { return (zone->muteWord & 1u) != 0; }
    // The zone's key-switch key; -1 when it has no key switch.
    static int32_t keySwitchOf(VstSample* zone)
    {
        // A key switch counts as present only when parameter 218 holds step 122 of 0 ... 123.
        if (zone->getParameter(218) != rangeToNormalized(122, 0, 123))
            return -1;
        // Turns the normalized value back into a key by trying all 128. The comparison is exact,
        // so it needs a value stored by the same rangeToNormalized conversion; a value that fits
        // no key gives -1.
        for (int32_t key = 0; key < 128; ++key)
            if (zone->getParameter(212) == rangeToNormalized(key, 0, 127))
                return key;
        return -1;
    }

    // As a member it is in place for the whole test body, so timers move only when a test advances
    // the clock.
    PlatformClock::ManualScope clock;
};

}  // namespace

// ----- rules every handler keeps ----------------------------------------------------------------

TEST_F(EditorActionsTest, UnknownNamesAndWrongCategoriesAnswerFalseAndBusyIsRestored)
{
    VstSample* zone = addZones(program, 1, true)[0];
    struct Case
    {
        const char* category;
        const char* name;
    };
    // Both starting states are needed: a handler that simply cleared the busy state at its end
    // would pass with false and fail with true.
    for (bool wasBusy : {false, true})
    {
        editor->setBusy(wasBusy);
        // One case each for an unknown name, a category that belongs to another handler, and a
        // category in the wrong letter case.
        for (const Case& c : {Case{"Global", "No Such"}, Case{"Program", "About"}, Case{"global", "About"}})
            EXPECT_FALSE(editor->performGlobalAction(c.category, c.name)) << c.category << "/" << c.name;
        for (const Case& c : {Case{"Sample", "No Such"}, Case{"Program", "Play"}, Case{"Sample", "play"}})
            EXPECT_FALSE(editor->performSampleAction(zone, c.category, c.name)) << c.category << "/" << c.name;
        for (const Case& c : {Case{"Program", "No Such"}, Case{"Sample", "Solo"}, Case{"Program", "solo"}})
            EXPECT_FALSE(editor->performProgramAction(program, c.category, c.name)) << c.category << "/" << c.name;
        // Without a target even a known command is not handled.
        EXPECT_FALSE(editor->performSampleAction(nullptr, "Sample", "Mute"));
        EXPECT_FALSE(editor->performProgramAction(nullptr, "Program", "Solo"));
        EXPECT_EQ(editor->isBusy(), wasBusy);

        // A handled command runs busy and leaves the state as it found it.
        editor->busyDuringCall.clear();
        EXPECT_TRUE(editor->performGlobalAction("Global", "About"));
        // Together with its neighbours this runs one command of each handler. Each must set busy
        // and then put back the earlier state, so with wasBusy false the list is true, false,
        // three times over.
        EXPECT_TRUE(editor->performSampleAction(zone, "Sample", "Exclude from Automation"));
        EXPECT_TRUE(editor->performProgramAction(program, "Program", "Sort by Alpha"));
        EXPECT_EQ(editor->busyDuringCall, (std::vector<bool>{true, wasBusy, true, wasBusy, true, wasBusy}));
        EXPECT_EQ(editor->isBusy(), wasBusy);
    }
}

// ----- Global --------------------------------------------------------------------------------------

TEST_F(EditorActionsTest, GlobalCommandsHandTheRightOperation)
{
    VstSample* selected = addZones(program, 1, true)[0];
    // With a selected zone in the sampler, the "Search in Directories" case below can expect the
    // word "zone" instead of "none".
    sampler.setSelectedSample(selected);
    struct Case
    {
        const char* name;
        const char* call;
    };
    // The export digits follow the order sixteen, withSamples, perProgram. "Save Bank" therefore
    // expects 000, and the 16-channel export with samples 111.
    const Case cases[] = {
        {"Save All Programs with Samples", "exportBank 011"},
        {"Save All Programs without Sample", "exportBank 001"},
        {"Save 16 CH Programs with Samples", "exportBank 111"},
        {"Save 16 CH Programs without Sample", "exportBank 101"},
        {"Save Bank", "exportBank 000"},
        {"Save Content File", "exportArchive 0"},
        {"Save Content File (16 CH Programs)", "exportArchive 1"},
        {"Search in Directories", "searchInDirectories zone 1"},
        {"Repair FXP", "repairProgramFiles"},
        {"Help", "showManual"},
        {"History", "document what_is_new_Orvelune.pdf"},
        {"About", "showAbout"},
        {"About Content", "showContentInfo"},
        {"HomePage Morvalden", "web https://www.morvalden.com/"},
        {"HomePage Product", "web https://www.morvalden.com/orvelune/"},
        {"Product Update", "web https://www.morvalden.com/orvelune/updates/"},
        {"Users Forum", "web https://forum.morvalden.com/"},
    };
    for (const Case& c : cases)
    {
        // Cleared for each case, so the comparison also fails when a command starts a second
        // operation besides the expected one.
        editor->calls.clear();
        EXPECT_TRUE(editor->performGlobalAction("Global", c.name)) << c.name;
        EXPECT_EQ(editor->calls, std::vector<std::string>{c.call}) << c.name;
    }
    // Kept out of the table because it ends in the sampler and not in the editor's calls; the
    // counter shows that it ran once.
    EXPECT_TRUE(editor->performGlobalAction("Global", "Save as Default Bank"));
    EXPECT_EQ(sampler.defaultBankWrites, 1);
}

TEST_F(EditorActionsTest, ClearingAsksFirstAndCancelKeepsEverything)
{
    alerttest::ScriptedAlerts alerts;
    // 2 declines and 1 confirms. Each command is sent twice, so its first run is declined and its
    // second goes through.
    alerts.answers = {2, 1, 2, 1};
    for (const char* name : {"Clear All", "Clear All", "Clear Current Program", "Clear Current Program"})
        EXPECT_TRUE(editor->performGlobalAction("Global", name));
    EXPECT_EQ(editor->calls, (std::vector<std::string>{"clearAllPrograms", "clearProgram current reset"}));
    // Stops the test here when the count is wrong, since the lines below index into the list.
    ASSERT_EQ(alerts.messages.size(), 4u);
    EXPECT_EQ(alerts.messages[0], "Are you sure you want to clear all Programs?");
    EXPECT_EQ(alerts.messages[2], "Are you sure you want to clear the current Program?");
}

// ----- Sample --------------------------------------------------------------------------------------

TEST_F(EditorActionsTest, LoadTogglesAZoneFileAndUnloadMarksTheRequest)
{
    orvtest::TempFolder folder;
    zonetest::writeWave(folder.at("a.wav"), 2000, 1);
    VstSample* zone = sampler.addFileZone(program, folder.at("a.wav"));
    // The file must be open before the first "Load", because that command toggles: on a loaded
    // zone it unloads.
    ASSERT_TRUE(zone->openSampleFile(false));

    EXPECT_TRUE(editor->performSampleAction(zone, "Sample", "Load"));
    EXPECT_FALSE(zone->isLoaded());
    // The flag separates a zone unloaded by command from one that was never loaded.
    EXPECT_NE(zone->flags2 & VstSample::kUnloadedOnRequest, 0u);
    EXPECT_TRUE(editor->performSampleAction(zone, "Sample", "Load"));
    EXPECT_TRUE(zone->isLoaded());
    EXPECT_TRUE(editor->performSampleAction(zone, "Sample", "Unload"));
    EXPECT_FALSE(zone->isLoaded());

    // A zone whose file is gone stays unloaded, without a message.
    alerttest::ScriptedAlerts alerts;
    // No file of this name is written, so opening it must fail.
    VstSample* missing = sampler.addFileZone(program, folder.at("gone.wav"));
    EXPECT_TRUE(editor->performSampleAction(missing, "Sample", "Load"));
    EXPECT_FALSE(missing->isLoaded());
    EXPECT_TRUE(alerts.messages.empty());
}

TEST_F(EditorActionsTest, ZoneMuteFollowsTheClickedZoneForEverySelectedZone)
{
    std::vector<VstSample*> zones = addZones(program, 3, true);
    zones[2]->zoneFlags &= ~VstSampleParameters::kSelected;
    // The clicked zone decides the new state and the other selected zones take it over. Here zone
    // 0 is unmuted, so zones 0 and 1 become muted, and zone 2, no longer selected, is left alone.
    EXPECT_TRUE(editor->performSampleAction(zones[0], "Sample", "Mute"));
    EXPECT_EQ((std::vector<bool>{muted(zones[0]), muted(zones[1]), muted(zones[2])}),
              (std::vector<bool>{true, true, false}));
    // Clicked on a muted zone: the selection is unmuted, even a zone that
    // was unmuted before stays so.
    zones[1]->muteWord &= ~1u;
    // If each zone toggled its own bit, zone 1 would become muted at this point; the expected
    // result is that all three are unmuted.
    EXPECT_TRUE(editor->performSampleAction(zones[0], "Sample", "Mute"));
    EXPECT_EQ((std::vector<bool>{muted(zones[0]), muted(zones[1]), muted(zones[2])}),
              (std::vector<bool>{false, false, false}));
}

TEST_F(EditorActionsTest, ZoneFlagsOrderAndNameChangeAsAsked)
{
    std::vector<VstSample*> zones = addZones(program, 3, false);
    EXPECT_TRUE(editor->performSampleAction(zones[2], "Sample", "Bring to Front"));
    // The front is index 0 of the patch and the back is the last index, here 2.
    EXPECT_EQ(program->getSample(0), zones[2]);
    EXPECT_TRUE(editor->performSampleAction(zones[2], "Sample", "Send to Back"));
    EXPECT_EQ(program->getSample(2), zones[2]);

    // Exclusion from automation is its own bit: the mute bit stays.
    EXPECT_TRUE(editor->performSampleAction(zones[0], "Sample", "Exclude from Automation"));
    // The whole word is compared, so this also shows that the mute bit was not set along with bit
    // 1.
    EXPECT_EQ(zones[0]->muteWord, 2u);
    EXPECT_EQ(zones[0]->zoneFlags & VstSampleParameters::kNoTranspose, 0u);
    EXPECT_TRUE(editor->performSampleAction(zones[0], "Sample", "Exclude from Automation"));
    EXPECT_EQ(zones[0]->muteWord, 0u);

    EXPECT_TRUE(editor->performSampleAction(zones[0], "Sample", "Always in RAM"));
    EXPECT_NE(zones[0]->flags2 & VstSample::kAlwaysInRam, 0u);
    EXPECT_TRUE(editor->performSampleAction(zones[0], "Sample", "Always in RAM"));
    EXPECT_EQ(zones[0]->flags2 & VstSample::kAlwaysInRam, 0u);

    zones[0]->setName("Old");
    // The first Rename is cancelled and must keep "Old". The second gets text with blanks around
    // it, which the askForText override trims to "New Name" before the action sees it.
    editor->answers = {std::nullopt, std::string("  New Name \t")};
    EXPECT_TRUE(editor->performSampleAction(zones[0], "Sample", "Rename"));
    EXPECT_STREQ(zones[0]->name(), "Old");
    EXPECT_TRUE(editor->performSampleAction(zones[0], "Sample", "Rename"));
    EXPECT_STREQ(zones[0]->name(), "New Name");
    EXPECT_EQ(editor->prompts.back(), "Rename To...|Sample Name|Old");

    // "Locate" and "Replace" share one operation and differ only in the locate flag, hence
    // "replaceSample 1" and "replaceSample 0" in the expected list.
    for (const char* name : {"Locate", "Replace", "Edit in External", "Edit in Host", "Search in Directories"})
        EXPECT_TRUE(editor->performSampleAction(zones[0], "Sample", name));
    EXPECT_EQ(editor->calls,
              (std::vector<std::string>{"replaceSample 1", "replaceSample 0", "editInExternalEditor zone", "editInHost",
                                        "searchInDirectories zone 1"}));
}

TEST_F(EditorActionsTest, ZoneParametersGoThroughTheClipboard)
{
    constexpr uint32_t kId = 24;
    std::vector<VstSample*> zones = addZones(program, 3, false);
    // Zone 2 is never edited, so its value serves as the default that the reset at the end has to
    // bring back.
    const float fresh = zones[2]->getParameter(kId);
    // Picks a value on the other side of the middle, so the edit differs from the default whatever
    // that is: a default of 0.6 leads to 0.25, one of 0.5 to 0.75.
    zones[0]->setParameter(kId, fresh > 0.5f ? 0.25f : 0.75f);
    // Read back instead of assumed, so the later comparisons hold even if the zone stores a
    // rounded value.
    const float edited = zones[0]->getParameter(kId);
    ASSERT_NE(edited, fresh);
    EXPECT_TRUE(editor->performSampleAction(zones[0], "Sample", "Copy Parameters"));
    EXPECT_TRUE(editor->performSampleAction(zones[1], "Sample", "Paste Parameters"));
    EXPECT_EQ(zones[1]->getParameter(kId), edited);

    alerttest::ScriptedAlerts alerts;
    // The first reset is declined and must keep the pasted value; the second is confirmed. The
    // question appears both times.
    alerts.answers = {2, 1};
    EXPECT_TRUE(editor->performSampleAction(zones[1], "Sample", "Reset Parameters"));
    EXPECT_EQ(zones[1]->getParameter(kId), edited);
    EXPECT_TRUE(editor->performSampleAction(zones[1], "Sample", "Reset Parameters"));
    EXPECT_EQ(zones[1]->getParameter(kId), fresh);
    EXPECT_EQ(alerts.messages, std::vector<std::string>(2, "Are you sure you want to Reset Parameters?"));
}

TEST_F(EditorActionsTest, PlaySendsTheNoteOffOnTheTimerWithoutWaiting)
{
    VstSample* zone = sampler.addZone(program, 40, 52);
    // The ranges are wider than one key and one velocity, so the test shows which end is used: the
    // lowest key, 40, with the highest velocity, 99.
    zone->setRange(KeyVelocityRange(40, 52, 10, 99));
    const uint64_t before = PlatformClock::nowNanos();
    EXPECT_TRUE(editor->performSampleAction(zone, "Sample", "Play"));
    // The clock has not moved, so the action returned without waiting for the note to end.
    EXPECT_EQ(PlatformClock::nowNanos(), before);
    EXPECT_EQ(editor->notes, std::vector<std::string>{"40 on 99"});
    EXPECT_EQ(sampler.getQueuedEditorEventCount(), 1);
    EXPECT_EQ(editor->getActions().getPlayedKey(), 40);

    // One millisecond short of a second the note must still sound; the 0.001 that follows
    // completes the second and fires the note-off. Each step needs a pump, since the timer is
    // served by the event loop.
    PlatformEventLoop::advanceClock(0.999);
    PlatformEventLoop::pump();
    EXPECT_EQ(editor->notes.size(), 1u);
    PlatformEventLoop::advanceClock(0.001);
    PlatformEventLoop::pump();
    EXPECT_EQ(editor->notes, (std::vector<std::string>{"40 on 99", "40 off 99"}));
    EXPECT_EQ(sampler.getQueuedEditorEventCount(), 2);
    // Back to -1 once the note has ended, so no later step can end the same note again.
    EXPECT_EQ(editor->getActions().getPlayedKey(), -1);
    PlatformEventLoop::advanceClock(2.0);
    EXPECT_EQ(editor->notes.size(), 2u);
}

TEST_F(EditorActionsTest, ANewPlayOrClosingEndsTheHeldNoteAtOnce)
{
    VstSample* low = sampler.addZone(program, 30, 31);
    VstSample* high = sampler.addZone(program, 70, 71);
    EXPECT_TRUE(editor->performSampleAction(low, "Sample", "Play"));
    // The clock is not advanced between the two plays, so the note-off for key 30 can only come
    // from the second command. It has to come before the new note-on.
    EXPECT_TRUE(editor->performSampleAction(high, "Sample", "Play"));
    // Closing has to end the held note itself rather than leave it to the timer.
    editor->close();
    EXPECT_EQ(editor->notes, (std::vector<std::string>{"30 on 127", "30 off 127", "70 on 127", "70 off 127"}));
    PlatformEventLoop::advanceClock(2.0);
    EXPECT_EQ(editor->notes.size(), 4u);
}

// ----- Program -------------------------------------------------------------------------------------

TEST_F(EditorActionsTest, KeySwitchesPerSampleStopAtTheLastKeyAndStartAtOneWithoutAKey)
{
    // 130 zones are more than there are keys, so the command has to run out of keys before it runs
    // out of zones.
    std::vector<VstSample*> zones = addZones(program, 130, true, 0);
    zones[5]->zoneFlags &= ~VstSampleParameters::kSelected;
    EXPECT_TRUE(editor->performProgramAction(program, "Program", "Create KeySwitches per Sample"));
    // Keys 1.. for the selected zones in order; the unselected one is left.
    EXPECT_EQ(keySwitchOf(zones[0]), 1);
    EXPECT_EQ(keySwitchOf(zones[4]), 5);
    EXPECT_EQ(keySwitchOf(zones[5]), -1);
    EXPECT_EQ(keySwitchOf(zones[6]), 6);
    EXPECT_EQ(keySwitchOf(zones[127]), 127);
    EXPECT_EQ(keySwitchOf(zones[128]), -1);
    EXPECT_EQ(keySwitchOf(zones[129]), -1);

    VstSample* zone = zones[10];
    // Parameters 212 and 215 must hold the same key; keySwitchOf reads only 212, so the other one
    // is checked here.
    EXPECT_EQ(zone->getParameter(215), zone->getParameter(212));
    EXPECT_EQ(zone->getParameter(218), rangeToNormalized(122, 0, 123));
    EXPECT_EQ(zone->getParameter(222), rangeToNormalized(5, 0, 7));
    EXPECT_EQ(zone->getParameter(225), 0.0f);
}

TEST_F(EditorActionsTest, KeySwitchesPerFolderGiveEachFolderTheNextKey)
{
    editor->selectedKey = 60;
    VstSamplerPatch* first = program->addChildFolder();
    VstSamplerPatch* second = program->addChildFolder();
    VstSamplerPatch* inner = second->addChildFolder();
    std::vector<VstSample*> firstZones = addZones(first, 2, false);
    std::vector<VstSample*> innerZones = addZones(inner, 2, false);
    // Selected on purpose: a zone that lies directly in the program gets no key from the
    // per-folder command, selected or not.
    VstSample* own = addZones(program, 1, true)[0];

    EXPECT_TRUE(editor->performProgramAction(program, "Program", "Create KeySwitches per Folder"));
    // The first folder takes the selected key, 60, for both of its zones. The zones in inner, one
    // level deeper, share the next key, 61.
    EXPECT_EQ((std::vector<int32_t>{keySwitchOf(firstZones[0]), keySwitchOf(firstZones[1]), keySwitchOf(innerZones[0]),
                                    keySwitchOf(innerZones[1]), keySwitchOf(own)}),
              (std::vector<int32_t>{60, 60, 61, 61, -1}));

    // The same four zones now get a key each, 60 to 63, in place of the shared ones.
    EXPECT_TRUE(editor->performProgramAction(program, "Program", "Create KeySwitches per Sample"));
    EXPECT_EQ((std::vector<int32_t>{keySwitchOf(firstZones[0]), keySwitchOf(firstZones[1]), keySwitchOf(innerZones[0]),
                                    keySwitchOf(innerZones[1])}),
              (std::vector<int32_t>{60, 61, 62, 63}));

    // Moving the keys down works as well as moving them up.
    editor->selectedKey = 10;
    EXPECT_TRUE(editor->performProgramAction(program, "Program", "Create KeySwitches per Folder"));
    EXPECT_EQ((std::vector<int32_t>{keySwitchOf(firstZones[0]), keySwitchOf(firstZones[1]), keySwitchOf(innerZones[0]),
                                    keySwitchOf(innerZones[1])}),
              (std::vector<int32_t>{10, 10, 11, 11}));
    // keySwitchOf covers parameter 212 only. This makes sure that 215 moved down to key 10 with it
    // instead of staying at its earlier, higher value.
    EXPECT_EQ(firstZones[1]->getParameter(215), rangeToNormalized(10, 0, 127));
}

TEST_F(EditorActionsTest, MapOnBlackKeysWithoutAKeyStartsAbove48OnlyOnce)
{
    std::vector<VstSample*> zones = addZones(program, 2, true);
    EXPECT_TRUE(editor->performProgramAction(program, "Program", "Map on Black Keys"));
    // Key 48 is a white key, so the layout begins on the next black one, 49, and the second zone
    // goes to 51.
    EXPECT_EQ(zones[0]->getRange().lowKey, 49);
    EXPECT_EQ(zones[1]->getRange().lowKey, 51);
    EXPECT_EQ(editor->getKeySwitchKey(), 49);
    EXPECT_TRUE(editor->performProgramAction(program, "Program", "Map Chromatic"));
    // The start is 48 again and not 49: the step up to a black key belonged to that one command
    // and did not shift the default.
    EXPECT_EQ(editor->getKeySwitchKey(), 48);
    EXPECT_EQ(zones[0]->getRange().lowKey, 48);
    EXPECT_EQ(zones[1]->getRange().lowKey, 49);

    // A key selected on the keyboard is where the layout starts.
    editor->selectedKey = 72;
    EXPECT_TRUE(editor->performProgramAction(program, "Program", "Import Sample (Clear)"));
    // The import covers just the selected key with the full velocity range, and the last digit is
    // the request to clear first.
    EXPECT_EQ(editor->calls, std::vector<std::string>{"importSamples 72..72 0..127 1"});
    EXPECT_EQ(editor->getKeySwitchKey(), 72);
}

TEST_F(EditorActionsTest, SoloHidesAndMutesTheOthersUnlessCommandIsHeld)
{
    VstSamplerPatch* first = program->addChildFolder();
    VstSamplerPatch* second = program->addChildFolder();
    VstSample* firstZone = addZones(first, 1, false)[0];
    VstSample* secondZone = addZones(second, 1, false)[0];
    VstSample* own = addZones(program, 1, false)[0];
    // The target starts hidden and muted, so the first Solo has something to undo.
    second->setHidden(true, true);
    second->setSamplesMuted(true, false);

    // Command held: only the target comes back.
    controller->setKeyModifiers(4);
    EXPECT_TRUE(editor->performProgramAction(second, "Program", "Solo"));
    EXPECT_FALSE(second->isHidden());
    EXPECT_FALSE(muted(secondZone));
    // With the modifier held, the sibling folder and the program's own zone must stay visible and
    // unmuted.
    EXPECT_FALSE(first->isHidden());
    EXPECT_FALSE(muted(firstZone));
    EXPECT_FALSE(muted(own));

    controller->setKeyModifiers(0);
    // Selected beforehand, so that the check below can show that hiding a folder also takes away
    // its selection.
    first->setFolderSelected(true);
    EXPECT_TRUE(editor->performProgramAction(second, "Program", "Solo"));
    EXPECT_TRUE(first->isHidden());
    EXPECT_FALSE(first->isFolderSelected());
    EXPECT_TRUE(muted(firstZone));
    // The others include zones that lie directly in the program, not just those in sibling
    // folders.
    EXPECT_TRUE(muted(own));
    EXPECT_FALSE(muted(secondZone));

    // Unmute All on the solo folder brings its siblings back and selects it.
    EXPECT_TRUE(editor->performProgramAction(second, "Program", "Unmute All"));
    EXPECT_FALSE(first->isHidden());
    EXPECT_FALSE(muted(firstZone));
    EXPECT_FALSE(muted(own));
    EXPECT_TRUE(second->isFolderSelected());
    EXPECT_FALSE(first->isFolderSelected());
}

TEST_F(EditorActionsTest, HideAndShowWalkSiblingsAndParents)
{
    VstSamplerPatch* first = program->addChildFolder();
    VstSamplerPatch* second = program->addChildFolder();
    VstSamplerPatch* inner = second->addChildFolder();
    // inner has no siblings, so this must not hide anything; in particular it must not hide inner
    // itself.
    EXPECT_TRUE(editor->performProgramAction(inner, "Program", "Hide Others"));
    EXPECT_FALSE(inner->isHidden());
    EXPECT_TRUE(editor->performProgramAction(second, "Program", "Hide Others"));
    EXPECT_TRUE(first->isHidden());
    EXPECT_FALSE(second->isHidden());
    // Hiding goes down the tree: inner is hidden along with its parent.
    EXPECT_TRUE(editor->performProgramAction(second, "Program", "Hide"));
    EXPECT_TRUE(second->isHidden());
    EXPECT_TRUE(inner->isHidden());
    // Showing goes up the tree as well: inner could not be seen inside a hidden folder, so second
    // comes back with it.
    EXPECT_TRUE(editor->performProgramAction(inner, "Program", "Show"));
    EXPECT_FALSE(inner->isHidden());
    EXPECT_FALSE(second->isHidden());
    EXPECT_FALSE(program->isHidden());
    // first has been hidden since "Hide Others" was run on second, and this brings it back.
    EXPECT_TRUE(editor->performProgramAction(second, "Program", "Show Others"));
    EXPECT_FALSE(first->isHidden());
}

TEST_F(EditorActionsTest, TypedProgramCommandsActOnTheSelectedFolder)
{
    VstSamplerPatch* folder = program->addChildFolder();
    VstSamplerPatch* other = program->addChildFolder();
    VstSample* folderZone = addZones(folder, 1, false)[0];
    VstSample* otherZone = addZones(other, 1, false)[0];
    // This selection is what the typed commands below go by; the program itself is not selected
    // yet.
    folder->setFolderSelected(true);

    // Typed: the selected folder gets the new folder and is muted alone.
    EXPECT_TRUE(typed("Program", "New Folder"));
    EXPECT_EQ(folder->getChildCount(), 1);
    // Still the two folders made above, so the new one went into the selected folder and not
    // beside it.
    EXPECT_EQ(program->getChildCount(), 2);
    EXPECT_TRUE(typed("Program", "Mute"));
    EXPECT_TRUE(muted(folderZone));
    EXPECT_FALSE(muted(otherZone));
    editor->answers = {std::string("Strings")};
    EXPECT_TRUE(typed("Program", "Rename"));
    EXPECT_STREQ(folder->getNameText(), "Strings");
    // The prompt says "Folder Name" for a folder and offers its present name, "Folder 1", as the
    // initial text.
    EXPECT_EQ(editor->prompts.back(), "Rename To...|Folder Name|Folder 1");

    // From a context menu the program is the target.
    editor->setContextMenuOpen(true);
    EXPECT_TRUE(typed("Program", "New Folder"));
    // Closed again, since the typed commands further down have to count as key strokes.
    editor->setContextMenuOpen(false);
    EXPECT_EQ(program->getChildCount(), 3);
    EXPECT_EQ(folder->getChildCount(), 1);
    // Unmuting the program reaches the zone inside the folder, which the typed "Mute" had muted.
    EXPECT_TRUE(editor->performProgramAction(program, "Program", "Unmute"));
    EXPECT_FALSE(muted(folderZone));

    // While the program itself is selected too, New Folder and Rename stay
    // on the program.
    program->setFolderSelected(true);
    editor->answers = {std::string("Piano")};
    EXPECT_TRUE(typed("Program", "Rename"));
    EXPECT_STREQ(program->getNameText(), "Piano");
    // rfind with position 0 tests only the beginning, so the program's earlier name, which follows
    // the prefix, does not matter here.
    EXPECT_EQ(editor->prompts.back().rfind("Rename To...|Program Name|", 0), 0u);
}

TEST_F(EditorActionsTest, SearchAndReplaceAsksTwiceAndStopsOnCancel)
{
    orvtest::TempFolder folder;
    std::vector<VstSample*> zones;
    for (const char* file : {"Piano_A.wav", "Piano_B.wav"})
    {
        // The files themselves are never written; the test works on the zone's path and name
        // alone.
        zones.push_back(sampler.addFileZone(program, folder.at(file)));
        zones.back()->zoneFlags |= VstSampleParameters::kSelected;
        zones.back()->setName("Piano");
    }
    // Zone 1 stays as the counter-example: its file name also contains "Piano" but must not
    // change, because it is not selected.
    zones[1]->zoneFlags &= ~VstSampleParameters::kSelected;

    alerttest::ScriptedAlerts alerts;
    // The search text is given and the replacement is cancelled. The command has to stop before
    // the question about sample names and leave the path as it was.
    editor->answers = {std::string("Piano"), std::nullopt};
    EXPECT_TRUE(editor->performProgramAction(program, "Program", "Search and Replace"));
    EXPECT_TRUE(alerts.messages.empty());
    char name[VstPath::kBufferSize] = {};
    zones[0]->getSamplePath()->getFileName(name);
    EXPECT_STREQ(name, "Piano_A.wav");

    // 1 agrees to the sample name question, so "Piano" becomes "Grand" in the zone's name as well
    // as in its file name.
    alerts.answers = {1};
    editor->answers = {std::string("Piano"), std::string("Grand")};
    EXPECT_TRUE(editor->performProgramAction(program, "Program", "Search and Replace"));
    EXPECT_EQ(alerts.messages, std::vector<std::string>{"Replace in Sample Name too?"});
    zones[0]->getSamplePath()->getFileName(name);
    EXPECT_STREQ(name, "Grand_A.wav");
    EXPECT_STREQ(zones[0]->name(), "Grand");
    zones[1]->getSamplePath()->getFileName(name);
    EXPECT_STREQ(name, "Piano_B.wav");
    // Entries 0 and 1 come from the cancelled run, so the second run starts at 2. Both questions
    // begin with an empty text.
    EXPECT_EQ(editor->prompts[2], "Search and Replace Characters in Filename...|Search|");
    EXPECT_EQ(editor->prompts[3], "Search and Replace Characters in Filename...|Replace By|");
}

TEST_F(EditorActionsTest, ProgramFileCommandsHandTheRightOperation)
{
    // The import case takes its key range from this, giving "64..64".
    editor->selectedKey = 64;
    struct Case
    {
        const char* name;
        const char* call;
    };
    // For saving, the digits are copy and withSamples: the plain "Save Folder" is 01, with samples
    // 11, without samples 10. "Load Folder" and "Load Program" differ only in the asFolders flag.
    const Case cases[] = {
        {"Load Folder", "loadProgramFiles 1"},
        {"Load Program", "loadProgramFiles 0"},
        {"Save Folder", "saveProgramFile 01"},
        {"Save Folder with Samples", "saveProgramFile 11"},
        {"Save Folder without Sample", "saveProgramFile 10"},
        {"Import Sample", "importSamples 64..64 0..127 0"},
        {"Edit in External", "editInExternalEditor selection"},
    };
    for (const Case& c : cases)
    {
        editor->calls.clear();
        EXPECT_TRUE(editor->performProgramAction(program, "Program", c.name)) << c.name;
        EXPECT_EQ(editor->calls, std::vector<std::string>{c.call}) << c.name;
    }
}

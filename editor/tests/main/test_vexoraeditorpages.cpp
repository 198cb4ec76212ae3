// The main editor's page switch and command interpretation on the fixture
// skin (with small page templates added) in a headless host window: the
// page table, rebuilding only what changes, the select-edit mode around the
// Macro page, the trackball spiral, idle suspension, the window size, and
// the "Page", "Edit" and "Navigate" commands with a stand-in key-zone page.
// Pictures: snapshots/editor-keyzones-page.png and
// snapshots/editor-macro-page.png.

#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "gui/commands/gaction.h"
#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmref.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/fdefaults.h"
#include "editor/keyboard/keyboardview.h"
#include "editor/main/trackballanimation.h"
#include "editor/main/vexoraeditor.h"
#include "editor/pages/vskeyzonespage.h"
#include "editor/pages/vsnavigation.h"
#include "editor/tests/main/editorwindowfixture.h"
#include "editor/tests/main/hostlesseditorsampler.h"
#include "editor/tests/main/interpretmessage.h"
#include "editor/tests/startup/vexoraskinfixture.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/samplepool/vstsamplespool.h"
#include "engine/sampler/ivseditor.h"
#include "engine/sampler/vstsampler.h"
#include "engine/zones/vstsample.h"
#include "gui/bitmaps/umeasuringdevice.h"
#include "gui/controllers/fcontroller.h"
#include "gui/skin/views/fviewnode.h"
#include "gui/shell/ucontroller.h"
#include "gui/tests/fonts/fixturefonts.h"
#include "gui/tests/shell/alertrecorder.h"
#include "gui/values/uvalue.h"
#include "gui/views/uview.h"
#include "gui/windows/uwindow.h"
#include "platform/windows/platformscreens.h"
#include "platform/windows/platformwindow.h"
#include "testsupport/drawing/snapshotcheck.h"

namespace
{

// Records the programs it is told changed.
class PagesSampler : public HostlessEditorSampler
{
public:
    // Notes the program before the base class handles the call, so the list holds the calls in
    // order, repeats included. The sampler's own handling still runs, because the override
    // forwards both arguments.
    void patchChanged(VstSamplerPatch* patch, bool reload) override
    {
        changedPatches.push_back(patch);
        VstSampler::patchChanged(patch, reload);
    }
    std::vector<VstSamplerPatch*> changedPatches;
};

// Records the zone actions it is handed and whether idle processing was
// suspended while views were built.
class PagesEditor : public VexoraEditor
{
public:
    using VexoraEditor::VexoraEditor;
    // Records the call and stops there: the base version does not run, so a zone action asked for
    // through this method has no effect beyond the two lists. Both grow together, so entry i of
    // actions belongs to entry i of actionZones.
    bool performSampleAction(VstSample* zone, const char* category, const char* name) override
    {
        actions.push_back(std::string(category) + "/" + name);
        actionZones.push_back(zone);
        return false;
    }
    UView* createView(FViewNode* node, UIDescription* description) override
    {
        UController* controller = UController::get();
        // Once set, the flag stays set until a test clears it, so a single view built while idle
        // processing runs is enough to show up later. Without a controller nothing is recorded.
        builtWhileIdleRuns |= controller && !controller->isIdleSuspended();
        return VexoraEditor::createView(node, description);
    }
    // Turns the flag into a word, so a test can check the order of label and colour refreshes as
    // well as their number. The base call keeps the real keyboard up to date.
    void refreshKeyboardMarks(bool labels) override
    {
        keyboardRefreshes.push_back(labels ? "labels" : "colours");
        VexoraEditor::refreshKeyboardMarks(labels);
    }
    std::vector<std::string> actions;
    std::vector<std::string> keyboardRefreshes;
    std::vector<VstSample*> actionZones;
    bool builtWhileIdleRuns = false;
};

// The "keyzones" page: its navigation object and the commands it is given.
class StandInKeyZonesPage : public FController, public VsKeyZonesPage
{
public:
    CmObject* clone() const override { return nullptr; }
    // Values are looked up in the navigation object itself, so a test and the editor see the same
    // zoom and position values whether they ask the page or its navigation.
    UValue* getValue(const char* name) override { return navigation->getValues().getValue(name); }
    VsNavigation* getNavigation() override { return navigation.get(); }
    void setLocked(bool locked) override { locks.push_back(locked); }
    // Writes the steps down as text instead of moving zones. A key step of -1 with no velocity
    // step and root keys moving along gives "move -1 0 root"; without the root keys the last word
    // is absent.
    void moveSelectedSamples(VstSamplerPatch* program, int32_t keyStep, int32_t velocityStep,
                             bool moveRootKeys) override
    {
        programs.push_back(program);
        edits.push_back("move " + std::to_string(keyStep) + " " + std::to_string(velocityStep) +
                        (moveRootKeys ? " root" : ""));
    }
    // The four numbers keep the parameter order: low key, high key, low velocity, high velocity.
    // Lowering the upper key by one therefore reads "size 0 -1 0 0".
    void resizeSelectedSamples(VstSamplerPatch* program, int32_t lowKeyStep, int32_t highKeyStep,
                               int32_t lowVelocityStep, int32_t highVelocityStep) override
    {
        programs.push_back(program);
        edits.push_back("size " + std::to_string(lowKeyStep) + " " + std::to_string(highKeyStep) + " " +
                        std::to_string(lowVelocityStep) + " " + std::to_string(highVelocityStep));
    }
    void keyboardCreated() override { edits.push_back("keyboard"); }
    void refreshView() override { edits.push_back("refresh"); }
    // The reference that comes with new is adopted, so the page is the owner and the navigation
    // lives as long as the page does. Pointers given out by getNavigation are borrowed.
    CmRef<VsNavigation> navigation = CmRef<VsNavigation>::adopt(new VsNavigation);
    std::vector<bool> locks;
    std::vector<std::string> edits;
    std::vector<VstSamplerPatch*> programs;
};

// A page controller or view-settings controller: named on/off and number
// values and named sub-controllers.
class StandInSettings : public FController
{
public:
    CmObject* clone() const override { return nullptr; }
    UValue* getValue(const char* name) override { return values.getValue(name); }
    // Searches in the order of adding and compares whole names, so with two children of one name
    // the first is found. An unknown name gives null, and the returned pointer is borrowed.
    IController* getSubController(const char* name) override
    {
        for (const auto& child : children)
            if (child.first == name)
                return child.second.get();
        return nullptr;
    }
    // The list owns the new child and the caller gets a borrowed pointer. It stays valid when more
    // children are added, because a growing vector moves the references and not the objects they
    // point to.
    StandInSettings* addChild(const char* name)
    {
        children.emplace_back(name, CmRef<StandInSettings>::adopt(new StandInSettings));
        return children.back().second.get();
    }
    UValueContainer values;
    std::vector<std::pair<std::string, CmRef<StandInSettings>>> children;
};

// Put in place of the skin's closing tag, which is why the text ends with that same tag: without
// it the skin would no longer be well-formed. The names must match the ones the editor asks for
// when it builds the two pages.
constexpr const char* kPageTemplates =
    R"(<template name="keyzonesEditor" size="0,0,544,270">
			<decor style="groupframe" title="Key zones" size="0,0,544,270"/>
			<label title="C1 .. C7" size="12,28,200,16"/>
		</template>
		<template name="soundEditor" size="0,0,544,270">
			<decor style="groupframe" title="Sound" size="0,0,544,270"/>
		</template>
	</templates>)";

class EditorPagesTest : public vexoraskin::VexoraEditorWindowTest<PagesSampler, PagesEditor>
{
protected:
    // The order matters: the editor has to exist before its page can be exchanged, and the real
    // page is removed before the new one is added so that "keyzones" leads to one controller. A
    // failed ASSERT here keeps the test body from running with null pointers.
    void SetUp() override
    {
        setUpEditorWindow([](std::string& text) { replaceAll(text, "</templates>", kPageTemplates); });
        ASSERT_NE(editor, nullptr);
        // The set-up made the real page by class name; the stand-in takes
        // its place.
        IController* made = editor->getSubControllers().getSubController("keyzones");
        ASSERT_NE(made, nullptr);
        // Checked before the exchange, because afterwards no test would notice if the set-up had
        // made a controller of another class.
        ASSERT_TRUE(made->getObject()->isKindOf("VsKeyZonesController"));
        editor->getSubControllers().removeController(made);
        auto* page = new StandInKeyZonesPage;
        editor->getSubControllers().addController("keyzones", page);
        keyzones = page;
        // Gives up the reference from new once the editor's controller list holds the page. The
        // keyzones member is a plain pointer and depends on that list keeping the page alive.
        page->release();
        program = sampler->getCurrentPatch();
        ASSERT_NE(program, nullptr);
    }
    int32_t pageValue(const char* name) { return editor->getEditorValues().getValueByName(name); }
    int32_t selectEdit() { return pageValue("SelectEditMode"); }
    // Every page value as a string of 0 and 1, in page order.
    std::string pageValues()
    {
        // Tags run without gaps from kFirstPageTag, so position i in the string is page i.
        // "0000001" means page 6, Macro, is on and the other six are off; a second 1 would show
        // that two pages are marked at once.
        std::string bits;
        for (int32_t tag = VexoraEditor::kFirstPageTag; tag < VexoraEditor::kFirstPageTag + VexoraEditor::kPageCount;
             ++tag)
            bits += editor->getEditorValues().findValueByTag(tag)->getValue() ? '1' : '0';
        return bits;
    }
    // A key stroke's command (outside a context menu).
    bool command(const char* category, const char* name)
    {
        // The result tells whether the editor took the command. The cast picks the editor's
        // CmObject base, which is the side that receives messages.
        return sendInterpretMessage(static_cast<CmObject*>(editor), category, name);
    }
    // The program's zones in table order once it holds count of them.
    std::vector<VstSample*> fillProgram(int32_t count)
    {
        // Zones the program already has count too, so this adds just the difference and returns
        // more than count zones if there were more before. The closing deselectAll gives tests a
        // known start, whatever adding a zone does to the selection.
        while (program->getSampleCount() < count)
            program->addSample(sampler->getSamplesPool()->createSample(program));
        std::vector<VstSample*> zones;
        for (int32_t i = 0; i < program->getSampleCount(); ++i)
            zones.push_back(program->getSample(i));
        program->deselectAll();
        return zones;
    }
    // Reads the zone's own selection flag. This is separate from the sampler's selected sample,
    // which is a single zone; several zones can carry the flag.
    static bool isSelected(const VstSample* zone) { return (zone->zoneFlags & VstSampleParameters::kSelected) != 0; }

    StandInKeyZonesPage* keyzones = nullptr;
    VstSamplerPatch* program = nullptr;
};

TEST_F(EditorPagesTest, WithoutAWindowOnlyThePageFieldsAndValuesChange)
{
    EXPECT_EQ(pageValues(), "0000001");
    // The two values next to the valid range 0 to 6. A refused page is still remembered as the
    // requested one, while the current page stays Macro.
    for (const int32_t outside : {7, -1})
    {
        EXPECT_FALSE(editor->setPage(outside));
        EXPECT_EQ(editor->getRequestedPage(), outside);
        EXPECT_EQ(editor->getCurrentPage(), VexoraEditor::kMacroPage);
        EXPECT_EQ(pageValues(), "0000001") << "not even the page values";
    }
    EXPECT_TRUE(editor->setPage(VexoraEditor::kKeyzonesPage));
    EXPECT_EQ(editor->getCurrentPage(), VexoraEditor::kKeyzonesPage);
    EXPECT_EQ(editor->getRequestedPage(), VexoraEditor::kKeyzonesPage);
    EXPECT_EQ(pageValues(), "0100000");
    // No lock call arrives although the key-zone page is now current: with no window open the
    // switch does not reach the page.
    EXPECT_TRUE(keyzones->locks.empty());
    EXPECT_EQ(editor->getPageFrame(), nullptr);
    EXPECT_FALSE(editor->getTrackBallAnimation()->running);
    EXPECT_FALSE(FMessenger::getGlobal()->hasPosted(static_cast<CmObject*>(editor))) << "set without notification";
}

TEST_F(EditorPagesTest, SwitchingRebuildsOnlyWhatChangesAndSizesTheWindow)
{
    // Both values are set while the Macro page is current and before the window opens. They come
    // into play later, when Sound brings the select-edit mode back and the key-zone page is handed
    // its lock.
    editor->getEditorValues().setValueByName("SelectEditMode", 1);
    editor->getEditorValues().setValueByName("KeyzoneLocked", 1);
    ASSERT_TRUE(openEditor());
    // Drops whatever opening the window recorded, so that the check further down speaks for the
    // page switches alone.
    editor->builtWhileIdleRuns = false;
    UWindow* window = editor->getWindowView();
    EXPECT_EQ(window->getHeight(), 400);

    // Macro -> Sound: the root view "editor" with the page in its frame;
    // the select-edit mode comes back, the spiral starts.
    editor->setPage(VexoraEditor::kSoundPage);
    EXPECT_EQ(window->getHeight(), 580);
    ASSERT_NE(editor->getPageFrame(), nullptr);
    ASSERT_EQ(editor->getPageFrame()->getChildCount(), 1);
    UView* soundView = editor->getPageFrame()->getFirstChild();
    EXPECT_EQ(selectEdit(), 1);
    EXPECT_TRUE(editor->getTrackBallAnimation()->running);
    // Stopped by hand, so a running animation after a later switch could only mean that it was
    // started a second time.
    editor->getTrackBallAnimation()->stop();

    // The same page again builds nothing.
    editor->setPage(VexoraEditor::kSoundPage);
    // Comparing the view's address shows that the child was kept: a rebuilt page would be another
    // view object in the frame.
    EXPECT_EQ(editor->getPageFrame()->getFirstChild(), soundView);

    // Sound -> Keyzone: only the frame's content; the page takes the lock.
    UView* frame = editor->getPageFrame();
    editor->setPage(VexoraEditor::kKeyzonesPage);
    EXPECT_EQ(editor->getPageFrame(), frame);
    ASSERT_EQ(frame->getChildCount(), 1);
    EXPECT_NE(frame->getFirstChild(), soundView);
    // Exactly one call, with the value 1 that KeyzoneLocked was given before the window opened.
    EXPECT_EQ(keyzones->locks, std::vector<bool>{true});
    EXPECT_FALSE(editor->getTrackBallAnimation()->running) << "the spiral plays once";
    EXPECT_EQ(pageValues(), "0100000");
    EXPECT_FALSE(editor->builtWhileIdleRuns);
    // The suspension has to end with the switch. If it stayed on, idle processing would remain
    // stopped after the page was built.
    EXPECT_FALSE(controller->isIdleSuspended());
    editor->drawRect(nullptr);
    EXPECT_TRUE(
        testsupport::matchesSnapshot("editor-keyzones-page", [&](const char* path) { return host->writePng(path); }));

    // Keyzone -> Macro: a new root view; select-edit mode is kept and off.
    editor->keyboardRefreshes.clear();
    editor->setPage(VexoraEditor::kMacroPage);
    // Size first, because the next check steps back two entries from the end of the list. Earlier
    // entries are left open, since the switch may refresh the keyboard more than twice.
    ASSERT_GE(editor->keyboardRefreshes.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(editor->keyboardRefreshes.end() - 2, editor->keyboardRefreshes.end()),
              (std::vector<std::string>{"labels", "colours"}))
        << "the new root view's keyboard: labels, then colours";
    EXPECT_EQ(editor->getPageFrame(), nullptr);
    EXPECT_EQ(window->getHeight(), 400);
    EXPECT_EQ(selectEdit(), 0);
    // The value shown is 0 on the Macro page, while the former 1 waits in this field. Leaving the
    // page reads it back, which the last switch of this test shows.
    EXPECT_TRUE(editor->getSavedSelectMode());
    EXPECT_FALSE(editor->getTrackBallAnimation()->running);
    // The host's pane keeps its size: what the taller page left below the
    // editor is wiped for the picture.
    cairo_t* wipe = cairo_create(host->getSurface());
    cairo_set_source_rgb(wipe, 1.0, 1.0, 1.0);
    cairo_paint(wipe);
    cairo_destroy(wipe);
    // Needed after the wipe, which painted over the editor's own picture as well as the area below
    // it.
    editor->drawRect(nullptr);
    EXPECT_TRUE(
        testsupport::matchesSnapshot("editor-macro-page", [&](const char* path) { return host->writePng(path); }));

    // Macro -> Sound puts it back on.
    editor->setPage(VexoraEditor::kSoundPage);
    EXPECT_EQ(selectEdit(), 1);
    // This is the second visit to the Sound page from Macro with the window open, and the spiral
    // does not start again.
    EXPECT_FALSE(editor->getTrackBallAnimation()->running);
    editor->close();
}

TEST_F(EditorPagesTest, SelectEditModeOffBeforeTheMacroPageStaysOffAfterIt)
{
    // Starts away from the Macro page, so that the switch with the window open has a mode to save.
    // The mode saved is 0, which shows that leaving Macro restores the old value and does not
    // simply turn the mode on.
    editor->setPage(VexoraEditor::kSoundPage);
    editor->getEditorValues().setValueByName("SelectEditMode", 0);
    ASSERT_TRUE(openEditor());
    editor->setPage(VexoraEditor::kMacroPage);
    EXPECT_FALSE(editor->getSavedSelectMode());
    editor->setPage(VexoraEditor::kGlobalPage);
    EXPECT_EQ(selectEdit(), 0);
    editor->close();
}

TEST_F(EditorPagesTest, PageCommandsSwitchThePages)
{
    const struct
    {
        const char* name;
        int32_t page;
    } cases[] = {{"Global", 0},  {"Keyzone", 1}, {"Loop", 2},     {"Sound", 3},      {"Browser", 4},
                 {"Options", 5}, {"Macro", 6},   {"Envelope", 3}, {"Modulation", 3}, {"FX", 3}};
    for (const auto& c : cases)
    {
        // Going back to Macro first makes each command prove its own switch; otherwise "Envelope"
        // could pass because "Sound" or another command had left page 3 current. For "Macro"
        // itself the page is already there, and what counts is that the command is still accepted.
        editor->setPage(VexoraEditor::kMacroPage);
        EXPECT_TRUE(command("Page", c.name)) << c.name;
        EXPECT_EQ(editor->getCurrentPage(), c.page) << c.name;
    }
    EXPECT_FALSE(command("Page", "QuickControls")) << "opens the panel, then goes on unhandled";
    EXPECT_FALSE(command("Page", "global")) << "names compare whole and with case";
}

TEST_F(EditorPagesTest, SoundPageCommandsShowTheirViewsOnTheSoundPage)
{
    auto* sound = new StandInSettings;
    editor->getSubControllers().addController("sound", sound);
    // The controller list keeps the object alive from here on, so sound, its children and the
    // value pointers taken below stay usable through the test.
    sound->release();
    UValue* envelope = sound->values.addIntValue(0, 3, sound, 1, "envSelect");
    StandInSettings* soundView = sound->addChild("soundEditorViewSettings");
    StandInSettings* modulationView = sound->addChild("modulationViewSettings");
    UValue* frame = soundView->values.addBoolValue(soundView, 1, "customview.visible.soundEditor:modulationFrame");
    UValue* effects = soundView->values.addBoolValue(soundView, 2, "customview.visible.soundEditor:FX");
    // Only the modulation settings' switch counts, not one of that name in
    // the sound editor's settings.
    UValue* decoy = soundView->values.addBoolValue(soundView, 3, "customview.visible.soundEditor:modulation");
    UValue* modulation =
        modulationView->values.addBoolValue(modulationView, 1, "customview.visible.soundEditor:modulation");
    UValue* megaTrigger =
        modulationView->values.addBoolValue(modulationView, 2, "customview.visible.soundEditor:megaTrigg");
    // The order here is the column order of the expected values in the table below. Change both
    // together, or the numbers are compared with the wrong switches.
    const std::vector<UValue*> all = {envelope, frame, effects, decoy, modulation, megaTrigger};
    // "Modulation" expects the second and fifth value to be 1: the frame's switch and the one in
    // the modulation settings. The fourth, the decoy of the same name, has to stay 0. "Megatrig"
    // shows the same frame but sets the last value instead.
    const struct
    {
        const char* name;
        std::vector<int32_t> values;
    } cases[] = {
        {"Envelope", {1, 0, 0, 0, 0, 0}},
        {"Modulation", {0, 1, 0, 0, 1, 0}},
        {"Megatrig", {0, 1, 0, 0, 0, 1}},
        {"FX", {0, 0, 1, 0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        editor->setPage(VexoraEditor::kMacroPage);
        // Cleared after the switch to Macro and before the command, so that a 1 read afterwards
        // was set by this command and not by the case before.
        for (UValue* value : all)
            value->setValue(0);
        EXPECT_TRUE(command("Page", c.name));
        EXPECT_EQ(editor->getCurrentPage(), VexoraEditor::kSoundPage);
        std::vector<int32_t> values;
        for (UValue* value : all)
            values.push_back(value->getValue());
        EXPECT_EQ(values, c.values) << c.name;
    }
}

TEST_F(EditorPagesTest, ChannelNavigationStaysOnChannelZero)
{
    const struct
    {
        int32_t page;
        const char* name;
    } cases[] = {
        {VexoraEditor::kGlobalPage, "Select Right"}, {VexoraEditor::kGlobalPage, "Select Left"},
        {VexoraEditor::kMacroPage, "Move Down"},     {VexoraEditor::kMacroPage, "Select Right"},
        {VexoraEditor::kSoundPage, "Move Up"},       {VexoraEditor::kOptionsPage, "Move Down"},
    };
    // Two zones with the first one selected: if a command moved through the zones, the selected
    // sample would change to the other one and the check would see it.
    const std::vector<VstSample*> zones = fillProgram(2);
    sampler->setSelectedSample(zones[0]);
    for (const auto& c : cases)
    {
        editor->setPage(c.page);
        EXPECT_TRUE(command("Navigate", c.name));
        EXPECT_EQ(sampler->getSelectedChannel(), 0) << c.name;
        EXPECT_EQ(sampler->getSelectedSample(), zones[0]) << c.name << ": no zone navigation here";
    }
    // Moving to a zone on the key-zone page asks for an action that centres it. An empty list is
    // therefore a second sign that no zone navigation took place.
    EXPECT_TRUE(editor->actions.empty());
}

TEST_F(EditorPagesTest, ZoneNavigationWrapsAroundTheProgramsZones)
{
    const std::vector<VstSample*> zones = fillProgram(3);
    editor->setPage(VexoraEditor::kKeyzonesPage);
    // Two zones carry the selection flag, while zone 2 is the one navigation starts from. Zone 1
    // is flagged as well so that clearing can be seen on a zone that is neither start nor target.
    sampler->setSampleSelected(zones[2], true, false);
    sampler->setSampleSelected(zones[1], true, false);
    sampler->setSelectedSample(zones[2]);
    // One step right of index 2 in a program of three zones is index 3, which wraps to 0.
    EXPECT_TRUE(command("Navigate", "Select Right"));
    EXPECT_EQ(sampler->getSelectedSample(), zones[0]) << "past the last zone";
    EXPECT_TRUE(isSelected(zones[0]));
    EXPECT_FALSE(isSelected(zones[1])) << "the selection was cleared first";
    EXPECT_FALSE(isSelected(zones[2]));
    EXPECT_EQ(editor->actions, std::vector<std::string>{"Sample/Center in Keyzone"});
    EXPECT_EQ(editor->actionZones, std::vector<VstSample*>{zones[0]});

    // With a modifier held the selection grows.
    controller->setKeyModifiers(1);
    // One step left of index 0 wraps to index 2, the other end of the table.
    EXPECT_TRUE(command("Navigate", "Select Left"));
    controller->setKeyModifiers(0);
    EXPECT_EQ(sampler->getSelectedSample(), zones[2]);
    EXPECT_TRUE(isSelected(zones[0]));
    EXPECT_TRUE(isSelected(zones[2]));

    program->deselectAll();
    sampler->setSelectedSample(nullptr);
    EXPECT_TRUE(command("Navigate", "Select Right"));
    EXPECT_EQ(sampler->getSelectedSample(), zones[0]) << "no zone selected";
}

TEST_F(EditorPagesTest, KeyzonePageNavigationGoesThroughThePage)
{
    editor->setPage(VexoraEditor::kKeyzonesPage);
    VsNavigation* navigation = keyzones->getNavigation();
    UValue* verticalZoom = navigation->getValues().getValue("yZ");
    UValue* horizontal = navigation->getValues().getValue("nX");
    // The first step in gives 90. One more step in and one out end at 90 again, so both directions
    // use the same step size.
    EXPECT_TRUE(command("Navigate", "Zoom In Vertical"));
    EXPECT_FLOAT_EQ(verticalZoom->getFloatValue(), 90.0f);
    EXPECT_TRUE(command("Navigate", "Zoom In Vertical"));
    EXPECT_TRUE(command("Navigate", "Zoom Out Vertical"));
    EXPECT_FLOAT_EQ(verticalZoom->getFloatValue(), 90.0f);
    // Set to the middle first, so that a step left has room: one step takes a tenth of the range,
    // from 0.5 to 0.4.
    horizontal->setNormalized(0.5f);
    EXPECT_TRUE(command("Navigate", "Left"));
    EXPECT_NEAR(horizontal->getNormalized(), 0.4f, 0.01f);
    // The zoom commands press the navigation's buttons: one zoom step each.
    UValue* horizontalZoom = navigation->getValues().getValue("xZ");
    // One step in reaches the upper end, 1.0, and two steps out then reach the lower end, 0.0.
    EXPECT_TRUE(command("Navigate", "Zoom In"));
    EXPECT_FLOAT_EQ(horizontalZoom->getNormalized(), 1.0f);
    EXPECT_TRUE(command("Navigate", "Zoom Out"));
    EXPECT_TRUE(command("Navigate", "Zoom Out"));
    EXPECT_FLOAT_EQ(horizontalZoom->getNormalized(), 0.0f);

    const struct
    {
        const char* name;
        const char* edit;
    } cases[] = {
        {"Move Left", "move -1 0 root"},      {"Move Right", "move 1 0 root"},
        {"Move Up", "move 0 1 root"},         {"Move Down", "move 0 -1 root"},
        {"Size HiKey Left", "size 0 -1 0 0"}, {"Size HiKey Right", "size 0 1 0 0"},
        {"Size LoKey Left", "size -1 0 0 0"}, {"Size LoKey Right", "size 1 0 0 0"},
        {"Size HiVel Up", "size 0 0 0 1"},    {"Size HiVel Down", "size 0 0 0 -1"},
        {"Size LoVel Up", "size 0 0 1 0"},    {"Size LoVel Down", "size 0 0 -1 0"},
    };
    for (const auto& c : cases)
    {
        // The three recorders are emptied for each command, so the checks below prove one edit,
        // one colour refresh and one change report per command. The programs list is not emptied,
        // and its last entry belongs to the newest call.
        keyzones->edits.clear();
        sampler->changedPatches.clear();
        editor->keyboardRefreshes.clear();
        EXPECT_TRUE(command("Navigate", c.name)) << c.name;
        EXPECT_EQ(keyzones->edits, std::vector<std::string>{c.edit}) << c.name;
        EXPECT_EQ(editor->keyboardRefreshes, std::vector<std::string>{"colours"}) << c.name;
        EXPECT_EQ(keyzones->programs.back(), program);
        EXPECT_EQ(sampler->changedPatches, std::vector<VstSamplerPatch*>{program}) << c.name;
    }
    EXPECT_FALSE(command("Navigate", "Sideways"));

    // Elsewhere the move commands do not reach the page.
    keyzones->edits.clear();
    // On the Loop page "Move Up" is still accepted, but as a channel command, while "Move Left"
    // has no meaning there and comes back unhandled.
    editor->setPage(VexoraEditor::kLoopPage);
    EXPECT_TRUE(command("Navigate", "Move Up")) << "channel navigation";
    EXPECT_FALSE(command("Navigate", "Move Left"));
    EXPECT_TRUE(keyzones->edits.empty());
}

TEST_F(EditorPagesTest, DeleteAsksUnlessTheUserSaidNotTo)
{
    // The test reads and writes the stored defaults, so the pool is opened if it is closed at this
    // point.
    if (FDefaultPool::get()->isClosed())
        FDefaultPool::startUp();
    struct Cleanup
    {
        // Runs on leaving the test, also when an ASSERT ends it early. A stored answer left behind
        // would suppress the question in later runs of this test and anything else that relies on
        // it.
        ~Cleanup()
        {
            if (FDefaults* edit = FDefaultPool::get()->getGroup("edit", 0, false))
                edit->remove("DontAskForDelete");
        }
    } cleanup;
    const std::vector<VstSample*> zones = fillProgram(4);
    AlertRecorder alerts;
    const std::vector<std::string> question = {"Are you sure you want to delete selected Programs/Samples?"};

    // Cancel deletes nothing and stores nothing.
    sampler->setSampleSelected(zones[3], true, false);
    // Answers count from 1 in the order of the button text "Delete|Cancel", so 2 is Cancel. The
    // check box is ticked here too, which shows that Cancel does not store it.
    alerts.answer = 2;
    alerts.checkBox = true;
    EXPECT_TRUE(command("Edit", "Delete"));
    EXPECT_EQ(alerts.messages, question);
    EXPECT_EQ(alerts.buttons, std::vector<std::string>{"Delete|Cancel"});
    EXPECT_EQ(program->getSampleCount(), 4);
    EXPECT_EQ(program->indexOfSample(zones[3]), 3);
    // -1 is neither of the two stored states, so a later 1 must have come from the pool.
    int32_t stored = -1;
    EXPECT_FALSE(FDefaultPool::get()->getInt("edit", "DontAskForDelete", &stored));

    // "Delete" deletes and keeps the check box.
    alerts.answer = 1;
    // Zone 3 is still selected from the cancelled attempt, so the same command can be sent again
    // without selecting anything.
    EXPECT_TRUE(command("Edit", "Delete"));
    EXPECT_EQ(alerts.messages.size(), 2u);
    EXPECT_EQ(program->getSampleCount(), 3);
    EXPECT_EQ(program->indexOfSample(zones[3]), -1);
    ASSERT_TRUE(FDefaultPool::get()->getInt("edit", "DontAskForDelete", &stored));
    EXPECT_EQ(stored, 1);

    // From now on no question.
    sampler->setSampleSelected(zones[2], true, false);
    EXPECT_TRUE(command("Edit", "Delete"));
    // Still two messages, the same as before this command: the zone was deleted without asking.
    // Zones 0 and 1 remain, which is why zone 1 is found at index 1.
    EXPECT_EQ(alerts.messages.size(), 2u);
    EXPECT_EQ(program->getSampleCount(), 2);
    EXPECT_EQ(program->indexOfSample(zones[1]), 1);
}

TEST_F(EditorPagesTest, ContextMenuCommandsKeepTheirTargetAndKeyStrokesTakeTheCurrentProgram)
{
    const std::vector<VstSample*> zones = fillProgram(2);
    VstSamplerPatch* other = sampler->getProgramPatch(1);
    ASSERT_NE(other, nullptr);
    ASSERT_NE(other, program);
    // The second program needs a zone of its own, because the selection flags of the zones are
    // what tells which program a command went to.
    VstSample* otherZone = sampler->getSamplesPool()->createSample(other);
    other->addSample(otherZone);

    // From a context menu: the menu's program.
    editor->setCommandTargetPatch(other);
    // The open menu is what makes the command respect the target. The flag is cleared right after
    // the command, so that the next ones count as key strokes.
    editor->setContextMenuOpen(true);
    EXPECT_TRUE(command("Edit", "Select All"));
    editor->setContextMenuOpen(false);
    EXPECT_TRUE(isSelected(otherZone));
    EXPECT_FALSE(isSelected(zones[0]));
    EXPECT_EQ(editor->getCommandTargetPatch(), nullptr) << "cleared after the command";

    // The same from a key stroke: the current program, whatever was set.
    other->deselectAll();
    editor->setCommandTargetPatch(other);
    EXPECT_TRUE(command("Edit", "Select All"));
    EXPECT_FALSE(isSelected(otherZone));
    EXPECT_TRUE(isSelected(zones[0]));
    EXPECT_TRUE(isSelected(zones[1]));

    // Both zones are selected at this point, so inverting leaves none selected. That gives the
    // Loop page check below a state in which a wrongly executed Select All would show.
    EXPECT_TRUE(command("Edit", "Inverse Selection"));
    EXPECT_FALSE(isSelected(zones[0]));
    editor->setPage(VexoraEditor::kLoopPage);
    EXPECT_FALSE(command("Edit", "Select All")) << "the Loop page's own Select All";
    EXPECT_FALSE(isSelected(zones[0]));
    editor->setPage(VexoraEditor::kKeyzonesPage);
    program->selectAll();
    EXPECT_TRUE(command("Edit", "Select None"));
    EXPECT_FALSE(isSelected(zones[1]));
}

TEST_F(EditorPagesTest, KeyStrokePasteGoesIntoTheSelectedSubFolderAndUndoTakesItBack)
{
    const std::vector<VstSample*> zones = fillProgram(2);
    // The folder is a child of the program with its own zone count, which is how the test tells a
    // paste into the folder from one into the program.
    VstSamplerPatch* folder = program->addChildFolder();
    ASSERT_NE(folder, nullptr);
    sampler->setSampleSelected(zones[1], true, false);
    EXPECT_TRUE(command("Edit", "Copy"));
    // Selected after the copy and before the paste: the copy takes zone 1, and the selected folder
    // then decides where the paste goes. The folder ends with one zone and the program still
    // counts two.
    folder->setFolderSelected(true);
    EXPECT_TRUE(command("Edit", "Paste"));
    EXPECT_EQ(folder->getSampleCount(), 1);
    EXPECT_EQ(program->getSampleCount(), 2);
    // Undo puts the program back as it was before the paste.
    EXPECT_TRUE(command("Edit", "Undo"));
    // Fetched again by its index, as undo puts back an earlier state of the program and the
    // pointers taken before it need not belong to that state. The folder itself was there before
    // the paste, so it remains, but empty.
    VstSamplerPatch* restored = sampler->getProgramPatch(0);
    ASSERT_NE(restored, nullptr);
    ASSERT_EQ(restored->getChildCount(), 1);
    EXPECT_EQ(restored->getChild(0)->getSampleCount(), 0);
}

// What the main editor tells the key-zone page besides commands: the map's
// own scrolling, the lock, edits of the zones' bounds and the keyboard.
TEST_F(EditorPagesTest, TheEditorPassesMapStateLockEditsAndKeyboardToThePage)
{
    // The values are horizontal position, vertical position and, last, the vertical zoom. The
    // positions are compared with a small tolerance, the zoom exactly.
    editor->navigationChanged({0.4, 0.55, 0.5, 0.75});
    VsNavigation::Area area;
    keyzones->getNavigation()->getVisibleArea(area);
    EXPECT_NEAR(area.positionX, 0.4, 0.005);
    EXPECT_NEAR(area.positionY, 0.55, 0.005);
    EXPECT_DOUBLE_EQ(area.zoomY, 0.75);

    keyzones->locks.clear();
    // Set with notification, so the editor hears of the change and passes it on at once; both
    // calls arrive at the page in order.
    editor->getEditorValues().getValue("KeyzoneLocked")->setValueAndNotify(1);
    editor->getEditorValues().getValue("KeyzoneLocked")->setValueAndNotify(0);
    EXPECT_EQ(keyzones->locks, (std::vector<bool>{true, false}));
    // The value is changed on the program alone, and it is the update that follows which makes the
    // editor read it and hand it to the page.
    program->setKeyzoneLocked(true, false);
    editor->update(IVsEditor::kCurrentProgramChanged);
    EXPECT_EQ(keyzones->locks.back(), true) << "a program change passes the program's lock";

    // Zone parameters 74..77 (velocity and key bounds) and 256 (mute).
    keyzones->edits.clear();
    // The neighbours 73, 78 and 255 are in the list to show the edges of the two ranges. The
    // editor expects the number plus 128, so parameter 74 is sent as 202. Five of the eight calls
    // lead to a refresh.
    for (const int32_t number : {73, 74, 75, 76, 77, 78, 255, 256})
        editor->parameterEdited(128 + number, 0.5f);
    EXPECT_EQ(keyzones->edits, std::vector<std::string>(5, "refresh"));

    keyzones->edits.clear();
    FViewNode node;
    node.setName("keyboard");
    node.setPosition(0, 0, 400, 60);
    // The node's name makes this the keyboard view, and building it is what triggers the page's
    // keyboardCreated call. The caller owns the returned view, hence the release at the end.
    UView* keyboard = editor->createView(&node, nullptr);
    ASSERT_NE(keyboard, nullptr);
    EXPECT_EQ(keyzones->edits, std::vector<std::string>{"keyboard"});
    keyboard->release();
}

}  // namespace

// The Global page: the row names bound only while the program row is built,
// "editor:" names, the program and velocity-curve menus, the reset buttons
// with and without Command, range clamping both ways for keys and
// velocities, the row refresh from channel 0, the global commands, copies,
// and the page built from a small skin in the headless editor window
// (snapshots/editor-global.png).

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/text/fstring.h"
#include "editor/base/vstsamplereditor.h"
#include "editor/main/vexoraeditor.h"
#include "editor/pages/vsglobaleditorcontroller.h"
#include "editor/tests/main/editorwindowfixture.h"
#include "editor/tests/main/hostlesseditorsampler.h"
#include "engine/categories/patchcategorynames.h"
#include "engine/programs/vstsamplerchannel.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/samplervoices/vstsamplervoices.h"
#include "engine/tests/sampler/samplerfixtures.h"
#include "engine/tests/zones/zonefixtures.h"
#include "gui/containers/urowcolumn.h"
#include "gui/controllers/uvaluecontainer.h"
#include "gui/menus/umenu.h"
#include "gui/menus/umenuvalue.h"
#include "gui/shell/ucontroller.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/values/texts/ustringvalue.h"
#include "gui/values/uvalue.h"
#include "gui/views/uview.h"
#include "testsupport/drawing/snapshotcheck.h"
#include "testsupport/tempfolder.h"

namespace
{

using GlobalPage = VsGlobalEditorController;

// Drives the global page through its named values and checks the result in a real sampler engine
// and in an editor that records what reaches it. Control runs both ways: an edited value goes
// through the page to channel 0 or its program, and an update code sent through the editor makes
// the page read the engine again. Engine, controller, skin and editor are set up before the page,
// which is released first. The last fixture puts the page into the complete editor in a headless
// window and compares the picture. The skin text here has just the row template and a page with
// two program areas.
constexpr const char* kGlobalRowSkin = "<skin><templates>"
                                       "<template name=\"global:programRow\" size=\"0,0,300,20\">"
                                       "<checkbox name=\"PatchSelect%d\" size=\"0,0,20,20\"/>"
                                       "<text name=\"PatchName%d\" size=\"20,0,120,20\"/>"
                                       "<text name=\"ChannelPan%d\" size=\"140,0,60,20\"/>"
                                       "</template>"
                                       "<template name=\"globalPage\" size=\"0,0,300,40\">"
                                       "<view name=\"programsView\" size=\"0,0,300,20\"/>"
                                       "<view name=\"macroProgramsView\" size=\"0,20,300,20\"/>"
                                       "</template>"
                                       "</templates></skin>";

// The editor the page hangs on: update codes reach its dependents; its own
// values, output menu, tip display and commands are the test's.
class GlobalTestEditor : public VstSamplerEditor
{
public:
    // Two containers answer the page's lookups: a name behind "editor:" is searched in values,
    // while the summary text of the current program lands in tips.
    explicit GlobalTestEditor(CPlugIn* plugin) : VstSamplerEditor(plugin)
    {
        values.addStringValue(nullptr, 245, "currentProgramName");
        tips.addStringValue(nullptr, 0, "tipValue");
    }
    // Gives no copy. The tests clone the page, never its editor.
    CmObject* clone() const override { return nullptr; }
    UValue* getValue(const char* name) override { return values.getValue(name); }
    // Knows one name, "tipDisplay", and returns the address of a member, so the caller must not
    // release it. Other names give null.
    IController* getSubController(const char* name) override
    {
        return CmObject::isSameName("tipDisplay", name) ? &tips : nullptr;
    }
    using VstSamplerEditor::update;
    // Hands the code straight to changed() without the base class's update(), so a test sees the
    // page's reaction to the code and nothing the editor would do besides.
    void update(int32_t code) override { changed(code); }
    // Builds a menu in which index and tag differ on purpose. With base 0 the tags are -1 for
    // "Program", 0 for the separator, 0 for "Stereo 1" and 2 for "Stereo 2", which sits at index
    // 3. A page that took the index for the output number would be caught.
    bool buildOutputMenu(UMenu* menu, int32_t kind, int32_t base, CmObject*) override
    {
        outputKinds.push_back(kind);
        menu->addCommandItem("Program", base - 1);
        menu->addCommandItem("~-~", 0);
        menu->addCommandItem("Stereo 1", base);
        menu->addCommandItem("Stereo 2", base + 2);
        return true;
    }
    // Records category and name as one string, such as "Global/Clear All", and reports the command
    // as handled.
    bool interpretCommand(const char* category, const char* name) override
    {
        commands.push_back(std::string(category) + "/" + name);
        return true;
    }
    UValueContainer values;
    UValueContainer tips;
    // One entry for each output menu the page asked for, so the length also tells how often it was
    // built.
    std::vector<int32_t> outputKinds;
    std::vector<std::string> commands;
};

// Owns everything the page needs. Edits go in through press(), and results are read with valueOf()
// on the page side and channel() on the engine side, so a test can tell a value that merely
// changed on the page from one that reached the engine.
class GlobalPageTest : public ::testing::Test
{
protected:
    // The order follows the dependencies: the editor is built on the sampler and the page on the
    // editor. The sampler also gets a plain pointer to the editor, which TearDown() has to take
    // back.
    void SetUp() override
    {
        sampler.createEngine();
        controller = new UController;
        UIWizard::getInstance()->loadDescriptionText(kGlobalRowSkin);
        editor = std::make_unique<GlobalTestEditor>(&sampler);
        sampler.editorInterface = editor.get();
        // adopt() takes over the reference that new created, so clearing the CmRef is enough to
        // release the page.
        page = CmRef<GlobalPage>::adopt(new GlobalPage(editor.get()));
    }
    void TearDown() override
    {
        page = CmRef<GlobalPage>();
        // The sampler outlives the editor, so its pointer is cleared before the editor is
        // destroyed; otherwise it would dangle.
        sampler.editorInterface = nullptr;
        editor.reset();
        UIWizard::releaseInstance();
        delete controller;
    }
    // An edit as the user makes it, with the modifier keys held.
    void press(const char* name, int32_t value, int32_t modifiers = 0)
    {
        // The modifiers belong to this single edit and go back to 0 afterwards, so a later press()
        // isn't taken for a Command click. In these tests 4 is Command and 2 is Option.
        controller->setKeyModifiers(modifiers);
        UValue* pressed = page->getValue(name);
        ASSERT_NE(pressed, nullptr) << name;
        // Setting the value alone would change just what the page shows; the notification is what
        // makes the page act on it.
        pressed->setValueAndNotify(value);
        controller->setKeyModifiers(0);
    }
    // Uses the lookup without a check, so the name must be one the page knows.
    int32_t valueOf(const char* name) { return page->getValue(name)->getValue(); }
    float normalizedOf(const char* name) { return page->getValue(name)->getNormalized(); }
    VstSamplerChannel* channel() const { return sampler.getVoices()->getChannel(); }
    std::string menuTitle(int32_t index) const
    {
        UMenuItem* item = page->getProgramMenu()->getItem(index);
        return item ? item->getTitle() : "<none>";
    }

    // Declared before the editor and the page, hence destroyed after them, since members go in
    // reverse order.
    samplertest::EngineSampler sampler;
    UController* controller = nullptr;
    std::unique_ptr<GlobalTestEditor> editor;
    CmRef<GlobalPage> page;
};

TEST_F(GlobalPageTest, RowNamesBindOnlyWhileTheRowIsBuiltAndEditorNamesForward)
{
    // The name with "%d" is the template's spelling. It stands for a row just while that row is
    // built, whereas "PatchSelect1" can be asked for at any time.
    EXPECT_EQ(page->getValue("PatchSelect%d"), nullptr) << "outside a build";
    UValue* select = page->getValue("PatchSelect1");
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->getTag(), GlobalPage::kSelect);
    // Compares pointers: the page must pass on the editor's own value object, not a copy of it.
    EXPECT_EQ(page->getValue("editor:currentProgramName"), editor->values.getValue("currentProgramName"));
    EXPECT_EQ(page->getValue("editor:nothing"), nullptr);
    EXPECT_EQ(page->getValue(""), nullptr);

    // Passing the page as controller lets it fill the "programsView" area with rows while the
    // wizard builds the views.
    CmRef<UView> built =
        CmRef<UView>::adopt(UIWizard::getInstance()->createViewByName("globalPage", page.get(), nullptr));
    ASSERT_NE(built, nullptr);
    ASSERT_EQ(built->getChildCount(), 2);
    UView* rows = built->getFirstChild();
    // The first child is the "programsView" area, which must have become a row column that can
    // stack program rows.
    ASSERT_NE(cmCast<URowColumn>(rows), nullptr);
    ASSERT_EQ(rows->getChildCount(), 1) << "the row template inside the programs view";
    EXPECT_EQ(page->getRowNumber(), 0);
    // The build is over, so the template name has to be unbound again. If it stayed bound, a later
    // lookup would silently hit the last row.
    EXPECT_EQ(page->getValue("PatchSelect%d"), nullptr) << "the same name asked later";
    // The row's checkbox is bound to the select value: editing the value
    // there reaches the engine's channel through the page.
    EXPECT_EQ(select->getValue(), 1) << "channel 0 is current";

    // Copies keep the page state and the program menu.
    CmRef<CmObject> copy = CmRef<CmObject>::adopt(page->clone());
    auto* copied = cmCast<GlobalPage>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->isKindOf("VsEditorController"));
    // The same pointer is expected, so page and copy share one menu, and refilling it shows in
    // both.
    EXPECT_EQ(copied->getProgramMenu(), page->getProgramMenu());
    EXPECT_EQ(copied->getValue("PatchSelect1")->getTag(), GlobalPage::kSelect);
}

TEST_F(GlobalPageTest, MenusNameProgramsOutputsAndCurves)
{
    sampler.getProgramPatch(0)->setName("Grand");
    sampler.getProgramPatch(99)->setName("Upright");
    // Called by hand because this test sends no update code after renaming the programs.
    page->fillProgramMenu();
    EXPECT_EQ(page->getProgramMenu()->countAllItemsFlat(), GlobalPage::kProgramCount);
    // Titles count from 1 and pad to two digits: index 0 gives "01.", index 8 "09." and index 99
    // the three digits of "100.".
    EXPECT_EQ(menuTitle(0), "01. Grand");
    EXPECT_EQ(menuTitle(8).substr(0, 4), "09. ");
    EXPECT_EQ(menuTitle(99), "100. Upright");
    // Even the last item carries tag 0, so tags can't tell programs apart; a program is chosen by
    // its index.
    EXPECT_EQ(page->getProgramMenu()->getItem(99)->getTag(), 0);

    // The output menu is the editor's channel menu (kind 1), in tag mode.
    EXPECT_EQ(editor->outputKinds, std::vector<int32_t>{1});
    auto* output = cmCast<UMenuValue>(page->getValue("Output1"));
    ASSERT_NE(output, nullptr);
    EXPECT_TRUE(output->isTagMode());
    // In tag mode the value is the item's tag, so 2 picks "Stereo 2" although that item is at
    // index 3.
    press("Output1", 2);
    EXPECT_EQ(sampler.getChannelOutput(0), 2);
    press("Output1", -1);
    EXPECT_EQ(sampler.getChannelOutput(0), -1) << "the program's own output";

    // Texts with separators: a separator carries the next item's tag.
    const char* texts[] = {"A", "~-~", "B", "C"};
    // The static builder returns a menu the caller owns, hence adopt().
    CmRef<UMenu> menu = CmRef<UMenu>::adopt(GlobalPage::buildTextMenu(texts, 4));
    std::vector<int32_t> tags;
    for (int32_t i = 0; i < 4; ++i)
        tags.push_back(menu->getItem(i)->getTag());
    // The tag counts the real entries so far: A gets 0, the separator gets 1 without using it up,
    // B gets 1 and C gets 2. Tags therefore stay equal to the curve numbers however many
    // separators are added.
    EXPECT_EQ(tags, (std::vector<int32_t>{0, 1, 1, 2}));
    EXPECT_TRUE(menu->getItem(1)->isSeparator());
    press("VeloCurve1", 3);
    // The curve type is stored per channel in the voices, and entry 0 belongs to the row under
    // test.
    EXPECT_EQ(sampler.getVoices()->velocityCurveType[0], 3);
    FString curve;
    page->getValue("VeloCurve1")->toString(curve);
    EXPECT_STREQ(curve.text(), "Constant 127");
}

TEST_F(GlobalPageTest, ResetButtonsActOnlyWithCommand)
{
    press("ChannelPan1", 0);
    page->getValue("ChannelPan1")->setNormalized(0.2f);
    // press() takes whole numbers, so a fraction is set normalized and then announced in a
    // separate step.
    page->getValue("ChannelPan1")->notifyController();
    ASSERT_FLOAT_EQ(float(sampler.getChannelPan(0)), 0.2f);
    press("MidiChannel1", 7);
    press("ChannelTranspose1", 12);
    press("VeloCurve1", 2);
    // The page counts MIDI channels from 1 and the engine from 0, so 7 is stored as 6. This also
    // makes sure the engine holds something other than the default before the resets are tried.
    ASSERT_EQ(channel()->midiChannel, 6);

    // The value named by target must still be before after a plain press and must become after
    // with Command held.
    struct Case
    {
        const char* button;
        const char* target;
        int32_t before;
        int32_t after;
    };
    const Case cases[] = {
        {"resetMidiChannel", "MidiChannel1", 7, 1},
        {"resetTranspose", "ChannelTranspose1", 12, 0},
        {"resetCurve", "VeloCurve1", 2, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.button);
        // The plain press comes first. In the other order the target would already be reset, and
        // an unwanted reset could not be noticed.
        press(c.button, 1);
        EXPECT_EQ(valueOf(c.target), c.before) << "without Command nothing";
        press(c.button, 1, 4);
        EXPECT_EQ(valueOf(c.target), c.after);
    }
    // The loop looked at the page's values; these lines check that the resets also arrived in the
    // engine.
    EXPECT_EQ(channel()->midiChannel, 0);
    EXPECT_EQ(channel()->transpose, 0);
    EXPECT_EQ(sampler.getVoices()->velocityCurveType[0], 0);

    // Modifier 2 must leave the pan alone, which shows that the page tests for Command in
    // particular and not for just any modifier.
    press("resetPan", 1, 2);
    EXPECT_FLOAT_EQ(float(sampler.getChannelPan(0)), 0.2f) << "Option is no Command";
    press("resetPan", 1, 4);
    EXPECT_FLOAT_EQ(float(sampler.getChannelPan(0)), 0.5f);
    EXPECT_FLOAT_EQ(normalizedOf("ChannelPan1"), 0.5f);

    // Volume: the sampler's or the program's, reset to unity with Command
    // while the mode stays as it was.
    page->getValue("ChannelVolume1")->setNormalized(0.25f);
    // The normalized range covers volumes from 0 to 2, so 0.25 becomes 0.5 in the sampler, and the
    // program's volume of 1.0 reads back as 0.5 below.
    page->getValue("ChannelVolume1")->notifyController();
    EXPECT_FLOAT_EQ(float(sampler.getChannelVolume(0)), 0.5f);
    // Mode 1 points the same volume value at the program instead of the sampler's channel, so the
    // page must read it again on the switch.
    press("volumeMode", 1);
    EXPECT_FLOAT_EQ(normalizedOf("ChannelVolume1"), 0.5f) << "the program's volume 1.0";
    // The press asks for mode 0, but with Command it counts as a reset: the mode goes back to 1,
    // and the volume of that mode is the one set to unity.
    press("volumeMode", 0, 4);
    EXPECT_EQ(valueOf("volumeMode"), 1);
    EXPECT_FLOAT_EQ(sampler.getProgramPatch(0)->volume, 1.0f);
    EXPECT_FLOAT_EQ(float(sampler.getChannelVolume(0)), 0.5f) << "the sampler's stays";

    // The global commands go to the editor only when pressed on.
    press("clearAll", 0);
    press("clearAll", 1);
    press("clearSelect", 1);
    press("resetProgram", 1);
    // The whole list is compared, so an additional command or another order fails too: the four
    // presses leave exactly two entries.
    EXPECT_EQ(editor->commands, (std::vector<std::string>{"Global/Clear All", "Global/Clear Current Program"}));
}

TEST_F(GlobalPageTest, RangeEndsStopAtEachOtherForKeysAndVelocities)
{
    // First the opposite end is set to other, then moved is set to wanted; low and high are what
    // the engine must hold afterwards.
    struct Case
    {
        const char* label;
        int32_t mode;
        const char* moved;
        int32_t other;
        int32_t wanted;
        int32_t low;
        int32_t high;
    };
    // In the first case high is 60 and low is asked to go to 90, so low stops at 60 and the range
    // is 60 to 60. The end that isn't moved never gives way. The last case stays within bounds,
    // and its low of 20 is needed by the text check after the loop.
    const Case cases[] = {
        {"keys: low above high", 0, "ChannelLoRange1", 60, 90, 60, 60},
        {"keys: high below low", 0, "ChannelHiRange1", 40, 10, 40, 40},
        {"velocities: low above high", 1, "ChannelLoRange1", 100, 120, 100, 100},
        {"velocities: high below low", 1, "ChannelHiRange1", 30, 5, 30, 30},
        {"velocities: inside", 1, "ChannelLoRange1", 100, 20, 20, 100},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Both ranges are opened in the engine directly, so no case inherits the limits of the one
        // before.
        sampler.getVoices()->setChannelKeyRange(0, 0, 127);
        sampler.getVoices()->setChannelVelocityRange(0, 0, 127);
        // Must come before the range edits, because the mode decides whether the two range values
        // address keys or velocities.
        press("rangeMode", c.mode);
        const bool low = std::string(c.moved) == "ChannelLoRange1";
        // The opposite end is placed while the range is fully open, so it isn't clamped itself.
        press(low ? "ChannelHiRange1" : "ChannelLoRange1", c.other);
        press(c.moved, c.wanted);
        // The clamp has to show on the page as well, or the row would display 90 while the engine
        // plays up to 60.
        EXPECT_EQ(valueOf(c.moved), low ? c.low : c.high) << "the value is set back";
        EXPECT_EQ(c.mode ? channel()->velocityLow : channel()->keyLow, c.low);
        EXPECT_EQ(c.mode ? channel()->velocityHigh : channel()->keyHigh, c.high);
        EXPECT_EQ(c.mode ? channel()->keyLow : channel()->velocityLow, 0) << "the other range untouched";
    }
    // Velocities show as numbers, keys as note names.
    FString text;
    // Still in velocity mode with the low end at 20 from the last case.
    page->getValue("ChannelLoRange1")->toString(text);
    EXPECT_STREQ(text.text(), "20");
    press("rangeMode", 0);
    // Back in key mode the same value shows the lowest key, 0, as "C -2".
    page->getValue("ChannelLoRange1")->toString(text);
    EXPECT_STREQ(text.text(), "C -2");

    // Command on the mode switch: the mode stays, the range opens fully.
    press("ChannelLoRange1", 30);
    // The low end was just moved to 30, so finding 0 again proves the range was opened. The
    // requested mode 1 is refused.
    press("rangeMode", 1, 4);
    EXPECT_EQ(valueOf("rangeMode"), 0);
    EXPECT_EQ(channel()->keyLow, 0);
    EXPECT_EQ(channel()->keyHigh, 127);
}

TEST_F(GlobalPageTest, ProgramChangesRefreshTheRowFromChannelZero)
{
    // Channel 0 listens on another MIDI channel; the engine changes under
    // the page, then announces 1001.
    sampler.getVoices()->setChannelMidiChannel(0, 5);
    // These setters work on the engine alone; the row is checked after the update code below has
    // been sent.
    sampler.getVoices()->setChannelKeyRange(0, 21, 108);
    sampler.getVoices()->setChannelTranspose(0, -3);
    // Programs count from 0, so index 2 is the one the menu lists as "03.".
    sampler.setChannelProgram(0, 2, false, false);
    sampler.getProgramPatch(2)->setName("Felt");
    editor->update(IVsEditor::kCurrentProgramChanged);
    // Zero-based channel 5 is shown as 6.
    EXPECT_EQ(valueOf("MidiChannel1"), 6);
    EXPECT_EQ(valueOf("PatchMenu1"), 2);
    EXPECT_EQ(valueOf("ChannelLoRange1"), 21);
    EXPECT_EQ(valueOf("ChannelHiRange1"), 108);
    EXPECT_EQ(valueOf("ChannelTranspose1"), -3);
    FString name;
    page->getValue("PatchName1")->toString(name);
    EXPECT_STREQ(name.text(), "Felt");
    EXPECT_EQ(menuTitle(2), "03. Felt");

    // Edits of the row reach channel 0 and the program.
    press("PatchMenu1", 4);
    // The menu value is the program index itself, and the chosen program also becomes the current
    // one for the sampler.
    EXPECT_EQ(sampler.getChannelProgram(0), 4);
    EXPECT_EQ(sampler.getCurrentPatch(), sampler.getProgramPatch(4));
    // Entering the text is enough: no separate notification follows, and still the name must reach
    // the program now selected, number 4.
    page->getValue("PatchName1")->fromString("Bright");
    EXPECT_STREQ(sampler.getProgramPatch(4)->getNameText(), "Bright");
    EXPECT_EQ(menuTitle(4), "05. Bright") << "1001 refilled the menu";

    // The select switch cannot be switched off.
    press("PatchSelect1", 0);
    // The page writes 1 back, so the row keeps its selection.
    EXPECT_EQ(valueOf("PatchSelect1"), 1);
    press("PatchSolo1", 1, 4);
    EXPECT_EQ(valueOf("PatchSolo1"), 0) << "refreshed from the engine";
}

TEST_F(GlobalPageTest, TheTipSumsUpTheCurrentProgram)
{
    // The folder is declared first and so outlives the zone work done in the test.
    orvtest::TempFolder folder;
    zonetest::writeWave(folder.at("a.wav"), 20000, 1);
    VstSamplerPatch* program = sampler.getCurrentPatch();
    ASSERT_NE(program, nullptr);
    program->category = 13;
    program->subCategory = 0;
    const CategoryPair pair{13, 0};
    // The expected line is put together from the engine's own name tables, so renaming a category
    // doesn't break the test.
    const std::string categoryLine =
        std::string("Category: ") + getCategoryName(pair, false) + " - " + getSubCategoryName(pair, false) + "\n";
    // Reads the text the page left in the editor's tip container; a null text counts as empty.
    auto tip = [&]()
    {
        FString text;
        editor->tips.getTextByName("tipValue", text);
        return std::string(text.text() ? text.text() : "");
    };
    page->updateTip();
    EXPECT_EQ(tip(), categoryLine) << "no sample data: no contents line";

    // The zone needs its sample file opened, since the contents line depends on sample data being
    // there.
    ASSERT_TRUE(sampler.addFileZone(program, folder.at("a.wav"))->openSampleFile(false));
    page->updateTip();
    // rfind() with position 0 can match at the start only, so this tests for a prefix and leaves
    // the size line open.
    EXPECT_EQ(tip().rfind(categoryLine + "Contains 1 Samples\n", 0), 0u) << tip();
    // Everything after the last line break is the size. It is kept to be compared again once a
    // zone without a file has been added.
    const std::string size = tip().substr(tip().rfind('\n') + 1);
    EXPECT_NE(size.find("KB"), std::string::npos) << size;

    // Zones of sub-folders count; the folders are named.
    VstSamplerPatch* sub = program->addChildFolder();
    ASSERT_NE(sub, nullptr);
    // This zone has no file, so it raises the count from 1 to 2 while the size line must stay the
    // same.
    sampler.addZone(sub, 0, 127);
    // No direct updateTip() call this time: the program change alone has to renew the tip.
    editor->update(IVsEditor::kCurrentProgramChanged);
    EXPECT_EQ(tip(), categoryLine + "Contains 1 Folders (2 Samples)\n" + size);
}

// ----- the page in the editor window ---------------------------------------------------------

constexpr const char* kGlobalPageTemplates =
    R"(<template name="globalEditor" size="0,0,544,270">
			<decor style="groupframe" title="Global" size="0,0,544,270"/>
			<view name="globalPanel" data="global" size="8,28,528,60"/>
		</template>
		<template name="globalPanel" size="0,0,528,60">
			<label title="Ch" size="24,4,30,16"/>
			<label title="Program" size="58,4,150,16"/>
			<label title="Volume" size="212,4,60,16"/>
			<label title="Pan" size="276,4,50,16"/>
			<label title="Low" size="330,4,50,16"/>
			<label title="High" size="384,4,50,16"/>
			<label title="Curve" size="438,4,88,16"/>
			<view name="programsView" size="0,24,528,24"/>
		</template>
		<template name="global:programRow" size="0,0,528,24">
			<checkbox name="PatchSelect%d" size="0,2,20,20"/>
			<text name="MidiChannel%d" size="24,2,30,20"/>
			<text name="PatchName%d" size="58,2,150,20"/>
			<text name="ChannelVolume%d" size="212,2,60,20"/>
			<text name="ChannelPan%d" size="276,2,50,20"/>
			<text name="ChannelLoRange%d" size="330,2,50,20"/>
			<text name="ChannelHiRange%d" size="384,2,50,20"/>
			<text name="VeloCurve%d" size="438,2,88,20"/>
		</template>
	</templates>)";

// Works with the complete VexoraEditor in place of the recording editor, so the page is created
// and shown by the editor itself.
class GlobalPageWindowTest : public vexoraskin::VexoraEditorWindowTest<HostlessEditorSampler, VexoraEditor>
{
protected:
    void SetUp() override
    {
        // The page's templates go in where the skin's template list closes. The inserted text ends
        // with its own "</templates>", so the list is closed again.
        setUpEditorWindow([](std::string& text) { replaceAll(text, "</templates>", kGlobalPageTemplates); });
    }
};

TEST_F(GlobalPageWindowTest, TheEditorMakesThePageAndShowsItsRow)
{
    // The page belongs to the editor; the test merely borrows the pointer.
    auto* global = cmCast<GlobalPage>(editor->findSubController("global", "VsGlobalEditorController"));
    ASSERT_NE(global, nullptr) << "made by class name with the editor";
    sampler->getProgramPatch(0)->setName("Concert Grand");
    sampler->getVoices()->setChannelVelocityRange(0, 10, 120);
    editor->update(IVsEditor::kCurrentProgramChanged);
    // Switches the row to velocities, so the Low and High columns show the 10 and 120 set above.
    global->getValue("rangeMode")->setValueAndNotify(1);

    ASSERT_TRUE(openEditor());
    editor->setPage(VexoraEditor::kGlobalPage);
    ASSERT_NE(editor->getPageFrame(), nullptr);
    // One child means the page frame holds the global page and nothing left over from another
    // page.
    ASSERT_EQ(editor->getPageFrame()->getChildCount(), 1);
    EXPECT_EQ(global->getRowNumber(), 0);
    // Has to run before the comparison, since the picture is written from what has been drawn in
    // the window.
    editor->drawRect(nullptr);
    EXPECT_TRUE(testsupport::matchesSnapshot("editor-global", [&](const char* path) { return host->writePng(path); }));
    editor->close();
}

}  // namespace

// The alternate page: adding, removing and moving steps with and without the
// command key, the stepping modes, the settings it writes, the automatic
// scan of key-switch zones with its alert, and the slot lists the skin asks
// for: slot values made per step, edits through them, the idle pass and the
// lists going away.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "editor/base/vstsamplereditor.h"
#include "editor/pages/vsalternatecontroller.h"
#include "engine/programs/alternate.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/tests/sampler/samplerfixtures.h"
#include "engine/zones/vstsample.h"
#include "gui/scroll/uscrollview.h"
#include "gui/shell/ucontroller.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/tests/shell/alertrecorder.h"
#include "gui/values/texts/ustringvalue.h"
#include "gui/values/uvalue.h"
#include "plugin/util/numericroutines.h"

namespace
{

using Page = VsAlternateController;

// Slot template and a page template with two slot lists.
constexpr const char* kAlternateSkin = "<skin><templates>"
                                       "<template name=\"alternate:slot\" size=\"0,0,200,20\">"
                                       "<text name=\"stepIndex%d\" size=\"0,0,20,20\"/>"
                                       "<checkbox name=\"stepSelect%d\" size=\"20,0,20,20\"/>"
                                       "<text name=\"stepName%d\" size=\"40,0,100,20\"/>"
                                       "<text name=\"stepKeyswitch%d\" size=\"140,0,60,20\"/>"
                                       "</template>"
                                       "<template name=\"alternate\" size=\"0,0,400,100\">"
                                       "<view name=\"alternateSlots\" size=\"0,0,200,50\"/>"
                                       "<view name=\"alternateSlots\" size=\"200,0,200,50\"/>"
                                       "</template>"
                                       "</templates></skin>";

// The editor the page hangs on: update codes go to its dependents.
class AlternateEditor : public VstSamplerEditor
{
public:
    explicit AlternateEditor(CPlugIn* plugin) : VstSamplerEditor(plugin) {}
    CmObject* clone() const override { return nullptr; }
    UValue* getValue(const char*) override { return nullptr; }
    using VstSamplerEditor::update;
    void update(int32_t code) override { changed(code); }
};

// Drives the page as a user would, through its named values, and checks the result on the patch's
// alternate. Steps written directly to the alternate bypass the page, which then learns of them
// through an update code, an idle message or a newly built view.
class AlternatePageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sampler.createEngine();
        controller = new UController;
        UIWizard::getInstance()->loadDescriptionText(kAlternateSkin);
        editor = std::make_unique<AlternateEditor>(&sampler);
        // Made last, because the page takes the editor in its constructor.
        page = CmRef<Page>::adopt(new Page(editor.get()));
    }
    void TearDown() override
    {
        // Released before the editor it was built on; the wizard and the controller follow once
        // neither is left.
        page = CmRef<Page>();
        editor.reset();
        UIWizard::releaseInstance();
        delete controller;
    }

    // Looked up on each call, so the helpers follow the sampler when a test switches to another
    // program.
    VstSamplerPatch* program() const { return sampler.getCurrentPatch(); }
    // Passing false asks without creating, so this is null until a first step is added. Tests use
    // it to show that an action made no alternate.
    Alternate* alternate() const { return program()->getAlternate(false); }
    // A button press or value edit as the user makes it.
    void press(const char* name, int32_t value = 1, int32_t modifiers = 0)
    {
        controller->setKeyModifiers(modifiers);
        UValue* pressed = page->getValue(name);
        ASSERT_NE(pressed, nullptr) << name;
        // Setting with notification is what makes the page act; the value change is the button
        // press.
        pressed->setValueAndNotify(value);
        controller->setKeyModifiers(0);
    }
    int32_t valueOf(const char* name) { return page->getValue(name)->getValue(); }
    // The steps as "name:key" items.
    std::vector<std::string> steps() const
    {
        // Stays empty both without an alternate and with one that has no steps, so tests that care
        // check the alternate itself.
        std::vector<std::string> listed;
        if (Alternate* steps = alternate())
            for (const AlternateStep* step = steps->getStep(0); step; step = step->next)
                listed.push_back(std::string(step->name ? step->name : "") + ":" + std::to_string(step->keySwitch));
        return listed;
    }
    void addSteps(std::initializer_list<const char*> names)
    {
        // Creates the alternate if needed and appends to the steps already there. Keys count up
        // from 0 in each call, so A, B, C become A:0, B:1, C:2. The page is not told.
        Alternate* steps = program()->getAlternate(true);
        int16_t key = 0;
        for (const char* name : names)
            steps->addStep(name, key++);
    }
    // A zone of folder keyed to key through its condition slot (0..2).
    VstSample* addSwitchedZone(VstSamplerPatch* folder, const char* name, int32_t key, uint32_t slot = 0)
    {
        VstSample* zone = sampler.addZone(folder, 0, 127);
        zone->setName(name);
        // Each slot has a condition parameter and a key parameter at the same offset: slot 2
        // writes 220 and 214. Both take normalized values, the condition scaled over 0 to 123 and
        // the key over 0 to 127.
        zone->setParameter(218 + slot, rangeToNormalized(Page::kKeySwitchCondition, 0, 123));
        zone->setParameter(212 + slot, rangeToNormalized(key, 0, 127));
        return zone;
    }
    VstSamplerPatch* addFolder(VstSamplerPatch* parent, const char* name)
    {
        VstSamplerPatch* folder = parent->addChildFolder();
        folder->setName(name);
        return folder;
    }
    // The page template built with the page: its two slot lists.
    CmRef<UView> buildPage()
    {
        // The page is passed as the controller, so the wizard turns to it for the slot views. The
        // caller must keep the result, since releasing it takes the lists and the slot values
        // away.
        return CmRef<UView>::adopt(UIWizard::getInstance()->createViewByName("alternate", page.get(), nullptr));
    }
    static int32_t slotCount(UScrollView* list)
    {
        // Gives -1 for a missing list or target view, so that a failure to build is told apart
        // from a list with 0 slots.
        return list && list->getTargetView() ? list->getTargetView()->getChildCount() : -1;
    }
    std::string stepText(const char* name)
    {
        FString text;
        page->getStepValues().getTextByName(name, text);
        // A null text becomes an empty string, as std::string can't be built from null.
        return text.text() ? text.text() : "";
    }

    samplertest::EngineSampler sampler;
    UController* controller = nullptr;
    std::unique_ptr<AlternateEditor> editor;
    CmRef<Page> page;
};

TEST_F(AlternatePageTest, AddNamesStepsByCountOrByTheSelectedFolder)
{
    EXPECT_EQ(alternate(), nullptr);
    press("add");
    ASSERT_NE(alternate(), nullptr) << "the first add makes the alternate";
    press("add");
    // Without a selected folder the name takes the number of steps plus one, and the keys start at
    // 0.
    EXPECT_EQ(steps(), (std::vector<std::string>{"Default_1:0", "Default_2:1"}));
    EXPECT_EQ(page->getCurrentStep(), 1);

    // A selected folder (found depth first) names the step; the key-switch
    // key of its first zone keys it, else the key follows the last step.
    VstSamplerPatch* strings = addFolder(program(), "Strings");
    VstSamplerPatch* legato = addFolder(strings, "Legato");
    VstSamplerPatch* brass = addFolder(program(), "Brass");
    // Both folders are selected, but Legato lies inside Strings, ahead of Brass, so the
    // depth-first search finds it first. It has no zone, so its key follows the last step: 1 gives
    // 2.
    legato->setFolderSelected(true);
    brass->setFolderSelected(true);
    press("add");
    legato->setFolderSelected(false);
    // With Legato deselected Brass is found, and Horn's key 40 is taken instead of 3.
    addSwitchedZone(brass, "Horn", 40);
    press("add");
    EXPECT_EQ(steps(), (std::vector<std::string>{"Default_1:0", "Default_2:1", "Legato:2", "Brass:40"}));
    EXPECT_EQ(page->getCurrentStep(), 3);
    // The pattern with its %d is not a value of the page itself; numbered step values live in the
    // separate step container.
    EXPECT_EQ(page->getValue("stepName%d"), nullptr);
}

TEST_F(AlternatePageTest, RemoveAndMoveActOnTheCurrentStepCommandGoesAllTheWay)
{
    struct Case
    {
        const char* label;
        const char* button;
        // Counted from 0, while the select values are numbered from 1.
        int32_t current;
        int32_t modifiers;
        std::vector<std::string> order;
        int32_t currentAfter;
    };
    const std::vector<std::string> untouched = {"A:0", "B:1", "C:2", "D:3"};
    // With modifier 4 the step goes to the end of the list and the others keep their order: C at 2
    // becomes 0 and A, B, D follow. Removing keeps the index where it can, so 1 then means C, but
    // removing step 3 leaves three steps and the index drops to 2.
    const Case cases[] = {
        {"up on the first", "moveUp", 0, 0, untouched, 0},
        {"down on the last", "moveDown", 3, 0, untouched, 3},
        {"top on the first", "moveUp", 0, 4, untouched, 0},
        {"up one", "moveUp", 2, 0, {"A:0", "C:2", "B:1", "D:3"}, 1},
        {"down one", "moveDown", 1, 0, {"A:0", "C:2", "B:1", "D:3"}, 2},
        {"to the top", "moveUp", 2, 4, {"C:2", "A:0", "B:1", "D:3"}, 0},
        {"to the bottom", "moveDown", 1, 4, {"A:0", "C:2", "D:3", "B:1"}, 3},
        {"shift is no command", "moveDown", 1, 1, {"A:0", "C:2", "B:1", "D:3"}, 2},
        {"remove the current", "remove", 1, 0, {"A:0", "C:2", "D:3"}, 1},
        {"remove the last", "remove", 3, 0, {"A:0", "B:1", "C:2"}, 2},
    };
    // Held through the loop, because the step values that the cases look up exist only while a
    // slot list does.
    CmRef<UView> view = buildPage();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // One page serves all the cases, so each starts again from the same four steps.
        program()->getAlternate(true)->removeAllSteps();
        addSteps({"A", "B", "C", "D"});
        // The steps were replaced without the page's knowledge; this code makes it rebuild its
        // slots and their values before one is picked.
        editor->update(IVsEditor::kCurrentProgramChanged);
        // The user picks the step in the list.
        const std::string select = "stepSelect" + std::to_string(c.current + 1);
        UValue* selected = cmCast<UValue>(page->getStepValues().findValue(select.c_str()));
        ASSERT_NE(selected, nullptr);
        selected->setValueAndNotify(1);
        // Stops here if the pick failed, so a wrong order further down can be blamed on the
        // button.
        ASSERT_EQ(page->getCurrentStep(), c.current);

        press(c.button, 1, c.modifiers);
        EXPECT_EQ(steps(), c.order);
        EXPECT_EQ(page->getCurrentStep(), c.currentAfter);
        // The page and the alternate each hold a current step, and they must agree after the move.
        EXPECT_EQ(alternate()->getCurrentStep(), c.currentAfter);
        EXPECT_EQ(slotCount(page->getSlotList(0)), int32_t(c.order.size()));
    }
}

TEST_F(AlternatePageTest, CommandRemoveEmptiesTheListAndDisablesAllButTheAddButtons)
{
    addSteps({"A", "B", "C"});
    CmRef<UView> view = buildPage();
    ASSERT_EQ(slotCount(page->getSlotList(0)), 3);
    // Relies on the button tags running without gaps from kAddAutomatic to kTest.
    for (int32_t tag = Page::kAddAutomatic; tag <= Page::kTest; ++tag)
        EXPECT_TRUE(page->findValueByTag(tag)->isEnabled()) << tag;

    press("remove", 1, Page::kCommandModifier);
    EXPECT_TRUE(steps().empty());
    EXPECT_EQ(slotCount(page->getSlotList(0)), 0);
    EXPECT_EQ(slotCount(page->getSlotList(1)), 0);
    // Four values for each of three steps were there before; with no steps left none remain,
    // although both lists still exist.
    EXPECT_EQ(page->getStepValues().getCount(), 0);
    for (int32_t tag = Page::kAddAutomatic; tag <= Page::kTest; ++tag)
        EXPECT_EQ(page->findValueByTag(tag)->isEnabled(), tag == Page::kAddAutomatic || tag == Page::kAdd) << tag;

    // Without an alternate nothing but the add buttons acts.
    press("add");
    // Numbering starts over because it follows the number of steps, which is 0 again.
    EXPECT_EQ(steps(), (std::vector<std::string>{"Default_1:0"}));
    EXPECT_EQ(slotCount(page->getSlotList(0)), 1);
    EXPECT_TRUE(page->findValueByTag(Page::kRemove)->isEnabled());
}

TEST_F(AlternatePageTest, ModeRadiosSetTheModeAndResetEveryKeyPosition)
{
    struct Case
    {
        const char* radio;
        int32_t mode;
        int32_t position;  // -1: random
    };
    // Up steps backward, so with four steps the reset goes to the last index, 3; down steps
    // forward and resets to 0.
    const Case cases[] = {{"upMode", Alternate::kBackward, 3},
                          {"downMode", Alternate::kForward, 0},
                          {"randomMode", Alternate::kRandom, -1}};
    // Before there is an alternate a radio only stays on.
    press("upMode", 0);
    // Switching a radio off by hand turns it on again, so the group can't end up with none chosen.
    EXPECT_EQ(valueOf("upMode"), 1);
    EXPECT_EQ(alternate(), nullptr);

    addSteps({"A", "B", "C", "D"});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.radio);
        // Starts from step 1, which is neither of the fixed reset positions 0 and 3, so a missing
        // reset would show.
        alternate()->selectStep(1);
        press(c.radio);
        EXPECT_EQ(alternate()->getMode(), c.mode);
        EXPECT_EQ(valueOf("upMode"), c.mode == Alternate::kBackward ? 1 : 0);
        EXPECT_EQ(valueOf("downMode"), c.mode == Alternate::kForward ? 1 : 0);
        EXPECT_EQ(valueOf("randomMode"), c.mode == Alternate::kRandom ? 1 : 0);
        for (int32_t key = 0; key < Alternate::kKeyCount; ++key)
        {
            // A random position can't be predicted, so each key is compared with the alternate's
            // own current step: the keys must all have been reset to the same one.
            const int32_t expected = c.position < 0 ? alternate()->getCurrentStep() : c.position;
            // ASSERT ends the test at the first wrong key instead of reporting the same failure
            // for each key.
            ASSERT_EQ(alternate()->getCurrentStepOfKey(key), expected) << key;
            ASSERT_EQ(alternate()->getNextStepOfKey(key), expected) << key;
        }
        // Pressing the radio that is on again keeps it on.
        press(c.radio, 0);
        EXPECT_EQ(valueOf(c.radio), 1);
    }
}

TEST_F(AlternatePageTest, SettingsWriteTheAlternateAndTestStepsItAsANote)
{
    // Sent before any alternate exists, so the value is not stored there; the table below sends
    // 250 again once there are steps.
    press("minTime", 250);
    EXPECT_EQ(alternate(), nullptr) << "settings make no alternate";
    addSteps({"A", "B", "C"});
    press("downMode");
    alternate()->selectStep(0);

    // Values differ from one setting to the next where they are numbers, so two settings swapped
    // in the page would be noticed.
    const struct
    {
        const char* name;
        int32_t value;
    } edits[] = {{"minTime", 250}, {"resetKey", 48}, {"stopKey", 49}, {"startKey", 50},
                 {"modeKey", 51},  {"enable", 1},    {"stop", 0},     {"mode", 1}};
    for (const auto& edit : edits)
        press(edit.name, edit.value);
    EXPECT_EQ(alternate()->minTime, 250);
    EXPECT_EQ(alternate()->resetKey, 48);
    EXPECT_EQ(alternate()->stopKey, 49);
    EXPECT_EQ(alternate()->startKey, 50);
    EXPECT_EQ(alternate()->modeKey, 51);
    EXPECT_TRUE(alternate()->enabled);
    EXPECT_FALSE(alternate()->stopped);
    EXPECT_TRUE(alternate()->isPerKey());

    // Test advances key 0 once: the pending step becomes current.
    press("mode", 0);
    press("test");
    // After selectStep(0) step 0 is still pending, so the first press lands on it and only the
    // second goes forward to 1.
    EXPECT_EQ(alternate()->getCurrentStep(), 0);
    press("test");
    EXPECT_EQ(alternate()->getCurrentStep(), 1);
    EXPECT_EQ(page->getCurrentStep(), 1);
    EXPECT_EQ(valueOf("test"), 0) << "the button springs back";

    // A program change shows the new program's settings.
    VstSamplerPatch* next = sampler.getProgramPatch(1);
    // Creates the other program's alternate with a setting but no steps, so the page must show 9
    // in place of 250 and disable removal.
    next->getAlternate(true)->minTime = 9;
    sampler.setCurrentProgramPatch(next);
    // Switching the sampler's program is followed by this code, which makes the page read the new
    // alternate.
    editor->update(IVsEditor::kCurrentProgramChanged);
    EXPECT_EQ(valueOf("minTime"), 9);
    EXPECT_FALSE(page->findValueByTag(Page::kRemove)->isEnabled()) << "no steps there";
}

TEST_F(AlternatePageTest, AutomaticScanAddsAStepPerNewKeySwitchKeyOfTheFolders)
{
    // Must exist before the scan, so that the alert is recorded in its list of messages.
    AlertRecorder alerts;
    VstSamplerPatch* strings = addFolder(program(), "Strings");
    addSwitchedZone(program(), "Own zone", 30);  // the program's own zones do not count
    // A zone in a folder but without a key-switch condition, so the scan still finds nothing to
    // add.
    sampler.addZone(strings, 0, 127)->setName("Plain");
    press("addAutomatic");
    ASSERT_EQ(alerts.messages.size(), 1u);
    EXPECT_EQ(alerts.messages[0], Page::kNothingToAddText);
    EXPECT_TRUE(steps().empty());

    addSwitchedZone(strings, "Long", 36);
    // Uses the last condition slot, and Pluck below the middle one, so the scan has to look at all
    // three.
    addSwitchedZone(strings, "Short", 37, 2);
    // Key 36 is already taken by Long, so this zone must not lead to a second step.
    addSwitchedZone(strings, "Again", 36);
    VstSamplerPatch* pizzicato = addFolder(strings, "Pizzicato");
    addSwitchedZone(pizzicato, "Pluck", 38, 1);
    VstSamplerPatch* brass = addFolder(program(), "Brass");
    addSwitchedZone(brass, "Horn", 36);
    press("addAutomatic");
    EXPECT_EQ(alerts.messages.size(), 1u);
    // The first new key of a folder gives a step with the folder's name, a further one in the same
    // folder takes the zone's: Long makes Strings:36, Short makes Short:37. Pizzicato is a folder
    // of its own, so Pluck makes Pizzicato:38. Horn repeats 36 and adds nothing.
    EXPECT_EQ(steps(), (std::vector<std::string>{"Strings:36", "Short:37", "Pizzicato:38"}));
    EXPECT_TRUE(alternate()->enabled) << "the scan switches the alternate on";
    EXPECT_EQ(valueOf("enable"), 1);
    // Brass's key 36 selected the existing step last.
    EXPECT_EQ(alternate()->getCurrentStep(), 0);
    EXPECT_EQ(page->getCurrentStep(), 0);

    // Nothing new: the keys select their steps and nothing is added.
    EXPECT_TRUE(page->scanKeySwitchZones(program(), alternate()));
    EXPECT_EQ(steps().size(), 3u);
    EXPECT_FALSE(page->scanKeySwitchZones(nullptr, alternate()));
}

TEST_F(AlternatePageTest, SlotListsShowAStepEachAndTheirValuesEditTheSteps)
{
    addSteps({"A", "B", "C"});
    CmRef<UView> view = buildPage();
    UScrollView* first = page->getSlotList(0);
    UScrollView* second = page->getSlotList(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(slotCount(first), 3);
    EXPECT_EQ(slotCount(second), 3);
    // The list takes over the width of the template's view, which is 200.
    EXPECT_EQ(first->getRect().right - first->getRect().left, 200);
    // Three slots of 20 need 60, more than the 50 of the view, so the column is taller than the
    // list and has to scroll.
    EXPECT_GE(first->getTargetView()->getHeight(), 60) << "the column fits its three slots";

    // A third list is refused.
    CmRef<UView> again = buildPage();
    // Building the template again asks for two more lists. The page has room for two, so neither
    // new view gets one and the existing lists stay in place.
    for (UView* child = again->getFirstChild(); child; child = again->getNextSibling(child))
        EXPECT_EQ(cmCast<UScrollView>(child), nullptr);
    EXPECT_EQ(page->getSlotList(0), first);
    EXPECT_EQ(page->getSlotList(1), second);

    // One set of values per step, tagged by slot.
    UValueContainer& values = page->getStepValues();
    // Three steps with four values each. Both lists show the same values, otherwise there would be
    // 24.
    EXPECT_EQ(values.getCount(), 12);
    EXPECT_EQ(stepText("stepIndex2"), "2");
    EXPECT_EQ(stepText("stepName3"), "C");
    EXPECT_EQ(values.getValueByName("stepKeyswitch2"), 1);
    // The first slot shows the tag at which each kind of value begins: 1000 for select, 5000 for
    // names and 10000 for keys.
    EXPECT_EQ(cmCast<UValue>(values.findValue("stepSelect1"))->getTag(), 1000);
    EXPECT_EQ(cmCast<UValue>(values.findValue("stepName1"))->getTag(), 5000);
    EXPECT_EQ(cmCast<UValue>(values.findValue("stepKeyswitch1"))->getTag(), 10000);
    EXPECT_EQ(values.getValueByName("stepSelect1"), 1) << "the page's step until it hears otherwise";
    EXPECT_EQ(values.getValueByName("stepSelect3"), 0);

    // Editing a step's name or key selects it.
    cmCast<UStringValue>(values.findValue("stepName3"))->setStringAndNotify("Soft");
    // The edit goes through to the alternate's step, and the selection moves with it: the third
    // checkbox comes on and the second stays off.
    EXPECT_EQ(steps(), (std::vector<std::string>{"A:0", "B:1", "Soft:2"}));
    EXPECT_EQ(page->getCurrentStep(), 2);
    EXPECT_EQ(values.getValueByName("stepSelect3"), 1);
    EXPECT_EQ(values.getValueByName("stepSelect2"), 0);
    cmCast<UValue>(values.findValue("stepKeyswitch1"))->setValueAndNotify(60);
    EXPECT_EQ(steps()[0], "A:60");
    // Step 2 was current before this key edit, so 0 shows that editing the key selected the first
    // step.
    EXPECT_EQ(alternate()->getCurrentStep(), 0);
    // Unchecking the selected step keeps it selected.
    cmCast<UValue>(values.findValue("stepSelect1"))->setValueAndNotify(0);
    EXPECT_EQ(values.getValueByName("stepSelect1"), 1);
    cmCast<UValue>(values.findValue("stepSelect2"))->setValueAndNotify(1);
    EXPECT_EQ(alternate()->getCurrentStep(), 1);

    // Playing moves the alternate; the idle pass shows where it is.
    alternate()->selectStep(2);
    alternate()->stopped = true;
    FMessage idle("Idle");
    page->handleMessage(&idle);
    EXPECT_EQ(page->getCurrentStep(), 2);
    EXPECT_EQ(values.getValueByName("stepSelect3"), 1);
    EXPECT_EQ(values.getValueByName("stepSelect2"), 0);
    EXPECT_EQ(valueOf("stop"), 1);

    // The lists go with their window; the values with the last of them.
    first->getParent()->removeChild(first);
    first->release();
    EXPECT_EQ(page->getSlotList(0), nullptr);
    // The second list still shows the steps, so the values have to stay.
    EXPECT_EQ(values.getCount(), 12);
    // Releasing the page view takes the second list with it, and with no list left the values are
    // dropped.
    view = CmRef<UView>();
    EXPECT_EQ(page->getSlotList(1), nullptr);
    EXPECT_EQ(values.getCount(), 0);
    // An idle pass without lists must neither fail nor make the step values again.
    page->handleMessage(&idle);
    EXPECT_EQ(values.getCount(), 0);
}

}  // namespace

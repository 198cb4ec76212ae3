// Alternate key sets in the preferences' "Alt_Keycommands" folder: the
// toggle cycling through the sets in name order with its notice, a set that
// cannot be read stalling the cycle, storing (replacing a set of the same
// name, names that would leave the folder, a missing folder, a failed
// write), deleting and loading from the editor's list, and the installation
// of the shipped sets.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "appframework/commandeditor/gcommandeditcontroller.h"
#include "appframework/tests/commandeditor/commandeditortesthelpers.h"
#include "base/object/cmcast.h"
#include "gui/overlays/upopupwindow.h"
#include "gui/tables/ustringlist.h"
#include "gui/tests/commands/keycommandtesthelpers.h"
#include "gui/tests/filedialogs/scripteddialogs.h"
#include "gui/text/ulabel.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/uwindowplane.h"
#include "platform/events/platformclock.h"

namespace
{

using namespace commandeditortest;
namespace fs = std::filesystem;

// Works on the set folder inside scratch preferences and reads results back through the list, the
// files and the popup notice.
class AlternateSetTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        // The counter is static and outlives a test. Zero makes the first toggle start with the
        // first set by name; TearDown resets it for the next test.
        GCommandEditController::setAlternateSetCounter(0);
        // Made here because storing a set does not create the folder.
        fs::create_directories(folders.prefs("Alt_Keycommands"));
    }
    void TearDown() override
    {
        // Goes first, while the window's platform controller that idle() uses is still there.
        closeNotices();
        GCommandEditController::setAlternateSetCounter(0);
        EditorFixture::TearDown();
    }
    std::string setFile(const std::string& name) { return folders.prefs("Alt_Keycommands/" + name + ".xml"); }
    // Binds F2 to Pencil, stores the manager as the named set and unbinds.
    void storeWithPencilOn(const char* name, uint8_t functionKey)
    {
        GCommandManager& manager = filled.manager;
        // Removes earlier keys so that the stored set holds exactly one for Pencil.
        manager.removeKeyCommands("Tools", "Pencil");
        manager.addKeyCommand("Tools", "Pencil", UKeyCode(0, functionKey, 0));
        ASSERT_TRUE(controller->storeAlternateSetNamed(name)) << name;
        // Leaves Pencil bare, so a key found on it later can only have come from loading a set.
        manager.removeKeyCommands("Tools", "Pencil");
    }
    std::vector<std::string> listed()
    {
        std::vector<std::string> rows;
        for (int32_t row = 0; row < controller->getAlternateSetList()->getCount(); row++)
            rows.push_back(controller->getAlternateSetList()->getString(row).text());
        return rows;
    }
    // Gives "" when there is no popup plane, no popup in front, or no label as its first child, so
    // "" stands for "no notice shown".
    std::string notice()
    {
        UWindowPlane* popups = UDesktop::get()->getPopupPlane();
        UPopupWindow* front = popups ? cmCast<UPopupWindow>(popups->getFrontWindow()) : nullptr;
        ULabel* label = front ? cmCast<ULabel>(front->getFirstChild()) : nullptr;
        return label && label->getName().text() ? label->getName().text() : "";
    }
    void closeNotices()
    {
        if (UDesktop* desktop = UDesktop::get())
            desktop->closeWindowsOfClass("UPopupWindow");
        idle();
    }
    // Moves the next idle time to now, so the pass is due at once and not at the time scheduled
    // before.
    void idle()
    {
        controller_->setNextIdleTime(UController::milliseconds());
        controller_->idle();
    }
    std::string pencilKey()
    {
        const std::vector<std::string> keys = keysOf("Tools", "Pencil");
        return keys.empty() ? "" : keys[0];
    }

    ScratchFolders folders;
    filedialogtest::ScriptedDialogs dialogs;
    // EditorFixture has its own member called controller, which hides the window's platform
    // controller of the same name. This reference reaches the hidden one and follows later changes
    // to it.
    UController*& controller_ = ControlWindow::controller;
};

// Starts with an empty folder, where the toggle reports false and shows nothing, then goes once
// around three sets.
TEST_F(AlternateSetTest, TheToggleCyclesThroughTheSetsInNameOrderAndAnnouncesEach)
{
    editor();
    EXPECT_FALSE(loadNextAlternateKeySet());
    EXPECT_EQ(notice(), "");

    // Stored in an order other than alphabetical, so the cycle below cannot pass by following the
    // order of storing.
    storeWithPencilOn("beta", 41);
    storeWithPencilOn("gamma", 42);
    storeWithPencilOn("alpha", 40);
    EXPECT_EQ(listed(), (std::vector<std::string>{"alpha", "beta", "gamma"}));

    struct Step
    {
        const char* set;
        uint8_t key;
    };
    // The fourth step repeats alpha: after the last set the cycle wraps to the first.
    const Step steps[] = {{"alpha", 40}, {"beta", 41}, {"gamma", 42}, {"alpha", 40}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.set);
        EXPECT_TRUE(loadNextAlternateKeySet());
        EXPECT_EQ(pencilKey(), display(UKeyCode(0, step.key, 0)));
        EXPECT_EQ(notice(), std::string("'") + step.set + "' Key Commands Loaded");
    }
    // The notice goes after 1400 ms.
    PlatformClock::setManualNanos(PlatformClock::manualNanos() + PlatformClock::secondsToNanos(1.3));
    idle();
    EXPECT_NE(notice(), "");
    // The first check is at 1300 ms, inside the 1400 ms. This step brings the total to 1500 ms,
    // past the limit.
    PlatformClock::setManualNanos(PlatformClock::manualNanos() + PlatformClock::secondsToNanos(0.2));
    idle();
    idle();
    EXPECT_EQ(notice(), "");
}

TEST_F(AlternateSetTest, ASetThatCannotBeReadStallsTheCycleThere)
{
    editor();
    storeWithPencilOn("alpha", 40);
    storeWithPencilOn("gamma", 42);
    // Written directly as XML that breaks off inside a tag. By name it falls between alpha and
    // gamma, so it is the second set in the cycle.
    writeBytes(setFile("beta"), "<KeyCommands><list name=\"Categories\"");
    EXPECT_TRUE(loadNextAlternateKeySet());
    // Alpha was set 0; the counter now points at 1, the unreadable beta.
    EXPECT_EQ(GCommandEditController::getAlternateSetCounter(), 1);
    // Closes alpha's notice, so that an empty notice in the loop means the failed load announced
    // nothing.
    closeNotices();
    for (int32_t attempt = 0; attempt < 2; attempt++)
    {
        // The result is true although nothing was loaded, so it does not tell a caller that the
        // keys changed. The counter stays at 1 and gamma is not reached.
        EXPECT_TRUE(loadNextAlternateKeySet());
        EXPECT_EQ(GCommandEditController::getAlternateSetCounter(), 1);
        EXPECT_EQ(notice(), "");
    }
}

TEST_F(AlternateSetTest, StoringReplacesASetOfTheSameNameAndKeepsEveryNameInsideTheFolder)
{
    editor();
    storeWithPencilOn("alpha", 40);
    // Kept to show that the second store rewrote the file, not merely that the list still has one
    // row.
    const std::string first = readBytes(setFile("alpha"));
    storeWithPencilOn("alpha", 41);
    EXPECT_EQ(listed(), std::vector<std::string>{"alpha"});
    EXPECT_NE(readBytes(setFile("alpha")), first);

    struct Case
    {
        const char* typed;
        bool stored;
        const char* file;
    };
    // Slashes become underscores, so "../x" is stored as ".._x" and "a/b/c" as "a_b_c". Names that
    // are empty, "." or ".." are refused.
    const Case cases[] = {
        {"../x", true, ".._x"}, {"a/b/c", true, "a_b_c"}, {"", false, nullptr},
        {".", false, nullptr},  {"..", false, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(controller->storeAlternateSetNamed(c.typed), c.stored);
        if (c.file)
        {
            EXPECT_TRUE(fs::is_regular_file(setFile(c.file)));
        }
    }
    // This is where "../x" would have landed if the slash had been kept.
    EXPECT_FALSE(fs::exists(folders.prefs("x.xml")));
    // Order by character: the dot comes before letters, and in "a_b_c" the underscore (95) comes
    // before the "l" (108) of "alpha".
    EXPECT_EQ(listed(), (std::vector<std::string>{".._x", "a_b_c", "alpha"}));

    // A write that cannot replace its target stores nothing and leaves the
    // list as it was.
    fs::create_directories(setFile("blocked"));
    // A directory already has the name blocked.xml, so the new file cannot take its place.
    EXPECT_FALSE(controller->storeAlternateSetNamed("blocked"));
    EXPECT_EQ(listed(), (std::vector<std::string>{".._x", "a_b_c", "alpha"}));

    // Storing never makes the folder.
    fs::remove_all(folders.prefs("Alt_Keycommands"));
    EXPECT_FALSE(controller->storeAlternateSetNamed("alpha"));
    EXPECT_FALSE(fs::exists(folders.prefs("Alt_Keycommands")));
}

TEST_F(AlternateSetTest, TheEditorStoresByNameAndDeletesAndLoadsTheSelectedRow)
{
    GCommandEditController& edit = editor();
    storeWithPencilOn("alpha", 40);
    storeWithPencilOn("beta", 41);
    UStringList* list = edit.getAlternateSetList();
    ASSERT_NE(list, nullptr);

    // Row 1 is beta by name order, hence function key 41 in the check below.
    list->setSelectedIndex(1);
    controller->getValues().getValue("loadAlternateSet")->setValueAndNotify(1);
    controller->getValues().getValue("loadAlternateSet")->setValueAndNotify(0);
    EXPECT_EQ(pencilKey(), display(UKeyCode(0, 41, 0)));

    struct Case
    {
        int32_t answer;
        std::vector<std::string> left;
    };
    // Answer 2 keeps the set and answer 1 removes it. The refusal runs first, so beta is still
    // there for the second case.
    const Case cases[] = {{2, {"alpha", "beta"}}, {1, {"alpha"}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.answer);
        list->setSelectedIndex(1);
        dialogs.alertAnswers = {c.answer};
        controller->getValues().getValue("deleteAlternateSet")->setValueAndNotify(1);
        controller->getValues().getValue("deleteAlternateSet")->setValueAndNotify(0);
        EXPECT_EQ(listed(), c.left);
    }
    EXPECT_EQ(dialogs.alerts.back(), "Do you want to remove this key command set?");
    EXPECT_FALSE(fs::exists(setFile("beta")));
}

TEST_F(AlternateSetTest, TheShippedSetsAreCopiedOnlyWhenThePreferencesLackTheFolder)
{
    // SetUp made the folder; without it the installation sees a first start.
    fs::remove_all(folders.prefs("Alt_Keycommands"));
    // The nested folder shows that the copy goes below the top level.
    fs::create_directories(folders.contents("Alt_Keycommands/more"));
    writeBytes(folders.contents("Alt_Keycommands/shipped.xml"), "<KeyCommands/>");
    writeBytes(folders.contents("Alt_Keycommands/more/deep.xml"), "<KeyCommands/>");

    EXPECT_TRUE(installAlternateKeySets());
    EXPECT_EQ(readBytes(folders.prefs("Alt_Keycommands/shipped.xml")), "<KeyCommands/>");
    EXPECT_TRUE(fs::exists(folders.prefs("Alt_Keycommands/more/deep.xml")));

    // A later start leaves the user's folder alone.
    fs::remove(folders.prefs("Alt_Keycommands/shipped.xml"));
    // One shipped set was deleted by the user and another is new. Neither is copied, since the
    // presence of the folder alone decides.
    writeBytes(folders.contents("Alt_Keycommands/new.xml"), "<KeyCommands/>");
    EXPECT_TRUE(installAlternateKeySets());
    EXPECT_FALSE(fs::exists(folders.prefs("Alt_Keycommands/shipped.xml")));
    EXPECT_FALSE(fs::exists(folders.prefs("Alt_Keycommands/new.xml")));

    // Without shipped sets nothing is made.
    fs::remove_all(folders.prefs("Alt_Keycommands"));
    fs::remove_all(folders.contents("Alt_Keycommands"));
    // True again with nothing to copy: the result covers copied, left alone and nothing shipped
    // alike.
    EXPECT_TRUE(installAlternateKeySets());
    EXPECT_FALSE(fs::exists(folders.prefs("Alt_Keycommands")));
}

}  // namespace

// The edit-modifier page: the group list and the entry table, the live
// display of the modifier keys held, "Assign" with its overwrite question,
// and the page the preference makes through the installed view factory.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appframework/preferencelinks/geditmodifierview.h"
#include "appframework/preferencelinks/ptoolactiondef.h"
#include "appframework/preferences/geditmodifierpreference.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/controls/buttons/utextbutton.h"
#include "gui/keys/ukeycode.h"
#include "gui/tables/umatrixview.h"
#include "gui/tables/ustringlist.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "gui/tests/tables/tabletesthelpers.h"
#include "gui/text/utextdisplay.h"
#include "gui/values/uvalue.h"
#include "platform/dialogs/platformalerts.h"
#include "platform/events/platforminput.h"

namespace
{

// Answers every standard alert with the scripted button and records the
// messages.
class ScriptedAlerts final : public platform::DialogResponder
{
public:
    // Installs itself for its lifetime and keeps the responder it replaces, which the destructor
    // puts back. Copying is deleted because a copy would restore the earlier responder while this
    // one is still in use.
    ScriptedAlerts() : previous(platform::setDialogResponder(this)) {}
    ~ScriptedAlerts() override { platform::setDialogResponder(previous); }
    ScriptedAlerts(const ScriptedAlerts&) = delete;
    ScriptedAlerts& operator=(const ScriptedAlerts&) = delete;

    // Records the texts before answering, with an empty string for a missing one. The two button
    // texts are joined by a slash, as in "Overwrite/Cancel".
    int32_t answerStandardAlert(const platform::StandardAlert& alert) override
    {
        messages.push_back(alert.message ? alert.message : "");
        buttons.push_back(std::string(alert.defaultText ? alert.defaultText : "") + "/" +
                          (alert.cancelText ? alert.cancelText : ""));
        return answer;
    }
    platform::SaveChangesAction answerSaveChanges(const platform::SaveChangesDialog&) override
    {
        return platform::SaveChangesAction::kCancel;
    }

    // 1 stands for the default button and 2 for the cancel button. It can be changed between two
    // presses.
    int32_t answer = 1;
    std::vector<std::string> messages;
    std::vector<std::string> buttons;

private:
    platform::DialogResponder* previous;
};

class EditModifierViewTest : public ::testing::Test
{
protected:
    // Fills the pool before the view is made, so the page starts with both groups in its list.
    // "Controls" has one entry on 4, which is Command; "Size Objects" has two entries without a
    // combination.
    EditModifierViewTest()
    {
        auto* controls = new GEditModifiers("Controls");
        controls->setModifiers("Reset to Default Value", 4);
        pool->add(controls);
        auto* size = new GEditModifiers("Size Objects");
        size->setModifiers("Common Position", 0);
        size->setModifiers("Disable Snapping", 0);
        pool->add(size);
        view = CmRef<GEditModifierView>::adopt(new GEditModifierView(FTypes::Rect(0, 0, 400, 320), pool.get()));
    }
    ~EditModifierViewTest() override { PlatformInput::set(savedInput); }

    // Holds the modifier keys and lets the page see them on an idle pass.
    void hold(uint32_t modifiers)
    {
        // Starts from the saved state and replaces the modifiers alone, so mouse position and
        // buttons stay as they were.
        PlatformInputState state = savedInput;
        state.modifiers = modifiers;
        PlatformInput::set(state);
        uint32_t time = 0;
        view->onIdle(time);
    }
    void pressAssign()
    {
        UValue* value = view->getAssignButton()->getValue();
        // Setting the button's value to its maximum and notifying has the effect of a click,
        // without mouse events or a window.
        value->setValueAndNotify(value->getMax());
    }
    std::string cell(int32_t column, int32_t row)
    {
        FString text;
        view->getDefinition()->getCellText(column, row, text);
        return text.text() ? text.text() : "";
    }
    int32_t sizeEntry(const char* name) { return pool->getModifiers("Size Objects", name); }

    // The members are destroyed from last to first: the view goes before its pool, and the table
    // scheme outlives both. The saved input is read before a test can change it.
    tabletest::TableScheme scheme;
    PlatformInputState savedInput = PlatformInput::get();
    CmRef<GEditModifierPool> pool = CmRef<GEditModifierPool>::adopt(new GEditModifierPool);
    CmRef<GEditModifierView> view;
};

TEST_F(EditModifierViewTest, TheListShowsTheGroupsAndTheTableTheSelectedGroupsEntries)
{
    UStringList* list = view->getGroupList();
    ASSERT_EQ(list->getCount(), 2);
    EXPECT_STREQ(list->getString(1).text(), "Size Objects");
    EXPECT_EQ(list->getSelectedIndex(), 0);
    EXPECT_EQ(view->getTable()->getRowCount(), 1);
    EXPECT_EQ(view->getTable()->getFirstSelected(), 0);

    // Selecting a group in the list hands that group to the table's definition, which changes the
    // row count from 1 to 2.
    list->setSelectedIndex(1);
    EXPECT_EQ(view->getDefinition()->getGroup(), pool->find("Size Objects"));
    EXPECT_EQ(view->getTable()->getRowCount(), 2);
    // The entry is changed in the pool, past the page. The cell still reads the new value 5, that
    // is Command 4 plus Shift 1, since the definition asks the group for each text. Rows and
    // columns beyond the end give an empty text.
    pool->find("Size Objects")->setModifiers("Disable Snapping", 5);
    const struct
    {
        int32_t column;
        int32_t row;
        const char* text;
    } cells[] = {{0, 0, "Common Position"}, {1, 0, "(none)"}, {0, 1, "Disable Snapping"},
                 {1, 1, "Command+Shift"},   {1, 2, ""},       {2, 0, ""}};
    for (const auto& c : cells)
        EXPECT_EQ(cell(c.column, c.row), c.text) << c.column << "," << c.row;

    view->getDefinition()->setGroup(nullptr);
    EXPECT_EQ(cell(0, 0), "");
}

TEST_F(EditModifierViewTest, TheDisplayFollowsTheModifierKeysHeld)
{
    EXPECT_EQ(view->getShownFlags(), 0);
    hold(UKeyCode::kCommand | UKeyCode::kOption);
    // Command is 4 and Option is 2, so both held together give 6.
    EXPECT_EQ(view->getShownFlags(), 6);
    FString text;
    view->getDisplay()->getValue()->toString(text);
    EXPECT_STREQ(text.text(), "Command+Option");
    hold(0);
    view->getDisplay()->getValue()->toString(text);
    EXPECT_TRUE(text.isEmpty());
}

TEST_F(EditModifierViewTest, AssigningAnotherEntrysCombinationAsksOnce)
{
    ScriptedAlerts alerts;
    view->getGroupList()->setSelectedIndex(1);
    UMatrixView* table = view->getTable();

    // A free combination: no question.
    hold(UKeyCode::kOption);
    // The assignment goes to the table's selected row, here "Common Position", and uses the keys
    // seen on the last idle pass. This is why hold must come before the press.
    pressAssign();
    EXPECT_EQ(sizeEntry("Common Position"), 2);
    // Command is "Controls"' reset: other groups are not consulted.
    table->selectRow(1);
    hold(UKeyCode::kCommand);
    pressAssign();
    EXPECT_EQ(sizeEntry("Disable Snapping"), 4);
    EXPECT_TRUE(alerts.messages.empty());

    // Option belongs to "Common Position": Cancel keeps both, Overwrite
    // moves it.
    hold(UKeyCode::kOption);
    alerts.answer = 2;
    pressAssign();
    EXPECT_EQ(sizeEntry("Common Position"), 2);
    EXPECT_EQ(sizeEntry("Disable Snapping"), 4);
    // The same press with the other answer takes Option from "Common Position", which falls to 0,
    // and gives it to "Disable Snapping". Two entries of one group thus do not share a
    // combination.
    alerts.answer = 1;
    pressAssign();
    EXPECT_EQ(sizeEntry("Common Position"), 0);
    EXPECT_EQ(sizeEntry("Disable Snapping"), 2);
    // Two presses met a combination already in use, so there are two questions, one for the
    // cancelled and one for the confirmed press.
    ASSERT_EQ(alerts.messages.size(), 2u);
    EXPECT_EQ(alerts.messages[0],
              "This modifier combination is used by Common Position.\nDo you want to overwrite it?");
    EXPECT_EQ(alerts.buttons[0], "Overwrite/Cancel");

    // No modifier held clears the entry without asking, even when another
    // entry has none either.
    hold(0);
    pressAssign();
    EXPECT_EQ(sizeEntry("Disable Snapping"), 0);
    // "Common Position" is also 0 by now, yet the count stays at 2: an empty combination is not
    // treated as taken.
    EXPECT_EQ(alerts.messages.size(), 2u);
}

TEST_F(EditModifierViewTest, ThePreferenceMakesThePageOnItsEditingCopy)
{
    // The page is installed at start-up; the page edits only the copy.
    CmRef<GEditModifierPreference> preference = CmRef<GEditModifierPreference>::adopt(new GEditModifierPreference);
    // The editor's page owns the view.
    CmRef<UView> page = CmRef<UView>::adopt(preference->createEditor(FTypes::Rect(0, 0, 200, 300)));
    GEditModifierView* shown = cmCast<GEditModifierView>(page.get());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getPool(), preference->getEditingCopy());
    // The rectangle asked for is 200 wide, and the page is widened to its minimum.
    EXPECT_EQ(shown->getWidth(), GEditModifierPreference::kMinimumPageWidth);
    preference->closeEditor();
    // The preference has dropped its editing copy by now, so the pool can be read just because the
    // page holds a reference to it.
    EXPECT_EQ(shown->getPool()->getGroupCount(), GEditModifierPool::getGlobal().getGroupCount())
        << "the page keeps its pool after the preference let go";
    // The defaults snapshot is static and would otherwise stay around after this test.
    GEditModifierPreference::releaseDefaultsSnapshot();
}

// The page in a shown window: drawn through the table's cells, and on the
// controller's idle pass while attached.
class EditModifierPageWindowTest : public controltest::ControlWindow
{
protected:
    ~EditModifierPageWindowTest() override { PlatformInput::set(savedInput); }

    void holdAndIdle(uint32_t modifiers)
    {
        PlatformInputState state = savedInput;
        state.modifiers = modifiers;
        PlatformInput::set(state);
        // A next idle time of 0 makes the pass due at once, so the test need not wait for the
        // clock.
        controller->setNextIdleTime(0);
        controller->idle();
    }

    tabletest::TableScheme scheme;
    PlatformInputState savedInput = PlatformInput::get();
};

TEST_F(EditModifierPageWindowTest, AnAttachedPageDrawsAndFollowsTheIdlePass)
{
    CmRef<GEditModifierPool> pool = CmRef<GEditModifierPool>::adopt(new GEditModifierPool);
    auto* group = new GEditModifiers("Controls");
    group->setModifiers("Reset to Default Value", UKeyCode::kCommand);
    group->setModifiers("Fine", 0);
    pool->add(group);
    auto* page = new GEditModifierView(FTypes::Rect(0, 0, 300, 200), pool.get());
    window->addChild(page);
    window->redraw();

    // The page is reached through the controller here and not by calling onIdle directly, which
    // shows that it joined the idle pass when it was added to the window.
    holdAndIdle(UKeyCode::kShift);
    EXPECT_EQ(page->getShownFlags(), UKeyCode::kShift);

    // Detached, the page leaves the idle pass.
    CmRef<UView> removed = CmRef<UView>::adopt(window->removeChild(page) ? page : nullptr);
    ASSERT_TRUE(removed);
    // Control is held now, but the removed page still shows Shift from the earlier pass because
    // the controller no longer calls it.
    holdAndIdle(UKeyCode::kControl);
    EXPECT_EQ(page->getShownFlags(), UKeyCode::kShift);
}

}  // namespace

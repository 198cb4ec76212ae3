// The window manager's organizer: the panel built from the skin template
// "WindowManagerPanel" with its values, tables and size limits, the actions
// of its buttons and switches, and the tables' cells, clicks, keys, ID
// pop-up and in-place edits.

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/fdefaults.h"
#include "base/text/fstring.h"
#include "gui/events/ucarboneventhandler.h"
#include "gui/keys/ukeycode.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/tables/ucolumn.h"
#include "gui/tables/ucolumnlist.h"
#include "gui/tables/umatrixclient.h"
#include "gui/tables/umatrixview.h"
#include "gui/tests/dialogs/dialogtesthelpers.h"
#include "gui/text/ulabel.h"
#include "gui/text/utextedit.h"
#include "gui/values/uvalue.h"
#include "gui/windowmanager/uwindowlayout.h"
#include "gui/windowmanager/uwindowmanager.h"
#include "gui/windowmanager/uwindowmanagerdef.h"
#include "gui/windowmanager/uwindowmanagerpanel.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/uwindowplane.h"
#include "base/messaging/fmessenger.h"
#include "platform/dialogs/platformalerts.h"
#include "platform/events/platformevent.h"
#include "platform/files/platformfolders.h"
#include "platform/menus/platformmenus.h"
#include "platform/windows/platformwindow.h"
#include "testsupport/tempfolder.h"

namespace
{

// The organizer's template: both tables, the layouts' title and a control
// for each of the panel's values.
constexpr const char* kOrganizerSkin =
    "<skin><templates><template name=\"WindowManagerPanel\" size=\"0,0,330,420\">"
    "<label title=\"Workspaces\" size=\"0,0,200,16\"/>"
    "<view name=\"workspaceList\" size=\"0,18,330,120\"/>"
    "<button name=\"newWorkspace\" title=\"New\" size=\"0,144,76,20\"/>"
    "<button name=\"removeWorkspace\" title=\"Remove\" size=\"84,144,76,20\"/>"
    "<button name=\"activateWorkspace\" title=\"Activate\" size=\"168,144,76,20\"/>"
    "<button name=\"workspace2layout\" title=\"To Preset\" size=\"252,144,78,20\"/>"
    "<label name=\"layoutsTitle\" title=\"Presets\" size=\"0,174,250,16\"/>"
    "<view name=\"layoutList\" size=\"0,192,330,110\"/>"
    "<button name=\"newLayout\" title=\"New\" size=\"0,308,76,20\"/>"
    "<button name=\"removeLayout\" title=\"Remove\" size=\"84,308,76,20\"/>"
    "<button name=\"restoreLayout\" title=\"Restore\" size=\"168,308,76,20\"/>"
    "<button name=\"layout2workspace\" title=\"To Workspace\" size=\"252,308,78,20\"/>"
    "<checkbox name=\"useIDs\" title=\"Use IDs\" size=\"0,338,160,18\"/>"
    "<checkbox name=\"projectLayouts\" title=\"Presets in Project\" size=\"168,338,160,18\"/>"
    "<checkbox name=\"autoInstantiateLayouts\" title=\"Copy Presets\" size=\"0,362,160,18\"/>"
    "<checkbox name=\"keepOpen\" title=\"Keep Open\" size=\"168,362,160,18\"/>"
    "<button name=\"ok\" title=\"OK\" size=\"250,396,80,20\"/>"
    "</template></templates></skin>";

// SetUp gives this to the scheme as metric 9. The panel's minimum height counts it twice, which is
// the 36 in the size limit check.
constexpr int32_t kMetric9 = 18;

// Answers note alerts with their first button and pop-up menus from a
// script, keeping what they showed.
class OrganizerResponder final : public platform::DialogResponder
{
public:
    // Installs itself on construction and keeps the responder it replaced, which the destructor
    // puts back. Responders must therefore be destroyed in the reverse order of their creation.
    OrganizerResponder() : previous(platform::setDialogResponder(this)) {}
    ~OrganizerResponder() override { platform::setDialogResponder(previous); }
    // Not copyable: a copy's destructor would put the previous responder back while this one is
    // still in use.
    OrganizerResponder(const OrganizerResponder&) = delete;
    OrganizerResponder& operator=(const OrganizerResponder&) = delete;

    // Records "message [default button]", with null texts as empty, and answers 1 for the first
    // button.
    int32_t answerStandardAlert(const platform::StandardAlert& alert) override
    {
        alerts.push_back(std::string(alert.message ? alert.message : "") + " [" +
                         (alert.defaultText ? alert.defaultText : "") + "]");
        return 1;
    }
    platform::SaveChangesAction answerSaveChanges(const platform::SaveChangesDialog&) override
    {
        return platform::SaveChangesAction::kCancel;
    }
    // Reads the menu while it is up, looking its items up by ID because the request carries only
    // the ID and the item count. Then it answers with the next scripted choice.
    platform::PopUpMenuChoice answerPopUpMenu(const platform::PopUpMenuRequest& request) override
    {
        std::vector<std::string> titles;
        // Cleared for each pop-up, so checked describes the latest one only, while menus collects
        // them all.
        checked.clear();
        if (platform::NativeMenu* menu = platform::PlatformMenus::findMenu(request.menuId))
            for (int32_t i = 1; i <= request.itemCount; ++i)
                if (platform::NativeMenuItem* item = platform::PlatformMenus::getItem(menu, i))
                {
                    // An item with attribute bit 0x40 is recorded as "~-~" whatever its text, so
                    // the expected lists can name it.
                    titles.push_back((item->attributes & 0x40) ? "~-~" : item->text);
                    if (item->checked)
                        checked.push_back(titles.back());
                }
        menus.push_back(titles);
        // With the script used up the answer is item 0, the same as closing the menu without a
        // choice.
        const int32_t item = choices.empty() ? 0 : choices.front();
        if (!choices.empty())
            choices.pop_front();
        return {request.menuId, item};
    }

    std::vector<std::string> alerts;
    std::vector<std::vector<std::string>> menus;
    std::vector<std::string> checked;
    // 1-based items chosen in the coming pop-ups; none: nothing chosen.
    std::deque<int32_t> choices;

private:
    platform::DialogResponder* previous;
};

// The panel works on process-wide state: the window manager, the skin wizard, the stored defaults
// and the preferences folder. SetUp replaces or redirects each of these and TearDown puts them
// back, so tests don't depend on the order they run in.
class WindowManagerPanelTest : public dialogtest::DialogFixture
{
protected:
    void SetUp() override
    {
        // The base goes first because it provides mainScheme, which the next line changes.
        DialogFixture::SetUp();
        mainScheme->setMetric(9, kMetric9);
        ASSERT_TRUE(scratch.isValid());
        std::filesystem::create_directories(scratch.at("Prefs"));
        // Redirected to the scratch folder before the folders are started, so the test does not
        // write into the user's own preferences.
        PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, scratch.at("Prefs").c_str());
        ASSERT_TRUE(PlatformFolders::start("OrveluneTests"));
        // Remembers whether "Keep Open" was stored at all, not just its value, because TearDown
        // either writes the old value back or removes the key.
        hadKeepOpen = FDefaultPool::get()->getInt(UWindowManagerPanel::kDefaultsGroup,
                                                  UWindowManagerPanel::kKeepOpenKey, &keepOpenBefore);
        // Drops workspaces and layouts left by an earlier test; fill() and the expected indices
        // count from an empty manager.
        UWindowManager::deleteInstance();
        UWindowManager::enable();
        manager().enableCommands();
        UIWizard::getInstance()->loadDescriptionText(kOrganizerSkin);
    }
    // Windows close before the wizard and the manager go, since an open panel uses both. Closing
    // also stores "Keep Open", so the defaults can be put back only after that.
    void TearDown() override
    {
        // The click count lives in the shared event handler, and a leftover 2 would turn a later
        // test's single click into a double click. The handler may be missing if SetUp stopped
        // early, since TearDown runs even then.
        if (UCarbonEventHandler::get())
            setClickCount(1);
        if (UDesktop* desktop = UDesktop::get())
            desktop->closeAllWindows();
        UIWizard::releaseInstance();
        UWindowManager::deleteInstance();
        UWindowManager::setEnabled(wasEnabled);
        // The panels stored "Keep Open": the defaults are put back.
        if (hadKeepOpen)
            FDefaultPool::get()->setInt(UWindowManagerPanel::kDefaultsGroup, UWindowManagerPanel::kKeepOpenKey,
                                        keepOpenBefore);
        else if (FDefaults* group = FDefaultPool::get()->getGroup(UWindowManagerPanel::kDefaultsGroup, 0, false))
            group->remove(UWindowManagerPanel::kKeepOpenKey);
        PlatformFolders::stop();
        PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, nullptr);
        DialogFixture::TearDown();
    }

    static UWindowManager& manager() { return *UWindowManager::instance(); }
    // count workspaces "W1" ... and layouts "L1" ..., the active workspace
    // at activeRow.
    static void fill(int32_t workspaceCount, int32_t layoutCount, int32_t activeRow)
    {
        for (int32_t i = 0; i < workspaceCount; ++i)
        {
            // The returned index is used for naming, so the names follow creation order wherever
            // the manager puts the new entry.
            const int32_t at = manager().newWorkspace(false);
            manager().setWorkspaceName(at, ("W" + std::to_string(i + 1)).c_str());
        }
        for (int32_t i = 0; i < layoutCount; ++i)
        {
            const int32_t at = manager().captureNewLayout(false);
            manager().setLayoutName(at, ("L" + std::to_string(i + 1)).c_str());
        }
        // A negative row leaves the active workspace as creation left it.
        if (activeRow >= 0)
            manager().activateWorkspace(activeRow);
    }
    // The organizer as the window manager opens it.
    UWindowManagerPanel* open()
    {
        // Non-fatal checks, because the fatal ones cannot be used in a function that returns a
        // value. Callers must therefore assert the pointer themselves before using it.
        EXPECT_TRUE(manager().showOrganizer());
        auto* panel = cmCast<UWindowManagerPanel>(UDesktop::get()->getFrontPanel());
        EXPECT_NE(panel, nullptr);
        return panel;
    }
    static std::vector<std::string> workspaceNames()
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < manager().getWorkspaceCount(); ++i)
            names.push_back(manager().getWorkspaceName(i));
        return names;
    }
    static std::vector<std::string> layoutNames()
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < manager().getLayoutCount(); ++i)
            names.push_back(manager().getLayoutName(i));
        return names;
    }
    static void select(UMatrixView* list, std::vector<int32_t> rows)
    {
        // Cleared first, so the given rows replace the selection instead of adding to it.
        list->deselectAll();
        for (int32_t row : rows)
            list->selectRow(row);
    }
    // A button press and its release.
    static void press(UWindowManagerPanel& panel, const char* name)
    {
        // The action runs on the change to 1. Going back to 0 does nothing itself but leaves the
        // button ready for the next press.
        panel.getValues().setValueAndNotifyByName(name, 1);
        panel.getValues().setValueAndNotifyByName(name, 0);
    }
    // Dereferences the cast at once, so the list must exist and use a UWindowManagerDef.
    static UWindowManagerDef& def(UMatrixView* list) { return *cmCast<UWindowManagerDef>(list->getDefinition()); }
    // The click count the next cell activation reads.
    static void setClickCount(uint32_t count)
    {
        // Builds a mouse event carrying just the click count and lets the handler read it. The
        // handler keeps the count for the next activateCell(), and the position it reports is
        // dropped.
        PlatformEvent click(platformFourCC("mous"), 1);
        click.set(UCarbonEventHandler::kClickCountParam, UCarbonEventHandler::kUInt32Type, count);
        FTypes::Point where;
        UCarbonEventHandler::get()->readMouseEvent(click, true, where);
    }
    static URect cell(UMatrixView* list, int32_t column, int32_t row)
    {
        URect rect;
        list->getCellRect(column, row, rect);
        return rect;
    }
    // Counts the panel plane's windows, so it holds no pointer to a panel that may already be
    // destroyed.
    static bool panelOpen() { return UDesktop::get()->getPanelPlane()->countWindows() > 0; }
    // The organizer closes through a posted message, so tests must call this before checking
    // whether it has gone.
    static void deliverPosted() { FMessenger::getGlobal()->dispatchPosted(); }

    orvtest::TempFolder scratch;
    // Read while the fixture is constructed, before SetUp switches the manager on.
    bool wasEnabled = UWindowManager::isEnabled();
    bool hadKeepOpen = false;
    int32_t keepOpenBefore = 0;
    // Being a member, it is in place before SetUp and until after TearDown, so it also answers
    // dialogs raised while windows close.
    OrganizerResponder responder;
};

TEST_F(WindowManagerPanelTest, OpensOnceWithTheTemplateValuesTablesAndSizeLimits)
{
    // Black texts on the snapshot.
    for (int32_t font = 0; font < UScheme::kFontCount; ++font)
        mainScheme->getFont(font)->setColor(UColor::UColorNamed(UColor::kBlack));
    fill(3, 2, 1);
    // Set before opening, because the panel takes the initial state of its switches from the
    // manager: useIDs must come up as 1 and autoInstantiateLayouts as 0.
    manager().setUseLayoutIds(true);
    manager().setAutoInstantiate(false);
    UWindowManagerPanel* panel = open();
    ASSERT_NE(panel, nullptr);
    // A second call still reports success, but it must find the open organizer and not add
    // another.
    EXPECT_TRUE(manager().showOrganizer());
    EXPECT_EQ(UDesktop::get()->getPanelPlane()->countWindows(), 1) << "one organizer at a time";
    EXPECT_STREQ(panel->getName().text(), "Organize Workspaces");

    // The tag tells the panel which control changed, so names and tags must stay paired. Buttons
    // rest at 0, and keepOpen starts at 1 in a new panel.
    struct
    {
        const char* name;
        int32_t tag;
        int32_t initial;
    } const valueRows[] = {
        {"newWorkspace", 0, 0},
        {"removeWorkspace", 1, 0},
        {"activateWorkspace", 2, 0},
        {"newLayout", 3, 0},
        {"removeLayout", 4, 0},
        {"restoreLayout", 5, 0},
        {"useIDs", 6, 1},
        {"keepOpen", 7, 1},
        {"projectLayouts", 8, 0},
        {"ok", 9, 0},
        {"layout2workspace", 10, 0},
        {"workspace2layout", 11, 0},
        {"autoInstantiateLayouts", 12, 0},
    };
    for (const auto& row : valueRows)
    {
        UValue* value = panel->getValue(row.name);
        ASSERT_NE(value, nullptr) << row.name;
        EXPECT_EQ(value->getTag(), row.tag) << row.name;
        EXPECT_EQ(value->getValue(), row.initial) << row.name;
    }

    // Tables: columns, rows, the active workspace and no current layout.
    ASSERT_NE(panel->getWorkspaceList(), nullptr);
    ASSERT_NE(panel->getLayoutList(), nullptr);
    // Flattens each column into "name width minimum", so "Name 185 50" is 185 wide and can shrink
    // to 50. One comparison then covers order, titles and sizes.
    auto columnsOf = [](UMatrixView* list)
    {
        std::vector<std::string> columns;
        for (int32_t i = 0; i < list->getColumns()->getCount(); ++i)
        {
            UColumn* column = list->getColumns()->getColumn(i);
            columns.push_back(std::string(column->getName().text()) + " " + std::to_string(column->getWidth()) + " " +
                              std::to_string(column->getMinWidth()));
        }
        return columns;
    };
    EXPECT_EQ(columnsOf(panel->getWorkspaceList()),
              (std::vector<std::string>{"# 25 15", "Name 185 50", "Locked 55 15", "ID 25 15"}));
    // Layouts have the same first three columns but no ID column.
    EXPECT_EQ(columnsOf(panel->getLayoutList()), (std::vector<std::string>{"# 25 15", "Name 185 50", "Locked 55 15"}));
    EXPECT_EQ(panel->getWorkspaceList()->getRowCount(), 3);
    EXPECT_EQ(panel->getLayoutList()->getRowCount(), 2);
    EXPECT_EQ(panel->getWorkspaceList()->getFirstSelected(), 1);
    EXPECT_EQ(panel->getLayoutList()->getFirstSelected(), manager().getCurrentLayoutIndex());
    ASSERT_NE(panel->getLayoutsTitle(), nullptr);
    EXPECT_STREQ(panel->getLayoutsTitle()->getName().text(), "Workspace Presets (Global)");

    // Fitted to the content with the margin m0, the content attached to all
    // sides; limits from the scheme's metrics (m0 10, m1 20, m2 80, m9 18).
    UView* content = panel->getFirstChild();
    ASSERT_NE(content, nullptr);
    // The content's right and bottom edges already include its offset from the panel's origin, so
    // one more margin gives the full size.
    EXPECT_EQ(panel->getWidth(), content->getRect().right + dialogtest::kMargin);
    EXPECT_EQ(panel->getHeight(), content->getRect().bottom + dialogtest::kMargin);
    EXPECT_EQ(content->getAttachment(), UView::kAttachMask);
    FTypes::Rect limits;
    panel->getSizeLimits(limits);
    // The sums come to 360, 346, 720 and 10000: the smallest width and height, then the largest.
    // The height is in effect unbounded.
    EXPECT_EQ(dialogtest::box(limits),
              (std::vector<int32_t>{60 + 240 + 60, 120 + 40 + 36 + 150, 100 + 480 + 140, 10000}));

    // A manager change reaches the tables.
    manager().newWorkspace(false);
    // The row count follows without reopening the panel or refreshing it by hand.
    EXPECT_EQ(panel->getWorkspaceList()->getRowCount(), 4);

    // The tables keep their own text colors apart from the scheme's fonts, so both must be
    // blackened.
    for (UMatrixView* list : {panel->getWorkspaceList(), panel->getLayoutList()})
    {
        for (int32_t index : {UMatrixClient::kTextColor, UMatrixClient::kSelectTextColor})
            def(list).setColor(index, UColor::UColorNamed(UColor::kBlack));
    }
    // Drawing is no longer deferred, so redraw() paints the whole panel now, within the test.
    panel->setDeferDrawing(false);
    panel->invalidate();
    panel->redraw();
}

// The stored value and the starting value are separate: closing writes 0, yet the next panel
// begins with 1.
TEST_F(WindowManagerPanelTest, ClosingStoresKeepOpenAndANewPanelStartsWithItOn)
{
    UWindowManagerPanel* panel = open();
    ASSERT_NE(panel, nullptr);
    panel->getValues().setValueAndNotifyByName("keepOpen", 0);
    press(*panel, "ok");
    EXPECT_TRUE(panelOpen()) << "the close is posted";
    deliverPosted();
    EXPECT_FALSE(panelOpen());
    // Starts at -1 so that a stored 0 can be told from a value that was never read.
    int32_t stored = -1;
    // Group and key are spelled out here, so changing the panel's constants, and with them the
    // stored names, fails this test.
    ASSERT_TRUE(FDefaultPool::get()->getInt("Window Manager", "Keep Open", &stored));
    EXPECT_EQ(stored, 0);

    panel = open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getValues().getValueByName("keepOpen"), 1);
}

TEST_F(WindowManagerPanelTest, WithoutTheTemplateThePanelIsEmptyAndItsButtonsDoNothing)
{
    // The wizard is released so that the template from SetUp is gone; the new one knows only an
    // unrelated template.
    UIWizard::releaseInstance();
    UIWizard::getInstance()->loadDescriptionText("<skin><templates><template name=\"other\" size=\"0,0,10,10\"/>"
                                                 "</templates></skin>");
    fill(2, 1, 0);
    UWindowManagerPanel* panel = open();
    // The panel itself still opens; only its content is missing, so the handlers must cope with
    // null tables.
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getWorkspaceList(), nullptr);
    EXPECT_EQ(panel->getFirstChild(), nullptr);
    // What acts on selected rows finds no table.
    for (const char* name : {"removeWorkspace", "activateWorkspace", "removeLayout", "restoreLayout",
                             "layout2workspace", "workspace2layout"})
        press(*panel, name);
    EXPECT_EQ(workspaceNames(), (std::vector<std::string>{"W1", "W2"}));
    EXPECT_EQ(layoutNames(), (std::vector<std::string>{"L1"}));
}

TEST_F(WindowManagerPanelTest, RemovingKeepsTheActiveWorkspaceWithOneAlert)
{
    fill(4, 3, 2);
    UWindowManagerPanel* panel = open();
    ASSERT_NE(panel, nullptr);
    // Rows 0 and 2 are W1 and W3, and W3 is active. W1 goes and W3 stays with an alert. Removing
    // row 0 moves W3 to index 1, so using the old index 2 afterwards would hit W4.
    select(panel->getWorkspaceList(), {0, 2});
    press(*panel, "removeWorkspace");
    EXPECT_EQ(workspaceNames(), (std::vector<std::string>{"W2", "W3", "W4"}));
    EXPECT_EQ(responder.alerts, (std::vector<std::string>{"The active workspace cannot be removed! [OK]"}));
    EXPECT_EQ(panel->getWorkspaceList()->getRowCount(), 3);
    EXPECT_EQ(panel->getWorkspaceList()->getFirstSelected(), -1) << "no row keeps a selection that moved";

    select(panel->getLayoutList(), {0, 2});
    press(*panel, "removeLayout");
    // Both L1 and L3 must go. Removing index 0 first and then using 2 unadjusted would miss L3,
    // which has moved to index 1.
    EXPECT_EQ(layoutNames(), (std::vector<std::string>{"L2"}));
    EXPECT_EQ(panel->getLayoutList()->getRowCount(), 1);
    // Still the one alert from the workspaces; removing layouts raises none.
    EXPECT_EQ(responder.alerts.size(), 1u);
}

TEST_F(WindowManagerPanelTest, ButtonsAndSwitchesReachTheWindowManager)
{
    fill(2, 2, 0);
    UWindowManagerPanel* panel = open();
    ASSERT_NE(panel, nullptr);

    // A release does nothing; a press adds a row, selected, with its name
    // editor open.
    panel->getValues().setValueAndNotifyByName("newWorkspace", 0);
    EXPECT_EQ(manager().getWorkspaceCount(), 2);
    press(*panel, "newWorkspace");
    ASSERT_EQ(manager().getWorkspaceCount(), 3);
    UMatrixView* workspaces = panel->getWorkspaceList();
    EXPECT_EQ(workspaces->getRowCount(), 3);
    // The new workspace goes to the end, so its row is the old count, 2.
    EXPECT_EQ(workspaces->getFirstSelected(), 2);
    auto* editor = cmCast<UTextEdit>(workspaces->getEditView());
    ASSERT_NE(editor, nullptr);
    // Setting the editor's value writes through to the manager at once, with no separate commit.
    editor->getValue()->fromString("../Mixing: Night");
    EXPECT_STREQ(manager().getWorkspaceName(2), "../Mixing: Night") << "kept as typed";

    press(*panel, "newLayout");
    EXPECT_EQ(panel->getLayoutList()->getRowCount(), 3);
    EXPECT_EQ(panel->getLayoutList()->getFirstSelected(), 2);
    EXPECT_NE(panel->getLayoutList()->getEditView(), nullptr);

    select(panel->getLayoutList(), {0, 1});
    press(*panel, "layout2workspace");
    // Each selected layout becomes a workspace: 3 + 2 = 5.
    EXPECT_EQ(manager().getWorkspaceCount(), 5);
    select(workspaces, {1});
    press(*panel, "workspace2layout");
    // One selected workspace adds one layout, 3 + 1 = 4. It lands at index 3 and takes over the
    // workspace's name.
    EXPECT_EQ(manager().getLayoutCount(), 4);
    EXPECT_STREQ(manager().getLayoutName(3), "W2");

    struct
    {
        const char* name;
        uint16_t flag;
    } const switches[] = {
        {"useIDs", UWindowManager::kUseLayoutIds},
        {"projectLayouts", UWindowManager::kUseProjectLayouts},
        {"autoInstantiateLayouts", UWindowManager::kAutoInstantiate},
    };
    // Each switch goes on and then off, so the test proves both directions and leaves all three
    // flags clear for the project layouts below.
    for (const auto& row : switches)
    {
        panel->getValues().setValueAndNotifyByName(row.name, 1);
        EXPECT_TRUE(manager().getFlags() & row.flag) << row.name;
        panel->getValues().setValueAndNotifyByName(row.name, 0);
        EXPECT_FALSE(manager().getFlags() & row.flag) << row.name;
    }
    // Project layouts: the table lists the project's layouts, retitled.
    manager().clearModified();
    panel->getValues().setValueAndNotifyByName("projectLayouts", 1);
    EXPECT_TRUE(manager().isModified());
    EXPECT_STREQ(panel->getLayoutsTitle()->getName().text(), "Workspace Presets (in Project)");
    // Compared with the manager's own count, because switching the source changes which layouts it
    // reports.
    EXPECT_EQ(panel->getLayoutList()->getRowCount(), manager().getLayoutCount());
}

TEST_F(WindowManagerPanelTest, OpeningARowClosesThePanelUnlessKeepOpen)
{
    fill(3, 2, 0);
    // Both ways of opening a row, the button and a double click, are paired with both states of
    // keepOpen, since they must close or keep the panel alike.
    struct
    {
        bool byButton;
        bool keepOpen;
    } const cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const auto& row : cases)
    {
        UWindowManagerPanel* panel = open();
        ASSERT_NE(panel, nullptr);
        // Set in every round, because a new panel starts with it on whatever the last one stored.
        panel->getValues().setValueAndNotifyByName("keepOpen", row.keepOpen ? 1 : 0);
        select(panel->getWorkspaceList(), {2});
        if (row.byButton)
            press(*panel, "activateWorkspace");
        else
        {
            setClickCount(2);
            UMatrixView* list = panel->getWorkspaceList();
            // Column 0 is the number column, where a double click opens the row; on the name it
            // would start an edit.
            EXPECT_TRUE(def(list).activateCell(cell(list, 0, 2), 0, 2, false));
        }
        EXPECT_EQ(manager().getActiveWorkspaceIndex(), 2);
        // The workspace is already active here, but the panel goes only once posted messages are
        // delivered.
        deliverPosted();
        EXPECT_EQ(panelOpen(), row.keepOpen) << row.byButton;
        if (row.keepOpen)
        {
            EXPECT_EQ(UDesktop::get()->getFrontPanel(), panel);
        }
        // Back to index 0, so that reaching 2 in the next round is a real change.
        manager().activateWorkspace(0);
        // Closes the panel that keepOpen left open. When it has already closed there is no front
        // panel, and the check skips the call.
        if (UView* open = UDesktop::get()->getFrontPanel())
            cmCast<UWindow>(open)->close();
    }

    // Layouts restore the same way.
    UWindowManagerPanel* panel = open();
    ASSERT_NE(panel, nullptr);
    select(panel->getLayoutList(), {1});
    press(*panel, "restoreLayout");
    EXPECT_EQ(manager().getCurrentLayoutIndex(), 1);
}

TEST_F(WindowManagerPanelTest, CellClicksOpenRenameFlipLockAndSetIds)
{
    fill(3, 2, 0);
    UWindowManagerPanel* panel = open();
    ASSERT_NE(panel, nullptr);
    UMatrixView* list = panel->getWorkspaceList();
    UWindowManagerDef& workspaces = def(list);

    EXPECT_FALSE(workspaces.activateCell(cell(list, 0, 0), 0, -1, false)) << "below the rows";

    // A single click on the number does nothing, a double click opens; a
    // double click on the name edits it instead.
    setClickCount(1);
    EXPECT_TRUE(workspaces.activateCell(cell(list, 0, 1), 0, 1, false));
    EXPECT_EQ(manager().getActiveWorkspaceIndex(), 0);
    // Handled, yet no editor opens: the return value says only that the click was taken by a row.
    EXPECT_TRUE(workspaces.activateCell(cell(list, 1, 1), 1, 1, false));
    EXPECT_EQ(list->getEditView(), nullptr);
    setClickCount(2);
    EXPECT_TRUE(workspaces.activateCell(cell(list, 1, 1), 1, 1, false));
    // The double click went to the name editor, so the workspace must not be activated as well.
    EXPECT_EQ(manager().getActiveWorkspaceIndex(), 0);
    auto* editor = cmCast<UTextEdit>(list->getEditView());
    ASSERT_NE(editor, nullptr);
    FString shown;
    editor->getDisplayText(shown);
    EXPECT_STREQ(shown.text(), "W2");
    // The editor starts where the cell draws its text, so the name does not jump when editing
    // begins.
    EXPECT_EQ(editor->getRect().left, cell(list, 1, 1).left + UWindowManagerDef::kTextIndent);
    // Back to single clicks, because the count stays in force until it is changed.
    setClickCount(1);

    // The Locked box flips every selected row.
    select(list, {1, 2});
    // The click is on row 1, but row 2 flips too because it is selected; row 0 is not and stays
    // unlocked.
    EXPECT_TRUE(workspaces.activateCell(cell(list, 2, 1), 2, 1, false));
    EXPECT_TRUE(manager().getWorkspace(1)->hasFlag(UWindowLayout::kLocked));
    EXPECT_TRUE(manager().getWorkspace(2)->hasFlag(UWindowLayout::kLocked));
    EXPECT_FALSE(manager().getWorkspace(0)->hasFlag(UWindowLayout::kLocked));
    UMatrixView* layouts = panel->getLayoutList();
    select(layouts, {0});
    EXPECT_TRUE(def(layouts).activateCell(cell(layouts, 2, 0), 2, 0, false));
    EXPECT_TRUE(manager().getLayoutAt(0)->hasFlag(UWindowLayout::kLocked));

    // The ID pop-up only with layout IDs in use; "4" (item 6) sets 4, then
    // "Undefined" -1.
    EXPECT_TRUE(workspaces.activateCell(cell(list, 3, 0), 3, 0, false));
    EXPECT_TRUE(responder.menus.empty());
    manager().setUseLayoutIds(true);
    // Items count from 1 and the first two are "Undefined" and the separator, so ID n is item n +
    // 2 and item 6 sets ID 4. Item 1 then gives -1, and 0 chooses nothing.
    responder.choices = {6, 1, 0};
    workspaces.activateCell(cell(list, 3, 0), 3, 0, false);
    ASSERT_EQ(responder.menus.size(), 1u);
    EXPECT_EQ(responder.menus[0],
              (std::vector<std::string>{"Undefined", "~-~", "1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    // The check mark shows the ID from before the choice, so it is "Undefined" now and "4" in the
    // second pop-up.
    EXPECT_EQ(responder.checked, (std::vector<std::string>{"Undefined"}));
    EXPECT_EQ(manager().getWorkspaceId(0), 4);
    workspaces.activateCell(cell(list, 3, 0), 3, 0, false);
    EXPECT_EQ(responder.checked, (std::vector<std::string>{"4"}));
    EXPECT_EQ(manager().getWorkspaceId(0), -1);
    // Set to 7 so that an unchanged ID can be told from the -1 of the previous choice.
    manager().setWorkspaceId(0, 7);
    workspaces.activateCell(cell(list, 3, 0), 3, 0, false);
    EXPECT_EQ(manager().getWorkspaceId(0), 7) << "nothing chosen";
    EXPECT_EQ(responder.menus.size(), 3u);
}

TEST_F(WindowManagerPanelTest, TypedIdsAndNamesComeBackThroughTheEditors)
{
    fill(2, 1, 0);
    UWindowManagerPanel* panel = open();
    ASSERT_NE(panel, nullptr);
    UMatrixView* list = panel->getWorkspaceList();
    // Leading blanks are skipped and reading stops at the first character that is not a digit, so
    // " 12abc" gives 12. Text without a number gives -1, and so does 99999999999, which exceeds
    // the 32-bit maximum of 2147483647. Negative numbers are kept.
    struct
    {
        const char* typed;
        int32_t id;
    } const ids[] = {{"7", 7}, {"abc", -1}, {"", -1}, {" 12abc", 12}, {"-3", -3}, {"99999999999", -1}};
    for (const auto& row : ids)
    {
        // Called directly instead of by a click, so the editor opens without layout IDs being in
        // use. Each round opens a fresh one on row 1.
        def(list).editId(cell(list, 3, 1), 1);
        auto* editor = cmCast<UTextEdit>(list->getEditView());
        ASSERT_NE(editor, nullptr);
        editor->getValue()->fromString(row.typed);
        EXPECT_EQ(manager().getWorkspaceId(1), row.id) << row.typed;
    }
    // The other direction: an ID set through the manager must appear in an editor opened
    // afterwards.
    manager().setWorkspaceId(1, 5);
    def(list).editId(cell(list, 3, 1), 1);
    FString shown;
    cmCast<UTextEdit>(list->getEditView())->getDisplayText(shown);
    EXPECT_STREQ(shown.text(), "5");

    UMatrixView* layouts = panel->getLayoutList();
    def(layouts).editName(cell(layouts, 1, 0), 0);
    cmCast<UTextEdit>(layouts->getEditView())->getValue()->fromString("Edit/Mix");
    EXPECT_STREQ(manager().getLayoutName(0), "Edit/Mix");
    EXPECT_STREQ(def(layouts).getRowText(0), "Edit/Mix");
    // A row past the end gives an empty text and not null, which this comparison would tell apart.
    EXPECT_STREQ(def(layouts).getRowText(5), "");
}

TEST_F(WindowManagerPanelTest, ReturnOpensTheFirstSelectedRowAndEscCloses)
{
    fill(3, 1, 0);
    UWindowManagerPanel* panel = open();
    ASSERT_NE(panel, nullptr);
    UMatrixView* list = panel->getWorkspaceList();
    // With two rows selected only the first opens, so index 1 must become active and not 2.
    select(list, {1, 2});
    // False tells the caller that the key was not used, so it can be handled elsewhere.
    EXPECT_FALSE(def(list).onKey(UKeyCode('a')));
    EXPECT_TRUE(def(list).onKey(UKeyCode(0, 4)));
    EXPECT_EQ(manager().getActiveWorkspaceIndex(), 1);
    select(list, {2});
    // Virtual keys 4 and 19 both open the selected row; a new selection makes the second one's
    // effect visible.
    EXPECT_TRUE(def(list).onKey(UKeyCode(0, 19)));
    EXPECT_EQ(manager().getActiveWorkspaceIndex(), 2);
    deliverPosted();
    // keepOpen is still on in this new panel, so opening rows posted no close.
    EXPECT_TRUE(panelOpen());
    // Closes whatever keepOpen says, but through a posted message like the ok button.
    EXPECT_TRUE(def(list).onKey(UKeyCode(0, 6)));
    deliverPosted();
    EXPECT_FALSE(panelOpen());
}

}  // namespace

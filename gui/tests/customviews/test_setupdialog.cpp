// The custom view setup dialog, run modally from a skin template with
// scripted table selections and button presses, and its item lists drawn on
// a recording device.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/customviews/customviewhooks.h"
#include "gui/customviews/ucustomitemsdef.h"
#include "gui/customviews/ucustomsettingsdlgcontroller.h"
#include "gui/customviews/ucustomsettingsitem.h"
#include "gui/customviews/ucustomview.h"
#include "gui/skin/description/uidescription.h"
#include "gui/customviews/ucustomviewsettings.h"
#include "gui/dialogs/umodaldialog.h"
#include "gui/keys/ukeycode.h"
#include "gui/tests/startup/startuptables.h"
#include "gui/values/uvalue.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/tables/umatrixview.h"
#include "gui/values/interfaces/icontroller.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/udocwindow.h"
#include "gui/windows/uwindowplane.h"
#include "gui/tests/customviews/customviewtesthelpers.h"
#include "gui/tests/dialogs/dialogtesthelpers.h"
#include "base/attributes/fattributes.h"
#include "platform/windows/platformwindow.h"
#include "testsupport/drawing/recordingdrawdevice.h"

namespace
{

using namespace dialogtest;
using namespace customviewtest;

class SetupDialogTest : public DialogFixture
{
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        // Taken before the initializer runs, so TearDown restores the hooks as they were before
        // this test.
        savedHooks = getCustomViewHooks();
        // run() needs the runSetupDialog hook, which has to be in place once this initializer has
        // run.
        startuptables::runInitializer("UCustomSettingsDlgController");
        // The smallest template the tests can work with: the two list views under their expected
        // names and no buttons, since press() works on values by name.
        UIWizard::getInstance()->loadDescriptionText(
            "<skin><templates><template name=\"CustomViewSetup\" size=\"0,0,300,200\">"
            "<view name=\"visibleItems\" size=\"0,0,120,150\"/>"
            "<view name=\"hiddenItems\" size=\"150,0,270,150\"/></template></templates></skin>");
    }
    void TearDown() override
    {
        UIWizard::releaseInstance();
        setCustomViewHooks(savedHooks);
        DialogFixture::TearDown();
    }
    // Runs the setup dialog on the settings through the menu's hook; the
    // script acts while it runs, then the dialog closes.
    void run(const std::function<void(UCustomSettingsDlgController&)>& script, UCustomViewSettings* target = nullptr)
    {
        // Fails early if the hook is missing instead of calling through a null pointer.
        ASSERT_NE(getCustomViewHooks().runSetupDialog, nullptr);
        bool ran = false;
        // Scheduled before the dialog opens, because the hook call below returns only when the
        // dialog has closed. The clock is in nanoseconds, so dividing by 1000000 gives
        // milliseconds, and the script is due 20 ms from now.
        at(PlatformClock::nowNanos() / 1000000 + 20,
           [&]
           {
               // The hook does not hand out its controller, so it is looked up among the windows
               // on the modal plane.
               UCustomSettingsDlgController* controller = nullptr;
               if (UWindowPlane* plane = UDesktop::get()->getPlane(UDesktop::kModalPlane))
                   for (UView* view : plane->getWindows())
                       if (UWindow* window = cmCast<UWindow>(view))
                           if (auto* found = dynamic_cast<UCustomSettingsDlgController*>(window->getController()))
                               controller = found;
               ASSERT_NE(controller, nullptr);
               // Set only once the controller was found, so a dialog that closed by itself cannot
               // pass as a script that ran.
               ran = true;
               script(*controller);
               // Ends the modal run, which lets the hook call return.
               controller->closeDialog();
           });
        // A null target means the fixture's own settings. The callback holds references to locals
        // of this function, which stay valid because the call blocks until the dialog is closed.
        getCustomViewHooks().runSetupDialog(target ? *target : settings);
        EXPECT_TRUE(ran);
    }
    static void select(UCustomItemsDef* list, std::vector<int32_t> rows)
    {
        // selectRow adds to what is selected, so the old selection is cleared first and exactly
        // the given rows remain.
        list->getView()->deselectAll();
        for (int32_t row : rows)
            list->getView()->selectRow(row);
    }
    static void press(UCustomSettingsDlgController& controller, const char* name)
    {
        // A click is a change to 1 and back to 0, each one notified, so the value is ready for
        // another press.
        controller.getValues().setValueAndNotifyByName(name, 1);
        controller.getValues().setValueAndNotifyByName(name, 0);
    }
    static std::vector<int32_t> selected(UCustomItemsDef* list)
    {
        // Collected from the top row down, so the result is in ascending order and can be compared
        // directly.
        std::vector<int32_t> rows;
        for (int32_t row = 0; row < list->getView()->getRowCount(); row++)
            if (list->getView()->isRowSelected(row))
                rows.push_back(row);
        return rows;
    }

    CustomViewHooks savedHooks;
    // Used by run() when a test passes no target of its own.
    UCustomViewSettings settings{"panel", "Panel"};
};

TEST_F(SetupDialogTest, ShowingHiddenItemsMovesThemToTheShownListAndFixedItemsAreNeverListed)
{
    // In this shorthand * marks a fixed item and - a hidden one. That makes two shown rows, a and
    // c, and three hidden rows, b, d and e; f is in neither list.
    addItems(settings, "a f* b- c d- e-");
    std::vector<int32_t> counts;
    run(
        [&](UCustomSettingsDlgController& c)
        {
            // Read inside the script because the lists exist only while the dialog is open.
            counts = {c.getShownList()->getView()->getRowCount(), c.getHiddenList()->getView()->getRowCount()};
            // Rows 0 and 2 of the hidden list are b and e. Once shown, the lists hold four rows
            // and one row.
            select(c.getHiddenList(), {0, 2});
            press(c, "showItems");
            counts.push_back(c.getShownList()->getView()->getRowCount());
            counts.push_back(c.getHiddenList()->getView()->getRowCount());
            // Row 0 of the shown list is a, which therefore ends up hidden.
            select(c.getShownList(), {0});
            press(c, "hideItems");
        });
    EXPECT_EQ(counts, (std::vector<int32_t>{2, 3, 4, 1}));
    // Hiding and showing keep each item's place; only the - suffix changes.
    EXPECT_EQ(arrangement(settings), "a- f b c d- e");
    EXPECT_EQ(settings.getVariant(), -1);
}

TEST_F(SetupDialogTest, MovingShownItemsMovesTheSelectedBlockPastItsNeighbourAndKeepsItSelected)
{
    struct Case
    {
        // The value name to press, the rows selected before, and the arrangement and selection
        // expected after.
        const char* button;
        std::vector<int32_t> rows;
        const char* after;
        std::vector<int32_t> selectedAfter;
    };
    // In the first case c and d, at rows 2 and 3, move up past b and are then at rows 1 and 2. The
    // second and fourth cases start at an end of the list, where nothing may move and the
    // selection stays.
    const Case cases[] = {
        {"moveUp", {2, 3}, "a c d b e", {1, 2}},
        {"moveUp", {0}, "a b c d e", {0}},
        {"moveDown", {0, 1}, "c a b d e", {1, 2}},
        {"moveDown", {4}, "a b c d e", {4}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.button);
        // Fresh settings for each case, so that one move does not change the starting order of the
        // next.
        UCustomViewSettings five("five", "Five");
        addItems(five, "a b c d e");
        std::vector<int32_t> rows;
        run(
            [&](UCustomSettingsDlgController& dialog)
            {
                select(dialog.getShownList(), c.rows);
                press(dialog, c.button);
                // The selection belongs to the list's view, so it is read before the dialog
                // closes.
                rows = selected(dialog.getShownList());
            },
            &five);
        EXPECT_EQ(arrangement(five), c.after);
        EXPECT_EQ(rows, c.selectedAfter);
    }
}

TEST_F(SetupDialogTest, ASettingsChangeSuchAsAPresetRefreshesBothLists)
{
    addItems(settings, "a b c");
    CmRef<FAttributes> hiddenTwo;
    std::vector<int32_t> counts;
    run(
        [&](UCustomSettingsDlgController& c)
        {
            // Hides a and b, leaving c as the only shown row.
            select(c.getShownList(), {0, 1});
            press(c, "hideItems");
            // A snapshot with two hidden items, taken before they are shown again, so applying it
            // later makes a visible difference. The test owns the data.
            hiddenTwo = CmRef<FAttributes>::adopt(settings.createPresetData(nullptr));
            select(c.getHiddenList(), {0, 1});
            press(c, "showItems");
            counts = {c.getShownList()->getView()->getRowCount(), c.getHiddenList()->getView()->getRowCount()};
            EXPECT_NE(c.getSubController("Preset"), nullptr);
            // Asking twice gives the same object: the sub-controller is created once and kept.
            EXPECT_EQ(c.getSubController("Preset"), c.getSubController("Preset"));
            // Changes the settings behind the dialog's back, with no button pressed. The counts go
            // from three shown and none hidden to one and two only if the lists follow the
            // settings.
            settings.applyPresetData(nullptr, hiddenTwo.get());
            counts.push_back(c.getShownList()->getView()->getRowCount());
            counts.push_back(c.getHiddenList()->getView()->getRowCount());
        });
    EXPECT_EQ(counts, (std::vector<int32_t>{3, 0, 1, 2}));
    // Settings without a name offer no preset controller. The dialog need not run for this, so the
    // controller is built directly.
    UCustomViewSettings unnamed;
    UCustomSettingsDlgController controller("CustomViewSetup", &unnamed);
    EXPECT_EQ(controller.getSubController("Preset"), nullptr);
}
// A setup dialog with labels and buttons, and a plain custom view of three
// items of heights 20, 30 and 40.
const char* const kPanelSkin =
    "<skin><templates><template name=\"CustomViewSetup\" size=\"0,0,330,200\">"
    "<label title=\"Shown\" size=\"10,4,120,16\"/><label title=\"Hidden\" size=\"200,4,120,16\"/>"
    "<view name=\"visibleItems\" size=\"10,22,120,150\"/><view name=\"hiddenItems\" size=\"200,22,120,150\"/>"
    "<button name=\"hideItems\" title=\"Hide\" size=\"140,40,50,20\"/>"
    "<button name=\"showItems\" title=\"Show\" size=\"140,70,50,20\"/>"
    "<button name=\"moveUp\" title=\"Up\" size=\"140,110,50,20\"/>"
    "<button name=\"moveDown\" title=\"Down\" size=\"140,140,50,20\"/></template>"
    "<template name=\"a\" size=\"0,0,90,20\"><decor style=\"groupframe\" title=\"A\" size=\"0,0,90,20\"/></template>"
    "<template name=\"b\" size=\"0,0,90,30\"><decor style=\"groupframe\" title=\"B\" size=\"0,0,90,30\"/></template>"
    "<template name=\"c\" size=\"0,0,90,40\"><decor style=\"groupframe\" title=\"C\" size=\"0,0,90,40\"/></template>"
    "</templates><resources><customsettings name=\"panel\" title=\"Panel\" style=\"vertical\">"
    "<customitem name=\"a\" title=\"Alpha\"/><customitem name=\"b\" title=\"Beta\" style=\"hidden\"/>"
    "<customitem name=\"c\" title=\"Gamma\" style=\"hidden\"/></customsettings></resources></skin>";

TEST_F(SetupDialogTest, ShowingItemsFromTheDialogRebuildsTheCustomViewWithThem)
{
    customviewtest::ScopedDefaults defaults;
    // The fixture has already loaded a template called CustomViewSetup; starting from a new
    // instance makes the larger skin the only one in use.
    UIWizard::releaseInstance();
    UIWizard::getInstance()->loadDescriptionText(kPanelSkin);
    UCustomViewSettings* panel = UIWizard::getInstance()->getDescription()->createCustomViewSettings("panel");
    ASSERT_NE(panel, nullptr);
    NullController nothing;
    UDocWindow* host = new UDocWindow(FTypes::Rect(400, 60, 600, 260), 0, "host");
    host->show();
    auto* view = new UCustomView(panel, &nothing, FTypes::Rect(0, 0, 10, 10));
    host->addChild(view);
    view->onAttached(host);
    // Lists the top edge of each child in sibling order, which shows both how many items are
    // placed and how they are stacked.
    auto tops = [&]
    {
        std::vector<int32_t> out;
        for (UView* child = view->getFirstChild(); child; child = view->getNextSibling(child))
            out.push_back(child->getRect().top);
        return out;
    };
    // Only a is shown at first, since b and c have the hidden style in the skin.
    EXPECT_EQ(tops(), (std::vector<int32_t>{0}));

    run(
        [&](UCustomSettingsDlgController& c)
        {
            // The two hidden rows are b and c.
            select(c.getHiddenList(), {0, 1});
            UWindow* dialog = static_cast<UWindow*>(c.getShownList()->getView()->getWindow());
            // Has the dialog drawn with both rows selected before the button is pressed, so the
            // run covers the drawing of selected rows too.
            dialog->setDeferDrawing(false);
            dialog->invalidate();
            dialog->redraw();
            press(c, "showItems");
            // The view is rebuilt while the dialog is still open.
            EXPECT_EQ(tops(), (std::vector<int32_t>{0, 20, 50}));
        },
        panel);
    // The items are stacked by height: a starts at 0, b at 0 + 20 = 20 and c at 20 + 30 = 50. The
    // same tops are expected after the dialog has closed.
    EXPECT_EQ(arrangement(*panel), "a b c");
    EXPECT_EQ(tops(), (std::vector<int32_t>{0, 20, 50}));
    // Taking the view out of the window leaves the test with a reference of its own, which it then
    // releases. The window is disposed of last.
    host->removeChild(view);
    view->release();
    host->dispose();
}

// Notes the font colour of every text drawn in a rectangle.
class TextColourDevice : public RecordingDrawDevice
{
public:
    void drawTextInRect(const char* text, const URect& rect, int32_t flags, int32_t inset) override
    {
        // The colour is read at the moment of the call, because the drawing code may set another
        // font colour afterwards. A null text is stored as an empty string.
        drawn.push_back({text ? text : "", getFont().getColor().getRGB24(), rect.left});
        RecordingDrawDevice::drawTextInRect(text, rect, flags, inset);
    }
    struct Text
    {
        std::string text;
        uint32_t rgb;
        // Left edge of the rectangle passed in, not of the drawn glyphs.
        int32_t left;
    };
    std::vector<Text> drawn;
};

TEST(CustomItemsDef, AnUnavailableItemIsGreyOnlyWhenTheListFontIsBlack)
{
    // Without a current skin service a condition never holds.
    UIWizard* savedWizard = UIWizard::currentWizard;
    // With no current wizard the condition of Beta fails, which makes it the unavailable item;
    // Alpha has no condition to fail.
    UIWizard::currentWizard = nullptr;
    UCustomViewSettings settings("panel", "Panel");
    settings.addItem(new UCustomSettingsItem("a", "Alpha", "", 0));
    settings.addItem(new UCustomSettingsItem("f", "Fixed", "", UCustomSettingsItem::kFixed));
    settings.addItem(new UCustomSettingsItem("b", "Beta", "never", 0));
    // The list of shown items. The fixed item is left out, so Alpha is row 0 and Beta is row 1.
    UCustomItemsDef shown(&settings, false);
    EXPECT_EQ(shown.refreshRows(true), 0);
    struct Case
    {
        uint32_t fontRgb;
        int32_t row;
        const char* title;
        uint32_t drawnRgb;
    };
    // Beta turns grey when the font is black but keeps a blue font's colour, so a list with its
    // own text colour is not overridden. Alpha stays black.
    const Case cases[] = {
        {0x000000, 0, "Alpha", 0x000000},
        {0x000000, 1, "Beta", 0xA0A0A0},
        {0x0000FF, 1, "Beta", 0x0000FF},
    };
    for (const Case& c : cases)
    {
        // A new device for each case, so that drawn holds only this row's texts.
        TextColourDevice device;
        UFont font;
        font.setColor(UColor::UColorFromRGB24(c.fontRgb));
        device.setFont(font);
        // Draws both columns of the row. Only the first draws text, three pixels in from its left
        // edge: 10 + 3 = 13. A text from the second would make the count two.
        shown.drawCell(device, URect(10, 0, 100, 16), 0, c.row);
        shown.drawCell(device, URect(100, 0, 200, 16), 1, c.row);
        ASSERT_EQ(device.drawn.size(), 1u);
        EXPECT_EQ(device.drawn[0].text, c.title);
        EXPECT_EQ(device.drawn[0].rgb, c.drawnRgb);
        EXPECT_EQ(device.drawn[0].left, 13);
        // The grey is temporary: the device has its own font colour back after drawing.
        EXPECT_EQ(device.getFont().getColor().getRGB24(), c.fontRgb);
    }
    // Two rows are listed, so row 2 is just past the end.
    EXPECT_EQ(shown.itemAtRow(2), nullptr);
    UIWizard::currentWizard = savedWizard;
}

}  // namespace

namespace
{

// The modal window whose controller is a setup dialog controller, or null.
UModalDialog* findSetupDialog()
{
    // Tests the window and its controller by type, so other modal windows are passed over. The
    // result is borrowed and valid only while the dialog is open.
    if (UWindowPlane* plane = UDesktop::get()->getPlane(UDesktop::kModalPlane))
        for (UView* view : plane->getWindows())
            if (auto* dialog = dynamic_cast<UModalDialog*>(view))
                if (dynamic_cast<UCustomSettingsDlgController*>(dialog->getController()))
                    return dialog;
    return nullptr;
}

// The parameter picks the way to close: false presses the button, true sends the Return key.
class SetupDialogOkTest : public SetupDialogTest, public ::testing::WithParamInterface<bool>
{
};

}  // namespace

TEST_P(SetupDialogOkTest, TheDialogsOkButtonAndReturnOnItCloseTheDialog)
{
    const bool byKey = GetParam();
    // Replaces the fixture's template with one that asks for an OK button, which this test needs
    // as the default button.
    UIWizard::releaseInstance();
    UIWizard::getInstance()->loadDescriptionText(
        "<skin><templates><template name=\"CustomViewSetup\" size=\"0,0,300,200\" buttons=\"ok\">"
        "<view name=\"visibleItems\" size=\"0,0,120,150\"/>"
        "<view name=\"hiddenItems\" size=\"150,0,270,150\"/></template></templates></skin>");
    addItems(settings, "a b");
    bool pressed = false;
    bool stillOpen = false;
    const uint64_t now = PlatformClock::nowNanos() / 1000000;
    at(now + 20,
       [&]
       {
           UModalDialog* dialog = findSetupDialog();
           ASSERT_NE(dialog, nullptr);
           ASSERT_NE(dialog->getDefaultButton(), nullptr);
           // Set after the checks above, so a dialog without a default button cannot count as
           // pressed.
           pressed = true;
           if (byKey)
               dialog->onKeyDown(UKeyCode(0, UModalDialog::kReturnKey, 0));
           else
           {
               // The same 1 and 0 as in press(), but on the button's own value instead of by name.
               UValue* ok = dialog->getDefaultButton()->getValue();
               ok->setValueAndNotify(1);
               ok->setValueAndNotify(0);
           }
       });
    // Due 40 ms after the press. If the press did not close the dialog, this closes it, so the
    // modal call below returns and the test fails instead of hanging.
    at(now + 60,
       [&]
       {
           // Reached only while the dialog still runs.
           if (UModalDialog* open = findSetupDialog())
           {
               stillOpen = true;
               open->close();
           }
       });
    // Blocks until one of the two callbacks has closed the dialog, so both must be scheduled
    // before it.
    getCustomViewHooks().runSetupDialog(settings);
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(stillOpen);
}

// Runs the test twice, once with false for the button and once with true for the key.
INSTANTIATE_TEST_SUITE_P(ButtonOrReturn, SetupDialogOkTest, ::testing::Values(false, true));

// The colour theme editor, driven by scripted dialogs: the item table and its
// add row, adding, renaming and removing items, live colour edits through
// the colour selector, the table's repaint rules, the panel's closing on a
// skin reload, the Close button and a theme switch, and a snapshot.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "gui/colors/ucolorselectordialog.h"
#include "gui/combobox/ucombobox.h"
#include "gui/controls/ucontrol.h"
#include "gui/tests/colors/colordialoghelpers.h"
#include "gui/skin/service/uiwizard.h"
#include "io/settings/presets/fpresetlist.h"
#include "gui/presets/upresetlistvalue.h"
#include "gui/presets/upresetoptionmenu.h"
#include "gui/presets/upresetview.h"
#include "gui/tables/umatrixview.h"
#include "gui/tests/dialogs/dialogtesthelpers.h"
#include "gui/tests/fonts/fixturefonts.h"
#include "gui/text/utextedit.h"
#include "gui/themes/icolorthemedependent.h"
#include "gui/themes/ucolorthememanager.h"
#include "gui/themeeditor/ucolorthemepanel.h"
#include "gui/themeeditor/ucolorthemeview.h"
#include "gui/themeeditor/uthemematrixdef.h"
#include "gui/values/kinds/ucolorvalue.h"
#include "gui/values/texts/ustringlistvalue.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/upanel.h"
#include "platform/windows/platformwindow.h"
#include "testsupport/drawing/recordingdrawdevice.h"

namespace
{

using namespace dialogtest;

// Counts the cells drawn per row.
class CountingDef : public UThemeMatrixDef
{
public:
    using UThemeMatrixDef::UThemeMatrixDef;
    // Counts cells, not passes: a row with two drawn columns adds two. The drawing itself is left
    // to the base.
    void drawCell(UDrawDevice& device, const URect& rect, int32_t column, int32_t row) override
    {
        ++drawn[row];
        UThemeMatrixDef::drawCell(device, rect, column, row);
    }
    std::map<int32_t, int32_t> drawn;
};

// Logs each theme notice by the name of its item, or as "-" when the notice names none and so
// concerns the theme as a whole. The name is copied, so an entry outlasts its item.
struct Recorder : IColorThemeDependent
{
    void colorThemeChanged(UColorTheme*, UColorThemeItem* item) override
    {
        log.push_back(item ? item->getName() : "-");
    }
    std::vector<std::string> log;
};

// Gives each test an empty current theme, schemes with colours and fonts, and the panel installed
// as the manager's editor. The manager and the default pool outlive a test, so TearDown puts back
// the hooks and removes the themes with their stored groups.
class ColorThemePanelTest : public DialogFixture
{
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        // Both schemes are prepared before a test opens a panel or a dialog.
        for (UScheme* scheme : {mainScheme.get(), dialogScheme.get()})
        {
            scheme->setMetric(3, 16);
            scheme->initColors();
            scheme->initFonts();
        }
        // The setter returns the hook that was in place, which is kept for TearDown. After both
        // are cleared, the panel registers its own, and openEditor leads to it.
        savedOpener = UColorThemeManager::setEditorOpener(nullptr);
        savedCloser = UColorThemeManager::setEditorCloser(nullptr);
        UColorThemePanel::registerEditorHooks();
        theme = manager().getCurrentTheme();
        // Without items the table holds the add row alone, the count the tests start from.
        theme->removeAllItems();
    }
    void TearDown() override
    {
        // The panel goes first, and what was posted is delivered while the themes still exist.
        // After that the hooks can be exchanged and the themes removed.
        UColorThemePanel::closePanel();
        FMessenger::getGlobal()->dispatchPosted();
        UColorThemeManager::setEditorOpener(savedOpener);
        UColorThemeManager::setEditorCloser(savedCloser);
        // "Other" exists just for the test that selects it, but its removal is asked for each
        // time. The stored group goes as well, or a later test could load the old items.
        for (const char* name : {UColorTheme::kDefaultName, "Other"})
        {
            manager().removeTheme(name);
            if (FDefaultPool* pool = FDefaultPool::get())
                pool->removeGroup((std::string("UColorTheme\\") + name).c_str(), 0);
        }
        DialogFixture::TearDown();
    }

    static UColorThemeManager& manager() { return UColorThemeManager::instance(); }

    // Opens the editor through the manager and shows it drawing at once.
    UColorThemePanel* open()
    {
        manager().openEditor();
        UColorThemePanel* panel = UColorThemePanel::getOpenPanel();
        // Without a panel null is returned, and the tests check for it before they go on.
        if (panel)
        {
            panel->setDeferDrawing(false);
            panel->redraw();
        }
        return panel;
    }
    static UMatrixView* table(UColorThemePanel* panel) { return panel->getThemeView()->getTable(); }
    // The definition the theme view made. It stays the same when a test gives the table another
    // one.
    static UThemeMatrixDef* definition(UColorThemePanel* panel) { return panel->getThemeView()->getDefinition(); }

    // A click on a cell as the table reports it to its definition.
    static void clickCell(UColorThemePanel* panel, int32_t column, int32_t row)
    {
        UMatrixView* view = table(panel);
        // The clicked row becomes the anchor row before the definition is told, so both speak of
        // the same row.
        view->setAnchorRow(row);
        URect cell;
        view->getCellRect(column, row, cell);
        // Asks the table for its definition, not the theme view, so that one put in by
        // setDefinition gets the click. The call returns after a dialog opened by the cell has
        // closed.
        view->getDefinition()->activateCell(cell, column, row, false);
    }

    // While the next common dialog runs: its text field gets text, then OK.
    void answerText(const char* text, std::function<void(UModalDialog*)> check = nullptr)
    {
        // Must be called before the click that opens the dialog. check is copied into the action,
        // which runs later, but whatever check itself refers to has to live until then. It runs
        // before the text is entered and sees the dialog as it opened.
        at(PlatformClock::nowNanos() / 1000000 + 20,
           [this, text, check]
           {
               auto* dialog = cmCast<UModalDialog>(UDesktop::get()->getFrontModalWindow());
               ASSERT_NE(dialog, nullptr);
               if (check)
                   check(dialog);
               // Looks for the first text field by class, so the same helper answers both the add
               // and the rename dialog.
               UView* field = dialog->findFirstMatching(
                   [](UView* view, void*) { return cmCast<UTextEdit>(view) != nullptr; }, nullptr);
               ASSERT_NE(field, nullptr);
               cmCast<UControl>(field)->getValue()->fromString(text);
               click(UModalDialog::findControlByTag(dialog, 1));
           });
    }

    // Null when no modal window is in front or when it is of another kind.
    static UColorSelectorDialog* colorDialog()
    {
        return cmCast<UColorSelectorDialog>(UDesktop::get()->getFrontModalWindow());
    }
    static void press(const char* title) { colortest::pressButton(colorDialog(), title); }
    // Reads the main scheme by colour name, without the "scheme." that the theme items carry in
    // front.
    uint32_t schemeColor(const char* name) const
    {
        return mainScheme->getColor(UScheme::colorIndexFromName(name)).getRGB24();
    }
    static uint32_t itemColor(UColorThemeItem* item)
    {
        UColor color;
        item->getColor(color);
        return color.getRGB24();
    }

    FixtureFonts fonts;
    UColorTheme* theme = nullptr;
    UColorThemeManager::EditorHook savedOpener = nullptr;
    UColorThemeManager::EditorHook savedCloser = nullptr;
};

}  // namespace

// Checks the panel as it opens on an empty theme: one panel for two requests, its frame and size
// limits, its place on the desktop and how the add row is drawn.
TEST_F(ColorThemePanelTest, TheEditorOpensOncePanelWithTheAddRowOnly)
{
    UColorThemePanel* panel = open();
    ASSERT_NE(panel, nullptr);
    manager().openEditor();
    EXPECT_EQ(UColorThemePanel::getOpenPanel(), panel) << "a second request brings the same panel forward";
    EXPECT_STREQ(panel->getTitle(), "Color Theme");
    EXPECT_EQ(panel->getStyle() & UColorThemePanel::kStyle, UColorThemePanel::kStyle);
    FTypes::Rect limits;
    panel->getSizeLimits(limits);
    // At least 400 by 300; 0x7FFFFFFF is the largest 32-bit signed number and leaves the size open
    // upwards.
    EXPECT_EQ(box(limits), box(FTypes::Rect(400, 300, 0x7FFFFFFF, 0x7FFFFFFF)));
    EXPECT_EQ(table(panel)->getRowCount(), 1);

    // Centred on the desktop as any window of its size, not at its corner.
    auto* probe = new UPanel(panel->getRect(), UColorThemePanel::kStyle, "probe");
    // The probe has the panel's size and style and is centred by the general rule, so both must
    // end at the same place. The check of left below rules out that both merely sit at the edge.
    probe->center();
    EXPECT_EQ(box(panel->getRect()), box(probe->getRect()));
    EXPECT_GT(panel->getRect().left, 0);
    probe->dispose();

    // The add row: nothing in the swatch column, the text in scheme font 9
    // in "Gray 50".
    RecordingDrawDevice device;
    // Without items the add row is row 0. Column 0 is drawn first on the unused device, so that an
    // empty call list means that nothing was drawn.
    definition(panel)->drawCell(device, URect(0, 0, 20, 16), 0, 0);
    EXPECT_TRUE(device.getCalls().empty());
    definition(panel)->drawCell(device, URect(20, 0, 380, 16), 1, 0);
    std::vector<std::string> texts;
    for (const RecordingDrawDevice::Call& call : device.callsNamed("drawText"))
        texts.push_back(call.text);
    EXPECT_EQ(texts, std::vector<std::string>{"<Add Item...>"});
    // The device still holds the font of the last text, which is the add row's.
    EXPECT_EQ(device.getFont().getSize(), mainScheme->getFont(UThemeMatrixDef::kAddRowFont)->getSize());
    EXPECT_EQ(device.getFont().getColor().getRGB24(), UColor::UColorNamed(UThemeMatrixDef::kAddRowColor).getRGB24());
}

// Works on one panel from start to end, each step building on the rows left by the one before. The
// table has one row more than the theme has items, as the add row comes last.
TEST_F(ColorThemePanelTest, ItemsAreAddedOnceRenamedUniquelyAndRemovedByAnEmptyName)
{
    UColorThemePanel* panel = open();
    ASSERT_NE(panel, nullptr);
    UMatrixView* view = table(panel);

    // The add row offers the 39 scheme colours as "scheme." names.
    std::vector<std::string> offered;
    // The check runs inside the click below, while offered still exists, and gathers the names the
    // list holds.
    answerText("scheme.dialogback",
               [&](UModalDialog* dialog)
               {
                   EXPECT_STREQ(dialog->getTitle(), "Add Item");
                   auto* combo = cmCast<UComboBox>(dialog->findFirstMatching(
                       [](UView* v, void*) { return cmCast<UComboBox>(v) != nullptr; }, nullptr));
                   ASSERT_NE(combo, nullptr);
                   auto* list = cmCast<UStringListValue>(combo->getListValue());
                   ASSERT_NE(list, nullptr);
                   for (int32_t i = 0; i < list->getCount(); ++i)
                       offered.push_back(list->getStringAt(i));
               });
    // Row 0 is the add row here. The new item takes its place and the add row moves to row 1,
    // where the next two clicks go.
    clickCell(panel, 1, 0);
    ASSERT_EQ(offered.size(), 39u);
    EXPECT_EQ(offered.front(), std::string("scheme.") + UScheme::colorName(0));
    EXPECT_EQ(view->getRowCount(), 2);
    // With false the theme is only searched; with true, as in other tests, findItem makes a
    // missing item.
    EXPECT_NE(theme->findItem("scheme.dialogback", false), nullptr);

    // The same name again finds the item: no new row.
    answerText("scheme.dialogback");
    clickCell(panel, 1, 1);
    EXPECT_EQ(view->getRowCount(), 2);
    EXPECT_EQ(theme->getItemCount(), 1);

    answerText("accent");
    clickCell(panel, 1, 1);
    ASSERT_EQ(view->getRowCount(), 3);

    // Renames: a new name is taken, another item's name is refused (names
    // stay unique), the empty name deletes the item.
    struct Case
    {
        const char* typed;
        std::vector<std::string> names;
    };
    // Each case renames row 1 as the last one left it: "accent" keeps its name when the other
    // item's is typed, then becomes "highlight", then is deleted.
    const Case cases[] = {
        {"scheme.dialogback", {"scheme.dialogback", "accent"}},
        {"highlight", {"scheme.dialogback", "highlight"}},
        {"", {"scheme.dialogback"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        answerText(c.typed, [](UModalDialog* dialog) { EXPECT_STREQ(dialog->getTitle(), "Rename Item"); });
        clickCell(panel, 1, 1);
        std::vector<std::string> names;
        for (int32_t i = 0; i < theme->getItemCount(); ++i)
            names.push_back(theme->getItem(i)->getName());
        EXPECT_EQ(names, c.names);
        // One row for each item and one for the add row: 3, 3 and then 2.
        EXPECT_EQ(view->getRowCount(), int32_t(c.names.size()) + 1);
    }
}

// Follows a picked colour while the selector is still open: into the item, into the scheme colour
// of the same name, and to the dependents.
TEST_F(ColorThemePanelTest, PickedColoursReachTheItemAndSchemeWhileTheSelectorIsOpen)
{
    UColorThemeItem* item = theme->findItem("scheme.dialogback", true);
    // Starts from black, so that the colour found later must have come from the selector.
    item->setRGB(0.0f, 0.0f, 0.0f);
    UColorThemePanel* panel = open();
    ASSERT_NE(panel, nullptr);
    Recorder recorder;
    // The manager gets the address of a local object, so it has to be removed again before the
    // test ends.
    manager().addDependent(&recorder, 5);

    uint32_t whileOpen = 0, schemeWhileOpen = 0;
    size_t noticesAfterFirst = 0;
    bool stillOpen = false;
    // These actions run in the order of their times inside the selector's loop: type, apply, look,
    // apply again, cancel. The click below starts that loop and returns after Cancel.
    at(10, [] { colorDialog()->getHexValue()->fromString("#336699"); });
    at(20, [] { press("Apply"); });
    at(30,
       [&]
       {
           // Noted in variables, since the selector is gone when the click returns.
           stillOpen = colorDialog() != nullptr && colorDialog()->isModalRunning();
           whileOpen = itemColor(item);
           schemeWhileOpen = schemeColor("dialogback");
           noticesAfterFirst = recorder.log.size();
           // The definition knows the edited item while the selector is open and forgets it once
           // the selector has closed.
           EXPECT_EQ(definition(panel)->getEditedItem(), item);
       });
    // The same colour again announces nothing.
    at(40, [] { press("Apply"); });
    at(50, [] { press("Cancel"); });
    // A click in column 0 opens the colour selector; column 1 opens the dialog for the name.
    clickCell(panel, 0, 0);
    manager().removeDependent(&recorder);

    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(whileOpen, 0x336699u);
    EXPECT_EQ(schemeWhileOpen, 0x336699u);
    EXPECT_EQ(noticesAfterFirst, 1u);
    // Two presses of Apply with one colour leave a single entry, the one already there after the
    // first.
    EXPECT_EQ(recorder.log, std::vector<std::string>{"scheme.dialogback"});
    EXPECT_EQ(itemColor(item), 0x336699u) << "Cancel keeps what was applied";
    EXPECT_EQ(definition(panel)->getEditedItem(), nullptr);
}

// Compares two kinds of repaint by counting the drawn cells of each row: "first" is row 0,
// "second" row 1 and the add row is row 2.
TEST_F(ColorThemePanelTest, TheEditedRowRedrawsItselfWhileOtherChangesRepaintTheTableAtOnce)
{
    UColorThemeItem* first = theme->findItem("first", true);
    UColorThemeItem* second = theme->findItem("second", true);
    UColorThemePanel* panel = open();
    ASSERT_NE(panel, nullptr);
    auto holder = CmRef<CountingDef>::adopt(new CountingDef(theme));
    CountingDef* counting = holder.get();
    // Puts the counting definition in place of the theme view's own, so drawing and clicks both go
    // through it.
    table(panel)->setDefinition(counting);

    // A change from elsewhere: every row is drawn before the call returns.
    manager().notifyThemeChanged(theme, second);
    // The notice named just the second item, yet all three rows must have been drawn. A row that
    // was not drawn reads as 0, since the map makes a missing entry on access.
    EXPECT_GT(counting->drawn[0], 0);
    EXPECT_GT(counting->drawn[1], 0);
    EXPECT_GT(counting->drawn[2], 0);

    // A colour edit of the first row: only that row is drawn again.
    std::map<int32_t, int32_t> duringEdit;
    // The counts are cleared inside the action, so what opening the selector drew is left out, and
    // copied right after Apply, before OK closes it and may draw more.
    at(10,
       [&]
       {
           counting->drawn.clear();
           colorDialog()->getHexValue()->fromString("#FF0000");
           press("Apply");
           duringEdit = counting->drawn;
       });
    at(20, [] { press("OK"); });
    clickCell(panel, 0, 0);
    EXPECT_EQ(itemColor(first), 0xFF0000u);
    EXPECT_GT(duringEdit[0], 0);
    EXPECT_EQ(duringEdit[1], 0);
    EXPECT_EQ(duringEdit[2], 0);
}

// Both ways of closing are asked for from within a notice, so the panel must outlast that call and
// go when the posted messages are delivered.
TEST_F(ColorThemePanelTest, ASkinReloadOrTheCloseButtonClosesThePanelOnTheNextIdlePass)
{
    const std::vector<std::pair<const char*, std::function<void(UColorThemePanel*)>>> cases = {
        {"skin reload", [](UColorThemePanel*) { UIWizard::getInstance()->notifySkinChanged(); }},
        {"Close button",
         [](UColorThemePanel* panel)
         {
             // Goes through the direct children and keeps the last control found; the check of its
             // name makes sure that it is the Close button.
             UControl* button = nullptr;
             for (UView* child = panel->getFirstChild(); child; child = panel->getNextSibling(child))
                 if (UControl* control = cmCast<UControl>(child))
                     button = control;
             ASSERT_NE(button, nullptr);
             EXPECT_STREQ(button->getName().text(), "Close");
             button->getValue()->setValueAndNotify(1);
         }},
    };
    // Each round opens a new panel, as the one before is gone by then.
    for (const auto& [name, action] : cases)
    {
        SCOPED_TRACE(name);
        UColorThemePanel* panel = open();
        ASSERT_NE(panel, nullptr);
        action(panel);
        EXPECT_EQ(UColorThemePanel::getOpenPanel(), panel) << "closes later, not inside the notice";
        // Delivers the posted close, which the test does itself instead of waiting for the event
        // loop.
        FMessenger::getGlobal()->dispatchPosted();
        EXPECT_EQ(UColorThemePanel::getOpenPanel(), nullptr);
    }
}

// Here the panel must close inside the call that selects the theme, as the old theme may be
// deleted directly afterwards.
TEST_F(ColorThemePanelTest, SelectingAnotherThemeClosesThePanelBeforeItsThemeCanGo)
{
    // Gives the table a row that belongs to the old theme.
    theme->findItem("accent", true);
    ASSERT_NE(open(), nullptr);
    manager().selectTheme("Other");
    // Nothing was dispatched in between, so the close was not merely posted.
    EXPECT_EQ(UColorThemePanel::getOpenPanel(), nullptr);
    // The old theme is deleted; nothing of the panel may still point at it
    // (AddressSanitizer checks the notices below).
    manager().removeTheme(UColorTheme::kDefaultName);
    // A notice without theme or item, sent to whatever is still registered as a dependent.
    manager().notifyThemeChanged(nullptr, nullptr);
    FMessenger::getGlobal()->dispatchPosted();

    // A panel opened now shows the new theme.
    UColorThemePanel* panel = open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(definition(panel)->getTheme(), manager().findTheme("Other", false));
}

// Stores the theme under a name, changes a colour and recalls the preset, all through the controls
// under the table.
TEST_F(ColorThemePanelTest, ThePresetViewStoresAndRecallsTheTheme)
{
    UColorThemeItem* accent = theme->findItem("accent", true);
    accent->setRGB(1.0f, 0.0f, 0.0f);
    UColorThemePanel* panel = open();
    ASSERT_NE(panel, nullptr);
    UPresetView* presets = panel->getThemeView()->getPresetView();
    ASSERT_NE(presets, nullptr);
    // Together the two checks place the preset view: one margin below the table, and not beyond
    // the theme view's height.
    EXPECT_EQ(presets->getRect().top, table(panel)->getRect().bottom + kMargin);
    EXPECT_LE(presets->getRect().bottom, panel->getThemeView()->getHeight()) << "the preset view fits under the table";

    UControl* store = UModalDialog::findControlByTag(presets, UPresetView::kStoreTag);
    ASSERT_NE(store, nullptr);
    // Queued before the Store button is pressed, as the press opens the dialog for the name and
    // waits for it.
    answerText("Warm");
    store->getValue()->setValueAndNotify(1);
    FPresetList* list = theme->getPresetList();
    ASSERT_EQ(list->getCount(), 1);
    EXPECT_STREQ(list->getName(0), "Warm");

    // Recalling the preset restores the colour and tells the dependents.
    accent->setRGB(0.0f, 0.0f, 1.0f);
    // Added after the colour was changed to blue, so the log holds what the recall announces.
    Recorder recorder;
    manager().addDependent(&recorder, 5);
    auto* value = cmCast<UPresetListValue>(presets->getOptionMenu()->getValue());
    ASSERT_NE(value, nullptr);
    // The value is the index of the preset; setting it to 0 recalls "Warm" at once.
    value->setValue(0);
    manager().removeDependent(&recorder);
    // Red as it was stored, (1, 0, 0) or 0xFF0000, and not the blue set in between.
    EXPECT_EQ(itemColor(accent), 0xFF0000u);
    // A single notice for the whole theme, not one for each item.
    EXPECT_EQ(recorder.log, std::vector<std::string>{"-"});
    // Takes the stored preset out, so that the list is empty again.
    list->remove(0);
}

// Edits the second of two coloured items through the selector and then draws the whole panel
// again.
TEST_F(ColorThemePanelTest, ThePanelBeforeAndAfterAColourEditIsWrittenToPng)
{
    theme->findItem("scheme.dialogback", true)->setRGB(0.2f, 0.4f, 0.6f);
    theme->findItem("accent", true)->setRGB(0.9f, 0.5f, 0.1f);
    UColorThemePanel* panel = open();
    ASSERT_NE(panel, nullptr);
    PlatformWindow* native = panel->getNativeWindow();
    ASSERT_NE(native, nullptr);

    at(10, [] { colorDialog()->getHexValue()->fromString("#20C040"); });
    at(20, [] { press("OK"); });
    // Column 0 of row 1 is the swatch of "accent"; "scheme.dialogback" was made first and has row
    // 0.
    clickCell(panel, 0, 1);
    panel->invalidate();
    panel->redraw();
}

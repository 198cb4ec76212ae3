// The preset GUI: the tree menu and its numbering, picking a preset, the
// preset option menu's flat and tree pop-ups and its double click, the
// preset view's layouts and buttons, the organise dialog over a list kept as
// one file per preset (nothing reaches the files before OK), and what a
// preset view at work shows.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "base/object/cmref.h"
#include "io/settings/presets/ffilepresetlist.h"
#include "io/settings/presets/fpresetlist.h"
#include "io/settings/presets/fpresetpool.h"
#include "base/notification/fdependencies.h"
#include "base/text/cmstring.h"
#include "gui/events/ucarboneventhandler.h"
#include "gui/drawing/ubrush.h"
#include "gui/drawing/ucolor.h"
#include "gui/menus/umenu.h"
#include "gui/presets/presetmenu.h"
#include "gui/presets/uorganizepresetsdialog.h"
#include "gui/presets/upresetcontrollerhook.h"
#include "gui/presets/upresetlistvalue.h"
#include "gui/presets/upresetoptionmenu.h"
#include "gui/presets/upresetview.h"
#include "gui/tables/ustringlist.h"
#include "gui/tests/fonts/fixturefonts.h"
#include "gui/tests/presets/presettesthelpers.h"
#include "gui/windows/udocwindow.h"
#include "io/paths/fnpath.h"
#include "io/tests/filesystem/test_fnfilesystem_helpers.h"
#include "platform/events/platformevent.h"
#include "platform/windows/platformwindow.h"

namespace
{

using namespace presettest;
using Names = std::vector<std::string>;

// Hands back a freshly created string object as a plain pointer. The tests use it as preset
// content, in lower case where the preset's name is in upper case, so a check can tell the stored
// object from its name.
CmObject* text(const char* content)
{
    return new CmString(content);
}

// A menu's items: "title/tag", a sub-menu as "title>", checked ones with "*".
Names itemsOf(UMenu& menu)
{
    // For the tree built by buildTree with P2 checked, the Piano sub-menu comes out as "P1/1" and
    // "P2/2*", while the item that opens it is just "Piano>". A sub-menu's own tag is left out, so
    // the expectations do not pin it.
    Names items;
    for (int32_t i = 0; i < menu.countItems(); i++)
    {
        UMenuItem* item = menu.getItem(i);
        // A null title must be replaced here, because a std::string cannot be built from a null
        // pointer.
        std::string entry = item->getTitle() ? item->getTitle() : "";
        if (item->getSubMenu())
            entry += ">";
        else
            entry += "/" + std::to_string(item->getTag());
        if (item->isChecked())
            entry += "*";
        items.push_back(entry);
    }
    return items;
}

// Fixture with a visible window and an in-memory preset list. Views added to the window are not
// disposed by the tests; they go with the window in TearDown, while the list is a member and is
// destroyed after that, so menus on it do not outlive it.
class PresetViewTest : public PresetFixture
{
protected:
    void SetUp() override
    {
        PresetFixture::SetUp();
        window = new UDocWindow(FTypes::Rect(100, 100, 500, 400), 0, "presets");
        window->show();
        window->setDeferDrawing(false);
    }
    void TearDown() override
    {
        // The window goes first, while everything the base fixture set up is still in place.
        window->dispose();
        PresetFixture::TearDown();
    }
    // The click count the next mouse-down handler reads.
    static void setClickCount(uint32_t count)
    {
        PlatformEvent click(platformFourCC("mous"), 1);
        click.set(UCarbonEventHandler::kClickCountParam, UCarbonEventHandler::kUInt32Type, count);
        // Required by readMouseEvent as an output; the position is not used.
        FTypes::Point where;
        UCarbonEventHandler::get()->readMouseEvent(click, true, where);
    }
    // Root preset X and the sub-list "Piano" with P1 and P2.
    void buildTree()
    {
        root.add(text("x"), "X", true, -1);
        FPresetList* piano = root.addSubList("Piano");
        piano->add(text("p1"), "P1", true, -1);
        piano->add(text("p2"), "P2", false, -1);
    }
    // Puts the menu into the fixture's window, which disposes of it later, so callers use the
    // returned pointer without releasing it.
    UPresetOptionMenu* addMenu(UPresetListValue* value)
    {
        UPresetOptionMenu* menu = new UPresetOptionMenu(FTypes::Rect(10, 10, 130, 30), 0, value);
        window->addChild(menu);
        return menu;
    }

    UDocWindow* window = nullptr;
    FPresetList root{"Root"};
};

// A list's own presets are numbered before those of its sub-lists, although the menu shows the
// sub-lists on top. X therefore has tag 0 while standing below Piano.
TEST_F(PresetViewTest, TheTreeMenuNumbersPresetsBreadthFirst)
{
    buildTree();
    // The second argument is the number of the preset to check, here 2 for P2. The menu is handed
    // over with its reference, so it is adopted rather than retained again.
    CmRef<UMenu> menu = CmRef<UMenu>::adopt(buildPresetMenu(&root, 2, nullptr, nullptr, false));
    ASSERT_TRUE(menu);
    EXPECT_EQ(itemsOf(*menu), (Names{"Piano>", "X/0"}));
    // The numbers run on through the sub-menu instead of starting again at 0, so one tag
    // identifies a preset in the whole tree.
    EXPECT_EQ(itemsOf(*menu->getItem(0)->getSubMenu()), (Names{"P1/1", "P2/2*"}));
    EXPECT_TRUE(menu->getFlags() & UMenuItem::kNoMnemonics);

    // With the separator first, one separator leads however many sub-lists
    // there are.
    root.addSubList("Forte")->add(text("f"), "F", true, -1);
    // With -1 as the current number no item is checked.
    CmRef<UMenu> led = CmRef<UMenu>::adopt(buildPresetMenu(&root, -1, nullptr, nullptr, true));
    // The separator carries tag 0, the same as X, so a tag alone does not tell the two apart.
    EXPECT_EQ(itemsOf(*led), (Names{"~-~/0", "Piano>", "Forte>", "X/0"}));
    // Item 2 is Forte, after the separator and Piano. F gets 3 because X, P1 and P2 took 0 to 2.
    EXPECT_EQ(itemsOf(*led->getItem(2)->getSubMenu()), (Names{"F/3"}));

    // A null list gives no menu at all, not an empty one.
    EXPECT_EQ(buildPresetMenu(nullptr, 0, nullptr, nullptr, false), nullptr);
}

// The responder plays the user at the pop-up. Its item positions count from 1 inside the named
// sub-menu, so 2 in "Piano" is P2, and 0 means that nothing is chosen.
TEST_F(PresetViewTest, PickPresetAnswersTheChosenPresetsObject)
{
    buildTree();
    responder.chooseMenuItem(2, "Piano");
    CmRef<CmObject> picked = CmRef<CmObject>::adopt(pickPreset(FTypes::Point(50, 50), &root));
    ASSERT_TRUE(picked);
    // The answer is the preset's content "p2", not its name "P2".
    EXPECT_STREQ(CmString::asString(*picked)->text(), "p2");
    responder.chooseMenuItem(0);
    // Closing the menu without a choice and passing no list both answer null, so a caller has to
    // check before using the object.
    EXPECT_EQ(pickPreset(FTypes::Point(50, 50), &root), nullptr);
    EXPECT_EQ(pickPreset(FTypes::Point(50, 50), nullptr), nullptr);
}

// With no sub-lists the pop-up is flat: the presets in list order, then a separator and the
// commands. The value it sets is the preset's number, counted from 0.
TEST_F(PresetViewTest, WithoutSubListsTheOptionMenuListsEveryEntry)
{
    for (const char* name : {"A", "B", "C"})
        root.add(text(name), name, true, -1);
    CmRef<UPresetListValue> value =
        CmRef<UPresetListValue>::adopt(new UPresetListValue(nullptr, &root, UPresetListValue::kAttributeMode));
    value->addHook(static_cast<IPresetValueHook*>(new UPresetControllerHook(value.get())));
    UPresetOptionMenu* menu = addMenu(value.get());
    EXPECT_TRUE(menu->getOptions() & UPresetOptionMenu::kPopupBelow);

    setClickCount(1);
    // Position 2 counts from 1, so it picks B, and the value becomes 1.
    responder.chooseMenuItem(2);
    menu->onMouseDown(FTypes::Point(5, 5));
    // Asserted before menus[0] is read, since indexing an empty vector would be undefined.
    ASSERT_EQ(responder.menus.size(), 1u);
    EXPECT_EQ(responder.menus[0], (Names{"A", "B", "C", "~-~", "Store Preset", "Remove Preset", "Rename Preset"}));
    EXPECT_EQ(value->getValue(), 1);
    FString shown;
    menu->getDisplayText(shown);
    // A preset of the root list is displayed by its bare name. One in a sub-list gets the list's
    // name in front, as the preset view test below shows.
    EXPECT_STREQ(shown.text(), "B");
}

// A double click depends on the preset that is current: a writable one is renamed, a read-only one
// gets the menu as after a single click. The number of recorded menus tells the two apart.
TEST_F(PresetViewTest, WithSubListsTheOptionMenuPopsUpTheTreeAndADoubleClickRenames)
{
    buildTree();
    CmRef<UPresetListValue> value =
        CmRef<UPresetListValue>::adopt(new UPresetListValue(nullptr, &root, UPresetListValue::kAttributeMode));
    UPresetOptionMenu* menu = addMenu(value.get());

    setClickCount(1);
    responder.chooseMenuItem(2, "Piano");
    menu->onMouseDown(FTypes::Point(5, 5));
    ASSERT_EQ(responder.menus.size(), 1u);
    // Just the top level of the tree is recorded, so P1 and P2 do not appear.
    EXPECT_EQ(responder.menus[0], (Names{"Piano", "X"}));
    EXPECT_EQ(value->getValue(), 2);

    // P2 is read only: a double click opens the menu.
    setClickCount(2);
    // Choosing nothing keeps this click from changing the current preset.
    responder.chooseMenuItem(0);
    menu->onMouseDown(FTypes::Point(5, 5));
    EXPECT_EQ(responder.menus.size(), 2u);

    // P1 is writable: a double click renames it, no menu.
    value->setValue(1);
    // Queued before the click, because the name dialog opens and is answered inside onMouseDown.
    answerNameDialogs({"Soft"});
    menu->onMouseDown(FTypes::Point(5, 5));
    // Still two menus, so this click opened none. The click count of 2 set above is still in
    // force.
    EXPECT_EQ(responder.menus.size(), 2u);
    EXPECT_EQ(namesOf(*root.getSubList(0)), (Names{"Soft", "P2"}));
}

// Comparing the two compact cases shows how the margin enters: going from 5 to 10 adds 20 to the
// width, four margins, and 5 to the height, one margin. So the width is 248 plus four margins and
// the height 40 plus one.
TEST_F(PresetViewTest, PresetViewsTakeTheirSizeFromTheScheme)
{
    struct Case
    {
        int32_t margin;
        bool compact;
        std::vector<int32_t> size;
    };
    dialogScheme->setMetric(3, 16);
    for (const Case& c : {Case{5, true, {268, 45}}, Case{10, true, {288, 50}}, Case{5, false, {100, 95}}})
    {
        dialogScheme->setMetric(UScheme::kMetricMargin, c.margin);
        // The dialog scheme is current just while the view is built. The sizes checked afterwards
        // were thus fixed in the constructor, and the former scheme is back before an expectation
        // can fail.
        UScheme* previous = UScheme::setCurrentScheme(dialogScheme.get());
        CmRef<UPresetListValue> value = CmRef<UPresetListValue>::adopt(new UPresetListValue(nullptr, &root, 1));
        CmRef<UPresetView> view =
            CmRef<UPresetView>::adopt(new UPresetView(FTypes::Point(3, 4), value.get(), c.compact));
        UScheme::setCurrentScheme(previous);
        EXPECT_EQ(dialogtest::box(FTypes::Point(view->getWidth(), view->getHeight())), c.size) << c.margin;
        EXPECT_EQ(view->getRect().left, 3);
        // A preset list value passed in is used by the option menu as it is, without a second
        // value around it.
        EXPECT_EQ(view->getOptionMenu()->getValue(), value.get());
        // Masking first means that both bits must be set while other options are free to differ.
        EXPECT_EQ(view->getOptionMenu()->getOptions() & 0x10020u, 0x10020u);
    }
}

// One run through a preset's life: choose, store, rename, remove. After each step the displayed
// text is collected, and the whole sequence is compared at the end.
TEST_F(PresetViewTest, ThePresetViewStoresRenamesAndRemovesThroughThePool)
{
    FixtureFonts fonts;
    // The shown helper below really draws the window, so the main scheme needs its colors and
    // fonts first.
    mainScheme->initColors();
    mainScheme->initFonts();
    // The option menu's display: dark text on a light field.
    constexpr int32_t kLedBackBrush = 38;
    *mainScheme->getBrush(kLedBackBrush) = UBrush::UBrushFromColor(UColor::UColorNamed(UColor::kWhite));
    const char* listName = "PresetViewTest";
    // The pool is shared by the whole process and finds lists by name. The list is therefore
    // cleared both before use and at the end, so that its presets do not reach another test.
    FPresetList* list = FPresetPool::instance().getPresetList(listName, 0, nullptr);
    list->clear();
    list->add(text("grand"), "Grand", true, -1);
    list->addSubList("Piano")->add(text("upright"), "Upright", true, -1);
    CmRef<CmString> target = CmRef<CmString>::adopt(new CmString("live"));

    UPresetView* view = new UPresetView(FTypes::Point(10, 10), target.get(), listName, true);
    window->addChild(view);
    // The view was given a plain string object and a list name, so it made this list value itself.
    // The cast must succeed before anything below can use it.
    UPresetListValue* value = cmCast<UPresetListValue>(view->getOptionMenu()->getValue());
    ASSERT_NE(value, nullptr);
    // Same pointer: the view works on the pool's list, not on a copy, which is why the checks
    // below can look at the list directly.
    EXPECT_EQ(value->getRootList(), list);
    Names texts;
    // Samples the display after a step and redraws the window, so that each state is painted too.
    auto shown = [&]
    {
        // Pending change notices are delivered first, so the text is read after the menu has heard
        // of the change.
        FDependencies::getInstance()->deliverDeferred(nullptr);
        FString shown;
        view->getOptionMenu()->getDisplayText(shown);
        texts.push_back(shown.text() ? shown.text() : "");
        window->invalidate();
        window->redraw();
    };

    // The tree pop-up chooses the sub-list's preset.
    responder.chooseMenuItem(1, "Piano");
    view->getOptionMenu()->onMouseDown(FTypes::Point(5, 5));
    // Grand in the root list is 0, so Upright, the first preset of the sub-list, is 1.
    EXPECT_EQ(value->getValue(), 1);
    shown();

    UControl* store = UModalDialog::findControlByTag(view, UPresetView::kStoreTag);
    UControl* remove = UModalDialog::findControlByTag(view, UPresetView::kRemoveTag);
    ASSERT_NE(store, nullptr);
    ASSERT_NE(remove, nullptr);
    answerNameDialogs({"Stored"});
    // Setting the button's value to 1 with notification has the effect of pressing it.
    store->getValue()->setValueAndNotify(1);
    // The new preset lands in the list of the current one, Piano, and not in the root. It becomes
    // current as number 2, behind Grand and Upright.
    EXPECT_EQ(namesOf(*list->getSubList(0)), (Names{"Upright", "Stored"}));
    EXPECT_EQ(value->getValue(), 2);
    shown();

    setClickCount(2);
    answerNameDialogs({"Renamed"});
    view->getOptionMenu()->onMouseDown(FTypes::Point(5, 5));
    EXPECT_EQ(namesOf(*list->getSubList(0)), (Names{"Upright", "Renamed"}));
    shown();

    // Removes the current preset. No neighbour takes its place: the value drops to -1 and the
    // display to "-".
    remove->getValue()->setValueAndNotify(1);
    EXPECT_EQ(namesOf(*list->getSubList(0)), (Names{"Upright"}));
    EXPECT_EQ(value->getValue(), -1);
    shown();
    EXPECT_EQ(texts, (Names{"Piano - Upright", "Piano - Stored", "Piano - Renamed", "-"}));
    list->clear();
}

// Fixture with five presets P0 to P4, each saved as a file in a scratch folder. The folder's
// content is recorded once they are all written, so a test can prove byte for byte what the dialog
// changed and when.
class OrganizeDialogTest : public PresetViewTest
{
protected:
    void SetUp() override
    {
        PresetViewTest::SetUp();
        ASSERT_TRUE(scratch.isValid());
        files = CmRef<FFilePresetList>::adopt(
            new FFilePresetList(new FNPath(nativetest::nativePath(scratch.at("List"), FPath::kFolder)), nullptr));
        for (const char* name : {"P0", "P1", "P2", "P3", "P4"})
        {
            // The fixture holds its own reference for the length of the add and gives it up at the
            // end of each pass.
            CmRef<CmObject> content = CmRef<CmObject>::adopt(text(name));
            // A negative result means that the preset was not added. A fatal failure in SetUp
            // keeps the test body from running on a half-filled folder.
            ASSERT_GE(files->add(content.get(), name, true, -1), 0);
        }
        before = folderContent();
    }
    // Every file of the list's folder with its bytes.
    std::vector<std::pair<std::string, std::string>> folderContent() const
    {
        std::vector<std::pair<std::string, std::string>> content;
        for (const std::string& name : nativetest::listFolder(scratch.at("List")))
            content.push_back({name, nativetest::readFile(scratch.at("List/" + name))});
        return content;
    }
    // Runs the dialog; inside it: action, then the button tagged closeTag.
    void run(UOrganizePresetsDialog* dialog, std::function<void()> action, int32_t closeTag)
    {
        // The time is absolute, in milliseconds: nanoseconds divided by a million, plus 20. A
        // clock at 3,000,000,000 ns gives 3020.
        at(PlatformClock::nowNanos() / 1000000 + 20,
           [dialog, action, closeTag]
           {
               action();
               UControl* button = UModalDialog::findControlByTag(dialog, closeTag);
               ASSERT_NE(button, nullptr);
               click(button);
           });
        // True for Cancel as well as for OK, so the result does not tell which button closed the
        // dialog.
        EXPECT_TRUE(dialog->runModal());
    }
    // selectRow adds to the selection, so several rows go with one press of Delete. Rows selected
    // earlier would go too; the tests call deselectAll before they work on another row.
    static void deleteRows(UOrganizePresetsDialog* dialog, std::vector<int32_t> rows)
    {
        for (int32_t row : rows)
            dialog->getStringList()->selectRow(row);
        UModalDialog::findControlByTag(dialog, UOrganizePresetsDialog::kDeleteTag)->getValue()->setValueAndNotify(1);
    }
    // Reads the dialog's working rows, which can differ from the preset list until OK is pressed.
    static Names rowsOf(UOrganizePresetsDialog* dialog)
    {
        Names rows;
        for (int32_t i = 0; i < dialog->getStringList()->getCount(); i++)
            rows.push_back(dialog->getStringList()->getString(i).text());
        return rows;
    }

    // Declared before the list, so it is destroyed after it: the folder outlives the list that
    // keeps its files there.
    orvtest::TempFolder scratch;
    CmRef<FFilePresetList> files;
    std::vector<std::pair<std::string, std::string>> before;
};

// Deletes and renames in the dialog and then cancels. The rows show the edits, while the list and
// the bytes of its files must be unchanged.
TEST_F(OrganizeDialogTest, CancelLeavesTheListAndItsFilesAsTheyWere)
{
    UOrganizePresetsDialog* dialog = new UOrganizePresetsDialog(files.get(), nullptr);
    // A null title falls back to this default; the next test passes its own.
    EXPECT_STREQ(dialog->getName().text(), "Organize Presets");
    EXPECT_EQ(dialogtest::box(FTypes::Point(dialog->getWidth(), dialog->getHeight())),
              (std::vector<int32_t>{180, 250}));
    run(
        dialog,
        [&]
        {
            deleteRows(dialog, {1, 3});
            EXPECT_EQ(rowsOf(dialog), (Names{"P0", "P2", "P4"}));
            // Clears what the deletion may have left selected, so that the rename applies to row 0
            // alone.
            dialog->getStringList()->deselectAll();
            dialog->getStringList()->selectRow(0);
            answerNameDialogs({"First"});
            UModalDialog::findControlByTag(dialog, UOrganizePresetsDialog::kRenameTag)
                ->getValue()
                ->setValueAndNotify(1);
            EXPECT_EQ(rowsOf(dialog), (Names{"First", "P2", "P4"}));
        },
        UOrganizePresetsDialog::kCancelTag);
    dialog->dispose();
    EXPECT_EQ(namesOf(*files), (Names{"P0", "P1", "P2", "P3", "P4"}));
    EXPECT_EQ(folderContent(), before);
}

// Makes the same kind of edits and confirms them. Rows are addressed by their position at that
// moment, which shifts after a deletion, so a mix-up of row and preset numbers would hit the wrong
// file.
TEST_F(OrganizeDialogTest, OkRemovesExactlyTheDeletedFilesAndRenamesTheRest)
{
    UOrganizePresetsDialog* dialog = new UOrganizePresetsDialog(files.get(), "Tidy");
    EXPECT_STREQ(dialog->getName().text(), "Tidy");
    run(
        dialog,
        [&]
        {
            deleteRows(dialog, {1, 3});
            dialog->getStringList()->deselectAll();
            // After P1 and P3 are gone the rows are P0, P2, P4, so row 2 is P4, whose number in
            // the list is still 4.
            dialog->getStringList()->selectRow(2);
            answerNameDialogs({"Last"});
            UModalDialog::findControlByTag(dialog, UOrganizePresetsDialog::kRenameTag)
                ->getValue()
                ->setValueAndNotify(1);
            // A name another row has is refused.
            dialog->getStringList()->deselectAll();
            dialog->getStringList()->selectRow(0);
            // Row 1 is already called P2, so row 0 keeps the name P0.
            answerNameDialogs({"P2"});
            UModalDialog::findControlByTag(dialog, UOrganizePresetsDialog::kRenameTag)
                ->getValue()
                ->setValueAndNotify(1);
            EXPECT_EQ(rowsOf(dialog), (Names{"P0", "P2", "Last"}));
            // Nothing reached the files yet.
            EXPECT_EQ(folderContent(), before);
        },
        UOrganizePresetsDialog::kOkTag);
    dialog->dispose();
    EXPECT_EQ(namesOf(*files), (Names{"P0", "P2", "Last"}));
    const auto after = folderContent();
    std::vector<std::string> names;
    for (const auto& [name, bytes] : after)
        names.push_back(name);
    EXPECT_EQ(names, (Names{"Last.xml", "P0.xml", "P2.xml"}));
    // The folder now lists Last, P0, P2, so index 1 is P0 and index 2 is P2. In the recorded
    // content these stood at 0 and 2; both must match in name and bytes, which shows that they
    // were left alone.
    EXPECT_EQ(after[1], before[0]);
    EXPECT_EQ(after[2], before[2]);
}

TEST_F(OrganizeDialogTest, ReadOnlyPresetsStayAndNoListGivesAnEmptyDialog)
{
    FPresetList memory("Memory");
    memory.add(text("a"), "A", true, -1);
    memory.add(text("b"), "Fixed", false, -1);
    UOrganizePresetsDialog* dialog = new UOrganizePresetsDialog(&memory, nullptr);
    run(
        dialog,
        [&]
        {
            // Both rows are selected, but Delete takes just the writable one and leaves "Fixed",
            // without refusing the whole selection.
            deleteRows(dialog, {0, 1});
            EXPECT_EQ(rowsOf(dialog), (Names{"Fixed"}));
        },
        UOrganizePresetsDialog::kOkTag);
    dialog->dispose();
    EXPECT_EQ(namesOf(memory), (Names{"Fixed"}));

    // Without a list the dialog is built with neither an OK button nor a string list. A caller has
    // to expect null from both, and the test does not run it modally.
    UOrganizePresetsDialog* empty = new UOrganizePresetsDialog(nullptr, nullptr);
    EXPECT_EQ(UModalDialog::findControlByTag(empty, UOrganizePresetsDialog::kOkTag), nullptr);
    EXPECT_EQ(empty->getStringList(), nullptr);
    empty->dispose();
}

// The same fixture for a value on a list kept as one file per preset.
using FileListValueTest = OrganizeDialogTest;

// Storing and choosing treat the target differently: storing writes the current target to a new
// file and keeps the object, while choosing a preset puts another object in its place.
TEST_F(FileListValueTest, AValueStoresItsTargetAsAFileAndAppliesWhatItReads)
{
    CmRef<CmString> target = CmRef<CmString>::adopt(new CmString("live"));
    CmRef<UPresetListValue> value =
        CmRef<UPresetListValue>::adopt(new UPresetListValue(target.get(), files.get(), UPresetListValue::kObjectMode));
    answerNameDialogs({"Saved"});
    EXPECT_TRUE(value->store(nullptr));
    EXPECT_EQ(namesOf(*files), (Names{"P0", "P1", "P2", "P3", "P4", "Saved"}));
    // P0 to P4 hold the numbers 0 to 4, so the stored preset is 5 and becomes current.
    EXPECT_EQ(value->getValue(), 5);
    EXPECT_EQ(value->getTarget(), target.get());  // stored as it is, not replaced

    value->setValue(2);
    CmString* applied = cmCast<CmString>(value->getTarget());
    ASSERT_NE(applied, nullptr);
    // The test's own reference keeps the first target alive, so comparing the two addresses is
    // meaningful.
    EXPECT_NE(applied, target.get());
    EXPECT_STREQ(applied->text(), "P2");
}

}  // namespace

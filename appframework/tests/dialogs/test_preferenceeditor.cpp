// The preference editor: the entry it selects first and the count it
// remembers, group pages in sort-key order, titles of nested groups, cached
// pages keeping unapplied edits, Cancel and OK, the window growing for a
// large page and never shrinking, the "Store" column, the File menu's
// "Preferences" closing it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "appframework/preferenceeditor/gpreferenceeditor.h"
#include "appframework/preferences/gpreference.h"
#include "appframework/preferences/gpreferencemanager.h"
#include "appframework/preferences/gpreferencevalue.h"
#include "appframework/tests/preferences/preferencetesthelpers.h"
#include "appframework/trees/gtree.h"
#include "appframework/trees/gtreeentry.h"
#include "appframework/trees/gtreeinformer.h"
#include "appframework/viewers/gtreeview.h"
#include "appframework/viewers/gtreeviewerbase.h"
#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/notification/fdependencies.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/commands/gaction.h"
#include "gui/controls/ucontrol.h"
#include "gui/controls/uframe.h"
#include "gui/tables/ucolumnlist.h"
#include "gui/tests/dialogs/dialogtesthelpers.h"
#include "gui/text/utextdisplay.h"
#include "gui/values/uvalue.h"
#include "gui/windows/udesktop.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/fdefaults.h"
#include "platform/windows/platformwindow.h"
#include "testsupport/scopedenv.h"
#include "testsupport/tempfolder.h"

namespace
{

using namespace dialogtest;

// A defaults group of the tests' own, removed at the end of the test that writes to it.
constexpr const char* kStoreGroup = "PreferenceEditorTests";

// A page item whose page has a set size.
class SizedPage : public GPreference
{
public:
    // The size is fixed per item, independent of the area the editor offers.
    SizedPage(const char* name, int32_t width, int32_t height) : GPreference(name), width(width), height(height) {}
    // The copy constructor carries the size along with the base class's part.
    CmObject* clone() const override { return new SizedPage(*this); }
    UView* createEditor(const FTypes::Rect& rect) override
    {
        // Takes just the position from rect and ignores its extent, so the page can be larger than
        // the space offered. That is what makes the window grow for "Big".
        return new UView(FTypes::Rect(rect.left, rect.top, rect.left + width, rect.top + height), "sized page");
    }

    int32_t width;
    int32_t height;
};

// Fills a preference manager with value items in groups and two sized pages, then opens editors on
// its tree. Entries are addressed by their count among the shown entries, the same numbering that
// the editor stores and that its constructor takes. A test that opens an editor with open() has to
// dispose of it.
class PreferenceEditorTest : public DialogFixture
{
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        // Shown entries: the groups General, Audio and Driver (in Audio) and
        // the pages Big and Small.
        const char* general[] = {"General", nullptr};
        // Paths are lists of group names ended by a null pointer. Audio gets no value item of its
        // own, just the group Driver, which a later test relies on.
        const char* driver[] = {"Audio", "Driver", nullptr};
        // By name Zeta would come last of the three; its key "a" has to bring it to the front.
        // Alpha and Beta share the key "b", so the key does not order them between themselves.
        zeta = add(GPreferenceValue::kCheckBox, "Zeta", general, "a");
        alpha = add(GPreferenceValue::kCheckBox, "Alpha", general, "b");
        beta = add(GPreferenceValue::kCheckBox, "Beta", general, "b");
        buffer = add(GPreferenceValue::kCheckBox, "Buffer", driver, nullptr);
        // A path with nothing but the terminator puts the item directly below the root.
        const char* root[] = {nullptr};
        manager->addPreference(new SizedPage("Big", 700, 500), root, nullptr);
        manager->addPreference(new SizedPage("Small", 20, 20), root, nullptr);
        // Clears the remembered count, so an entry stored earlier cannot decide what a test sees
        // selected first.
        if (FDefaults* group = FDefaultPool::get()->getGroup(GPreferenceEditor::kDefaultsGroup, 0, true))
            group->setObject(GPreferenceEditor::kFocusKey, nullptr);
    }
    void TearDown() override
    {
        FDefaultPool::get()->removeGroup(GPreferenceEditor::kDefaultsGroup, 0);
        // Deliver what is still pending while the manager and its items exist; left in the queues
        // it would arrive in a later test.
        FDependencies::getInstance()->deliverDeferred(nullptr);
        FMessenger::getGlobal()->dispatchPosted();
        DialogFixture::TearDown();
    }
    GPreferenceValue* add(int32_t type, const char* name, const char** path, const char* sortKey)
    {
        // Created with a null value, yet the tests read getValue() from it, so the item has to
        // supply a value itself. A refused item is reported as a failure, and the pointer is
        // returned all the same.
        auto* item = new GPreferenceValue(type, name, nullptr);
        EXPECT_TRUE(manager->addPreference(item, path, sortKey));
        return item;
    }
    // The default of -1 stands for no index given, in which case the remembered entry or the first
    // one is selected.
    GPreferenceEditor* open(int32_t focus = -1) { return new GPreferenceEditor(manager->getTree(), focus); }
    // The editor's count of the shown entry of that name.
    int32_t indexOf(const char* name)
    {
        // Returns the first match. An unknown name fails the test but does not stop it, and the -1
        // returned would make open() behave as if no index were given.
        GTree* tree = manager->getTree();
        for (int32_t i = 0; i < GPreferenceEditor::countShownEntries(tree); i++)
        {
            const char* shown = tree->getEntryName(GPreferenceEditor::shownEntryAt(tree, i));
            // The name is tested first because a std::string must not be built from a null
            // pointer.
            if (shown && std::string(shown) == name)
                return i;
        }
        ADD_FAILURE() << name;
        return -1;
    }
    // Selects the shown entry of that count, as a click would.
    static void select(GPreferenceEditor* editor, int32_t index)
    {
        GTreeEntry* entry = GPreferenceEditor::shownEntryAt(editor->getViewer()->getTree(), index);
        // A failed assertion leaves this helper, not the test that called it.
        ASSERT_NE(entry, nullptr);
        editor->getViewer()->selectEntry(entry, false, true);
        // Delivered at once, so callers can check the page and the title right after the selection
        // without an event loop.
        FDependencies::getInstance()->deliverDeferred(nullptr);
    }
    static std::string title(GPreferenceEditor* editor)
    {
        FString text;
        editor->getTitleDisplay()->getValue()->toString(text);
        // An empty FString may give a null text, which is turned into an empty string.
        return text.text() ? text.text() : "";
    }
    static void press(GPreferenceEditor* editor, int32_t tag)
    {
        UControl* button = UModalDialog::findControlByTag(editor, tag);
        ASSERT_NE(button, nullptr) << tag;
        // Setting the value to its maximum with notification acts as a press of the button; the
        // notification is what lets the dialog react.
        button->getValue()->setValueAndNotify(button->getValue()->getMax());
    }
    int32_t focusIndex(GPreferenceEditor* editor)
    {
        // The inverse of shownEntryAt, giving the number that open() takes and that closing
        // stores.
        return GPreferenceEditor::indexOfShownEntry(manager->getTree(), editor->getViewer()->getFocusEntry());
    }

    ScopedPreferenceManager manager;
    // Plain pointers to items handed to the manager, kept so that tests can look at their values
    // and working copies.
    GPreferenceValue* zeta = nullptr;
    GPreferenceValue* alpha = nullptr;
    GPreferenceValue* beta = nullptr;
    GPreferenceValue* buffer = nullptr;
};

TEST_F(PreferenceEditorTest, TheRememberedEntryOrElseTheFirstIsSelectedAndClosingStoresTheCount)
{
    // General, Audio, Driver, Big and Small; the four value items are not counted.
    EXPECT_EQ(GPreferenceEditor::countShownEntries(manager->getTree()), 5);
    struct Case
    {
        const char* name;
        int32_t stored;  // -1: nothing stored
        int32_t selected;
    } cases[] = {
        {"nothing remembered", -1, 0},
        {"a remembered entry", 2, 2},
        {"beyond the count", 99, 0},
    };
    // Each round ends with 1 stored, so the key has to be set or cleared anew before the next
    // editor opens.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FDefaults* group = FDefaultPool::get()->getGroup(GPreferenceEditor::kDefaultsGroup, 0, true);
        if (c.stored >= 0)
            group->setInt(GPreferenceEditor::kFocusKey, c.stored);
        else
            group->setObject(GPreferenceEditor::kFocusKey, nullptr);
        GPreferenceEditor* editor = open();
        EXPECT_EQ(focusIndex(editor), c.selected);
        EXPECT_NE(editor->getCurrentPage(), nullptr);
        // Entry 1 is neither a stored nor a starting selection in any case, so the 1 read back
        // below must come from closing the editor.
        select(editor, 1);
        editor->dispose();
        FDependencies::getInstance()->deliverDeferred(nullptr);
        EXPECT_EQ(group->getInt64(GPreferenceEditor::kFocusKey), 1);
    }
    // An index given by the caller wins.
    GPreferenceEditor* editor = open(3);
    // The loop left 1 in the defaults, so a focus of 3 can come from the argument alone.
    EXPECT_EQ(focusIndex(editor), 3);
    editor->dispose();
}

TEST_F(PreferenceEditorTest, AGroupPageListsItsValueItemsBySortKeyAndNestedGroupsAreTitledByTheirPath)
{
    GPreferenceEditor* editor = open(indexOf("General"));
    UView* page = editor->getCurrentPage();
    ASSERT_NE(page, nullptr);
    std::vector<std::string> names;
    // The children of the page carry the names of their items, so their order is the order in
    // which the page lists them.
    for (UView* child = page->getFirstChild(); child; child = page->getNextSibling(child))
        names.push_back(child->getName().text());
    // Key "a" first, then the two items of key "b" in the tree's order.
    std::vector<std::string> treeOrder;
    GTreeEntry* general = GPreferenceEditor::shownEntryAt(manager->getTree(), indexOf("General"));
    // The order of Alpha and Beta is read from the tree, not assumed, because equal keys leave it
    // to the tree.
    for (GTreeEntry* child = general->firstChild(); child; child = static_cast<GTreeEntry*>(child->getNext()))
        if (std::string(manager->getTree()->getEntryName(child)) != "Zeta")
            treeOrder.push_back(manager->getTree()->getEntryName(child));
    // Has to hold before the two elements are indexed below.
    ASSERT_EQ(treeOrder.size(), 2u);
    EXPECT_EQ(names, (std::vector<std::string>{"Zeta", treeOrder[0], treeOrder[1]}));
    // Showing a group's page touches its items, even without an edit. Buffer has to be checked
    // before Driver is selected, since that selection shows it.
    EXPECT_TRUE(alpha->isTouched());
    EXPECT_FALSE(buffer->isTouched()) << "not shown yet";
    EXPECT_EQ(title(editor), "General");
    select(editor, indexOf("Driver"));
    // A nested group is titled by its path joined with a hyphen, while the top level group General
    // showed its name alone.
    EXPECT_EQ(title(editor), "Audio-Driver");
    // A group without value items of its own.
    select(editor, indexOf("Audio"));
    EXPECT_EQ(title(editor), "Audio");
    ASSERT_NE(editor->getCurrentPage(), nullptr);
    // A group with nothing to edit still gets a page, a plain label, and not a null page.
    EXPECT_STREQ(editor->getCurrentPage()->getClassName(), "ULabel");
    editor->dispose();
}

TEST_F(PreferenceEditorTest, CachedPagesKeepEditsCancelCommitsNothingAndOkAppliesTouchedItemsAndSaves)
{
    // OK saves the settings, so the configuration folder is redirected to a temporary one. The
    // folder is declared first and therefore outlives the changed environment variable.
    orvtest::TempFolder config;
    orvtest::ScopedEnv home("XDG_CONFIG_HOME", config.path().c_str());
    struct Case
    {
        const char* name;
        int32_t button;
        int32_t alphaAfter;
    } cases[] = {{"Cancel", GPreferenceEditor::kCancel, 0}, {"OK", GPreferenceEditor::kOk, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both rounds start from 0 in the values and in the defaults, so a 1 found later comes
        // from this round's edit.
        alpha->getValue()->setValue(0);
        buffer->getValue()->setValue(0);
        // Names the group and key under which Alpha is stored; without a location there would be
        // no known place to look for the saved value.
        alpha->setDefaultsLocation(kStoreGroup, "Alpha");
        FDefaults* stored = FDefaultPool::get()->getGroup(kStoreGroup, 0, true);
        stored->setInt("Alpha", 0);
        GPreferenceEditor* editor = open(indexOf("General"));
        UView* generalPage = editor->getCurrentPage();
        ASSERT_NE(alpha->getEditValue(), nullptr);
        // Changes the working copy alone. The program's value stays 0 until OK carries the 1 over;
        // Cancel leaves it at 0.
        alpha->getEditValue()->setValue(1);
        // Going to another page and back would lose the edit if the page and its working copies
        // were built again.
        select(editor, indexOf("Small"));
        select(editor, indexOf("General"));
        EXPECT_EQ(editor->getCurrentPage(), generalPage) << "the page is built once";
        EXPECT_EQ(alpha->getEditValue()->getValue(), 1) << "the edit survives";
        press(editor, c.button);
        // Checked before dispose(), so the values must have been applied by the button itself.
        EXPECT_EQ(alpha->getValue()->getValue(), c.alphaAfter);
        EXPECT_EQ(buffer->getValue()->getValue(), 0) << "never shown, never applied";
        EXPECT_EQ(stored->getInt64("Alpha"), c.alphaAfter) << "OK saves the items into the defaults";
        editor->dispose();
        EXPECT_EQ(alpha->getEditValue(), nullptr) << "working copies go with the dialog";
        // The touched state has to end with the dialog, or the next editor would start with items
        // counted as shown before.
        EXPECT_FALSE(alpha->isTouched());
    }
    FDefaultPool::get()->removeGroup(kStoreGroup, 0);
}

TEST_F(PreferenceEditorTest, ALargePageGrowsTheWindowAndASmallerOneNeverShrinksIt)
{
    // A page of 20 by 20 fits into the initial window, so the sizes read here are the starting
    // size.
    GPreferenceEditor* editor = open(indexOf("Small"));
    const int32_t width = editor->getWidth();
    const int32_t height = editor->getHeight();
    EXPECT_EQ(width, GPreferenceEditor::kWidth);
    select(editor, indexOf("Big"));
    EXPECT_GT(editor->getWidth(), width);
    EXPECT_GT(editor->getHeight(), height);
    // The client area is measured, not the window, because the page of width 700 has to fit inside
    // the frame's edges.
    const URect client = editor->getPageFrame()->getClientRect();
    EXPECT_GE(client.right - client.left, 700);
    const int32_t grownWidth = editor->getWidth();
    const int32_t grownHeight = editor->getHeight();
    // The small page would fit the original window, so any shrinking would show up here.
    select(editor, indexOf("Small"));
    EXPECT_EQ(editor->getWidth(), grownWidth);
    EXPECT_EQ(editor->getHeight(), grownHeight);
    editor->dispose();
}

TEST_F(PreferenceEditorTest, TheStoreColumnWidensTheTreeAndMarksTheManagerWhileShown)
{
    GPreferenceEditor* editor = open(0);
    const int32_t width = editor->getWidth();
    const int32_t treeWidth = editor->getTreeView()->getWidth();
    editor->setStoreMarkedOnly(true);
    // The window and the tree view grow by the same amount, so the column does not take its space
    // from the page.
    EXPECT_EQ(editor->getWidth(), width + GPreferenceEditor::kStoreColumnWidth);
    EXPECT_EQ(editor->getTreeView()->getWidth(), treeWidth + GPreferenceEditor::kStoreColumnWidth);
    EXPECT_TRUE(manager->isStoreMarkedOnly());
    editor->setStoreMarkedOnly(false);
    // Switching off takes back exactly the width that was added, so repeated switching does not
    // let the window creep.
    EXPECT_EQ(editor->getWidth(), width);
    EXPECT_FALSE(manager->isStoreMarkedOnly());
    // Left on deliberately when the editor is disposed of, so that closing has to clear the
    // manager's state.
    editor->setStoreMarkedOnly(true);
    editor->dispose();
    EXPECT_FALSE(manager->isStoreMarkedOnly()) << "cleared when the dialog goes";
}

// On, the column shows under a header ("Preferences", "Store"): the tree
// view takes the header options 0x48 and the informer's flag 4 is cleared;
// off, header, options and columns go and the flag is set again. The
// informer's other flags stay.
TEST_F(PreferenceEditorTest, TheStoreColumnComesWithItsHeaderAndGoesWithIt)
{
    GPreferenceEditor* editor = open(0);
    GTreeView* view = editor->getTreeView();
    GTreeInformer* informer = editor->getViewer()->getInformer();
    ASSERT_NE(informer, nullptr);
    // Flag 4 is masked out of the reference because it alone is meant to change with the column.
    const int32_t otherFlags = informer->getFlags() & ~0x4;
    // Two full rounds, so the second switch to on has to rebuild what the first switch to off
    // removed.
    for (const bool on : {true, false, true, false})
    {
        editor->setStoreMarkedOnly(on);
        EXPECT_EQ(view->getHeaderView() != nullptr, on) << on;
        EXPECT_EQ(view->getOptions() & 0x48u, on ? 0x48u : 0u) << on;
        // Asked for again in each round, as the list may be null while the column is off; null
        // counts as no columns.
        UColumnList* columns = editor->getViewer()->getColumns();
        EXPECT_EQ(columns ? columns->getCount() : 0, on ? 2 : 0) << on;
        // The flag runs opposite to the column: cleared while it shows, set while it does not.
        EXPECT_EQ(informer->getFlags() & 0x4, on ? 0 : 0x4) << on;
        EXPECT_EQ(informer->getFlags() & ~0x4, otherFlags) << on;
    }
    editor->dispose();
}

TEST_F(PreferenceEditorTest, TheFileMenusPreferencesCommandClosesTheRunningEditor)
{
    GPreferenceEditor* seen = nullptr;
    // Scheduled before run(), which does not return until the dialog closes, so the checks have to
    // happen inside its loop. The clock's nanoseconds are converted to milliseconds, and 50 are
    // added to let the dialog come up.
    at(PlatformClock::nowNanos() / 1000000 + 50,
       [&]
       {
           seen = cmCast<GPreferenceEditor>(UDesktop::get()->getFrontModalWindow());
           ASSERT_NE(seen, nullptr);
           EXPECT_EQ(seen->getWidth(), GPreferenceEditor::kWidth);
           EXPECT_EQ(seen->getHeight(), GPreferenceEditor::kHeight);
           // Drawing is deferred by default in the dialog; switching that off and redrawing the
           // invalidated window runs the drawing code once.
           seen->setDeferDrawing(false);
           seen->invalidate();
           seen->redraw();
           // Same category but another name: the editor must not answer this action with 1, and
           // its modal loop has to go on.
           CmRef<GAction> other = CmRef<GAction>::adopt(new GAction("File", "Open"));
           CmRef<FMessage> notOurs = CmRef<FMessage>::adopt(new FMessage("Interpret"));
           notOurs->setObject("Action", other.get(), 0);
           EXPECT_NE(seen->handleMessage(notOurs.get()), 1);
           EXPECT_TRUE(seen->isModalRunning());
           CmRef<GAction> preferences = CmRef<GAction>::adopt(new GAction("File", "Preferences"));
           CmRef<FMessage> interpret = CmRef<FMessage>::adopt(new FMessage("Interpret"));
           interpret->setObject("Action", preferences.get(), 0);
           // Being answered with 1 is also what ends the modal loop, letting run() below return.
           EXPECT_EQ(seen->handleMessage(interpret.get()), 1);
       });
    GPreferenceEditor::run(manager->getTree(), indexOf("General"));
    // Shows that the scheduled function ran and found the editor. The pointer is compared and not
    // followed, since the dialog has ended by now.
    EXPECT_NE(seen, nullptr);
}

}  // namespace

// The tree viewer base through a viewer of 16-pixel rows: clicks by script
// (plain, shift ranges, command toggles, drags over rows, no tracking),
// keys, type-ahead, the tree's reload notice, hover notices, row painting on
// the recording device, and a window of 200 rows written as PNG.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "appframework/tests/trees/treetesthelpers.h"
#include "appframework/trees/gtree.h"
#include "appframework/trees/gtreeentry.h"
#include "appframework/trees/gtreeinformer.h"
#include "appframework/trees/gtreeiterator.h"
#include "appframework/trees/gtreeselection.h"
#include "appframework/viewers/gtreeviewerbase.h"
#include "base/messaging/fmessage.h"
#include "base/notification/fdependencies.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/drawing/ucolor.h"
#include "gui/keys/ukeycode.h"
#include "gui/keys/ukeyselector.h"
#include "gui/scroll/uscrollview.h"
#include "gui/tables/ucolumnlist.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "gui/tests/fonts/fixturefonts.h"
#include "gui/tests/tables/tabletesthelpers.h"
#include "gui/values/uvalue.h"
#include "gui/views/udrawport.h"
#include "gui/views/uscreen.h"
#include "platform/windows/platformwindow.h"
#include "testsupport/drawing/recordingdrawdevice.h"

namespace
{

constexpr uint32_t kShift = 1;
constexpr uint32_t kCommand = 4;
// Positions and sizes below are written as multiples of this, so they follow the viewer's own row
// height.
constexpr int32_t kRow = GTreeViewerBase::kRowHeight;

// Rows of 16 pixels from y = 0, indented by depth; selecting a row makes it
// the focus entry.
class RowViewer : public GTreeViewerBase
{
public:
    // Without margins row n starts exactly at n * kRow, which getRowTop, getRowAt and the scripted
    // clicks rely on.
    RowViewer(const FTypes::Rect& frame, GTreeInformer* informer) : GTreeViewerBase(frame, informer, 0)
    {
        setMargins(0, 0);
    }
    CmObject* clone() const override { return nullptr; }

    GTreeEntry* getTargetEntry() override { return getFocusEntry(); }
    // Records the request instead of opening an editor, so the Return test can count how often the
    // base asked for one.
    void editFocusEntry() override { edited.push_back(getFocusEntry()); }
    bool selectParent() override { return false; }
    // The height follows the rows that can be seen now, so 200 rows give 3200 pixels. The scroll
    // view test checks this size after attaching the viewer.
    bool getDataSize(FTypes::Rect& out) override
    {
        out = FTypes::Rect(0, 0, 200, countRows() * kRow);
        return true;
    }
    // The caller owns the iterator, and there is none without a tree. Only expanded entries are
    // entered, so a collapsed root would give no rows below it.
    GTreeIterator* newRowIterator() override
    {
        if (!getTree())
            return nullptr;
        auto* rows = new GTreeIterator(getTree(), GTreeIterator::kRecursive | GTreeIterator::kExpandedOnly);
        // Steps over the root in advance, so the caller's first next() returns row 0. Counting,
        // drawing and row lookup then agree on the numbers.
        if (hasOption(kHiddenRoot))
            rows->next();
        return rows;
    }
    // A negative index stands for a row that was not found and gives no rectangle. The upper end
    // is not checked: row 3 spans y 48 to 64 whether or not the tree has that many rows.
    bool getRowRect(const GTreeRowRef& row, FTypes::Rect& out) override
    {
        if (row.index < 0)
            return false;
        out = FTypes::Rect(getIndentX(row.depth), row.index * kRow, getWidth(), (row.index + 1) * kRow);
        return true;
    }
    // Walks the tree anew on each call, so the count follows inserted, reloaded and collapsed
    // entries with nothing to keep up to date. Without an iterator the count is 0.
    int32_t countRows() override
    {
        std::unique_ptr<GTreeIterator> rows(newRowIterator());
        int32_t count = 0;
        while (rows && rows->next())
            ++count;
        return count;
    }
    int32_t getRowTop(int32_t row) override { return row * kRow; }
    // Negative positions need their own test, because the integer division would round -5 / 16 to
    // row 0. Nothing limits the other end: with eight rows y 152 still gives row 9, so callers
    // have to check that such a row exists.
    int32_t getRowAt(int32_t y) override { return y < 0 ? -1 : y / kRow; }
    // Marks the row's rectangle for a later paint and draws nothing itself. The two flags make no
    // difference here.
    bool redrawRow(const GTreeRowRef& row, bool, bool) override
    {
        FTypes::Rect rect;
        return getRowRect(row, rect) && invalidateRect(rect);
    }
    void selectRow(const GTreeRowRef& row, const FTypes::Rect& rect, bool exclusive) override
    {
        // Clearing has to come before the add, or an exclusive selection would lose the very entry
        // it selects.
        if (exclusive)
            getTreeSelection()->clear();
        getTreeSelection()->add(row.entry);
        // The focus goes to the row selected last. selectOnly therefore leaves the focus on the
        // last row of its list.
        setFocusEntry(row.entry);
        invalidateRect(rect);
    }
    // Takes the entry out of the selection but leaves the focus where it is, so the focus entry
    // need not be a selected one.
    void deselectRow(const GTreeRowRef& row, const FTypes::Rect& rect) override
    {
        getTreeSelection()->remove(row.entry);
        invalidateRect(rect);
    }
    // Paints the white ground first and then the rows that touch the update rectangle, in tree
    // order.
    bool draw(const FTypes::Rect& update) override
    {
        UDrawPort port(this);
        port.setBrush(UBrush::UBrushFromColor(UColor::UColorNamed(UColor::kWhite)));
        port.fillRect(URect(update));
        std::unique_ptr<GTreeIterator> rows(newRowIterator());
        int32_t index = 0;
        while (GTreeEntry* entry = rows ? rows->next() : nullptr)
        {
            // The index grows for rows above the update area too, because each row's position is
            // computed from it.
            const GTreeRowRef row(index++, entry->getDepth(), entry);
            FTypes::Rect rect;
            getRowRect(row, rect);
            // Row tops only increase, so no later row can reach into the update area. With 200
            // rows this ends the walk early.
            if (rect.top >= update.bottom)
                break;
            if (rect.bottom > update.top)
                drawRow(&port, rect, entry, false, true);
            // The selected-text setting is static and shared by all styles, so it is switched off
            // after each row. Otherwise a selected row could pass it on to the next one.
            GTreeStyle::setSelectedText(false);
        }
        return true;
    }

    std::vector<GTreeEntry*> edited;
};

// Keeps the "Entry Selected" entries and the tags of the values it is told
// about.
class TreeWindow : public controltest::LoggingWindow
{
public:
    explicit TreeWindow(const FTypes::Rect& frame) : LoggingWindow(frame) {}
    // Notes the entry and still passes the message on, so the logging window sees it as well.
    int32_t handleMessage(FMessage* message) override
    {
        if (message && message->isName("Entry Selected"))
            announced.push_back(cmCast<GTreeEntry>(message->getObject("Entry")));
        return LoggingWindow::handleMessage(message);
    }
    // A value change ends here with its tag noted. Other notices go on to the logging window.
    void update(CmObject* subject, int32_t message) override
    {
        if (UValue* value = cmCast<UValue>(subject); value && message == UValue::kChanged)
        {
            pressed.push_back(value->getTag());
            return;
        }
        LoggingWindow::update(subject, message);
    }
    std::vector<GTreeEntry*> announced;
    std::vector<int32_t> pressed;
};

// Hears the hover notices.
class HoverInformer : public GTreeInformer
{
    CM_DECLARE_CLASS(HoverInformer, GTreeInformer)
public:
    explicit HoverInformer(GTree* tree = nullptr) : GTreeInformer(tree) {}
    HoverInformer(const HoverInformer&) = default;
    // Stores the notice exactly as it comes, including a null entry below the rows and the -1
    // values on leaving, since the hover test checks those too.
    void mouseOverCell(GTreeEntry* entry, int32_t row, int32_t column) override
    {
        cells.push_back({entry, row, column});
    }
    // With no widths the answer is false and no column is added, which is what most tests want. A
    // test that needs columns gives the widths to make.
    bool setupColumns(int32_t, UColumnList* list, int32_t) override
    {
        for (int32_t width : columnWidths)
            list->addColumn(width, "c");
        return !columnWidths.empty();
    }
    struct Cell
    {
        GTreeEntry* entry;
        int32_t row;
        int32_t column;
    };
    std::vector<Cell> cells;
    std::vector<int32_t> columnWidths;
};

}  // namespace

// Stands outside the unnamed namespace, which is closed before this line and opened again after
// it.
CM_DEFINE_CLASS(HoverInformer, GTreeInformer)

namespace
{

// The tests build a tree, informer and viewer with make, choose rows with selectOnly, send clicks
// or keys, and compare the result as row numbers. The viewer is a child of answers, which gathers
// the announcements and button presses it causes.
class TreeViewerBaseTest : public controltest::ControlWindow
{
protected:
    void SetUp() override
    {
        ControlWindow::SetUp();
        answers = new TreeWindow(FTypes::Rect(100, 100, 420, 400));
        answers->show();
        answers->setDeferDrawing(false);
    }
    // The window goes first and takes down a viewer that is still attached. The informer follows,
    // and then the tree that the informer was built on.
    void TearDown() override
    {
        if (answers)
            answers->dispose();
        answers = nullptr;
        informer = nullptr;
        tree = nullptr;
        ControlWindow::TearDown();
    }

    // A hidden root "Arrow" with the named leaves (no folders), in a 200 x 160 viewer
    // (ten rows a page).
    RowViewer* make(const std::vector<std::string>& names, uint32_t options,
                    const std::vector<int32_t>& columnWidths = {})
    {
        tree = CmRef<GTree>::adopt(new GTree("Arrow"));
        // The row iterator enters only expanded entries, so without this flag the viewer would
        // have no rows at all.
        tree->getRoot()->setFlag(GTreeEntry::kExpanded, true);
        for (const std::string& name : names)
        {
            // The entries are noted in insertion order, so entries[i] is row i as long as the root
            // is hidden and nothing else is inserted. The list is not emptied here: a test that
            // calls make again has to clear it first, or the numbers no longer match.
            entries.push_back(tree->insertEntry(tree->getRoot(), nullptr, name.c_str(), -1));
            entries.back()->setFlag(GTreeEntry::kFolder, false);
        }
        auto* hover = new HoverInformer(tree.get());
        // The widths are set before the viewer is made, so they are in place whenever it asks for
        // its columns.
        hover->columnWidths = columnWidths;
        informer = CmRef<HoverInformer>::adopt(hover);
        viewer = new RowViewer(FTypes::Rect(0, 0, 200, 10 * kRow), informer.get());
        // The hidden root is added to whatever options a test passes, so row numbers start at the
        // first leaf in every case.
        viewer->setOptions(options | GTreeViewerBase::kHiddenRoot);
        answers->addChild(viewer);
        return viewer;
    }
    // The names tell the index, as in "entry 5". Those below 10 have seven characters, which the
    // measured width in the snapshot test depends on.
    RowViewer* make(int32_t count, uint32_t options)
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < count; ++i)
            names.push_back("entry " + std::to_string(i));
        return make(names, options);
    }
    std::vector<int32_t> selectedRows() const
    {
        std::vector<int32_t> rows;
        const CmLinkedList& list = viewer->getTreeSelection()->getEntries();
        for (int32_t i = 0; i < list.getCount(); ++i)
            rows.push_back(viewer->getRowIndex(static_cast<GTreeEntry*>(list.at(i))));
        // The selection keeps its own order, which depends on how it was built. Sorting lets a
        // test compare rows without regard to that order.
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    int32_t focusRow() const { return viewer->getRowIndex(viewer->getFocusEntry()); }
    // The order of the rows matters. The first becomes the anchor of a later shift click and the
    // last takes the focus: after {6, 0}, a shift click on row 4 extends from row 6. An empty list
    // clears the selection and doesn't touch the focus.
    void selectOnly(const std::vector<int32_t>& rows)
    {
        viewer->getTreeSelection()->clear();
        for (int32_t row : rows)
            viewer->selectRange(row, true);
    }
    // A press on a row that moves over the rows of path, 20 ms a step, and
    // is let go there; the steps left unread afterwards in `unread`.
    bool click(int32_t row, const std::vector<int32_t>& path, uint32_t modifiers)
    {
        const int32_t x = 30;
        // The whole gesture is queued before trackClick runs, because tracking reads its steps
        // from the script until the button is up. Adding 8 aims at the middle of a 16-pixel row.
        PlatformInputScript::push(at(viewer, 0, 1, x, row * kRow + 8, modifiers));
        uint64_t time = 0;
        int32_t last = row;
        for (int32_t step : path)
        {
            // For row 1 and the path {3, 2} the script holds a press on row 1 at 0 ms, moves to
            // row 3 at 20 ms and row 2 at 40 ms, and a release on row 2 at 60 ms.
            PlatformInputScript::push(at(viewer, time += 20, 1, x, step * kRow + 8, modifiers));
            last = step;
        }
        // Released where the path ended, or on the pressed row itself when the path is empty.
        PlatformInputScript::push(at(viewer, time + 20, 0, x, last * kRow + 8, modifiers));
        press();
        const bool answer = viewer->trackClick(FTypes::Point(x, row * kRow + 8));
        // Counted before the script is emptied. A click that tracks to the end leaves 0, while one
        // that returns at once leaves at least its release unread.
        unread = PlatformInputScript::remaining();
        // Leftover steps would be read by the next click, so they are used up here.
        while (PlatformInputScript::remaining() > 0)
            PlatformInputScript::advance();
        return answer;
    }

    tabletest::TableScheme scheme;
    TreeWindow* answers = nullptr;
    CmRef<GTree> tree;
    CmRef<HoverInformer> informer;
    RowViewer* viewer = nullptr;
    // These pointers belong to the tree and are good only until make builds another one or a
    // reload frees them.
    std::vector<GTreeEntry*> entries;
    int32_t unread = 0;
};

TEST_F(TreeViewerBaseTest, ClicksSelectTogglesExtendRangesAndFollowTheMouse)
{
    struct Case
    {
        const char* name;
        uint32_t options;
        // Listed in selection order, not by row, because the first one selected is the anchor for
        // a shift click.
        std::vector<int32_t> before;
        int32_t row;
        std::vector<int32_t> path;
        uint32_t modifiers;
        std::vector<int32_t> after;
        // What trackClick returns. It isn't a sign of success: a plain click that selects its row
        // answers false, and a drag that ends on another row answers true.
        bool answer;
        size_t announced;
        // Steps left in the script. It is 1 where only the release was not read, and 3 where two
        // moves and the release were not.
        int32_t unread;
    };
    constexpr uint32_t multi = GTreeViewerBase::kMultipleSelection;
    const Case cases[] = {
        {"a click selects its row alone", multi, {2, 6}, 4, {}, 0, {4}, false, 1, 0},
        {"shift extends from the earliest selected row", multi, {2}, 5, {}, kShift, {2, 3, 4, 5}, false, 0, 0},
        {"shift drops rows outside the new range", multi, {6, 0}, 4, {}, kShift, {4, 5, 6}, false, 0, 0},
        {"command adds an unselected row", multi, {2}, 5, {}, kCommand, {2, 5}, true, 1, 1},
        {"command removes a selected row", multi, {2, 5}, 5, {}, kCommand, {2}, true, 0, 1},
        {"a drag over rows extends the selection", multi, {}, 1, {2, 3}, 0, {1, 2, 3}, true, 1, 0},
        {"dragging back gives up the rows left", multi, {}, 1, {3, 2}, 0, {1, 2}, true, 1, 0},
        {"a drag back to the start answers false", multi, {}, 1, {3, 1}, 0, {1}, false, 1, 0},
        {"a single selection follows the mouse", 0, {}, 1, {3}, 0, {3}, true, 0, 0},
        {"without tracking the click selects and returns",
         multi | GTreeViewerBase::kClickWithoutTracking,
         {},
         2,
         {4, 5},
         0,
         {2},
         false,
         1,
         3},
        {"a press below the rows selects nothing", multi, {2}, 9, {}, 0, {2}, true, 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        make(8, c.options);
        // The "Entry Selected" messages that the window counts depend on this flag, which make
        // does not set.
        viewer->setViewerFlags(GViewer::kAnnouncesSelection);
        selectOnly(c.before);
        // Cleared after selectOnly, so that announcements from preparing the selection are not
        // counted as the click's.
        answers->announced.clear();
        EXPECT_EQ(click(c.row, c.path, c.modifiers), c.answer);
        EXPECT_EQ(selectedRows(), c.after);
        EXPECT_EQ(answers->announced.size(), c.announced);
        if (c.announced)
        {
            // The announced entry is that of the pressed row, even when the drag ended on another
            // one.
            EXPECT_EQ(answers->announced[0], entries[c.row]);
        }
        EXPECT_EQ(unread, c.unread);
        // The old viewer is taken out and released before the next make replaces the tree and
        // informer it works on.
        answers->removeChild(viewer);
        viewer->release();
        entries.clear();
    }
}

TEST_F(TreeViewerBaseTest, ArrowHomeEndAndPageKeysMoveTheFocusWithinTheRows)
{
    struct Case
    {
        const char* name;
        int32_t focus;
        uint8_t key;
        uint8_t modifiers;
        // Whether the viewer used the key. Up on the first row counts as used although nothing
        // moves, while false lets the key go on to others.
        bool answer;
        int32_t after;
    };
    const Case cases[] = {
        {"Down", 3, GTreeViewerBase::kKeyDown, 0, true, 4},
        {"Up", 3, GTreeViewerBase::kKeyUp, 0, true, 2},
        {"Up on the first row", 0, GTreeViewerBase::kKeyUp, 0, true, 0},
        {"Down on the last row", 7, GTreeViewerBase::kKeyDown, 0, true, 7},
        {"Home on the focus row", 0, GTreeViewerBase::kKeyHome, 0, true, 0},
        {"End", 2, GTreeViewerBase::kKeyEnd, 0, true, 7},
        {"Page Down with fewer rows than a page", 2, GTreeViewerBase::kKeyPageDown, 0, true, 7},
        {"Page Up stops on row 0", 5, GTreeViewerBase::kKeyPageUp, 0, true, 0},
        {"Down with command goes on", 3, GTreeViewerBase::kKeyDown, kCommand, false, 3},
        {"shift on a single-selection viewer goes on", 3, GTreeViewerBase::kKeyDown, kShift, false, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Eight rows are fewer than the ten of a page, so Page Down from row 2 has to stop at row
        // 7 and Page Up from row 5 at row 0.
        make(8, 0);
        selectOnly({c.focus});
        EXPECT_EQ(viewer->onKeyDown(UKeyCode(0, c.key, c.modifiers)), c.answer);
        EXPECT_EQ(focusRow(), c.after);
        // Without multiple selection the selected row has to move along with the focus, and the
        // old row must not stay selected.
        EXPECT_EQ(selectedRows(), std::vector<int32_t>{c.after});
        answers->removeChild(viewer);
        viewer->release();
        entries.clear();
    }
}

TEST_F(TreeViewerBaseTest, ShiftArrowsAddAndRemoveTheRowBesideTheActiveEnd)
{
    make(8, GTreeViewerBase::kMultipleSelection);
    selectOnly({3});
    EXPECT_TRUE(viewer->onKeyDown(UKeyCode(0, GTreeViewerBase::kKeyDown, kShift)));
    EXPECT_EQ(selectedRows(), (std::vector<int32_t>{3, 4}));
    EXPECT_TRUE(viewer->onKeyDown(UKeyCode(0, GTreeViewerBase::kKeyUp, kShift)));
    // Row 3 is the anchor and row 4 the active end, so Up takes row 4 back out instead of adding
    // row 2. Only the next Up passes the anchor.
    EXPECT_EQ(selectedRows(), (std::vector<int32_t>{3}));
    EXPECT_TRUE(viewer->onKeyDown(UKeyCode(0, GTreeViewerBase::kKeyUp, kShift)));
    EXPECT_EQ(selectedRows(), (std::vector<int32_t>{2, 3})) << "above the anchor the range grows upwards";
}

TEST_F(TreeViewerBaseTest, ReturnPressesTheDefaultButtonOrEditsTheFocusEntry)
{
    make(4, 0);
    // make selects nothing, so the viewer has no entry to edit and leaves the key unused.
    EXPECT_FALSE(viewer->onKeyDown(UKeyCode(0, GTreeViewerBase::kKeyReturn, 0))) << "no focus entry";
    selectOnly({1});
    EXPECT_TRUE(viewer->onKeyDown(UKeyCode(0, GTreeViewerBase::kKeyReturn, 0)));
    EXPECT_EQ(viewer->edited, std::vector<GTreeEntry*>{entries[1]});
    EXPECT_TRUE(answers->pressed.empty());

    viewer->setOptions(viewer->getOptions() | GTreeViewerBase::kReturnPressesDefault);
    // The answer is false although the default button was pressed, so a caller can't conclude from
    // it that nothing happened.
    EXPECT_FALSE(viewer->onKeyDown(UKeyCode(0, GTreeViewerBase::kKeyReturn, 0)));
    // The button's value reports its change to the window, which notes the tag, here 1.
    EXPECT_EQ(answers->pressed, std::vector<int32_t>{1});
    // Still the one edit from before: with this option Return presses the button instead of
    // editing.
    EXPECT_EQ(viewer->edited.size(), 1u);
}

TEST_F(TreeViewerBaseTest, TypeAheadStartsAtTheFocusRowAndWrapsPastTheHiddenRoot)
{
    struct Case
    {
        const char* name;
        // A focus of -1 means that no row is selected before the key.
        int32_t focus;
        char letter;
        bool answer;
        int32_t after;
    };
    // The hidden root "Arrow" would match "a" if the wrap did not pass it.
    const Case cases[] = {
        {"the next match after the focus row", 2, 'a', true, 3},
        {"after the last row the first row", 4, 'a', true, 0},
        {"no focus row: from the first row", -1, 'c', true, 2},
        {"no match leaves the focus", 1, 'z', false, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        make({"apple", "banana", "cherry", "avocado", "date"}, 0);
        // The key selector exists only while this is on, and switching it off at the end of the
        // case takes it away again.
        viewer->setKeySelection(true);
        ASSERT_NE(viewer->getKeySelector(), nullptr);
        if (c.focus >= 0)
            selectOnly({c.focus});
        // The letter is passed as the character with no key code. From "cherry" in row 2 an "a"
        // finds "avocado" in row 3, not "apple" in row 0. From "date" in row 4 the search wraps to
        // "apple".
        EXPECT_EQ(viewer->onKeyDown(UKeyCode(c.letter, 0, 0)), c.answer);
        EXPECT_EQ(focusRow(), c.after);
        viewer->setKeySelection(false);
        EXPECT_EQ(viewer->getKeySelector(), nullptr);
        answers->removeChild(viewer);
        viewer->release();
        entries.clear();
    }
}

TEST_F(TreeViewerBaseTest, AReloadDropsTheFocusAndSelectedEntriesBeforeThePainting)
{
    CmRef<GModel> top = model("top");
    // The test holds the models itself, so they outlive the reload and only the tree's entries are
    // freed and made anew.
    std::vector<CmRef<GModel>> children = {model("a"), model("b"), model("c")};
    tree = CmRef<GTree>::adopt(new GTree(nullptr, top.get(), GTree::kRetainData));
    auto* table = new TableInformer(tree.get());
    // This reference owns the informer, and table is just a plain pointer to it for setting up the
    // children.
    CmRef<TableInformer> reloading = CmRef<TableInformer>::adopt(table);
    table->children[top.get()] = {children[0].get(), children[1].get(), children[2].get()};
    ASSERT_TRUE(tree->loadChildren(tree->getRoot()));
    tree->setExpanded(tree->getRoot(), true);
    viewer = new RowViewer(FTypes::Rect(0, 0, 200, 10 * kRow), table);
    viewer->setOptions(GTreeViewerBase::kHiddenRoot | GTreeViewerBase::kMultipleSelection);
    answers->addChild(viewer);
    selectOnly({1, 2});
    // Rows 1 and 2 are selected with the focus on 2, so the reload has to drop both the selection
    // and the focus.
    ASSERT_EQ(focusRow(), 2);

    // The entries are made anew: every selected one leaves the tree.
    table->children[top.get()] = {children[0].get()};
    // Makes the tree read the children again from the table, so the shortened list has to be in
    // place before this call.
    table->entryChanged(top.get(), true, true);
    EXPECT_EQ(viewer->getFocusEntry(), nullptr);
    EXPECT_TRUE(viewer->getTreeSelection()->isEmpty());

    // Painting now touches only live entries (ASan watches).
    auto* screen = new UScreen(answers, nullptr);
    answers->draw(FTypes::Rect(0, 0, answers->getWidth(), answers->getHeight()));
    screen->release();
    EXPECT_EQ(viewer->countRows(), 1);

    // A tree notice keeps what is still in the tree.
    selectOnly({0});
    // This notice comes without a reload, so the entries are the same objects as before and both
    // selection and focus have to survive.
    tree->changed(1);
    EXPECT_EQ(selectedRows(), std::vector<int32_t>{0});
    EXPECT_EQ(focusRow(), 0);
}

TEST_F(TreeViewerBaseTest, HoverNoticesNameTheRowAndColumnUnderTheMouseAndEndOnLeaving)
{
    make({"one", "two"}, GTreeViewerBase::kHoverNotices, {50, 70});
    ASSERT_NE(viewer->getColumns(), nullptr);
    EXPECT_FALSE(viewer->getColumns()->getColumn(0)->hasFlag(0x1)) << "the first column stays in place";
    // The columns are 50 and 70 wide, so x 60 lies in column 1, and y 19 lies in row 1.
    viewer->onMouseMove(FTypes::Point(60, kRow + 3));
    // y 80 gives row 5, but there are only two rows. The notice still carries the row and column
    // numbers and has a null entry.
    viewer->onMouseMove(FTypes::Point(10, 5 * kRow));
    viewer->onMouseLeave(FTypes::Point(-1, -1));
    ASSERT_EQ(informer->cells.size(), 3u);
    EXPECT_EQ(informer->cells[0].entry, entries[1]);
    EXPECT_EQ(informer->cells[0].row, 1);
    EXPECT_EQ(informer->cells[0].column, 1);
    EXPECT_EQ(informer->cells[1].entry, nullptr) << "below the rows";
    EXPECT_EQ(informer->cells[1].row, 5);
    EXPECT_EQ(informer->cells[1].column, 0);
    EXPECT_EQ(informer->cells[2].entry, nullptr);
    EXPECT_EQ(informer->cells[2].row, -1);
    EXPECT_EQ(informer->cells[2].column, -1);

    informer->cells.clear();
    // The same moves must now reach nobody, so the list was emptied first and has to stay empty.
    viewer->setOptions(viewer->getOptions() & ~uint32_t(GTreeViewerBase::kHoverNotices));
    viewer->onMouseMove(FTypes::Point(60, 3));
    EXPECT_TRUE(informer->cells.empty());
}

TEST_F(TreeViewerBaseTest, RowsAndEntriesScrollIntoViewInsideAScrollView)
{
    make(200, 0);
    // Removing the viewer leaves its reference with the test, which has to hand it on or release
    // it.
    answers->removeChild(viewer);
    // The scroll view takes over the viewer's reference.
    answers->addChild(new UScrollView(FTypes::Rect(0, 0, 220, 160), 0, viewer, 0));
    // The viewer gets its size through deferred notices, so its height is right only after they
    // are delivered.
    FDependencies::getInstance()->deliverDeferred(nullptr);
    ASSERT_EQ(viewer->getHeight(), 200 * kRow) << "sized to its rows when attached";
    const auto shows = [&](int32_t row)
    {
        // Scrolling may leave notices waiting. They are delivered first, so the visible rectangle
        // is the final one.
        FDependencies::getInstance()->deliverDeferred(nullptr);
        FTypes::Rect visible;
        viewer->getVisibleRect(visible);
        // The row counts as shown only when it is visible in full: row 50 needs y 800 to 816
        // inside the rectangle.
        return visible.top <= row * kRow && (row + 1) * kRow <= visible.bottom;
    };
    ASSERT_TRUE(shows(0));
    EXPECT_TRUE(viewer->scrollRowIntoView(50));
    EXPECT_TRUE(shows(50));
    // The answer tells whether anything had to scroll, so a second call for the same row gives
    // false.
    EXPECT_FALSE(viewer->scrollRowIntoView(50)) << "already in view";
    viewer->showEntry(entries[120], false);
    EXPECT_TRUE(shows(120));
    viewer->makeRowVisible(3);
    EXPECT_TRUE(shows(3));
    // Rows 3 and 120 are 1872 pixels apart in a view 160 high, so showing one has to move the
    // other out.
    EXPECT_FALSE(shows(120));
}

TEST_F(TreeViewerBaseTest, DestroyingTheViewerLeavesTheInformerTheTreeAndTheColumns)
{
    make({"one"}, 0, {40, 40});
    // Holds the column list past the viewer's end, so it can still send a notice afterwards.
    CmRef<UColumnList> columns = CmRef<UColumnList>::retain(viewer->getColumns());
    ASSERT_EQ(informer->countViewers(), 1);
    answers->removeChild(viewer);
    viewer->release();
    viewer = nullptr;
    // The informer must have forgotten the viewer, or the notices below would be sent to a
    // destroyed object.
    EXPECT_EQ(informer->countViewers(), 0);
    // Notices after the viewer went reach nobody (ASan watches).
    tree->changed(1);
    columns->notifyChanged();
}

// ----- painting --------------------------------------------------------------------------------

class TreeRowPaintingTest : public TreeViewerBaseTest
{
protected:
    // The fill rectangles of the calls, in order.
    static std::vector<std::vector<int32_t>> fills(const RecordingDrawDevice& device)
    {
        std::vector<std::vector<int32_t>> out;
        for (const RecordingDrawDevice::Call& call : device.callsNamed("fillRect"))
            out.push_back(call.arguments);
        return out;
    }
};

TEST_F(TreeRowPaintingTest, RowWidthsCountTheIconAndTheMeasuredName)
{
    make({"named"}, 0);
    // Data objects without display names (not models).
    CmRef<NoticeRecorder> plain = CmRef<NoticeRecorder>::adopt(new NoticeRecorder);
    CmRef<NoticeRecorder> folderData = CmRef<NoticeRecorder>::adopt(new NoticeRecorder);
    GTreeEntry* nameless = tree->insertEntry(tree->getRoot(), plain.get(), nullptr, -1);
    GTreeEntry* folder = tree->insertEntry(tree->getRoot(), folderData.get(), nullptr, -1);
    folder->setFlag(GTreeEntry::kFolder, true);
    struct Case
    {
        const char* name;
        GTreeEntry* entry;
        uint32_t options;
        // The expected return of drawRow: 20 for an icon and 7 pixels a character plus 4 for a
        // name, so "named" gives 39. A part that isn't drawn adds nothing.
        int32_t width;
    };
    // The recording device measures 7 pixels a character.
    const Case cases[] = {
        {"neither name nor icon", nameless, 0, 0},
        {"a folder icon alone", folder, 0, 20},
        {"a name alone", entries[0], 0, 5 * 7 + 4},
        {"icons off", folder, GTreeViewerBase::kNoIcons, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        viewer->setOptions(c.options | GTreeViewerBase::kHiddenRoot);
        RecordingDrawDevice device;
        EXPECT_EQ(viewer->drawRow(&device, FTypes::Rect(0, 0, 200, kRow), c.entry, false, true), c.width);
        if (c.width == 0)
        {
            // A width of 0 also has to mean that neither text nor an icon shape was painted.
            EXPECT_TRUE(device.callsNamed("drawText").empty() && device.callsNamed("fillPolygon").empty());
        }
    }
}

TEST_F(TreeRowPaintingTest, SelectedRowsAreFilledBehindTheNameAndTheDropTargetTakesColourThree)
{
    make({"abc"}, 0);
    GTreeStyle& style = informer->getStyle();
    // The two style colours are set to different named colours, so the brush shows which of them
    // filled the row.
    style.setColor(1, UColor::UColorNamed(2));
    style.setColor(3, UColor::UColorNamed(5));
    selectOnly({0});
    struct Case
    {
        const char* name;
        bool dropTarget;
        bool noHilite;
        size_t fills;
        int32_t namedColor;
    };
    const Case cases[] = {
        {"selected", false, false, 1, 2},
        {"selected drop target", true, false, 1, 5},
        {"no hilite", true, true, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        informer->setDropTarget(c.dropTarget ? entries[0] : nullptr);
        RecordingDrawDevice device;
        const int32_t width = viewer->drawRow(&device, FTypes::Rect(10, 32, 200, 48), entries[0], c.noHilite, false);
        // drawRow is called here without the viewer's draw, which would reset this static setting,
        // so the test does it before the next case.
        GTreeStyle::setSelectedText(false);
        EXPECT_EQ(width, 3 * 7 + 4);
        const auto filled = fills(device);
        ASSERT_EQ(filled.size(), c.fills);
        // Without a fill the brush has no colour worth checking, so the no-hilite case ends with
        // the empty list.
        if (c.fills)
        {
            // Behind the name only: text width + 4, plus one pixel.
            EXPECT_EQ(filled[0], (std::vector<int32_t>{10, 32, 10 + width + 1, 48}));
            EXPECT_TRUE(device.getBrush().getColor().equals(UColor::UColorNamed(c.namedColor)));
        }
    }
    // The informer must not keep pointing at an entry of this test's tree.
    informer->setDropTarget(nullptr);
}

TEST_F(TreeRowPaintingTest, ColumnLinesSeparateTheColumnsButNotAfterTheLast)
{
    struct Case
    {
        const char* name;
        std::vector<int32_t> widths;
        uint32_t options;
        // Each line stands on the last pixel of its column: 80 - 1 is 79, and 80 + 60 - 1 is 139.
        std::vector<int32_t> xs;
    };
    const Case cases[] = {
        {"one column", {80}, GTreeViewerBase::kColumnLines, {}},
        {"two columns", {80, 60}, GTreeViewerBase::kColumnLines, {79}},
        {"two columns and the last line",
         {80, 60},
         GTreeViewerBase::kColumnLines | GTreeViewerBase::kLastColumnLine,
         {79, 139}},
        {"lines off", {80, 60}, 0, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        make({"a"}, c.options, c.widths);
        RecordingDrawDevice device;
        viewer->drawColumnLines(&device, FTypes::Rect(0, 0, 300, kRow));
        std::vector<int32_t> xs;
        // The first argument of lineTo is its x, which is all that matters for an upright line.
        for (const RecordingDrawDevice::Call& call : device.callsNamed("lineTo"))
            xs.push_back(call.arguments[0]);
        EXPECT_EQ(xs, c.xs);
        answers->removeChild(viewer);
        viewer->release();
        entries.clear();
    }
}

TEST_F(TreeRowPaintingTest, TwoHundredRowsInAWindowWithSelectionAndFocusFrameSnapshot)
{
    FixtureFonts fonts;
    make(200, GTreeViewerBase::kMultipleSelection);
    answers->removeChild(viewer);
    // Made as tall as its 200 rows before it goes back into the window, so the window shows just
    // the upper part.
    viewer->setRect(FTypes::Rect(10, 10, 300, 10 + 200 * kRow), false);
    answers->addChild(viewer);
    GTreeEntry* folder = tree->insertFolder(entries[2], "nested", -1);
    // Expanding entry 2 puts the nested folder in as row 3 and moves the later entries down by
    // one, so entries[5] is now row 6.
    entries[2]->setFlag(GTreeEntry::kExpanded, true);
    // The last row in the list takes the focus, so row 6, which is entries[5], is the one to get
    // the focus frame.
    selectOnly({4, 5, 6});
    controller->setFocusView(viewer);
    ASSERT_TRUE(viewer->isFocused());
    // The nested folder lies at depth 2, and each level indents by 20 with no margin.
    EXPECT_EQ(viewer->getIndentX(folder->getDepth()), 40);

    RecordingDrawDevice device;
    // Drawn at row 6, where the nested folder has moved this entry. Its name has seven characters,
    // so the width is 53.
    EXPECT_EQ(viewer->drawRow(&device, FTypes::Rect(0, 6 * kRow, 290, 7 * kRow), entries[5], false, true), 7 * 7 + 4);
    GTreeStyle::setSelectedText(false);
    EXPECT_EQ(device.callsNamed("frameRect").size(), 1u) << "the focus entry's frame";

    auto* screen = new UScreen(answers, nullptr);
    answers->draw(FTypes::Rect(0, 0, answers->getWidth(), answers->getHeight()));
    screen->release();
}

}  // namespace

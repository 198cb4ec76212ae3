// The folder viewer following an outline, its title bar, sorting by a
// column title, moving the edited cell with Tab, the explorer's layout,
// and an explorer drawn over a temporary folder with a rename open.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "appframework/tests/viewers/treeviewertesthelpers.h"
#include "appframework/trees/gtreeselection.h"
#include "appframework/viewers/gexplorerview.h"
#include "appframework/viewers/gfoldertitleview.h"
#include "appframework/viewers/gfolderview.h"
#include "appframework/viewers/gfolderviewer.h"
#include "appframework/viewers/gtreeview.h"
#include "appframework/viewers/gtreeviewer.h"
#include "base/object/cmcast.h"
#include "gui/tests/startup/startuphookscope.h"
#include "gui/keys/ukeycode.h"
#include "gui/overlays/useparatorview.h"
#include "gui/schemes/uscheme.h"
#include "gui/tables/ucolumnlist.h"
#include "gui/text/utextedit.h"
#include "gui/windows/udocwindow.h"
#include "platform/windows/platformwindow.h"
#include "testsupport/drawing/recordingdrawdevice.h"
#include "testsupport/tempfolder.h"

namespace
{

using treeviewertest::addFolder;
using treeviewertest::addLeaf;
using treeviewertest::SpyOutline;
using treeviewertest::TestInformer;

// Counts the invalidated rectangles and passes them on, so the viewer still behaves as usual while
// a test watches for redraws.
class SpyFolderViewer : public GFolderViewer
{
public:
    SpyFolderViewer(const FTypes::Rect& frame, GTreeViewer* master) : GFolderViewer(frame, master) {}
    bool invalidateRect(const FTypes::Rect& rect) override
    {
        ++invalidations;
        return GFolderViewer::invalidateRect(rect);
    }
    int32_t invalidations = 0;
};

// Root
//   Kit (folder) -> Snare, Kick, Hat (leaves, in that order)
//   Beta (folder) -> Deep (folder) -> d1
class FolderTest : public treeviewertest::TreeWindow
{
protected:
    void SetUp() override
    {
        TreeWindow::SetUp();
        tree = CmRef<GTree>::adopt(new GTree("Root", nullptr, GTree::kSorted));
        informer = CmRef<TestInformer>::adopt(new TestInformer(tree.get()));
        // The sorting and Tab tests work on the columns, so the informer has to offer them before
        // the viewers are made.
        informer->withColumns = true;
        GTreeEntry* root = tree->getRoot();
        kit = addFolder(*tree, root, "Kit");
        for (const char* name : {"Snare", "Kick", "Hat"})
            addLeaf(*tree, kit, name);
        GTreeEntry* beta = addFolder(*tree, root, "Beta");
        deep = addFolder(*tree, beta, "Deep");
        addLeaf(*tree, deep, "d1");
        // The outline gets the left 140 pixels and the folder viewer the rest. The folder viewer
        // is handed the outline as its master, so the outline must be made first.
        master = new SpyOutline(FTypes::Rect(0, 0, 140, 180), informer.get(), GTreeViewer::kHideLeavesArg);
        window->addChild(master);
        folder = new SpyFolderViewer(FTypes::Rect(140, 0, 300, 180), master);
        window->addChild(folder);
    }
    void TearDown() override
    {
        // Gives up the test's own references, the informer before the tree it was built on, and
        // only then lets the base fixture finish.
        informer = nullptr;
        tree = nullptr;
        TreeWindow::TearDown();
    }
    CmRef<GTree> tree;
    CmRef<TestInformer> informer;
    GTreeEntry* kit = nullptr;
    GTreeEntry* deep = nullptr;
    SpyOutline* master = nullptr;
    SpyFolderViewer* folder = nullptr;
};

}  // namespace

TEST_F(FolderTest, FollowsTheMastersCurrentFolderAndTitlesItsPath)
{
    FTypes::Rect size;
    EXPECT_EQ(folder->countRows(), 0) << "no current folder, no rows";
    EXPECT_FALSE(folder->getDataSize(size));
    CmRef<RecordingDrawDevice> device = CmRef<RecordingDrawDevice>::adopt(new RecordingDrawDevice);
    folder->setDrawDevice(device.get());
    folder->draw(folder->getClientRect());
    EXPECT_TRUE(device->callsNamed("drawText").empty()) << "only the background without a folder";
    // Takes the recorder off again, so that later drawing no longer goes to it.
    folder->setDrawDevice(nullptr);

    GFolderTitleView* title = new GFolderTitleView(FTypes::Rect(0, 180, 300, 200), folder);
    window->addChild(title);
    // Only the outline is told about Kit; the folder viewer has to pick up the change from its
    // master.
    master->selectEntry(kit, false, false);
    treeviewertest::settle();
    EXPECT_EQ(folder->getShownFolder(), kit);
    EXPECT_EQ(treeviewertest::rowNames(*folder), (std::vector<std::string>{"Snare", "Kick", "Hat"}));
    EXPECT_TRUE(folder->getDataSize(size));
    EXPECT_EQ(folder->getFocusEntry(), kit->firstChild());

    // A folder two levels below the root.
    master->setCurrentFolder(deep, false);
    treeviewertest::settle();
    EXPECT_EQ(treeviewertest::rowNames(*folder), (std::vector<std::string>{"d1"}));
    EXPECT_EQ(std::string(title->getName().text()), "Root\\Beta\\Deep");
    CmRef<RecordingDrawDevice> titleDevice = CmRef<RecordingDrawDevice>::adopt(new RecordingDrawDevice);
    title->setDrawDevice(titleDevice.get());
    title->draw(title->getClientRect());
    // The text of all calls is joined, so the check holds even when the label and the path are
    // drawn separately.
    std::string drawn;
    for (const auto& call : titleDevice->getCalls())
        drawn += call.text;
    EXPECT_NE(drawn.find("Viewing: Root\\Beta\\Deep"), std::string::npos) << drawn;
    title->setDrawDevice(nullptr);
}

TEST_F(FolderTest, AColumnTitleClickResortsTheFolderAndRedrawsBothViewers)
{
    master->selectEntry(kit, false, false);
    treeviewertest::settle();
    UColumnList* columns = folder->getColumns();
    ASSERT_NE(columns, nullptr);
    const struct
    {
        const char* what;
        int32_t listFlags;
        int32_t notice;
        std::vector<std::string> order;
    } cases[] = {
        {"descending by name", UColumnList::kReversed, UColumnList::kSortingChanged, {"Snare", "Kick", "Hat"}},
        {"ascending again", 0, UColumnList::kSortingChanged, {"Hat", "Kick", "Snare"}},
        {"a reverse request only reverses",
         0,
         UColumnList::kSortingChanged | UColumnList::kDirectionChanged,
         {"Snare", "Kick", "Hat"}},
    };
    // The rounds build on each other: the last one reverses the order that the second one left
    // behind.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        columns->setSortingColumn(0);
        // Swaps only the direction bit and leaves the other column flags as they were.
        columns->setFlags((columns->getFlags() & ~UColumnList::kReversed) | c.listFlags);
        // Zeroed after the flags are set, so only redraws caused by the notice itself are counted.
        master->invalidations = 0;
        folder->invalidations = 0;
        // With the direction bit in the notice, the rows are turned round as they stand instead of
        // being sorted anew: Hat, Kick, Snare becomes Snare, Kick, Hat although the reversed flag
        // is clear.
        columns->notifyWith(c.notice);
        EXPECT_EQ(treeviewertest::rowNames(*folder), c.order);
        EXPECT_GT(master->invalidations, 0);
        EXPECT_GT(folder->invalidations, 0);
    }
}

TEST_F(FolderTest, TabOnTheLastCellOfTheLastRowMovesToRowZero)
{
    informer->opensEditors = true;
    master->selectEntry(kit, false, false);
    treeviewertest::settle();
    // Rows count from 0, so 2 is the last of Kit's three leaves.
    GTreeRowRef last(2, 0, nullptr);
    FTypes::Rect rect;
    ASSERT_TRUE(folder->findRowAndRect(last, rect));
    folder->selectRow(last, rect, true);
    // Column 1 is the last cell of the row, which leaves Tab no further cell to go to on this row.
    folder->setEditedColumn(1);
    folder->editFocusEntry();
    ASSERT_NE(folder->getEditControl(), nullptr) << "the Size cell opened an editor";
    EXPECT_EQ(folder->getPendingEditRow(), 2);

    // From row 2, column 1, the Tab wraps to row 0, column 0, and opens an editor there straight
    // away.
    EXPECT_TRUE(folder->onKeyDown(UKeyCode(0, GFolderViewer::kKeyTab, 0)));
    EXPECT_EQ(folder->getFocusEntry(), kit->firstChild()) << "row 0 of the folder";
    EXPECT_EQ(folder->getEditedColumn(), 0);
    EXPECT_EQ(folder->getEditRow(), GTreeViewerBase::kRenameEditRow) << "the name cell opened the rename editor";

    // Without an editor a Tab is not the viewer's.
    folder->setEditControl(nullptr);
    EXPECT_FALSE(folder->onKeyDown(UKeyCode(0, GFolderViewer::kKeyTab, 0)));
}

TEST_F(FolderTest, ExplorerSplitsTheWidthAndPlacesTheTitleBar)
{
    const struct
    {
        const char* what;
        int32_t width;
        // 0 splits the width in half, while another value is taken as the width of the tree pane.
        int32_t treeWidth;
        bool withTitle;
        const char* columnTitle;
        int32_t treePane;
        int32_t folderWidth;
        int32_t folderTop;
    } cases[] = {
        {"half of an odd width", 301, 0, false, nullptr, 150, 150, 0},
        {"title bar", 301, 0, true, nullptr, 150, 150, GExplorerView::kTitleHeight},
        {"given tree width", 300, 100, true, "Name", 100, 200, GExplorerView::kTitleHeight},
    };
    // At a width of 301 both halves are 301 / 2 = 150, so the odd pixel is in neither expected
    // width. At 300 with a tree width of 100, the folder pane gets the remaining 200.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        GExplorerView* explorer = new GExplorerView(FTypes::Rect(0, 0, c.width, 180), informer.get(), c.columnTitle,
                                                    c.withTitle, c.treeWidth, 16);
        GTreeView* treeView = explorer->getTreeView();
        GFolderView* folderView = explorer->getFolderView();
        UView* side = folderView->getParent();
        // The splitter takes its gap out of the facing edges, one pixel each.
        const int32_t gap = USeparatorView::kThinGap / 2;
        // The expected widths are those before the splitter takes its share, so the gap is added
        // back: a pane of 150 leaves a tree view of 149.
        EXPECT_EQ(treeView->getRect().right - treeView->getRect().left + gap, c.treePane);
        EXPECT_EQ(side->getRect().left - gap, c.treePane);
        EXPECT_EQ(side->getRect().right, c.width);
        EXPECT_EQ(folderView->getRect().right - folderView->getRect().left + gap, c.folderWidth);
        // Measured inside the side pane, where the title bar, if there is one, pushes the folder
        // view down by its own height.
        EXPECT_EQ(folderView->getRect().top, c.folderTop);
        EXPECT_EQ(explorer->getTitleView() != nullptr, c.withTitle);
        // The column title alone decides about both headers and the explorer's name. The second
        // case shows this: it has a title bar but no column title, so it gets no headers and its
        // name stays empty.
        EXPECT_EQ(folderView->getHeaderView() != nullptr, c.columnTitle != nullptr);
        EXPECT_EQ(treeView->getHeaderView() != nullptr, c.columnTitle != nullptr);
        EXPECT_EQ(explorer->getName().isEmpty(), c.columnTitle == nullptr);
        EXPECT_EQ(explorer->getLastChild(), explorer->getSeparator());
        // This explorer was never added to a window, so the test has to give up the reference
        // itself.
        explorer->release();
    }
}

TEST(ExplorerSnapshot, ExplorerOverATemporaryFolderWithARenameOpen)
{
    orvtest::TempFolder scratch("orv_explorer_");
    ASSERT_TRUE(scratch.isValid());
    // Parents come before their subfolders, because create_directory makes one level only and
    // fails when the parent is absent.
    for (const char* sub : {"Grand Pianos", "Grand Pianos/Concert", "Uprights"})
        std::filesystem::create_directory(scratch.at(sub));
    // The temporary stream closes at the end of the statement, so the files are complete before
    // the tree lists them.
    for (const char* file : {"Grand Pianos/Concert D.fxp", "Grand Pianos/Studio B.fxp", "Grand Pianos/Notes.txt"})
        std::ofstream(scratch.at(file)) << "preset";

    PlatformScreens::Scope screens;
    PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22);
    CmRef<UScheme> scheme = CmRef<UScheme>::adopt(new UScheme);
    scheme->initColors();
    // The previous scheme is kept so it can be put back at the end, while the local reference
    // still holds this one.
    UScheme* previousScheme = UScheme::setCurrentScheme(scheme.get());
    // Names are measured as the program measures them.
    startuptables::acquireMeasuringDevice();
    UController* controller = new UController;
    UDocWindow* window = new UDocWindow(FTypes::Rect(100, 100, 620, 420), 0, "explorer");
    window->show();
    window->setDeferDrawing(false);

    // The second argument names the root, which is why the title later reads Library and not the
    // name of the temporary folder.
    CmRef<GTree> files = treeviewertest::makeFolderTree(scratch.path().string(), "Library");
    CmRef<treeviewertest::FolderInformer> lister =
        CmRef<treeviewertest::FolderInformer>::adopt(new treeviewertest::FolderInformer(files.get()));
    GExplorerView* explorer = new GExplorerView(FTypes::Rect(0, 0, 520, 320), lister.get(), nullptr, true, 200, 16);
    window->addChild(explorer);
    GTreeViewer* outline = explorer->getTreeView()->getTreeViewer();
    GFolderViewer* content = explorer->getFolderView()->getFolderViewer();
    GTreeEntry* grand = files->getRoot()->firstChild();
    ASSERT_NE(grand, nullptr);
    // Selecting the first folder makes the content pane list it: the subfolder Concert and the
    // three files, four rows in all.
    outline->selectEntry(grand, false, true);
    treeviewertest::settle();
    ASSERT_EQ(content->getShownFolder(), grand);
    ASSERT_EQ(content->countRows(), 4) << "a folder and three files";
    // Starts without an entry; findRowAndRect fills it in, and the rename below relies on that.
    GTreeRowRef row(2, 0, nullptr);
    FTypes::Rect rowRect;
    ASSERT_TRUE(content->findRowAndRect(row, rowRect));
    content->selectRow(row, rowRect, true);
    ASSERT_TRUE(content->renameEntry(row.entry));
    // The cast gives null for any other kind of control, so the next check also proves that the
    // rename opened a text field.
    UTextEdit* field = cmCast<UTextEdit>(content->getEditControl());
    ASSERT_NE(field, nullptr);
    // The new name is only put into the open field; nothing here confirms it, so the window is
    // drawn in the middle of a rename.
    field->setText("Notes (draft).txt");
    EXPECT_EQ(std::string(explorer->getTitleView()->getName().text()), "Library\\Grand Pianos");

    window->invalidate();
    window->redraw();
    // The window goes first, while the controller, the scheme and the measuring device it was made
    // under are still in place; they follow in the reverse order of their setup.
    window->dispose();
    delete controller;
    UScheme::setCurrentScheme(previousScheme);
    startuptables::releaseMeasuringDevice();
}

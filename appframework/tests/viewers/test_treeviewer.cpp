// The outline: which entries are rows and where, the disclosure triangles
// and their click rim, the arrow keys, and the scroll view around it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appframework/tests/trees/treetesthelpers.h"
#include "appframework/tests/viewers/treeviewertesthelpers.h"
#include "appframework/trees/gtreeselection.h"
#include "appframework/trees/gtreeiterator.h"
#include "appframework/viewers/gtreeview.h"
#include "appframework/viewers/gtreeviewbase.h"
#include "appframework/viewers/gtreeviewer.h"
#include "base/object/cmcast.h"
#include "gui/keys/ukeycode.h"
#include "gui/tables/ucolumnview.h"
#include "gui/tests/views/viewtesthelpers.h"
#include "testsupport/drawing/recordingdrawdevice.h"

namespace
{

using treeviewertest::addFolder;
using treeviewertest::addLeaf;
using treeviewertest::SpyOutline;
using treeviewertest::TestInformer;

// Root
//   Alpha (folder)  -> a1, a2
//   Beta (folder)   -> Deep (folder) -> d1
//   gamma (leaf)
class OutlineTest : public treeviewertest::TreeWindow
{
protected:
    void SetUp() override
    {
        TreeWindow::SetUp();
        tree = CmRef<GTree>::adopt(new GTree("Root"));
        informer = CmRef<TestInformer>::adopt(new TestInformer(tree.get()));
        GTreeEntry* root = tree->getRoot();
        alpha = addFolder(*tree, root, "Alpha");
        addLeaf(*tree, alpha, "a1");
        addLeaf(*tree, alpha, "a2");
        beta = addFolder(*tree, root, "Beta");
        deep = addFolder(*tree, beta, "Deep");
        addLeaf(*tree, deep, "d1");
        gamma = addLeaf(*tree, root, "gamma");
    }
    void TearDown() override
    {
        informer = nullptr;
        tree = nullptr;
        TreeWindow::TearDown();
    }
    GTreeViewer* show(uint32_t options)
    {
        GTreeViewer* viewer = new GTreeViewer(FTypes::Rect(0, 0, 280, 180), informer.get(), options);
        window->addChild(viewer);
        return viewer;
    }
    CmRef<GTree> tree;
    CmRef<TestInformer> informer;
    GTreeEntry* alpha = nullptr;
    GTreeEntry* beta = nullptr;
    GTreeEntry* deep = nullptr;
    GTreeEntry* gamma = nullptr;
};

}  // namespace

TEST_F(OutlineTest, RowsFollowTheHiddenRootLeavesAndFlatOptions)
{
    const struct
    {
        const char* what;
        uint32_t options;
        std::vector<std::string> rows;
    } cases[] = {
        {"root shown, root expanded", 0, {"Root", "Alpha", "Beta", "gamma"}},
        {"hidden root: row 0 is its first child", GTreeViewerBase::kHiddenRoot, {"Alpha", "Beta", "gamma"}},
        {"folders only", GTreeViewer::kHideLeavesArg, {"Root", "Alpha", "Beta"}},
        {"flat: all expanded",
         uint32_t(GTreeViewer::kFlat) | GTreeViewerBase::kHiddenRoot,
         {"Alpha", "a1", "a2", "Beta", "Deep", "d1", "gamma"}},
        {"hideLeaves and hideRoot parsed from text",
         uint32_t(GTreeViewerBase::parseOptions("hideRoot,hideLeaves", 0)),
         {"Alpha", "Beta"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        tree->expandAll(false);
        GTreeViewer* viewer = show(c.options);
        EXPECT_EQ(treeviewertest::rowNames(*viewer), c.rows);
        window->removeChild(viewer);
        viewer->release();
    }
}

TEST_F(OutlineTest, RowGeometryCountsFromTheTopMargin)
{
    GTreeViewer* viewer = show(0);
    const int32_t margin = viewer->getTopMargin();
    ASSERT_EQ(margin, 6);
    const struct
    {
        int32_t y;
        int32_t row;
    } cases[] = {{margin - 10, 0}, {margin - 15, 0}, {margin, 0}, {margin + 15, 0}, {margin + 16, 1}, {margin + 47, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(viewer->getRowAt(c.y), c.row) << "y " << c.y;
    EXPECT_EQ(viewer->getRowTop(2), margin + 32);

    // Row rectangles: indented 20 per depth, icon 20, name measured + 4.
    tree->setExpanded(alpha, true);
    GTreeRowRef row(-1, 0, alpha);
    FTypes::Rect rect;
    ASSERT_TRUE(viewer->findRowAndRect(row, rect));
    EXPECT_EQ(row.depth, 1);
    EXPECT_EQ(viewtest::describe(rect),
              viewtest::describe(FTypes::Rect(6 + 20, margin + 16, 6 + 20 + 20 + 50 + 4, margin + 32)));

    // Column lines and row lines together take both margins away.
    GTreeViewer* gridded = show(GTreeViewerBase::kColumnLines | GTreeViewerBase::kRowLines);
    EXPECT_EQ(gridded->getTopMargin(), 0);
    EXPECT_EQ(gridded->getLeftMargin(), 0);
}

TEST_F(OutlineTest, TrianglesOnlyBelowTheRootAndNoneWhenFlat)
{
    const struct
    {
        const char* what;
        uint32_t options;
        int32_t triangles;
    } cases[] = {
        // Alpha and Beta have children; the root (depth 0) never gets one.
        {"plain", 0, 2},
        {"hidden root", GTreeViewerBase::kHiddenRoot, 2},
        // Flat: all expanded, still no triangle anywhere.
        {"flat", GTreeViewer::kFlat, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        tree->expandAll(false);
        GTreeViewer* viewer = show(c.options);
        CmRef<RecordingDrawDevice> device = CmRef<RecordingDrawDevice>::adopt(new RecordingDrawDevice);
        viewer->setDrawDevice(device.get());
        viewer->draw(viewer->getClientRect());
        // Each triangle is laid on a white fill of its shape: a closed
        // polygon of three corners (folder glyphs have more).
        int32_t triangles = 0;
        for (const auto& call : device->callsNamed("fillPolygon"))
            if (call.arguments.size() == 4 || call.arguments.size() == 8)
                ++triangles;
        EXPECT_EQ(triangles, c.triangles);
        EXPECT_FALSE(viewer->hasExpander(tree->getRoot(), 0));
        viewer->setDrawDevice(nullptr);
        window->removeChild(viewer);
        viewer->release();
    }

    // Flat: toggling the focus entry changes nothing.
    GTreeViewer* flat = show(GTreeViewer::kFlat);
    flat->selectEntry(alpha, false, false);
    flat->toggleExpanded();
    EXPECT_TRUE(alpha->hasFlag(GTreeEntry::kExpanded));
}

TEST_F(OutlineTest, ClicksOnTheTwoPixelRimToggleAndThreePixelsAwayDoNot)
{
    GTreeViewer* viewer = show(0);
    GTreeRowRef row(-1, 0, alpha);
    ASSERT_TRUE(viewer->findRow(row));
    const int32_t x = viewer->getIndentX(row.depth);
    const int32_t y = viewer->getRowTop(row.index);
    FTypes::Rect box;
    GTreeViewer::getExpanderRect(FTypes::Point(x, y), box);
    EXPECT_EQ(viewtest::describe(box), viewtest::describe(FTypes::Rect(x - 14, y + 3, x - 5, y + 12)));
    const int32_t midY = y + 7;
    const int32_t midX = x - 10;
    const struct
    {
        const char* what;
        FTypes::Point point;
        bool toggles;
    } cases[] = {
        {"inside the box", {midX, midY}, true},
        {"left rim, 2 pixels out", {box.left - 2, midY}, true},
        {"3 pixels left", {box.left - 3, midY}, false},
        {"right rim, 2 pixels out", {box.right + 1, midY}, true},
        {"3 pixels right", {box.right + 2, midY}, false},
        {"top rim", {midX, box.top - 2}, true},
        {"3 pixels above", {midX, box.top - 3}, false},
        {"bottom rim", {midX, box.bottom + 1}, true},
        {"3 pixels below", {midX, box.bottom + 2}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const bool before = alpha->hasFlag(GTreeEntry::kExpanded);
        EXPECT_EQ(viewer->clickExpander(c.point, row), c.toggles);
        EXPECT_EQ(alpha->hasFlag(GTreeEntry::kExpanded), c.toggles ? !before : before);
    }
}

TEST_F(OutlineTest, RightOnExpandedMovesDownAndLeftOnCollapsedSelectsParent)
{
    GTreeViewer* viewer = show(0);
    tree->setExpanded(beta, true);
    viewer->updateDataSize(true, true);

    // Right on a collapsed entry with children expands it first.
    viewer->selectEntry(alpha, false, false);
    EXPECT_TRUE(viewer->onKeyDown(UKeyCode(0, GTreeViewerBase::kKeyRight, 0)));
    EXPECT_TRUE(alpha->hasFlag(GTreeEntry::kExpanded));
    EXPECT_EQ(viewer->getFocusEntry(), alpha);
    // Now expanded: Right moves one row down, onto its first child.
    EXPECT_TRUE(viewer->onKeyDown(UKeyCode(0, GTreeViewerBase::kKeyRight, 0)));
    ASSERT_NE(viewer->getFocusEntry(), nullptr);
    EXPECT_EQ(std::string(tree->getEntryName(viewer->getFocusEntry())), "a1");

    // Left on a collapsed entry selects its parent.
    viewer->selectEntry(deep, false, false);
    ASSERT_FALSE(deep->hasFlag(GTreeEntry::kExpanded));
    EXPECT_TRUE(viewer->onKeyDown(UKeyCode(0, GTreeViewerBase::kKeyLeft, 0)));
    EXPECT_EQ(viewer->getFocusEntry(), beta);
    EXPECT_EQ(viewer->getCurrentFolder(), beta);
    // Left on the expanded parent collapses it and keeps the focus.
    EXPECT_TRUE(viewer->onKeyDown(UKeyCode(0, GTreeViewerBase::kKeyLeft, 0)));
    EXPECT_FALSE(beta->hasFlag(GTreeEntry::kExpanded));
    EXPECT_EQ(viewer->getFocusEntry(), beta);
}

TEST_F(OutlineTest, TreeViewHeaderAndResizing)
{
    // Viewer option 0x4 brings scroll option kTitle and a header even when
    // the caller's scroll options lack it; a transparent viewer adds 0x400.
    GTreeView* view = new GTreeView(FTypes::Rect(0, 0, 200, 150), informer.get(),
                                    GTreeViewer::kColumnHeaderArg | GTreeViewerBase::kTransparent, 0x3, 16);
    window->addChild(view);
    EXPECT_TRUE(view->getOptions() & UScrollView::kTitle);
    EXPECT_TRUE(view->getOptions() & GTreeViewBase::kTreeViewOption);
    EXPECT_TRUE(view->getOptions() & GTreeViewBase::kTransparentViewerOption);
    UColumnView* header = cmCast<UColumnView>(view->getHeaderView());
    ASSERT_NE(header, nullptr);
    ASSERT_NE(view->getTreeViewer(), nullptr);
    EXPECT_EQ(header->getColumnList(), view->getTreeViewer()->getColumns());

    GTreeView* plain = new GTreeView(FTypes::Rect(0, 0, 200, 150), informer.get(), 0, 0x3, 16);
    window->addChild(plain);
    EXPECT_FALSE(plain->getOptions() & UScrollView::kTitle);
    EXPECT_EQ(plain->getHeaderView(), nullptr);

    // A width-only resize recomputes the size without counting rows; a
    // height change counts them; a view outside a window does nothing.
    const struct
    {
        const char* what;
        bool attached;
        FTypes::Rect frame;
        bool counts;
    } cases[] = {
        {"width only", true, FTypes::Rect(0, 0, 260, 150), false},
        {"height", true, FTypes::Rect(0, 0, 260, 120), true},
        {"not attached", false, FTypes::Rect(0, 0, 220, 90), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        GTreeViewBase* scroll = new GTreeViewBase(FTypes::Rect(0, 0, 200, 150), 0x3, 16);
        SpyOutline* spy = new SpyOutline(FTypes::Rect(0, 0, 200, 150), informer.get(), GTreeViewer::kColumnHeaderArg);
        scroll->setTargetView(spy);
        scroll->showColumnHeader(true);
        if (c.attached)
            window->addChild(scroll);
        spy->rowCounts = 0;
        scroll->setRect(c.frame, false);
        EXPECT_EQ(spy->rowCounts > 0, c.counts);
        if (c.attached)
            window->removeChild(scroll);
        scroll->release();
    }
}

// A reload of the entry that holds the current folder frees the old rows:
// the old current folder is closed before they go, and the reloaded entry
// becomes the current folder, the focus and the only selected row (ASan
// watches that the freed rows are not touched).
using TreeReloadTest = treeviewertest::TreeWindow;

TEST_F(TreeReloadTest, ReloadAroundTheCurrentFolderMakesTheReloadedEntryCurrent)
{
    CmRef<GModel> top = model("top");
    CmRef<GModel> folder = model("folder");
    CmRef<GModel> inner = model("inner");
    auto tree = CmRef<GTree>::adopt(new GTree(nullptr, top.get(), GTree::kRetainData));
    auto table = CmRef<TableInformer>::adopt(new TableInformer(tree.get()));
    table->children[top.get()] = {folder.get()};
    table->children[folder.get()] = {inner.get()};
    GTreeEntry* root = tree->getRoot();
    ASSERT_TRUE(tree->loadChildren(root));
    tree->setExpanded(root, true);
    GTreeEntry* old = root->childAt(0);
    ASSERT_NE(old, nullptr);
    auto* viewer = new GTreeViewer(FTypes::Rect(0, 0, 200, 160), table.get(), 0);
    window->addChild(viewer);
    viewer->selectEntry(old, false, true);
    ASSERT_EQ(viewer->getCurrentFolder(), old);

    table->entryChanged(top.get(), true, true);

    EXPECT_EQ(viewer->getCurrentFolder(), root);
    EXPECT_EQ(viewer->getFocusEntry(), root);
    ASSERT_NE(viewer->getTreeSelection(), nullptr);
    EXPECT_EQ(viewer->getTreeSelection()->getCount(), 1);
    EXPECT_NE(root->childAt(0), nullptr) << "the rows were read again";
}

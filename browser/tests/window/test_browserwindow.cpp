// The browser window built from a small skin over the scratch folder: the
// tree and folder views the controller makes (and the ones it refuses), the
// stored splitter position, the name filter with both viewers, and a
// snapshot (snapshots/browser-window.png) with the filter "pia" set and one
// folder expanded.

#include <gtest/gtest.h>

#include <filesystem>

#include "appframework/trees/gtreeselection.h"
#include "appframework/viewers/gfolderview.h"
#include "appframework/viewers/gfolderviewer.h"
#include "appframework/viewers/gtreeview.h"
#include "appframework/viewers/gtreeviewer.h"
#include "appframework/viewers/gviewer.h"
#include "base/object/cmcast.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmref.h"
#include "browser/import/importconverters.h"
#include "browser/import/importitems.h"
#include "browser/tests/window/browserwindowtesthelpers.h"
#include "browser/tests/window/skinpagescope.h"
#include "gui/bitmaps/umeasuringdevice.h"
#include "gui/commands/gaction.h"
#include "gui/dataexchange/udragpack.h"
#include "gui/menus/ucontextmenu.h"
#include "gui/menus/umenu.h"
#include "gui/menus/umenuitem.h"
#include "gui/overlays/useparatorview.h"
#include "gui/schemes/uscheme.h"
#include "gui/shell/ucontroller.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skinbuilder/uiwizardbuilder.h"
#include "gui/tests/startup/startuptables.h"
#include "gui/values/uvalue.h"
#include "gui/windows/udocwindow.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/fdefaults.h"
#include "platform/drag/platformdrag.h"
#include "platform/windows/platformscreens.h"
#include "platform/windows/platformwindow.h"
#include "testsupport/drawing/snapshotcheck.h"

using namespace browserwindowtest;

namespace
{
// The tree and folder side by side with a splitter, then a second tree and
// a folder view in templates of their own.
constexpr const char* kBrowserWindowSkin =
    "<skin><templates>"
    "<template name=\"browserWindow\" size=\"0,0,420,260\">"
    "<separated><control class=\"GTreeView\" name=\"tree\" style=\"transparent hideRoot rubberSelect\" "
    "size=\"0,0,200,260\"/>"
    "<control class=\"GFolderView\" name=\"folder\" size=\"204,0,216,260\"/></separated>"
    "</template>"
    "<template name=\"secondViews\" size=\"0,0,100,100\">"
    "<control class=\"BrowserWindowTestNone\" name=\"tree\" size=\"0,0,50,100\"/>"
    "<control class=\"BrowserWindowTestNone\" name=\"folder\" size=\"50,0,50,100\"/>"
    "</template>"
    "<template name=\"folderOnly\" size=\"0,0,100,100\">"
    "<control class=\"BrowserWindowTestNone\" name=\"folder\" size=\"0,0,100,100\"/>"
    "</template></templates></skin>";

class BrowserWindowTest : public BrowserWindowFixture
{
protected:
    void SetUp() override
    {
        BrowserWindowFixture::SetUp();
        forgetSplitter();
        page = std::make_unique<SkinPageScope>();
        wizard = std::make_unique<UIWizard>();
        wizard->loadDescriptionText(kBrowserWindowSkin);
    }
    void TearDown() override
    {
        if (window)
            window->dispose();
        wizard.reset();
        BrowserWindowFixture::TearDown();
        page.reset();
        forgetSplitter();
    }
    // No stored position: the splitter stays where the skin placed it.
    static void forgetSplitter()
    {
        if (FDefaults* group = FDefaultPool::get()->getGroup("browserWindowTest", 0, false))
            group->remove(BrowserController::kSeparatorKey);
    }
    // The window with the browser's views.
    void openWindow()
    {
        UView* content = wizard->createViewByName("browserWindow", controller, nullptr);
        ASSERT_NE(content, nullptr);
        window = new UDocWindow(FTypes::Rect(100, 100, 520, 360), 0, "Browser");
        window->show();
        window->setDeferDrawing(false);
        window->addChild(content);
    }
    // The window open and the scratch folder's entry expanded in its tree
    // viewer; null without either.
    GTreeEntry* openWithFolderExpanded()
    {
        openWindow();
        GTreeEntry* folder = controller->getTreeViewer() ? folderEntry() : nullptr;
        if (folder)
            tree()->setExpanded(folder, true);
        return folder;
    }
    USeparatorView* separator()
    {
        auto isSeparator = [](UView* view, void*) { return view && view->isClass("USeparatorView"); };
        return static_cast<USeparatorView*>(window->findChildView(isSeparator, nullptr, true));
    }

    PlatformScreens::Scope screens;
    std::unique_ptr<SkinPageScope> page;
    std::unique_ptr<UIWizard> wizard;
    UDocWindow* window = nullptr;
};
}  // namespace

TEST_F(BrowserWindowTest, ControllerMakesOneTreeAndOneFolderViewWithTheStyleOptions)
{
    openWindow();
    ASSERT_NE(controller->getTreeView(), nullptr);
    ASSERT_NE(controller->getFolderView(), nullptr);
    GTreeViewer* treeViewer = controller->getTreeViewer();
    ASSERT_NE(treeViewer, nullptr);
    // transparent 0x4000, hideRoot 2, rubberSelect 0x200; without hideLeaves
    // the viewer shows leaves.
    EXPECT_EQ(treeViewer->getOptions(),
              BrowserController::kTreeViewerOptions | 0x4000 | 2 | 0x200 | GTreeViewer::kShowLeaves);
    EXPECT_EQ(controller->getTreeView()->getVerticalUnit(), 16);
    EXPECT_EQ(controller->getInformer()->getTreeViewer(), treeViewer);
    EXPECT_EQ(controller->getInformer()->getFolderViewer(), controller->getFolderViewer());
    EXPECT_TRUE(controller->getFolderViewer()->hasOption(GTreeViewerBase::kDropOnRowOnly));

    // A second tree and folder are not made.
    GTreeView* first = controller->getTreeView();
    UView* again = wizard->createViewByName("secondViews", controller, nullptr);
    EXPECT_EQ(controller->getTreeView(), first);
    EXPECT_EQ(controller->getInformer()->countViewers(), 2);
    if (again)
        again->release();

    // Without a tree view no folder view is made.
    auto* fresh = new BrowserController(nullptr, "fresh");
    CmRef<CmObject> hold = CmRef<CmObject>::adopt(fresh);
    UView* folderOnly = wizard->createViewByName("folderOnly", fresh, nullptr);
    EXPECT_EQ(fresh->getFolderView(), nullptr);
    if (folderOnly)
        folderOnly->release();
}

TEST_F(BrowserWindowTest, StoredSplitterPositionMovesTheSplitterByTheDifference)
{
    FDefaultPool::get()->setInt("browserWindowTest", BrowserController::kSeparatorKey, 150);
    openWindow();
    USeparatorView* splitter = separator();
    ASSERT_NE(splitter, nullptr);
    EXPECT_EQ(splitter->getPosition(), 150);
    EXPECT_EQ(controller->getTreeView()->getRect().right, 150) << "the tree ends at the splitter";
}

TEST_F(BrowserWindowTest, FilterWithBothViewersRebuildsTheFocusedFolderAndSnapshot)
{
    openWindow();
    GTreeViewer* viewer = controller->getTreeViewer();
    ASSERT_NE(viewer, nullptr);
    tree()->setExpanded(tree()->getRoot(), true);
    GTreeEntry* folder = child(nullptr, scratch.path().filename().string());
    ASSERT_NE(folder, nullptr);
    tree()->setExpanded(folder, true);
    viewer->selectEntry(folder, false, true);
    viewer->setFocusEntry(folder);
    controller->getInformer()->viewerChanged(viewer);
    FString title;
    controller->getTextByName("folderTitle", title);
    EXPECT_NE(std::string(title.text() ? title.text() : "").find(": " + scratch.path().filename().string()),
              std::string::npos);

    GTreeEntry* strings = child(folder, "Strings.wav");
    controller->getValue("filter")->fromString("pia");
    EXPECT_EQ(childNames(folder), std::vector<std::string>{"Piano.wav"});
    GTreeEntry* piano = child(folder, "Piano.wav");
    EXPECT_NE(strings, nullptr);
    controller->getValue("filter")->fromString("pia");
    EXPECT_EQ(child(folder, "Piano.wav"), piano) << "the same text rebuilds nothing";

    // "Refresh" only for a node that can have children, in the tree viewer.
    auto refreshOffered = [&](GTreeEntry* entry, CmObject* inViewer)
    {
        CmRef<UContextMenu> menu = CmRef<UContextMenu>::adopt(new UContextMenu("", nullptr));
        controller->buildContextMenu(menu.get(), inViewer, nullptr, static_cast<BrowserNode*>(entry->getDataObject()));
        for (int32_t i = 0; i < menu->getMenu()->countItems(); ++i)
            if (std::string(menu->getMenu()->getItem(i)->getTitle()) == "Refresh")
                return true;
        return false;
    };
    EXPECT_TRUE(refreshOffered(folder, viewer));
    EXPECT_FALSE(refreshOffered(folder, controller->getFolderViewer()));
    EXPECT_FALSE(refreshOffered(child(nullptr, "Keep"), viewer));

    window->invalidate();
    window->redraw();
    // The first row names the scratch folder, whose name is new on every run.
    testsupport::SnapshotTolerance tolerance;
    tolerance.ignored.push_back({0, 0, 200, 18});
    EXPECT_TRUE(testsupport::matchesSnapshot(
        "browser-window", [&](const char* path) { return window->getNativeWindow()->writePng(path); }, tolerance));
}

namespace
{

// A viewer of another kind that browser rows are dragged onto: at the drop
// (on the folder "Loops") it notes what the pack carries, what its own drop test is offered and
// which import items the pack gives.
class DropRecordingViewer : public GViewer
{
public:
    explicit DropRecordingViewer(const FTypes::Rect& frame) : GViewer(frame) {}
    // Takes the folder "Loops" only.
    bool acceptsObject(const FTypes::Point&, CmObject* object) override
    {
        auto* node = cmCast<BrowserNode>(object);
        offered.push_back(node ? browsertest::nameOf(node) : "not a node");
        return node && browsertest::nameOf(node) == "Loops";
    }
    int32_t onDrop(const FTypes::Point& where, UDragPack* pack) override
    {
        items = pack->getCount();
        first = pack->getItem(0, "CmObject") ? pack->getItem(0, "CmObject")->getClassName() : "";
        if (auto* selection = cmCast<GTreeSelection>(pack->getItem(0, "GTreeSelection")))
            selected = selection->getEntries().getCount();
        offered.clear();
        acceptsDrop(where, pack);
        if (CmRef<ImportItems> imports = CmRef<ImportItems>::adopt(ImportItems::fromDataPackage(pack, nullptr)))
            for (int32_t i = 0; i < imports->getItems().getCount(); ++i)
                importItems.push_back(imports->getItems().at(i)->getClassName());
        return 1;
    }

    int32_t items = 0;
    std::string first;
    int32_t selected = 0;
    std::vector<std::string> offered;
    std::vector<std::string> importItems;
};

}  // namespace

TEST_F(BrowserWindowTest, DraggedRowsTravelAsTheSelectionAndBecomeImportItems)
{
    // Dragged rows become import items through the browser's start-up hook.
    startuptables::runInitializer("PSelectionToImportItems");
    GTreeEntry* folder = openWithFolderExpanded();
    ASSERT_NE(folder, nullptr);
    GTreeViewer* treeViewer = controller->getTreeViewer();
    GTreeSelection* selection = treeViewer->getTreeSelection();
    selection->clear();
    for (const char* name : {"Kits", "Loops"})
    {
        GTreeEntry* entry = child(folder, name);
        ASSERT_NE(entry, nullptr) << name;
        selection->add(entry);
    }

    UDocWindow* target = new UDocWindow(FTypes::Rect(600, 100, 800, 300), 0, "Target");
    target->show();
    auto* viewer = new DropRecordingViewer(FTypes::Rect(0, 0, 200, 200));
    target->addChild(viewer);
    FTypes::Point over(100, 100);
    viewer->localToScreen(over);
    std::vector<DragStep> steps(2);
    for (DragStep& step : steps)
    {
        step.input.x = over.x;
        step.input.y = over.y;
        step.input.buttons = 1;
    }
    steps.back().input.buttons = 0;
    scriptDragSteps(steps);
    treeViewer->dragSelection();

    EXPECT_EQ(viewer->items, 1) << "one item: the selection";
    EXPECT_EQ(viewer->first, "GTreeSelection");
    EXPECT_EQ(viewer->selected, 2);
    EXPECT_EQ(viewer->offered, (std::vector<std::string>{"Kits", "Loops"}))
        << "another viewer is offered the rows' nodes";
    EXPECT_EQ(viewer->importItems, (std::vector<std::string>{"PathImportItem", "PathImportItem"}));
    target->dispose();
}

// Refreshing a folder that holds the tree viewer's current folder reads it
// again through the informer's reload notice: the viewers are told before
// the old rows go, and the refreshed folder becomes the current folder, the
// focus and the only selected row.
TEST_F(BrowserWindowTest, RefreshMakesTheRefreshedFolderCurrentWhenItHeldTheCurrentFolder)
{
    GTreeEntry* folder = openWithFolderExpanded();
    ASSERT_NE(folder, nullptr);
    GTreeViewer* treeViewer = controller->getTreeViewer();
    GTreeEntry* kits = child(folder, "Kits");
    ASSERT_NE(kits, nullptr);
    treeViewer->selectEntry(kits, false, true);
    ASSERT_EQ(treeViewer->getCurrentFolder(), kits);

    testsupport::writeFileBytes(scratch.at("Added.wav"), "x");
    controller->refreshNode(static_cast<BrowserNode*>(folder->getDataObject()));

    EXPECT_NE(child(folder, "Added.wav"), nullptr) << "the folder was read again";
    EXPECT_EQ(treeViewer->getCurrentFolder(), folder);
    EXPECT_EQ(treeViewer->getFocusEntry(), folder);
    GTreeSelection* selection = treeViewer->getTreeSelection();
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(selection->getCount(), 1);
    EXPECT_TRUE(selection->contains(folder));
}

// The command itself, as the toolbar button, the key and the tree's menu
// fire it: the tree viewer's focus folder is read again, and the focus
// entry, the current folder, the selection and the keyboard focus stay.
TEST_F(BrowserWindowTest, TheRefreshCommandReadsTheFocusFolderAgainAndKeepsFocusFolderAndSelection)
{
    GTreeEntry* folder = openWithFolderExpanded();
    ASSERT_NE(folder, nullptr);
    GTreeViewer* treeViewer = controller->getTreeViewer();
    treeViewer->selectEntry(folder, false, true);
    UController::get()->setFocusView(treeViewer);
    ASSERT_TRUE(treeViewer->isFocused());
    GTreeEntry* current = treeViewer->getCurrentFolder();
    ASSERT_NE(current, nullptr);

    testsupport::writeFileBytes(scratch.at("Added.wav"), "x");
    CmRef<FMessage> refresh = CmRef<FMessage>::adopt(new FMessage("Interpret"));
    refresh->setObject("Action", new GAction(BrowserController::kCategory, "Refresh"), 1);
    EXPECT_EQ(controller->handleMessage(refresh.get()), 1);

    EXPECT_NE(child(folder, "Added.wav"), nullptr) << "the folder was read again";
    EXPECT_EQ(treeViewer->getFocusEntry(), folder);
    EXPECT_EQ(treeViewer->getCurrentFolder(), current);
    GTreeSelection* selection = treeViewer->getTreeSelection();
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(selection->getCount(), 1);
    EXPECT_TRUE(selection->contains(folder));
    EXPECT_TRUE(treeViewer->isFocused()) << "the keyboard focus stays in the tree";
}

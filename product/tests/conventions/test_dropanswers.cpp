// Every onDrop of the program, one row per answer, delivered as the drag
// layer delivers a drop named to a view: a real drag pack handles a "Drop"
// message with the view, after the view was asked to enter and to take the
// drag and showed its feedback, as a tracking step asks it. The pack
// records the answer as its result, which is what the drag source gets back
// from trackDrag: 2 taken, 0 refused, and 1 only for a viewer's move of its
// own objects.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "appframework/trees/gtree.h"
#include "appframework/trees/gtreeentry.h"
#include "appframework/trees/gtreeinformer.h"
#include "appframework/trees/gtreeselection.h"
#include "appframework/viewers/gtreeviewer.h"
#include "appframework/viewers/gviewer.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/text/cmstring.h"
#include "browser/import/iimportitem.h"
#include "browser/import/importitems.h"
#include "editor/keyboard/keyboardview.h"
#include "editor/keyzones/keyzonesdragfeedback.h"
#include "editor/list/vslistview.h"
#include "editor/main/vexoraeditor.h"
#include "editor/tests/keyzones/keyzonesfixture.h"
#include "engine/tests/sampler/samplerfixtures.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/commands/gaction.h"
#include "gui/commands/gactionprocessor.h"
#include "gui/controls/customimage/ucustomimage.h"
#include "gui/dataexchange/idragfeedback.h"
#include "gui/dataexchange/udragpack.h"
#include "gui/images/ugraphichandlers.h"
#include "gui/keys/ukeycode.h"
#include "gui/shell/ishellapplication.h"
#include "gui/tables/ucolumnlist.h"
#include "gui/tables/umatrixclient.h"
#include "gui/tests/tables/matrixtesthelpers.h"
#include "gui/text/utextdisplay.h"
#include "gui/values/texts/ustringvalue.h"
#include "gui/windows/udesktop.h"
#include "io/paths/fnpath.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "platform/events/platforminput.h"
#include "plugin/adapters/cview.h"
#include "plugin/tests/adapters/framewindowtest.h"
#include "testsupport/tempfolder.h"

namespace
{

// A browser item that gives one zone and imports nothing.
class DropAnswerItem : public ImportItemObject
{
    CM_DECLARE_CLASS(DropAnswerItem, ImportItemObject)
public:
    DropAnswerItem() = default;
    DropAnswerItem(const DropAnswerItem& other) = default;
    int32_t getSampleCount() override { return 1; }
    bool importItems(CmContainer&, CmContainer&, ImportOptions&) override { return true; }
};
CM_DEFINE_CLASS(DropAnswerItem, ImportItemObject)

// A view of the plug-in adapter whose file drop takes the paths when told.
class FileDropView : public CView
{
public:
    FileDropView() : CView(CRect(0, 0, 40, 40)) {}
    bool handleFileDrop(const char* const*, int32_t, int32_t, const UPoint&) override { return takes; }
    bool takes = true;
};

// A viewer whose own handling of the drop's action takes it.
class InterpretingViewer : public GViewer
{
public:
    InterpretingViewer() : GViewer(FTypes::Rect(0, 0, 100, 100)) {}
    int32_t handleMessage(FMessage* message) override
    {
        if (message && message->isName("Interpret"))
            return 1;
        return GViewer::handleMessage(message);
    }
};

// Opens the dropped paths ending in ".orv".
class OpeningApplication : public IShellApplication
{
public:
    bool handleKey(const UKeyCode&) override { return false; }
    void setActive(bool) override {}
    bool mayQuit() override { return true; }
    bool canOpenDocument(FNPath& path) override { return opens(path); }
    bool openDocument(FPath& path, int32_t) override { return opens(path); }
    static bool opens(const FPath& path)
    {
        const std::string name = path.getName();
        return name.size() > 4 && name.compare(name.size() - 4, 4, ".orv") == 0;
    }
};

class DropSampler : public samplertest::EngineSampler
{
public:
    DropSampler() { createEngine(); }
};

// The rows reach the fixture's helpers through a reference.
class DropAnswersTest : public plugviewtest::FrameWindowTest
{
public:
    using FrameWindowTest::controller;

    DropAnswersTest() { frameHeight = 600; }
    void TearDown() override
    {
        clear();
        if (sampler.editorInterface)
        {
            sampler.editorInterface = nullptr;
            listEditor->clearViewReferences();
            listEditor->release();
        }
        FrameWindowTest::TearDown();
    }
    // Takes the views out and lets the imports the drops posted run and
    // let go of their items.
    void clear()
    {
        // A list view takes the keyboard focus on a drop; the window would
        // keep it as its key view after the view is gone.
        window->setKeyView(nullptr);
        for (UView* view : views)
        {
            if (UView* parent = view->getParent())
                parent->removeChild(view);
            view->release();
        }
        views.clear();
        FMessenger::getGlobal()->dispatchPosted();
        FMessenger::getGlobal()->dispatchPosted();
        GActionProcessor::getDefaultProcessor()->clear();
        if (FDefaultPool* pool = FDefaultPool::get())
            pool->removeGroup("UCustomImage", 0);
        informer = nullptr;
        tree = nullptr;
        pads = nullptr;
        zoneRig.reset();
    }

    // view joins the frame; the fixture takes it out again.
    template<class View>
    View* place(View* view)
    {
        frame->addChild(view);
        views.push_back(view);
        return view;
    }
    // A drag pack whose source is source (null: another program's drag)
    // started at local of view, carrying the items.
    CmRef<UDragPack> packAt(UView* view, FTypes::Point local, std::vector<CmObject*> items, UView* source = nullptr)
    {
        view->localToScreen(local);
        controller->setLastMousePosition(local);
        CmRef<UDragPack> pack = CmRef<UDragPack>::adopt(new UDragPack(nullptr, source, 0));
        for (CmObject* item : items)
        {
            pack->add(item);
            item->release();
        }
        return pack;
    }
    // The drop at the pack's position with the modifier keys held: the view
    // is asked to take the drag and shows the feedback it installed, the
    // feedback is hidden, and the "Drop" message names the view to the
    // pack. Then the drag leaves. The pack's result.
    int32_t deliver(UView* view, UDragPack* pack, uint32_t modifiers = 0)
    {
        FTypes::Point global;
        pack->getLastMousePosition(global);
        FTypes::Point local = global;
        view->screenToLocal(local);
        PlatformInput::set({0, modifiers, global.x, global.y});
        if (view->onDragEnter(local, pack))
            view->onDragOver(local, pack);
        if (IDragFeedback* feedback = pack->getFeedback())
        {
            feedback->show(pack, view);
            feedback->hide(pack, view);
        }
        CmRef<FMessage> drop = CmRef<FMessage>::adopt(new FMessage("Drop"));
        drop->setObject("View", view, 0);
        // Handling the message lets one reference of the pack go.
        pack->addRef();
        EXPECT_EQ(pack->handleMessage(drop.get()), 0);
        view->onDragLeave(local, pack);
        pack->removeFeedback();
        PlatformInput::set({});
        return pack->getResult();
    }

    static CmObject* text(const char* chars) { return new CmString(chars); }
    static CmObject* path(const std::string& file)
    {
        return new FNPath(FNPath::FNPathFromNative(file.c_str(), FPath::kFile));
    }
    static CmObject* browserItems()
    {
        auto* item = new DropAnswerItem;
        CmLinkedList list;
        list.append(item);
        ImportItems* items = ImportItems::ImportItemsFromObjects(list);
        // The maker's count; release would let go of a face reference.
        item->decrementRefCount();
        return items;
    }

    UTextDisplay* textDisplay(uint32_t options)
    {
        return place(new UTextDisplay(FTypes::Rect(0, 0, 100, 20), options, nullptr, nullptr, 0));
    }
    // A 180 x 180 table of five rows of 20 pixels under a 16-pixel header.
    UMatrixClient* table(uint32_t options)
    {
        auto* columns = new UColumnList(0x3);
        columns->addColumn(60, "a");
        auto* view =
            place(new UMatrixView(FTypes::Rect(0, 0, 180, 180), options, new tabletest::RecordingDef, columns, 16));
        view->setRowCount(5);
        return view->getMatrixClient();
    }
    UCustomImage* customImage()
    {
        CmRef<UDIBitmap> skin = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(40, 30), 32));
        return place(new UCustomImage(FTypes::Rect(0, 0, 40, 30), skin.get(), 0, nullptr));
    }
    std::string picture()
    {
        const std::string file = scratch.at("photo.png");
        CmRef<UDIBitmap> bitmap = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(4, 3), 32));
        EXPECT_TRUE(writeBitmapToFile(file.c_str(), *bitmap, false, nullptr));
        return file;
    }
    // The key-zone page's map, on a page of its own.
    KeyZonesView* keyZones()
    {
        zoneRig = std::make_unique<keyzonestest::KeyZonesRig>();
        KeyZonesView* map = place(zoneRig->makeMap(400, 300));
        for (int32_t pass = 0; pass < 2; ++pass)
            zoneRig->navigation().updateFromView({48 / 128.0, 1.0, 1.0, 1.0}, true);
        return map;
    }
    KeyboardView* keyboard(bool withSampler)
    {
        if (withSampler && !sampler.getCurrentPatch())
            sampler.setCurrentProgramPatch(sampler.getProgramPatch(0));
        return place(new KeyboardView(CRect(0, 0, 380, 100), nullptr, withSampler ? &sampler : nullptr));
    }
    VsListView* list()
    {
        if (!sampler.editorInterface)
        {
            listEditor = new VexoraEditor(&sampler);
            sampler.editorInterface = listEditor;
        }
        auto* view = place(new VsListView(CRect(0, 0, 200, 120), nullptr, 0, &sampler, 0, nullptr));
        view->setOffsetZoom(0.0, 0.0, 1.0, 0.5);
        return view;
    }
    // Root > Kit (Snare, Kick), Pads; Kit's entries selected.
    GTreeViewer* treeViewer()
    {
        tree = CmRef<GTree>::adopt(new GTree("Root"));
        informer = CmRef<GTreeInformer>::adopt(new GTreeInformer(tree.get(), 0));
        GTreeEntry* kit = tree->insertFolder(tree->getRoot(), "Kit", -1);
        for (const char* name : {"Snare", "Kick"})
            tree->insertEntry(kit, nullptr, name, -1)->setFlag(GTreeEntry::kFolder, false);
        pads = tree->insertFolder(tree->getRoot(), "Pads", -1);
        tree->expandAll(true);
        auto* viewer = place(new GTreeViewer(FTypes::Rect(0, 0, 280, 180), informer.get(),
                                             GTreeViewerBase::kHiddenRoot | GTreeViewerBase::kMultipleSelection));
        GTreeSelection* selection = viewer->getTreeSelection();
        selection->clear();
        selection->add(kit->childAt(0));
        selection->add(kit->childAt(1));
        return viewer;
    }
    FTypes::Point rowOf(GTreeViewer* viewer, GTreeEntry* entry)
    {
        return {40, viewer->getRowTop(viewer->getRowIndex(entry)) + 4};
    }

    orvtest::TempFolder scratch;
    std::vector<UView*> views;
    DropSampler sampler;
    VexoraEditor* listEditor = nullptr;
    std::unique_ptr<keyzonestest::KeyZonesRig> zoneRig;
    CmRef<GTree> tree;
    CmRef<GTreeInformer> informer;
    GTreeEntry* pads = nullptr;
    OpeningApplication application;
};

struct DropRow
{
    const char* what;
    int32_t answer;
    std::function<int32_t(DropAnswersTest&)> drop;
};

}  // namespace

TEST_F(DropAnswersTest, EachViewAnswersTwoWhenItTakesTheDropZeroWhenItRefusesAndOneOnlyForItsOwnMove)
{
    using T = DropAnswersTest;
    const DropRow rows[] = {
        {"UView: no view of its own takes a drop", UView::kDropRefused,
         [](T& t)
         {
             UView* view = t.place(new UView(FTypes::Rect(0, 0, 50, 50)));
             return t.deliver(view, t.packAt(view, {5, 5}, {text("words")}).get());
         }},
        {"UTextDisplay accepting text", UView::kDropTaken,
         [](T& t)
         {
             UTextDisplay* display = t.textDisplay(UTextDisplay::kAcceptsDrops);
             const int32_t answer = t.deliver(display, t.packAt(display, {5, 5}, {text("dropped")}).get());
             FString shown;
             display->getValue()->toString(shown);
             EXPECT_STREQ(shown.text(), "dropped");
             return answer;
         }},
        {"UTextDisplay without the option", UView::kDropRefused,
         [](T& t)
         {
             UTextDisplay* display = t.textDisplay(0);
             return t.deliver(display, t.packAt(display, {5, 5}, {text("dropped")}).get());
         }},
        {"UMatrixClient with drops, on a cell", UView::kDropTaken,
         [](T& t)
         {
             UMatrixClient* client = t.table(UMatrixView::kAcceptDrops);
             return t.deliver(client, t.packAt(client, {30, 30}, {text("row")}).get());
         }},
        {"UMatrixClient with drops, below the rows", UView::kDropTaken,
         [](T& t)
         {
             UMatrixClient* client = t.table(UMatrixView::kAcceptDrops);
             return t.deliver(client, t.packAt(client, {30, 150}, {text("row")}).get());
         }},
        {"UMatrixClient without drops", UView::kDropRefused,
         [](T& t)
         {
             UMatrixClient* client = t.table(0);
             return t.deliver(client, t.packAt(client, {30, 30}, {text("row")}).get());
         }},
        {"UCustomImage with a picture file", UView::kDropTaken,
         [](T& t)
         {
             UCustomImage* image = t.customImage();
             return t.deliver(image, t.packAt(image, {5, 5}, {path(t.picture())}).get());
         }},
        {"UCustomImage with a text", UView::kDropRefused,
         [](T& t)
         {
             UCustomImage* image = t.customImage();
             return t.deliver(image, t.packAt(image, {5, 5}, {text("no picture")}).get());
         }},
        {"UDesktop with a document the application opens", UView::kDropTaken,
         [](T& t)
         {
             t.controller->setApplication(&t.application);
             const int32_t answer =
                 t.deliver(UDesktop::get(), t.packAt(UDesktop::get(), {5, 5}, {path("/music/song.orv")}).get());
             t.controller->setApplication(nullptr);
             return answer;
         }},
        {"UDesktop with nothing to open", UView::kDropRefused,
         [](T& t)
         {
             t.controller->setApplication(&t.application);
             const int32_t answer =
                 t.deliver(UDesktop::get(), t.packAt(UDesktop::get(), {5, 5}, {path("/music/notes.txt")}).get());
             t.controller->setApplication(nullptr);
             return answer;
         }},
        {"CView taking the dropped files", UView::kDropTaken,
         [](T& t)
         {
             FileDropView* view = t.place(new FileDropView);
             return t.deliver(view, t.packAt(view, {5, 5}, {path("/music/song.wav")}).get());
         }},
        {"CView without files", UView::kDropRefused,
         [](T& t)
         {
             FileDropView* view = t.place(new FileDropView);
             return t.deliver(view, t.packAt(view, {5, 5}, {text("words")}).get());
         }},
        {"KeyZonesView importing browser items", UView::kDropTaken,
         [](T& t)
         {
             KeyZonesView* map = t.keyZones();
             return t.deliver(map, t.packAt(map, {200, 150}, {browserItems()}).get());
         }},
        {"KeyZonesView with its mouse input off", UView::kDropRefused,
         [](T& t)
         {
             KeyZonesView* map = t.keyZones();
             map->enable(false);
             return t.deliver(map, t.packAt(map, {200, 150}, {browserItems()}).get());
         }},
        {"KeyboardView importing browser items", UView::kDropTaken,
         [](T& t)
         {
             KeyboardView* view = t.keyboard(true);
             return t.deliver(view, t.packAt(view, {45, 80}, {browserItems()}).get());
         }},
        {"KeyboardView without a sampler", UView::kDropRefused,
         [](T& t)
         {
             KeyboardView* view = t.keyboard(false);
             return t.deliver(view, t.packAt(view, {45, 80}, {browserItems()}).get());
         }},
        {"VsListView importing onto a program's row", UView::kDropTaken,
         [](T& t)
         {
             VsListView* view = t.list();
             return t.deliver(view, t.packAt(view, {50, 3}, {browserItems()}).get());
         }},
        {"VsListView with nothing importable", UView::kDropRefused,
         [](T& t)
         {
             VsListView* view = t.list();
             return t.deliver(view, t.packAt(view, {50, 3}, {text("not region text")}).get());
         }},
        {"GViewer moving its own objects", UView::kDropMoved,
         [](T& t)
         {
             auto* viewer = t.place(new InterpretingViewer);
             return t.deliver(viewer, t.packAt(viewer, {20, 20}, {text("mine")}, viewer).get());
         }},
        {"GViewer duplicating its own objects (option held)", UView::kDropTaken,
         [](T& t)
         {
             auto* viewer = t.place(new InterpretingViewer);
             return t.deliver(viewer, t.packAt(viewer, {20, 20}, {text("mine")}, viewer).get(), UKeyCode::kOption);
         }},
        {"GViewer offered another view's objects", UView::kDropRefused,
         [](T& t)
         {
             auto* viewer = t.place(new InterpretingViewer);
             return t.deliver(viewer, t.packAt(viewer, {20, 20}, {text("yours")}).get());
         }},
        {"GTreeViewerBase moving its own entries", UView::kDropMoved,
         [](T& t)
         {
             GTreeViewer* viewer = t.treeViewer();
             CmRef<UDragPack> pack = t.packAt(viewer, t.rowOf(viewer, t.pads), {}, viewer);
             const int32_t answer = t.deliver(viewer, pack.get());
             EXPECT_EQ(t.pads->countChildren(), 2) << "moved under Pads";
             return answer;
         }},
        {"GTreeViewerBase copying another view's objects", UView::kDropTaken,
         [](T& t)
         {
             GTreeViewer* viewer = t.treeViewer();
             const int32_t answer = t.deliver(viewer, t.packAt(viewer, t.rowOf(viewer, t.pads), {text("copy")}).get());
             EXPECT_EQ(t.pads->countChildren(), 1) << "inserted into Pads";
             return answer;
         }},
        {"GTreeViewerBase with no row to drop on", UView::kDropRefused,
         [](T& t)
         {
             GTreeViewer* viewer = t.treeViewer();
             t.tree->getRoot()->setFlag(GTreeEntry::kDropTarget, false);
             return t.deliver(viewer, t.packAt(viewer, {40, 170}, {text("copy")}).get());
         }},
    };
    for (const DropRow& row : rows)
    {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.drop(*this), row.answer);
        clear();
    }
}

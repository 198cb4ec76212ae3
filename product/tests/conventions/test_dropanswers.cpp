// Every onDrop of the program, one row per answer, delivered as the drag
// layer delivers a drop named to a view: a real drag pack handles a "Drop"
// message with the view, after the view was asked to enter and to take the
// drag and showed its feedback, as a tracking step asks it. The pack
// records the answer as its result, which is what the drag source gets back
// from trackDrag: 2 taken, 0 refused, and 1 only for a viewer's move of its
// own objects.
//
// The table is held against the code: a scan of the program's sources finds
// every class that declares or defines onDrop, and each must have a row.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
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
#include "engine/programs/vstsamplerpatch.h"
#include "engine/tests/sampler/samplerfixtures.h"
#include "engine/tests/zones/zonefixtures.h"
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
#include "gui/tests/startup/startuptables.h"
#include "gui/tests/tables/matrixtesthelpers.h"
#include "gui/text/utextdisplay.h"
#include "gui/values/texts/ustringvalue.h"
#include "gui/windows/udesktop.h"
#include "io/paths/fnpath.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "platform/events/platforminput.h"
#include "plugin/adapters/cview.h"
#include "plugin/tests/adapters/framewindowtest.h"
#include "testsupport/sourcescan.h"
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
    samplertest::EngineSampler idleSampler;
    VexoraEditor* listEditor = nullptr;
    std::unique_ptr<keyzonestest::KeyZonesRig> zoneRig;
    CmRef<GTree> tree;
    CmRef<GTreeInformer> informer;
    GTreeEntry* pads = nullptr;
    OpeningApplication application;
};

struct DropRow
{
    const char* owner;  // the class whose onDrop answers
    const char* what;
    int32_t answer;
    std::function<int32_t(DropAnswersTest&)> drop;
};

std::vector<DropRow> dropRows()
{
    using T = DropAnswersTest;
    return {
        {"UView", "no view of its own takes a drop", UView::kDropRefused,
         [](T& t)
         {
             UView* view = t.place(new UView(FTypes::Rect(0, 0, 50, 50)));
             return t.deliver(view, t.packAt(view, {5, 5}, {T::text("words")}).get());
         }},
        {"UTextDisplay", "accepting text", UView::kDropTaken,
         [](T& t)
         {
             UTextDisplay* display = t.textDisplay(UTextDisplay::kAcceptsDrops);
             const int32_t answer = t.deliver(display, t.packAt(display, {5, 5}, {T::text("dropped")}).get());
             FString shown;
             display->getValue()->toString(shown);
             EXPECT_STREQ(shown.text(), "dropped");
             return answer;
         }},
        {"UTextDisplay", "without the option", UView::kDropRefused,
         [](T& t)
         {
             UTextDisplay* display = t.textDisplay(0);
             return t.deliver(display, t.packAt(display, {5, 5}, {T::text("dropped")}).get());
         }},
        {"UMatrixClient", "with drops, on a cell", UView::kDropTaken,
         [](T& t)
         {
             UMatrixClient* client = t.table(UMatrixView::kAcceptDrops);
             return t.deliver(client, t.packAt(client, {30, 30}, {T::text("row")}).get());
         }},
        {"UMatrixClient", "with drops, below the rows", UView::kDropTaken,
         [](T& t)
         {
             UMatrixClient* client = t.table(UMatrixView::kAcceptDrops);
             return t.deliver(client, t.packAt(client, {30, 150}, {T::text("row")}).get());
         }},
        {"UMatrixClient", "without drops", UView::kDropRefused,
         [](T& t)
         {
             UMatrixClient* client = t.table(0);
             return t.deliver(client, t.packAt(client, {30, 30}, {T::text("row")}).get());
         }},
        {"UCustomImage", "with a picture file", UView::kDropTaken,
         [](T& t)
         {
             UCustomImage* image = t.customImage();
             return t.deliver(image, t.packAt(image, {5, 5}, {T::path(t.picture())}).get());
         }},
        {"UCustomImage", "with a text", UView::kDropRefused,
         [](T& t)
         {
             UCustomImage* image = t.customImage();
             return t.deliver(image, t.packAt(image, {5, 5}, {T::text("no picture")}).get());
         }},
        {"UDesktop", "with a document the application opens", UView::kDropTaken,
         [](T& t)
         {
             t.controller->setApplication(&t.application);
             const int32_t answer =
                 t.deliver(UDesktop::get(), t.packAt(UDesktop::get(), {5, 5}, {T::path("/music/song.orv")}).get());
             t.controller->setApplication(nullptr);
             return answer;
         }},
        {"UDesktop", "with nothing to open", UView::kDropRefused,
         [](T& t)
         {
             t.controller->setApplication(&t.application);
             const int32_t answer =
                 t.deliver(UDesktop::get(), t.packAt(UDesktop::get(), {5, 5}, {T::path("/music/notes.txt")}).get());
             t.controller->setApplication(nullptr);
             return answer;
         }},
        {"CView", "taking the dropped files", UView::kDropTaken,
         [](T& t)
         {
             FileDropView* view = t.place(new FileDropView);
             return t.deliver(view, t.packAt(view, {5, 5}, {T::path("/music/song.wav")}).get());
         }},
        {"CView", "without files", UView::kDropRefused,
         [](T& t)
         {
             FileDropView* view = t.place(new FileDropView);
             return t.deliver(view, t.packAt(view, {5, 5}, {T::text("words")}).get());
         }},
        {"KeyZonesView", "importing browser items", UView::kDropTaken,
         [](T& t)
         {
             KeyZonesView* map = t.keyZones();
             return t.deliver(map, t.packAt(map, {200, 150}, {T::browserItems()}).get());
         }},
        {"KeyZonesView", "with its mouse input off", UView::kDropRefused,
         [](T& t)
         {
             KeyZonesView* map = t.keyZones();
             map->enable(false);
             return t.deliver(map, t.packAt(map, {200, 150}, {T::browserItems()}).get());
         }},
        {"KeyZonesView", "with no current program to import into", UView::kDropRefused,
         [](T& t)
         {
             // A sampler whose engine is not made yet has no program.
             KeyZonesView* map = t.place(new KeyZonesView(CRect(0, 0, 400, 300), nullptr, &t.idleSampler, 0));
             return t.deliver(map, t.packAt(map, {200, 150}, {T::browserItems()}).get());
         }},
        {"KeyboardView", "importing browser items", UView::kDropTaken,
         [](T& t)
         {
             KeyboardView* view = t.keyboard(true);
             return t.deliver(view, t.packAt(view, {45, 80}, {T::browserItems()}).get());
         }},
        {"KeyboardView", "without a sampler", UView::kDropRefused,
         [](T& t)
         {
             KeyboardView* view = t.keyboard(false);
             return t.deliver(view, t.packAt(view, {45, 80}, {T::browserItems()}).get());
         }},
        {"VsListView", "importing onto a program's row", UView::kDropTaken,
         [](T& t)
         {
             VsListView* view = t.list();
             return t.deliver(view, t.packAt(view, {50, 3}, {T::browserItems()}).get());
         }},
        {"VsListView", "importing region text onto a program's row", UView::kDropTaken,
         [](T& t)
         {
             const std::string wave = t.scratch.at("low.wav");
             zonetest::writeWave(wave, 1000, 1);
             const std::string region = "<?xml version=\"1.0\"?>\r<vst-xml>\r<region id=\"1\" name=\"Low\"><filename>" +
                                        wave + "</filename><startKey>70</startKey></region>\r</vst-xml>\r";
             // Text becomes import items through the converters of the
             // browser's start-up hook.
             startuptables::runInitializer("PSelectionToImportItems");
             VsListView* view = t.list();
             VstSamplerPatch* program = t.sampler.getProgramPatch(0);
             const int32_t before = program->getTotalSampleCount();
             const int32_t answer = t.deliver(view, t.packAt(view, {50, 3}, {T::text(region.c_str())}).get());
             EXPECT_EQ(program->getTotalSampleCount(), before + 1) << "the region's zone, read on the drop";
             return answer;
         }},
        {"VsListView", "with nothing importable", UView::kDropRefused,
         [](T& t)
         {
             VsListView* view = t.list();
             return t.deliver(view, t.packAt(view, {50, 3}, {T::text("not region text")}).get());
         }},
        {"GViewer", "moving its own objects", UView::kDropMoved,
         [](T& t)
         {
             auto* viewer = t.place(new InterpretingViewer);
             return t.deliver(viewer, t.packAt(viewer, {20, 20}, {T::text("mine")}, viewer).get());
         }},
        {"GViewer", "duplicating its own objects (option held)", UView::kDropTaken,
         [](T& t)
         {
             auto* viewer = t.place(new InterpretingViewer);
             return t.deliver(viewer, t.packAt(viewer, {20, 20}, {T::text("mine")}, viewer).get(), UKeyCode::kOption);
         }},
        {"GViewer", "offered another view's objects", UView::kDropRefused,
         [](T& t)
         {
             auto* viewer = t.place(new InterpretingViewer);
             return t.deliver(viewer, t.packAt(viewer, {20, 20}, {T::text("yours")}).get());
         }},
        {"GTreeViewerBase", "moving its own entries", UView::kDropMoved,
         [](T& t)
         {
             GTreeViewer* viewer = t.treeViewer();
             CmRef<UDragPack> pack = t.packAt(viewer, t.rowOf(viewer, t.pads), {}, viewer);
             const int32_t answer = t.deliver(viewer, pack.get());
             EXPECT_EQ(t.pads->countChildren(), 2) << "moved under Pads";
             return answer;
         }},
        {"GTreeViewerBase", "copying another view's objects", UView::kDropTaken,
         [](T& t)
         {
             GTreeViewer* viewer = t.treeViewer();
             const int32_t answer =
                 t.deliver(viewer, t.packAt(viewer, t.rowOf(viewer, t.pads), {T::text("copy")}).get());
             EXPECT_EQ(t.pads->countChildren(), 1) << "inserted into Pads";
             return answer;
         }},
        {"GTreeViewerBase", "with no row to drop on", UView::kDropRefused,
         [](T& t)
         {
             GTreeViewer* viewer = t.treeViewer();
             t.tree->getRoot()->setFlag(GTreeEntry::kDropTarget, false);
             return t.deliver(viewer, t.packAt(viewer, {40, 170}, {T::text("copy")}).get());
         }},
    };
}

// Where a class declares or defines onDrop in the program's sources: each
// class named once, with the first file that names it.
std::map<std::string, std::string> classesAnsweringDrops()
{
    // An out-of-line definition names its class; a declaration in a class
    // body belongs to the innermost class whose braces hold it.
    static const std::regex handler(R"re(\b(?:int32_t|int|auto)\s+(?:(\w+)\s*::\s*)?onDrop\s*\()re");
    static const std::regex classHead(R"re(\b(?:class|struct)\s+(?:\w+\s+)*?(\w+)\s*(?:final\s*)?(?::[^;{}()]*)?\{)re");
    std::map<std::string, std::string> found;
    for (const orvtest::SourceFile& file :
         orvtest::programSources({"platform", "base", "io", "gui", "appframework", "plugin", "engine", "effects",
                                  "editor", "browser", "product", "net", "installer", "tools"}))
    {
        const std::string& code = file.text;
        if (code.find("onDrop") == std::string::npos)
            continue;
        // Each opening brace's closing one, literals skipped.
        std::map<size_t, size_t> closing;
        std::vector<size_t> open;
        for (size_t i = 0; i < code.size(); ++i)
        {
            if (code[i] == '"' || code[i] == '\'')
                i = orvtest::literalEnd(code, i);
            else if (code[i] == '{')
                open.push_back(i);
            else if (code[i] == '}' && !open.empty())
            {
                closing[open.back()] = i;
                open.pop_back();
            }
        }
        std::vector<std::pair<size_t, std::string>> classes;  // opening brace, name
        for (std::sregex_iterator it(code.begin(), code.end(), classHead), end; it != end; ++it)
            classes.emplace_back(size_t(it->position() + it->length() - 1), (*it)[1].str());
        for (std::sregex_iterator it(code.begin(), code.end(), handler), end; it != end; ++it)
        {
            std::string owner = (*it)[1].str();
            const size_t at = size_t(it->position());
            // The last head before the handler whose braces hold it is the
            // innermost.
            for (auto inner = classes.rbegin(); inner != classes.rend() && owner.empty(); ++inner)
                if (inner->first < at && closing.count(inner->first) && closing[inner->first] > at)
                    owner = inner->second;
            found.emplace(owner.empty() ? "(no class) " + file.path : owner, file.path);
        }
    }
    return found;
}

}  // namespace

TEST_F(DropAnswersTest, EachViewAnswersTwoWhenItTakesTheDropZeroWhenItRefusesAndOneOnlyForItsOwnMove)
{
    for (const DropRow& row : dropRows())
    {
        SCOPED_TRACE(std::string(row.owner) + " " + row.what);
        EXPECT_EQ(row.drop(*this), row.answer);
        clear();
    }
}

// A new onDrop fails here until its answers are rows of the table above.
TEST(DropAnswersTableTest, EveryClassWithAnOnDropOfItsOwnHasARow)
{
    std::set<std::string> table;
    for (const DropRow& row : dropRows())
        table.insert(row.owner);
    const std::map<std::string, std::string> found = classesAnsweringDrops();
    // The scan sees the toolkit's view, the viewers and the editor's views.
    EXPECT_GE(found.size(), 11u);
    for (const auto& [owner, file] : found)
        EXPECT_EQ(table.count(owner), 1u) << file << ": " << owner << " answers drops; give it rows";
    for (const std::string& owner : table)
        EXPECT_EQ(found.count(owner), 1u) << owner << " has rows but no onDrop of its own";
}

// The full editor and the browser on the product's own skin
// (product/skin/fulleditor.xml with browser.xml): every template laid out
// without two sibling views on top of each other, every view the pages and
// panels name built from it, and each page, floating panel and browser
// dialog drawn with the converted piano loaded and compared with its
// reference (snapshots/skin-<view>.png); the lists that hide rows beside
// their scroll bars, and the envelope's colours against its ground.

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/object/cmcast.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmref.h"
#include "browser/archives/archivedialogs.h"
#include "browser/archives/archiveinfocontroller.h"
#include "browser/favorites/favoritesstate.h"
#include "browser/tests/favorites/favoritestesthelpers.h"
#include "browser/nodes/browsernode.h"
#include "browser/nodes/noderef.h"
#include "browser/window/browsernodeinfocontroller.h"
#include "plugin/archives/archiveinfo.h"
#include "editor/full/vexorafulleditor.h"
#include "editor/tests/main/hostlesseditorsampler.h"
#include "editor/tests/main/editorwindowfixture.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/zones/vstsample.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/tree/fskinnode.h"
#include "gui/skin/tree/skinelementtable.h"
#include "gui/skin/views/fviewnode.h"
#include "gui/drawing/ucolor.h"
#include "gui/schemes/uscheme.h"
#include "gui/scroll/uscrollbar.h"
#include "gui/scroll/uscrollview.h"
#include "gui/skinbuilder/skintemplatewindow.h"
#include "gui/values/uvalue.h"
#include "gui/views/uview.h"
#include "gui/windows/udocwindow.h"
#include "plugin/filesystem/fvstfilesystem.h"
#include "plugin/panels/vstpanelcontroller.h"
#include "plugin/streams/ivstfilesystem.h"
#include "plugin/streams/vstpath.h"
#include "platform/windows/platformwindow.h"
#include "product/piano/pianomodels.h"
#include "product/piano/pianopicturecontent.h"
#include "testsupport/drawing/snapshotcheck.h"
#include "testsupport/tempfolder.h"

namespace
{

const std::string kProductSkin = std::string(ORV_SOURCE_DIR) + "/product/skin/fulleditor.xml";

class FullEditorSkinTest : public vexoraskin::VexoraEditorWindowTest<HostlessEditorSampler, VexoraFullEditor>
{
protected:
    void SetUp() override
    {
        // The favourites start from the factory folders of a settings
        // folder of the test's own.
        releaseFavoritesTree();
        settings.emplace("orv_fulleditorskin_");
        ASSERT_TRUE(settings->isValid());
        setUpEditorWindowWith([this] { return loadSkinFile(kProductSkin); });
    }
    void TearDown() override
    {
        // What the engine posted while the piano loaded reaches it while it
        // lives; the zones' streams go before the file system that reads
        // them.
        if (FMessenger* messenger = FMessenger::getGlobal())
        {
            messenger->cancelPostedMessages(static_cast<CmObject*>(editor), nullptr);
            for (int32_t pass = 0; pass < 3; ++pass)
                messenger->dispatchPosted();
        }
        if (sampler)
            sampler->editor = nullptr;
        if (editor)
            editor->release();
        editor = nullptr;
        delete sampler;
        sampler = nullptr;
        // The favourites are the program's; their tree style belongs to
        // this test's scheme.
        releaseFavoritesTree();
        setActiveFileSystem(nullptr);
        FVstFileSystem::setGlobal(nullptr);
        fileSystem.reset();
        vexoraskin::VexoraEditorWindowTest<HostlessEditorSampler, VexoraFullEditor>::TearDown();
        settings.reset();
    }

    // The current program: the converted piano's first model in its
    // natural character, its samples open and its first zone edited.
    void loadPiano()
    {
        fileSystem = std::make_unique<FVstFileSystem>();
        fileSystem->setFlags(FVstFileSystem::kReadInfoOnMount);
        FVstFileSystem::setGlobal(fileSystem.get());
        setActiveFileSystem(fileSystem.get());
        FString token;
        for (int32_t model = piano::kModelCount - 1; model >= 0; --model)
        {
            const std::string archive = std::string(ORV_PIANO_CONTENT) + "/" + piano::kContentFolderName + "/" +
                                        piano::kModelArchiveNames[model] + piano::kArchiveExtension;
            FNPath path(FPath::kFile);
            path.fromNative(archive.c_str());
            ASSERT_TRUE(fileSystem->mount(path, token, false)) << archive;
        }
        const std::string url = std::string("archive://") + token.text() + "/" + piano::kCharacterNames[0] + ".fxp";
        VstSamplerPatch* program = sampler->getCurrentPatch();
        ASSERT_NE(program, nullptr);
        ASSERT_TRUE(sampler->loadProgramFile(VstPath(url.c_str()), program, false)) << url;
        program->openSampleFiles(true, false);
        VstSamplerPatch* notes = program->getChildCount() > 0 ? program->getChild(0) : program;
        ASSERT_GT(notes->getSampleCount(), 0);
        sampler->setSelectedSample(notes->getSample(notes->getSampleCount() / 2));
        sampler->patchChanged(program, true);
    }

    IController* page(const char* name) { return editor->getSubControllers().getSubController(name); }

    // The template built for owner in a window of its own, compared with
    // its reference snapshots/skin-<file>.png.
    static ::testing::AssertionResult drawTemplate(const char* name, IController* owner, const std::string& file,
                                                   const testsupport::SnapshotTolerance& tolerance = {})
    {
        UDocWindow* window = openTemplateWindow(*UIWizard::getInstance(), name, owner);
        if (!window)
            return ::testing::AssertionFailure() << "no template " << name;
        return compareAndClose(window, file, tolerance);
    }
    // The same for a view already built (the window takes it).
    static ::testing::AssertionResult drawView(UView* content, const std::string& file,
                                               const testsupport::SnapshotTolerance& tolerance = {})
    {
        if (!content)
            return ::testing::AssertionFailure() << "nothing built for " << file;
        auto* window = new UDocWindow(FTypes::Rect(40, 60, 140, 160), 0, file.c_str());
        window->show();
        window->setDeferDrawing(false);
        UIWizard::embedInFrame(content, window, 0);
        return compareAndClose(window, file, tolerance);
    }
    static ::testing::AssertionResult compareAndClose(UDocWindow* window, const std::string& file,
                                                      const testsupport::SnapshotTolerance& tolerance)
    {
        ::testing::AssertionResult same = testsupport::matchesSnapshot(
            "skin-" + file, [window](const char* path) { return writeWindowPng(window, path); }, tolerance);
        window->dispose();
        return same;
    }

    std::unique_ptr<FVstFileSystem> fileSystem;
    std::optional<favoritestest::SettingsFolderScope> settings;
};

// What a page shows of the machine it runs on: the memory read-outs of the
// Options page and the volumes in the Import page's browse tree; and what
// the browser keeps for the process and the user's settings: the file-type
// toggles and the preview volume.
testsupport::SnapshotTolerance pageTolerance(const std::string& page)
{
    testsupport::SnapshotTolerance tolerance;
    if (page == "options")
        tolerance.ignored = {{515, 136, 601, 178}};
    else if (page == "import")
        tolerance.ignored = {{8, 147, 608, 337}, {8, 108, 608, 128}, {438, 383, 550, 399}};
    return tolerance;
}

// The view nodes directly inside node, through the variants (whose content
// takes the variant's place).
void collectViews(FTagNode* node, std::vector<FViewNode*>& views)
{
    for (int32_t i = 0; i < node->getChildCount(); ++i)
    {
        FTagNode* child = node->getChild(i);
        if (child->getElementId() == SkinElement::kVariant)
            collectViews(child, views);
        else if (auto* view = dynamic_cast<FViewNode*>(child))
            views.push_back(view);
    }
}

TEST_F(FullEditorSkinTest, NoTwoSiblingViewsOfATemplateOverlap)
{
    UIDescription* skin = UIWizard::getInstance()->peekDescription();
    ASSERT_NE(skin, nullptr);
    FTagNode* templates = skin->getRoot()->findSection(SkinElement::kTemplates);
    ASSERT_NE(templates, nullptr);
    int32_t checked = 0;
    for (int32_t t = 0; t < templates->getChildCount(); ++t)
    {
        FTagNode* node = templates->getChild(t);
        if (node->getElementId() != SkinElement::kTemplate)
            continue;
        const URect bounds = static_cast<FViewNode*>(node)->getRect();
        std::vector<FViewNode*> views;
        collectViews(node, views);
        // Frames and pictures are the backdrop the controls sit on.
        std::vector<FViewNode*> controls;
        for (FViewNode* view : views)
            if (view->getElementId() != SkinElement::kDecor && view->getElementId() != SkinElement::kImage)
                controls.push_back(view);
        for (size_t a = 0; a < controls.size(); ++a)
        {
            const URect first = controls[a]->getRect();
            EXPECT_TRUE(first.left >= 0 && first.top >= 0 && first.right <= bounds.right - bounds.left &&
                        first.bottom <= bounds.bottom - bounds.top)
                << node->getName() << ": " << controls[a]->getName() << " is cut off";
            for (size_t b = a + 1; b < controls.size(); ++b)
            {
                const URect second = controls[b]->getRect();
                const bool apart = first.right <= second.left || second.right <= first.left ||
                                   first.bottom <= second.top || second.bottom <= first.top;
                EXPECT_TRUE(apart) << node->getName() << ": " << controls[a]->getName() << " overlaps "
                                   << controls[b]->getName();
            }
        }
        ++checked;
    }
    EXPECT_GE(checked, 40) << "every page, panel and dialog is a template of the skin";
}

TEST_F(FullEditorSkinTest, EveryPageDrawsFromTheProductSkin)
{
    loadPiano();
    ASSERT_TRUE(editor->open(static_cast<void*>(host)));
    for (int32_t number = 0; number < VexoraEditor::kPageCount; ++number)
    {
        ASSERT_TRUE(editor->setPage(number));
        if (number == VexoraEditor::kLoopPage)
        {
            EXPECT_TRUE(editor->zoneCommand(sampler->getSelectedSample(), "Loop", "Zoom Full"));
        }
        cairo_t* wipe = cairo_create(host->getSurface());
        cairo_set_source_rgb(wipe, 0.0, 0.0, 0.0);
        cairo_paint(wipe);
        cairo_destroy(wipe);
        editor->drawRect(nullptr);
        std::string name = VexoraEditor::getPageName(number);
        name = name.substr(0, name.size() - std::string("Editor").size());
        // The window as large as the editor asks for the page (the Macro
        // page is lower in a host that resizes its editors).
        FTypes::Rect size;
        editor->getRect(size);
        cairo_surface_t* surface = host->getSurface();
        cairo_surface_flush(surface);
        EXPECT_TRUE(testsupport::matchesSnapshot(
            "skin-page-" + name,
            testsupport::pictureFromPixels(cairo_image_surface_get_data(surface),
                                           cairo_image_surface_get_width(surface),
                                           std::min(cairo_image_surface_get_height(surface), size.bottom - size.top),
                                           cairo_image_surface_get_stride(surface)),
            pageTolerance(name)));
    }
    editor->close();
}

TEST_F(FullEditorSkinTest, EveryPanelAndBrowserDialogDrawsFromTheProductSkin)
{
    loadPiano();
    ASSERT_TRUE(editor->open(static_cast<void*>(host)));
    auto* panels = cmCast<VstPanelController>(editor->findSubController("panels", "VstPanelController"));
    ASSERT_NE(panels, nullptr);
    IController* browser = panels->getPanel(4)->getContents();
    ASSERT_NE(browser, nullptr);
    const struct
    {
        const char* templateName;
        IController* owner;
        const char* file;
        testsupport::SnapshotTolerance tolerance;
    } panelViews[] = {
        {"modulationPanel", page("modulation"), "panel-modulation", {}},
        {"megatrigPanel", page("megatrigg"), "panel-megatrigger", {}},
        {"alternatePanel", page("alternate"), "panel-alternate", {}},
        {"quickControlsPanel", page("quickControls"), "panel-quickcontrols", {}},
        // The browse tree shows the machine's volumes; the file-type toggles
        // and the volume follow the process and the user's settings.
        {"importBrowserWindow",
         browser,
         "browser-window",
         {48, 0, 0, 4, {{0, 87, 600, 277}, {0, 48, 600, 68}, {430, 323, 542, 339}}}},
        {"favoritesDialog", browser->getSubController("favorites"), "browser-favorites", {}},
    };
    for (const auto& view : panelViews)
    {
        ASSERT_NE(view.owner, nullptr) << view.templateName;
        EXPECT_TRUE(drawTemplate(view.templateName, view.owner, view.file, view.tolerance)) << view.templateName;
    }

    // The content descriptions as the archive dialogs show them: one alone,
    // and both models in the list, the archives in a scratch folder (whose
    // random name the comparison leaves out).
    orvtest::TempFolder content("orv_skincontent_");
    ASSERT_TRUE(content.isValid());
    CmLinkedList archives;
    archives.setOwnership(CmContainer::kOwned);
    piano::addPictureArchiveDescriptions(archives, content.path().string());
    auto* archiveController = new ArchiveInfoController(cmCast<ArchiveInfo>(archives.at(0)), kArchiveCanEdit);
    CmRef<CmObject> archiveHold = CmRef<CmObject>::adopt(archiveController);
    testsupport::SnapshotTolerance location;
    location.ignored = {{100, 120, 436, 152}};
    EXPECT_TRUE(drawTemplate("ArchiveInfoDialog", archiveController, "browser-archive", location));
    ArchiveListControllers listPages;
    testsupport::SnapshotTolerance listLocation;
    listLocation.ignored = {{108, 158, 444, 190}};
    EXPECT_TRUE(
        drawView(buildArchiveListContent(archives, 0, nullptr, listPages), "browser-archive-list", listLocation));
    EXPECT_EQ(listPages.pages.size(), size_t(piano::kModelCount));

    const std::string archive = content.at(std::string(piano::kModelArchiveNames[0]) + ".zov");
    NodeRef<BrowserNode> node = NodeRef<BrowserNode>::adopt(
        new piano::PictureFileNode((std::string(piano::kModelArchiveNames[0]) + ".zov").c_str(),
                                   new FNPath(FNPath::FNPathFromNative(archive.c_str(), FPath::kFile)), "Archive"));
    BrowserNodeInfoController nodeInfo(node.get());
    testsupport::SnapshotTolerance nodeLocation;
    nodeLocation.ignored = {{120, 70, 414, 102}};
    EXPECT_TRUE(drawTemplate("BrowserNodeInfoDialog", &nodeInfo, "browser-properties", nodeLocation));
    editor->close();
}

}  // namespace

namespace
{

// The first view of class T in the tree under view, depth first.
template<typename T>
T* findViewOf(UView* view)
{
    if (!view)
        return nullptr;
    if (T* found = cmCast<T>(view))
        return found;
    for (UView* child = view->getFirstChild(); child; child = view->getNextSibling(child))
        if (T* found = findViewOf<T>(child))
            return found;
    return nullptr;
}

}  // namespace

TEST_F(FullEditorSkinTest, ListsThatHideRowsShowWholeRowsBesideAScrollBar)
{
    // The Global page's program list: a vertical bar on the list page's
    // navigation, whose range is not empty over the 128 program slots.
    IController* list = page("list");
    ASSERT_NE(list, nullptr);
    UDocWindow* programs = openTemplateWindow(*UIWizard::getInstance(), "listPane", list);
    ASSERT_NE(programs, nullptr);
    UScrollBar* bar = findViewOf<UScrollBar>(programs);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getOrientation(), UScrollBar::kVertical);
    IController* navigation = list->getSubController("navigation");
    ASSERT_NE(navigation, nullptr);
    EXPECT_EQ(bar->getValue(), navigation->getValue("nY"));
    EXPECT_GT(bar->getValue()->getMax(), 0);
    programs->dispose();

    // The modulation matrix: its twelve rows in a scroll view that shows a
    // whole number of them, with a vertical bar that can scroll to the rest.
    UDocWindow* matrix = openTemplateWindow(*UIWizard::getInstance(), "modulationPanel", page("modulation"));
    ASSERT_NE(matrix, nullptr);
    UScrollView* slots = findViewOf<UScrollView>(matrix);
    ASSERT_NE(slots, nullptr);
    ASSERT_NE(slots->getVerticalBar(), nullptr);
    const int32_t rowHeight = 22;
    const int32_t shown = slots->getHeight();
    EXPECT_EQ(shown % rowHeight, 0) << shown;
    EXPECT_LT(shown / rowHeight, 12);
    EXPECT_GT(slots->getVerticalScrollValue()->getMax(), 0);
    // No strip of the scroll view's own ground between the rows and the bar.
    EXPECT_EQ(slots->getVerticalBar()->getRect().left, slots->getTargetView()->getWidth());
    matrix->dispose();
}

TEST_F(FullEditorSkinTest, TheEnvelopeLinesAndHandlesStandOutFromTheirGround)
{
    // The Sound page's envelope takes its line, handle and text colours from
    // the skin: each must differ clearly from the envelope's dark ground.
    UScheme* scheme = UScheme::getCurrentScheme();
    ASSERT_NE(scheme, nullptr);
    for (const char* name : {"envelopeToolsBack", "envelopeHilite"})
    {
        UColor colour;
        ASSERT_TRUE(scheme->findSkinColor(name, colour)) << name;
        const uint32_t rgb = colour.getRGB24();
        const int32_t brightest = std::max({int32_t(rgb >> 16) & 0xFF, int32_t(rgb >> 8) & 0xFF, int32_t(rgb & 0xFF)});
        EXPECT_GE(brightest, 0xA0) << name;
    }
    UColor numbers;
    ASSERT_TRUE(scheme->findSkinColor("envelopeTools", numbers));
}

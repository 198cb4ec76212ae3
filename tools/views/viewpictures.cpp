#include "tools/views/viewpictures.h"

#include <cairo.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "browser/archives/archivedialogs.h"
#include "browser/archives/archiveinfocontroller.h"
#include "browser/nodes/browsernode.h"
#include "browser/nodes/noderef.h"
#include "browser/window/browsernodeinfocontroller.h"
#include "plugin/archives/archiveinfo.h"
#include "product/piano/pianomodels.h"
#include "product/piano/pianopicturecontent.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/values/uvalue.h"
#include "gui/views/uview.h"
#include "gui/dialogs/ustandarddialog.h"
#include "gui/windows/uwindow.h"
#include "io/paths/fnpath.h"
#include "platform/audiounit/audiounitcalls.h"
#include "platform/events/platformclock.h"
#include "platform/events/platformeventloop.h"
#include "platform/windows/platformscreens.h"
#include "platform/windows/platformwindow.h"
#include "plugin/panels/vstpanelcontroller.h"
#include "product/bundle/librarystartup.h"
#include "product/bundle/vstsampleredit.h"
#include "product/piano/velloreditor.h"
#include "editor/full/vexorafulleditor.h"
#include "editor/pages/vsoptionseditorcontroller.h"
#include "engine/programs/vstsamplerpatch.h"
#include "gui/skinbuilder/skintemplatewindow.h"
#include "gui/windows/udocwindow.h"

namespace viewpictures
{

namespace
{

namespace fs = std::filesystem;

constexpr float kViewRate = 44100.0f;
constexpr int32_t kViewBlock = 512;
// The cover's film strip takes well under a second.
constexpr int32_t kCoverSteps = 40;
// The machine's memory as the pictures show it (the Options page's read-outs),
// whatever the machine has: 8 GB, of which 4 GB free and 6 GB available.
constexpr const char* kViewMemoryStatistics = "MemTotal:        8388608 kB\n"
                                              "MemFree:         4194304 kB\n"
                                              "MemAvailable:    6291456 kB\n";

// The instrument as the bundle makes it, without a bundle folder of its
// own: the skin comes from the options.
class PictureInstrument : public VstSamplerEdit
{
public:
    PictureInstrument() : VstSamplerEdit(nullptr) {}
    bool getPluginFolder(VstPath&) override { return false; }
    // No bundle contents either: the editors do not look there for a skin
    // (and alert that the bundle's skin is not found) when the options gave
    // one.
    const char* getDirectory() override { return nullptr; }
};

// The surface's pixels, at most height rows of them (0: all).
void copySurface(cairo_surface_t* surface, Picture& picture, int32_t height = 0)
{
    cairo_surface_flush(surface);
    picture.width = cairo_image_surface_get_width(surface);
    picture.height = cairo_image_surface_get_height(surface);
    if (height > 0 && height < picture.height)
        picture.height = height;
    picture.rowBytes = cairo_image_surface_get_stride(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    picture.pixels.assign(data, data + size_t(picture.rowBytes) * size_t(picture.height));
}

// The content archives recorded as the content installer records them.
bool writeContentRecord(const fs::path& config, const std::string& contentFolder, std::string& error)
{
    std::vector<std::string> archives;
    std::error_code failed;
    for (const fs::directory_entry& entry : fs::directory_iterator(contentFolder, failed))
        if (entry.path().extension() == ".zov")
            archives.push_back(fs::absolute(entry.path()).string());
    if (failed || archives.empty())
    {
        error = contentFolder + ": no piano content archives (*.zov)";
        return false;
    }
    std::ofstream out(config / "com.morvalden.orvelune_content.plist");
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (const std::string& archive : archives)
        out << "\t<key>" << archive << "</key>\n\t<string>" << archive << "</string>\n";
    out << "</dict>\n</plist>\n";
    out.close();
    if (!out)
    {
        error = "cannot record the content in " + config.string();
        return false;
    }
    return true;
}

// The full editor's pages by view name, and its floating panels with the
// page each shows.
struct FullEditorView
{
    const char* name;
    int32_t page;
};
constexpr FullEditorView kFullEditorPages[] = {
    {"full-editor-skin-global", VexoraEditor::kGlobalPage}, {"full-editor-skin-keyzones", VexoraEditor::kKeyzonesPage},
    {"full-editor-skin-sound", VexoraEditor::kSoundPage},   {"full-editor-skin-loop", VexoraEditor::kLoopPage},
    {"full-editor-skin-import", VexoraEditor::kImportPage}, {"full-editor-skin-options", VexoraEditor::kOptionsPage},
    {"full-editor-skin-macro", VexoraEditor::kMacroPage},
};
struct FullEditorPanelView
{
    const char* name;
    const char* panel;
    const char* page;
};
constexpr FullEditorPanelView kFullEditorPanels[] = {
    {"full-editor-skin-modulation-panel", "modulationPanel", "modulation"},
    {"full-editor-skin-megatrigger-panel", "megatrigPanel", "megatrigg"},
    {"full-editor-skin-alternate-panel", "alternatePanel", "alternate"},
    {"full-editor-skin-quickcontrols-panel", "quickControlsPanel", "quickControls"},
};

// The browser window and its dialogs, drawn with the browser's templates of
// the full editor's skin (browser.xml).
enum class BrowserView
{
    kWindow,
    kFavorites,
    kArchiveList,
    kArchiveInfo,
    kNodeProperties,
};
struct BrowserViewName
{
    const char* name;
    BrowserView view;
};
constexpr BrowserViewName kBrowserViews[] = {
    {"browser-skin-window", BrowserView::kWindow},
    {"browser-skin-favorites", BrowserView::kFavorites},
    {"browser-skin-archive-list", BrowserView::kArchiveList},
    {"browser-skin-archive-info", BrowserView::kArchiveInfo},
    {"browser-skin-node-properties", BrowserView::kNodeProperties},
};

DrawObserver* drawObserver = nullptr;

void willDrawPicture()
{
    if (drawObserver)
        drawObserver->willDrawPicture();
}

void didDrawPicture(UView* window)
{
    if (drawObserver)
        drawObserver->didDrawPicture(window);
}

// A window's picture, the window disposed afterwards.
bool drawWindow(UWindow* window, Picture& picture)
{
    if (!window || !window->getNativeWindow())
    {
        if (window)
            window->dispose();
        return false;
    }
    window->invalidate();
    willDrawPicture();
    window->redraw();
    didDrawPicture(window);
    copySurface(window->getNativeWindow()->getSurface(), picture);
    window->dispose();
    return true;
}

}  // namespace

struct ViewPictures::State
{
    fs::path scratch;
    // Where the piano's content archives are, as the browser's dialogs show.
    std::string contentFolder;
    std::string previousConfig;
    bool hadConfig = false;
    std::unique_ptr<PlatformClock::ManualScope> clock;
    std::unique_ptr<PictureInstrument> piano;
    PlatformWindow* host = nullptr;
    bool editorOpen = false;

    // The full editor over the same instrument, in a window of its own,
    // drawn with the product's full editor skin (fulleditor.xml beside the
    // piano's skin); only one of the two skins is loaded at a time.
    std::string pianoSkin;
    std::string fullSkin;
    std::string loadedSkin;
    CmRef<VexoraFullEditor> full;
    PlatformWindow* fullHost = nullptr;
    // The program's key-zone view (scroll and zoom) as the full editor
    // opened: the Key Zones page moves it and the keyboard with it.
    ViewState openedKeyZones;

    VellorEditor* editor() const { return piano ? piano->getPianoEditor() : nullptr; }
    bool useSkin(const std::string& file, std::string& error)
    {
        if (loadedSkin == file)
            return true;
        FNPath skin = FNPath::FNPathFromNative(file.c_str(), FPath::kFile);
        if (!UIWizard::getInstance()->loadFromPath(&skin))
        {
            error = file + ": the skin does not load";
            return false;
        }
        UIWizard::getInstance()->notifySkinChanged();
        loadedSkin = file;
        return true;
    }
    void closeFull()
    {
        if (!full)
            return;
        leaveMacroPage();
        full->close();
        full = nullptr;
        PlatformWindow::dispose(fullHost);
        fullHost = nullptr;
    }
    // The Macro page works without "Edit selected" and gives it back when
    // another page is shown: the editor leaves it after its picture, so that
    // every picture starts from the same state whatever was drawn before.
    void leaveMacroPage()
    {
        if (full && full->getCurrentPage() == VexoraEditor::kMacroPage)
            full->setPage(VexoraEditor::kGlobalPage);
    }
    bool openFull(std::string& error)
    {
        if (full)
            return true;
        if (editorOpen)
        {
            editor()->close();
            editorOpen = false;
        }
        if (!useSkin(fullSkin, error))
            return false;
        full = CmRef<VexoraFullEditor>::adopt(new VexoraFullEditor(piano.get()));
        full->setUpEditor();
        fullHost = PlatformWindow::create(PlatformWindow::kDocumentClass, PlatformWindow::kCompositingAttribute,
                                          {100, 100, 100 + VexoraEditor::kWidth, 100 + VexoraEditor::kFullHeight});
        fullHost->setVisible(true);
        if (!full->open(static_cast<void*>(fullHost)))
        {
            error = "the full editor did not open";
            return false;
        }
        if (VstSamplerPatch* program = piano->getCurrentPatch())
            openedKeyZones = program->viewStates[0];
        return true;
    }
    // After the Key Zones page's picture the editor closes and the program's
    // key-zone view goes back to where it was, so that the pages drawn next
    // show the keyboard as they do alone.
    void leaveKeyZonesPage()
    {
        if (!full || full->getCurrentPage() != VexoraEditor::kKeyzonesPage)
            return;
        closeFull();
        if (VstSamplerPatch* program = piano->getCurrentPatch())
            program->viewStates[0] = openedKeyZones;
    }
    bool drawFullPage(int32_t page, Picture& picture, std::string& error)
    {
        if (!openFull(error))
            return false;
        full->setPage(page);
        if (page == VexoraEditor::kLoopPage)
            full->zoneCommand(piano->getSelectedSample(), "Loop", "Zoom Full");
        for (int32_t round = 0; round < 4; ++round)
            if (FMessenger* messenger = FMessenger::getGlobal())
                messenger->dispatchPosted();
        cairo_t* wipe = cairo_create(fullHost->getSurface());
        cairo_set_source_rgb(wipe, 0.0, 0.0, 0.0);
        cairo_paint(wipe);
        cairo_destroy(wipe);
        willDrawPicture();
        full->drawRect(nullptr);
        didDrawPicture(full->getWindowView());
        // The window a host gives the page: the Macro page is lower in a
        // host that resizes its editors.
        FTypes::Rect size;
        full->getRect(size);
        copySurface(fullHost->getSurface(), picture, size.bottom - size.top);
        leaveMacroPage();
        leaveKeyZonesPage();
        return true;
    }
    bool drawFullPanel(const char* panel, const char* page, Picture& picture, std::string& error)
    {
        if (!openFull(error))
            return false;
        IController* owner = full->getSubControllers().getSubController(page);
        UDocWindow* window = owner ? openTemplateWindow(*UIWizard::getInstance(), panel, owner) : nullptr;
        if (!drawWindow(window, picture))
        {
            error = std::string("the panel ") + panel + " did not open";
            return false;
        }
        return true;
    }
    bool drawBrowser(BrowserView view, Picture& picture, std::string& error)
    {
        if (!openFull(error))
            return false;
        UIWizard& wizard = *UIWizard::getInstance();
        bool drawn = false;
        switch (view)
        {
            case BrowserView::kWindow:
            case BrowserView::kFavorites:
            {
                auto* panels = cmCast<VstPanelController>(full->findSubController("panels", "VstPanelController"));
                PanelItem* item = panels ? panels->getPanel(4) : nullptr;
                IController* browser = item ? item->getContents() : nullptr;
                if (!browser)
                {
                    error = "the full editor has no browser";
                    return false;
                }
                if (view == BrowserView::kWindow)
                    drawn = drawWindow(openTemplateWindow(wizard, "importBrowserWindow", browser), picture);
                else if (IController* favorites = browser->getSubController("favorites"))
                    drawn = drawWindow(openTemplateWindow(wizard, "favoritesDialog", favorites), picture);
                break;
            }
            case BrowserView::kArchiveList:
            case BrowserView::kArchiveInfo:
            {
                CmLinkedList archives;
                archives.setOwnership(CmContainer::kOwned);
                piano::addPictureArchiveDescriptions(archives, contentFolder);
                if (view == BrowserView::kArchiveInfo)
                {
                    auto* controller = new ArchiveInfoController(cmCast<ArchiveInfo>(archives.at(0)), kArchiveCanEdit);
                    CmRef<CmObject> hold = CmRef<CmObject>::adopt(controller);
                    drawn = drawWindow(openTemplateWindow(wizard, "ArchiveInfoDialog", controller), picture);
                    break;
                }
                ArchiveListControllers pages;
                UView* content = buildArchiveListContent(archives, 0, nullptr, pages);
                if (!content)
                    break;
                // In the dialog that shows the list, with its margins and
                // its OK button.
                auto* dialog = new UStandardDialog(content, 0, false, "", nullptr, nullptr);
                dialog->show();
                dialog->setDeferDrawing(false);
                drawn = drawWindow(dialog, picture);
                break;
            }
            case BrowserView::kNodeProperties:
            {
                // The first model's content archive, as the browser lists it.
                const std::string name = std::string(piano::kModelArchiveNames[0]) + ".zov";
                const std::string file = contentFolder + "/" + name;
                NodeRef<BrowserNode> node = NodeRef<BrowserNode>::adopt(new piano::PictureFileNode(
                    name.c_str(), new FNPath(FNPath::FNPathFromNative(file.c_str(), FPath::kFile)), "Archive"));
                BrowserNodeInfoController info(node.get());
                drawn = drawWindow(openTemplateWindow(wizard, "BrowserNodeInfoDialog", &info), picture);
                break;
            }
        }
        if (!drawn)
            error = "the browser's view did not open";
        return drawn;
    }
    void idle()
    {
        FMessage message("Idle");
        editor()->handleMessage(&message);
    }
    // The editor in its host window, its sound loaded and its cover open.
    bool openEditor(std::string& error)
    {
        if (editorOpen)
            return true;
        closeFull();
        if (!useSkin(pianoSkin, error))
            return false;
        if (host)
        {
            PlatformWindow::dispose(host);
            host = nullptr;
        }
        host = PlatformWindow::create(PlatformWindow::kDocumentClass, PlatformWindow::kCompositingAttribute,
                                      {100, 100, 100 + VellorEditor::kWidth, 100 + VellorEditor::kHeight});
        host->setVisible(true);
        if (!editor()->open(static_cast<void*>(host)))
        {
            error = "the piano's editor did not open";
            return false;
        }
        editorOpen = true;
        idle();
        UValue* cover = editor()->getValue("pianoState");
        for (int32_t step = 0; step < kCoverSteps && cover && cover->getValue() != VellorEditor::kCoverOpen; ++step)
            PlatformEventLoop::advanceClock(0.05);
        idle();
        return true;
    }
    // What the editor posted (page changes lay their views out later) is
    // done before a picture.
    void settle()
    {
        for (int32_t round = 0; round < 4; ++round)
        {
            if (FMessenger* messenger = FMessenger::getGlobal())
                messenger->dispatchPosted();
            PlatformEventLoop::pump();
        }
        idle();
    }
    bool drawEditor(Picture& picture)
    {
        settle();
        willDrawPicture();
        editor()->drawRect(nullptr);
        didDrawPicture(editor()->getWindowView());
        copySurface(host->getSurface(), picture);
        return true;
    }
    // One of the pop-up panels ("optionsEditor", "ambienceEditor") alone.
    bool drawPanel(const char* toggle, const char* panelName, Picture& picture, std::string& error)
    {
        editor()->setPopupPanels(true);
        UValue* shown = editor()->getValue(toggle);
        auto* panels = cmCast<VstPanelController>(editor()->findSubController("panels", "VstPanelController"));
        if (!shown || !panels)
        {
            error = "the piano has no pop-up panels";
            return false;
        }
        shown->setValueAndNotify(1);
        UView* view = nullptr;
        for (int32_t index = 0; index < panels->getPanelCount(); ++index)
            if (PanelItem* item = panels->getPanel(index); item && std::string(item->getName()) == panelName)
                view = item->getOpenView();
        auto* window = view ? cmCast<UWindow>(view->getWindow()) : nullptr;
        bool drawn = false;
        if (window && window->getNativeWindow())
        {
            window->setDeferDrawing(false);
            window->invalidate();
            willDrawPicture();
            window->redraw();
            didDrawPicture(window);
            copySurface(window->getNativeWindow()->getSurface(), picture);
            drawn = true;
        }
        else
            error = std::string("the panel ") + panelName + " did not open";
        shown->setValueAndNotify(0);
        editor()->setPopupPanels(false);
        return drawn;
    }
    // The About page as the About command shows it (it stands in for the
    // options and ambience pages while it is open), closed again afterwards.
    bool drawAbout(Picture& picture, std::string& error)
    {
        IController* pages = editor()->getSubController(VellorEditor::kViewSettingsName);
        UValue* about = pages ? pages->getValue("customview.visible.vlAboutView") : nullptr;
        if (!about)
        {
            error = "the piano's window has no pages";
            return false;
        }
        editor()->interpretCommand("Global", "About");
        drawEditor(picture);
        // Closing lays itself out over two passes: the page's value reaches
        // the editor in one, the pages it stood in for come back in the next.
        about->setValueAndNotify(0);
        settle();
        settle();
        return true;
    }
};

const std::vector<std::string>& viewNames()
{
    static const std::vector<std::string> names = []
    {
        std::vector<std::string> all = {"piano-editor", "piano-editor-about", "piano-options-panel",
                                        "piano-ambience-panel"};
        for (const FullEditorView& view : kFullEditorPages)
            all.push_back(view.name);
        for (const FullEditorPanelView& view : kFullEditorPanels)
            all.push_back(view.name);
        for (const BrowserViewName& view : kBrowserViews)
            all.push_back(view.name);
        return all;
    }();
    return names;
}

ViewPictures::ViewPictures() : state(std::make_unique<State>()) {}

ViewPictures::~ViewPictures()
{
    state->closeFull();
    if (state->editorOpen)
        state->editor()->close();
    if (state->host)
        PlatformWindow::dispose(state->host);
    state->piano.reset();
    if (isLibraryStarted())
        shutDownLibrary();
    state->clock.reset();
    VsOptionsEditorController::setMemoryStatisticsPath(nullptr);
    if (state->hadConfig)
        setenv("XDG_CONFIG_HOME", state->previousConfig.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    std::error_code ignored;
    if (!state->scratch.empty())
        fs::remove_all(state->scratch, ignored);
}

bool ViewPictures::open(const Options& options, std::string& error)
{
    if (state->piano)
        return true;
    // A configuration folder of the pictures' own: factory settings, the
    // content recorded, nothing of the user's read or written.
    char folder[] = "/tmp/orvelune-views-XXXXXX";
    if (!mkdtemp(folder))
    {
        error = "cannot make a scratch folder";
        return false;
    }
    state->scratch = folder;
    if (const char* previous = std::getenv("XDG_CONFIG_HOME"))
    {
        state->hadConfig = true;
        state->previousConfig = previous;
    }
    setenv("XDG_CONFIG_HOME", folder, 1);
    if (!writeContentRecord(state->scratch, options.contentFolder, error))
        return false;
    const std::string memory = (state->scratch / "meminfo").string();
    std::ofstream(memory) << kViewMemoryStatistics;
    VsOptionsEditorController::setMemoryStatisticsPath(memory.c_str());
    state->contentFolder = fs::absolute(options.contentFolder).lexically_normal().string();
    while (state->contentFolder.size() > 1 && state->contentFolder.back() == '/')
        state->contentFolder.pop_back();

    // Time stands still but for the steps the pictures take, so the cover
    // and every animation end where they end on every run.
    state->clock = std::make_unique<PlatformClock::ManualScope>(PlatformClock::kNanosPerSecond);
    PlatformScreens::set({{{0, 0, 1920, 1200}, {}}}, 22);
    startUpLibrary();
    FNPath skin = FNPath::FNPathFromNative(fs::absolute(options.skin).c_str(), FPath::kFile);
    if (!UIWizard::getInstance()->loadFromPath(&skin))
    {
        error = options.skin + ": the skin does not load";
        return false;
    }
    UIWizard::getInstance()->notifySkinChanged();
    state->pianoSkin = state->loadedSkin = fs::absolute(options.skin).string();
    state->fullSkin = (fs::absolute(options.skin).parent_path() / "fulleditor.xml").string();

    state->piano = std::make_unique<PictureInstrument>();
    AUStreamFormat format;
    format.sampleRate = kViewRate;
    state->piano->SetProperty(kAudioUnitProperty_StreamFormat, kAudioUnitScope_Output, 0, &format, sizeof format);
    state->piano->setSampleRate(kViewRate);
    state->piano->setBlockSize(kViewBlock);
    state->piano->onInitialize();
    state->piano->processLevel = VstSampler::kOfflineLevel;
    if (!state->editor() || !state->editor()->isSetUp())
    {
        error = "the piano's editor was not set up";
        return false;
    }
    return true;
}

bool ViewPictures::draw(const std::string& name, Picture& picture, std::string& error)
{
    if (!state->piano)
    {
        error = "the instrument is not open";
        return false;
    }
    for (const FullEditorView& view : kFullEditorPages)
        if (name == view.name)
            return state->drawFullPage(view.page, picture, error);
    for (const FullEditorPanelView& view : kFullEditorPanels)
        if (name == view.name)
            return state->drawFullPanel(view.panel, view.page, picture, error);
    for (const BrowserViewName& view : kBrowserViews)
        if (name == view.name)
            return state->drawBrowser(view.view, picture, error);
    if (!state->openEditor(error))
        return false;
    if (name == "piano-editor")
        return state->drawEditor(picture);
    if (name == "piano-editor-about")
        return state->drawAbout(picture, error);
    if (name == "piano-options-panel")
        return state->drawPanel("showOptions", "optionsEditor", picture, error);
    if (name == "piano-ambience-panel")
        return state->drawPanel("showAmbience", "ambienceEditor", picture, error);
    error = "no view \"" + name + "\"";
    return false;
}

void ViewPictures::setDrawObserver(DrawObserver* observer)
{
    drawObserver = observer;
}

bool ViewPictures::changeShownValue(const std::string& name, std::string& error, bool back)
{
    UValue* value = nullptr;
    int32_t step = 0;
    if (name == "piano-options-panel")
    {
        if (!state->openEditor(error))
            return false;
        IController* options = state->editor()->getSubController("options");
        value = options ? options->getValue("voice") : nullptr;
        step = 2;
    }
    else if (name.rfind("full-editor-skin-", 0) == 0 && name.find("-panel") == std::string::npos)
    {
        if (!state->openFull(error))
            return false;
        value = state->full->getValue("VoicesAllocated");
        step = 1;
    }
    if (!value)
    {
        error = "no value to change in \"" + name + "\"";
        return false;
    }
    value->setValueAndNotify(value->getValue() + (back ? -step : step));
    return true;
}

bool ViewPictures::drawTemplate(const std::string& skin, const std::string& name, Picture& picture, std::string& error)
{
    if (!state->piano)
    {
        error = "the instrument is not open";
        return false;
    }
    // Built without a controller: the template's own texts, pictures and
    // controls, none of the views an editor makes and keeps for itself.
    if (skin == "fulleditor.xml")
    {
        if (!state->openFull(error))
            return false;
    }
    else if (skin == "skin.xml")
    {
        state->closeFull();
        if (!state->useSkin(state->pianoSkin, error))
            return false;
    }
    else
    {
        error = "no product skin \"" + skin + "\"";
        return false;
    }
    if (!drawWindow(openTemplateWindow(*UIWizard::getInstance(), name.c_str(), nullptr), picture))
    {
        error = "no template \"" + name + "\" in " + skin;
        return false;
    }
    return true;
}

}  // namespace viewpictures

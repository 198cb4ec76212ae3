/*
 * Extends the main editor with a fixed set of pages, floating panels that show some of them, and
 * the wave loop commands. Set-up first loads the skin file if there is one, then lets the base
 * class work; afterSetUp fills the controller list from the page table, and the panels are built
 * last because they look their pages up in that list. Zone commands find the "waveLoop" page by
 * name and pass the work to it, except for the two loop copies, which change the zones directly.
 */
#include "editor/full/vexorafulleditor.h"

#include <filesystem>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/text/ftypesstring.h"
#include "browser/importbrowser/importcontroller.h"
#include "editor/list/vslisteditorcontroller.h"
#include "editor/pages/vsalternatecontroller.h"
#include "editor/pages/vsglobaleditorcontroller.h"
#include "editor/pages/vsmacrocontroller.h"
#include "editor/pages/vsmegatriggcontroller.h"
#include "editor/pages/vsmodulationcontroller.h"
#include "editor/pages/vsoptionseditorcontroller.h"
#include "editor/pages/vssoundeditorcontroller.h"
#include "editor/wave/vswaveloopeditorcontroller.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/ivseditor.h"
#include "engine/sampler/vstsampler.h"
#include "engine/zones/vstsample.h"
#include "gui/application/uapplication.h"
#include "gui/controllers/fcontroller.h"
#include "gui/shell/ucontroller.h"
#include "io/paths/fnpath.h"
#include "plugin/panels/vstpanelcontroller.h"
#include "plugin/shell/upluginapplication.h"

CM_DEFINE_CLASS_RECORD(VexoraFullEditor, VexoraEditor, nullptr, 0)

namespace
{

// The toolkit's command modifier flag.
constexpr int32_t kFullEditorCommandKey = 4;

// Null text matches nothing, so a command without a category is refused rather than compared.
bool fullEditorNameIs(const char* text, const char* literal)
{
    return text && FTypes::String(text).compareCString(literal) == 0;
}

// An import browser counted as a controller. The browser's own controller
// side does not count its holders, so a controller list or a panel could not
// keep it alive; this holder is what they count, and it owns the browser.
// Everything the skin asks goes to the browser, and getObject answers it, so
// a lookup by class finds the ImportController.
class FullEditorImportHolder final : public FController
{
public:
    // The browser's first reference belongs to this holder and is given back in the destructor.
    FullEditorImportHolder(VstSampler* sampler, const char* name) : browser(new ImportController(sampler, name)) {}
    ~FullEditorImportHolder() override { browser->decrementRefCount(); }
    FullEditorImportHolder(const FullEditorImportHolder&) = delete;
    FullEditorImportHolder& operator=(const FullEditorImportHolder&) = delete;
    // A copy would give back the same single reference a second time, so no clone is made.
    CmObject* clone() const override { return nullptr; }
    CmObject* getObject() override { return browser; }
    int32_t handleMessage(FMessage* message) override { return browser->handleMessage(message); }
    UValue* getValue(const char* name) override { return browser->getValue(name); }
    bool checkCondition(const char* name) override { return browser->checkCondition(name); }
    IController* getSubController(const char* name) override { return browser->getSubController(name); }
    UView* createView(FViewNode* node, UIDescription* description) override
    {
        return browser->createView(node, description);
    }
    UView* viewCreated(UView* view, FViewNode* node) override { return browser->viewCreated(view, node); }
    void viewsCreated(UView* view, FViewNode* node) override { browser->viewsCreated(view, node); }
    IViewStorage* getViewStorage() override { return browser->getViewStorage(); }

private:
    ImportController* browser;
};

// One page of the full editor: its name and how it is made.
struct FullEditorPage
{
    const char* name;
    IController* (*make)(VexoraFullEditor* editor);
};

// Page must derive from VsEditorController and have a constructor taking the editor. The result
// carries its first reference, which fullEditorAppend takes over.
template<class Page>
IController* makeFullEditorPage(VexoraFullEditor* editor)
{
    return static_cast<VsEditorController*>(new Page(editor));
}

// The import page is built from the sampler instead of the editor, and it needs the holder to be
// counted, so the template does not fit it.
IController* makeFullEditorImport(VexoraFullEditor* editor)
{
    return new FullEditorImportHolder(editor->getSampler(), "import");
}

// The order of the rows becomes the order of the pages in the controller list. The names are also
// lookup keys: "waveLoop", for one, is what zoneCommand searches for.
constexpr FullEditorPage kFullEditorPages[] = {
    {"options", makeFullEditorPage<VsOptionsEditorController>},
    {"global", makeFullEditorPage<VsGlobalEditorController>},
    {"import", makeFullEditorImport},
    {"sound", makeFullEditorPage<VsSoundEditorController>},
    {"list", makeFullEditorPage<VsListEditorController>},
    {"waveLoop", makeFullEditorPage<VsWaveLoopEditorController>},
    {"modulation", makeFullEditorPage<VsModulationController>},
    {"megatrigg", makeFullEditorPage<VsMegatriggController>},
    {"alternate", makeFullEditorPage<VsAlternateController>},
    {"macro", makeFullEditorPage<VsMacroController>},
};

// The floating panels showing a page of the editor.
struct FullEditorPanel
{
    const char* panel;
    const char* page;
};
// Each page name is looked up in the controller list and must match it exactly; note the single g
// in "megatrigPanel" and the double in "megatrigg". No row of the page table makes
// "quickControls", so it can only come from a controller already in the list.
constexpr FullEditorPanel kFullEditorPanels[] = {
    {"modulationPanel", "modulation"},
    {"megatrigPanel", "megatrigg"},
    {"alternatePanel", "alternate"},
    {"quickControlsPanel", "quickControls"},
};

// Adds controller under name as the list's last entry; the list keeps the
// only reference.
void fullEditorAppend(FControllerList& list, const char* name, IController* controller)
{
    // Adopting takes over the caller's reference and drops it on return, after the list has taken
    // its own. Callers must not release the controller themselves.
    const CmRef<IController> made = CmRef<IController>::adopt(controller);
    list.addController(name, made.get());
}

}  // namespace

VexoraFullEditor::VexoraFullEditor(VstSampler* sampler) : VexoraEditor(sampler) {}

std::string VexoraFullEditor::getSkinFile(const char* contents)
{
    // No separator is added, so contents must end with one: "/x/Contents/" gives
    // "/x/Contents/Resources/skin/fulleditor.xml". Null or empty contents give an empty path,
    // which setUpEditor takes as no skin.
    return contents && *contents ? std::string(contents) + "Resources/skin/fulleditor.xml" : std::string();
}

bool VexoraFullEditor::setUpEditor()
{
    const std::string skin = getSkinFile(getSampler() ? getSampler()->getDirectory() : nullptr);
    // With an error code the file test reports failure as false instead of throwing. A missing
    // skin does not stop the set-up.
    std::error_code noSkin;
    if (!skin.empty() && std::filesystem::is_regular_file(skin, noSkin) && UApplication::get())
    {
        // Loaded before the base set-up runs, so that set-up already finds the skin in place.
        FNPath path = FNPath::FNPathFromNative(skin.c_str(), FPath::kFile);
        loadSkinOnce(&path);
    }
    return VexoraEditor::setUpEditor();
}

bool VexoraFullEditor::afterSetUp()
{
    // The pages and panels must exist before the base class continues; if they cannot be made, its
    // part is skipped.
    return createSubControllers() && VexoraEditor::afterSetUp();
}

bool VexoraFullEditor::createSubControllers()
{
    FControllerList& list = getSubControllers();
    for (const FullEditorPage& page : kFullEditorPages)
    {
        // A page the main editor's set-up made already moves to its place.
        if (IController* existing = list.getSubController(page.name))
        {
            // Removal may drop the list's last reference, so one is taken first. fullEditorAppend
            // then consumes it, which leaves the count balanced.
            existing->retain();
            list.removeController(existing);
            fullEditorAppend(list, page.name, existing);
            continue;
        }
        fullEditorAppend(list, page.name, page.make(this));
    }
    // Panels made earlier are kept, so a second call moves the pages to the end again but builds
    // no second set.
    if (list.getSubController("panels"))
        return true;
    // Made after the loop, because each panel needs its page to be in the list already.
    auto* panels = new VstPanelController;
    for (const FullEditorPanel& panel : kFullEditorPanels)
        panels->addPanel(panel.panel, list.getSubController(panel.page), kPanelStyle);
    // A second browser, separate from the "import" page, so the window and the page each have
    // their own. The local reference ends with this method, and the panels keep the holder alive
    // from then on.
    const CmRef<FullEditorImportHolder> importPanel =
        CmRef<FullEditorImportHolder>::adopt(new FullEditorImportHolder(getSampler(), "importPanel"));
    panels->addPanel("importBrowserWindow", importPanel.get(), kImportWindowStyle);
    fullEditorAppend(list, "panels", panels);
    return true;
}

// ----- zone commands ----------------------------------------------------------------------

bool VexoraFullEditor::performLoopAction(VstSample* zone, const char* category, const char* name)
{
    return zoneCommand(zone, category, name);
}

void VexoraFullEditor::copyLoops(VstSample* zone, bool toRelease)
{
    UController* controller = UController::get();
    // The modifier is read when the command runs. Without a controller it counts as not pressed,
    // and only the given zone is copied.
    const bool everySelected = controller && (controller->getKeyModifiers() & kFullEditorCommandKey) != 0;
    // The zone must not be null, which zoneCommand has checked. A zone outside any patch has no
    // program, so even with the modifier pressed just that zone is copied.
    VstSamplerPatch* owner = zone->getOwnerPatch();
    VstSamplerPatch* program = owner ? owner->getProgram() : nullptr;
    // The voices read the loops while they play: the copies are made under
    // the sampler's zone edit gate.
    {
        // The inner block ends the guard before the change is announced, so listeners do not run
        // while the gate is held.
        ZoneEditGuard gate(getSampler());
        if (everySelected && program)
        {
            if (toRelease)
                program->copyLoopToReleaseLoopRecursive(true);
            else
                program->copyReleaseLoopToLoopRecursive(true);
        }
        else if (toRelease)
            zone->copyLoopToReleaseLoop();
        else
            zone->copyReleaseLoopToLoop();
    }
    changed(IVsEditor::kSelectedZoneChanged);
}

bool VexoraFullEditor::zoneCommand(VstSample* zone, const char* category, const char* name)
{
    if (!zone || !name)
        return false;
    // The category only admits the command; after that the name alone decides, so "Left" works
    // under "Loop" as well as under "Navigate".
    if (!fullEditorNameIs(category, "Loop") && !fullEditorNameIs(category, "Navigate") &&
        !fullEditorNameIs(category, "Edit"))
        return false;
    // Every command needs the page to exist, even the two copies that never use it.
    auto* page = cmCast<VsWaveLoopEditorController>(findSubController("waveLoop", "VsWaveLoopEditorController"));
    if (!page)
        return false;
    // The numbers passed below choose the target: selectLoop takes 0 for the loop and 1 for the
    // release loop, and locate takes 0 and 1 for the loop's start and end, 2 and 3 for left and
    // right. An unknown name returns false.
    if (fullEditorNameIs(name, "Zoom to Loop"))
        page->zoomToLoop();
    else if (fullEditorNameIs(name, "Zoom to Start/End Offsets"))
        page->zoomToOffsets();
    else if (fullEditorNameIs(name, "Zoom Full"))
        page->zoomFull();
    else if (fullEditorNameIs(name, "Start/End Offsets to Loop"))
        page->offsetsToLoop();
    else if (fullEditorNameIs(name, "Loop to Start/End Offsets"))
        page->loopToOffsets();
    else if (fullEditorNameIs(name, "Copy Loop to Release Loop"))
        copyLoops(zone, true);
    else if (fullEditorNameIs(name, "Copy Release Loop to Loop"))
        copyLoops(zone, false);
    else if (fullEditorNameIs(name, "Select Loop"))
        page->selectLoop(0, true);
    else if (fullEditorNameIs(name, "Select Release Loop"))
        page->selectLoop(1, true);
    else if (fullEditorNameIs(name, "Locate Start Loop"))
        page->locate(0);
    else if (fullEditorNameIs(name, "Locate End Loop"))
        page->locate(1);
    else if (fullEditorNameIs(name, "Left"))
        page->locate(2);
    else if (fullEditorNameIs(name, "Right"))
        page->locate(3);
    else if (fullEditorNameIs(name, "Select All"))
        page->selectAll();
    else if (fullEditorNameIs(name, "Play Loop"))
        page->togglePlayLoop();
    else
        return false;
    return true;
}

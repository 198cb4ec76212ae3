/*
 * Keeps the sampler's main editor alive inside a host: it opens and closes the window, builds the
 * views from the skin, answers the skin's lookups by name and turns messages into page changes,
 * commands and status values. Set-up creates the editor's own values and sub-controllers first,
 * because the views made on opening look them up. Closing drops the views, the parameter values
 * and the table of parameter names, while the page and the editor's own values stay for the next
 * opening. Between those two, the idle message drives the periodic work: it drains what the engine
 * reported, refreshes the status values at intervals and steps the trackball's animation.
 */
#include "editor/main/vexoraeditor.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "gui/commands/gaction.h"
#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "browser/archives/archivedialogs.h"
#include "editor/main/editoractions.h"
#include "editor/controls/ctrackball.h"
#include "editor/main/editorfileoperations.h"
#include "editor/keyboard/keyboardview.h"
#include "editor/main/trackballanimation.h"
#include "editor/main/vexorachildwindow.h"
#include "editor/main/vstooltipdisplay.h"
#include "editor/main/vstopeditor.h"
#include "editor/pages/vskeyzonespage.h"
#include "editor/params/vstsamplerparameter.h"
#include "editor/startup/vexoratext.h"
#include "engine/categories/patchcategorynames.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/samplepool/vstsamplespool.h"
#include "engine/sampler/vstsampler.h"
#include "engine/samplervoices/vstsamplervoices.h"
#include "engine/streaming/afilestreamer.h"
#include "engine/zones/zoneparametertable.h"
#include "gui/application/uapplication.h"
#include "gui/customviews/ucustomviewsettings.h"
#include "gui/dialogs/ucommondialog.h"
#include "gui/dialogs/udialogcontroller.h"
#include "gui/drawing/ucolor.h"
#include "io/paths/fnpath.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/umenu.h"
#include "gui/schemes/uscheme.h"
#include "gui/shell/ucontroller.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/views/fviewnode.h"
#include "gui/values/uvalue.h"
#include "gui/views/uview.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/uwindow.h"
#include "gui/windows/uwindowplane.h"
#include "platform/audiounit/hostapplication.h"
#include "plugin/adapters/cbitmap.h"
#include "plugin/adapters/cdrawcontext.h"
#include "plugin/adapters/cview.h"
#include "plugin/memory/countedallocators.h"
#include "plugin/panels/vstpanelcontroller.h"
#include "plugin/shell/upluginapplication.h"
#include "plugin/system/documentlauncher.h"
#include "plugin/util/numericroutines.h"

CM_DEFINE_CLASS_RECORD(VexoraEditor, VstSamplerEditor, nullptr, 0)

namespace
{

// Shared by the editors in the process. The order counts: hostSupportsResize() checks the version
// of the first entry, while a match further down refuses resizing whatever the version.
std::vector<std::string> vexoraNonResizingHosts;
// Also shared between editors, so the warning appears once however many are open, until
// setMemoryWarningShown(false) allows it again.
bool vexoraMemoryWarningShown = false;

// The page values 100..106, in page order.
constexpr const char* kVexoraPageValueNames[VexoraEditor::kPageCount] = {
    "globalEditor", "keyzonesEditor", "loopEditor", "soundEditor", "importEditor", "optionsEditor", "macroEditor",
};

// Right-clicks on these classes are clicks on the editor's background.
constexpr const char* kVexoraBackgroundClasses[] = {"CFrame", "UImage", "UBaseView", "UView", "UChildWindow", "ULabel"};

// The first version byte and the second above which the first host of the
// list resizes.
constexpr uint32_t kVexoraResizingMajorAbove = 5;
constexpr uint32_t kVexoraResizingMinorAbove = 0x43;

// The array reference fixes the buffer at 64 characters, so a caller cannot pass a smaller one.
// Without a plug-in or a product string the answer is false, and the callers then fall back to
// their defaults without reading the text.
bool vexoraHostIdentifier(CPlugIn* plugin, char (&text)[64])
{
    return plugin && plugin->getHostProductString(text);
}

}  // namespace

// The names are constants, so the caller has nothing to free. A page outside 0 to 6 gives null
// instead of reading past the table.
const char* VexoraEditor::getPageName(int32_t page)
{
    return page >= 0 && page < kPageCount ? kVexoraPageValueNames[page] : nullptr;
}

// Hands back the list it replaces, so that a caller can put it back later.
std::vector<std::string> VexoraEditor::setNonResizingHosts(std::vector<std::string> bundleIdentifiers)
{
    return std::exchange(vexoraNonResizingHosts, std::move(bundleIdentifiers));
}

bool VexoraEditor::wasMemoryWarningShown()
{
    return vexoraMemoryWarningShown;
}

void VexoraEditor::setMemoryWarningShown(bool state)
{
    vexoraMemoryWarningShown = state;
}

VexoraEditor::VexoraEditor(VstSampler* sampler)
    : VstSamplerEditor(sampler), sampler(sampler), animation(new TrackBallAnimation(this)),
      actions(std::make_unique<EditorActions>(*this)), files(std::make_unique<EditorFileOperations>(*this))
{
}

// A copy takes over the state and the lists of sub-controllers and view settings, but makes its
// own animation, actions and file operations, since these refer to the editor they work for. File
// operations installed with setFiles() are therefore not carried over. The reference in copiedFrom
// keeps the original alive at least as long as the copy, because the two share sub-controllers.
VexoraEditor::VexoraEditor(const VexoraEditor& other)
    : VstSamplerEditor(other), CControlListener(other), sampler(other.sampler),
      externalEditor(other.externalEditor ? strdup(other.externalEditor) : nullptr),
      diskActivityCountdown(other.diskActivityCountdown), dropoutCountdown(other.dropoutCountdown),
      currentPage(other.currentPage), requestedPage(other.requestedPage), comparedPage(other.comparedPage),
      commandTargetZone(other.commandTargetZone), commandTargetPatch(other.commandTargetPatch),
      keySwitchKey(other.keySwitchKey), idleCounter(other.idleCounter), showSampleRange(other.showSampleRange),
      savedSelectMode(other.savedSelectMode), outsideCommand(other.outsideCommand),
      contextMenuOpen(other.contextMenuOpen), trackBallPlayed(other.trackBallPlayed), busy(other.busy),
      editorValues(other.editorValues), parameterValues(other.parameterValues), subControllers(other.subControllers),
      viewSettings(other.viewSettings), animation(new TrackBallAnimation(*other.animation)),
      hostParameters(other.hostParameters), notedChannel(other.notedChannel.load()),
      hostParametersKnown(other.hostParametersKnown), actions(std::make_unique<EditorActions>(*this)),
      files(std::make_unique<EditorFileOperations>(*this)),
      copiedFrom(CmRef<CmObject>::retain(const_cast<CmObject*>(static_cast<const CmObject*>(&other))))
{
    // The copied values still name the original as their controller. Both lists are moved to this
    // editor, or changes made through the copy would be reported to the other one.
    const CmObject* original = static_cast<const CmObject*>(&other);
    editorValues.moveController(original, this);
    parameterValues.moveController(original, this);
    // The animation moves the copy's trackball, and the copy has none yet.
    animation->editor = this;
    // The copied animation may be in the middle of a run, and the idle message would then step it
    // with no trackball to move.
    animation->stop();
}

VexoraEditor::~VexoraEditor()
{
    // Closing still uses the actions, the sub-controllers and the animation, so it comes before
    // any of them is taken apart.
    close();
    // The editor has been an idle receiver since its set-up, and a "ForceUpdate" posted by open()
    // may still be waiting. Both must go here, or a message would reach a destroyed object.
    if (UController* controller = UController::get())
        controller->removeIdleReceiver(this);
    if (FMessenger* messenger = FMessenger::getGlobal())
        messenger->cancelPostedMessages(static_cast<CmObject*>(this), nullptr);
    while (subControllers.getCount() > 0)
        subControllers.removeController(subControllers.getControllerAt(0));
    while (viewSettings.getCount() > 0)
        viewSettings.removeController(viewSettings.getControllerAt(0));
    std::free(externalEditor);
    delete animation;
    // Last: the copied editor may go with this reference, and with it the
    // sub-controllers this copy shared.
    copiedFrom = nullptr;
}

// ----- the host's side ------------------------------------------------------------------

void VexoraEditor::getRect(FTypes::Rect& rect)
{
    // The low window is used on the macro page alone, and there only when the host can follow a
    // change of size. Any other host gets the full height from the start, so that changing pages
    // never needs a resize.
    const int32_t height = currentPage == kMacroPage && hostSupportsResize() ? kMacroHeight : kFullHeight;
    rect = FTypes::Rect(0, 0, kWidth, height);
}

// A host that cannot be identified, or that is not in the list, counts as able to resize.
bool VexoraEditor::hostSupportsResize() const
{
    char identifier[64] = {};
    if (!vexoraHostIdentifier(plugin, identifier))
        return true;
    for (size_t i = 0; i < vexoraNonResizingHosts.size(); ++i)
    {
        if (vexoraNonResizingHosts[i] != identifier)
            continue;
        // From the second entry on, a match settles the question; only the entry at index 0 goes
        // on to the version test.
        if (i > 0)
            return false;
        const uint32_t version = uint32_t(plugin->getHostVendorVersion());
        return (version >> 24) > kVexoraResizingMajorAbove && ((version >> 16) & 0xFF) > kVexoraResizingMinorAbove;
    }
    return true;
}

uint32_t VexoraEditor::getWindowStyle() const
{
    // The identifier is compared by its beginning, so variants that share the prefix match too.
    // The last old version is itself included, and an unidentified host gets the normal style.
    char identifier[64] = {};
    if (vexoraHostIdentifier(plugin, identifier) &&
        std::strncmp(identifier, kOldHostPrefix, std::strlen(kOldHostPrefix)) == 0 &&
        plugin->getHostVendorVersion() <= kOldHostLastVersion)
        return kOldHostStyle;
    return kWindowStyle;
}

// The cast holds because open() installs a VexoraChildWindow. The result is null while the editor
// is closed.
VexoraChildWindow* VexoraEditor::getWindow() const
{
    return static_cast<VexoraChildWindow*>(getWindowView());
}

// Answers false, and changes nothing, when a window is already there. The order matters: the
// window must be installed before buildRootView(), which does nothing without one, and the size is
// taken from the page that is current at this moment.
bool VexoraEditor::open(void* window)
{
    if (getWindowView())
        return false;
    FTypes::Rect rect;
    getRect(rect);
    auto* made = new VexoraChildWindow(static_cast<PlatformWindow*>(window), rect, this, getWindowStyle(), nullptr);
    setWindowView(made, window);
    // The tooltip display keeps a pointer to the window as its root; close() sets it back to null.
    if (auto* tips = cmCast<UToolTipDisplay>(findSubController("tipDisplay", "UToolTipDisplay")))
        tips->setFixedRoot(made);
    made->setController(static_cast<IController*>(this));
    setImportEditorRegistered(true);
    buildRootView();
    made->show();
    idleCounter = 0;
    setIdleReceivers(true);
    // Posted rather than done at once: the whole window is invalidated when the message is
    // delivered, after opening has finished.
    if (FMessenger* messenger = FMessenger::getGlobal())
        messenger->post(static_cast<CmObject*>(this), new FMessage("ForceUpdate"));
    return true;
}

void VexoraEditor::close()
{
    // A note "Play" still holds stops with the window.
    actions->finishPlayedNote();
    // Done before the test for a window, because setUpEditor() registers the import editor too,
    // without opening one.
    setImportEditorRegistered(false);
    UWindow* window = getWindowView();
    if (!window)
        return;
    // A copy sharing the window of the editor it copied only gives back its
    // reference: the window, its views and the shared pages stay that
    // editor's.
    if (sharesWindow)
    {
        VSTPluginEditor::close();
        return;
    }
    setIdleReceivers(false);
    // The host may close the editor while one of its dialogs runs a modal
    // loop: the dialogs go, and the window is released only after the loop's
    // current event, which may still be working on it.
    UController* controller = UController::get();
    bool deferred = false;
    if (controller && controller->isInModalLoop())
    {
        if (UDesktop* desktop = UDesktop::get())
        {
            // The loop works on a copy of the list, since closing a dialog can change the plane's
            // own.
            const std::vector<UView*> modal = desktop->getModalPlane()->getWindows();
            for (UView* view : modal)
                if (auto* dialog = cmCast<UWindow>(view))
                {
                    controller->endModal(dialog);
                    dialog->close();
                }
        }
        // This extra reference keeps the window in existence through the base class's close()
        // below. It is given back by deferRelease() at the end, so the two have to stay paired.
        window->incrementRefCount();
        deferred = true;
    }
    if (auto* panels = cmCast<VstPanelController>(findSubController("panels", "VstPanelController")))
        panels->closeAllPanels(false);
    // The host takes its pane away whatever runs: the window closes even
    // while a modal window (a loop's dialog, a progress window) is up.
    const bool closeInModal = UWindow::getAllowCloseInModal();
    // The setting applies to windows in general, not just this one, so the earlier value is saved
    // and restored around the close.
    UWindow::setAllowCloseInModal(true);
    VSTPluginEditor::close();
    UWindow::setAllowCloseInModal(closeInModal);
    // The views are gone with the window, and these pointers would dangle. A leftover pointer
    // would also stop createView() from making that view at the next opening, as it makes one only
    // while its pointer is null.
    clearViewReferences();
    if (auto* tips = cmCast<UToolTipDisplay>(findSubController("tipDisplay", "UToolTipDisplay")))
    {
        tips->detach();
        tips->setFixedRoot(nullptr);
    }
    // getValue() gives out plain pointers to these values, so they are removed only after the
    // window and its views have closed. The table of names goes as well and is built again on the
    // first lookup after the next opening.
    parameterValues.removeAll();
    hostParameters.clear();
    hostParametersKnown = false;
    // The flag is set only where a controller was found, so the pointer needs no second test here.
    if (deferred)
        controller->deferRelease(window);
}

void VexoraEditor::setIdleReceivers(bool add)
{
    UController* controller = UController::get();
    if (!controller)
        return;
    // These two sub-controllers get idle messages just while the window is open, unlike the
    // editor, which receives them from its set-up on. One that is not registered, or that has no
    // object, is skipped.
    for (const char* name : {"options", "alternate"})
    {
        IController* sub = subControllers.getSubController(name);
        CmObject* object = sub ? sub->getObject() : nullptr;
        if (!object)
            continue;
        if (add)
            controller->addIdleReceiver(object);
        else
            controller->removeIdleReceiver(object);
    }
}

// ----- set-up and the views ----------------------------------------------------------------

void VexoraEditor::buildRootView()
{
    // Replaces whatever the window shows with the view tree for the current page. The macro page
    // has a tree of its own; the other pages share "editor", whose "editorFrame" is filled for the
    // page in createView().
    UWindow* window = getWindowView();
    if (!window)
        return;
    window->removeAll();
    // Has to come before the new tree is created, because createView() refuses a keyboard, frame
    // or trackball while the pointer to the previous one is still set.
    clearViewReferences();
    const char* name = currentPage == kMacroPage ? "macroEditor" : "editor";
    if (UView* root = UIWizard::getInstance()->createViewByName(name, static_cast<IController*>(this), nullptr))
        window->addChild(root);
}

void VexoraEditor::clearViewReferences()
{
    // Forgets the pointers without deleting the views, which belong to the window's tree. The
    // animation stops with them, so that no idle pass steps a trackball that is gone.
    setKeyboardView(nullptr);
    pageFrame = nullptr;
    trackBall = nullptr;
    animation->stop();
    if (auto* top = cmCast<VsTopEditor>(findSubController("topEditor", "VsTopEditor")))
        top->forgetViews();
}

bool VexoraEditor::loadSkin()
{
    UIWizard* wizard = UIWizard::getInstance();
    // The conditions are added before the skin is loaded, and also when there turns out to be no
    // skin file.
    wizard->addCondition("AudioUnit");
    wizard->addCondition("MacOS");
    // The skin pack goes into the toolkit's application; without one (and
    // outside a bundle) there is nothing to load it into.
    const std::string file = getSkinFile(sampler ? sampler->getDirectory() : nullptr);
    if (file.empty() || !UApplication::get())
        return false;
    FNPath path = FNPath::FNPathFromNative(file.c_str(), FPath::kFile);
    return loadSkinOnce(&path);
}

std::string VexoraEditor::getSkinFile(const char* contents)
{
    // The two parts are joined as they are, so the separator has to come from one of them. A null
    // or empty directory gives an empty string, which loadSkin() takes as no skin.
    return contents && *contents ? std::string(contents) + kSkinFile : std::string();
}

bool VexoraEditor::setUpEditor()
{
    // The result is not used: set-up goes on without a skin, so the values and sub-controllers
    // exist either way.
    loadSkin();
    createCoreValues();
    // 2. The edit modes, the selection status and the voice peak, then the
    // page values.
    const bool selectEdit = sampler && (sampler->getOptionBits() & VstSampler::kOptionEditor) != 0;
    // Here and below, a value is added only if none of that name exists, so running set-up again
    // leaves no duplicates and keeps values that others already point to.
    if (!editorValues.findValue("RelativeEditMode"))
        editorValues.addBoolValue(this, 200, "RelativeEditMode");
    if (!editorValues.findValue("SelectEditMode"))
        editorValues.addBoolValue(this, 201, "SelectEditMode");
    editorValues.setValueByName("SelectEditMode", selectEdit ? 1 : 0);
    if (!editorValues.findValue("SelectionStatus"))
        editorValues.addIntValue(0, 3, this, 202, "SelectionStatus");
    if (!editorValues.findValue("VoicesAllocatedMax"))
        editorValues.addIntDefValue(0, 1024, 0, this, 241, "VoicesAllocatedMax");
    if (!editorValues.findValue("VoicesAllocatedMaxReset"))
        editorValues.addBoolValue(this, 242, "VoicesAllocatedMaxReset");
    editorValues.setValueByName("SelectEditMode", selectEdit ? 1 : 0);
    savedSelectMode = selectEdit;
    for (int32_t page = 0; page < kPageCount; ++page)
        if (!editorValues.findValue(kVexoraPageValueNames[page]))
            editorValues.addBoolValue(this, kFirstPageTag + page, kVexoraPageValueNames[page]);
    // 3.
    setPage(kMacroPage);
    // 4. The list keeps its own reference of each.
    if (!subControllers.getSubController("tipDisplay"))
    {
        const CmRef<VsToolTipDisplay> tips = CmRef<VsToolTipDisplay>::adopt(new VsToolTipDisplay);
        subControllers.addController("tipDisplay", tips.get());
    }
    if (!subControllers.getSubController("topEditor"))
    {
        const CmRef<VsTopEditor> top = CmRef<VsTopEditor>::adopt(new VsTopEditor(static_cast<IController*>(this)));
        subControllers.addController("topEditor", top.get());
    }
    // 5.
    afterSetUp();
    // 6.
    if (UIDescription* description = UIWizard::getInstance()->peekDescription())
        if (const CmRef<UCustomViewSettings> settings =
                CmRef<UCustomViewSettings>::adopt(description->createCustomViewSettings("macroEditorViewSettings")))
            viewSettings.addController("macroEditorViewSettings", settings->asController());
    // 7.
    findExternalEditor();
    // 8.
    if (FDefaultPool* pool = FDefaultPool::get())
    {
        int32_t show = 0;
        // The default of showSampleRange stands unless the setting is stored; a stored number
        // above zero turns the range on.
        if (pool->getInt("General", "Show Samples Range on Keyboard", &show))
            showSampleRange = show > 0;
        // 9. The user's names of the five favourites.
        for (int32_t n = 1; n <= 5; ++n)
        {
            char key[16];
            std::snprintf(key, sizeof key, "Fav%d", n);
            // The stored keys count from 1 and the categories from 0, so "Fav1" names category 0
            // and "Fav5" category 4. A key that is not stored leaves the built-in name.
            if (const char* name = pool->getString("Favorites", key))
                setUserSubCategoryName(n - 1, name);
        }
    }
    setImportEditorRegistered(true);
    // 10.
    update(kCurrentProgramChanged);
    update(kSelectedZoneChanged);
    refreshChannelState();
    if (UController* controller = UController::get())
    {
        // Registered at set-up and not in open(), so that the engine's reports are still drained
        // while the window is closed. The destructor takes the editor out again.
        controller->addIdleReceiver(this);
        idleReceiver = true;
    }
    return true;
}

// Only the first start sets the editor up; later starts leave its values and page as they are.
void VexoraEditor::instrumentStarted(bool first)
{
    if (first)
        setUpEditor();
}

// Returns the earlier state, so that nested busy sections can each restore what they found instead
// of ending the outer one.
bool VexoraEditor::setBusy(bool state)
{
    return std::exchange(busy, state);
}

// Exactly one page value is on afterwards: page 3 sets the value with tag 103 to 1 and the other
// six to 0. A number outside the range turns all of them off.
void VexoraEditor::showPageValue(int32_t page)
{
    for (int32_t i = 0; i < kPageCount; ++i)
        editorValues.setValueByTag(kFirstPageTag + i, i == page ? 1 : 0);
}

bool VexoraEditor::startTrackBallAnimation()
{
    return animation->start(trackBall);
}

// Makes the three views that need this editor's own classes or pointers, chosen by the node's name
// and each at most once per view tree. Null for any other name, or for a repeated one, means that
// this editor supplies no view for the node.
UView* VexoraEditor::createView(FViewNode* node, UIDescription* /*description*/)
{
    if (!node)
        return nullptr;
    const char* name = node->getName();
    const URect rect = node->getRect();
    if (std::strcmp(name, "editorFrame") == 0 && !pageFrame)
    {
        // Stored before setPage(), so that the page change can find the frame it is to fill.
        pageFrame = new UView(rect, nullptr);
        setPage(currentPage);
        return pageFrame;
    }
    if (std::strcmp(name, "keyboard") == 0 && !getKeyboardView())
        return createKeyboard(rect);
    if (std::strcmp(name, "trackBall") == 0 && !trackBall)
    {
        const bool selectEdit = sampler && (sampler->getOptionBits() & VstSampler::kOptionEditor) != 0;
        CmRef<CBitmap> knob =
            CmRef<CBitmap>::adopt(CBitmap::create(selectEdit ? "bmTrackBallGlow" : "bmTrackBallGlow2"));
        CmRef<CBitmap> background =
            selectEdit ? CmRef<CBitmap>() : CmRef<CBitmap>::adopt(CBitmap::create("bmTrackBallRedBack"));
        auto* ball = new CSmoothTrackBall(CRect(rect.left, rect.top, rect.right, rect.bottom), this, 0, knob.get(),
                                          background.get());
        ball->positionMode = true;
        ball->centreReturn = true;
        ball->setWheelIncrement(0.05f);
        // valueChanged() recognises the trackball by this pointer and the animation moves it
        // through the same one.
        trackBall = ball;
        return ball;
    }
    return nullptr;
}

UView* VexoraEditor::createKeyboard(const URect& rect)
{
    auto* keyboard = new KeyboardView(CRect(rect.left, rect.top, rect.right, rect.bottom), this, sampler);
    // The keyboard is stored before the key zones page is told about it and before the marks are
    // refreshed, since both steps are about the editor's current keyboard.
    setKeyboardView(keyboard);
    if (VsKeyZonesPage* page = keyZonesPageOf(subControllers.getSubController("keyzones")))
        page->keyboardCreated();
    // The scheme's two colours of keys with zones, when it has both.
    UColor first, second;
    if (UScheme* scheme = UScheme::getMainScheme())
        if (scheme->findSkinColor("kbUsedKey1", first) && scheme->findSkinColor("kbUsedKey2", second))
            keyboard->setGroupColours(CRgbaColor::fromColor(first), CRgbaColor::fromColor(second));
    keyboard->setMergeGroupRuns(false);
    keyboard->markDirty(true);
    refreshKeyboardMarks(true);
    refreshKeyboardMarks(false);
    return keyboard;
}

// ----- the skin's questions --------------------------------------------------------------------

UValue* VexoraEditor::getValue(const char* name)
{
    if (!name || !*name)
        return nullptr;
    // The editor's own values come first, so one of them hides a parameter of the same name.
    if (UValue* own = editorValues.getValue(name))
        return own;
    // A name without the prefix ends here with null. With it, the rest is taken as a host
    // parameter's name: a value already made since opening is reused, and otherwise one is created
    // from the parameter's index.
    const size_t prefix = std::strlen(kParameterPrefix);
    if (std::strncmp(name, kParameterPrefix, prefix) != 0)
        return nullptr;
    const char* rest = name + prefix;
    if (UValue* made = parameterValues.getValue(rest))
        return made;
    const int32_t index = findHostParameter(rest);
    return index >= 0 ? createParameterValue(index) : nullptr;
}

int32_t VexoraEditor::findHostParameter(const char* name)
{
    if (!sampler || !name || !*name)
        return -1;
    if (!hostParametersKnown)
    {
        // One pass over every host parameter per open instead of one per
        // lookup; the first index of a name wins, as a scan would find it.
        hostParameters.clear();
        // The global parameters and every channel's zone parameters.
        const int32_t count = zoneparam::kHostIndexOffset + zoneparam::kHostParameterCount * VstSampler::kChannelCount;
        for (int32_t index = 0; index < count; ++index)
        {
            char text[kParameterNameSize] = {};
            sampler->getParameterName(index, text);
            // A name may fill the buffer completely; the last byte is forced to zero so that the
            // text always ends. Parameters without a name are left out of the table.
            text[kParameterNameSize - 1] = 0;
            if (text[0])
                hostParameters.emplace(text, index);
        }
        hostParametersKnown = true;
    }
    const auto found = hostParameters.find(name);
    return found == hostParameters.end() ? -1 : found->second;
}

// The tag is the host parameter's index, the same number getValue() uses when it creates one. A
// value made by either way is therefore found by the other, and no parameter gets two.
UValue* VexoraEditor::getParameterValue(int32_t tag)
{
    if (UValue* value = parameterValues.findValueByTag(tag))
        return value;
    return createParameterValue(tag);
}

// Does not look for an existing value; the callers do that first, and a new caller must too, or
// the list would hold the same tag twice.
UValue* VexoraEditor::createParameterValue(int32_t tag)
{
    if (!sampler)
        return nullptr;
    char name[kParameterNameSize] = {};
    sampler->getParameterName(tag, name);
    name[kParameterNameSize - 1] = 0;
    return parameterValues.addValue(VstSamplerParameter::make(sampler, tag), nullptr, tag, name);
}

// Sub-controllers are searched before the view settings, so a shared name finds the
// sub-controller.
IController* VexoraEditor::getSubController(const char* name)
{
    if (IController* found = subControllers.getSubController(name))
        return found;
    return viewSettings.getSubController(name);
}

// The page conditions follow currentPage, so an answer holds only until the page changes. The two
// names at the end are true in every state, and unknown names are false.
bool VexoraEditor::checkCondition(const char* name)
{
    if (!name)
        return false;
    if (std::strcmp(name, "isGlobalEditor") == 0)
        return currentPage == kGlobalPage;
    if (std::strcmp(name, "isSoundEditor") == 0)
        return currentPage == kSoundPage;
    if (std::strcmp(name, "isMacroEditor") == 0)
        return currentPage == kMacroPage;
    if (std::strcmp(name, "isNoResize") == 0)
        return !hostSupportsResize();
    return std::strcmp(name, "isVexoraForOrvelune") == 0 || std::strcmp(name, "RAMSaveOption") == 0;
}

// ----- messages ----------------------------------------------------------------------------------

int32_t VexoraEditor::handleMessage(FMessage* message)
{
    if (!message)
        return 0;
    if (message->isName("Idle"))
    {
        if (sampler)
            sampler->releaseEditState();
        // What the voices reported keeps the values current while the
        // window is closed too; the views' reactions wait for a window.
        drainNotifications();
        if (!getWindowView())
            return 1;
        // The old count is tested, and the pass that refreshes starts again at 0, so a refresh
        // comes every kStatusInterval + 2 passes. With an interval of 3, the counts tested are 0,
        // 1, 2, 3 and 4, and the fifth pass refreshes.
        if (idleCounter++ > kStatusInterval)
        {
            idleCounter = 0;
            updateStatus();
        }
        applyPlayedKeys();
        if (animation->running)
            animation->step(trackBall);
        return 1;
    }
    // A timer the actions do not recognise as theirs goes on to the handlers below.
    if (message->isName("Timer") && actions->takeTimer(message))
        return 1;
    if (message->isName("setEditor"))
    {
        setEditorPage(int32_t(message->getInt("select")));
        return 1;
    }
    if (message->isName("MenuSelect"))
    {
        auto* item = cmCast<UMenuItem>(message->getObject("MenuItem"));
        return item ? (menuSelected(item) ? 1 : 0) : -1;
    }
    if (message->isName("ForceUpdate"))
    {
        if (UWindow* window = getWindowView())
            window->invalidate();
        return 1;
    }
    // Any answer but 0 ends the search, -1 included; the base class sees only what nobody has
    // answered.
    if (const int32_t answer = handleControllerMessage(message))
        return answer;
    return VstSamplerEditor::handleMessage(message);
}

int32_t VexoraEditor::handleControllerMessage(FMessage* message)
{
    if (message->isName("RightMouseClick"))
    {
        if (const int32_t answer = handleRightMouseClick(message))
            return answer;
    }
    else if (message->isName("Interpret"))
    {
        UController* controller = UController::get();
        UView* focus = controller ? controller->getFocusView() : nullptr;
        // kNoFocus is a marker and not a view, so it is ruled out before anything is called on it.
        UView* focusWindow = focus && focus != UController::kNoFocus ? focus->getWindow() : nullptr;
        // The window with the focus gets the command first, so a dialog or panel can take it
        // before the editor does. Only the answer 1 counts as taken.
        if (focusWindow && focusWindow->handleMessage(message) == 1)
            return 1;
        if (auto* action = cmCast<GAction>(message->getObject("Action")))
        {
            // Marks, for the length of this one call, a command that did not come from the
            // editor's own context menu. It is cleared before the result is looked at, so it
            // cannot stay set for a later command.
            outsideCommand = !contextMenuOpen;
            const bool handled = interpretCommand(action->getCategory().text(), action->getName().text());
            outsideCommand = false;
            if (handled)
                return 1;
        }
    }
    return subControllers.handleMessage(message);
}

int32_t VexoraEditor::handleRightMouseClick(FMessage* message)
{
    CmObject* object = message->getObject("MouseView");
    if (!object)
        return 0;
    // For the background the answer is 1 or -1 but never 0, so a click there goes no further even
    // when no menu opens.
    for (const char* name : kVexoraBackgroundClasses)
        if (object->isClass(name))
            return showGlobalMenu() ? 1 : -1;
    if (auto* control = cmCast<CView>(object))
    {
        FTypes::Point where;
        // The position comes in screen coordinates, while the control expects its own, hence the
        // conversion before the click is passed on as a normal press.
        control->getMousePosition(where);
        control->screenToLocal(where);
        UPoint point(where.x, where.y);
        CDrawContext context(control);
        control->handleMouseDown(&context, point);
        return 1;
    }
    return 0;
}

void VexoraEditor::setEditorPage(int32_t select)
{
    UController* controller = UController::get();
    const bool commandHeld = controller && (controller->getKeyModifiers() & 4) != 0;
    // With the modifier held, the import page is not selected; its browser opens in a window
    // instead. If the panels or their value cannot be found, the normal page change below takes
    // place.
    if (select == kImportPage && commandHeld)
    {
        IController* panels = subControllers.getSubController("panels");
        if (UValue* browser = panels ? panels->getValue("importBrowserWindow") : nullptr)
        {
            // Opens the import browser as a window of its own.
            browser->setValueAndNotify(1);
            // Set back at once, so the value works like a push button and the next request is
            // again a change from 0 to 1.
            browser->setValueAndNotify(0);
            // The page has not changed, so its value is set on again to agree with currentPage
            // after the click.
            if (currentPage == kImportPage)
                editorValues.setValueByTag(kFirstPageTag + kImportPage, 1);
            return;
        }
    }
    setPage(select);
}

bool VexoraEditor::menuSelected(UMenuItem* item)
{
    if (item && item->getTag() > 9000 && commandTargetPatch && sampler)
    {
        const int32_t total = sampler->getOutputCount(VstSampler::kAllChannels);
        // The tag is shifted down by 9990 and placed in the range 0 to total + 9: tag 9999 becomes
        // 9, which with 16 outputs lies in 0 to 25. The ten places below the outputs hold the
        // entries that are not outputs.
        commandTargetPatch->setSampleParameterRecursive(5, rangeToNormalized(item->getTag() - 9990, 0, total + 9),
                                                        true);
        sampler->updateSendEffectState();
        update(kSelectedZoneChanged);
    }
    return true;
}

// ----- the later parts' hooks -------------------------------------------------------------------

bool VexoraEditor::openWebPage(const char* url)
{
    return openUrl(url);
}

bool VexoraEditor::openManualDocument(const char* fileName)
{
    return openDocumentation(fileName, nullptr);
}

// The caller's text changes only when the user confirms. A confirmed answer may still be empty
// after trimming, so true does not promise any text.
bool VexoraEditor::askForText(const char* title, const char* prompt, const char* initialText, FTypes::String& text)
{
    FTypes::String answer;
    if (!UCommonDialog::runInputDialog(title, prompt, initialText, answer, false))
        return false;
    answer.trimWhitespace();
    text = answer;
    return true;
}

void VexoraEditor::runEditorDialog(UDialogController& dialog, const char* title)
{
    // The dialogs open where the user last left them.
    dialog.run(int32_t(UWindow::kRememberPosition), title);
}

bool VexoraEditor::editArchiveInfo(ArchiveInfo* info, const char* title)
{
    return showArchiveInfoDialog(info, title, kArchiveCanEdit);
}

// Null is ignored, so there are always file operations to call. The earlier object is destroyed
// here, and pointers to it end with it.
void VexoraEditor::setFiles(std::unique_ptr<EditorFileOperations> replacement)
{
    if (replacement)
        files = std::move(replacement);
}

bool VexoraEditor::performGlobalAction(const char* category, const char* name)
{
    return actions->performGlobalAction(category, name);
}

bool VexoraEditor::performProgramAction(VstSamplerPatch* patch, const char* category, const char* name)
{
    return actions->performProgramAction(patch, category, name);
}

bool VexoraEditor::performSampleAction(VstSample* zone, const char* category, const char* name)
{
    return actions->performSampleAction(zone, category, name);
}

bool VexoraEditor::performLoopAction(VstSample*, const char*, const char*)
{
    return false;
}

void VexoraEditor::valueChanged(CControl* control)
{
    // The test for null matters: without a window trackBall is null too, and a null control would
    // compare as equal.
    if (control && control == trackBall)
        trackBallChanged(control);
}

// ----- status -------------------------------------------------------------------------------------

VexoraEditor::StreamerReport VexoraEditor::takeStreamerReport()
{
    StreamerReport report;
    VstSamplesPool* pool = sampler ? sampler->getSamplesPool() : nullptr;
    if (!pool)
        return report;
    report.readFromDisk = pool->takeDiskRead();
    report.dropout = pool->takeUnderrun();
    if (AFileStreamer* streamer = pool->getStreamer())
        report.pendingRequests = streamer->countPendingStreams();
    return report;
}

VexoraEditor::EngineLoad VexoraEditor::takeEngineLoad()
{
    EngineLoad load;
    if (!sampler)
        return load;
    if (VstSamplerVoices* voices = sampler->getVoices())
        load.allocatedVoices = voices->activeCount;
    load.effectsUsed = sampler->areInsertEffectsInUse() || sampler->areSendEffectsInUse();
    load.performancePeak = sampler->takePerformancePeak();
    // Bit 0 of the mask stands for the first channel.
    load.channelOneSounding = (sampler->getActiveChannelMask() & 1u) != 0;
    // Sample memory ran out while loading, or start buffers were refused
    // under the free-memory budget since the last preload change.
    const bool allocationFailed = takeOutOfMemoryFlag();
    const bool startBuffersRefused = VstSamplesPool::takeLowMemoryNotice();
    // Both notices are fetched into variables first. Called directly inside the "or", the second
    // would be skipped whenever the first is true and would still be waiting at the next refresh.
    load.outOfMemory = allocationFailed || startBuffersRefused;
    return load;
}

void VexoraEditor::showMemoryWarning()
{
    if (UController* controller = UController::get())
        controller->postNotification(VexoraText::translate(kMemoryWarning));
}

void VexoraEditor::updateStatus()
{
    const EngineLoad load = takeEngineLoad();
    editorValues.setValueByName("VoicesAllocated", load.allocatedVoices);
    // The peak only rises here: counts of 12, 30 and 18 leave it at 30.
    if (load.allocatedVoices > editorValues.getValueByName("VoicesAllocatedMax"))
        editorValues.setValueByName("VoicesAllocatedMax", load.allocatedVoices);
    editorValues.setValueByName("FxUsed", load.effectsUsed ? 1 : 0);
    // The engine's figure can lie outside the normalized range, so it is limited to 0 to 1.
    if (UValue* peak = editorValues.getValue("PerformancePeak"))
        peak->setNormalized(float(std::clamp(load.performancePeak, 0.0, 1.0)));
    editorValues.setValueByName("midiActivity1", load.channelOneSounding ? 1 : 0);
    updateDiskStatus();
    askSearchMissingSamples();
    if (load.outOfMemory && !vexoraMemoryWarningShown)
    {
        // Set before the warning is shown, so that a refresh running in the meantime does not show
        // it again.
        vexoraMemoryWarningShown = true;
        showMemoryWarning();
    }
}

void VexoraEditor::updateDiskStatus()
{
    // Without this value nothing is displayed, and the streamer's report is not fetched either.
    if (!editorValues.getValue("diskStatus"))
        return;
    const StreamerReport report = takeStreamerReport();
    // A count of 2 keeps the light on for this refresh and the next, so that a short read can be
    // seen.
    if (report.readFromDisk)
        diskActivityCountdown = 2;
    else if (report.pendingRequests > 0)
    {
        diskActivityCountdown = 2;
        editorValues.setValueByName("VoicesAllocated", report.pendingRequests);
    }
    // A new dropout starts the sequence over: counts 6 and 5 add 2 to the level, 4 and 3 add 1,
    // and the count then rests at 2, still adding 1. Together with disk activity the level reaches
    // at most 4.
    if (report.dropout)
        dropoutCountdown = 6;
    int32_t level = 0;
    if (diskActivityCountdown > 0)
    {
        --diskActivityCountdown;
        level = 2;
    }
    // A dropout shows at full strength for two refreshes, at half strength
    // for two more, then stays at half strength until it is reset.
    if (dropoutCountdown > 4)
    {
        level += 2;
        --dropoutCountdown;
    }
    else if (dropoutCountdown > 2)
    {
        level += 1;
        --dropoutCountdown;
    }
    else if (dropoutCountdown > 0)
        level += 1;
    editorValues.setValueByName("diskStatus", level);
}

// ----- the output menu ------------------------------------------------------------------------------

bool VexoraEditor::buildOutputMenu(UMenu* menu, int32_t kind, int32_t base, CmObject* target)
{
    if (!menu || !sampler)
        return false;
    // The tags follow from these counts: two per stereo bus, one per mono bus and six per surround
    // bus. With base 1000, two stereo, three mono and one surround bus, the stereo items get 1000
    // and 1002, the mono items 1004 to 1006, and the surround bus starts at 1007.
    const int32_t stereo = sampler->getOutputCount(VstSampler::kStereoBuses);
    const int32_t mono = sampler->getOutputCount(VstSampler::kMonoBuses);
    const int32_t surround = sampler->getOutputCount(VstSampler::kSurroundBuses);
    char title[32];
    if (kind == 1)
    {
        menu->addCommandItem("Program", base - 1, target);
        menu->addCommandItem("~-~", 0, target);
    }
    else if (kind == 0)
    {
        for (int32_t slot = 1; slot <= 4; ++slot)
        {
            std::snprintf(title, sizeof title, "Ins.%d FX", slot);
            // The entries that are not outputs lie below base: slots 1 to 4 get base - 1, - 3, - 5
            // and - 7, and "Prog. FX" gets base - 9.
            menu->addCommandItem(title, base + 1 - 2 * slot, target);
        }
        menu->addCommandItem("~-~", 0, target);
        menu->addCommandItem("Prog. FX", base - 9, target);
        menu->addCommandItem("~-~", 0, target);
    }
    for (int32_t i = 1; i <= stereo; ++i)
    {
        std::snprintf(title, sizeof title, "Stereo %d", i);
        menu->addCommandItem(title, base + 2 * (i - 1), target);
    }
    // A separator is added only between groups that both have items, so the menu never shows two
    // in a row.
    if (stereo > 0 && mono > 0)
        menu->addCommandItem("~-~", 0, target);
    for (int32_t j = 1; j <= mono; ++j)
    {
        std::snprintf(title, sizeof title, "Mono %d", j);
        menu->addCommandItem(title, base + 2 * stereo + j - 1, target);
    }
    if ((stereo > 0 || mono > 0) && surround > 0)
        menu->addCommandItem("~-~", 0, target);
    static constexpr const char* kSurroundItems[] = {"5.1", "5.1 C", "5.1 LFE", "5.1 LsRs"};
    static constexpr int32_t kSurroundOffsets[] = {0, 2, 3, 4};
    for (int32_t k = 1; k <= surround; ++k)
    {
        const int32_t first = base + 2 * stereo + mono + 6 * (k - 1);
        // The buses are numbered only when there are several: a single one shows "5.1" and "5.1
        // C", two show "5.1 1" and "5.1 C1".
        if (surround >= 2)
            std::snprintf(title, sizeof title, "5.1 %d", k);
        else
            std::snprintf(title, sizeof title, "5.1");
        CmRef<UMenu> sub = CmRef<UMenu>::adopt(new UMenu(title));
        for (int32_t n = 0; n < 4; ++n)
        {
            if (surround >= 2)
                std::snprintf(title, sizeof title, n == 0 ? "%s %d" : "%s%d", kSurroundItems[n], k);
            else
                std::snprintf(title, sizeof title, "%s", kSurroundItems[n]);
            // The offsets skip the second channel of each pair: a bus starting at 1007 gives its
            // items 1007, 1009, 1010 and 1011, and the next bus would start at 1013.
            sub->addCommandItem(title, first + kSurroundOffsets[n], target);
        }
        // The menu takes over the reference of an item it appends.
        if (menu->appendItem(sub.get()))
            (void)sub.detach();
    }
    return true;
}

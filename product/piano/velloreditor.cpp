/*
 * Drives the piano's editor window: it builds the values and sub-controllers the skin binds to,
 * makes the cover and keyboard views, and turns menu choices, commands and editor keys into
 * changes of the sampler. Setting up registers the sound manager, options and ambience controllers
 * first, then hands the latter two whatever state was set before an editor existed. From then on
 * Idle messages drive the deferred work: the first one loads the sound and starts a pending cover
 * animation, and later ones bring back pages the About page pushed aside. The cover moves through
 * "pianoToggle", which update() turns into an animation, while handleMessage() records the new
 * position once the animation is done. State is saved and restored through one table that pairs
 * each sub-controller with its attribute list.
 */
#include "product/piano/velloreditor.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/attributes/fattributes.h"
#include "base/hooks/finitializer.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "browser/archives/archivelistnode.h"
#include "editor/commands/vexoracommandtables.h"
#include "editor/params/vstsamplerparameter.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/samplepool/vstsamplespool.h"
#include "engine/sampler/vstsampler.h"
#include "engine/samplervoices/vstsamplervoices.h"
#include "gui/animation/ufilmstripanimation.h"
#include "gui/bitmaps/ufilmstrip.h"
#include "gui/commands/gcommand.h"
#include "gui/controllers/uvaluecontainer.h"
#include "gui/controls/knobs/ujoypad.h"
#include "gui/controls/uanimatedimage.h"
#include "gui/customviews/ucustomviewsettings.h"
#include "gui/customviews/uextcustomsettingsitem.h"
#include "gui/language/utranslator.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/umenu.h"
#include "gui/shell/ucontroller.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/views/fcontrolnode.h"
#include "gui/skin/views/fviewnode.h"
#include "gui/values/proxies/uvalueproxy.h"
#include "gui/values/uvalue.h"
#include "gui/windows/uwindow.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "plugin/adapters/cbitmap.h"
#include "plugin/archives/archiveinfocache.h"
#include "plugin/panels/vstpanelcontroller.h"
#include "product/piano/vellor.h"
#include "product/piano/vlambienceeditor.h"
#include "product/piano/vlkeyboardview.h"
#include "product/piano/vloptionseditor.h"
#include "product/piano/vlsoundmanager.h"

CM_DEFINE_CLASS_RECORD(VellorEditor, VexoraEditor, nullptr, 0)

namespace
{

// The sub-controller of each attribute list of the piano's state.
struct VellorStateRow
{
    // The name the controller is registered under in setUpPiano(); a name that differs finds no
    // controller, and its row is then skipped without an error.
    const char* controller;
    // The key of the list inside the saved state. States already written hold this text, so
    // changing it leaves their list unread.
    const char* attribute;
};
// Shared by writeToAttributes(), readFromAttributes() and takeKeptState(), so a controller added
// here is saved, restored and given its kept state alike, except that takeKeptState() leaves out
// the sound settings.
constexpr VellorStateRow kVellorStateTable[] = {
    {"options", "GlobalSettings"},
    {"soundManager", Vellor::kSoundSettings},
    {"ambience", "AmbienceSettings"},
};

// The web pages the "Global" commands open, under the address setting.
struct VellorWebPage
{
    // Compared with the command's name in performGlobalAction(), so it has to match the name in
    // kCommands exactly.
    const char* command;
    // Appended to the address as it stands, without escaping or a leading slash; openPianoPage()
    // supplies the slash.
    const char* page;
};
constexpr VellorWebPage kVellorWebPages[] = {
    {"HomePage Morvalden", "morvalden"},
    {"HomePage Product", "orvelune"},
    {"Product Update", "updates"},
    {VellorEditor::kAssociationCommand, "pianoguild"},
};

constexpr int32_t kVellorEditorSensitivityId = 2;

// Exact, case-sensitive comparison. A null text matches nothing, so callers may pass names they
// have not checked, but the expected text must not be null.
bool vellorIs(const char* text, const char* expected)
{
    return text && std::strcmp(text, expected) == 0;
}

// Falls back to the text passed in when the translator has no entry, so a text that is not null
// never gives a null title.
const char* vellorTranslated(const char* text)
{
    const char* translated = UTranslator::get().lookup(text);
    return translated ? translated : text;
}

// Having no command manager counts as success: there is then nothing to register the commands
// with.
bool initVellorKeyCommands()
{
    GCommandManager* manager = GCommandManager::instance();
    return !manager || VellorEditor::registerPianoCommands(*manager);
}

// Nothing else refers to this object: constructing it is what hands initVellorKeyCommands() to the
// initializers.
FInitializer vellorInitializer(&initVellorKeyCommands, "Vellor", VexoraCommands::kHookName);

}  // namespace

// Category and name together identify a command, and the same texts are used in
// buildContextMenu(), interpretCommand() and kVellorWebPages, so a renamed row has to be renamed
// there too. The size comes from kCommandCount: a row too many does not compile, while a count set
// too high would leave zeroed rows at the end that registerPianoCommands() would still pass on.
const GCommandManager::TableRow VellorEditor::kCommands[kCommandCount] = {
    {"Global", "About", 0, 0, 0},
    {"Global", "Help", 0, 0, 0},
    {"Global", "History", 0, 0, 0},
    {"Global", "HomePage Morvalden", 0, 0, 0},
    {"Global", "HomePage Product", 0, 0, 0},
    {"Global", "Product Update", 0, 0, 0},
    {"Global", kAssociationCommand, 0, 0, 0},
    {"Global", "Save as Default Bank", 0, 0, 0},
    {"Program", "Reload Samples (from RAMSave)", 0, 0, 0},
    {"Piano", "Locate Content", 0, 0, 0},
    {"Piano", "Midi Omni", 0, 0, 0},
    {"Piano", "Midi 1", 0, 0, 0},
    {"Piano", "Midi 2", 0, 0, 0},
    {"Piano", "Midi 3", 0, 0, 0},
    {"Piano", "Midi 4", 0, 0, 0},
    {"Piano", "Midi 5", 0, 0, 0},
    {"Piano", "Midi 6", 0, 0, 0},
    {"Piano", "Midi 7", 0, 0, 0},
    {"Piano", "Midi 8", 0, 0, 0},
    {"Piano", "Midi 9", 0, 0, 0},
    {"Piano", "Midi 10", 0, 0, 0},
    {"Piano", "Midi 11", 0, 0, 0},
    {"Piano", "Midi 12", 0, 0, 0},
    {"Piano", "Midi 13", 0, 0, 0},
    {"Piano", "Midi 14", 0, 0, 0},
    {"Piano", "Midi 15", 0, 0, 0},
    {"Piano", "Midi 16", 0, 0, 0},
    {"Piano", "Use Export Mode", 0, 0, 0},
};

// Empties the manager before adding the piano's table, so commands registered earlier by other
// code are gone afterwards and a repeated call does not add the rows twice. Tables meant to stay
// have to be registered after this.
bool VellorEditor::registerPianoCommands(GCommandManager& manager)
{
    UJoyPad::registerControlClass();
    manager.removeAllCommands();
    manager.registerCommandTable(kCommands, kCommandCount);
    return true;
}

VellorEditor::VellorEditor(VstSampler* plugIn) : VexoraEditor(plugIn) {}

// Carries over the cover's position, the pending flags, the panel mode and the archive cache, but
// no views and not the setUp flag: the copy goes through its own setUpEditor() and makes its own
// cover and keyboard.
CmObject* VellorEditor::clone() const
{
    auto* copy = new VellorEditor(getSampler());
    copy->coverTurned = coverTurned;
    copy->coverAnimationPending = coverAnimationPending;
    copy->firstIdlePending = firstIdlePending;
    copy->popupPanels = popupPanels;
    copy->archiveCache = archiveCache;
    return copy;
}

VellorEditor::~VellorEditor()
{
    // The window goes first: its views still point at the cover.
    close();
    // Takes the editor off the cover as its listener before the members go, since the view tree
    // may hold references of its own to the image.
    clearViewReferences();
    archiveCache = nullptr;
}

void VellorEditor::getRect(FTypes::Rect& rect)
{
    rect = FTypes::Rect(0, 0, kWidth, kHeight);
}

bool VellorEditor::setPage(int32_t /*page*/)
{
    // The sampler's pages are switched off: the editor stays on the page it
    // starts on, the Macro page, whose root template is the whole window.
    return true;
}

// ----- set-up --------------------------------------------------------------------------

bool VellorEditor::setUpEditor()
{
    // The flag is set before the work starts, so a call that arrives during set-up returns at once
    // instead of registering the controllers a second time.
    if (setUp)
        return true;
    setUp = true;
    // The base loads the bundle's skin pack, the piano's skin, first.
    VexoraEditor::setUpEditor();
    // Has to come before takeKeptState(), which looks up the sub-controllers registered here and
    // passes over those it does not find.
    setUpPiano();
    takeKeptState();
    // The sound the piano loaded before its editor existed takes the voice
    // count of the sound's mode, as every later load does (the sound manager
    // announces it): the options page's value had no sound to follow yet,
    // and its voice table is what limits the notes sounding. Announced even
    // when the value does not change, so that "voicesAmount" counts the
    // sound that plays instead of showing 0.
    if (VlOptionsEditor* options = getOptionsPage())
        if (UValue* voice = options->getValue("voice"))
        {
            if (VlSoundManager* sound = getSoundManager())
                voice->setValue(sound->getSoundParams(sound->getMode()).voiceCount);
            voice->notifyController();
        }
    return true;
}

// The order matters here. The sound manager must be registered before "pianoModel" can point at
// its value, and the panels, the view settings and the two show proxies must exist before
// setPopupPanels() connects them.
void VellorEditor::setUpPiano()
{
    Vellor* piano = Vellor::ofEditor(this);
    // The content archives the cache knows are mounted under their ids.
    ArchiveInfoCache::setContentName(Vellor::kContentName);
    // Held as a member so that the editor keeps its reference to the cache until the destructor
    // lets it go.
    archiveCache = CmRef<CmObject>::adopt(ArchiveInfoCache::getInstance(false));
    if (piano)
        piano->mountContent();

    UValueContainer& values = getEditorValues();
    // Tells the skin where the cover stands: closed at first, kCoverMoving from
    // startCoverAnimation(), then open or closed when handleMessage() sees the animation end.
    values.addIntValue(0, 3, this, kPianoStateTag, "pianoState")->setValue(kCoverClosed);
    // A trigger rather than a state: a change to 1 starts the cover animation in update(), and the
    // cover's real position is kept in coverTurned.
    values.addBoolValue(this, kPianoToggleTag, "pianoToggle");
    values.addBoolValue(this, kShowActivityTag, "showActivity");
    values.addBoolValue(this, kStealingVoiceTag, "stealingVoiceUsed");
    std::string version;
    getVersionText(version);
    values.addStringValue(nullptr, 0, "version")->fromString(version.c_str());

    UIWizard* wizard = UIWizard::getInstance();
    if (UIDescription* description = wizard->peekDescription())
        if (CmRef<UCustomViewSettings> settings =
                CmRef<UCustomViewSettings>::adopt(description->createCustomViewSettings(kViewSettingsName)))
        {
            getViewSettings().addController(kViewSettingsName, settings->asController());
            // Set only when the skin really supplies the settings. showAbout() tests this
            // condition to choose between the page in the window and the base's About.
            wizard->addCondition("useViewSettings");
        }

    FControllerList& controllers = getSubControllers();
    auto* sound = static_cast<VlSoundManager*>(
        VsEditorController::registerPage(controllers, "soundManager", new VlSoundManager(this)));
    // A proxy, so that coverStrip() can read the model from the editor's own values while the
    // sound manager keeps the value itself.
    values.addProxyValue(nullptr, 0, "pianoModel")->setTarget(sound->getValue("pianoModel"));
    auto* options = VsEditorController::registerPage(controllers, "options", new VlOptionsEditor(this));
    auto* ambience = VsEditorController::registerPage(controllers, "ambience", new VlAmbienceEditor(this));

    CmRef<VstPanelController> panels = CmRef<VstPanelController>::adopt(new VstPanelController);
    panels->addPanel("optionsEditor", options, 0);
    panels->addPanel("ambienceEditor", ambience, 0);
    controllers.addController("panels", panels.get());

    // Both proxies start without a target; setPopupPanels() below gives them one and changes it
    // whenever the mode changes.
    values.addProxyValue(nullptr, kShowOptionsTag, "showOptions");
    values.addProxyValue(nullptr, kShowAmbienceTag, "showAmbience");
    int32_t popup = 0;
    // popup keeps its 0 when there is no open pool, so the editor then starts with its pages
    // inside the window.
    if (FDefaultPool* pool = FDefaultPool::get(); pool && !pool->isClosed())
        pool->getInt(kGeneralGroup, kPopupStateKey, &popup);
    setPopupPanels(popup != 0);
    values.addBoolValue(this, kExportModeTag, "useExportMode");
}

void VellorEditor::takeKeptState()
{
    // The sound manager took the piano's sound when it was made; the other
    // controllers take what a state set without an editor held.
    Vellor* piano = Vellor::ofEditor(this);
    // Null when there is no piano or nothing was kept; the controllers then stay as setUpPiano()
    // made them.
    FAttributes* kept = piano ? piano->getKeptSettings() : nullptr;
    if (!kept)
        return;
    for (const VellorStateRow& row : kVellorStateTable)
    {
        if (vellorIs(row.attribute, Vellor::kSoundSettings))
            continue;
        IController* controller = getSubControllers().getSubController(row.controller);
        CmObject* object = controller ? controller->getObject() : nullptr;
        // Needs both the controller and its list. A state without one of the lists leaves that
        // controller's values as they are.
        if (FAttributes* list = kept->getSubAttributes(row.attribute); object && list)
            object->readFromAttributes(*list);
    }
}

// Switches the options and ambience pages between pop-up panels and pages inside the window. Only
// the targets of "showOptions" and "showAmbience" change, so whatever is bound to these two values
// stays bound and simply acts on the other kind of page. A target that cannot be found becomes
// null.
void VellorEditor::setPopupPanels(bool on)
{
    auto* panels = cmCast<VstPanelController>(findSubController("panels", "VstPanelController"));
    auto* showOptions = cmCast<UValueProxy>(getEditorValues().getValue("showOptions"));
    auto* showAmbience = cmCast<UValueProxy>(getEditorValues().getValue("showAmbience"));
    if (on)
    {
        if (showOptions)
            showOptions->setTarget(panels ? panels->getValue("optionsEditor") : nullptr);
        if (showAmbience)
            showAmbience->setTarget(panels ? panels->getValue("ambienceEditor") : nullptr);
    }
    else
    {
        // Open panels are closed while leaving the pop-up mode, since the two proxies stop
        // pointing at the panels' values just below and could no longer close them.
        if (panels)
            panels->closeAllPanels(false);
        IController* settings = getViewSettings().getSubController(kViewSettingsName);
        const std::string options = std::string(kVisiblePrefix) + "vlOptionsView";
        const std::string ambience = std::string(kVisiblePrefix) + "vlAmbienceView";
        if (showOptions)
            showOptions->setTarget(settings ? settings->getValue(options.c_str()) : nullptr);
        if (showAmbience)
            showAmbience->setTarget(settings ? settings->getValue(ambience.c_str()) : nullptr);
    }
    // Read by the "isPopupPanels" condition and by the menu's check mark. The pool entry written
    // next is the one setUpPiano() reads, so the choice carries over to the next editor.
    popupPanels = on;
    if (FDefaultPool* pool = FDefaultPool::get(); pool && !pool->isClosed())
        pool->setInt(kGeneralGroup, kPopupStateKey, on ? 1 : 0);
}

// This and the two getters below give null until setUpPiano() has registered the controller, and
// also when the object found has another type, so callers check the result. The const_cast is
// there to reach getSubControllers() from a const method.
VlSoundManager* VellorEditor::getSoundManager() const
{
    IController* found = const_cast<VellorEditor*>(this)->getSubControllers().getSubController("soundManager");
    return found ? cmCast<VlSoundManager>(found->getObject()) : nullptr;
}

VlOptionsEditor* VellorEditor::getOptionsPage() const
{
    IController* found = const_cast<VellorEditor*>(this)->getSubControllers().getSubController("options");
    return found ? cmCast<VlOptionsEditor>(found->getObject()) : nullptr;
}

VlAmbienceEditor* VellorEditor::getAmbiencePage() const
{
    IController* found = const_cast<VellorEditor*>(this)->getSubControllers().getSubController("ambience");
    return found ? cmCast<VlAmbienceEditor>(found->getObject()) : nullptr;
}

// A missing page or value reads as 0, which for "midiChannel" is the same as Omni.
int32_t VellorEditor::optionsValue(const char* name) const
{
    VlOptionsEditor* options = getOptionsPage();
    UValue* value = options ? options->getValue(name) : nullptr;
    return value ? value->getValue() : 0;
}

// ----- the views -----------------------------------------------------------------------

UView* VellorEditor::createView(FViewNode* node, UIDescription* description)
{
    if (!node)
        return nullptr;
    const URect rect = node->getRect();
    // Two elements of the skin are made here by name, and other nodes go on to the base. Renaming
    // "animation" or "keyboard" in the skin would bypass the piano's own views.
    if (vellorIs(node->getName(), "animation"))
        return createCover(rect);
    if (vellorIs(node->getName(), "keyboard"))
    {
        // The element's "offset" attribute: a "control" element keeps its
        // attributes for the controller that makes its view.
        auto* control = dynamic_cast<FControlNode*>(node);
        return createPianoKeyboard(rect, control ? control->getAttributeText("offset") : nullptr);
    }
    return VexoraEditor::createView(node, description);
}

// Makes the cover once and returns the same image on later calls, so a rebuilt view tree keeps the
// frame and a running animation. Each call adds one reference for the tree, on top of the one
// coverImage holds.
UView* VellorEditor::createCover(const URect& rect)
{
    if (coverImage)
    {
        // While the editor is busy the image keeps its old place; only the returned pointer is the
        // same.
        if (!isBusy())
            coverImage->setRect(rect, false);
        // The view tree takes a reference of its own.
        coverImage->incrementRefCount();
        return coverImage.get();
    }
    coverImage = CmRef<UAnimatedImage>::adopt(new UAnimatedImage(rect, nullptr, false));
    coverImage->setListener(this);
    showCoverAtRest();
    // Before the first Idle the animation is left to runFirstIdle(), which loads the sound first.
    // A cover made later than that finds no one else to start it, so it does so here.
    if (!firstIdlePending)
        startPendingCoverAnimation();
    coverImage->incrementRefCount();
    return coverImage.get();
}

// Makes the keyboard once and moves it on later calls. Unlike the cover, the editor takes no extra
// reference to it, so the pointer is only good until clearViewReferences() sets it to null.
UView* VellorEditor::createPianoKeyboard(const URect& rect, const char* offset)
{
    if (pianoKeyboard)
    {
        if (!isBusy())
            pianoKeyboard->setRect(rect, false);
        return pianoKeyboard;
    }
    // The pressed keys' place inside the keys picture, "x,y".
    int32_t x = 0, y = 0;
    // Both numbers must be read, or neither counts: "12,34" gives x = 12 and y = 34, while "12"
    // converts one number only and puts both back to 0. A missing attribute leaves them at 0 as
    // well.
    if (offset && std::sscanf(offset, "%d,%d", &x, &y) != 2)
        x = y = 0;
    CmRef<CBitmap> keys = CmRef<CBitmap>::adopt(CBitmap::create("bmPianoModel1"));
    pianoKeyboard = new VlKeyboardView(CRect(rect.left, rect.top, rect.right, rect.bottom),
                                       static_cast<IKeyboardPlayer*>(this), keys.get(), UPoint(x, y));
    return pianoKeyboard;
}

// Drops what the editor knows of its views so that the next createView() makes new ones.
// coverTurned is kept, and a new cover therefore rests where the old one stood.
void VellorEditor::clearViewReferences()
{
    VexoraEditor::clearViewReferences();
    if (coverImage)
    {
        coverImage->stopAnimation();
        // Must happen before the reference is dropped: other holders can keep the image alive, and
        // it would still have this editor as its listener.
        coverImage->setListener(nullptr);
        coverImage = nullptr;
    }
    pianoKeyboard = nullptr;
}

bool VellorEditor::checkCondition(const char* name)
{
    if (vellorIs(name, "isPopupPanels"))
        return popupPanels;
    return VexoraEditor::checkCondition(name);
}

// With the skin's view settings the About page opens inside the window, otherwise the base shows
// its own. For example, with options open and ambience closed, pagesAsideForAbout becomes {true,
// false}, options is hidden, and only options returns later through bringPagesBackAfterAbout().
void VellorEditor::showAbout()
{
    IController* settings = getViewSettings().getSubController(kViewSettingsName);
    if (settings && UIWizard::getInstance()->hasCondition("useViewSettings"))
    {
        const std::string name = std::string(kVisiblePrefix) + "vlAboutView";
        // Only when About is still hidden. A second call while it is open would find the other
        // pages hidden, record both as closed and lose the ones waiting to come back.
        if (UValue* visible = settings->getValue(name.c_str()); visible && visible->getValue() == 0)
        {
            // The pages are laid out in their fixed order and the window has
            // no room for a third: the About page stands in for the options
            // and ambience pages while it is open.
            const char* const pages[2] = {"vlOptionsView", "vlAmbienceView"};
            for (int32_t page = 0; page < 2; ++page)
            {
                const std::string shown = std::string(kVisiblePrefix) + pages[page];
                UValue* value = settings->getValue(shown.c_str());
                // Noted before the page is hidden, because hiding it changes the value this is
                // read from.
                pagesAsideForAbout[page] = value && value->getValue() != 0;
                if (pagesAsideForAbout[page])
                    showPage(pages[page], false);
            }
            showPage("vlAboutView", true);
        }
        return;
    }
    VexoraEditor::showAbout();
}

// Runs on every Idle as well as from closeAbout(). It gives up quietly while About is shown or its
// view still exists, and since the flags stay set the next Idle tries again.
void VellorEditor::bringPagesBackAfterAbout()
{
    // With nothing put aside there is nothing to bring back, which keeps the usual Idle down to
    // two tests.
    if (!pagesAsideForAbout[0] && !pagesAsideForAbout[1])
        return;
    IController* controller = getViewSettings().getSubController(kViewSettingsName);
    const std::string about = std::string(kVisiblePrefix) + "vlAboutView";
    if (UValue* shown = controller ? controller->getValue(about.c_str()) : nullptr; shown && shown->getValue() != 0)
        return;
    // Not while the closed page is still laid out: laying out another page
    // would set its value back from the page it still finds there.
    auto* settings = controller ? cmCast<UCustomViewSettings>(controller->getObject()) : nullptr;
    if (auto* item = settings ? cmCast<UExtCustomSettingsItem>(settings->findItem("vlAboutView")) : nullptr;
        item && item->getView())
        return;
    const char* const pages[2] = {"vlOptionsView", "vlAmbienceView"};
    for (int32_t page = 0; page < 2; ++page)
    {
        if (pagesAsideForAbout[page])
            showPage(pages[page], true);
        // Cleared so that the page is brought back once and the user can close it afterwards
        // without the next Idle opening it again.
        pagesAsideForAbout[page] = false;
    }
}

// Acts only when About has pushed pages aside. close() calls it first, so that those pages are
// marked as shown again before the window goes, provided About's view is already gone by then.
void VellorEditor::closeAbout()
{
    if (!pagesAsideForAbout[0] && !pagesAsideForAbout[1])
        return;
    showPage("vlAboutView", false);
    bringPagesBackAfterAbout();
}

void VellorEditor::close()
{
    closeAbout();
    VexoraEditor::close();
}

// Item is the bare page name, such as "vlAboutView"; kVisiblePrefix is added only for the value's
// name. Without a settings controller nothing happens.
void VellorEditor::showPage(const char* item, bool shown)
{
    // At once, through the settings: a change of the page's value is laid
    // out later, and the settings set every page's value from the pages laid
    // out so far whenever they lay one out.
    IController* controller = getViewSettings().getSubController(kViewSettingsName);
    auto* settings = controller ? cmCast<UCustomViewSettings>(controller->getObject()) : nullptr;
    if (UCustomSettingsItem* found = settings ? settings->findItem(item) : nullptr)
    {
        settings->setItemVisible(found, shown);
        return;
    }
    // Reached when the settings hold no such item: the value is set and announced instead, and the
    // layout is left to those who follow it.
    const std::string name = std::string(kVisiblePrefix) + item;
    if (UValue* value = controller ? controller->getValue(name.c_str()) : nullptr)
        value->setValueAndNotify(shown ? 1 : 0);
}

// ----- the cover -----------------------------------------------------------------------

UFilmStrip* VellorEditor::coverStrip()
{
    // Looked up anew on each call, so a changed piano model shows the next time the cover comes to
    // rest or moves. Model 0 takes "bmPianoCover", any other value "bmPianoCover2". Null when
    // there is no skin or the bitmap is no film strip.
    UIDescription* skin = UIWizard::getInstance()->peekDescription();
    const bool secondModel = getEditorValues().getValueByName("pianoModel") != 0;
    return skin ? cmCast<UFilmStrip>(skin->getBitmap(secondModel ? "bmPianoCover2" : "bmPianoCover")) : nullptr;
}

// The strip runs from open to closed: in one of 40 frames an open cover rests on frame 0 and a
// closed one on frame 39. coverTurned must therefore be up to date before this is called.
void VellorEditor::showCoverAtRest()
{
    UFilmStrip* strip = coverImage ? coverStrip() : nullptr;
    if (!strip)
        return;
    // A finished strip animation shows its first frame again: the image
    // drops it and shows the frame the cover rests on, open once turned.
    strip->setFrame(coverTurned ? 0 : strip->getFrameCount() - 1);
    coverImage->setAnimation(nullptr);
    coverImage->replaceBitmap(strip);
    coverImage->invalidate();
}

// Moves the cover to its other position. coverTurned still names the old one throughout and
// changes only on "AnimationDone".
void VellorEditor::startCoverAnimation()
{
    UFilmStrip* strip = coverImage ? coverStrip() : nullptr;
    if (!strip)
        return;
    // Set only once a strip has been found. Otherwise no animation would end, and the state would
    // stay on moving.
    getEditorValues().setValueByName("pianoState", kCoverMoving);
    CmRef<UFilmStripAnimation> animation =
        CmRef<UFilmStripAnimation>::adopt(new UFilmStripAnimation(coverImage.get(), strip));
    // Closed plays backward and open plays forward: with 40 frames a closed cover goes from 39 to
    // 0, the very frame showCoverAtRest() picks after the turn.
    animation->setMode(coverTurned ? UAnimation::kForward : UAnimation::kBackward);
    coverImage->setAnimation(animation.get());
    coverImage->startAnimation();
}

// Opens the cover by itself, once. Without a cover image the request stays pending and
// createCover() takes it up later; a cover already open needs no animation.
void VellorEditor::startPendingCoverAnimation()
{
    if (!coverImage || !coverAnimationPending || coverTurned)
        return;
    coverAnimationPending = false;
    if (UValue* toggle = getEditorValues().getValue("pianoToggle"))
    {
        // Goes through the toggle so that update() starts the animation just as for a change made
        // in the skin. The value then returns to 0, which lets the next 1 count as a change.
        toggle->setValueAndNotify(1);
        toggle->setValue(0);
    }
}

// ----- messages --------------------------------------------------------------------------

int32_t VellorEditor::handleMessage(FMessage* message)
{
    if (!message)
        return 0;
    const bool idle = message->isName("Idle");
    // Polled on each Idle, and only while a patch is loaded. Without a sampler or patch the value
    // keeps what it last showed.
    if (idle)
        if (VstSamplerVoices* voices =
                getSampler() && getSampler()->getCurrentPatch() ? getSampler()->getVoices() : nullptr)
            getEditorValues().setValueByName("stealingVoiceUsed", voices->takeVoiceStolen() ? 1 : 0);
    // The base sees every message first, and its answer is what Idle returns; the piano's own Idle
    // work follows after it.
    const int32_t answer = VexoraEditor::handleMessage(message);
    if (idle)
    {
        bringPagesBackAfterAbout();
        runFirstIdle();
        return answer;
    }
    // Taken up only if the base left the message unanswered, so an animation the base deals with
    // itself does not turn the cover.
    if (answer == 0 && message->isName("AnimationDone"))
    {
        const bool wasTurned = coverTurned;
        coverTurned = !coverTurned;
        getEditorValues().setValueByName("pianoState", wasTurned ? kCoverClosed : kCoverOpen);
        // Comes after coverTurned has changed, because the resting frame is chosen from it.
        showCoverAtRest();
        return 1;
    }
    return answer;
}

// Leaves the loading of the sound to the first Idle instead of doing it during set-up, and has it
// come before the cover animation.
void VellorEditor::runFirstIdle()
{
    if (!firstIdlePending)
        return;
    // Cleared before the load, so that an Idle arriving while the sound loads does not start a
    // second one.
    firstIdlePending = false;
    if (VlSoundManager* sound = getSoundManager())
        sound->ensureSoundLoaded(false);
    startPendingCoverAnimation();
}

void VellorEditor::update(CmObject* subject, int32_t message)
{
    auto* value = cmCast<UValue>(subject);
    if (value && message == UValue::kChanged && value->getTag() == kPianoToggleTag)
    {
        // A change back to 0 is swallowed here without effect; it only resets the trigger and does
        // not close the cover.
        if (value->getValue() != 0)
            startCoverAnimation();
        return;
    }
    VexoraEditor::update(subject, message);
}

// Gives one parameter a default of a quarter of its maximum, so a value with a maximum of 100
// would get 25. The other parameters keep the base's default.
UValue* VellorEditor::createParameterValue(int32_t tag)
{
    UValue* made = VexoraEditor::createParameterValue(tag);
    if (made && tag == kVellorEditorSensitivityId)
        made->setDefault(made->getMax() / 4);
    return made;
}

// ----- commands ------------------------------------------------------------------------

bool VellorEditor::interpretCommand(const char* category, const char* name)
{
    // Commands of other categories go to the base. Within "Piano" the answer is true even for an
    // unknown name or a missing options page, so such a command ends here without effect.
    if (!vellorIs(category, "Piano"))
        return VexoraEditor::interpretCommand(category, name);
    VlOptionsEditor* options = getOptionsPage();
    if (vellorIs(name, "Locate Content"))
    {
        // The sound is asked for again only if the folder was located; here with true, where the
        // first Idle passes false.
        if (locateContent())
            if (VlSoundManager* sound = getSoundManager())
                sound->ensureSoundLoaded(true);
        return true;
    }
    if (vellorIs(name, "Use Export Mode"))
    {
        UValue* exportMode = getEditorValues().getValue("useExportMode");
        if (!exportMode)
            return true;
        // Anything above 0 switches to 0 and the rest to 1. The options page's "Mixdown" is then
        // set from the new value, so the order of these two steps has to stay.
        exportMode->setValueAndNotify(exportMode->getValue() > 0 ? 0 : 1);
        if (UValue* mixdown = options ? options->getValue("Mixdown") : nullptr)
            mixdown->setValueAndNotify(exportMode->getValue());
        return true;
    }
    UValue* channel = options ? options->getValue("midiChannel") : nullptr;
    int32_t number = 0;
    // The value holds 0 for Omni and 1 to 16 for a single channel, not counted from zero: "Midi
    // 10" stores 10. A name such as "Midi 17" fails the range test and changes nothing.
    if (channel && vellorIs(name, "Midi Omni"))
        channel->setValueAndNotify(0);
    else if (channel && name && std::sscanf(name, "Midi %d", &number) == 1 && number >= 1 && number <= 16)
        channel->setValueAndNotify(number);
    return true;
}

// A command found in kVellorWebPages counts as done whether or not the page could be opened, so
// the base does not try it as well.
bool VellorEditor::performGlobalAction(const char* category, const char* name)
{
    if (vellorIs(category, "Global"))
        for (const VellorWebPage& page : kVellorWebPages)
            if (vellorIs(name, page.command))
            {
                openPianoPage(page.page);
                return true;
            }
    return VexoraEditor::performGlobalAction(category, name);
}

bool VellorEditor::openPianoPage(const char* page)
{
    // The built-in address stands unless the settings hold one that is not empty.
    std::string address = kDefaultWebAddress;
    if (FDefaultPool* pool = FDefaultPool::get(); pool && !pool->isClosed())
        if (const char* stored = pool->getString(kGeneralGroup, kWebAddressKey); stored && *stored)
            address = stored;
    // Exactly one slash is put between address and page, so a stored address may end with or
    // without it.
    if (!address.empty() && address.back() != '/')
        address.push_back('/');
    return openWebPage((address + page).c_str());
}

bool VellorEditor::locateContent()
{
    return locateContentFolder();
}

bool VellorEditor::checkMissingSamples(const char* path, bool searchAllowed)
{
    // Without a pool the samples count as not complete, since nothing shows that they are all
    // there.
    VstSamplesPool* pool = getSampler() ? getSampler()->getSamplesPool() : nullptr;
    const bool whole = pool && pool->countMissingZones(true) == 0;
    // Complete samples need no further steps. With quietLoads set, a missing zone is only reported
    // through the result, and the base's handling is passed over.
    if (whole || quietLoads)
        return whole;
    return VexoraEditor::checkMissingSamples(path, searchAllowed);
}

// The pop-up entry is no command but an item with its own tag and this editor as target, which is
// why it is handled here and not in interpretCommand().
bool VellorEditor::menuSelected(UMenuItem* item)
{
    if (item && item->getTag() == kPopupPanelTag)
    {
        setPopupPanels(!popupPanels);
        return true;
    }
    return VexoraEditor::menuSelected(item);
}

// ----- the context menu ------------------------------------------------------------------

namespace
{

// Only the title is translated. Category and name identify the command and have to stay as they
// are in kCommands.
UCommandMenuItem* vellorCommandItem(UMenu& menu, const char* category, const char* name, const char* title)
{
    return menu.addCommand(category, name, vellorTranslated(title), -1, 0);
}

// Returns null if the menu refuses the submenu, which is then released here; callers leave out its
// entries in that case.
UMenu* vellorSubMenu(UMenu& menu, const char* title)
{
    CmRef<UMenu> sub = CmRef<UMenu>::adopt(new UMenu(vellorTranslated(title)));
    if (!menu.appendItem(sub.get()))
        return nullptr;
    return sub.detach();  // the menu holds it
}

}  // namespace

// Built anew for each opening, so check marks and enabled states are read from the current values
// and need no updating while the menu is closed.
void VellorEditor::buildContextMenu(UMenu& menu)
{
    vellorCommandItem(menu, "Piano", "Locate Content", "Locate Content...");
    if (UCommandMenuItem* popup = menu.addCommandItem(vellorTranslated("Enable Pop-up Panel"), kPopupPanelTag, this))
        popup->setChecked(popupPanels);
    if (UCommandMenuItem* reload =
            vellorCommandItem(menu, "Program", "Reload Samples (from RAMSave)", "Reload Samples (from RAMSave)"))
    {
        VstSamplerPatch* program = getSampler() ? getSampler()->getCurrentPatch() : nullptr;
        // Greyed out without a program or with a program that has no samples, as there would be
        // nothing to reload.
        reload->setEnabled(program && program->getTotalSampleCount() > 0);
    }
    if (UCommandMenuItem* exportMode = vellorCommandItem(menu, "Piano", "Use Export Mode", "Use Export Mode"))
        exportMode->setChecked(getEditorValues().getValueByName("useExportMode") > 0);
    menu.addCommandItem(UCommandMenuItem::kSeparatorTitle, 0);
    if (VlSoundManager* sound = getSoundManager())
        sound->appendSoundMenu(menu);
    if (UMenu* channels = vellorSubMenu(menu, "Select MIDI Channel"))
    {
        // Read once for the whole submenu. It is 0 for Omni and otherwise the number shown in the
        // title, so the loop compares it with n directly.
        const int32_t current = optionsValue("midiChannel");
        if (UCommandMenuItem* omni = vellorCommandItem(*channels, "Piano", "Midi Omni", "Omni"))
            omni->setChecked(current == 0);
        channels->addCommandItem(UCommandMenuItem::kSeparatorTitle, 0);
        for (int32_t n = 1; n <= 16; ++n)
        {
            char name[16], title[8];
            // Must give the same text as the table's rows, "Midi 1" to "Midi 16", because
            // interpretCommand() reads the number back out of it. The longest name has 7
            // characters and fits the buffer.
            std::snprintf(name, sizeof name, "Midi %d", n);
            std::snprintf(title, sizeof title, "%d", n);
            if (UCommandMenuItem* item = channels->addCommand("Piano", name, title, -1, 0))
                item->setChecked(current == n);
        }
    }
    menu.addCommandItem(UCommandMenuItem::kSeparatorTitle, 0);
    vellorCommandItem(menu, "Global", "Save as Default Bank", "Save as Default Bank");
    menu.addCommandItem(UCommandMenuItem::kSeparatorTitle, 0);
    vellorCommandItem(menu, "Global", "Help", "Help...");
    vellorCommandItem(menu, "Global", "History", "Version History...");
    menu.addCommandItem(UCommandMenuItem::kSeparatorTitle, 0);
    if (UMenu* web = vellorSubMenu(menu, "Morvalden on the Web"))
    {
        vellorCommandItem(*web, "Global", "HomePage Morvalden", "Morvalden Home Page");
        vellorCommandItem(*web, "Global", "HomePage Product", "Orvelune Website");
        vellorCommandItem(*web, "Global", "Product Update", "Product Updates");
    }
    menu.addCommandItem(UCommandMenuItem::kSeparatorTitle, 0);
    vellorCommandItem(menu, "Global", kAssociationCommand, kAssociationTitle);
    menu.addCommandItem(UCommandMenuItem::kSeparatorTitle, 0);
    // The looked-up text ends with a space that separates it from the product name; a translation
    // has to keep that space.
    const std::string about = std::string(vellorTranslated("About ")) + kProductName + "...";
    menu.addCommand("Global", "About", about.c_str(), -1, 0);
}

// False only when there is no window to open the menu over. Closing the menu without a choice
// still counts as handled.
bool VellorEditor::showContextMenu()
{
    UWindow* window = getWindowView();
    if (!window)
        return false;
    CmRef<UMenu> menu = CmRef<UMenu>::adopt(new UMenu("piano"));
    buildContextMenu(*menu);
    FTypes::Point where;
    window->getMousePosition(where);
    window->localToScreen(where);
    // Stays set for as long as popup() runs, and is reset before the choice is carried out, so a
    // command does not run with the menu still marked as open.
    setContextMenuOpen(true);
    int32_t tag = 0;
    UMenuItem* chosen = nullptr;
    menu->popup(where, -1, &tag, UMenu::kNoTagToReveal, &chosen);
    setContextMenuOpen(false);
    if (!chosen)
        return true;
    // A command item acts on this editor, not on whichever window the
    // command manager would route it to.
    if (auto* command = cmCast<GCommand>(chosen->getTarget()))
        interpretCommand(command->getCategory().text(), command->getName().text());
    else
        chosen->select();
    return true;
}

// ----- the keyboard ----------------------------------------------------------------------

void VellorEditor::playEditorNote(int32_t key, int32_t velocity, bool on)
{
    VstSampler* sampler = getSampler();
    if (!sampler)
        return;
    // The piano listens on one MIDI channel (or on all with Omni).
    const int32_t listened = optionsValue("midiChannel");
    // The value counts channels from 1, the sampler from 0: channel 5 becomes 4. Omni, stored as
    // 0, plays on the first channel.
    const int32_t channel = listened > 0 ? listened - 1 : 0;
    // The map is read only for velocities from 0 to 127, which keeps the index within the MIDI
    // range; other values go on unmapped.
    if (VstSamplerVoices* voices = sampler->getVoices())
        if (velocity >= 0 && velocity < 128)
            velocity = voices->velocityMap[channel][velocity];
    sampler->queueNote(channel, key, velocity, on);
}

void VellorEditor::keyPressed(int32_t channel, int32_t key, int32_t velocity, bool on)
{
    // Every channel: the piano's own may be any of the sixteen.
    VstSamplerEditor::keyPressed(channel, key, velocity, on);
}

void VellorEditor::keyReleased(int32_t channel, int32_t key, int32_t velocity, bool on)
{
    VstSamplerEditor::keyReleased(channel, key, velocity, on);
}

// Shows played keys on the piano's own keyboard, which needs both the view and an open window.
// Without either, the notification goes to the base unchanged.
void VellorEditor::applyNotification(const EditorNotification& notification)
{
    if (pianoKeyboard && getWindowView())
    {
        // Key changes end here and do not reach the base, which would otherwise handle them as
        // well.
        if (notification.kind == EditorNotification::kKeyPressed ||
            notification.kind == EditorNotification::kKeyReleased)
        {
            pianoKeyboard->setKeyDown(notification.key, notification.kind == EditorNotification::kKeyPressed);
            return;
        }
        // No return here: the keyboard lets go of its keys, and the base still gets the
        // notification.
        if (notification.kind == EditorNotification::kAllNotesOff)
            pianoKeyboard->clearKeys();
    }
    VexoraEditor::applyNotification(notification);
}

// ----- state -------------------------------------------------------------------------------

bool VellorEditor::writeToAttributes(FAttributes& attributes)
{
    // Each controller writes into a list of its own, so equal names in two of them do not clash. A
    // controller that is not registered leaves no list behind.
    for (const VellorStateRow& row : kVellorStateTable)
    {
        IController* controller = getSubControllers().getSubController(row.controller);
        CmObject* object = controller ? controller->getObject() : nullptr;
        if (!object)
            continue;
        auto* list = new FAttributes;
        object->writeToAttributes(*list);
        attributes.setObject(row.attribute, list, 1);
    }
    return true;
}

bool VellorEditor::readFromAttributes(FAttributes& attributes)
{
    // Covers the sound settings too, unlike takeKeptState(), because here the state arrives after
    // the sound manager was made.
    for (const VellorStateRow& row : kVellorStateTable)
    {
        IController* controller = getSubControllers().getSubController(row.controller);
        CmObject* object = controller ? controller->getObject() : nullptr;
        // A state without this list leaves the controller as it is rather than resetting it.
        if (FAttributes* list = attributes.getSubAttributes(row.attribute); object && list)
            object->readFromAttributes(*list);
    }
    return true;
}

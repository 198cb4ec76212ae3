/*
 * Runs the key command editor, in which a command tree, a macro tree, a key list and a key input
 * work on one command manager. Buttons and texts are tagged values: a change arrives in update(),
 * passes through dispatch() and ends in the method for its tag. Such a method changes the manager
 * or a macro first and then brings the views up to date from it. The trees and viewers come from
 * createView(), and actions that lack what they need return without effect. Alternate key sets are
 * XML files that can also be loaded without an editor.
 */
#include "appframework/commandeditor/gcommandeditcontroller.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "appframework/commandeditor/gcommandinformer.h"
#include "appframework/commandeditor/gmacrocommandinformer.h"
#include "appframework/commandeditor/icommandeditviewer.h"
#include "appframework/commandeditor/ukeycodeedit.h"
#include "gui/commands/commandtext.h"
#include "gui/commands/gaction.h"
#include "gui/commands/gcommand.h"
#include "gui/commands/gcommandcategory.h"
#include "gui/commands/gcommandmanager.h"
#include "gui/commands/gkeycommand.h"
#include "gui/commands/keyfiles/gkeycommandfiles.h"
#include "gui/commands/macros/gmacrocommand.h"
#include "gui/language/translatedformat.h"
#include "appframework/trees/gtree.h"
#include "appframework/trees/gtreeentry.h"
#include "appframework/trees/gtreeiterator.h"
#include "appframework/viewers/gtreeview.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/hooks/finitializer.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/text/textof.h"
#include "base/attributes/fattributes.h"
#include "io/settings/presets/fpresetpool.h"
#include "base/text/cmregularexpression.h"
#include "gui/alerts/ualert.h"
#include "gui/dialogs/ucommondialog.h"
#include "gui/geometry/urect.h"
#include "gui/language/utranslator.h"
#include "gui/overlays/upopupwindow.h"
#include "gui/presets/upresetcontroller.h"
#include "gui/presets/upresetlistvalue.h"
#include "gui/schemes/uscheme.h"
#include "gui/skin/views/fviewnode.h"
#include "gui/tables/ucolumnlist.h"
#include "gui/tables/ustringlist.h"
#include "gui/values/uvalue.h"
#include "gui/windows/udeferdrawingscope.h"
#include "io/archives/fxmlarchive.h"
#include "io/filesystem/ffilesystem.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/filesystem/fsafesave.h"
#include "io/filesystem/iterators/fnfileiterator.h"
#include "io/paths/fnpath.h"
#include "io/xml/fxmlparser.h"

CM_DEFINE_CLASS(GCommandEditController, UDialogController)

namespace
{

constexpr uint32_t kListViewFlags = 0xC0012;
// Both tree views: the root row hidden and a column header, inside a
// bordered scroll view with both bars and a 16-pixel header.
constexpr uint32_t kTreeViewerOptions = 0x6;
constexpr uint32_t kTreeScrollOptions = 0x13;
constexpr int32_t kTreeHeaderHeight = 16;
constexpr int32_t kReadFlags = 1;
// Vertical and forwards: shown macro controls push the views below them down.
constexpr int32_t kMacroControlsDirection = 3;
constexpr int32_t kMetricSpacing = 0;

// Index, in the sorted list of set names, of the set that the next toggle loads. It is shared by
// the whole program and not tied to an editor.
int32_t alternateSetCounter = 0;

const char* translate(const char* key)
{
    const char* text = UTranslator::get().lookup(key);
    return text ? text : key;
}

// A translated format filled with texts (a faulty translation falls back to
// its key, see translatedFormat).
FString formatText(const char* key, const char* first, const char* second = "", const char* third = "")
{
    const char* format = translatedFormat(key);
    // The first call only measures, so a text of any length fits. The size does not include the
    // terminator, hence the extra byte below. A format with fewer than three places ignores the
    // remaining arguments, which default to empty texts.
    const int32_t size = std::snprintf(nullptr, 0, format, first, second, third);
    FString out;
    if (size < 0)
        return out;
    std::string buffer(size_t(size) + 1, '\0');
    std::snprintf(buffer.data(), buffer.size(), format, first, second, third);
    out.assignCString(buffer.c_str());
    return out;
}

void keyText(const UKeyCode& key, FString& out)
{
    key.toString(out, true);
}

bool isXmlEntry(FPath* entry)
{
    if (!entry || entry->isFolder())
        return false;
    FTypes::String extension;
    if (!entry->getExtension(extension) || !extension.text())
        return false;
    // Case is ignored, so "Keys.XML" counts as well.
    return strcasecmp(extension.text(), "xml") == 0;
}

// The set's name: the entry's name without its extension.
FString baseName(FPath* entry)
{
    FString name(entry->getName() ? entry->getName() : "");
    const char* text = textOf(name);
    // Only the last dot splits the name: "My.Keys.xml" gives "My.Keys". A dot at the very start is
    // no extension, so ".xml" stays whole.
    const char* dot = std::strrchr(text, '.');
    if (dot && dot != text)
        return FString(std::string(text, size_t(dot - text)).c_str());
    return name;
}

// The set file of a name inside the folder.
CmRef<FNPath> setPath(const FNPath& folder, const char* name)
{
    CmRef<FNPath> path = CmRef<FNPath>::adopt(new FNPath(folder));
    path->descend(name, FPath::kFile);
    // The type has to be set before appendExtension(), which takes the extension from it.
    // baseName() is the way back from the file to the set's name.
    path->setFileType(FXmlParser::getXmlFileType());
    path->appendExtension(false);
    return path;
}

bool readSetFile(FNPath& path, FAttributes& tree)
{
    FFileSystem* fileSystem = FFileSystem::instance;
    if (!fileSystem)
        return false;
    FStream* stream = fileSystem->openFile(path, kReadFlags, nullptr);
    if (!stream)
        return false;
    // The inner block destroys the archive before the stream it reads from is closed.
    bool ok = false;
    {
        FXmlArchive archive(stream, false);
        ok = archive.readAttributes(GCommandEditController::kSetRoot, &tree);
    }
    fileSystem->closeStream(stream);
    return ok;
}

bool startUp()
{
    // The switcher is a free function, so the manager can change sets while no editor exists.
    GCommandManager::setAlternateSetSwitcher(&loadNextAlternateKeySet);
    return installAlternateKeySets();
}

// This static object hooks startUp() into the program's initialization, so the sets do not wait
// for an editor to be opened.
FInitializer alternateSetInstall(&startUp, "GCommandEditController", nullptr);

}  // namespace

// ----- construction ---------------------------------------------------------------------

GCommandEditController::GCommandEditController() : GCommandEditController(GCommandManager::instance(), kDescriptionName)
{
}

GCommandEditController::GCommandEditController(GCommandManager* manager, const char* descriptionName)
    : UDialogController(descriptionName), manager(manager)
{
    addValues();
}

GCommandEditController::GCommandEditController(const GCommandEditController& other)
    : UDialogController(other), IPresetStorage(), manager(other.manager), values(other.values)
{
    // The values taken from the other controller still report to it; this redirects them here.
    // Views, informers and viewers are not taken over, and createView() makes new ones for the
    // copy.
    values.moveController(static_cast<const CmObject*>(&other), this);
}

void GCommandEditController::addValues()
{
    struct Button
    {
        const char* name;
        int32_t tag;
    };
    // The name is what findValue() is asked for, the tag is what dispatch() switches on. A new
    // button needs an entry here and a case there.
    static constexpr Button kButtons[] = {
        {"ok", kOk},
        {"resetAll", kResetAll},
        {"resetCurrent", kResetCurrent},
        {"showMacros", kShowMacros},
        {"newMacro", kNewMacro},
        {"deleteMacro", kDeleteMacro},
        {"addToMacro", kAddToMacro},
        {"expandAll", kExpandAll},
        {"collapseAll", kCollapseAll},
        {"removeKeyCommand", kRemoveKeyCommand},
        {"assignKeyCommand", kAssignKeyCommand},
        {"findCommandFromKey", kFindCommandFromKey},
        {"search", kSearch},
        {"storageFilter", kStorageFilter},
        {"importKeyFile", kImportKeyFile},
        {"storeAlternateSet", kStoreAlternateSet},
        {"deleteAlternateSet", kDeleteAlternateSet},
        {"loadAlternateSet", kLoadAlternateSet},
    };
    for (const Button& button : kButtons)
        values.addBoolValue(this, button.tag, button.name);
    // searchCommand() and showAssignedCommand() look these two up by name, so the names must stay
    // the same in both places.
    values.addStringValue(this, kSearchText, "searchText");
    values.addStringValue(this, kAssignedCommand, "assignedCommand");
}

GCommandEditController::~GCommandEditController()
{
    detachWatched();
    // The key list is reference-counted and may outlive this controller, so it must not keep a
    // pointer back to it.
    if (keyList)
        keyList->setController(nullptr, 0);
    // Menus are brought up to date once, at the end, instead of after each edited key. Methods
    // that change bindings or macros therefore have to set modified.
    if (modified && manager)
    {
        manager->updateMenuKeys();
        manager->updateMacroMenus();
    }
    // Hidden macro controls belong to no parent, and the reference kept when they were taken out
    // is given back here. Shown ones are left to their parent.
    if (holdsMacroControls && macroControls)
        macroControls->release();
    macroControls = nullptr;
    // Both viewers are detached before the adapters are reset, because commandViewer and
    // macroViewer may point at those adapters.
    attachCommandViewer(nullptr);
    attachMacroViewer(nullptr);
    commandTreeView.reset();
    macroTreeView.reset();
    if (macroInformer)
        macroInformer->setController(nullptr);
    presetController = nullptr;
    values.removeAll();
}

// ----- the controller face ------------------------------------------------------------------

UValue* GCommandEditController::findValue(const char* name, int32_t)
{
    return values.getValue(name);
}

bool GCommandEditController::checkCondition(const char* name)
{
    return CmObject::isSameName("macroCommands", name) && manager && manager->areMacrosEnabled();
}

IController* GCommandEditController::getSubController(const char* name)
{
    if (!CmObject::isSameName("Preset", name))
        return nullptr;
    // Made at the first request and then kept. If the pool has no list, nothing is stored and the
    // next request tries again.
    if (presetController)
        return presetController.get();
    FPresetList* list = FPresetPool::instance().getPresetList(kDescriptionName, 2, nullptr);
    if (!list)
        return nullptr;
    // The preset controller takes over the value's creation reference.
    UPresetListValue* value = new UPresetListValue(manager, list, static_cast<IPresetStorage*>(this));
    // The value was given this controller as its IPresetStorage, so presets are stored and
    // restored through storePreset() and restorePreset().
    presetController = CmRef<UPresetController>::adopt(new UPresetController(value));
    return presetController.get();
}

void GCommandEditController::update(CmObject* subject, int32_t message)
{
    if (!subject)
        return;
    // The controller's own values are tested first and always end here, even for messages other
    // than 1, so that they never reach the tests for views and macros.
    if (UValue* value = cmCast<UValue>(subject); value && values.indexOf(value) >= 0)
    {
        if (message == 1)
            dispatch(value->getTag(), value->getValue());
        return;
    }
    if (commandViewer && subject == commandViewer->getViewerObject())
    {
        // A notice from the command viewer is taken as a new selection, so the key list is filled
        // for the command that now has the focus.
        fillKeyList();
        return;
    }
    if (keyInput && subject == keyInput.get())
    {
        showAssignedCommand();
        return;
    }
    // A changed macro also has an entry in the command tree, which is refreshed here without
    // rebuilding the tree.
    if (GMacroCommand* macro = cmCast<GMacroCommand>(subject))
        if (commandInformer)
            commandInformer->entryChanged(macro, true, false);
}

void GCommandEditController::dispatch(int32_t tag, int32_t value)
{
    // These tags are handled before the test for zero, because some of them need it: the storage
    // filter is switched off by a value of 0.
    switch (tag)
    {
        case kOk:
            closeDialog();
            // Saves without looking at modified; in the destructor that flag decides whether the
            // menus are updated.
            GCommandManager::saveKeyCommands(manager);
            return;
        case kShowMacros:
            // The new state comes from whether the controls have a parent now, not from the
            // button's value.
            showMacroControls(!(macroControls && macroControls->getParent()));
            return;
        case kStorageFilter:
            setStorageFilter(value > 0);
            return;
        case kSearchText:
            searchCommand();
            return;
        // This text is filled by showAssignedCommand() for display, so its own change needs no
        // action.
        case kAssignedCommand:
            return;
        default:
            break;
    }
    // The remaining tags act on nonzero values only, so a button that falls back to 0 does not run
    // its action a second time.
    if (value == 0)
        return;
    switch (tag)
    {
        case kResetAll:
            resetAll();
            break;
        case kResetCurrent:
            resetCurrentCommand();
            break;
        case kNewMacro:
            newMacro();
            break;
        case kDeleteMacro:
            deleteMacro();
            break;
        case kAddToMacro:
            addToMacro();
            break;
        case kExpandAll:
        case kCollapseAll:
            expandAll(tag == kExpandAll);
            break;
        case kRemoveKeyCommand:
            removeSelectedKey();
            break;
        case kAssignKeyCommand:
            assignKey();
            break;
        case kFindCommandFromKey:
            findCommandFromKey();
            break;
        case kSearch:
            searchCommand();
            break;
        case kImportKeyFile:
            importKeyFile();
            break;
        case kStoreAlternateSet:
            storeAlternateSet();
            break;
        case kDeleteAlternateSet:
            deleteAlternateSet();
            break;
        case kLoadAlternateSet:
            loadAlternateSet();
            break;
        default:
            break;
    }
}

int32_t GCommandEditController::handleMessage(FMessage* message)
{
    if (!message)
        return 0;
    if (message->isName(GCommandManager::kOpenEditorMessage))
    {
        // Without a dialog description nothing can be opened, and the 0 leaves the message
        // unhandled.
        if (!findDescription())
            return 0;
        run(int32_t(message->getInt("Flags")), message->getString("Title"));
        return 1;
    }
    if (message->isName("Before Open"))
    {
        fillAlternateSetList();
        // The entries have to be loaded before selectCommand() below, which can only select a
        // command that has an entry in the tree.
        if (commandInformer && commandInformer->getTree())
            commandInformer->getTree()->loadAll();
        const GCommand& last = GCommand::getLastFired();
        selectCommand(last.getCategory().text(), last.getName().text());
        return 0;
    }
    if (message->isName("Before Close"))
    {
        if (const GCommand* selected = getSelectedCommand())
            GCommand::setLastFired(*selected);
        detachWatched();
        // Controls that are hidden at closing are not part of the window's views, so the
        // controller drops its reference and its pointer itself.
        if (macroControls && !macroControls->getParent())
        {
            if (holdsMacroControls)
                macroControls->release();
            holdsMacroControls = false;
            macroControls = nullptr;
        }
        return 1;
    }
    if (message->isName("MsgWindowSized"))
    {
        UView* window = cmCast<UView>(message->getObject("Window"));
        const URect* old = cmCast<URect>(message->getObject("OldSize"));
        // Controls that are shown have a parent and are resized with it. Only hidden ones miss the
        // change, and it is applied to them by hand so that they fit when shown again.
        if (!window || !old || !macroControls || macroControls->getParent())
            return 1;
        UView* first = window->getFirstChild();
        const uint32_t attachment = first ? first->getAttachment() : 0;
        if (!attachment)
            return 1;
        const FTypes::Rect now = window->getRect();
        const int32_t dx = (now.right - now.left) - (old->right - old->left);
        const int32_t dy = (now.bottom - now.top) - (old->bottom - old->top);
        FTypes::Rect frame = macroControls->getRect();
        const FTypes::Rect before = frame;
        // The attachment comes from the window's first child. If the window grows from 400 to 450,
        // dx is 50: attached left and right, the frame becomes 50 wider; attached only at the
        // right, it moves by 50 and keeps its width. The vertical direction works the same way.
        if (attachment & UView::kAttachRight)
        {
            frame.right += dx;
            if (!(attachment & UView::kAttachLeft))
                frame.left += dx;
        }
        if (attachment & UView::kAttachBottom)
        {
            frame.bottom += dy;
            if (!(attachment & UView::kAttachTop))
                frame.top += dy;
        }
        if (!frame.equals(before))
            macroControls->setRect(frame, false);
        return 1;
    }
    if (message->isName("Interpret"))
    {
        // The Key Commands command closes an editor that is already open. Other commands fall
        // through and are answered with 0.
        const GAction* action = cmCast<GAction>(message->getObject("Action"));
        if (action && isSameCommandText(action->getCategory(), "File") &&
            isSameCommandText(action->getName(), "Key Commands"))
        {
            closeDialog();
            return 1;
        }
    }
    return 0;
}

void GCommandEditController::detachWatched()
{
    // Runs at Before Close and again in the destructor, which covers a controller that goes away
    // without that message.
    if (commandViewer && commandViewer->getViewerObject())
        commandViewer->getViewerObject()->removeDependent(this);
    if (keyInput)
        keyInput->removeDependent(this);
}

// ----- views ----------------------------------------------------------------------------

GCommandInformer* GCommandEditController::createCommandTree()
{
    // Made once and shared: createView() and attachCommandViewer() both call this and must get the
    // same informer.
    if (commandInformer)
        return commandInformer.get();
    CmRef<GTree> tree = CmRef<GTree>::adopt(new GTree);
    tree->setFlags(kCommandTreeFlags);
    tree->setRootObject(manager);
    commandInformer = CmRef<GCommandInformer>::adopt(new GCommandInformer(tree.get(), kCommandInformerFlags));
    commandInformer->setModel(manager);
    // A hidden store column means that the storage filter is off, so the editor starts with the
    // filter off.
    commandInformer->setStoreColumnHidden(true);
    return commandInformer.get();
}

GMacroCommandInformer* GCommandEditController::createMacroTree()
{
    if (macroInformer)
        return macroInformer.get();
    CmRef<GTree> tree = CmRef<GTree>::adopt(new GTree);
    tree->setRootObject(manager);
    macroInformer = CmRef<GMacroCommandInformer>::adopt(new GMacroCommandInformer(tree.get(), kMacroInformerFlags));
    macroInformer->setModel(manager);
    // The informer keeps a plain pointer to this controller, which the destructor clears again.
    macroInformer->setController(this);
    return macroInformer.get();
}

void GCommandEditController::attachCommandViewer(ICommandEditViewer* viewer)
{
    // The old viewer is taken off both the dependents and the informer before the new one is set.
    // Otherwise its selection changes would still fill the key list.
    if (commandViewer)
    {
        if (CmObject* object = commandViewer->getViewerObject())
        {
            object->removeDependent(this);
            if (commandInformer)
                commandInformer->removeViewer(object);
        }
    }
    commandViewer = viewer;
    if (viewer && viewer->getViewerObject())
    {
        createCommandTree();
        commandInformer->addViewer(viewer->getViewerObject());
        viewer->getViewerObject()->addDependent(this);
    }
}

void GCommandEditController::attachMacroViewer(ICommandEditViewer* viewer)
{
    // Unlike the command viewer, the macro viewer is not watched by the controller: its focus
    // entry is read at the moment a macro action runs.
    if (macroViewer && macroViewer->getViewerObject() && macroInformer)
        macroInformer->removeViewer(macroViewer->getViewerObject());
    macroViewer = viewer;
    if (viewer && viewer->getViewerObject())
    {
        createMacroTree();
        macroInformer->addViewer(viewer->getViewerObject());
    }
}

UView* GCommandEditController::createView(FViewNode* node, UIDescription*)
{
    if (!node)
        return nullptr;
    const char* name = node->getName();
    if (CmObject::isSameName("commandTree", name))
    {
        GTreeView* view = new GTreeView(node->getRect(), createCommandTree(), kTreeViewerOptions, kTreeScrollOptions,
                                        kTreeHeaderHeight);
        commandTreeView = std::make_unique<GCommandTreeViewAdapter>(view, GCommandTreeViewAdapter::Selection::kEntry);
        attachCommandViewer(commandTreeView.get());
        return view;  // the builder's reference
    }
    if (CmObject::isSameName("macroView", name))
    {
        GTreeView* view = new GTreeView(node->getRect(), createMacroTree(), kTreeViewerOptions, kTreeScrollOptions,
                                        kTreeHeaderHeight);
        view->setName(translate("Macros"));
        macroTreeView =
            std::make_unique<GCommandTreeViewAdapter>(view, GCommandTreeViewAdapter::Selection::kCurrentFolder);
        attachMacroViewer(macroTreeView.get());
        return view;  // the builder's reference
    }
    if (CmObject::isSameName("keyList", name))
    {
        keyList = CmRef<UStringList>::adopt(new UStringList(node->getRect(), kListViewFlags, 0, translate("Keys")));
        // The list reports to this controller under its own tag, and the destructor ends that
        // connection.
        keyList->setController(this, kKeyListSelection);
        keyList->addRef();  // the builder's
        return keyList.get();
    }
    if (CmObject::isSameName("keyInput", name))
    {
        keyInput = CmRef<UKeyCodeEdit>::adopt(new UKeyCodeEdit(node->getRect(), 0));
        // Each new key typed into this view reaches update(), which then shows the command it is
        // assigned to.
        keyInput->addDependent(this);
        keyInput->addRef();  // the builder's
        return keyInput.get();
    }
    if (CmObject::isSameName("altKeySetList", name))
    {
        alternateSetList = CmRef<UStringList>::adopt(
            new UStringList(node->getRect(), kListViewFlags, 0, translate("Alternative Key Sets")));
        alternateSetList->addRef();  // the builder's
        return alternateSetList.get();
    }
    return nullptr;
}

UView* GCommandEditController::viewCreated(UView* view, FViewNode* node)
{
    if (!view)
        return view;
    // A view is named by its element's name, else by its own.
    const char* name = node && node->getName() && *node->getName() ? node->getName() : view->getName().text();
    if (CmObject::isSameName("showMacros", name))
        showMacrosControl = view;
    else if (CmObject::isSameName("macroControls", name))
        macroControls = view;
    return view;
}

void GCommandEditController::viewsCreated(UView*, FViewNode*)
{
    if (!macroControls)
        return;
    // The parent is stored before the controls are hidden: once removed they have none, and
    // showMacroControls() needs it to put them back.
    macroControlsParent = macroControls->getParent();
    showMacroControls(false);
}

void GCommandEditController::showMacroControls(bool show)
{
    // Nothing is moved when the controls are already in the wanted state, so they are never
    // inserted or removed twice in a row.
    if (macroControls && macroControlsParent && show != (macroControls->getParent() != nullptr))
    {
        UScheme* scheme = UScheme::getCurrentScheme();
        const int32_t spacing = scheme ? scheme->getMetric(kMetricSpacing) : 0;
        if (show)
        {
            macroControlsParent->insertChildShifting(macroControls, spacing, kMacroControlsDirection);
            // The controls' reference changes hands here: the parent has it while they are shown,
            // the controller while they are hidden. This flag records which, and the release at
            // closing and in the destructor depends on it.
            holdsMacroControls = false;
        }
        else
        {
            macroControlsParent->removeChildShifting(macroControls, kMacroControlsDirection);
            holdsMacroControls = true;
        }
    }
    if (showMacrosControl)
        showMacrosControl->setName(translate(show ? "Hide Macros" : "Show Macros"));
}

// ----- selection, key list and refreshing -------------------------------------------------

namespace
{

int32_t indexAmongSiblings(const GTreeEntry* parent, const GTreeEntry* entry)
{
    // The answer is -1 without a parent and for an entry that is not its child; addToMacro() then
    // appends.
    if (!parent)
        return -1;
    for (int32_t index = 0; index < parent->countChildren(); index++)
        if (parent->childAt(index) == entry)
            return index;
    return -1;
}

}  // namespace

GCommand* GCommandEditController::getSelectedCommand() const
{
    // Null as well when a category or the root has the focus, because their data object is not a
    // command. Callers use this to do nothing in that case.
    GTreeEntry* focus = commandViewer ? commandViewer->getFocusEntry() : nullptr;
    return focus ? cmCast<GCommand>(focus->getDataObject()) : nullptr;
}

GTreeEntry* GCommandEditController::findCommandEntry(GCommand* command) const
{
    GTree* tree = commandInformer ? commandInformer->getTree() : nullptr;
    return tree && command ? tree->findEntryEqual(command) : nullptr;
}

void GCommandEditController::selectCommand(const char* category, const char* name)
{
    if (!commandInformer || !manager)
        return;
    // If the command or its entry is not found, the selection stays as it is.
    GTreeEntry* entry = findCommandEntry(manager->findCommand(category, name));
    if (entry && commandViewer)
        commandViewer->selectEntry(entry);
}

void GCommandEditController::fillKeyList()
{
    if (!keyList)
        return;
    // Cleared before the command is looked up, so that selecting a category leaves an empty list
    // and not the keys of the command before.
    keyList->removeAllStrings();
    const GCommand* command = getSelectedCommand();
    if (!command || !manager)
        return;
    CmLinkedList bindings;
    manager->collectKeyCommands(command->getCategory().text(), command->getName().text(), bindings);
    for (const CmLinkedList::Node* node = bindings.getHead(); node; node = node->next)
        if (const GKeyCommand* binding = cmCast<GKeyCommand>(node->element))
        {
            FString text;
            // The row's text is more than display: removeSelectedKey() turns it back into a key,
            // and assignKey() compares against it. All of them have to use the same text form.
            keyText(binding->getKey(), text);
            keyList->addString(textOf(text));
        }
    if (keyList->getCount() > 0)
        keyList->setSelectedIndex(0);
}

void GCommandEditController::refresh(bool rebuild)
{
    // Callers pass true after changes that can touch macros, such as a reset of everything, an
    // import or a loaded set, and false when only bindings of one command changed.
    if (rebuild)
        rebuildTrees();
    modified = true;
    if (commandViewer)
        commandViewer->redraw();
    fillKeyList();
    if (keyInput)
        showAssignedCommand();
}

void GCommandEditController::rebuildTrees()
{
    modified = true;
    // Holds back drawing for the rest of the method, so the steps in between do not show.
    const UDeferDrawingScope deferred(commandViewer ? commandViewer->getView() : nullptr);
    if (macroInformer)
        macroInformer->entryChanged(manager, true, true);
    if (commandInformer)
    {
        GCommandCategory* macros = manager ? manager->findCategory(GMacroCommand::kCategory) : nullptr;
        GTree* tree = commandInformer->getTree();
        // Only the macro category is rebuilt when it has an entry, which leaves the other branches
        // alone. Without one, for example when the category is newer than the tree, the whole tree
        // is rebuilt from the manager.
        if (macros && tree && tree->findEntry(macros))
            commandInformer->entryChanged(macros, true, true);
        else
            commandInformer->entryChanged(manager, true, true);
        // Every command keeps an entry, as after opening: finding by key and
        // the search look in all of them.
        if (tree)
            tree->loadAll();
    }
    if (commandViewer)
        commandViewer->redraw();
    if (macroViewer)
        macroViewer->redraw();
}

void GCommandEditController::showAssignedCommand()
{
    UValue* assigned = values.getValue("assignedCommand");
    if (!assigned || !keyInput || !manager)
        return;
    FString text;
    keyText(keyInput->getKeyCode(), text);
    // Stays empty for an empty key, a key without a binding and a binding whose command is not
    // found, so an older text is cleared. Otherwise it reads like "File - Save", with the
    // category's plain name if it has no category object.
    FString shown;
    if (!text.isEmpty())
        if (const GKeyCommand* binding = manager->findKeyCommandByKey(keyInput->getKeyCode()))
            if (const GCommand* command =
                    manager->findCommand(binding->getCategory().text(), binding->getName().text()))
            {
                const GCommandCategory* category = manager->findCategory(command->getCategory().text());
                shown.assignCString(category ? textOf(category->getTitle()) : textOf(command->getCategory()));
                shown.appendCString(" - ");
                shown.appendCString(textOf(command->getTitle()));
            }
    assigned->fromString(textOf(shown));
}

// ----- bindings ---------------------------------------------------------------------------

void GCommandEditController::assignKey()
{
    GCommand* command = getSelectedCommand();
    if (!keyList || !keyInput || !command || !manager)
        return;
    const UKeyCode key = keyInput->getKeyCode();
    FString text;
    keyText(key, text);
    if (text.isEmpty())
        return;
    // A key the command already has needs no work. Without this test the question below would
    // offer to take the key from the command and give it back to the same one.
    for (int32_t row = 0; row < keyList->getCount(); row++)
        if (std::strcmp(textOf(keyList->getString(row)), textOf(text)) == 0)
            return;
    // The question is asked only if the command behind the old binding can still be found; a
    // binding without one is replaced silently.
    if (const GKeyCommand* binding = manager->findKeyCommandByKey(key))
        if (const GCommand* other = manager->findCommand(binding->getCategory().text(), binding->getName().text()))
        {
            const GCommandCategory* category = manager->findCategory(other->getCategory().text());
            const FString question =
                formatText("\"%s\" is already used as key command by \"%s->%s\".\nDo you want to reassign this "
                           "existing key command?",
                           textOf(text), category ? textOf(category->getTitle()) : textOf(other->getCategory()),
                           textOf(other->getTitle()));
            if (UAlert::showNoteAlert(question.text(), translate("Assign"), translate("Cancel")) != 1)
                return;
        }
    // The old binding goes first, so the key does not end up leading to two commands.
    manager->removeKeyCommandByKey(key);
    manager->addKeyCommand(command->getCategory().text(), command->getName().text(), key);
    refresh(false);
}

void GCommandEditController::removeSelectedKey()
{
    if (!keyList || !manager)
        return;
    const int32_t row = keyList->getSelectedIndex();
    if (row < 0 || row >= keyList->getCount())
        return;
    // A copy, because the text is still needed after the row has been removed from the list.
    const FString text(textOf(keyList->getString(row)));
    const FString question = formatText("Do you want to remove this key command\n\"%s\" ?", textOf(text));
    if (UAlert::showCautionAlert(question.text(), translate("Remove"), translate("Cancel")) != 1)
        return;
    UKeyCode key;
    key.fromString(textOf(text), true);
    // The row is removed only once the manager has dropped the binding, so list and manager agree.
    if (!manager->removeKeyCommandByKey(key))
        return;
    keyList->removeAt(row);
    modified = true;
    if (commandViewer)
        commandViewer->redraw();
    // If the key input still shows the removed key it is emptied, as that key no longer leads to a
    // command.
    if (keyInput)
    {
        FString shown;
        keyText(keyInput->getKeyCode(), shown);
        if (std::strcmp(textOf(shown), textOf(text)) == 0)
            keyInput->setKeyCode(UKeyCode());
    }
}

void GCommandEditController::resetCurrentCommand()
{
    GCommand* command = getSelectedCommand();
    if (!command || !manager)
        return;
    // Category and name are copied once and serve both the removal and the new bindings.
    const FString category(command->getCategory());
    const FString name(command->getName());
    manager->removeKeyCommands(category.text(), name.text());
    for (int32_t index = 0; index < command->getKeyCodeCount(); index++)
    {
        const UKeyCode key = command->getKeyCode(index);
        // One of the command's own keys may have been given to another command in the meantime. It
        // is taken back here without a question, and that command loses it.
        manager->removeKeyCommandByKey(key);
        manager->addKeyCommand(category.text(), name.text(), key);
    }
    refresh(false);
}

void GCommandEditController::resetAll()
{
    if (!manager)
        return;
    if (UAlert::showCautionAlert(translate("Do you want to reset all key commands?"), translate("Reset All"),
                                 translate("Cancel")) != 1)
        return;
    manager->resetKeyCommands();
    // The trees are rebuilt as well, since the reset goes over the whole manager and not just the
    // selected command.
    refresh(true);
}

void GCommandEditController::findCommandFromKey()
{
    if (!keyInput || !manager)
        return;
    FString text;
    keyText(keyInput->getKeyCode(), text);
    if (text.isEmpty())
        return;
    // A key without a binding leaves the selection unchanged.
    if (const GKeyCommand* binding = manager->findKeyCommandByKey(keyInput->getKeyCode()))
    {
        const FString category(binding->getCategory());
        const FString name(binding->getName());
        selectCommand(category.text(), name.text());
    }
}

void GCommandEditController::importKeyFile()
{
    // The views are refreshed only if the import answers true; otherwise the editor stays as it
    // was.
    if (manager && GKeyCommandFiles::importKeyCommands(*manager))
        refresh(true);
}

// ----- macros ---------------------------------------------------------------------------------

void GCommandEditController::newMacro()
{
    if (!manager)
        return;
    // An existing macro without steps blocks a new one, so repeated presses do not pile up empty
    // macros.
    if (const GCommandCategory* macros = manager->findCategory(GMacroCommand::kCategory))
        for (int32_t index = 0; index < macros->getCommandCount(); index++)
        {
            const GMacroCommand* macro = cmCast<GMacroCommand>(macros->getCommand(index));
            if (macro && macro->getStepCount() == 0)
                return;
        }
    GCommand* macro = manager->createMacro("New Command", nullptr);
    // The new macro has no entry until the trees are rebuilt, so this has to come before
    // findEntry(). The entry then goes straight into editing, so the user can replace the default
    // name.
    rebuildTrees();
    GTree* tree = macroInformer && macro ? macroInformer->getTree() : nullptr;
    GTreeEntry* entry = tree ? tree->findEntry(macro) : nullptr;
    if (entry && macroViewer)
    {
        macroViewer->selectEntry(entry);
        macroViewer->editFocusEntry();
    }
}

void GCommandEditController::deleteMacro()
{
    GTreeEntry* focus = macroViewer ? macroViewer->getFocusEntry() : nullptr;
    GTreeEntry* parent = focus ? focus->getParentEntry() : nullptr;
    GTree* tree = macroInformer ? macroInformer->getTree() : nullptr;
    if (!focus || !focus->getDataObject() || !parent || !tree || !manager)
        return;
    // The entry to select afterwards is chosen while the old one still exists: the previous
    // sibling, else the following one, else the parent. Deleting index 2 selects index 1, deleting
    // index 0 selects the former index 1, and deleting an only child selects the parent.
    const int32_t index = indexAmongSiblings(parent, focus);
    GTreeEntry* next = index > 0 ? parent->childAt(index - 1) : nullptr;
    if (!next)
        next = parent->childAt(index + 1);
    if (!next)
        next = parent;
    // The object is kept and not its entry, because rebuilding may replace the entries. The
    // reference keeps it alive until it is looked up again below.
    CmRef<CmObject> nextObject = CmRef<CmObject>::retain(next->getDataObject());
    // A parent that is a macro means the focus is on a step, and only that step is removed. This
    // is tested first because a step can itself be a macro, which must not be deleted from the
    // manager here.
    if (GMacroCommand* macro = cmCast<GMacroCommand>(parent->getDataObject()))
    {
        // The entries of a macro stand for its steps in step order.
        if (macro->getStep(index) == focus->getDataObject())
            macro->removeStepAt(index);
        else
            macro->removeStepObject(cmCast<GCommand>(focus->getDataObject()));
        macroInformer->entryChanged(parent, true, true);
        modified = true;
    }
    else if (GMacroCommand* macro = cmCast<GMacroCommand>(focus->getDataObject()))
    {
        // Copied because the macro, and its name with it, may be gone once the manager removes the
        // command.
        const FString name(macro->getName());
        manager->removeCommand(GMacroCommand::kCategory, name.text());
        rebuildTrees();
    }
    if (GTreeEntry* found = nextObject ? tree->findEntry(nextObject.get()) : nullptr)
        macroViewer->selectEntry(found);
}

void GCommandEditController::addToMacro()
{
    GTreeEntry* focus = macroViewer ? macroViewer->getFocusEntry() : nullptr;
    GTree* tree = macroInformer ? macroInformer->getTree() : nullptr;
    if (!focus || !tree)
        return;
    GMacroCommand* target = cmCast<GMacroCommand>(focus->getDataObject());
    GTreeEntry* targetEntry = focus;
    // -1 stands for appending, which is what happens when the macro itself has the focus. With the
    // focus on a step, the new one is put in front of it: on the second of three steps the
    // position is 1, and the old second step moves to index 2.
    int32_t position = -1;
    if (!target)
    {
        GTreeEntry* parent = focus->getParentEntry();
        target = parent && cmCast<GCommand>(focus->getDataObject()) ? cmCast<GMacroCommand>(parent->getDataObject())
                                                                    : nullptr;
        if (!target)
            return;
        targetEntry = parent;
        position = indexAmongSiblings(parent, focus);
    }
    GCommand* step = getSelectedCommand();
    // A macro cannot be added to itself as a step.
    if (!step || step == target)
        return;
    if (!GCommandManager::isMacroStepAllowed(step->getCategory().text(), step->getName().text()))
    {
        UAlert::showNoteAlert(translate("This command is not allowed to be used in a macro!"));
        return;
    }
    modified = true;
    // A position outside the steps is turned into -1 as well, so that the code below treats it as
    // an append.
    if (position < 0 || position >= target->getStepCount())
    {
        position = -1;
        target->addStep(step);
    }
    else
        target->insertStepAt(step, position);
    // The entries are rebuilt before childAt() is asked for the new step.
    macroInformer->entryChanged(targetEntry, true, true);
    if (position < 0)
    {
        // An appended step is made visible by opening its macro, while the selection is left
        // alone; an inserted step is selected instead.
        if (!targetEntry->hasFlag(GTreeEntry::kExpanded))
        {
            tree->setExpanded(targetEntry, true);
            macroViewer->relayout();
            macroViewer->redraw();
        }
    }
    else if (GTreeEntry* inserted = targetEntry->childAt(position))
        macroViewer->selectEntry(inserted);
}

// ----- tree view, filter and search -------------------------------------------------------

bool GCommandEditController::isStorageFilterOn() const
{
    // The filter has no field of its own here: its state is whether the store column is visible.
    return commandInformer && !commandInformer->isStoreColumnHidden();
}

void GCommandEditController::setStorageFilter(bool on)
{
    if (!commandViewer || !commandInformer)
        return;
    const UDeferDrawingScope deferred(commandViewer->getView());
    // Set before setupColumns(), so that the informer fills the new column list for the new state.
    commandInformer->setStoreColumnHidden(!on);
    UColumnList* columns = new UColumnList(UColumnList::kMove | UColumnList::kSize);
    commandInformer->setupColumns(0, columns, 0);
    commandViewer->setOptions(ICommandEditViewer::kColumnLines | ICommandEditViewer::kRowLines, on);
    commandViewer->setColumns(columns);
}

void GCommandEditController::expandAll(bool expand)
{
    GTree* tree = commandInformer ? commandInformer->getTree() : nullptr;
    if (!tree)
        return;
    tree->expandAll(expand);
    if (commandViewer)
    {
        // Opening or closing entries changes which rows exist, so the viewer needs a new layout
        // before it is redrawn.
        commandViewer->relayout();
        commandViewer->redraw();
    }
}

void GCommandEditController::searchCommand()
{
    UValue* searchText = values.getValue("searchText");
    GTree* tree = commandInformer ? commandInformer->getTree() : nullptr;
    if (!tree || !searchText)
        return;
    FString text;
    searchText->toString(text);
    if (text.isEmpty())
        return;
    std::string pattern(textOf(text));
    // The text may occur anywhere in a title, so stars are added where they are missing: "copy"
    // and "copy*" both become "*copy*". A single "*" becomes "**".
    if (pattern.front() != '*')
        pattern.insert(pattern.begin(), '*');
    if (pattern.back() != '*' || pattern.size() == 1)
        pattern.push_back('*');
    const CmRegularExpression expression(pattern.c_str(), false);

    std::vector<GTreeEntry*> commands;
    GTreeIterator walk(tree, GTreeIterator::kRecursive | GTreeIterator::kAskInformer);
    while (GTreeEntry* entry = walk.next())
        if (cmCast<GCommand>(entry->getDataObject()))
            commands.push_back(entry);

    const GCommand* selected = getSelectedCommand();
    size_t start = 0;
    if (selected)
        for (size_t index = 0; index < commands.size(); index++)
            if (commands[index]->getDataObject() == selected)
            {
                // Starting behind the selected command lets repeated searches step from one hit to
                // the next.
                start = index + 1;
                break;
            }
    FString lastCategory;
    auto matches = [&](GTreeEntry* entry)
    {
        const GCommand* command = cmCast<GCommand>(entry->getDataObject());
        if (expression.matches(textOf(command->getTitle())))
            return true;
        // If the title does not match, the category gets a chance, but only once in a run of
        // commands of the same category. Searching for "File" thus stops at one command of that
        // category instead of at each of them in turn.
        if (lastCategory == command->getCategory())
            return false;
        lastCategory = command->getCategory();
        const GCommandCategory* category = manager ? manager->findCategory(command->getCategory().text()) : nullptr;
        return expression.matches(category ? textOf(category->getTitle()) : textOf(command->getCategory()));
    };
    GTreeEntry* found = nullptr;
    for (size_t index = start; index < commands.size() && !found; index++)
        if (matches(commands[index]))
            found = commands[index];
    // Nothing found below the selection: the search starts over from the top. With index 3 of 5
    // selected, index 4 is tried first and then 0 onwards. Without a selection the first pass has
    // already covered the whole list.
    if (!found && selected)
        for (size_t index = 0; index < commands.size() && !found; index++)
            if (matches(commands[index]))
                found = commands[index];
    if (found && commandViewer)
        commandViewer->selectEntry(found);
}

// ----- stored sets -----------------------------------------------------------------------

bool GCommandEditController::writeMarkedCommands(FAttributes& attributes)
{
    if (!manager)
        return false;
    // With the storage filter off, marks do not count and the manager writes everything.
    GTree* tree = commandInformer ? commandInformer->getTree() : nullptr;
    if (!tree || !isStorageFilterOn())
        return manager->writeToAttributes(attributes);
    bool wrote = false;
    FAttributes* category = nullptr;
    FString categoryName;
    GCommandCategory macros(GMacroCommand::kCategory);
    GTreeIterator walk(tree, GTreeIterator::kRecursive | 0x1);
    while (GTreeEntry* entry = walk.next())
    {
        GCommand* command = entry->hasFlag(GTreeEntry::kMarked) ? cmCast<GCommand>(entry->getDataObject()) : nullptr;
        if (!command)
            continue;
        // A new group starts whenever the category changes, which relies on the tree listing the
        // commands of a category together. The finished group is appended when the next one
        // starts, and the last one after the loop.
        if (!category || !(categoryName == command->getCategory()))
        {
            if (category)
                attributes.appendSubAttributes("Categories", category);
            category = new FAttributes;
            categoryName = command->getCategory();
            category->setCString("Name", textOf(categoryName), true);
        }
        FAttributes* commandEntry = new FAttributes;
        commandEntry->setCString("Name", textOf(command->getName()), true);
        manager->writeCommandKeys(*commandEntry, textOf(command->getCategory()), textOf(command->getName()));
        category->appendSubAttributes("Commands", commandEntry);
        if (cmCast<GMacroCommand>(command))
        {
            // The extra reference is meant for the temporary category, so that the manager's macro
            // survives when that category is destroyed at the end.
            command->addRef();
            macros.addCommand(command);
        }
        wrote = true;
    }
    if (category)
        attributes.appendSubAttributes("Categories", category);
    if (macros.getCommandCount() > 0)
        manager->writeMacros(attributes, macros);
    // False when the filter is on and no command is marked; callers then store nothing.
    return wrote;
}

FAttributes* GCommandEditController::storePreset()
{
    CmRef<FAttributes> attributes = CmRef<FAttributes>::adopt(new FAttributes);
    if (!writeMarkedCommands(*attributes))
        return nullptr;
    // Hands the reference over to the caller. On failure the CmRef frees the attributes instead.
    return attributes.detach();
}

int32_t GCommandEditController::restorePreset(const char*, CmObject* attributes)
{
    // Objects that are not attributes are ignored, and the answer is 0 in either case.
    if (FAttributes* tree = cmCast<FAttributes>(attributes); tree && manager)
    {
        manager->readFromAttributes(*tree);
        refresh(true);
    }
    return 0;
}

// ----- alternate key sets ---------------------------------------------------------------

int32_t GCommandEditController::getAlternateSetCounter()
{
    return alternateSetCounter;
}

void GCommandEditController::setAlternateSetCounter(int32_t value)
{
    alternateSetCounter = value;
}

bool GCommandEditController::getAlternateSetFolder(FNPath& folder)
{
    folder = FNPath(FPath::kFolder);
    folder.setName(kAlternateSetFolder);
    // A true answer says where the folder belongs, not that it exists; storeAlternateSetNamed()
    // tests that separately.
    return folder.setFolderLocation(FNPath::kPreferencesFolder, nullptr, false);
}

void GCommandEditController::listAlternateSets(std::vector<FString>& names)
{
    // Cleared before anything can fail, so a missing folder gives an empty list and not the
    // caller's old names.
    names.clear();
    CmRef<FNPath> folder = CmRef<FNPath>::adopt(new FNPath);
    if (!getAlternateSetFolder(*folder))
        return;
    FNFileIterator entries(folder.get(), 0);
    while (FPath* entry = entries.next())
        if (isXmlEntry(entry))
            names.push_back(baseName(entry));
    // The system lists a folder in no fixed order: rows, lookups and the
    // toggle all use the names in byte order.
    std::sort(names.begin(), names.end(),
              [](const FString& a, const FString& b) { return std::strcmp(textOf(a), textOf(b)) < 0; });
}

bool GCommandEditController::makeSetFileName(const char* typed, FString& out)
{
    std::string name(typed ? typed : "");
    // A slash would make the name a path, so "Mix/Edit" becomes "Mix_Edit" and the file stays
    // inside the folder. The names "." and ".." stand for folders and are refused, as is an empty
    // or null name.
    std::replace(name.begin(), name.end(), '/', '_');
    if (name.empty() || name == "." || name == "..")
        return false;
    out.assignCString(name.c_str());
    return true;
}

bool GCommandEditController::readAlternateSet(GCommandManager& manager, const char* name)
{
    CmRef<FNPath> folder = CmRef<FNPath>::adopt(new FNPath);
    if (!getAlternateSetFolder(*folder))
        return false;
    CmRef<FNPath> path = setPath(*folder, name);
    CmRef<FAttributes> tree = CmRef<FAttributes>::adopt(new FAttributes);
    // The file is read completely into the tree before the manager sees it, so an unreadable file
    // leaves the current bindings unchanged.
    return readSetFile(*path, *tree) && manager.readFromAttributes(*tree);
}

void GCommandEditController::fillAlternateSetList()
{
    if (!alternateSetList)
        return;
    alternateSetList->removeAllStrings();
    std::vector<FString> names;
    listAlternateSets(names);
    // The rows follow the order of listAlternateSets(), on which selectedSetName() depends.
    for (const FString& name : names)
        alternateSetList->addString(textOf(name));
}

bool GCommandEditController::storeAlternateSetNamed(const char* typedName)
{
    FString name;
    if (!makeSetFileName(typedName, name))
        return false;
    CmRef<FAttributes> attributes = CmRef<FAttributes>::adopt(new FAttributes);
    // Collected before any file is touched: if nothing is marked, an existing set of the same name
    // keeps its content.
    if (!writeMarkedCommands(*attributes))
        return false;
    // Storing never makes the folder: only the installation does.
    CmRef<FNPath> folder = CmRef<FNPath>::adopt(new FNPath);
    FNFileSystem* fileSystem = FNFileSystem::getNative();
    if (!getAlternateSetFolder(*folder) || !fileSystem || !fileSystem->folderExists(*folder))
        return false;
    CmRef<FNPath> path = setPath(*folder, name.text());
    const bool stored = FSafeSave::saveSafely(*path,
                                              [&](FStream& stream)
                                              {
                                                  FXmlArchive archive(&stream, true);
                                                  return archive.writeAttributes(kSetRoot, attributes.get());
                                              });
    // The list is read again from the folder whether or not the storing worked, so it shows the
    // files that are there.
    fillAlternateSetList();
    return stored;
}

void GCommandEditController::storeAlternateSet()
{
    FTypes::String typed;
    if (!UCommonDialog::runInputDialog(translate("Name"), translate("Name"), "", typed, false))
        return;
    storeAlternateSetNamed(typed.text());
}

bool GCommandEditController::selectedSetName(FString& out) const
{
    if (!alternateSetList)
        return false;
    const int32_t row = alternateSetList->getSelectedIndex();
    std::vector<FString> names;
    // The name is found by its row in a fresh listing and not by the row's text. The list on
    // screen must therefore come from the same sorted listing, and a row past the end, for example
    // after files have vanished, gives false.
    listAlternateSets(names);
    if (row < 0 || row >= int32_t(names.size()))
        return false;
    out = names[size_t(row)];
    return true;
}

void GCommandEditController::deleteAlternateSet()
{
    FString name;
    if (!selectedSetName(name))
        return;
    if (UAlert::showCautionAlert(translate("Do you want to remove this key command set?"), translate("Remove"),
                                 translate("Cancel")) != 1)
        return;
    CmRef<FNPath> folder = CmRef<FNPath>::adopt(new FNPath);
    if (!getAlternateSetFolder(*folder) || !FFileSystem::instance)
        return;
    CmRef<FNPath> path = setPath(*folder, name.text());
    FFileSystem::instance->removeFile(*path);
    fillAlternateSetList();
}

void GCommandEditController::loadAlternateSet()
{
    FString name;
    if (!manager || !selectedSetName(name))
        return;
    // A set chosen by hand does not move the counter, so the next toggle continues where it was.
    if (readAlternateSet(*manager, name.text()))
        refresh(true);
}

bool loadNextAlternateKeySet()
{
    std::vector<FString> names;
    GCommandEditController::listAlternateSets(names);
    int32_t counter = GCommandEditController::getAlternateSetCounter();
    // Sets may have been removed since the last call: a counter of 3 with only two sets left
    // starts again at 0. After this and the test for an empty list, the index below is valid.
    if (counter < 0 || counter >= int32_t(names.size()))
        counter = 0;
    if (names.empty())
        return false;
    const FString& name = names[size_t(counter)];
    GCommandManager* manager = GCommandManager::instance();
    if (manager && GCommandEditController::readAlternateSet(*manager, name.text()))
    {
        const FString notice = formatText("'%s' Key Commands Loaded", textOf(name));
        UPopupWindow::showMessage(notice.text(), GCommandEditController::kNoticeTime);
        // Moves on only after a successful load and wraps at the end: with three sets the counter
        // goes 0, 1, 2, 0.
        counter = (counter + 1) % int32_t(names.size());
    }
    GCommandEditController::setAlternateSetCounter(counter);
    return true;
}

bool installAlternateKeySets()
{
    FNFileSystem* fileSystem = FNFileSystem::getNative();
    if (!fileSystem)
        return true;
    CmRef<FNPath> target = CmRef<FNPath>::adopt(new FNPath(FPath::kFolder));
    target->setName(GCommandEditController::kAlternateSetFolder);
    // An existing folder ends the installation here, so sets the user has changed or deleted are
    // neither overwritten nor brought back.
    if (!target->setFolderLocation(FNPath::kPreferencesFolder, nullptr, true) || fileSystem->folderExists(*target))
        return true;
    CmRef<FNPath> shipped = CmRef<FNPath>::adopt(new FNPath(FPath::kFolder));
    shipped->setName(GCommandEditController::kAlternateSetFolder);
    if (!shipped->setFolderLocation(FNPath::kBundleContentsFolder, nullptr, false) ||
        !fileSystem->folderExists(*shipped))
        return true;
    // The copy runs only after the folder has been created. Every path answers true, so missing
    // sets are not reported as a failed start.
    if (fileSystem->createFolder(*target))
        fileSystem->copyFolder(shipped.get(), target.get(), -1);
    return true;
}

/*
 * Runs a document application: start-up, the File and Edit commands, loading and saving documents
 * through archives, the recent-document menus and undo. Constructing an application makes it the
 * current one, installs it in process-wide hooks and creates the global action processor;
 * destroying it while current undoes this. Commands arrive in handleMessage, and those of the File
 * category go on to interpretFile, with perform false to ask whether a command is available and
 * true to run it. Opening and saving end in openDocument and saveDocument, which keep the document
 * list, the recent paths and the modified state in step. newDocument and getActiveDocument answer
 * null here, and the save and revert commands then answer -1.
 */
#include "appframework/standalone/gapplication.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "appframework/editing/geditcontroller.h"
#include "appframework/preferences/gpreferencemanager.h"
#include "appframework/standalone/gdocument.h"
#include "appframework/standalone/gopendocumentoptions.h"
#include "appframework/standalone/grecentdocumentpaths.h"
#include "base/containers/arrays/cmarray.h"
#include "base/filetypes/ffiletype.h"
#include "base/hooks/finitializer.h"
#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/streams/fstream.h"
#include "base/text/textof.h"
#include "base/text/ulanguageinfo.h"
#include "gui/alerts/ualert.h"
#include "gui/commands/gaction.h"
#include "gui/commands/gactionprocessor.h"
#include "gui/commands/gcommand.h"
#include "gui/commands/gcommandmanager.h"
#include "gui/commands/gkeycommand.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/umenu.h"
#include "gui/menus/umenubar.h"
#include "gui/shell/ucontroller.h"
#include "gui/values/interfaces/icontroller.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/uwindow.h"
#include "io/archives/fnewarchive.h"
#include "io/filesystem/ffilesystem.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/filesystem/fsafesave.h"
#include "io/paths/fnpath.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/fdefaults.h"

CM_DEFINE_CLASS_RECORD(GApplication, UApplication, nullptr, 0)

namespace
{

GApplication* currentApplication = nullptr;
// Holds the file's one reference to the processor; a newly constructed application replaces it.
// The applications' own processor pointers are borrowed.
GActionProcessor* globalProcessor = nullptr;
// The undo depth of every action processor: -1 unlimited.
int32_t maximumUndo = -1;

UTranslatableText saveAsText{"Save As"};
UTranslatableText openText{"Open"};
UTranslatableText cancelText{"Cancel"};
UTranslatableText undoText{"Undo"};
UTranslatableText redoText{"Redo"};
UTranslatableText keyCommandsText{"Key Commands..."};
UTranslatableText preferencesText{"Preferences..."};
UTranslatableText revertQuestionText{"Revert to the previously saved version?"};
UTranslatableText revertText{"Revert"};

constexpr const char* kDefaultPathsGroup = "Default Paths";
constexpr const char* kProjectKey = "Project";
// These are menu item ids and follow the order of fileCommands in createMenuBar, counted from 1:
// the sixth is "Revert", the seventh "Quit".
constexpr int32_t kRevertTag = 6;
constexpr int32_t kQuitTagId = 7;

bool isText(const FString& text, const char* other)
{
    return text.compareCString(other, FTypes::String::getDefaultCaseMode()) == 0;
}

// The defaults' save hook: the stand-alone application's settings.
void saveApplicationSettings()
{
    if (GApplication* application = cmCast<GApplication>(UApplication::get()))
        application->saveSettings();
}

// Answers true even when there is no controller or pool, since then there is simply nothing to
// prepare. The setIntIfAbsent calls keep choices that are already stored.
bool initializeApplicationDefaults()
{
    UController* controller = UController::get();
    if (!controller)
        return true;
    FDefaultPool* pool = FDefaultPool::get();
    if (!pool)
        return true;
    pool->addAutoSaver(&GRecentDocumentPaths::getGlobal());
    if (FDefaults* group = pool->getGroup(GApplication::kDefaultsGroup, 0, true))
    {
        group->setIntIfAbsent("Auto Save State", 0);
        group->setIntIfAbsent("Auto Save Interval", GApplication::kDefaultAutoSaveInterval);
        // start adds 1 to this number in stand-alone mode, so 5 becomes 6, matches no case and
        // ends in the options dialog. In the other modes 0 stays 0 and start does nothing further.
        group->setIntIfAbsent("Startup Action", controller->getMode() == GApplication::kStandAlone ? 5 : 0);
        group->setIntIfAbsent("Usage Profile", 0);
    }
    return true;
}

// The window manager's Workspaces menu items show the key of their
// command's last binding while a stand-alone application object exists.
void showWorkspaceCommandKey(UCommandMenuItem* item, const char* category, const char* command)
{
    GCommandManager* manager = GCommandManager::instance();
    if (!item || !currentApplication || !manager)
        return;
    CmLinkedList bindings;
    if (!manager->collectKeyCommands(category, command, bindings))
        return;
    // Takes the last binding, where bindMenuItem takes the first, so the two can show different
    // keys for a command that has several.
    if (auto* last = cmCast<GKeyCommand>(bindings.at(bindings.getCount() - 1)))
        item->setKeyCode(last->getKey());
}

FInitializer applicationInitializer(&initializeApplicationDefaults, "GApplication", nullptr);
// These constants exist for the calls in their initializers: the comma expression makes the call
// during static initialization and then yields true as the constant's value.
[[maybe_unused]] const bool saveHookAdded = (FDefaultPool::addSaveHook(&saveApplicationSettings), true);
[[maybe_unused]] const bool workspaceKeyBinderSet = (UMenuBar::setWorkspaceKeyBinder(&showWorkspaceCommandKey), true);

}  // namespace

GApplication::GApplication(int32_t kind, const char* name, bool flag) : UApplication(kind, name, flag)
{
    // Shared lists keep references of their own, which is why addMenu can release its new menu and
    // openDocument can return a document after its local reference ends.
    documents.setOwnership(CmContainer::kShared);
    menus.setOwnership(CmContainer::kShared);
    usageProfiles.setOwnership(CmContainer::kOwned);
    // While the program is quitting nothing is installed. The destructor compares
    // currentApplication with this, so it does not try to undo what was skipped here.
    if (UController* controller = UController::get(); controller && controller->isQuitting())
        return;
    if (globalProcessor)
        globalProcessor->release();
    globalProcessor = new GActionProcessor;
    actionProcessor = globalProcessor;
    currentApplication = this;
    GRecentDocumentPaths::getGlobal().setTarget(this);
    // install answers what was there before; the destructor puts it back.
    previousHook = GApplicationHook::install(this);
    previousServices = IApplicationServices::install(this);
}

GApplication::~GApplication()
{
    // Done for any application, current or not, because setAutoSave may have registered this
    // object and the controller must not keep calling it.
    if (UController* controller = UController::get())
        controller->removeIdleReceiver(this);
    // Only the current application restores the hooks. One that was replaced, or built while
    // quitting, must leave the shared state to its present owner.
    if (currentApplication == this)
    {
        GApplicationHook::install(previousHook);
        IApplicationServices::install(previousServices);
        GRecentDocumentPaths::getGlobal().setTarget(nullptr);
        currentApplication = nullptr;
        if (GPreferenceManager* manager = GPreferenceManager::get())
        {
            // The manager stops being current before its reference is dropped, so code that runs
            // during the release does not find it there.
            GPreferenceManager::setCurrent(nullptr);
            manager->release();
        }
        if (globalProcessor)
        {
            globalProcessor->release();
            globalProcessor = nullptr;
        }
    }
    // Both pointers are cleared without a release because this object took no reference to either:
    // one reference belonged to globalProcessor, and setOverrideProcessor adds none.
    actionProcessor = nullptr;
    overrideProcessor = nullptr;
    if (attachedObject)
        attachedObject->release();
    documents.removeAll();
    menus.removeAll();
    usageProfiles.removeAll();
}

GApplication* GApplication::getCurrent()
{
    return currentApplication;
}

bool GApplication::isStandAlone() const
{
    UController* controller = UController::get();
    return controller && controller->getMode() == kStandAlone;
}

GRecentDocumentPaths& GApplication::getRecentDocuments()
{
    return GRecentDocumentPaths::getGlobal();
}

// ----- start-up -------------------------------------------------------------------------------

bool GApplication::start()
{
    if (FDefaultPool* pool = FDefaultPool::get())
        if (FDefaults* group = pool->getGroup(kDefaultsGroup, 0, false))
        {
            int32_t value = 0;
            if (group->getInt("Auto Save Interval", &value))
                autoSaveInterval = value;
            if (group->getInt("Auto Save Files", &value))
                autoSaveFiles = value;
            if (group->getInt("Startup Action", &value))
                startupAction = value;
            if (group->getInt("Auto Save State", &value))
                setAutoSave(value != 0);
            // Cleared because the next read's result is not tested. With a stored "Auto Save
            // State" of 1 and no "Usage Profile" entry, the old 1 would switch profiling on.
            value = 0;
            group->getInt("Usage Profile", &value);
            setUsageProfiling(value != 0);
        }
    if (usageProfiling)
        loadUsageProfile();
    const bool started = UApplication::start();
    updateRecentMenus(nullptr);
    // A document that is already open after the base class has started takes the place of the
    // start-up action.
    if (!documents.isEmpty())
        return started;

    UController* controller = UController::get();
    // The modifier flags are refreshed first so that the test sees the keys held now. Holding the
    // command key skips the stored action and goes to the dialog.
    if (controller)
        controller->updateModifierFlags();
    const bool commandHeld = controller && (controller->getKeyModifiers() & UKeyCode::kCommand) != 0;
    if (!commandHeld)
    {
        // Stand-alone mode shifts the stored number by one, since doing nothing is not among its
        // choices. A stored 0 there opens the most recent document and 3 makes a new one, while 4
        // and 5 reach the dialog. Otherwise 0 does nothing, 1 opens the most recent document and 4
        // makes a new one.
        const int32_t action = startupAction + (isStandAlone() ? 1 : 0);
        switch (action)
        {
            case 0:
                return started;
            case 1:
                if (FNPath* last = getRecentDocuments().getPathAt(0))
                {
                    // openDocument updates the recent list that last comes from, so it gets a copy
                    // that does not depend on that entry.
                    CmRef<FNPath> clone = CmRef<FNPath>::adopt(new FNPath(*last));
                    openDocument(clone.get(), false);
                }
                return started;
            case 2:
                openDocument(nullptr, true);
                return started;
            case 3:
                openDocument(nullptr, false);
                return started;
            case 4:
                newDocument(0);
                return started;
            default:
                break;
        }
    }
    runOpenOptionsDialog();
    return started;
}

void GApplication::runOpenOptionsDialog()
{
    // One dialog at a time: the "StartupAction" message and start can both lead here.
    if (GOpenDocumentOptions::isOnScreen())
        return;
    // dispose gives up the creator's reference.
    auto* dialog = new GOpenDocumentOptions;
    dialog->runModal();
    dialog->dispose();
}

// ----- messages -------------------------------------------------------------------------------

int32_t GApplication::handleMessage(FMessage* message)
{
    if (!message)
        return 0;
    if (message->isName("UpdateEditMenus"))
    {
        updateEditMenus();
        return 1;
    }
    if (message->isName("StartupAction"))
    {
        // Type 0 makes a document and 1 opens "Path", or asks the user when there is none. Any
        // other type shows the dialog if a stand-alone application still has no document. Type 1
        // posts a type 2 message afterwards, so an open that failed or was cancelled leads back to
        // the dialog.
        const int64_t type = message->getInt("Type");
        if (type == 0)
        {
            newDocument(0);
            return 1;
        }
        if (type == 1)
        {
            CmRef<FNPath> clone;
            if (auto* path = cmCast<FNPath>(message->getObject("Path")))
                clone = CmRef<FNPath>::adopt(new FNPath(*path));
            openDocument(clone.get(), false);
            if (FMessenger* messenger = FMessenger::getGlobal())
            {
                auto* next = new FMessage("StartupAction");
                next->setInt("Type", 2);
                messenger->post(this, next);
                messenger->skipNextDispatch();
            }
            return 1;
        }
        if (isStandAlone() && documents.isEmpty() && !GOpenDocumentOptions::isOnScreen())
            runOpenOptionsDialog();
        return 1;
    }
    if (message->isName("ServiceAction"))
    {
        const char* command = message->getString("Command");
        // This comparison is exact in case, unlike isText. An unknown service command answers 0
        // here and is not passed on to the base class.
        if (!command || std::strcmp(command, "OpenFile") != 0)
            return 0;
        openFileService(cmCast<FPath>(message->getObject("Path")), cmCast<FPath>(message->getObject("ProjectDir")));
        return 1;
    }
    const bool perform = message->isName("Interpret");
    if (perform || message->isName("CanInterpret"))
        if (auto* action = cmCast<GAction>(message->getObject("Action")))
        {
            const FString& category = action->getCategory();
            if (isText(category, "File"))
            {
                // An answer of 0 means interpretFile does not know the name, and the base class
                // gets the message. Both 1 and -1 end the handling here.
                const int32_t answer = interpretFile(textOf(action->getName()), perform);
                if (answer != 0)
                    return answer;
            }
            else if (isText(category, "Edit"))
            {
                const bool undo = isText(action->getName(), "Undo");
                if (undo || isText(action->getName(), "Redo"))
                {
                    // Both commands answer 1 even when there is no processor or nothing to undo;
                    // the state of the menu items is the work of updateEditMenus.
                    if (perform && actionProcessor)
                    {
                        if (undo)
                            actionProcessor->undo();
                        else
                            actionProcessor->redo();
                    }
                    return 1;
                }
            }
        }
    return UApplication::handleMessage(message);
}

// Answers 0 for an unknown name, 1 for an available or handled command, and -1 to stop without
// passing the command on. As -1 also follows a completed "Open" or "Close", it must not be read as
// a failure.
int32_t GApplication::interpretFile(const char* name, bool perform)
{
    const std::string command = name;
    if (command == "New")
    {
        if (perform)
            newDocument(0);
        return 1;
    }
    if (command == "Open")
    {
        if (!perform)
            return 1;
        UController* controller = UController::get();
        if (controller)
            controller->setWaitCursor(true);
        openDocument(nullptr, false);
        if (controller)
            controller->setWaitCursor(false);
        return -1;
    }
    if (command == "Close")
    {
        UDesktop* desktop = UDesktop::get();
        auto* window = desktop ? cmCast<UWindow>(desktop->getFrontWindowOfTopPlane()) : nullptr;
        if (!window)
            return -1;
        if (!perform)
            return 1;
        window->close();
        return -1;
    }
    // The first argument asks for a new version and is true only for "Save New Version".
    if (command == "Save" || command == "Save New Version")
        return saveCommand(command != "Save", perform);
    if (command == "Save As")
        return saveAsCommand(perform);
    if (command == "Revert")
        return revertCommand(perform);
    if (command == "Preferences")
    {
        if (perform)
            if (GPreferenceManager* manager = GPreferenceManager::get())
                manager->openEditor(nullptr);
        return 1;
    }
    if (command == "Key Commands")
    {
        if (perform)
            GCommandManager::openKeyCommandEditor(GCommandManager::instance(), 0);
        return 1;
    }
    if (command == "Quit")
    {
        // mayQuit is asked only when the command is run, and a refusal still answers 1.
        if (perform && mayQuit())
            if (UController* controller = UController::get())
                controller->quit();
        return 1;
    }
    return 0;
}

// The caller adopts the reference of the returned path. Null means that no path was obtained, and
// the callers then leave the document alone.
FPath* GApplication::chooseSavePath(GDocument* document, bool proposeOwnPath)
{
    FNFileSystem* files = FNFileSystem::getNative();
    if (!files)
        return nullptr;
    CmLinkedList types;
    // The list must own its elements before it is filled: collectFileTypes then appends copies
    // instead of the address of the shared static type.
    types.setOwnership(CmContainer::kOwned);
    collectFileTypes(0, types);
    FNPath proposed;
    bool hasProposal = false;
    // "Save As" starts from the document's own path. For the first save of a document, or one
    // without a path, the document may suggest a default; if it has none, the selector gets no
    // proposal.
    if (proposeOwnPath && document->getPath())
    {
        proposed = *document->getPath();
        hasProposal = true;
    }
    else
        hasProposal = document->getDefaultPath(proposed);
    FPath* chosen = files->chooseFileToSaveOfTypes(getTranslatedText(saveAsText), &types, 0,
                                                   hasProposal ? &proposed : nullptr, nullptr, nullptr, 0, nullptr);
    // The selector hands the types back to the caller: the list owns them again.
    types.setOwnership(CmContainer::kOwned);
    return chosen;
}

int32_t GApplication::saveCommand(bool newVersion, bool perform)
{
    GDocument* document = getActiveDocument();
    // An unmodified document is refused for both commands, so "Save New Version" makes no second
    // copy of an unchanged document.
    if (!document || !document->isModified())
        return -1;
    if (!perform)
        return 1;
    CmRef<FPath> path;
    if (FNPath* own = document->getPath())
    {
        if (newVersion)
        {
            // makeUnique alters the path it is called on, so it works on a copy and the document's
            // present path stays intact until setPath.
            path = CmRef<FPath>::adopt(new FNPath(*own));
            path->makeUnique();
        }
        else
            path = CmRef<FPath>::retain(own);
    }
    else
    {
        path = CmRef<FPath>::adopt(chooseSavePath(document, false));
        if (!path)
            return 1;
    }
    // The path is set before saving because saveDocument, given null, writes to the document's own
    // path. Only in that form does it also add the path to the recent documents.
    document->setPath(path.get());
    saveDocument(document, nullptr);
    return 1;
}

int32_t GApplication::saveAsCommand(bool perform)
{
    GDocument* document = getActiveDocument();
    if (!document)
        return -1;
    if (!perform)
        return 1;
    CmRef<FPath> path = CmRef<FPath>::adopt(chooseSavePath(document, true));
    if (!path)
        return -1;
    // The copy is taken before setPath replaces the path. If saving fails it is put back, and a
    // document that had no path goes back to having none.
    CmRef<FNPath> oldPath;
    if (FNPath* own = document->getPath())
        oldPath = CmRef<FNPath>::adopt(new FNPath(*own));
    document->setPath(path.get());
    if (!saveDocument(document, nullptr))
        document->setPath(oldPath.get());
    return 1;
}

int32_t GApplication::revertCommand(bool perform)
{
    GDocument* document = getActiveDocument();
    if (!document || !document->getPath())
        return -1;
    if (!perform)
        return 1;
    // Any answer other than 1 leaves the document untouched.
    if (UAlert::showNoteAlert(getTranslatedText(revertQuestionText), getTranslatedText(revertText),
                              getTranslatedText(cancelText)) != 1)
        return -1;
    UController* controller = UController::get();
    if (controller)
        controller->setWaitCursor(true);
    // A copy is needed because the path belongs to the document that is discarded below.
    CmRef<FNPath> path = CmRef<FNPath>::adopt(new FNPath(*document->getPath()));
    // The reopen flag matters: without it openDocument would find this path among the open
    // documents and answer the modified document itself. The old document is removed only after
    // the new one has loaded, so a failed load loses nothing.
    if (openDocument(path.get(), true))
    {
        // Removing the document drops the list's reference; this one keeps the object alive until
        // discard has run.
        CmRef<GDocument> old = CmRef<GDocument>::retain(document);
        removeDocument(document);
        old->discard();
    }
    if (controller)
        controller->setWaitCursor(false);
    return -1;
}

bool GApplication::handleKey(const UKeyCode& key)
{
    // The base class sees the key first, and the command bindings get only what it leaves.
    if (UApplication::handleKey(key))
        return true;
    GCommandManager* manager = GCommandManager::instance();
    return manager && manager->dispatchKeyStroke(key);
}

// ----- documents ------------------------------------------------------------------------------

bool GApplication::isDocumentOpen(FPath* path, GDocument** found)
{
    // Documents without a path are passed over, and found is written only on a match, so callers
    // must test the answer or preset the pointer.
    for (const CmLinkedListNode* node = documents.getHead(); node; node = node->next)
        if (auto* document = cmCast<GDocument>(node->element))
            if (document->getPath() && path && document->getPath()->isEqual(*path))
            {
                *found = document;
                return true;
            }
    return false;
}

// With a null path the user is asked for a file. Unless reopen is set, a path that is already open
// answers the existing document. Null means that nothing was chosen or that loading failed, and a
// failed load leaves the document list unchanged.
GDocument* GApplication::openDocument(FPath* path, bool reopen)
{
    CmRef<FPath> chosen;
    if (path)
        chosen = CmRef<FPath>::retain(path);
    else
    {
        FNFileSystem* files = FNFileSystem::getNative();
        if (!files)
            return nullptr;
        FDefaultPool* pool = FDefaultPool::get();
        FNPath start;
        bool hasStart = false;
        if (pool)
            if (auto* stored = cmCast<FNPath>(pool->getObject(kDefaultPathsGroup, kProjectKey, "FNPath", 0)))
            {
                start = *stored;
                hasStart = true;
            }
        CmLinkedList types;
        types.setOwnership(CmContainer::kOwned);
        collectFileTypes(1, types);
        chosen = CmRef<FPath>::adopt(files->chooseFileToOpenOfTypes(getTranslatedText(openText), &types, 0,
                                                                    hasStart ? &start : nullptr, nullptr, 0, nullptr));
        // The list takes its elements back after the selector returns, as in chooseSavePath, so
        // the copies are deleted with the list.
        types.setOwnership(CmContainer::kOwned);
        if (!chosen)
            return nullptr;
        if (pool)
            if (auto* native = cmCast<FNPath>(chosen.get()))
            {
                // Remembers the folder for the next selector: ascend turns the copy of /a/b/c into
                // /a/b. This happens once a file is chosen, whether or not it then opens.
                auto* folder = new FNPath(*native);
                folder->ascend();
                pool->setObject(kDefaultPathsGroup, kProjectKey, folder, 0);
            }
    }
    GDocument* open = nullptr;
    if (!reopen && isDocumentOpen(chosen.get(), &open))
        return open;

    if (!FFileSystem::instance)
        return nullptr;
    int32_t error = 0;
    FStream* stream = FFileSystem::instance->openFile(*chosen, FFileSystem::kOpenForReading, &error);
    if (!stream)
        return nullptr;
    CmRef<GDocument> document;
    {
        // The block ends the archive's life before the stream under it is closed.
        FNewArchive archive(stream, false);
        document = CmRef<GDocument>::adopt(cmCast<GDocument>(archive.readObject("GDocument", false)));
        // A nonzero status means the object may be only partly read, so it is dropped rather than
        // opened.
        if (document && archive.getStatus() != 0)
            document = nullptr;
    }
    FFileSystem::instance->closeStream(stream);
    if (!document)
        return nullptr;
    // The path is set before finishLoading, so the document already knows its location there. The
    // modified flag is cleared after both calls, in case either of them sets it.
    document->setPath(chosen.get());
    if (!document->finishLoading())
        return nullptr;
    document->setModified(false);
    addDocument(document.get());
    if (document->getPath())
        addRecentDocument(document->getPath());
    // The list's reference keeps the document alive from here on; the returned pointer carries
    // none for the caller.
    return document.get();
}

// The toolkit's open-document slot: the host's openFile, the open-documents
// events and drops on the desktop come here, and open only what the
// application opens.
bool GApplication::openDocument(FPath& path, int32_t)
{
    return openFileService(&path, nullptr);
}

bool GApplication::canOpenDocument(FNPath& path)
{
    return canOpenFile(&path);
}

bool GApplication::saveDocument(GDocument* document, FPath* path)
{
    if (!document)
        return false;
    FNPath* target = cmCast<FNPath>(path);
    // With no path, or one that is not an FNPath, the document's own path is the target. A
    // document without one is not saved.
    if (!target)
        target = document->getPath();
    if (!target)
        return false;
    FSafeSave save;
    FStream* stream = save.begin(*target);
    if (!stream)
        return false;
    bool written = false;
    {
        // The archive is gone before commit or abort finishes the stream. Both the write result
        // and the archive's status must be good, otherwise the save is aborted.
        FNewArchive archive(stream, true);
        written = archive.writeObject(document, false) && archive.getStatus() == 0;
    }
    if (!written)
    {
        save.abort();
        return false;
    }
    if (!save.commit())
        return false;
    // Only a save to the document's own path counts as recent; a path passed in by the caller is
    // not added.
    if (!path && document->getPath())
        addRecentDocument(document->getPath());
    document->setModified(false);
    return true;
}

GDocument* GApplication::newDocument(int32_t)
{
    // Makes nothing here, though the "New" command still answers 1.
    return nullptr;
}

GDocument* GApplication::getActiveDocument()
{
    return nullptr;
}

FFileType& GApplication::getDocumentFileType()
{
    // Callers share this one object through a plain reference, so a change made by one shows in
    // later calls.
    static FFileType type;
    return type;
}

const FFileType& GApplication::getXmlFileType()
{
    static const FFileType type("Morvalden XML File", "TEXT", "xml", "xml");
    return type;
}

bool GApplication::collectFileTypes(int32_t, CmLinkedList& list)
{
    // An owning list deletes its elements, so it gets a copy; the static type itself may go only
    // into a list that does not own.
    if (list.getOwnership() == CmContainer::kOwned)
        list.append(new FFileType(getDocumentFileType()));
    else
        list.append(&getDocumentFileType());
    return true;
}

bool GApplication::canOpenFile(FPath* path)
{
    if (!path)
        return false;
    CmLinkedList types;
    types.setOwnership(CmContainer::kOwned);
    collectFileTypes(1, types);
    for (const CmLinkedListNode* node = types.getHead(); node; node = node->next)
        if (auto* type = cmCast<FFileType>(node->element); type && path->getFileType().isEqual(*type))
            return true;
    return false;
}

bool GApplication::openFileService(FPath* path, FPath*)
{
    // The type test also stops a null path, which openDocument would otherwise take as a request
    // to show the file selector.
    return canOpenFile(path) && openDocument(path, false) != nullptr;
}

void GApplication::addDocument(GDocument* document)
{
    // A document already in the list is not added again.
    if (document && !documents.contains(document))
        documents.append(document);
}

void GApplication::removeDocument(GDocument* document)
{
    documents.removeObject(document);
}

// ----- menus ----------------------------------------------------------------------------------

UMenuBar* GApplication::createMenuBar()
{
    UMenuBar* bar = UApplication::createMenuBar();
    UMenu* file = getApplicationMenu();
    UMenu* edit = getEditMenu();
    // The order is the menu's numbering: ids 1 to 7 take these commands by id - 1, and ids 8 to 15
    // the Edit commands by id - 8. So 8 is "Undo" and 9 "Redo", the ids that updateUndoRedoItems
    // looks for.
    static const char* const fileCommands[] = {"New", "Open", "Close", "Save", "Save As", "Revert", "Quit"};
    static const char* const editCommands[] = {"Undo",  "Redo",   "Cut",        "Copy",
                                               "Paste", "Delete", "Select All", "Select None"};
    if (file)
        for (int32_t id = 1; id <= 7; id++)
            bindMenuItemById(file, id, "File", fileCommands[id - 1]);
    if (edit)
        for (int32_t id = 8; id <= 15; id++)
            bindMenuItemById(edit, id, "Edit", editCommands[id - 8]);
    if (file)
        if (UMenuItem* revert = file->findItemById(kRevertTag))
        {
            // Three items go in at the same index, each pushing the earlier ones down, so they are
            // inserted in reverse. With "Revert" at 5, the separator ends at 6, Preferences at 7
            // and Key Commands at 8.
            const int32_t at = file->indexOf(revert) + 1;
            insertMenuItem(file, "File", "Key Commands", getTranslatedText(keyCommandsText), at, 0, nullptr);
            if (UCommandMenuItem* preferences =
                    insertMenuItem(file, "File", "Preferences", getTranslatedText(preferencesText), at, 0, nullptr))
                preferences->setName("preferences item");
            file->insertCommandItem(at, UCommandMenuItem::kSeparatorTitle, 0);
        }
    return bar;
}

bool GApplication::forgetMenu(UMenu* menu)
{
    if (!menu)
        return false;
    // A menu made by addMenu is only taken off the list of recent menus; any other menu is looked
    // for among the command manager's macro menus.
    if (menus.contains(menu))
    {
        menus.removeObject(menu);
        return true;
    }
    GCommandManager* manager = GCommandManager::instance();
    return manager && manager->removeMacroMenu(menu);
}

UCommandMenuItem* GApplication::insertMenuItem(UMenu* menu, const char* category, const char* name, const char* title,
                                               int32_t index, int32_t, CmObject*)
{
    return menu ? menu->addCommand(category, name, title, index, 0) : nullptr;
}

void GApplication::bindMenuItem(UMenuItem* item, const char* category, const char* name, const char* title)
{
    GCommandManager* manager = GCommandManager::instance();
    if (!item || !manager)
        return;
    GCommand* command = manager->findOrCreateCommand(category, name, title);
    if (!command)
        return;
    item->setTarget(command, false);
    // Without a title the item keeps its own, which is how bindMenuItemById calls this.
    if (title)
        item->setTitle(title);
    item->setEnabled(command->isEnabled());
    CmLinkedList bindings;
    if (manager->collectKeyCommands(category, name, bindings) && bindings.getHead())
        if (auto* binding = cmCast<GKeyCommand>(bindings.getHead()->element))
        {
            // Shows the first binding, with a letter a to z put in upper case for display: 's'
            // becomes 'S'. The change is made to a copy, and without a binding the item's key
            // stays as it is.
            UKeyCode key = binding->getKey();
            if (key.character >= 'a' && key.character <= 'z')
                key.character = static_cast<char>(key.character - 'a' + 'A');
            item->setKeyCode(key);
        }
}

UMenuItem* GApplication::bindMenuItemById(UMenu* menu, int32_t id, const char* category, const char* name)
{
    UMenuItem* item = menu ? menu->findItemById(id) : nullptr;
    if (item)
        bindMenuItem(item, category, name, nullptr);
    return item;
}

UMenu* GApplication::addMenu(const char* title)
{
    auto* menu = new UMenu(title, UMenuItem::kNoTidying);
    // The list takes its own reference. The creator's one is released before each return, so the
    // caller receives a borrowed pointer.
    menus.append(menu);
    UController* controller = UController::get();
    const int32_t kind = controller ? controller->getMode() : 0;
    // In these modes the menu is filled at once but not placed in the File menu. In mode 0 it goes
    // there, and updateRecentMenus fills it later.
    if (kind != 0)
    {
        updateRecentMenus(menu);
        menu->release();
        return menu;
    }
    if (UMenu* file = getApplicationMenu())
    {
        UMenuItem* quit = file->findItemById(kQuitTagId);
        // This reference is for the File menu, in addition to the one held by the list.
        menu->addRef();
        if (quit)
        {
            // The separator goes in at the same index after the menu and so ends above it. With
            // "Quit" at 9, at is 8: the separator lands at 8, the menu at 9, the former item 8 at
            // 10 and "Quit" at 11.
            const int32_t at = file->indexOf(quit) > 0 ? file->indexOf(quit) - 1 : 0;
            file->insertItem(menu, at);
            file->insertCommandItem(at, UCommandMenuItem::kSeparatorTitle, 0);
        }
        else
        {
            file->addCommandItem(UCommandMenuItem::kSeparatorTitle, 0);
            file->appendItem(menu);
        }
    }
    menu->release();
    return menu;
}

void GApplication::updateRecentMenus(UMenu* menu)
{
    // Null means every menu on the list; each is updated by a call of its own.
    if (!menu)
    {
        for (const CmLinkedListNode* node = menus.getHead(); node; node = node->next)
            if (auto* each = cmCast<UMenu>(node->element))
                updateRecentMenus(each);
        return;
    }
    menu->removeAllItems();
    GRecentDocumentPaths& recent = getRecentDocuments();
    int32_t position = 0;
    for (const CmLinkedListNode* node = recent.getPaths().getHead(); node; node = node->next, position++)
    {
        auto* path = cmCast<FNPath>(node->element);
        char title[UMenuItem::kMaxTitleLength + 1];
        // snprintf cuts a long name to the title limit. The number shown counts from 1, while the
        // item's tag stays the zero-based position in the recent list.
        std::snprintf(title, sizeof title, "%d %s", position + 1, path && path->getName() ? path->getName() : "");
        UCommandMenuItem* item = menu->addCommandItem(title, position, &recent);
        // Only the first nine entries get a key, since each uses a single digit: position 0 gets
        // '1' and position 8 gets '9'.
        if (item && position < 9)
            item->setKeyCode(UKeyCode(static_cast<char>('1' + position), 0, UKeyCode::kCommand));
    }
    menu->setEnabled(menu->countItems() > 0);
}

bool GApplication::addRecentDocument(FPath* path)
{
    // The menus are rebuilt only when addPath reports true; the answer to the caller is true
    // either way.
    if (getRecentDocuments().addPath(path))
        updateRecentMenus(nullptr);
    return true;
}

// ----- undo -----------------------------------------------------------------------------------

GActionProcessorBase* GApplication::getActionProcessor() const
{
    return overrideProcessor ? overrideProcessor : globalProcessor;
}

void GApplication::setActionProcessor(GActionProcessorBase* processor)
{
    // Null asks for the default: the override if one is set, else the global processor.
    if (!processor)
        processor = getActionProcessor();
    if (processor == actionProcessor)
        return;
    GActionProcessorBase* previous = actionProcessor;
    // The new processor is in place before the old one is deactivated, so code that runs from
    // setActive already sees the new one.
    actionProcessor = processor;
    if (previous)
        previous->setActive(false, false);
    if (processor)
        processor->setActive(true, true);
}

void GApplication::setOverrideProcessor(GActionProcessorBase* processor)
{
    // Worked out before the override changes. A new override takes over only if the global
    // processor is active, so a processor chosen by setActionProcessor is not displaced. Clearing
    // the override goes back to the global one in any case.
    const bool followGlobal = actionProcessor == globalProcessor || !processor;
    overrideProcessor = processor;
    if (followGlobal)
        setActionProcessor(nullptr);
}

void GApplication::updateEditMenus()
{
    UController* controller = UController::get();
    if (!controller)
        return;
    if (!isStandAlone())
    {
        updateUndoRedoItems(dynamic_cast<UMenuBar*>(controller->getMenuBar()), actionProcessor);
        return;
    }
    // Every window with a bar of its own shows the undo and redo of its own
    // edit controller.
    UDesktop* desktop = UDesktop::get();
    if (!desktop)
        return;
    CmArray windows;
    // Only windows whose controller has this class are collected; the direct use of window and
    // editController below depends on that.
    desktop->collectWindowsWithController("GEditController", &windows);
    for (int32_t index = 0; index < windows.getCount(); ++index)
    {
        auto* window = cmCast<UWindow>(windows.at(index));
        auto* editController = cmCast<GEditController>(window->getController()->getObject());
        auto* bar = dynamic_cast<UMenuBar*>(window->getMenuBar());
        if (GActionProcessorBase* processor = editController->getActionProcessor(); bar && processor)
            updateUndoRedoItems(bar, processor);
    }
}

void GApplication::updateUndoRedoItems(UMenuBar* menuBar, GActionProcessorBase* processor)
{
    if (!menuBar)
        return;
    int32_t found = 0;
    for (UMenu* menu : menuBar->getMenus())
    {
        for (int32_t id : {8, 9})
        {
            UMenuItem* item = menu->findItemById(id);
            UTranslatableText& word = id == 8 ? undoText : redoText;
            const char* plain = getTranslatedText(word);
            const char* title = item ? item->getTitle() : nullptr;
            // The id alone is not enough, as items of other menus may use 8 or 9 too. The title
            // must also begin with the translated word, which still holds after an action's name
            // was added, as in "Undo Move".
            if (!title || std::strncmp(title, plain, std::strlen(plain)) != 0)
                continue;
            found++;
            GAction* action = nullptr;
            // A busy processor is treated like one with nothing to undo: the item goes back to the
            // plain word and is disabled.
            if (processor && !processor->isBusy())
                action = id == 8 ? processor->getUndoAction() : processor->getRedoAction();
            if (!action)
            {
                item->setTitle(plain);
                item->setEnabled(false);
                continue;
            }
            std::string text = plain;
            text += ' ';
            text += textOf(action->getTitle());
            item->setTitle(text.c_str());
            item->setEnabled(true);
        }
        // Once both items are found, the remaining menus need no search.
        if (found >= 2)
            return;
    }
}

int32_t GApplication::getMaximumUndo()
{
    return maximumUndo;
}

void GApplication::setMaximumUndo(int32_t depth)
{
    // Every negative depth means unlimited, so -5 is kept as -1, while 0 stays 0.
    maximumUndo = depth < -1 ? -1 : depth;
}

// ----- settings -------------------------------------------------------------------------------

void GApplication::setIdleReceiver(bool on)
{
    if (UController* controller = UController::get())
    {
        if (on)
            controller->addIdleReceiver(this);
        else
            controller->removeIdleReceiver(this);
    }
}

void GApplication::setAutoSave(bool on)
{
    // Stops here when nothing changes, so the application is not registered as an idle receiver
    // twice.
    if (on == autoSaveOn)
        return;
    autoSaveOn = on;
    setIdleReceiver(on);
}

void GApplication::setAttachedObject(CmObject* object)
{
    // The new object gains its reference before the old one loses its own. In the other order,
    // attaching the same object again could destroy it.
    if (object)
        object->addRef();
    if (attachedObject)
        attachedObject->release();
    attachedObject = object;
}

// Writes the keys that start reads back, so a key changed in one place must be changed in the
// other. The usage profile is saved even when there is no pool or group.
void GApplication::saveSettings()
{
    if (FDefaultPool* pool = FDefaultPool::get())
        if (FDefaults* group = pool->getGroup(kDefaultsGroup, 0, true))
        {
            group->setInt("Auto Save State", autoSaveOn ? 1 : 0);
            group->setInt("Auto Save Interval", autoSaveInterval);
            group->setInt("Auto Save Files", autoSaveFiles);
            group->setInt("Startup Action", startupAction);
            group->setInt("Usage Profile", usageProfiling ? 1 : 0);
        }
    saveUsageProfile();
}

// ----- default commands -----------------------------------------------------------------------

void GApplication::registerDefaultCommands()
{
    GCommandManager* manager = GCommandManager::instance();
    if (!manager)
        return;
    constexpr uint8_t command = UKeyCode::kCommand;
    constexpr uint8_t shift = UKeyCode::kShift;
    constexpr uint8_t option = UKeyCode::kOption;
    // Each row gives category, name, character, key code and modifiers. A command listed twice,
    // such as "Delete", gets two bindings, and the row order matters because bindMenuItem shows
    // the first of a command's bindings.
    static const GCommandManager::TableRow rows[] = {
        {"File", "New", 'N', 0, command},
        {"File", "Open", 'O', 0, command},
        {"File", "Close", 'W', 0, command},
        {"File", "Save", 'S', 0, command},
        {"File", "Save New Version", 'S', 0, command | option},
        {"File", "Save As", 'S', 0, command | shift},
        {"File", "Revert", 0, 0, 0},
        {"File", "Quit", 'Q', 0, command},
        {"File", "Preferences", 0, 0, 0},
        {"File", "Key Commands", 0, 0, 0},
        {"Edit", "Undo", 'Z', 0, command},
        {"Edit", "Redo", 'Z', 0, command | shift},
        {"Edit", "History", 0, 0, 0},
        {"Edit", "Cut", 'X', 0, command},
        {"Edit", "Copy", 'C', 0, command},
        {"Edit", "Paste", 'V', 0, command},
        {"Edit", "Delete", 0, 22, 0},
        {"Edit", "Delete", 0, 1, 0},
        {"Edit", "Select All", 'A', 0, command},
        {"Edit", "Select None", 'A', 0, command | shift},
        {"Navigate", "Left", 0, 11, 0},
        {"Navigate", "Right", 0, 13, 0},
        {"Navigate", "Up", 0, 12, 0},
        {"Navigate", "Down", 0, 14, 0},
        {"Navigate", "Add Left", 0, 11, shift},
        {"Navigate", "Add Right", 0, 13, shift},
        {"Navigate", "Add Up", 0, 12, shift},
        {"Navigate", "Add Down", 0, 14, shift},
        {"Navigate", "Top", 0, 10, 0},
        {"Navigate", "Bottom", 0, 9, 0},
    };
    // Adding or removing a row stops the build until this count is changed too.
    static_assert(sizeof rows / sizeof rows[0] == 30);
    manager->registerCommandTable(rows, static_cast<int32_t>(sizeof rows / sizeof rows[0]));
}

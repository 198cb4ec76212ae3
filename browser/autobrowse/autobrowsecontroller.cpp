/*
 * Runs a dialog that walks folders, drives or content archives and records the files it finds in a
 * database. The folders are gathered first; startScan then locks the controls and starts a thread,
 * whose "threadEntry" message runs walk, and "threadFinished" leads to finishScan. During the walk
 * the scan thread sets no control itself: postText and postFolderDone hand texts and finished
 * folders over as posted messages. cancelRequested travels the other way and is checked between
 * entries. The scanning flag keeps out a second start. The functions at the end drop archives that
 * are gone and scan those not yet recorded.
 */
#include "browser/autobrowse/autobrowsecontroller.h"

#include <sys/stat.h>

#include <utility>

#include "appframework/trees/gtree.h"
#include "appframework/trees/gtreeentry.h"
#include "appframework/trees/gtreeinformer.h"
#include "appframework/viewers/gtreeviewerbase.h"
#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/notification/fnotifiyinthread.h"
#include "base/object/cmcast.h"
#include "base/object/fuid.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/fdefaults.h"
#include "base/text/cmstring.h"
#include "base/text/ulanguageinfo.h"
#include "browser/autobrowse/autobrowsedb.h"
#include "browser/autobrowse/autobrowsenode.h"
#include "browser/autobrowse/folderstack.h"
#include "browser/contentnodes/vstpathfromfnpath.h"
#include "browser/filetypes/browserfiletypes.h"
#include "browser/nodes/filenode.h"
#include "browser/nodes/iimporthost.h"
#include "engine/sampler/programfileprobes.h"
#include "gui/alerts/ualert.h"
#include "gui/filedialogs/upathcontroller.h"
#include "gui/progress/unativeprogressbar.h"
#include "gui/windows/udesktop.h"
#include "gui/values/texts/ustringlistvalue.h"
#include "gui/values/uvalue.h"
#include "gui/windows/uwindow.h"
#include "gui/views/uview.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/filesystem/iterators/ffileiterator.h"
#include "io/paths/fnpath.h"
#include "io/resources/ffilearchive.h"
#include "io/resources/fresourcearchive.h"
#include "io/url/furl.h"
#include "plugin/archives/archiveinfo.h"
#include "plugin/archives/archiveinfocache.h"
#include "plugin/filesystem/fvstfilesystem.h"

CM_DEFINE_CLASS_RECORD(AutoBrowseController, UDialogController, nullptr, 0)

namespace
{

UTranslatableText autoBrowseAllDrivesText{"All Drives"};
UTranslatableText autoBrowseWindowTitle{"Auto Browse"};
UTranslatableText autoBrowseMissingFolder{"The Folder %s\n does not exist."};
UTranslatableText autoBrowseScanningFolder{"Scanning folder: "};
UTranslatableText autoBrowseScanningContent{"Scanning new content file: "};
UTranslatableText autoBrowseCurrentFolder{"Current Folder: "};
UTranslatableText autoBrowseFound{"Found: "};
UTranslatableText autoBrowseRemoving{"Removing folder from database ..."};

constexpr const char* kScanTextMessage = "autoBrowseTexts";
constexpr const char* kFolderDoneMessage = "autoBrowseFolderDone";
constexpr const char* kNetworkChild = "Divizu";

// Atomic because it can be exchanged on one thread while recordFile reads it on the scan thread.
std::atomic<AutoBrowseController::RecordObserver> autoBrowseRecordObserver{nullptr};
bool autoBrowseMissingArchivesChecked = false;

std::string autoBrowseTextOf(const FPath& path)
{
    FTypes::String text;
    path.getFullPath(text);
    return text.text() ? text.text() : "";
}

FPath* autoBrowseCopy(const FPath& path)
{
    return cmCast<FPath>(path.clone());
}

// A symbolic link on the native file system: the walk never enters one, so
// a link back up the tree cannot make it loop.
bool autoBrowseIsLink(const FPath& path)
{
    // Paths inside an archive are not native paths, so they count as no link and are entered
    // normally.
    const FNPath* native = cmCast<FNPath>(&path);
    if (!native)
        return false;
    char text[FNPath::kNativeSize] = {};
    native->toNative(text);
    struct stat status = {};
    // lstat describes the link itself; stat would follow it and report the target, so the S_ISLNK
    // test could not succeed. A failed call counts as no link.
    return lstat(text, &status) == 0 && S_ISLNK(status.st_mode);
}

FUrl autoBrowseArchiveUrl(const char* host)
{
    FUrl url(FVstFileSystem::kScheme, host, 0, "", nullptr, nullptr);
    url.updatePath();
    return url;
}

}  // namespace

// ----- construction ------------------------------------------------------------------------

AutoBrowseController::AutoBrowseController(GTree* tree)
    : UDialogController(nullptr, nullptr), database(AutoBrowseDB::instance()), tree(tree),
      startFolder(CmRef<UPathController>::adopt(new UPathController(true)))
{
    // The volumes and the folders to scan are held as own objects and are freed with their lists.
    // The accepted types are shared with the file type registry, so that list must not delete
    // them.
    volumes.setOwnership(CmContainer::kOwned);
    foldersToScan.setOwnership(CmContainer::kOwned);
    acceptedTypes.setOwnership(CmContainer::kNotOwned);
    FileNode::collectFileTypes(acceptedTypes);

    // Only start and cancel name this controller as their listener and carry a tag, so update
    // reacts to these two; the other values just hold what the window shows.
    drivesValue = values.addStringListValue(nullptr, 0, "drives");
    UValue* start = values.addBoolValue(this, kStartTag, "start");
    values.addBoolValue(this, kCancelTag, "cancel");
    titleString = values.addStringValue(nullptr, 0, "titleString");
    folderInfo = values.addStringValue(nullptr, 0, "folderInfo");
    fileInfo = values.addStringValue(nullptr, 0, "fileInfo");
    progress = values.addIntValue(0, 100, nullptr, 0, "progress");
    progress->setEnabled(false);
    addDriveLines();

    // Collects the controls that startScan disables and finishScan restores. Cancel is left out on
    // purpose, since it has to work while the scan runs.
    activator.add(drivesValue);
    activator.add(start);
    activator.addAll(*startFolder);

    FDefaults* group = FDefaultPool::get()->getGroup(kDefaultsGroup, 0, false);
    const char* stored = group ? group->getString(kPathKey) : nullptr;
    // A stored path, even an empty one, goes back into the field as text. Only when there is no
    // stored string does the field start with all drives.
    if (stored)
    {
        if (UValue* path = startFolder->getValue(kPathKey))
            path->fromString(stored);
    }
    else
    {
        CmRef<FNPath> allDrives =
            CmRef<FNPath>::adopt(new FNPath(FNPath::FNPathFromNative(kAllDrives, FPath::kFolder)));
        startFolder->setPath(allDrives.get());
    }
}

AutoBrowseController::~AutoBrowseController()
{
    if (FDefaults* group = FDefaultPool::get()->getGroup(kDefaultsGroup, 0, true))
    {
        FString text;
        if (UValue* path = startFolder->getValue(kPathKey))
            path->toString(text);
        group->setString(kPathKey, text.text() ? text.text() : "");
    }
    // Texts or finished folders may still be queued for this object; without the cancelling they
    // would be delivered after its destruction.
    if (FMessenger* messenger = FMessenger::getGlobal())
        messenger->cancelPostedForObject(static_cast<CmObject*>(this));
}

void AutoBrowseController::addDriveLines()
{
    auto* lines = cmCast<UStringListValue>(drivesValue);
    FNFileSystem* fileSystem = FNFileSystem::getNative();
    if (!lines)
        return;
    lines->addString(getTranslatedText(autoBrowseAllDrivesText));
    if (!fileSystem)
        return;
    fileSystem->getVolumes(&volumes, kListedVolumeKinds);
    for (int32_t i = 0; i < volumes.getCount(); i++)
    {
        auto* volume = cmCast<FPath>(volumes.at(i));
        if (!volume)
            continue;
        const std::string text = autoBrowseTextOf(*volume);
        const int32_t kind = fileSystem->getVolumeKind(volume);
        FTypes::String name;
        FTypes::String line;
        // Removable volumes and compact discs are labelled with their kind. Others show the
        // volume's own name in brackets, or just the path when the name is missing or empty.
        if (kind == FNFileSystem::kRemovableVolume || kind == FNFileSystem::kCompactDisc)
            line.printf("%s (%s)", text.c_str(), fileSystem->getVolumeKindName(kind));
        else if (fileSystem->getVolumeName(*volume, name) && name.text() && *name.text())
            line.printf("%s (%s)", text.c_str(), name.text());
        else
            line = text.c_str();
        lines->addString(line.text());
    }
}

// Stores a copy that the list owns, so the caller may pass a temporary path. Folders added before
// run make the dialog start scanning by itself.
void AutoBrowseController::addFolder(const FPath& path)
{
    foldersToScan.add(autoBrowseCopy(path));
}

// ----- the window ---------------------------------------------------------------------------

bool AutoBrowseController::run()
{
    const int32_t count = foldersToScan.getCount();
    setDescriptionName(count > 0 ? kScanDescription : kUserDescription);
    // A title is set here only for a single ordinary folder. For an archive URL scanTop sets it
    // later, once the archive's file name is known.
    auto* first = count == 1 ? cmCast<FPath>(foldersToScan.at(0)) : nullptr;
    if (first && !cmCast<FUrl>(first))
    {
        const std::string title = std::string(getTranslatedText(autoBrowseScanningFolder)) + autoBrowseTextOf(*first);
        titleString->fromString(title.c_str());
    }
    // The message is posted before the dialog runs and is handled once messages are delivered
    // again, so the scan starts with the window already being set up.
    if (count > 0)
        if (FMessenger* messenger = FMessenger::getGlobal())
            messenger->post(static_cast<CmObject*>(this), new FMessage("scanFolder"));
    UDialogController::run(kDialogFlags, getTranslatedText(autoBrowseWindowTitle));
    if (FDefaults* group = FDefaultPool::get()->getGroup(kDefaultsGroup, 0, true))
    {
        FString text;
        if (UValue* path = startFolder->getValue(kPathKey))
            path->toString(text);
        group->setString(kPathKey, text.text() ? text.text() : "");
    }
    // False only when a running scan was cancelled: update sets the flag during a scan only, and
    // startScan clears it for each new one.
    return !cancelRequested.load();
}

void AutoBrowseController::closeWindow()
{
    UDesktop* desktop = UDesktop::get();
    UWindow* window = desktop ? desktop->findWindowByController(this) : nullptr;
    FMessenger* messenger = FMessenger::getGlobal();
    // The close is posted, not carried out here, so a caller inside one of the window's own
    // notifications can finish first. Without a window or messenger nothing happens.
    if (window && messenger)
        messenger->post(static_cast<CmObject*>(window), new FMessage("closeWindow"));
}

bool AutoBrowseController::collectFolders()
{
    // Folders handed in through addFolder take precedence over the path field. True does not
    // promise that there is something to scan, which is why startScan checks the count as well.
    if (foldersToScan.getCount() > 0 || !startFolder->getPath())
        return true;
    FString text;
    if (UValue* path = startFolder->getValue(kPathKey))
        path->toString(text);
    const char* chosen = text.text() ? text.text() : "";
    FNFileSystem* fileSystem = FNFileSystem::getNative();
    if (!fileSystem)
        return false;
    if (FTypes::String(chosen).compareCString(getTranslatedText(autoBrowseAllDrivesText), 0) == 0)
    {
        // Volumes whose folder does not exist at the moment are left out, so this branch can add
        // nothing and still answer true.
        for (int32_t i = 0; i < volumes.getCount(); i++)
            if (auto* volume = cmCast<FPath>(volumes.at(i)); volume && fileSystem->folderExists(*volume))
                addFolder(*volume);
        return true;
    }
    CmRef<FPath> folder;
    auto* lines = cmCast<UStringListValue>(drivesValue);
    for (int32_t line = 1; lines && line < lines->getCount(); line++)
        if (FTypes::String(chosen).compareCString(lines->getStringAt(line), 0) == 0)
        {
            if (auto* volume = cmCast<FPath>(volumes.at(line - 1)))
                folder = CmRef<FPath>::adopt(autoBrowseCopy(*volume));
            break;
        }
    // No drive line matched, so the text is taken as a path of its own, as the path controller
    // understands it.
    if (!folder)
        folder = CmRef<FPath>::adopt(autoBrowseCopy(*startFolder->getPath()));
    if (!folder || !fileSystem->folderExists(*folder))
    {
        FTypes::String message;
        message.printf(getTranslatedText(autoBrowseMissingFolder), chosen);
        UAlert::showNoteAlert(message.text());
        return false;
    }
    addFolder(*folder);
    return true;
}

bool AutoBrowseController::startScan()
{
    if (scanning)
        return false;
    progress->setEnabled(true);
    for (int32_t i = 0; i < progressBars.getCount(); i++)
        if (auto* bar = cmCast<UNativeProgressBar>(progressBars.at(i)))
            bar->addOptions(UNativeProgressBar::kIndeterminate);
    // Covers both a folder the user was told is missing and an empty list. No thread is started
    // and the controls are still enabled at this point.
    if (!collectFolders() || foldersToScan.getCount() == 0)
    {
        progress->setEnabled(false);
        return false;
    }
    GTreeInformer* informer = tree ? cmCast<GTreeInformer>(tree->getInformer()) : nullptr;
    if (auto* viewer = informer ? cmCast<GTreeViewerBase>(informer->getViewer(0)) : nullptr)
        viewer->showEntry(tree->getRoot(), false);
    // Must be cleared before the thread starts, or a cancel left over from an earlier scan would
    // end the new walk at once.
    cancelRequested = false;
    activator.setEnabled(false);
    // Set before the thread exists, so that from here on Cancel requests a stop rather than
    // closing the window, and another start is turned away.
    scanning = true;
    if (tree)
    {
        // The scanned folders are listed afresh when the walk has done them.
        for (int32_t i = 0; i < foldersToScan.getCount(); i++)
            if (auto* folder = cmCast<FPath>(foldersToScan.at(i)))
                if (GTreeEntry* entry = findOrInsertTreeEntry(tree, *folder, false))
                    tree->removeEntry(entry);
        tree->changed(1);
    }
    // Calls back with "threadEntry" for the walk and "threadFinished" after it. Everything the
    // walk reads, such as foldersToScan, has to be complete before this line.
    new FNotifiyInThread(this, "AutoBrowse", 0, false);
    return true;
}

void AutoBrowseController::finishScan()
{
    // Takes over the last texts before the fields are emptied below. A text message still in the
    // queue then finds nothing to apply and cannot refill them.
    applyPostedTexts();
    if (tree)
    {
        tree->changed(1);
        // With several scanned folders, only the first is refreshed, expanded and brought into
        // view.
        auto* first = foldersToScan.getCount() > 0 ? cmCast<FPath>(foldersToScan.at(0)) : nullptr;
        if (GTreeEntry* entry = first ? findOrInsertTreeEntry(tree, *first, true) : nullptr)
        {
            // The window that shows the tree lists the folder afresh.
            if (auto* node = cmCast<BrowserNode>(entry->getDataObject()))
                if (IImportHost* host = node->getWindowController())
                    host->refreshNode(node);
            tree->setExpanded(entry, true);
            GTreeInformer* informer = cmCast<GTreeInformer>(tree->getInformer());
            if (auto* viewer = informer ? cmCast<GTreeViewerBase>(informer->getViewer(0)) : nullptr)
                viewer->showEntry(entry, false);
        }
    }
    activator.restore();
    fileInfo->fromString("");
    folderInfo->fromString("");
    // This only posts the close. The scanning flag is cleared right after it, so by the time the
    // window handles the request, "MsgCloseRequest" is answered as idle.
    closeWindow();
    scanning = false;
    progress->setEnabled(false);
}

// ----- the controller face --------------------------------------------------------------------

UValue* AutoBrowseController::findValue(const char* name, int32_t)
{
    // The path belongs to the start folder's controller, not to this one's values, so it has to be
    // looked up there.
    if (name && CmObject::isSameName(kPathKey, name))
        return startFolder->getValue(kPathKey);
    return cmCast<UValue>(values.findValue(name));
}

IController* AutoBrowseController::getSubController(const char* subName)
{
    return CmObject::isSameName("startFolder", subName) ? startFolder.get() : nullptr;
}

UView* AutoBrowseController::viewCreated(UView* view, FViewNode*)
{
    auto* bar = cmCast<UProgressBar>(view);
    // Remembers each progress bar of the window, found by its name or by the value it shows, so
    // that startScan can switch it to the indeterminate style.
    if (bar && (CmObject::isSameName("progress", bar->getName().text()) || bar->getValue() == progress))
        progressBars.add(bar);
    return view;
}

void AutoBrowseController::update(CmObject* subject, int32_t message)
{
    auto* value = cmCast<UValue>(subject);
    if (!value)
    {
        UDialogController::update(subject, message);
        return;
    }
    if (value->getTag() == kCancelTag && value->getValue() != 0)
    {
        // During a scan the window stays open: the flag makes the walk stop at its next check, and
        // finishScan then closes it. When idle there is nothing to wait for.
        if (scanning)
            cancelRequested = true;
        else
            closeWindow();
    }
    else if (value->getTag() == kStartTag && value->getValue() != 0)
    {
        // Sets the button back so it can be pressed again. The change this causes carries 0 and so
        // passes both tests without effect.
        value->setValue(0);
        startScan();
    }
}

int32_t AutoBrowseController::handleMessage(FMessage* message)
{
    if (!message)
        return 0;
    // Runs the walk on the scan thread, unlike the other messages here, so nothing reached from
    // walk may set a control directly.
    if (message->isName("threadEntry"))
    {
        walk();
        return 1;
    }
    if (message->isName("threadFinished"))
    {
        finishScan();
        return 1;
    }
    // The posted "scanFolder" from run and a "restore" share this start; startScan turns away
    // whichever arrives while a scan is running.
    if (message->isName("restore") || message->isName("scanFolder"))
    {
        startScan();
        return 1;
    }
    if (message->isName(kScanTextMessage))
    {
        applyPostedTexts();
        return 1;
    }
    if (message->isName(kFolderDoneMessage))
    {
        if (auto* folder = cmCast<FPath>(message->getObject("Path")); folder && tree)
            findOrInsertTreeEntry(tree, *folder, true);
        return 1;
    }
    // -1 while a scan runs and 1 when idle, so the window can tell whether the controller may be
    // closed.
    if (message->isName("MsgCloseRequest"))
        return scanning ? -1 : 1;
    return 0;
}

// ----- handing results to the user-interface thread ------------------------------------------

void AutoBrowseController::postText(const char* name, const char* text)
{
    // Many texts share one message. If 500 files are found before the queue is served, the first
    // call posts and the other 499 only replace the map entry, so the window shows the last name
    // and the queue does not fill up.
    bool post = false;
    {
        std::lock_guard guard(postedLock);
        postedTexts[name] = text ? text : "";
        // exchange returns the old flag: false means no message is under way and this call has to
        // post one. It happens under the same lock as the map entry, so no text is left without a
        // message to fetch it.
        post = !std::exchange(textsPosted, true);
    }
    if (post)
        if (FMessenger* messenger = FMessenger::getGlobal())
            messenger->post(static_cast<CmObject*>(this), new FMessage(kScanTextMessage));
}

void AutoBrowseController::applyPostedTexts()
{
    std::map<std::string, std::string> texts;
    {
        // Takes the whole map and clears the flag in one locked step; a text arriving afterwards
        // posts a new message. The values are set after the lock is released, so the scan thread
        // does not wait for the controls.
        std::lock_guard guard(postedLock);
        texts.swap(postedTexts);
        textsPosted = false;
    }
    for (const auto& [name, text] : texts)
        if (UValue* value = cmCast<UValue>(values.findValue(name.c_str())))
            value->fromString(text.c_str());
}

void AutoBrowseController::postFolderDone(const FPath& folder)
{
    // Without a tree, as in a scan started by scanNewArchives, there is no entry to insert and
    // nothing is posted.
    FMessenger* messenger = tree ? FMessenger::getGlobal() : nullptr;
    if (!messenger)
        return;
    auto* message = new FMessage(kFolderDoneMessage);
    // The message gets its own copy of the path, because it is read on another thread at a later
    // time.
    message->setObject("Path", autoBrowseCopy(folder), 1);
    messenger->post(static_cast<CmObject*>(this), message);
}

// ----- the walk (scan thread) -------------------------------------------------------------------

AutoBrowseController::RecordObserver AutoBrowseController::setRecordObserver(RecordObserver observer)
{
    // Returns the observer it replaces, so a caller can put that one back afterwards.
    return autoBrowseRecordObserver.exchange(observer);
}

void AutoBrowseController::walk()
{
    if (!database)
        return;
    // The whole walk is one batch. Another instance reading the file may
    // refuse its commit; the batch is then rolled back and walked again, a
    // few times at most (each commit waits the busy timeout first).
    for (int32_t attempt = 0; attempt < kBatchAttempts && !cancelRequested.load(); attempt++)
    {
        postText("folderInfo", getTranslatedText(autoBrowseRemoving));
        database->beginTransaction();
        // The removal is part of each attempt, since a rollback brings the old rows back. Clearing
        // the folders first means that files which have since disappeared do not stay recorded.
        for (int32_t i = 0; i < foldersToScan.getCount(); i++)
            if (auto* folder = cmCast<FPath>(foldersToScan.at(i)))
                database->removePath(*folder);
        for (int32_t i = 0; i < foldersToScan.getCount() && !cancelRequested.load(); i++)
            if (auto* folder = cmCast<FPath>(foldersToScan.at(i)))
                scanTop(*folder);
        // A cancelled walk is committed as well and keeps the rows found up to then. If the commit
        // fails after a cancel, the loop condition prevents another attempt.
        if (database->commitTransaction())
            return;
    }
}

void AutoBrowseController::scanTop(const FPath& top)
{
    CmRef<FPath> folder;
    FFileSystem* fileSystem = nullptr;
    // Both members describe the archive being scanned and outlive this call, so they are reset
    // before each top folder. Otherwise an ordinary folder would start with the previous archive
    // still set.
    archiveSystem = nullptr;
    archiveToken.clear();
    if (const FUrl* url = cmCast<FUrl>(&top))
    {
        FVstFileSystem* plugin = FVstFileSystem::getGlobal();
        // The URL's host is the name under which the archive is mounted; an archive that is not
        // mounted is skipped without a message.
        FResourceArchive* archive = plugin ? plugin->getArchive(url->getHost().text()) : nullptr;
        if (!archive)
            return;
        const FNPath* file = archive->getArchivePath();
        const std::string title = std::string(getTranslatedText(autoBrowseScanningContent)) +
                                  (file && file->getName() ? file->getName() : "");
        postText("titleString", title.c_str());
        // The archive is addressed by a path from its own root: URL path "Bass" becomes "/Bass",
        // and an empty one becomes "/".
        std::string inside("/");
        if (const char* path = url->getPath().text())
            inside.append(path);
        folder = CmRef<FPath>::adopt(new FPath(FPath::FPathFromString(inside.c_str(), top.getType())));
        fileSystem = archive;
        archiveSystem = archive;
        archiveToken = url->getHost().text() ? url->getHost().text() : "";
        if (!archive->fileExists(*folder))
            return;
    }
    else
    {
        FNFileSystem* native = FNFileSystem::getNative();
        folder = CmRef<FPath>::adopt(autoBrowseCopy(top));
        if (!native || !native->folderExists(*folder))
            return;
        fileSystem = native;
    }
    // The stack starts from the top as it was given, so for an archive it begins with the URL and
    // not with the path inside the archive.
    FolderStack stack(top);
    const int32_t bits = scanFolder(*folder, *fileSystem, stack, true);
    // The folders above carry the masks of everything below them, files
    // found in earlier scans included: recompute them rather than overwrite.
    if (bits != 0 && !top.isRoot())
        if (CmRef<FPath> parent = CmRef<FPath>::adopt(autoBrowseCopy(top)); parent && parent->ascend())
            database->updateFolderFileTypes(*parent);
    postFolderDone(top);
}

bool AutoBrowseController::isVolumeRoot(const FPath& folder) const
{
    if (folder.isRoot())
        return true;
    // The volumes listed at construction are compared as whole paths. scanFolder uses this to
    // enter a volume's top folder even if the file system reports it as hidden.
    for (int32_t i = 0; i < volumes.getCount(); i++)
        if (volumes.at(i)->isEqual(folder))
            return true;
    return false;
}

int32_t AutoBrowseController::scanFolder(FPath& folder, FFileSystem& fileSystem, FolderStack& stack, bool recurse)
{
    // Decides by identity whether the walk is inside the archive; the network and hidden tests
    // below apply to native folders only.
    const bool inArchive = &fileSystem == archiveSystem;
    if (!inArchive)
    {
        CmLinkedList& network = getNetworkFolders();
        const std::string text = autoBrowseTextOf(folder);
        for (int32_t i = 0; i < network.getCount(); i++)
        {
            auto* entry = cmCast<FPath>(network.at(i));
            if (!entry || autoBrowseTextOf(*entry) != text)
                continue;
            // Position in the list matters. The first network folder is not listed but entered
            // directly at one fixed child; the others are left out of the walk and contribute no
            // types.
            if (i != 0)
                return 0;
            CmRef<FPath> child = CmRef<FPath>::adopt(autoBrowseCopy(folder));
            child->descend(kNetworkChild, FPath::kFolder);
            // Each push needs its pop after the nested call, as the top of the stack has to name
            // the folder being scanned when its mask is written.
            stack.pushChild(kNetworkChild, FPath::kFolder);
            const int32_t bits = scanFolder(*child, fileSystem, stack, recurse);
            stack.pop();
            return bits;
        }
        FNFileSystem* native = FNFileSystem::getNative();
        if (native && native->isHidden(&folder) && !isVolumeRoot(folder))
            return 0;
    }
    postText("folderInfo",
             (std::string(getTranslatedText(autoBrowseCurrentFolder)) + autoBrowseTextOf(folder)).c_str());

    // Gathers the type codes of the folder and of everything below it. A file with code 1 here and
    // a subfolder answering 4 give 5, which is stored for this folder and returned to the one
    // above.
    int32_t bits = 0;
    CmRef<FFileIterator> iterator = CmRef<FFileIterator>::adopt(fileSystem.newIterator(folder, 0));
    while (iterator && !cancelRequested.load())
    {
        FPath* entry = iterator->next();
        if (!entry)
            break;
        // Gives three outcomes: folders are entered, packages are entered only with scanPackages
        // on, and plain files are recorded. A package that is not entered is not recorded as a
        // file either.
        const bool enters = entry->isFolder() || (scanPackages && entry->isPackage());
        if (!enters && !entry->isPackage())
        {
            recordFile(*entry, fileSystem, stack, bits);
            continue;
        }
        // Without recurse the files of this folder are still recorded, but no subfolder is
        // entered.
        if (!enters || !recurse || autoBrowseIsLink(*entry))
            continue;
        CmRef<FPath> child = CmRef<FPath>::adopt(autoBrowseCopy(*entry));
        stack.pushChild(entry->getName(), entry->getType());
        bits |= scanFolder(*child, fileSystem, stack, recurse);
        stack.pop();
    }
    // A folder with nothing of interest in it or below it gets no mask written.
    if (bits != 0)
        if (FolderStack::Entry* last = stack.lastEntry(); last && last->path)
            database->setFolderFileTypes(*last->path, bits);
    return bits;
}

void AutoBrowseController::recordFile(FPath& entry, FFileSystem& fileSystem, FolderStack& stack, int32_t& bits)
{
    // Inside a content archive the row names the file by its archive URL.
    CmRef<FPath> recorded;
    if (&fileSystem == archiveSystem)
    {
        FTypes::String text;
        auto* url = new FUrl(FUrl::FUrlFromText(ArchiveInfo::makeEntryUrl(text, archiveToken.c_str(), entry).text()));
        url->updatePath();
        recorded = CmRef<FPath>::adopt(url);
    }
    else
        recorded = CmRef<FPath>::retain(&entry);

    // The first registered node type of the file decides, as it does for
    // the browser's listings; only the types collected at construction are
    // recorded.
    const FileTypeDesc* desc = nullptr;
    // The search stops at the first match, even if that type is then turned down below; a later
    // node type that also matches gets no chance.
    CmArray& nodeTypes = FileNode::getNodeTypes();
    for (int32_t i = 0; i < nodeTypes.getCount() && !desc; i++)
        if (auto* candidate = cmCast<FileTypeDesc>(nodeTypes.at(i)); candidate && candidate->matches(*recorded))
            desc = candidate;
    const FFileType* type = desc ? desc->getFileType() : nullptr;
    if (!type || acceptedTypes.indexOf(type) < 0 || !desc->accepts(*recorded))
        return;
    postText("fileInfo", (std::string(getTranslatedText(autoBrowseFound)) + entry.getName()).c_str());
    // -1 means no category: it stays for files that are not effect programs and for those whose
    // category cannot be read.
    int32_t categ = -1;
    if (type->matches(browserfiletypes::effectProgram()))
    {
        int16_t pair[2] = {0, 0};
        // Packs both numbers into one, the first in the upper 16 bits: the pair 2 and 5 gives 2 *
        // 65536 + 5 = 131077.
        if (accessProgramFileCategory(VstPathFromFNPath(*recorded), pair, false))
            categ = (int32_t(pair[0]) << 16) + pair[1];
    }
    // Added to the caller's mask only after the file has passed the tests above, so files that are
    // turned down leave no trace in the folder's types.
    bits |= database->getFileTypeCodeForType(*type);
    database->insertFile(*recorded, categ, stack);
    // Loaded once into a local, so that an observer removed between the test and the call cannot
    // turn into a null call. It is called on the scan thread.
    if (RecordObserver observer = autoBrowseRecordObserver.load())
        observer(*this, *recorded);
}

// ----- program-wide ------------------------------------------------------------------------------

CmLinkedList& AutoBrowseController::getNetworkFolders()
{
    // Created on first use and filled by startUp. The walk reads the list without a lock, so it
    // has to be complete before a scan begins.
    static CmLinkedList folders;
    return folders;
}

bool AutoBrowseController::startUp()
{
    CmLinkedList& folders = getNetworkFolders();
    // Makes a repeated call harmless: the list is filled only while it is empty.
    if (folders.getCount() == 0)
    {
        folders.setOwnership(CmContainer::kOwned);
        // The order is part of the meaning, because scanFolder treats the entry at index 0
        // differently from the rest.
        for (const char* text : {"/Network", "/Servers", "/automount"})
            folders.add(new FNPath(FNPath::FNPathFromNative(text, FPath::kFile)));
    }
    AutoBrowseDB::setNodeMaker(&createNodeForRow);
    return true;
}

void removeMissingArchives()
{
    // exchange sets the flag and returns its old value, so the check runs at most once per process
    // however often it is called.
    if (std::exchange(autoBrowseMissingArchivesChecked, true))
        return;
    AutoBrowseDB* database = AutoBrowseDB::instance();
    if (!database)
        return;
    CmLinkedList names;
    names.setOwnership(CmContainer::kOwned);
    database->getArchiveRoots(names);
    CmRef<ArchiveInfoCache> cache = CmRef<ArchiveInfoCache>::adopt(ArchiveInfoCache::getInstance(false));
    FNFileSystem* native = FNFileSystem::getNative();
    for (int32_t i = 0; i < names.getCount(); i++)
    {
        auto* name = cmCast<CmString>(names.at(i));
        if (!name || !name->text() || !*name->text())
            continue;
        ArchiveInfo* info = cache ? cache->findByGuidString(name->text()) : nullptr;
        // A recorded archive stays when the cache knows its identifier and the file it points to
        // still exists.
        if (info && info->getPath() && native && native->fileExists(*info->getPath()))
            continue;
        // The archive's identifier is the host of its URL, so removing that URL addresses the rows
        // recorded for this archive.
        database->removePath(autoBrowseArchiveUrl(name->text()));
    }
}

void scanNewArchives()
{
    AutoBrowseDB* database = AutoBrowseDB::instance();
    if (!database)
        return;
    database->beginTransaction();
    // Missing archives are dropped before the comparison below, so an archive that was removed
    // earlier and is now back counts as new.
    removeMissingArchives();
    CmRef<ArchiveInfoCache> cache = CmRef<ArchiveInfoCache>::adopt(ArchiveInfoCache::getInstance(false));
    CmLinkedList descriptions;
    // The descriptions belong to the cache; the list must not delete them, and the reference to
    // the cache is held until the function ends.
    descriptions.setOwnership(CmContainer::kNotOwned);
    if (cache)
        cache->collectAll(descriptions);
    CmRef<AutoBrowseController> scan;
    for (int32_t i = 0; i < descriptions.getCount(); i++)
    {
        auto* info = cmCast<ArchiveInfo>(descriptions.at(i));
        if (!info || !info->getGuid().isSet())
            continue;
        // Room for the 32 hexadecimal digits of a 16-byte identifier and the closing zero.
        char name[33] = {};
        info->getGuid().toHexString(name);
        if (database->isArchiveRoot(name))
            continue;
        // The controller is made only when the first unrecorded archive turns up, so no window
        // opens if there is nothing new. It gets no tree, so the scan updates only the database.
        if (!scan)
            scan = CmRef<AutoBrowseController>::adopt(new AutoBrowseController(nullptr));
        scan->addFolder(autoBrowseArchiveUrl(name));
    }
    // One run covers all archives collected above; having folders already, the dialog starts the
    // scan without the user.
    if (scan)
        scan->run();
    database->commitTransaction();
}

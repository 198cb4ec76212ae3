/*
 * Turns a folder on disk into child nodes when asked, and carries dropped items into that folder.
 * A listing reads the disk through an iterator and filters it by the shared never-shown list,
 * which startUp must have filled for its paths to be skipped. A drop is settled as a copy or a
 * move for all items together, confirmed, then done item by item, with the tree updated through
 * the window controller after each success. Failures are gathered and reported at the end.
 */
#include "browser/nodes/foldernode.h"

#include <cstring>
#include <vector>

#include "base/containers/arrays/cmarray.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/text/ulanguageinfo.h"
#include "browser/nodes/iimporthost.h"
#include "browser/nodes/noderef.h"
#include "gui/alerts/ualert.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/filesystem/iterators/ffileiterator.h"
#include "io/paths/fnpath.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/fdefaults.h"
#include "platform/events/platforminput.h"

CM_DEFINE_CLASS(FolderNode, FileNode)

namespace
{

UTranslatableText folderDropCopyQuestion{"Do you want to copy this file(s)/folder(s) to\n%s:\n\n"};
UTranslatableText folderDropMoveQuestion{"Do you want to move this file(s)/folder(s) into\n%s:\n\n"};
UTranslatableText folderDropCopyFailed{"These file(s) or folder(s) could not be copied to \n%s:\n\n"};
UTranslatableText folderDropMoveFailed{"These file(s) or folder(s) could not be moved into\n%s:\n\n"};
UTranslatableText folderDropCopyButton{"Copy"};
UTranslatableText folderDropMoveButton{"Move"};
UTranslatableText folderDropCancelButton{"Cancel"};

constexpr uint32_t kFolderDropShiftKey = 1;

// The full text of a path; "" when it has none.
FString folderNodeFullText(const FPath& path)
{
    FString text;
    path.getFullPath(text);
    return text;
}

// folder is item itself or lies inside it.
bool folderNodeIsWithin(const FPath& folder, const FPath& item)
{
    // These two strings own the text that inner and outer point into, so they must live until the
    // last comparison.
    const FString folderText = folderNodeFullText(folder);
    const FString itemText = folderNodeFullText(item);
    const char* inner = folderText.text() ? folderText.text() : "";
    const char* outer = itemText.text() ? itemText.text() : "";
    const size_t length = std::strlen(outer);
    // An empty item text would match every folder, since comparing zero characters always
    // succeeds.
    if (length == 0 || std::strncmp(inner, outer, length) != 0)
        return false;
    // A shared beginning isn't enough; the match must end at a path boundary. For item /a/b,
    // folder /a/b/c has '/' at index 4 and is within, but /a/bc has 'c' there and is not. The last
    // test covers an item such as "/", which already ends in a slash.
    return inner[length] == '\0' || inner[length] == '/' || outer[length - 1] == '/';
}

}  // namespace

FolderNode::FolderNode(BrowserNode* parent, FPath* path, UBitmap* icon) : FileNode(parent, path, icon)
{
    // Comes after the base constructor because it works on the path the base was given.
    updateDisplayName();
}

FolderNode::FolderNode(BrowserNode* parent, FPath* path) : FileNode(parent, path)
{
    updateDisplayName();
}

CmArray& FolderNode::getNeverShownPaths()
{
    // Built on the first call, so it doesn't depend on the order in which statics of other files
    // are set up.
    static CmArray neverShown(0, 10);
    return neverShown;
}

bool FolderNode::startUp()
{
    CmArray& neverShown = getNeverShownPaths();
    neverShown.setOwnership(CmContainer::kOwned);
    for (const char* text : {"/automount", "/automount/static"})
    {
        CmRef<FNPath> path = CmRef<FNPath>::adopt(new FNPath(FNPath::FNPathFromNative(text, FPath::kFile)));
        // Makes a second run harmless: a path already listed is not added, and the reference
        // releases the spare object. Otherwise detach hands the count over to the owning list.
        if (!neverShown.containsEqual(path.get()))
            neverShown.add(path.detach());
    }
    return true;
}

void FolderNode::createChildren(CmContainer& children)
{
    FPath* path = getPath();
    FFileSystem* fileSystem = FFileSystem::instance;
    if (!path || !path->isFolder() || !fileSystem)
        return;
    CmRef<FFileIterator> iterator = CmRef<FFileIterator>::adopt(fileSystem->newIterator(*path, 0));
    if (!iterator)
        return;
    const CmArray& neverShown = getNeverShownPaths();
    while (FPath* entry = iterator->next())
    {
        if ((entry->getAttributes() & FPath::kInvisible) || neverShown.containsEqual(entry))
            continue;
        // The folder node gets a clone, so it doesn't share the path object that the iterator
        // handed out.
        BrowserNode* node = entry->isFolder() ? new FolderNode(this, cmCast<FPath>(entry->clone()))
                                              : FileNode::createNodeForPath(this, *entry);
        if (!node)
            continue;
        children.add(node);
        // A shared container is treated as holding a count of its own, so the creation count is
        // given up here; otherwise it stays with the container. It has to follow add, or the node
        // could be gone before it is listed.
        if (children.getOwnership() == CmContainer::kShared)
            node->decrementRefCount();
    }
}

void FolderNode::updateDisplayName()
{
    FPath* path = getPath();
    FFileSystem* fileSystem = FFileSystem::instance;
    // Other folders return here and keep the name they already have.
    if (!path || !fileSystem || !filenode::isRootPath(*path))
        return;
    // The file system may step the path it is given up to an existing folder.
    CmRef<FPath> probe = CmRef<FPath>::adopt(cmCast<FPath>(path->clone()));
    FTypes::String volumeName;
    // An empty volume name is treated like none, so the root falls back to its folder text instead
    // of showing a blank entry.
    if (probe && fileSystem->getVolumeName(*probe, volumeName) && !volumeName.isEmpty())
    {
        setName(volumeName.text());
        return;
    }
    FTypes::String folderText;
    path->getFolderText(folderText);
    setName(folderText.text());
}

bool FolderNode::canAcceptDrop(CmObject* object)
{
    // Tested as a bit, so other modifier keys held at the same time don't matter.
    if (!(PlatformInput::get().modifiers & kFolderDropShiftKey))
        return false;
    if (!object)
        return filenode::isNativePath(getPath());
    BrowserNode* node = cmCast<BrowserNode>(object);
    return node && filenode::isNativePath(node->getPath());
}

bool FolderNode::acceptDrop(CmContainer* objects)
{
    FPath* target = getPath();
    FNFileSystem* fileSystem = FNFileSystem::getNative();
    IImportHost* controller = getWindowController();
    // canAcceptDrop(nullptr) also proves that target is a native path; the dereferences and the
    // static_cast to FNPath below rely on that. Shift must therefore still be held at this moment.
    if (!objects || !fileSystem || !controller || !canAcceptDrop(nullptr))
        return false;

    // 1. The dragged file nodes; a source on another volume makes it a copy.
    CmRef<FPath> targetVolume = CmRef<FPath>::adopt(fileSystem->getVolumeRoot(target));
    std::vector<NodeRef<BrowserNode>> sources;
    // One flag serves the whole drop: if two items lie on the target's volume and a third doesn't,
    // all three are copied. An item whose volume can't be told doesn't force a copy.
    bool copy = false;
    for (int32_t i = 0; i < objects->getCount(); i++)
    {
        BrowserNode* node = cmCast<BrowserNode>(objects->at(i));
        if (!node || !filenode::isNativePath(node->getPath()))
            continue;
        // This count keeps the node alive through the question and, in a move, between removeNode
        // and insertNode.
        sources.push_back(NodeRef<BrowserNode>::retain(node));
        CmRef<FPath> volume = CmRef<FPath>::adopt(fileSystem->getVolumeRoot(node->getPath()));
        if (volume && targetVolume && !volume->isEqual(*targetVolume))
            copy = true;
    }
    if (sources.empty())
        return false;

    // 2. The question, unless the user asked not to be asked again.
    const FString targetText = folderNodeFullText(*target);
    FDefaults* settings = FDefaultPool::get() ? FDefaultPool::get()->getGroup("browser", 0, true) : nullptr;
    int32_t dontAsk = 0;
    if (settings)
        settings->getInt("DontAskForMove", &dontAsk);
    // Only a stored 1 skips the question; without settings the user is asked each time.
    if (dontAsk != 1)
    {
        FString question;
        question.printf(getTranslatedText(copy ? folderDropCopyQuestion : folderDropMoveQuestion), targetText.text());
        // Paths are appended after printf, so a '%' in a file name isn't taken for a placeholder.
        for (const NodeRef<BrowserNode>& node : sources)
            question.appendString(folderNodeFullText(*node->getPath())).appendCString("\n");
        bool dontAskAgain = false;
        const int32_t answer = UAlert::showCautionAlert(
            question.text(), getTranslatedText(copy ? folderDropCopyButton : folderDropMoveButton),
            getTranslatedText(folderDropCancelButton), nullptr, &dontAskAgain);
        // Leaves before the setting is written, so ticking the box and then cancelling changes
        // nothing.
        if (answer != 1)
            return false;
        dontAsk = dontAskAgain ? 1 : 0;
    }
    if (settings)
        settings->setInt("DontAskForMove", dontAsk);

    // 3. - 5. Copy or move each source that exists; an existing destination
    // is never replaced, and a folder never goes into itself.
    const bool hadChildren = controller->hasChildEntries(this);
    FString failed;
    for (const NodeRef<BrowserNode>& node : sources)
    {
        FPath* from = node->getPath();
        // A source that has vanished meanwhile is passed over and not listed as a failure.
        if (!fileSystem->fileExists(*from))
            continue;
        FNPath to(*static_cast<FNPath*>(target));
        // With target /dst, the source /src/kick.wav gives /dst/kick.wav.
        to.descend(from->getName(), from->getType());
        // The same name, so the same kind of file (descend kept the folder's).
        to.setFileType(from->getFileType());
        bool done = false;
        // Failing any of these tests leaves done false, so the item is reported. Dropping /a onto
        // /a/b is refused because the target lies within the source; dropping /a/x.wav onto /a is
        // refused because the destination already exists.
        if (filenode::isPlainName(from->getName()) && !fileSystem->fileExists(to) &&
            !folderNodeIsWithin(*target, *from))
        {
            if (copy)
            {
                if (from->isFolder())
                {
                    // A copy that stopped part-way is no copy: it is
                    // reported with the failures, not shown as done.
                    FNPath folder(to);
                    // createFolder works on a separate copy, so to still names the destination for
                    // copyFolder and the new node. The contents are copied only once the folder
                    // was made.
                    done = fileSystem->createFolder(folder) && fileSystem->copyFolder(from, &to, -1);
                }
                else if (FPath* result = fileSystem->copyFile(*from, to, nullptr, nullptr))
                {
                    done = true;
                    // A result other than the target passed in comes counted.
                    CmRef<FPath> counted = CmRef<FPath>::adopt(result != &to ? result : nullptr);
                }
                if (done)
                {
                    NodeRef<BrowserNode> copied = NodeRef<BrowserNode>::adopt(
                        to.isFolder() ? new FolderNode(this, new FNPath(to)) : FileNode::createNodeForPath(this, to));
                    // A file of no registered type gives no node; it is still copied and counts as
                    // done.
                    if (copied)
                        controller->insertNode(this, copied.get(), false);
                }
            }
            else if (fileSystem->move(*from, to, true))
            {
                done = true;
                // The old entry is taken out before the same node is inserted here, so it doesn't
                // stand in two places; the refresh then rebuilds its entry.
                controller->removeNode(node.get());
                controller->insertNode(this, node.get(), false);
                controller->refreshNode(node.get());
            }
        }
        if (!done)
            failed.appendString(folderNodeFullText(*from)).appendCString("\n");
    }
    // A folder without child entries before the drop is built anew from disk. The flag had to be
    // read before the loop, since the inserts can change the answer.
    if (!hadChildren)
        controller->refreshNode(this);

    // 6. What could not be done.
    if (!failed.isEmpty())
    {
        FString report;
        report.printf(getTranslatedText(copy ? folderDropCopyFailed : folderDropMoveFailed), targetText.text());
        report.appendString(failed);
        // The result is true even if every item failed: it says that the drop was handled, not
        // that it succeeded.
        UAlert::showNoteAlert(report.text());
    }
    return true;
}

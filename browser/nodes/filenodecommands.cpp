/*
 * Backs the context menu of file nodes, from offering the commands to changing the disk and the
 * tree. A menu choice returns as a "MenuSelect" message: New Folder and Rename run at once on the
 * node, while Delete from Disk only fires the Edit/Delete command. Deletion itself works on a
 * whole selection, sorting out protected items before it asks the user. The checks for native and
 * protected paths are made again when a command runs, so they don't depend on what the menu
 * offered.
 */
#include "browser/nodes/filenodecommands.h"

#include <cstring>
#include <string>
#include <vector>

#include "base/containers/cmcontainer.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/text/ulanguageinfo.h"
#include "browser/nodes/drivenode.h"
#include "browser/nodes/foldernode.h"
#include "browser/nodes/iimporthost.h"
#include "browser/nodes/noderef.h"
#include "gui/alerts/ualert.h"
#include "gui/commands/gcommand.h"
#include "gui/commands/gcommandmanager.h"
#include "gui/dialogs/ucommondialog.h"
#include "gui/format/unittext.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/umenu.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/filesystem/mounts/farchivemanager.h"
#include "io/paths/fnpath.h"
#include "platform/system/platformuser.h"

namespace
{

UTranslatableText fileNodeNewFolderText{"New Folder"};
UTranslatableText fileNodeDeleteText{"Delete from Disk"};
UTranslatableText fileNodeRenameText{"Rename"};
UTranslatableText fileNodeNewNameText{"New Name:"};
UTranslatableText fileNodeRenameFileFailed{"Could not rename this file."};
UTranslatableText fileNodeRenameFolderFailed{"Could not rename this folder."};
UTranslatableText fileNodeBadName{"\"%s\" cannot be used as a name: a name must not be empty, \".\" or \"..\", "
                                  "and must not contain \"/\"."};
// Each text's placeholder must match the printf argument used with it, in translations too: %s
// takes a node's name here, %d an int count in the text for several items.
UTranslatableText fileNodeDeleteOne{"Do you really want to delete %s from Disk?"};
UTranslatableText fileNodeDeleteMany{"Do you really want delete %d items from Disk?"};
UTranslatableText fileNodeRemoveButton{"Remove"};
UTranslatableText fileNodeCancelButton{"Cancel"};
UTranslatableText fileNodeNoTrash{"%s cannot be moved to the trash.\nIt will be deleted for good: this cannot be "
                                  "undone."};
UTranslatableText fileNodeDeleteButton{"Delete"};

// The home folder as a folder path; false when there is none.
bool fileNodeHomeFolder(FNPath& out)
{
    std::string home;
    // An empty home text counts as no home, so isProtected never compares against a path made from
    // nothing.
    if (!PlatformUser::getFolder(PlatformUser::kHome, home) || home.empty())
        return false;
    out = FNPath::FNPathFromNative(home.c_str(), FPath::kFolder);
    return true;
}

// The path's item is the root of the volume that holds it (a mount point).
bool fileNodeIsVolumeRoot(FPath& path)
{
    FNFileSystem* fileSystem = FNFileSystem::getNative();
    if (!fileSystem)
        return false;
    // adopt takes over the count that getVolumeRoot hands out. When no root comes back the answer
    // is false, and isProtected goes on to the home folder.
    CmRef<FPath> root = CmRef<FPath>::adopt(fileSystem->getVolumeRoot(&path));
    return root && root->isEqual(path);
}

void fileNodeRefuseName(const char* name)
{
    // A null name is shown as empty text, so %s gets a string in every case.
    FString message;
    message.printf(getTranslatedText(fileNodeBadName), name ? name : "");
    UAlert::showNoteAlert(message.text());
}

// Builds the new path on a copy, so the node's own path stays as it is. For a file /a/b.wav the
// copy goes up to /a and then down to /a/New Folder, and the new node hangs under the file's
// parent node; for a folder node both steps start from the node itself.
void fileNodeNewFolder(BrowserNode& node, FPath* path)
{
    FNPath* native = cmCast<FNPath>(path);
    IImportHost* controller = node.getWindowController();
    FFileSystem* fileSystem = FFileSystem::instance;
    if (!native || !controller || !fileSystem)
        return;
    // Inside a folder node, else beside the file, under the file's parent.
    FNPath folder(*native);
    BrowserNode* parent = &node;
    if (!native->isFolder())
    {
        folder.ascend();
        parent = node.getParent();
    }
    if (!parent)
        return;
    folder.descend(getTranslatedText(fileNodeNewFolderText), FPath::kFolder);
    // Runs before the dialog so that the adjusted name is the one suggested, and again after
    // setName because the typed name hasn't been through it yet.
    folder.makeUnique();
    FTypes::String typed;
    if (!UCommonDialog::runInputDialog(getTranslatedText(fileNodeNewFolderText),
                                       getTranslatedText(fileNodeNewFolderText), folder.getName(), typed, false))
        return;
    // Must come before setName: a typed "../x" holds a '/' and is turned away before it can become
    // part of the path.
    if (!filenode::isPlainName(typed.text()))
    {
        fileNodeRefuseName(typed.text());
        return;
    }
    folder.setName(typed.text());
    folder.makeUnique();
    if (!fileSystem->createFolder(folder))
        return;
    // The node is made only after the folder exists on disk. This hold releases the creation count
    // on return; the tree keeps the node by a count of its own.
    NodeRef<FolderNode> created = NodeRef<FolderNode>::adopt(new FolderNode(parent, new FNPath(folder)));
    controller->insertNode(parent, created.get(), true);
}

void fileNodeRename(BrowserNode& node, FPath* path)
{
    FNPath* native = cmCast<FNPath>(path);
    IImportHost* controller = node.getWindowController();
    FFileSystem* fileSystem = FFileSystem::instance;
    // The order matters: isProtected gets *native, so the null test has to come first.
    if (!native || !controller || !fileSystem || filenode::isProtected(node, *native))
        return;
    FTypes::String typed;
    if (!UCommonDialog::runInputDialog(getTranslatedText(fileNodeRenameText), getTranslatedText(fileNodeNewNameText),
                                       native->getName(), typed, false))
        return;
    // An unchanged name ends the command quietly, without touching the disk or refreshing the
    // entry.
    if (typed.compareCString(native->getName()) == 0)
        return;
    if (!filenode::isPlainName(typed.text()))
    {
        fileNodeRefuseName(typed.text());
        return;
    }
    if (!fileSystem->rename(*native, typed.text()))
    {
        UAlert::showNoteAlert(
            getTranslatedText(native->isFolder() ? fileNodeRenameFolderFailed : fileNodeRenameFileFailed));
        return;
    }
    // The name is read back from the path, not from the typed text, so the node shows what the
    // rename left in its path.
    node.setName(native->getName());
    controller->refreshNode(&node);
}

// Passes no node along: what gets deleted is up to the command's receiver, not to the node whose
// menu was used.
void fileNodeFireDelete()
{
    if (GCommandManager* commands = GCommandManager::instance())
        if (GCommand* command = commands->findOrCreateCommand("Edit", "Delete", nullptr))
            command->fire(0);
}

// Moves the node's item to the trash or, when it cannot go there and the
// user agrees, removes it for good.
bool fileNodeRemove(FNFileSystem& fileSystem, BrowserNode& node, FPath& path)
{
    if (fileSystem.moveToTrash(path))
        return true;
    FString question;
    question.printf(getTranslatedText(fileNodeNoTrash), node.getName().text() ? node.getName().text() : "");
    // Only answer 1, the Delete button, agrees; with any other answer the item stays and the
    // caller doesn't count it as deleted.
    if (UAlert::showCautionAlert(question.text(), getTranslatedText(fileNodeDeleteButton),
                                 getTranslatedText(fileNodeCancelButton)) != 1)
        return false;
    return path.isFolder() ? fileSystem.removeFolder(path, true) : fileSystem.removeFile(path);
}

}  // namespace

namespace filenode
{

// deleteNodes passes null for objects without a path and dereferences only after a true answer, so
// null has to come out as false.
bool isNativePath(const FPath* path)
{
    return cmCast<FNPath>(path) != nullptr;
}

bool isRootPath(FPath& path)
{
    if (path.isRoot())
        return true;
    FArchiveManager* archives = FArchiveManager::instance();
    return archives && archives->isArchivePath(path) && FArchiveManager::isArchiveRoot(path);
}

// False doesn't mean that the item may be changed: a path that is neither native nor a root also
// gives false. Callers therefore pair this with isNativePath or a cast to FNPath.
bool isProtected(BrowserNode& node, FPath& path)
{
    if (cmCast<DriveNode>(&node) || isRootPath(path))
        return true;
    if (!isNativePath(&path))
        return false;
    FNPath home;
    return fileNodeIsVolumeRoot(path) || (fileNodeHomeFolder(home) && home.isEqual(path));
}

bool isPlainName(const char* name)
{
    // The null and empty tests guard the string calls after them. Only the whole names "." and
    // ".." are refused, so ".wav" and "..." pass, while "a/b" fails on the slash.
    return name && name[0] && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0 && !std::strchr(name, '/');
}

const char* typeName(FPath* path)
{
    if (!path)
        return "File";
    const char* name = path->getFileType().getName().text();
    return name ? name : "";
}

void appendNameAndSize(FString& out, const char* name, int64_t size)
{
    // Assigns rather than appends, so earlier text in out is lost. With kick.wav and size -1 the
    // result is just "kick.wav".
    out = name ? name : "";
    if (size < 0)
        return;
    char sizeText[64];
    formatSizeText(sizeText, sizeof sizeText, double(size));
    out.appendCString("\n").appendCString(sizeText);
}

// A native file is measured by the general file system, a file in a mounted archive by that
// archive's own. Whenever the answer is false, out is left untouched.
bool infoText(FPath* path, FString& out)
{
    if (!path || !path->isFile())
        return false;
    if (isNativePath(path))
    {
        FFileSystem* fileSystem = FFileSystem::instance;
        if (!fileSystem)
            return false;
        appendNameAndSize(out, path->getName(), fileSystem->getFileSize(*path));
        return true;
    }
    FArchiveManager* archives = FArchiveManager::instance();
    FFileSystem* archive = archives && archives->isArchivePath(*path) ? archives->getFileSystem(*path) : nullptr;
    if (!archive)
        return false;
    // The archive's file system is asked with the path inside the archive; the name shown still
    // comes from the full path.
    FPath inner = FArchiveManager::toInnerPath(*path);
    appendNameAndSize(out, path->getName(), archive->getFileSize(inner));
    return true;
}

void buildContextMenu(BrowserNode& node, FPath* path, UMenu* menu)
{
    if (!menu || !isNativePath(path))
        return;
    const bool mayChange = !isProtected(node, *path);
    menu->addCommandItem(getTranslatedText(fileNodeNewFolderText), kNewFolderTag, &node);
    if (mayChange)
    {
        menu->addCommandItem(getTranslatedText(fileNodeDeleteText), kDeleteFromDiskTag, &node);
        menu->addCommandItem(getTranslatedText(fileNodeRenameText), kRenameTag, &node);
    }
    // Tag 0 is none of the tags handleMenuCommand knows, so it would answer -1 for it.
    menu->addCommandItem(UCommandMenuItem::kSeparatorTitle, 0);
}

int32_t handleMenuCommand(BrowserNode& node, FPath* path, FMessage* message)
{
    if (!message || !message->isName("MenuSelect"))
        return -1;
    switch (message->getInt("Tag"))
    {
        case kDeleteFromDiskTag:
            if (isNativePath(path) && !isProtected(node, *path))
                fileNodeFireDelete();
            return 1;
        case kNewFolderTag:
            fileNodeNewFolder(node, path);
            return 1;
        case kRenameTag:
            fileNodeRename(node, path);
            return 1;
        default:
            return -1;
    }
}

// Works in two passes, so the question can give the final count before anything is removed. Given
// a plain file, a drive node and a null entry, the file is collected, the drive node goes to
// remaining and the null is dropped. A collected node that isn't removed, because the user cancels
// or the removal fails, is put in neither output list.
void deleteNodes(CmContainer& selected, CmContainer& deleted, CmContainer& remaining)
{
    // Holds a count on each node, so the nodes outlive the dialogs and any change to the selection
    // meanwhile.
    std::vector<NodeRef<BrowserNode>> collected;
    for (int32_t i = 0; i < selected.getCount(); i++)
    {
        CmObject* object = selected.at(i);
        BrowserNode* node = cmCast<BrowserNode>(object);
        FPath* path = node ? node->getPath() : nullptr;
        if (isNativePath(path) && !isProtected(*node, *path))
            collected.push_back(NodeRef<BrowserNode>::retain(node));
        else if (object)
            remaining.add(object);
    }
    FNFileSystem* fileSystem = FNFileSystem::getNative();
    // By now remaining is already filled, so the caller gets it even when nothing can be deleted.
    if (collected.empty() || !fileSystem)
        return;
    FString question;
    if (collected.size() == 1)
        question.printf(getTranslatedText(fileNodeDeleteOne),
                        collected[0]->getName().text() ? collected[0]->getName().text() : "");
    else
        question.printf(getTranslatedText(fileNodeDeleteMany), int(collected.size()));
    if (UAlert::showCautionAlert(question.text(), getTranslatedText(fileNodeRemoveButton),
                                 getTranslatedText(fileNodeCancelButton)) != 1)
        return;
    // Each node stands alone: declining to delete one for good doesn't stop the rest. The path was
    // found non-null when the node was collected.
    for (const NodeRef<BrowserNode>& node : collected)
        if (fileNodeRemove(*fileSystem, *node, *node->getPath()))
            deleted.add(node.get());
}

}  // namespace filenode

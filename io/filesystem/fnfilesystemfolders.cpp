// FNFileSystem: folder-level operations (search, copies, removal of empty
// folders), the size text, permissions and visibility, and handing items to
// other applications.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/containers/cmcontainer.h"
#include "base/text/ulanguageinfo.h"
#include "io/console/consolelocale.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/filesystem/fnnativetext.h"
#include "io/filesystem/iterators/ffileiterator.h"
#include "io/filesystem/iterators/frecursivefileiterator.h"
#include "io/filesystem/mounts/farchivemanager.h"
#include "io/filesystem/shell/fdeferredworkhook.h"
#include "io/paths/fnpath.h"
#include "platform/files/platformfiles.h"
#include "platform/files/platformlaunch.h"

using fnfiles::isInArchive;
using fnfiles::nativeText;

namespace
{

// Walks folder trees to search, copy and prune them, and answers questions about single items,
// such as size text, write permission and visibility. Searches and content copies recurse while
// sharing one set of device and inode pairs, which holds just the folders between the start and
// the current one, so a link leading back up ends that branch. Pruning uses no such set and stays
// out of linked folders instead. The tree work goes through the file system's own iterators and
// operations, whereas the permission and link checks ask the platform directly. Items are handed
// to other applications through the platform launcher.
UTranslatableText kBytesText = {"Bytes"};
UTranslatableText kKilobytesText = {"KB"};
UTranslatableText kMegabytesText = {"MB"};
UTranslatableText kGigabytesText = {"GB"};

using Identity = std::pair<dev_t, ino_t>;
// The folders of the walk under way, from its start down to the folder
// being listed.
using Ancestors = std::set<Identity>;

// Device and inode of the native item at path (links followed).
bool identityOf(const FPath& path, Identity& identity)
{
    char native[FNPath::kNativeSize];
    struct stat status;
    if (!nativeText(path, native) || ::stat(native, &status) != 0)
        return false;
    identity = {status.st_dev, status.st_ino};
    return true;
}

// The native item at path is a symbolic link.
bool isLink(const FPath& path)
{
    // lstat describes the link itself; the stat call used for identities would describe its target
    // and never report a link.
    char native[FNPath::kNativeSize];
    struct stat status;
    return nativeText(path, native) && ::lstat(native, &status) == 0 && S_ISLNK(status.st_mode);
}

// Enters folder on the walk: false when it is already on it (a link loop).
// The returned identity is left again with leave.
class WalkStep
{
public:
    // Without an identity the folder is entered but not recorded, so owns stays false and the
    // destructor has nothing to erase.
    WalkStep(Ancestors& ancestors, const FPath& folder) : ancestors(ancestors)
    {
        Identity identity;
        if (!identityOf(folder, identity))
        {
            entered = true;  // archives and unreadable folders: nothing to compare
            return;
        }
        const auto inserted = ancestors.insert(identity);
        entered = inserted.second;
        if (entered)
            mine = inserted.first;
        owns = entered;
    }
    ~WalkStep()
    {
        // Leaving the folder makes it available to other branches. If a/x and a/y both link to b,
        // b is walked twice; only a link from inside b back to b or a is refused. The stored
        // iterator is still valid, since std::set keeps iterators intact while other elements come
        // and go.
        if (owns)
            ancestors.erase(mine);
    }
    WalkStep(const WalkStep&) = delete;
    WalkStep& operator=(const WalkStep&) = delete;

    bool isNew() const { return entered; }

private:
    Ancestors& ancestors;
    Ancestors::iterator mine;
    bool entered = false;
    bool owns = false;
};

// Lists the whole folder first and descends afterwards, so the matches of one folder precede those
// of its subfolders and no iterator stays open during the recursion.
void searchFolder(FNFileSystem& fileSystem, const char* name, FPath& folder, CmContainer& results, Ancestors& ancestors)
{
    WalkStep step(ancestors, folder);
    if (!step.isNew())
        return;
    FFileIterator* iterator = fileSystem.newIterator(folder, 1);
    if (!iterator)
        return;
    CmLinkedList subFolders;
    subFolders.setOwnership(CmContainer::kOwned);
    iterator->reset();
    while (FPath* entry = iterator->next())
    {
        if (FTypes::String(entry->getName()).compareCString(name) == 0)
        {
            CmObject* copy = entry->clone();
            // An owning container keeps the clone's reference. A shared one has taken its own, and
            // a failed add took none, so in both cases the clone is released here.
            if (!results.add(copy) || results.getOwnership() == CmContainer::kShared)
                copy->release();
        }
        if (entry->isFolder())
            subFolders.append(entry->clone());
    }
    iterator->release();
    // Long searches keep the user interface alive.
    FDeferredWorkHook::run();
    for (auto* node = subFolders.getHead(); node; node = node->next)
        searchFolder(fileSystem, name, *static_cast<FPath*>(node->element), results, ancestors);
}

// False when something of from could not be copied (the rest still is).
bool copyFolderContent(FNFileSystem& fileSystem, FPath& from, FNPath& to, int32_t depth, Ancestors& ancestors)
{
    WalkStep step(ancestors, from);
    // A folder already on the walk is skipped without counting as a failure.
    if (!step.isNew())
        return true;
    FFileIterator* iterator = fileSystem.newIterator(from, 1);
    if (!iterator)
        return false;
    bool complete = true;
    iterator->reset();
    while (FPath* entry = iterator->next())
    {
        if (entry->isFolder())
        {
            // Depth 0 copies files only. With depth 1, a folder "a" is copied with its files, but
            // "a/b" is not, because the recursive call runs with depth 0; -1 is passed on
            // unchanged and never runs out.
            if (depth < 1 && depth != -1)
                continue;
            FNPath target(to);
            target.descend(entry->getName(), FPath::kFolder);
            // An existing target folder is fine: the content is merged into it. Only when no
            // folder is there after the attempt does the branch count as failed.
            if (!fileSystem.createFolder(target) && !fileSystem.folderExists(target))
            {
                complete = false;
                continue;
            }
            // The &= operator does not short-circuit, so later folders are still copied after an
            // earlier failure.
            complete &= copyFolderContent(fileSystem, *entry, target, depth == -1 ? -1 : depth - 1, ancestors);
        }
        else if (entry->isFile())
        {
            FNPath target(to);
            target.descend(entry->getName(), FPath::kFile);
            FPath* copied = fileSystem.copyFile(*entry, target, nullptr, nullptr);
            if (!copied)
                complete = false;
            else if (copied != &target)
                copied->release();
        }
    }
    iterator->release();
    return complete;
}

}  // namespace

int32_t FNFileSystem::findFiles(const char* name, FPath* folder, CmContainer* results)
{
    if (!name || !folder || !results)
        return 0;
    Ancestors ancestors;
    searchFolder(*this, name, *folder, *results, ancestors);
    return 0;
}

bool FNFileSystem::copyFolder(FPath* from, FNPath* to, int32_t depth)
{
    if (!from || !to || !folderExists(*from))
        return false;
    Ancestors ancestors;
    return copyFolderContent(*this, *from, *to, depth, ancestors);
}

bool FNFileSystem::copyFolderTree(FNPath* from, FNPath* to)
{
    if (!from || !to)
        return false;
    from->addRef();
    FRecursiveFileIterator walk(from);
    const bool insideFrom = to->isInside(*from);
    while (FPath* entry = walk.next())
    {
        if (!entry->isFolder())
            continue;
        // Keeps the walk from copying its own output: with from /a and to /a/b, the entry /a/b and
        // everything below it are passed over.
        if (insideFrom && (entry->isEqual(*to) || entry->isInside(*to)))
            continue;
        // The names from the entry up to from, outermost first.
        std::deque<std::string> names;
        FNPath step(*static_cast<FNPath*>(entry));
        // Climbs from the entry to from. For /a/c/d below /a it collects "d", then puts "c" in
        // front, and the target becomes to/c/d. The root test ends the climb if from is never met.
        while (!step.isEqual(*from))
        {
            if (step.isRoot())
                return false;
            names.emplace_front(step.getName());
            if (!step.ascend())
                return false;
        }
        FNPath target(*to);
        for (const std::string& name : names)
            target.descend(name.c_str(), FPath::kFolder);
        createFolder(target);
    }
    return true;
}

// Works from the bottom up: a folder is removed once its own subfolders are gone. With an empty b
// and a c that holds a file, b is removed, c stays and the result is false. One such entry does
// not stop the loop, so its siblings are still pruned.
bool FNFileSystem::removeEmptyFolders(FPath* folder)
{
    if (!folder)
        return false;
    FFileIterator* iterator = newIterator(*folder, 0);
    if (!iterator)
        return false;
    bool allEmpty = true;
    iterator->reset();
    while (FPath* entry = iterator->next())
    {
        // A linked folder lies elsewhere: it is not emptied here (which also
        // keeps a link loop from recursing for ever).
        if (entry->isFolder() && !isLink(*entry) && removeEmptyFolders(entry) && removeFolder(*entry, false))
            continue;
        allEmpty = false;
    }
    iterator->release();
    return allEmpty;
}

bool FNFileSystem::formatFileSize(FPath& path, FTypes::String& text, int32_t largestUnit)
{
    double size = static_cast<double>(getFileSize(path));
    // Also turns away negative sizes, so the text is untouched unless there is a positive size to
    // show.
    if (!(size > 0))
        return false;
    UTranslatableText* unit = &kBytesText;
    // The comparison is strict, so 1024 bytes read "1024.000 Bytes" and 1536 read "1.500 KB". With
    // largestUnit 2, 5242880 bytes stop at "5120.000 KB".
    if (largestUnit != 1 && size > 1024)
    {
        size /= 1024;
        unit = &kKilobytesText;
        if (!(size <= 1024 || largestUnit == 2))
        {
            size /= 1024;
            unit = &kMegabytesText;
            if (!(size <= 1024 || largestUnit == 3))
            {
                size /= 1024;
                unit = &kGigabytesText;
            }
        }
    }
    char buffer[64];
    {
        // printf takes its decimal sign from the current locale, so the scope surrounds just this
        // call and ends before the text is stored.
        consolelocale::Scope cLocale;
        std::snprintf(buffer, sizeof buffer, "%.3f %s", size, getTranslatedText(*unit));
    }
    text.assignCString(buffer);
    return true;
}

// Judges by the mode bits, and one matching grant is enough: a file with mode 0664 owned by
// another user is writable when its group is the process's effective group.
bool FNFileSystem::isWritable(FPath& path)
{
    char native[FNPath::kNativeSize];
    struct stat status;
    if (!nativeText(path, native) || ::stat(native, &status) != 0)
        return false;
    if (status.st_mode & S_IWOTH)
        return true;
    if ((status.st_mode & S_IWGRP) && ::getegid() == status.st_gid)
        return true;
    return (status.st_mode & S_IWUSR) && ::geteuid() == status.st_uid;
}

bool FNFileSystem::isLocked(FPath&)
{
    return false;
}

bool FNFileSystem::isHidden(FPath* path)
{
    if (!path)
        return true;
    // Entries in archives are judged by their attribute alone; the name and platform checks below
    // apply to items on disk.
    if (isInArchive(*path))
        return (path->getAttributes() & FPath::kInvisible) != 0;
    if (path->getAttributes() & FPath::kInvisible)
        return true;
    if (!path->isKindOf("FNPath"))
        return false;
    // Besides the invisible bit, what the platform hides: items whose name
    // starts with '.'.
    if (path->getName()[0] == '.')
        return true;
    // An item that cannot be referenced, such as a missing one, counts as hidden, whereas a failed
    // platform query further down counts as visible.
    FSRef ref;
    if (!static_cast<FNPath*>(path)->getFSRef(&ref))
        return true;
    char native[FNPath::kNativeSize];
    uint32_t typeCode = 0;
    bool isPackage = false;
    bool isInvisible = false;
    return nativeText(*path, native) && PlatformFiles::getItemInfo(native, &typeCode, &isPackage, &isInvisible) &&
           isInvisible;
}

bool FNFileSystem::revealInFinder(FPath* path)
{
    if (!path || !path->isKindOf("FNPath"))
        return false;
    // The checks and the climb work on copies, because folderExists can turn its argument into a
    // folder path and ascend changes the path itself.
    FNPath item(*static_cast<FNPath*>(path));
    if (item.isFolder() ? !folderExists(item) : !fileExists(item))
        return false;
    // The opener cannot select an item: the folder holding it is shown.
    FNPath holder(item);
    // The root has no folder above it, so it is shown itself.
    if (!holder.isRoot())
        holder.ascend();
    char native[FNPath::kNativeSize];
    return nativeText(holder, native) && PlatformLaunch::open(native) == 0;
}

bool FNFileSystem::openWithApplication(const char* application, FPath* document)
{
    if (!document || !document->isKindOf("FNPath"))
        return false;
    // Filled only to test that the document exists; the launch itself uses the native text.
    FSRef ref;
    char native[FNPath::kNativeSize];
    if (!static_cast<FNPath*>(document)->getFSRef(&ref) || !nativeText(*document, native))
        return false;
    if (!application)
    {
        PlatformLaunch::open(native);
        return true;
    }
    PlatformLaunch::launchApplication(application, {native});
    return false;
}

bool FNFileSystem::resolveAlias(FPath* path)
{
    char native[FNPath::kNativeSize];
    // A separate buffer keeps the path as it was until the alias has been resolved completely.
    char target[FNPath::kNativeSize];
    if (!path || !nativeText(*path, native) || !PlatformFiles::resolveAlias(native, target, sizeof target))
        return false;
    static_cast<FNPath*>(path)->fromNative(target);
    return true;
}

/*
 * Keeps an index of files in two structures that share their entries: a folder tree for lookup by
 * path and a list sorted by name for lookup by category value. Paths are resolved by
 * findFolderEntry, which walks the tree one segment at a time and can create missing folders.
 * addPath and removePath change both structures together, each holding its own reference to an
 * entry. The index is read from its file when the instance is first asked for and written back
 * when it is destroyed.
 */
#include "browser/autobrowse/autobrowseindex.h"

#include <cstdio>
#include <memory>
#include <unordered_set>

#include "base/object/cmcast.h"
#include "browser/autobrowse/autobrowseentry.h"
#include "browser/autobrowse/pathcomparers.h"
#include "io/archives/fsimplearchive.h"
#include "io/filesystem/fsafesave.h"
#include "io/paths/fnpath.h"
#include "io/streams/ffilestream.h"
#include "io/url/furl.h"

namespace
{

// Created on the first call of instance and destroyed by deleteInstance. No lock guards it.
AutoBrowseIndex* autoBrowseIndexInstance = nullptr;

using AutoBrowseIndexIterator = std::unique_ptr<CmIterator>;

CmOrderedArray* newEntryList()
{
    CmOrderedArray* list = new CmOrderedArray(0, 10);
    list->setOwnership(CmContainer::kOwned);
    return list;
}

// The sorted list holds owned plain file entries only.
bool isValidEntryList(const CmOrderedArray& list)
{
    if (list.getOwnership() != CmContainer::kOwned)
        return false;
    for (int32_t i = 0; i < list.getCount(); i++)
    {
        CmObject* element = list.at(i);
        // A folder entry is also an AutoBrowseEntry, so the first cast alone would let folders
        // through; the second turns them away.
        if (!cmCast<AutoBrowseEntry>(element) || cmCast<AutoBrowseFolderEntry>(element))
            return false;
    }
    return true;
}

// Every entry of the tree has one folder: an entry mentioned twice in a file
// would let walks revisit whole subtrees again and again.
bool isTree(const AutoBrowseEntry& entry, std::unordered_set<const CmObject*>& seen)
{
    // insert reports false if the address was met before, which means a second mention or a cycle.
    // Stopping there also keeps the recursion finite.
    if (!seen.insert(&entry).second)
        return false;
    // A file has no iterator, so the loop below is skipped and the file counts as a valid leaf.
    AutoBrowseIndexIterator it(entry.newChildIterator());
    while (it && !it->isDone())
    {
        const AutoBrowseEntry* child = cmCast<AutoBrowseEntry>(it->next());
        if (!child || !isTree(*child, seen))
            return false;
    }
    return true;
}

std::string folderTextOf(const FPath& path)
{
    FTypes::String text;
    path.getFolderText(text);
    return text.text() ? text.text() : "";
}

}  // namespace

// ----- the program-wide index ---------------------------------------------------

AutoBrowseIndex* AutoBrowseIndex::instance()
{
    if (!autoBrowseIndexInstance)
    {
        FNPath target(FPath::kFile);
        target.setName(kFileName);
        char native[FNPath::kNativeSize] = {};
        // If the preferences folder cannot be set, native stays empty and the index lives in
        // memory only, as load and save do nothing without a file name.
        if (target.setFolderLocation(FNPath::kPreferencesFolder, nullptr, true))
            target.toNative(native);
        autoBrowseIndexInstance = new AutoBrowseIndex(native);
        autoBrowseIndexInstance->load();
    }
    return autoBrowseIndexInstance;
}

bool AutoBrowseIndex::deleteInstance()
{
    // The destructor saves the index, so this is also the point where changes reach the disk.
    delete autoBrowseIndexInstance;
    autoBrowseIndexInstance = nullptr;
    return true;
}

bool AutoBrowseIndex::hasInstance()
{
    return autoBrowseIndexInstance != nullptr;
}

// ----- life cycle ------------------------------------------------------------------

AutoBrowseIndex::AutoBrowseIndex(const char* nativeFile)
    : file(nativeFile ? nativeFile : ""), root(CmRef<AutoBrowseFolderEntry>::adopt(new AutoBrowseFolderEntry)),
      entries(CmRef<CmOrderedArray>::adopt(newEntryList()))
{
}

AutoBrowseIndex::~AutoBrowseIndex()
{
    // Saving must come before the two structures are released, since it writes them both.
    save();
    root = nullptr;
    entries = nullptr;
}

// Empties the memory only. The file keeps its old contents until the next save, and loaded is left
// as it is, so a later load does not bring them back.
void AutoBrowseIndex::reset()
{
    root.reset(new AutoBrowseFolderEntry);
    entries.reset(newEntryList());
}

void AutoBrowseIndex::deleteFile() const
{
    if (!file.empty())
        std::remove(file.c_str());
}

bool AutoBrowseIndex::load()
{
    // A repeated call reads nothing and answers true, whatever the first attempt gave.
    if (loaded)
        return true;
    loaded = true;
    if (file.empty())
        return false;
    FFileStream stream;
    bool complete = false;
    if (stream.openBuffered(file.c_str(), "rb") == 0)
    {
        // Both structures are read into temporaries, so a file that breaks off halfway leaves the
        // current index untouched.
        CmRef<CmOrderedArray> readEntries = CmRef<CmOrderedArray>::adopt(newEntryList());
        CmRef<AutoBrowseFolderEntry> readRoot = CmRef<AutoBrowseFolderEntry>::adopt(new AutoBrowseFolderEntry);
        {
            FSimpleArchive archive(&stream, false);
            // The list comes before the tree, in the order save writes them. The checks stop at
            // the first failure, so the tree is not read after a bad list.
            complete = readEntries->readFromArchive(archive) && archive.getStatus() == 0 &&
                       isValidEntryList(*readEntries) && readRoot->readFromArchive(archive) && archive.getStatus() == 0;
        }
        std::unordered_set<const CmObject*> seen;
        // The walk runs only after a complete read, as a tree that failed to load may be half
        // filled.
        complete = complete && isTree(*readRoot, seen);
        stream.close();
        if (complete)
        {
            // The two are exchanged together, as they belong to the same file; the former ones are
            // released with the temporaries.
            std::swap(readEntries, entries);
            std::swap(readRoot, root);
        }
    }
    // Also reached when the file could not be opened. What cannot be used is removed, and the
    // index goes on with what it has in memory.
    if (!complete)
        deleteFile();
    return complete;
}

bool AutoBrowseIndex::save()
{
    if (file.empty())
        return false;
    FNPath target = FNPath::FNPathFromNative(file.c_str(), FPath::kFile);
    const bool written = FSafeSave::saveSafely(target,
                                               [this](FStream& stream)
                                               {
                                                   FSimpleArchive archive(&stream, true);
                                                   // The order here fixes the file's layout and must
                                                   // stay the same as in load. The result tells
                                                   // saveSafely whether the contents are complete.
                                                   return entries->writeToArchive(archive) &&
                                                          root->writeToArchive(archive) && archive.getStatus() == 0;
                                               });
    // A failed save (a full disk) leaves the last complete file in place.
    return written;
}

// ----- the folder tree -------------------------------------------------------------

AutoBrowseFolderEntry* AutoBrowseIndex::findFolderEntry(const FPath& path, bool create)
{
    const FUrl* url = cmCast<FUrl>(&path);
    std::string text;
    const PathSegmentComparer* comparer = nullptr;
    if (url)
    {
        // A URL counts as the index's root only if it has no host either; otherwise the walk below
        // places it under its protocol.
        if (url->isRoot() && url->getHost().isEmpty())
            return root.get();
        comparer = &UrlProtocolComparer::instance();
        // A URL with an empty path has only its protocol to go by, which makes the walk a single
        // step.
        text = url->getPath().isEmpty() ? std::string(url->getProtocol().text() ? url->getProtocol().text() : "")
                                        : folderTextOf(path);
    }
    else
    {
        if (path.isRoot())
            return root.get();
        // The native root is the index's root: the walk starts below "/".
        comparer = &RootPathComparer::instance();
        text = folderTextOf(path);
        // "/Users/a/" becomes "Users/a/". If the text is nothing but slashes, the search gives
        // npos, the whole text is erased and the walk ends at the root.
        text.erase(0, text.find_first_not_of('/'));
    }

    AutoBrowseFolderEntry* folder = root.get();
    size_t position = 0;
    while (position < text.size())
    {
        const size_t slash = text.find('/', position);
        const size_t end = slash == std::string::npos ? text.size() : slash;
        const char* segment = text.c_str() + position;
        // The segment points into text and has no terminator of its own, so its length goes with
        // it.
        const int32_t length = int32_t(end - position);

        AutoBrowseFolderEntry* found = nullptr;
        AutoBrowseIndexIterator it(folder->getChildren().newIterator());
        while (!found && !it->isDone())
        {
            AutoBrowseEntry* child = cmCast<AutoBrowseEntry>(it->next());
            // A file that matches the segment leaves found null after the cast, and the search
            // goes on to look for a folder.
            if (child && child->getPath() && comparer->matches(*child->getPath(), segment, length))
                found = cmCast<AutoBrowseFolderEntry>(child);
        }
        if (!found)
        {
            if (!create)
                return nullptr;
            // The new folder adopts the path made for it. At the top level the parent path passed
            // in is null, as the index's root has none.
            found = new AutoBrowseFolderEntry(comparer->makeChild(folder->getPath(), segment, length));
            folder->addChild(found);
        }
        folder = found;
        // Each level can have its own rule for matching and naming: the comparer in use names the
        // one for the next segment.
        comparer = &comparer->next();
        // Skips repeated and trailing slashes. In "a//b/" the first segment ends at 1 and the next
        // starts at 3; after "b" only a slash is left, so the walk ends.
        position = text.find_first_not_of('/', end);
        if (position == std::string::npos)
            break;
    }
    return folder;
}

void AutoBrowseIndex::addPath(const FPath& path, int32_t value)
{
    AutoBrowseFolderEntry* folder = findFolderEntry(path, true);
    // A path already indexed keeps its entry and its value; the new value is ignored.
    if (!folder || folder->findChild(path))
        return;
    CmRef<AutoBrowseEntry> entry =
        CmRef<AutoBrowseEntry>::adopt(new AutoBrowseEntry(static_cast<FPath*>(path.clone()), value));
    // The sorted list comes first: if it refuses the entry, the reference is released here and the
    // folder never sees it.
    if (!entries->add(entry.get()))
        return;
    AutoBrowseEntry* listed = entry.detach();                           // the sorted list holds the creator's count
    folder->addChild(CmRef<AutoBrowseEntry>::retain(listed).detach());  // and the folder one of its own
}

AutoBrowseFolderEntry* AutoBrowseIndex::addEntry(AutoBrowseEntry* entry)
{
    if (!entry || !entry->getPath())
        return nullptr;
    AutoBrowseFolderEntry* folder = findFolderEntry(*entry->getPath(), true);
    if (folder)
    {
        // addChild takes over a reference, so one is added for it and the caller keeps its own.
        // The entry goes into the tree only, not into the sorted list.
        entry->addRef();
        folder->addChild(entry);
    }
    return folder;
}

AutoBrowseEntry* AutoBrowseIndex::findEntry(const FPath& path)
{
    AutoBrowseFolderEntry* folder = findFolderEntry(path, false);
    return folder ? folder->findChild(path) : nullptr;
}

void AutoBrowseIndex::removeFromList(AutoBrowseEntry& entry)
{
    const AutoBrowseFolderEntry* folder = cmCast<AutoBrowseFolderEntry>(&entry);
    if (!folder)
    {
        entries->removeInstance(&entry);
        return;
    }
    // Folders are not in the sorted list, so for a folder the files below it are taken out one by
    // one. The tree itself stays unchanged during this walk.
    AutoBrowseIndexIterator it(folder->getChildren().newIterator());
    while (!it->isDone())
        if (AutoBrowseEntry* child = cmCast<AutoBrowseEntry>(it->next()))
            removeFromList(*child);
}

void AutoBrowseIndex::removePath(const FPath& path)
{
    AutoBrowseFolderEntry* folder = findFolderEntry(path, false);
    AutoBrowseEntry* entry = folder ? folder->findChild(path) : nullptr;
    if (!entry)
        return;
    // Must happen before the entry leaves its folder: the tree's reference keeps it alive here,
    // and a folder's children are still needed to find its files.
    removeFromList(*entry);
    for (;;)
    {
        folder->removeChild(entry);
        // Climbing stops at the root or at the first folder that still has children. If x was the
        // last file in /a/b, b goes from a, and a goes too if that leaves it empty.
        if (folder == root.get() || !folder->getChildren().isEmpty() || !folder->getPath())
            return;
        // The folder is empty now: it goes from its own folder in turn.
        AutoBrowseFolderEntry* parent = findFolderEntry(*folder->getPath(), false);
        // A folder path that resolves to the folder itself would make the loop remove it from its
        // own children.
        if (!parent || parent == folder)
            return;
        entry = folder;
        folder = parent;
    }
}

bool AutoBrowseIndex::movePath(const FPath& oldPath, const FPath& newPath)
{
    if (!oldPath.isFile())
        return false;
    const AutoBrowseEntry* entry = findEntry(oldPath);
    if (!entry)
        return false;
    // The value is copied out first, because removePath may release the entry it belongs to.
    const int32_t value = entry->getValue();
    removePath(oldPath);
    // If the new path is already indexed, addPath leaves that entry and its value alone, and the
    // result is still true.
    addPath(newPath, value);
    return true;
}

int32_t AutoBrowseIndex::valueOf(const char* text) const
{
    // The probe serves only as a comparison key: compare looks at the name and ignores the folder
    // and the value 0.
    const AutoBrowseEntry probe(new FNPath(FNPath::FNPathFromNative(text ? text : "", FPath::kFile)), 0);
    // Binary search of the sorted list for an entry of that name.
    int32_t low = 0;
    // An empty list gives -1, so the loop does not run and the result is 0.
    int32_t high = entries->getCount() - 1;
    while (low <= high)
    {
        // With five entries the search starts at 2; if that name sorts before the probe, low
        // becomes 3 and the next middle is 3 + (4 - 3) / 2 = 3.
        const int32_t middle = low + (high - low) / 2;
        const AutoBrowseEntry* entry = cmCast<AutoBrowseEntry>(entries->at(middle));
        const int32_t order = entry ? entry->compare(probe) : -1;
        // Where several files share the name, the one the search meets first supplies the value.
        if (order == 0)
            return entry->getValue();
        if (order < 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    // The same 0 also stands for a known file without a category, so callers cannot tell the two
    // apart.
    return 0;
}

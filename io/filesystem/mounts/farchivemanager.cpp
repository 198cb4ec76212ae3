/*
 * Keeps a dictionary from archive name to FileSystemEntry and answers path questions by cutting
 * the path's full text at its first "://". The static text helpers work without any registration.
 * The lookups take the name from getArchiveName, pass it to findEntry and let the entry supply the
 * file system, the root path or the iterator. The dictionary holds the reference that each entry
 * is created with, and an entry tells its provider when it is destroyed, so taking an entry out
 * and releasing it belong together.
 */
#include "io/filesystem/mounts/farchivemanager.h"

#include <atomic>

#include "base/containers/cmcontainer.h"
#include "io/filesystem/mounts/ffileiteratorurlwrapper.h"
#include "io/filesystem/mounts/filesystementry.h"
#include "io/paths/fnpath.h"

CM_DEFINE_CLASS(FArchiveManager, CmObject)

namespace
{

constexpr int32_t kIgnoreCase = 2;
constexpr char kSeparator[] = "://";
constexpr int32_t kSeparatorLength = 3;

// Atomic, so that threads asking the native file system at the same time
// agree on the one manager made on first use.
std::atomic<FArchiveManager*> gInstance{nullptr};

// A new folder path (one reference, the caller's) for an archive's root.
// Scheme and name are already texts of the program encoding.
FNPath* newRootPath(const FileSystemEntry& entry)
{
    auto* root = new FNPath(FPath::kFolder);
    root->setFromPortableText(entry.getRootText().text());
    return root;
}

FString fullTextOf(const FPath& path)
{
    FString full;
    path.getFullPath(full);
    return full;
}

}  // namespace

FArchiveManager::~FArchiveManager()
{
    // Each pair leaves the dictionary before its entry is released, so a provider told during the
    // release no longer has its entry registered here.
    while (!archives.isEmpty())
    {
        const CmTAssociation<FString, FileSystemEntry*> pair = archives.takeFirst();
        if (pair.value)
            pair.value->release();
    }
}

FArchiveManager* FArchiveManager::instance()
{
    FArchiveManager* manager = gInstance.load(std::memory_order_acquire);
    if (manager)
        return manager;
    auto* made = new FArchiveManager;
    // When the exchange fails it writes the winner's pointer into manager, which is why manager
    // can be returned after the surplus object is released.
    if (gInstance.compare_exchange_strong(manager, made, std::memory_order_acq_rel))
        return made;
    made->release();  // another thread was first
    return manager;
}

void FArchiveManager::releaseInstance()
{
    // The pointer is emptied in the same step that reads it, so two calls at once cannot release
    // the manager twice.
    if (FArchiveManager* manager = gInstance.exchange(nullptr, std::memory_order_acq_rel))
        manager->release();
}

bool FArchiveManager::addArchive(IArchiveProvider* provider)
{
    if (!provider)
        return false;
    auto* entry = new FileSystemEntry(provider);
    // describe has to run first because it fills in the name that the next two tests read. On
    // refusal the release destroys the entry, and its destructor calls released() even when
    // describe itself returned false.
    if (!entry->describe() || entry->getName().isEmpty() || findEntry(entry->getName()))
    {
        entry->release();
        return false;
    }
    if (!archives.add(CmTAssociation<FString, FileSystemEntry*>(entry->getName(), entry)))
    {
        entry->release();
        return false;
    }
    return true;
}

bool FArchiveManager::removeArchive(IArchiveProvider* provider)
{
    if (!provider)
        return false;
    for (auto* node = archives.getHead(); node; node = node->next)
    {
        FileSystemEntry* entry = node->value.value;
        if (entry && entry->getProvider() == provider)
        {
            // The entry was read from the node beforehand, and the walk ends here because the node
            // leaves the list with its key.
            archives.removeKey(node->value.key);
            entry->release();
            return true;
        }
    }
    return false;
}

FString FArchiveManager::getScheme(const FPath& path)
{
    const FString full = fullTextOf(path);
    const int32_t separator = full.findCString(kSeparator, -1, 1);
    return separator < 0 ? FString() : FString(full.text(), separator);
}

FString FArchiveManager::getArchiveName(const FPath& path)
{
    const FString full = fullTextOf(path);
    const int32_t separator = full.findCString(kSeparator, -1, 1);
    if (separator < 0)
        return FString();
    FString name(full.text() + separator + kSeparatorLength);
    const int32_t slash = name.findChar('/', 1);
    if (slash >= 0)
        name.resize(slash);
    name.toUpperAscii();
    return name;
}

FString FArchiveManager::getRootText(const FPath& path)
{
    FString root = getScheme(path);
    root.appendCString(kSeparator);
    root.appendString(getArchiveName(path));
    return root;
}

FileSystemEntry* FArchiveManager::findEntry(const FString& name) const
{
    // The probe carries a key alone, since entries are looked up by name. Callers take a null
    // value to mean that no such archive is registered.
    const CmTAssociation<FString, FileSystemEntry*> probe(name);
    return archives.find(probe)->value;
}

bool FArchiveManager::isArchivePath(const FPath& path) const
{
    const FString name = getArchiveName(path);
    return !name.isEmpty() && findEntry(name) != nullptr;
}

FFileSystem* FArchiveManager::getFileSystem(const FPath& path) const
{
    const FString name = getArchiveName(path);
    if (name.isEmpty())
        return nullptr;
    FileSystemEntry* entry = findEntry(name);
    return entry ? entry->getFileSystem() : nullptr;
}

FPath FArchiveManager::toInnerPath(const FPath& path)
{
    FString full = fullTextOf(path);
    const FString root = getRootText(path);
    const int32_t rootLength = root.length();
    if (full.compareCStringN(root.text(), rootLength, kIgnoreCase) != 0 || full.length() < rootLength)
        return FPath();
    // The root text alone has nothing after it; the added slash turns the inner text into "/", the
    // text isArchiveRoot looks for.
    if (full.length() == rootLength)
        FTypes::String::appendChar(full, '/');
    return FPath::FPathFromString(full.text() + rootLength, path.getType());
}

bool FArchiveManager::isArchiveRoot(const FPath& path)
{
    FString inner;
    toInnerPath(path).getFullPath(inner);
    return inner.compareCString("/", 1) == 0;
}

FFileIteratorUrlWrapper* FArchiveManager::newIterator(const FPath& path) const
{
    const FString name = getArchiveName(path);
    FileSystemEntry* entry = name.isEmpty() ? nullptr : findEntry(name);
    if (!entry)
        return nullptr;
    // The folder is copied to the heap because the iterator keeps it by reference count after this
    // call ends.
    auto* inner = new FPath(toInnerPath(path));
    auto* iterator = new FFileIteratorUrlWrapper(inner, entry);
    inner->release();  // the wrapper holds its own reference
    return iterator;
}

FNPath* FArchiveManager::getArchiveRoot(const FString& name) const
{
    FString wanted(name);
    // Names cut from paths are put in capitals as well, so asking by name and asking by path reach
    // the same entry.
    wanted.toUpperAscii();
    FileSystemEntry* entry = wanted.isEmpty() ? nullptr : findEntry(wanted);
    if (!entry)
        return nullptr;
    return newRootPath(*entry);
}

void FArchiveManager::collectArchiveRoots(CmContainer& list) const
{
    for (auto* node = archives.getHead(); node; node = node->next)
    {
        FileSystemEntry* entry = node->value.value;
        if (!entry)
            continue;
        FNPath* root = newRootPath(*entry);
        const int16_t mode = list.getOwnership();
        // A failed add leaves the new path without a holder, so it is released here whatever the
        // list's mode.
        if (!list.add(root) || mode == CmContainer::kShared)
            root->release();
    }
}

/*
 * Presents an archive as a file system. A tree of nodes describes the entries, and an entry's
 * content comes either from a range of the archive's stream or from a file on the native file
 * system. Operations first resolve a path to its node; the node's flags then choose the source,
 * with kLocal leading to the native file and kRemoved marking an entry as gone while its node
 * stays in the tree. Local files are either mapped explicitly or kept in a cache folder that is
 * made when first needed. The archive has to be open before openFile can deliver anything.
 */
#include "io/resources/ffilearchive.h"

#include <atomic>
#include <cstring>
#include <vector>

#include "base/text/cmstring.h"
#include "io/console/fconsole.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/filesystem/iterators/frecursivefileiterator.h"
#include "io/paths/fnpath.h"
#include "io/progress/uprogresshook.h"
#include "io/resources/ffilearchiveiterator.h"
#include "io/resources/ffilearchivenode.h"
#include "io/resources/ffilearchivesubstream.h"
#include "io/resources/fstreamproxy.h"
#include "io/resources/uprogressproxyhook.h"
#include "io/streams/ffilestream.h"

CM_DEFINE_CLASS(FFileArchive, FFileSystem)

namespace
{

// The flags the archive adds when it opens an explicitly mapped local file.
constexpr int32_t kMappedFileFlag = 0x4;
// The open flag that asks for writing.
constexpr int32_t kWriteFlag = 0x2;
constexpr int64_t kLargestProgress = 0x7FFFFFFF;

// Shared by all archives of the process; while it is null, getTree builds no tree.
std::atomic<FFileArchive::TreeFactory> treeFactory{nullptr};

const char* orEmpty(const char* text)
{
    return text ? text : "";
}

// The components of text between '/', each trimmed of white space, empty
// ones dropped.
std::vector<FTypes::String> splitComponents(const FTypes::String& text)
{
    // Example: "/a// b /c" gives "a", "b" and "c". The components "." and ".." are kept, so
    // refusing them is left to the callers.
    std::vector<FTypes::String> parts;
    const char* walk = orEmpty(text.text());
    while (*walk)
    {
        const char* end = std::strchr(walk, '/');
        const int32_t length = end ? static_cast<int32_t>(end - walk) : static_cast<int32_t>(std::strlen(walk));
        FTypes::String part(walk, length);
        part.trimWhitespace();
        if (!part.isEmpty())
            parts.push_back(part);
        walk += length;
        if (*walk == '/')
            ++walk;
    }
    return parts;
}

bool isDotName(const char* name)
{
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

// A name that can stand for one entry inside a folder: not empty, no '/',
// not "." or "..".
bool isEntryName(const char* name)
{
    return name && *name && !std::strchr(name, '/') && !isDotName(name);
}

// Every '/'-separated component of a text below a folder is an ordinary
// name, so the text stays inside that folder.
bool staysInside(const char* relative)
{
    // Example: "/a/../b" is refused but "/a..b/c" passes, because only a whole component of one or
    // two dots counts.
    const char* walk = relative;
    while (*walk)
    {
        const char* end = std::strchr(walk, '/');
        const size_t length = end ? static_cast<size_t>(end - walk) : std::strlen(walk);
        if ((length == 1 && walk[0] == '.') || (length == 2 && walk[0] == '.' && walk[1] == '.'))
            return false;
        walk += length;
        if (*walk == '/')
            ++walk;
    }
    return true;
}

// The divisor that brings total below 2^31: 1, or the smallest power of ten
// that does.
int32_t stepDivisor(int64_t total)
{
    // Example: a total of 5000000000 gives 10, since 500000000 fits below 2^31. The divisor stops
    // growing at 1000000000, so it fits the 32-bit result itself.
    int64_t divisor = 1;
    while (total / divisor > kLargestProgress && divisor < 1000000000)
        divisor *= 10;
    return static_cast<int32_t>(divisor);
}

FTypes::String nodeName(const FFileArchiveNode* node)
{
    FTypes::String name;
    node->getName(name);
    return name;
}

}  // namespace

// ----- construction --------------------------------------------------------------------

FFileArchive::TreeFactory FFileArchive::setTreeFactory(TreeFactory factory)
{
    // Hands back the factory installed before, so that a caller can restore it later.
    return treeFactory.exchange(factory);
}

// The path is copied, so later changes to the caller's object do not reach the archive. The file
// itself stays unopened until open runs.
FFileArchive::FFileArchive(FPath* path)
{
    if (path)
    {
        archivePath = new FNPath;
        archivePath->assign(*path);
    }
}

// The archive takes its own reference and counts as open from the start, because open finds the
// stream already set.
FFileArchive::FFileArchive(FStream* stream) : stream(stream), madeOnStream(stream != nullptr)
{
    if (stream)
        stream->addRef();
}

// Copies what the archive was made on, not its state: nodes, tree and cache folder are not taken
// over. A copy made from a path has no stream yet and must be opened itself.
FFileArchive::FFileArchive(const FFileArchive& other) : FFileSystem(other), options(other.options)
{
    if (other.archivePath)
    {
        archivePath = new FNPath(*other.archivePath);
    }
    else if (other.madeOnStream && other.stream)
    {
        stream = other.stream;
        stream->addRef();
        madeOnStream = true;
    }
}

FFileArchive::~FFileArchive()
{
    // A stream given by the caller loses just this archive's reference, while one that the archive
    // opened goes back to the native file system for closing.
    if (madeOnStream)
    {
        if (stream)
            stream->release();
        stream = nullptr;
    }
    else
    {
        closeArchiveStream();
    }
    setRoot(nullptr);
    if (archivePath)
        archivePath->release();
    if (cacheFolder)
    {
        FFileSystem* native = FFileSystem::instance;
        // Without kPersistentCache the folder and its content are deleted from disk, and this
        // holds for a folder given through setLocalCacheFolder too. With the option the files
        // stay, so that openFile can find them in a later run.
        if (!(options & kPersistentCache) && native && native->fileExists(*cacheFolder))
            native->removeFolder(*cacheFolder, true);
        cacheFolder->release();
    }
}

// Takes over the caller's reference on newRoot, which must not be the current root, since that one
// is released before the new one is stored. The tree goes first because it was built from the old
// root.
void FFileArchive::setRoot(FFileArchiveNode* newRoot)
{
    if (tree)
    {
        tree->release();
        tree = nullptr;
    }
    if (root)
        root->release();
    root = newRoot;
}

// True also when there was nothing to close. Without a native file system the stream is merely
// released and the result is false.
bool FFileArchive::closeArchiveStream()
{
    if (madeOnStream || !stream)
        return true;
    bool closed = false;
    if (FFileSystem::instance)
    {
        closed = FFileSystem::instance->closeStream(stream);
    }
    else
    {
        stream->release();
    }
    stream = nullptr;
    return closed;
}

// ----- nodes ---------------------------------------------------------------------------------

FFileArchiveNode* FFileArchive::findNode(FPath& path) const
{
    // The result is borrowed from the tree, without a reference for the caller. Nodes marked
    // kRemoved are found as well, so testing that flag is left to the callers.
    if (!root)
        return nullptr;
    if (path.isRoot())
        return root;
    FTypes::String full;
    path.getFullPath(full);
    FFileArchiveNode* node = root;
    for (const FTypes::String& component : splitComponents(full))
    {
        node = node->findChild(component.text());
        if (!node)
            return nullptr;
    }
    return node;
}

// Walks the folder components down from the root, makes the folders that are missing and appends
// the file node at the end. It does not look for an existing file of the same name, so callers
// must try findNode first to avoid a duplicate. For a folder path the result is the folder's node,
// whether found or new.
FFileArchiveNode* FFileArchive::addNode(FPath& path)
{
    if (!root)
    {
        root = newNode(true);
        if (!root)
            return nullptr;
    }
    // Example: the file "/a/b.txt" walks "a" and then adds "b.txt", while the folder "/a/b" walks
    // both "a" and "b" and adds no file.
    const bool file = !path.isFolder();
    FTypes::String folderText;
    if (file)
        path.getFolderText(folderText);
    else
        path.getFullPath(folderText);

    FTypes::String fileName(path.getName());
    fileName.trimWhitespace();
    if (file && !isEntryName(fileName.text()))
        return nullptr;

    FFileArchiveNode* node = root;
    for (const FTypes::String& component : splitComponents(folderText))
    {
        if (isDotName(component.text()))
            return nullptr;
        FFileArchiveNode* child = node->findChild(component.text());
        // A file already stands where the path needs a folder, and a file node cannot take
        // children here.
        if (child && !child->isFolder())
            return nullptr;
        if (!child)
        {
            child = newNode(true);
            if (!child)
                return nullptr;
            child->setName(component.text());
            node->addChild(child);
        }
        node = child;
    }
    if (!file)
        return node;

    FFileArchiveNode* entry = newNode(false);
    if (!entry)
        return nullptr;
    entry->setName(fileName.text());
    node->addChild(entry);
    return entry;
}

// ----- local files ---------------------------------------------------------------------

FNPath* FFileArchive::getLocalCacheFolder()
{
    // The folder is made once and kept. Callers get a borrowed pointer and must not release it.
    if (cacheFolder)
        return cacheFolder;
    FFileSystem* native = FFileSystem::instance;
    if (!native)
        return nullptr;

    auto* folder = new FNPath(FPath::kFolder);
    if (!folder->setFolderLocation(FNPath::kTemporaryFolder, "~Cache", true))
    {
        folder->release();
        return nullptr;
    }
    FTypes::String name;
    if (archivePath)
        name.assignCString(archivePath->getName());
    else
        name.assignCString("File Archive");
    // A later run must find a persistent cache again, so its name is built from the archive's full
    // path instead of being made unique. A hash of 0x1A2B and the name "data" give "(1A2B)data",
    // which also helps to keep archives of equal name in different folders apart. A temporary
    // cache instead asks for a unique name below.
    if (options & kPersistentCache)
    {
        FTypes::String full;
        if (archivePath)
            archivePath->getFullPath(full);
        FTypes::String prefix;
        prefix.printf("(%04X)", CmString(full).hash(0xFFFF));
        name.insertString(0, prefix);
    }
    native->makeLegalName(name, 0);
    folder->setName(name.text());
    if (!(options & kPersistentCache))
        folder->makeUnique();
    if (!native->createFolder(*folder))
    {
        folder->release();
        return nullptr;
    }
    // Stored only once the folder exists on disk, so a failed attempt leaves nothing behind and
    // the next call tries again.
    cacheFolder = folder;
    return cacheFolder;
}

void FFileArchive::setLocalCacheFolder(FNPath* folder)
{
    // The new folder is referenced before the old one is released, so setting the same folder
    // again cannot destroy it. Null detaches the folder, and the next need for a cache makes a new
    // one.
    if (folder)
        folder->addRef();
    if (cacheFolder)
        cacheFolder->release();
    cacheFolder = folder;
}

// Gives the native path that holds, or would hold, the entry's content; the file need not exist. A
// mapped file comes first, otherwise the entry's path is placed below the cache folder. Whenever
// the result is not null the caller owns a reference to release.
FNPath* FFileArchive::getLocalFile(FPath* path, FFileArchiveNode* node)
{
    if (node && node->getLocalFile())
    {
        node->getLocalFile()->addRef();
        return node->getLocalFile();
    }
    if (!node && !path)
        return nullptr;

    // The entry's path inside the archive: the node's own names when there
    // is a node, so that every spelling of a path (letter case, doubled
    // slashes) reaches the same local file.
    FTypes::String relative;
    bool folder = false;
    if (node)
    {
        FPath nodePath;
        node->getPath(nodePath);
        nodePath.getFullPath(relative);
        folder = node->isFolder();
    }
    else
    {
        FTypes::String full;
        path->getFullPath(full);
        for (const FTypes::String& component : splitComponents(full))
        {
            FTypes::String::appendChar(relative, '/');
            relative.appendString(component);
        }
        folder = path->isFolder();
    }
    // Entry names can hold "." or ".." as components, and joined to the cache folder such a path
    // would lead out of it. These entries get no local file.
    if (relative.isEmpty() || !staysInside(relative.text()))
        return nullptr;

    FNPath* cache = getLocalCacheFolder();
    if (!cache)
        return nullptr;
    FTypes::String text;
    cache->getFullPath(text);
    // Example: with the cache text "/tmp/x", the relative texts "/a/b" and "a/b" both give
    // "/tmp/x/a/b".
    if (relative.text()[0] != '/')
        FTypes::String::appendChar(text, '/');
    text.appendString(relative);
    // A text that is too long is refused and not cut, because a shortened one would name a
    // different file.
    if (text.length() > kMaxLocalPathLength)
        return nullptr;

    auto* local = new FNPath(folder ? FPath::kFolder : FPath::kFile);
    local->setFromPortableText(text.text());
    return local;
}

void FFileArchive::getName(FTypes::String& name) const
{
    if (archivePath)
        name.assignCString(archivePath->getName());
    else
        name.assignCString("");
}

// ----- FFileSystem -----------------------------------------------------------------------

FStream* FFileArchive::createFile(FPath& path, int32_t openFlags, int32_t* error)
{
    // New content goes to a local file and not into the archive's stream, so a native file system
    // is required.
    FFileSystem* native = FFileSystem::instance;
    if (!path.isFile() || !native)
        return nullptr;
    FFileArchiveNode* node = findNode(path);
    const bool added = !node;
    if (!node)
        node = addNode(path);
    if (!node || node->isFolder())
        return nullptr;

    FStream* created = nullptr;
    if (FNPath* local = getLocalFile(&path, node))
    {
        created = native->createFile(*local, openFlags, error);
        local->release();
    }
    if (!created)
    {
        // A node made only for this call goes again.
        if (added && node->getParent())
            node->getParent()->removeChild(node);
        return nullptr;
    }
    // The flags change only after the local file has been made. From then on kLocal leads later
    // access to it, and clearing kRemoved brings back an entry that was removed before.
    node->addFlags(FFileArchiveNode::kLocal);
    node->clearFlags(FFileArchiveNode::kRemoved);
    return created;
}

// Chooses the source in a fixed order. A path without a node can still match a file in a
// persistent cache; writing to archived content first makes a local copy; an entry marked kLocal
// opens its native file; what remains is read from the archive's stream.
FStream* FFileArchive::openFile(FPath& path, int32_t openFlags, int32_t* error)
{
    FFileSystem* native = FFileSystem::instance;
    // The archive's own stream must be there even when the entry's content turns out to be local.
    if (!path.isFile() || !stream)
        return nullptr;

    FFileArchiveNode* node = findNode(path);
    if (!node)
    {
        if (!(options & kPersistentCache) || !native)
            return nullptr;
        // A local file left by an earlier run of the program.
        FNPath* local = getLocalFile(&path, nullptr);
        if (!local)
            return nullptr;
        FStream* opened = nullptr;
        if (native->fileExists(*local))
        {
            // The file found in the cache gets a node, so later calls for this path take the
            // ordinary kLocal route.
            if (FFileArchiveNode* added = addNode(path))
            {
                added->addFlags(FFileArchiveNode::kLocal);
                opened = native->openFile(*local, openFlags, error);
            }
        }
        local->release();
        return opened;
    }

    if (node->hasFlag(FFileArchiveNode::kRemoved))
        return nullptr;

    // Archived content is not changed in place: the entry is copied out and the copy is opened for
    // writing. kLocal is set only after the copy succeeded, because while it is clear the path
    // still stands for the archived content that the copy needs.
    if ((openFlags & kWriteFlag) && !node->hasFlag(FFileArchiveNode::kLocal))
    {
        if (!native)
            return nullptr;
        FNPath* local = getLocalFile(&path, node);
        if (!local)
            return nullptr;
        FStream* opened = nullptr;
        if (copyFileBetween(*this, path, *native, *local, nullptr, true, error))
        {
            node->addFlags(FFileArchiveNode::kLocal);
            opened = native->openFile(*local, openFlags, error);
        }
        local->release();
        return opened;
    }

    if (node->hasFlag(FFileArchiveNode::kLocal))
    {
        if (!native)
            return nullptr;
        FNPath* local = getLocalFile(&path, node);
        if (!local)
            return nullptr;
        // Only an explicitly mapped file gets the extra flag; a file in the cache folder is opened
        // with the caller's flags alone.
        const int32_t flags = node->getLocalFile() ? (openFlags | kMappedFileFlag) : openFlags;
        FStream* opened = native->openFile(*local, flags, error);
        local->release();
        return opened;
    }

    // A stream needs a non-negative offset and at least one byte, so an archived entry of size 0
    // gives null.
    if (!node->isFolder() && node->getOffset() >= 0 && node->getSize() > 0)
        return openEntryStream(node);
    return nullptr;
}

bool FFileArchive::closeStream(FStream* closing)
{
    if (!closing)
        return false;
    // openFile hands out native file streams as well as ranges of the archive, so the stream's
    // class decides who closes it. A stream of another class is refused and keeps its reference.
    if (closing->isKindOf("FFileStream"))
        return FFileSystem::instance ? FFileSystem::instance->closeStream(closing) : false;
    if (closing->isKindOf("FStreamProxy"))
    {
        closing->release();
        return true;
    }
    return false;
}

bool FFileArchive::removeFile(FPath& path)
{
    FFileArchiveNode* node = findNode(path);
    if (!node)
        return false;
    // A local file is deleted from disk, and that includes a mapped one. The node remains with
    // kRemoved set, so createFile can revive the entry. The result is true whether or not the disk
    // file could be deleted.
    if (node->hasFlag(FFileArchiveNode::kLocal) && FFileSystem::instance)
    {
        if (FNPath* local = getLocalFile(&path, node))
        {
            FFileSystem::instance->removeFile(*local);
            local->release();
        }
    }
    node->addFlags(FFileArchiveNode::kRemoved);
    return true;
}

bool FFileArchive::fileExists(FPath& path)
{
    FFileArchiveNode* node = findNode(path);
    return node && !node->hasFlag(FFileArchiveNode::kRemoved);
}

bool FFileArchive::rename(FPath& path, const char* newName)
{
    FFileArchiveNode* node = findNode(path);
    if (!node || node == root || node->hasFlag(FFileArchiveNode::kRemoved) || !isEntryName(newName))
        return false;

    // Local content kept in the cache lives under the entry's path and moves
    // with it.
    FFileSystem* native = FFileSystem::instance;
    FNPath* cached = nullptr;
    // A mapped file keeps its own name and place, so only cached content is looked up. Testing
    // cacheFolder first matters, because getLocalFile would otherwise create a cache folder merely
    // to find it empty.
    if (native && cacheFolder && !node->getLocalFile())
    {
        cached = getLocalFile(nullptr, node);
        if (cached && !native->fileExists(*cached))
        {
            cached->release();
            cached = nullptr;
        }
    }
    if (cached)
    {
        // The disk is renamed before the node, since the cached path is derived from the node's
        // current name. If the disk refuses, the node keeps its old name and the two still match.
        const bool moved = native->rename(*cached, newName);
        cached->release();
        if (!moved)
            return false;
    }
    node->setName(newName);
    return true;
}

bool FFileArchive::getDates(FPath& path, CmTime* modified, CmTime* created)
{
    FFileArchiveNode* node = findNode(path);
    FFileSystem* native = FFileSystem::instance;
    if (!node || !native)
        return false;
    if (node->hasFlag(FFileArchiveNode::kLocal))
    {
        FNPath* local = getLocalFile(&path, node);
        if (!local)
            return false;
        const bool ok = native->getDates(*local, modified, created);
        local->release();
        return ok;
    }
    // Archived entries report the dates of the archive file; an archive made on a stream has no
    // such file and gives false.
    return archivePath && native->getDates(*archivePath, modified, created);
}

int64_t FFileArchive::getFileSize(FPath& path)
{
    FFileArchiveNode* node = findNode(path);
    if (!node)
        return 0;
    // For local content the size is asked from the disk, because the node's size describes the
    // archived range.
    if (node->hasFlag(FFileArchiveNode::kLocal))
    {
        FNPath* local = getLocalFile(&path, node);
        if (!local || !FFileSystem::instance)
        {
            if (local)
                local->release();
            return 0;
        }
        const int64_t size = FFileSystem::instance->getFileSize(*local);
        local->release();
        return size;
    }
    return node->isFolder() ? 0 : node->getSize();
}

int64_t FFileArchive::getStreamSize(FStream* sized)
{
    if (!sized)
        return 0;
    if (sized->isKindOf("FFileStream"))
        return FFileSystem::instance ? FFileSystem::instance->getStreamSize(sized) : 0;
    // This is the length of the entry's range, not that of the whole archive stream behind it.
    if (sized->isKindOf("FStreamProxy"))
        return static_cast<FStreamProxy*>(sized)->getLength();
    return 0;
}

FFileIterator* FFileArchive::newIterator(FPath& folder, int32_t)
{
    // Refuses missing and removed folders, which also guarantees that findNode gives a node for
    // the iterator below.
    if (!fileExists(folder))
        return nullptr;
    return new FFileArchiveIterator(findNode(folder), &folder);
}

// ----- own operations -------------------------------------------------------------------------

bool FFileArchive::buildFromFolder(FPath&, int32_t, UProgressHook*, const FUID*)
{
    return false;
}

bool FFileArchive::open()
{
    // An archive that is already open keeps its stream. Opening provides the stream only and
    // builds no nodes.
    if (stream)
        return true;
    if (!archivePath || !FFileSystem::instance)
        return false;
    stream = FFileSystem::instance->openFile(*archivePath, kOpenForReading, nullptr);
    return stream != nullptr;
}

bool FFileArchive::save(int32_t, FPath*, UProgressHook*)
{
    return false;
}

// Flags and file mappings live in the nodes and go with the root. A stream given by the caller
// stays attached, so open succeeds again afterwards.
bool FFileArchive::close()
{
    closeArchiveStream();
    setRoot(nullptr);
    return true;
}

// Lets the files of a folder beside the archive replace its entries. For the archive "/x/data.bin"
// that folder is "/x/data", and its file "/x/data/a/b.txt" then serves the entry "/a/b.txt". Files
// without an entry are passed over unless createMissing is set. False means that there is no such
// folder, no archive path or no native file system.
bool FFileArchive::importLocalFolder(bool createMissing)
{
    FNFileSystem* native = FNFileSystem::getNative();
    if (!archivePath || !native)
        return false;
    FTypes::String baseName;
    archivePath->getNameWithoutExtension(baseName, false);
    auto* overlay = new FNPath(*archivePath);
    overlay->setName(baseName.text());
    overlay->setType(FPath::kFolder);
    if (!native->folderExists(*overlay))
    {
        overlay->release();
        return false;
    }
    FTypes::String overlayText;
    overlay->getFullPath(overlayText);

    // Every file below the overlay folder is mapped onto the entry of its
    // path relative to that folder.
    FRecursiveFileIterator walk(overlay);
    while (FPath* entry = walk.next())
    {
        if (entry->isFolder())
            continue;
        FTypes::String full;
        entry->getFullPath(full);
        // The text may be cut at the length of the overlay text only when it really begins with
        // it. With "/x/data" the cut falls after 7 characters and leaves "/a/b.txt".
        if (full.compareStringN(overlayText, overlayText.length(), 0) != 0)
            continue;
        FPath inner(FPath::FPathFromString(full.text() + overlayText.length(), FPath::kFile));
        FFileArchiveNode* node = findNode(inner);
        if (!node && createMissing)
            node = addNode(inner);
        if (!node || node->isFolder())
            continue;
        auto* file = new FNPath;
        file->assign(*entry);
        // Marking the entry local and no longer removed lets an overlay file bring back an entry
        // that was removed earlier.
        node->addFlags(FFileArchiveNode::kLocal);
        node->clearFlags(FFileArchiveNode::kRemoved);
        node->setLocalFile(file);
        file->release();
    }
    return true;
}

bool FFileArchive::extractFile(FPath& path, FPath& folder, UProgressHook* hook)
{
    // The folder must be a native path because it is cast to FNPath below.
    FFileSystem* native = FFileSystem::instance;
    if (!native || !folder.isKindOf("FNPath") || !path.isFile())
        return false;
    FFileArchiveNode* node = findNode(path);
    if (!node || node->isFolder())
        return false;
    // The target is named after the node, not after the spelling in path. The name must be a
    // single ordinary component, as one with '/' or ".." could place the file outside the given
    // folder.
    const FTypes::String name = nodeName(node);
    if (!isEntryName(name.text()))
        return false;
    auto* target = new FNPath(name.text(), static_cast<FNPath&>(folder), FPath::kFile);
    const bool done = copyFileBetween(*this, path, *native, *target, hook, true, nullptr) != nullptr;
    target->release();
    return done;
}

bool FFileArchive::extractFolder(FPath& path, FPath& folder, UProgressHook* hook)
{
    FFileSystem* native = FFileSystem::instance;
    if (!native || !folder.isKindOf("FNPath") || !path.isFolder())
        return false;
    FFileArchiveNode* node = findNode(path);
    if (!node || !node->isFolder())
        return false;

    auto& nativeFolder = static_cast<FNPath&>(folder);
    FNPath target(nativeFolder);
    const char* name = path.getName();
    // The root is extracted straight into the given folder, while another folder gets a subfolder
    // of its own name. Example: "/a/b" extracted into "/out" fills "/out/b".
    if (name && *name && !path.isRoot())
    {
        const FTypes::String ownName = nodeName(node);
        if (!isEntryName(ownName.text()))
            return false;
        target = FNPath(ownName.text(), nativeFolder, FPath::kFolder);
        if (!native->createFolder(target))
            return false;
    }

    bool cancel = false;
    bool* previousFlag = nullptr;
    if (hook)
    {
        int64_t total = 0;
        node->countEntries(false, true, &total);
        const int32_t divisor = stepDivisor(total);
        // The scale is set before the maximum is derived from it, and it is read back because
        // getScale can be overridden. A total of 5000000000 gives scale 10 and maximum 500000000.
        hook->setScale(divisor);
        previousFlag = hook->getCancelFlag();
        // The flag lives in this stack frame, so the previous one must be put back before
        // returning or the hook would keep a dangling pointer.
        hook->setCancelFlag(&cancel);
        hook->setText("");
        hook->setMinimum(0);
        hook->setMaximum(static_cast<int32_t>(total / hook->getScale()));
        hook->setProgress(0);
        hook->begin();
    }
    const bool done = extractChildren(node, target, hook, &cancel);
    if (hook)
    {
        hook->end();
        hook->setCancelFlag(previousFlag);
    }
    return done;
}

// Goes depth first in sibling order. A cancelled run returns true, so false stands for a real
// failure. Such a failure ends the whole walk, and what was extracted before it stays on disk.
bool FFileArchive::extractChildren(FFileArchiveNode* node, FNPath& target, UProgressHook* hook, bool* cancel)
{
    FFileSystem* native = FFileSystem::instance;
    for (FFileArchiveNode* child = node->getFirstChild(); child; child = child->getNextSibling())
    {
        if (*cancel)
            return true;
        if (child->hasFlag(FFileArchiveNode::kRemoved))
            continue;
        const FTypes::String name = nodeName(child);
        if (!isEntryName(name.text()))
            return false;
        if (child->isFolder())
        {
            FNPath sub(name.text(), target, FPath::kFolder);
            // The folder must exist before its children are copied into it.
            if (!native->createFolder(sub) || !extractChildren(child, sub, hook, cancel))
                return false;
            continue;
        }
        FPath entryPath;
        child->getPath(entryPath);
        bool done = false;
        if (hook)
        {
            hook->setText(name.text());
            // Copying one file is only part of the whole job, so the inner hook is given the
            // position reached so far.
            UFileArchiveLocalHook local(hook, hook->getProgress());
            done = extractFile(entryPath, target, &local);
        }
        else
        {
            done = extractFile(entryPath, target, nullptr);
        }
        // A copy can also fail because the user cancelled, and then the set flag turns the result
        // into true.
        if (!done)
            return *cancel;
    }
    return true;
}

bool FFileArchive::extractAll(FPath& folder, UProgressHook* hook)
{
    // With the root as source, extractFolder makes no extra subfolder and the entries land
    // directly in the given folder.
    FPath rootPath(FPath::FPathFromString("/", FPath::kFolder));
    return extractFolder(rootPath, folder, hook);
}

bool FFileArchive::mapLocalFile(FPath& path, FNPath* file)
{
    if (!path.isFile())
        return false;
    FFileArchiveNode* node = findNode(path);
    if (!node)
        node = addNode(path);
    if (!node || node->isFolder())
        return false;
    // Nothing checks here that the file exists on disk; a missing one shows up when the entry is
    // opened.
    node->addFlags(FFileArchiveNode::kLocal);
    node->setLocalFile(file);
    return true;
}

FFileArchiveNode* FFileArchive::newNode(bool)
{
    return nullptr;
}

FStream* FFileArchive::openEntryStream(FFileArchiveNode* node)
{
    if (!node)
        return nullptr;
    // With this option an entry reads through a stream of its own on the archive file, so its
    // position is independent of other entries. If that stream cannot be opened, the entry falls
    // back to a proxy on the shared stream.
    if ((options & kOwnEntryStreams) && archivePath && FFileSystem::instance)
    {
        if (FStream* own = FFileSystem::instance->openFile(*archivePath, kOpenForReading, nullptr))
            return new FFileArchiveSubStream(this, own, node->getOffset(), node->getSize());
    }
    if (!stream)
        return nullptr;
    return new FStreamProxy(stream, node->getOffset(), node->getSize());
}

CmObject* FFileArchive::getTree()
{
    // Built on the first request and kept until setRoot releases it. The caller gets a borrowed
    // pointer, which is null without a root or a factory.
    if (!tree && root)
    {
        if (TreeFactory factory = treeFactory.load())
            tree = factory("", root, 4);
    }
    return tree;
}

namespace
{

// Prints a folder before its children, one tab deeper for each level. Flags are not tested, so
// removed entries appear too.
void dumpNode(const FFileArchiveNode* node, FConsole* console, int32_t depth)
{
    for (int32_t i = 0; i < depth; ++i)
        console->write("\t");
    const FTypes::String name = nodeName(node);
    if (node->isFolder())
    {
        console->printf("<%s>\n", name.isEmpty() ? "root" : name.text());
        for (FFileArchiveNode* child = node->getFirstChild(); child; child = child->getNextSibling())
            dumpNode(child, console, depth + 1);
        return;
    }
    console->printf("\"%s\" size = %lld Bytes, offset = %lld\n", orEmpty(name.text()),
                    static_cast<long long>(node->getSize()), static_cast<long long>(node->getOffset()));
}

}  // namespace

void FFileArchive::dump(FConsole* console) const
{
    if (!root || !console)
        return;
    dumpNode(root, console, 0);
}

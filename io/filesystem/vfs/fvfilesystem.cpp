/*
 * Presents a mounted file system under virtual paths. A forwarded path operation checks the mount,
 * turns its paths into inner ones through Translated and hands them to inner; a path that
 * toInnerPath refuses ends the call before inner is asked. A mounted folder sets root, and paths
 * are moved below it on the way in and stripped of it on the way out. With any other mount root
 * stays null and paths pass through as clones.
 */
#include "io/filesystem/vfs/fvfilesystem.h"

#include <cstring>
#include <vector>

#include "io/filesystem/vfs/fvfileiterator.h"
#include "io/paths/fnpath.h"
#include "io/streams/ffilestream.h"

CM_DEFINE_CLASS(FVFileSystem, FFileSystem)

namespace
{

// Releases a translated path at the end of a forwarded call.
class Translated
{
public:
    // toInnerPath gives a reference of its own in each case, whether a clone, the shared root or a
    // new path, so the destructor's one release fits them all.
    Translated(FVFileSystem& system, FPath& path) : path(system.toInnerPath(&path)) {}
    ~Translated()
    {
        if (path)
            path->release();
    }
    // A copy would release the same reference a second time.
    Translated(const Translated&) = delete;
    Translated& operator=(const Translated&) = delete;

    explicit operator bool() const { return path != nullptr; }
    FPath& operator*() const { return *path; }
    FPath* get() const { return path; }

private:
    FPath* path;
};

// The components of text between '/', empty ones dropped.
std::vector<FTypes::String> splitComponents(const char* text)
{
    std::vector<FTypes::String> parts;
    const char* walk = text ? text : "";
    // For "/a//b/" the turns find lengths 0, 1, 0 and 1 and keep "a" and "b". Each turn passes a
    // component, a slash or both, so the loop always moves forward.
    while (*walk)
    {
        const char* end = std::strchr(walk, '/');
        const int32_t length = end ? static_cast<int32_t>(end - walk) : static_cast<int32_t>(std::strlen(walk));
        if (length > 0)
            parts.emplace_back(walk, length);
        walk += length;
        if (*walk == '/')
            ++walk;
    }
    return parts;
}

bool isDotComponent(const FTypes::String& part)
{
    return part.compareCString(".", 1) == 0 || part.compareCString("..", 1) == 0;
}

// The path a file stream keeps, when the stream is one.
FPath* streamPath(FStream* stream)
{
    // The class test makes the cast valid; streams of other kinds give null, and callers then skip
    // the reference counting.
    return stream && stream->isKindOf("FFileStream") ? static_cast<FFileStream*>(stream)->getPath() : nullptr;
}

}  // namespace

// ----- mounting --------------------------------------------------------------------------

FVFileSystem::FVFileSystem(FPath* mount, bool readOnly) : flags(readOnly ? kMounted : kMounted | kWritable)
{
    if (!mount)
        return;
    mountPath = static_cast<FPath*>(mount->clone());
    // A folder mount works on the process's shared file system, so it takes a reference on it.
    // root is kept as an FNPath because toInnerPath copies it and descends from the copy.
    if (mount->isFolder())
    {
        inner = FFileSystem::instance;
        if (inner)
            inner->addRef();
        root = new FNPath;
        root->assign(*mount);
        return;
    }
    // For a mounted file the type selects the handler, whose factory makes the inner file system.
    // Its reference is kept without an addRef. With no handler or no factory inner stays null, and
    // isMounted tells the caller so.
    if (FVfsHandler* handler = FVfsHandler::findHandler(mount->getFileType()))
    {
        if (handler->getFactory())
            inner = handler->getFactory()(mount);
    }
}

FVFileSystem::FVFileSystem(const FVFileSystem& other)
    : FFileSystem(other), mountPath(other.mountPath), inner(other.inner), root(other.root), flags(other.flags)
{
    // The copy shares these objects with the original, so each gets one more reference to match
    // the releases in the destructor.
    if (mountPath)
        mountPath->addRef();
    if (inner)
        inner->addRef();
    if (root)
        root->addRef();
}

FVFileSystem::~FVFileSystem()
{
    if (mountPath)
        mountPath->release();
    if (inner)
        inner->release();
    if (root)
        root->release();
}

FVFileSystem* FVFileSystem::FVFileSystemOver(FFileSystem* innerSystem, bool readOnly)
{
    auto* system = new FVFileSystem;
    // No reference is added, yet the destructor releases inner, so the caller hands its own
    // reference over. root stays null and paths are not moved.
    system->inner = innerSystem;
    system->flags = readOnly ? kMounted : kMounted | kWritable;
    return system;
}

bool FVFileSystem::registerHandler(FFileType* fileType, FVfsHandler::Factory factory)
{
    return FVfsHandler::registerHandler(fileType, factory);
}

bool FVFileSystem::isMounted() const
{
    return inner != nullptr;
}

void FVFileSystem::setWritable(bool writable)
{
    // Only the kWritable bit changes; kMounted keeps its value.
    if (writable)
        flags |= kWritable;
    else
        flags &= static_cast<uint8_t>(~kWritable);
}

// ----- translation -------------------------------------------------------------------------

FPath* FVFileSystem::toInnerPath(FPath* virtualPath)
{
    if (!virtualPath)
        return nullptr;
    FTypes::String full;
    virtualPath->getFullPath(full);
    const std::vector<FTypes::String> parts = splitComponents(full.text());
    // A "." or ".." component refuses the whole path, since one like "/../x" could otherwise lead
    // out of the mounted folder. This comes before the root test and so holds for mounts without a
    // root too.
    for (const FTypes::String& part : parts)
    {
        if (isDotComponent(part))
            return nullptr;
    }
    if (!root)
        return static_cast<FPath*>(virtualPath->clone());
    if (virtualPath->isRoot())
    {
        // The caller receives the shared root object itself with one more reference. It must not
        // change that path, or the whole mount would move.
        root->addRef();
        return root;
    }
    auto* path = new FNPath(*root);
    for (size_t i = 0; i < parts.size(); ++i)
    {
        // For the file "/a/b.txt" the path descends into "a" as a folder and then to "b.txt" as a
        // file. For a folder path the last component is a folder as well.
        const bool last = i + 1 == parts.size();
        path->descend(parts[i].text(), last && virtualPath->isFile() ? FPath::kFile : FPath::kFolder);
    }
    return path;
}

FPath* FVFileSystem::toVirtualPath(FPath* innerPath)
{
    if (!innerPath)
        return nullptr;
    if (!root)
        return static_cast<FPath*>(innerPath->clone());
    FTypes::String rootText;
    root->getFullPath(rootText);
    FTypes::String folderText;
    innerPath->getFolderText(folderText);
    // With the root text "/Data" and the folder text "/Data/a" the match is at 0, and removing
    // five characters leaves "/a". A folder text that does not contain the root text is kept
    // whole.
    const int32_t found = folderText.findString(rootText);
    if (found >= 0 && !rootText.isEmpty())
        folderText.removeRange(found, rootText.length());
    return new FPath(innerPath->getName(), folderText.text(), innerPath->isFolder() ? FPath::kFolder : FPath::kFile);
}

// ----- forwarded operations -------------------------------------------------------------------

FStream* FVFileSystem::createFile(FPath& path, int32_t openFlags, int32_t* error)
{
    // A null returned before inner is reached leaves the caller's error value unwritten.
    if (!mayChange())
        return nullptr;
    Translated innerPath(*this, path);
    if (!innerPath)
        return nullptr;
    FStream* stream = inner->createFile(*innerPath, openFlags, error);
    // The translated path loses its reference when this method returns, so the path the stream
    // keeps gets one more. closeStream gives that one back, and a stream made here therefore has
    // to be closed through closeStream.
    if (FPath* kept = streamPath(stream))
        kept->addRef();
    return stream;
}

FStream* FVFileSystem::openFile(FPath& path, int32_t openFlags, int32_t* error)
{
    if (!inner)
        return nullptr;
    Translated innerPath(*this, path);
    if (!innerPath)
        return nullptr;
    FStream* stream = inner->openFile(*innerPath, openFlags, error);
    // The same extra reference as in createFile, also given back by closeStream.
    if (FPath* kept = streamPath(stream))
        kept->addRef();
    return stream;
}

bool FVFileSystem::closeStream(FStream* stream)
{
    if (!inner)
        return false;
    // The path is fetched before closing because the stream may not be usable afterwards, and it
    // is released last so that it stays alive while inner closes the stream.
    FPath* kept = streamPath(stream);
    const bool closed = inner->closeStream(stream);
    if (kept)
        kept->release();
    return closed;
}

bool FVFileSystem::removeFile(FPath& path)
{
    if (!mayChange())
        return false;
    Translated innerPath(*this, path);
    return innerPath && inner->removeFile(*innerPath);
}

bool FVFileSystem::fileExists(FPath& path)
{
    if (!inner)
        return false;
    Translated innerPath(*this, path);
    return innerPath && inner->fileExists(*innerPath);
}

bool FVFileSystem::rename(FPath& path, const char* newName)
{
    if (!mayChange())
        return false;
    Translated innerPath(*this, path);
    return innerPath && inner->rename(*innerPath, newName);
}

bool FVFileSystem::move(FPath& from, FPath& to, bool)
{
    if (!mayChange())
        return false;
    Translated innerFrom(*this, from);
    Translated innerTo(*this, to);
    return innerFrom && innerTo && inner->move(*innerFrom, *innerTo, false);
}

FPath* FVFileSystem::copyFile(FPath& from, FPath& to, UProgressHook* progress, int32_t* error)
{
    if (!inner)
        return nullptr;
    Translated innerFrom(*this, from);
    Translated innerTo(*this, to);
    if (!innerFrom || !innerTo)
        return nullptr;
    FPath* copied = inner->copyFile(*innerFrom, *innerTo, progress, error);
    // A path the inner copy made of its own (a file inside a target folder)
    // belongs to the caller of that copy: this one.
    if (copied && copied != innerTo.get())
        copied->release();
    // The caller gets its own target object back, with no added reference and never an inner path.
    return copied ? &to : nullptr;
}

FPath* FVFileSystem::chooseFolder(const char* title, FPath* current)
{
    if (!mayChange())
        return nullptr;
    FPath* innerCurrent = current ? toInnerPath(current) : nullptr;
    FPath* chosen = inner->chooseFolder(title, innerCurrent);
    // The translation has to come before the releases because it reads the chosen path. The result
    // is a new path that belongs to the caller.
    FPath* result = chosen ? toVirtualPath(chosen) : nullptr;
    // The dialog may return the start folder object itself. Its one reference is then dropped by
    // the release below, and releasing it here too would be once too often.
    if (chosen && chosen != innerCurrent)
        chosen->release();
    if (innerCurrent)
        innerCurrent->release();
    return result;
}

FPath* FVFileSystem::chooseExistingFolder(const char*, FPath*)
{
    return nullptr;
}

bool FVFileSystem::createFolder(FPath& path)
{
    if (!mayChange())
        return false;
    Translated innerPath(*this, path);
    return innerPath && inner->createFolder(*innerPath);
}

bool FVFileSystem::setCurrentFolder(FPath& path)
{
    if (!inner)
        return false;
    Translated innerPath(*this, path);
    return innerPath && inner->setCurrentFolder(*innerPath);
}

bool FVFileSystem::getVolumeName(FPath& path, FTypes::String& name)
{
    if (!inner)
    {
        // Without a mount the name is emptied, while a path refused by the translation leaves it
        // as it was.
        name.assignCString("");
        return false;
    }
    Translated innerPath(*this, path);
    return innerPath && inner->getVolumeName(*innerPath, name);
}

bool FVFileSystem::removeFolder(FPath& path, bool recursive)
{
    if (!mayChange())
        return false;
    Translated innerPath(*this, path);
    return innerPath && inner->removeFolder(*innerPath, recursive);
}

bool FVFileSystem::getDates(FPath& path, CmTime* modified, CmTime* created)
{
    if (!inner)
        return false;
    Translated innerPath(*this, path);
    return innerPath && inner->getDates(*innerPath, modified, created);
}

int64_t FVFileSystem::getFileSize(FPath& path)
{
    if (!inner)
        return 0;
    Translated innerPath(*this, path);
    // A refused path gives 0, as a missing mount does, so 0 alone does not show that the file
    // exists and is empty.
    return innerPath ? inner->getFileSize(*innerPath) : 0;
}

int64_t FVFileSystem::getStreamSize(FStream* stream)
{
    // A stream carries no virtual path, so nothing is translated before the call.
    return inner ? inner->getStreamSize(stream) : 0;
}

bool FVFileSystem::makeLegalName(FTypes::String& name, char replacement)
{
    return inner && inner->makeLegalName(name, replacement);
}

FFileIterator* FVFileSystem::newIterator(FPath& folder, int32_t flags)
{
    // fileExists also answers false without a mount and for a refused path, so the iterator is
    // made only when inner is set and the folder can be translated.
    if (!fileExists(folder))
        return nullptr;
    return new FVFileIterator(this, &folder, flags);
}

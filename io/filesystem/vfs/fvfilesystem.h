#pragma once
// FVFileSystem: one folder or one archive file presented as a file system
// of its own, mounted at "/". Every operation takes and gives paths relative
// to the mount and is forwarded to an inner file system:
//   - a folder mount forwards to the program-wide file system; a virtual
//     path is translated by appending its components to the folder, and
//     paths coming back are translated by cutting the folder off;
//   - an archive mount forwards to the file system a registered handler
//     (FVfsHandler) makes for the file's type; that file system already
//     works with paths relative to the archive, so paths pass unchanged.
// Virtual paths come from outside (skin files): a path with a "." or ".."
// component is refused, so no path leaves the mount.
//
// A mount is writable or read-only; a read-only mount refuses the operations
// that change files (createFile, removeFile, rename, move, chooseFolder,
// createFolder, removeFolder), while copyFile is forwarded. With nothing
// mounted every operation fails.
//
// Streams opened through a virtual file system are closed through it. Not
// locked: one thread at a time.

#include <cstdint>

#include "io/filesystem/ffilesystem.h"
#include "io/filesystem/vfs/fvfshandler.h"

class FNPath;

class FVFileSystem : public FFileSystem
{
    CM_DECLARE_CLASS(FVFileSystem, FFileSystem)
public:
    enum Flag : uint8_t
    {
        kMounted = 0x1,  // always set
        kWritable = 0x2,
    };

    // Nothing mounted.
    FVFileSystem() = default;
    // Mounts a native folder or archive file (a copy of mountPath is kept).
    FVFileSystem(FPath* mountPath, bool readOnly);
    // Shares the mount path, inner file system and root (a reference each).
    FVFileSystem(const FVFileSystem& other);
    ~FVFileSystem() override;
    FVFileSystem& operator=(const FVFileSystem&) = delete;

    // A virtual file system over inner, taking over the caller's reference;
    // no mount path and no translation. The caller releases the result.
    static FVFileSystem* FVFileSystemOver(FFileSystem* inner, bool readOnly);

    // Appends a handler for archive files of fileType; true.
    static bool registerHandler(FFileType* fileType, FVfsHandler::Factory factory);

    // ----- FFileSystem ------------------------------------------------------------
    FStream* createFile(FPath& path, int32_t openFlags, int32_t* error) override;
    FStream* openFile(FPath& path, int32_t openFlags, int32_t* error) override;
    bool closeStream(FStream* stream) override;
    bool removeFile(FPath& path) override;
    bool fileExists(FPath& path) override;
    // The caller's path keeps its old name.
    bool rename(FPath& path, const char* newName) override;
    // The caller's paths are not updated, whatever updateFrom says.
    bool move(FPath& from, FPath& to, bool updateFrom) override;
    // &to when the inner copy gave a path, else null.
    FPath* copyFile(FPath& from, FPath& to, UProgressHook* progress, int32_t* error) override;
    // The inner choice translated back (a new path the caller releases).
    FPath* chooseFolder(const char* title, FPath* current) override;
    // Always null.
    FPath* chooseExistingFolder(const char* title, FPath* current) override;
    bool createFolder(FPath& path) override;
    bool setCurrentFolder(FPath& path) override;
    bool getVolumeName(FPath& path, FTypes::String& name) override;
    bool removeFolder(FPath& path, bool recursive) override;
    bool getDates(FPath& path, CmTime* modified, CmTime* created) override;
    int64_t getFileSize(FPath& path) override;
    int64_t getStreamSize(FStream* stream) override;
    bool makeLegalName(FTypes::String& name, char replacement) override;
    // A new FVFileIterator over an existing folder, or null.
    FFileIterator* newIterator(FPath& folder, int32_t flags) override;

    // ----- own operations (overridable, in this order) ---------------------------------
    virtual bool isMounted() const;
    virtual void setWritable(bool writable);
    // The inner path for virtualPath, a reference the caller releases; null
    // for a path with a "." or ".." component.
    virtual FPath* toInnerPath(FPath* virtualPath);
    // A new virtual path for innerPath, which the caller releases.
    virtual FPath* toVirtualPath(FPath* innerPath);

    bool isWritable() const { return (flags & kWritable) != 0; }
    FFileSystem* getInner() const { return inner; }
    FPath* getMountPath() const { return mountPath; }
    FNPath* getRoot() const { return root; }

private:
    // Refuses writing operations on a read-only mount and every operation
    // without inner file system.
    bool mayChange() const { return inner && isWritable(); }

    FPath* mountPath = nullptr;
    FFileSystem* inner = nullptr;
    FNPath* root = nullptr;
    uint8_t flags = kMounted;
};

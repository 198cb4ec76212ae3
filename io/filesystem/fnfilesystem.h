#pragma once
// FNFileSystem: the file system over the platform's own files, and the
// program-wide file system. One static instance is built while the program
// loads and stores itself in FFileSystem::instance; every part of the system
// opens, creates, copies and removes files through it, with native paths
// (FNPath). An operation given a path of another class fails (null, false,
// 0).
//
// Paths inside mounted archives (FArchiveManager) are served by the
// archive's file system: openFile, fileExists, folderExists, copyFile (each
// side) and newIterator ask the archive manager first. Creating, removing,
// renaming, moving and folder creation and removal work on native paths
// only.
//
// Open flags (createFile, openFile; kept by the stream):
//   0x01 the path may be a URL
//   0x02 read and write access; a stream closed with it counts as written
//   0x08 the same as 0x02
//   0x20 a raw descriptor instead of a buffered C file
// The system passes 1, 4 or 5 to read and 2 to create for writing.
//
// Every constructed native file system stores itself in
// FFileSystem::instance; while it is still there when it is destroyed, it
// puts back the one it replaced. A clone does not take the place. addRef and
// release do nothing: the static instance is never destroyed by reference
// counting, and a clone or a constructed one is destroyed by its owner.
//
// Renames never replace: rename and move refuse an existing target.
// Operations keep no state between calls and run on the caller's thread.

#include <cstdint>

#include "io/filesystem/ffilesystem.h"

class FFileType;
class FNPath;
class FUrl;

class FNFileSystem : public FFileSystem
{
    CM_DECLARE_CLASS(FNFileSystem, FFileSystem)
public:
    enum OpenFlag : int32_t
    {
        kMayBeUrl = 0x01,
        kReadWrite = 0x02,
        kReadWriteToo = 0x08,
        kRawDescriptor = 0x20,
    };
    // Kinds of the change announcements.
    enum ChangeKind : int32_t
    {
        kChangeWritten = 1,  // created or written (also a folder, a move's target)
        kChangeRemoved = 2,  // removed, moved away, moved to the trash
        kChangeRenamed = 4,  // renamed (the old path travels with the new one)
    };
    // The creator code that stamps nothing ("????").
    static constexpr uint32_t kNoCreator = 0x3F3F3F3F;

    FNFileSystem();
    // Same creator code and default folder (a reference of its own); does
    // not become FFileSystem::instance.
    FNFileSystem(const FNFileSystem& other);
    // Releases the default folder. While this is the program-wide file
    // system, the one it replaced takes the place again; the static
    // instance (which replaced none) also ends the archive manager.
    ~FNFileSystem() override;
    FNFileSystem& operator=(const FNFileSystem&) = delete;

    int32_t addRef() override { return 1; }
    int32_t release() override { return 1; }

    // ----- FFileSystem ------------------------------------------------------
    // Creates missing folders, then a buffered file ("wb", "wb+" with 0x02
    // or 0x08) or, with 0x20, a descriptor (write-only or read-write, mode
    // 0666); an existing file is emptied.
    FStream* createFile(FPath& path, int32_t openFlags, int32_t* error) override;
    // A buffered file ("rb", "rb+") or, with 0x20, a descriptor (read-only
    // or read-write) hinted not to keep its data cached. Null for a folder
    // path, without touching the disk. With 0x01 a URL opens through openUrl.
    FStream* openFile(FPath& path, int32_t openFlags, int32_t* error) override;
    // Closes and releases the stream; a written file stream is announced.
    // False when closing a file stream failed or a file stream open for
    // writing recorded a failure (a full disk): the data is not all there.
    // A URL stream goes back to its URL's handler (FUrlHandler::close) while
    // that handler holds it; otherwise it is disconnected and released.
    bool closeStream(FStream* stream) override;
    bool removeFile(FPath& path) override;
    // The item can be opened for reading: true for folders as well.
    bool fileExists(FPath& path) override;
    // False, the path unchanged, when an item of the new name exists.
    bool rename(FPath& path, const char* newName) override;
    // to must not exist and from must. Across file systems the file is
    // copied and the source removed; false when either fails (the copy is
    // then removed, from stays).
    bool move(FPath& from, FPath& to, bool updateFrom) override;
    // to (or, when to is an existing folder, a new path inside it that the
    // caller releases) when the copy is complete; null otherwise.
    FPath* copyFile(FPath& from, FPath& to, UProgressHook* progress, int32_t* error) override;
    // A file path creates the folder that holds it.
    bool createFolder(FPath& path) override;
    bool setCurrentFolder(FPath& path) override;
    // With recursive, the folder's entries go first.
    bool removeFolder(FPath& path, bool recursive) override;
    // The content-modification time into modified and the creation time
    // into created (each when given), as local times; the creation time is
    // the modification time where the file system records none. False when
    // the item cannot be reached.
    bool getDates(FPath& path, CmTime* modified, CmTime* created) override;
    int64_t getFileSize(FPath& path) override;
    int64_t getStreamSize(FStream* stream) override;
    // Cuts the name to 1024 characters and replaces '/', '*' and '?' by
    // replacement ('_' for 0), never inside a double-byte character of the
    // system language; true when anything changed.
    bool makeLegalName(FTypes::String& name, char replacement) override;
    // Inside an archive: the archive's iterator. Native folders have none.
    FFileIterator* newIterator(FPath& folder, int32_t flags) override;

    // ----- own operations (overridable, in this order) ------------------------
    // Moves the item to the user's trash.
    virtual bool moveToTrash(FPath& path);
    // Gives path the type and its extension (replacing the present one) and
    // renames the item to match; false, the path as it was, when the rename
    // fails.
    virtual bool changeFileType(FPath& path, FFileType* fileType);
    // A folder is there; the path then becomes a folder path.
    virtual bool folderExists(FPath& path);
    // The stream of the URL's handler once it opened; null when the URL has
    // no handler or it cannot open. The stream is given back through
    // closeStream or the handler.
    virtual FStream* openUrl(FUrl* url);
    virtual bool isNative();
    virtual bool isAbsolutePath(const FPath& path);
    virtual bool isRootText(const char* text);
    virtual void setCreatorCode(uint32_t code);
    virtual uint32_t getCreatorCode();
    // Posts a change announcement to the file-system monitor; false when
    // there is no monitor to receive it, as here.
    virtual bool notifyChange(int32_t kind, FPath* path, FPath* oldPath);

    // ----- non-virtual --------------------------------------------------------
    static void getErrorText(int32_t error, FTypes::String& text);
    static int32_t mapErrorNumber(int32_t errorNumber);
    // Copies the Mac resource fork; there are none here, so nothing is
    // copied, no progress is shown and the result is true.
    bool copyResourceFork(FPath& from, FPath& to, UProgressHook* progress);
    // '*' becomes replacement ('x' for 0), '?' replacement ('S' for 0); '/'
    // stays. Double-byte characters of the user-interface language are kept
    // whole. True when anything was replaced.
    static bool makeLegalFolderText(FTypes::String& folderText, char replacement);
    // FFileSystem::instance when it is a native file system, else null.
    static FNFileSystem* getNative();
    // The folder the folder selectors start in when the caller gives none.
    FNPath* getDefaultFolder() const { return defaultFolder; }

private:
    FNPath* defaultFolder = nullptr;
    uint32_t creatorCode = kNoCreator;
    // The program-wide file system this one replaced when it was built.
    FFileSystem* replaced = nullptr;
};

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
//
// Every create, write, removal, move and rename is announced to the
// file-system monitor (FNFileSystemMonitor) as a posted "PathChanged"
// message; without a monitor or a messenger nothing is announced and the
// operations work all the same.
//
// Folder copies, searches and tree walks follow links but skip a folder
// that is already on the walk (same device and inode), so link loops end.
// Recursive removal and the removal of empty folders do not descend into
// linked folders at all (a link is removed itself), so content elsewhere
// stays.
//
// Components reach the file system through its IFileSystem2 face, which the
// host classes hand out under IFileSystem's and IFileSystem2's identifiers.

#include <cstdint>

#include "base/containers/lists/cmlinkedlist.h"
#include "io/filesystem/ffilesystem.h"
#include "io/filesystem/ifilesystem.h"

class CmContainer;
class FFileType;
class UView;
class UWindow;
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
    // Volume kinds, as bits; a set of kinds is their sum.
    enum VolumeKind : int32_t
    {
        kFixedVolume = 2,
        kRemovableVolume = 4,
        kCompactDisc = 8,  // named, never reported
        kNetworkVolume = 32,
        kArchiveVolume = 64,
        kAllVolumes = 126,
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

    // IFileSystem and IFileSystem2: the interface face (counting nothing);
    // other identifiers as CmObject answers them.
    int32_t queryInterface(const FUID& iid, void** object) override;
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
    // The folder selectors: mode 4 (chooseFolder: an existing folder or one
    // that can be created) and mode 3 (an existing folder), starting in
    // current when it is a native path, else in the default folder. The
    // chosen path (the caller's reference) is also copied into current.
    FPath* chooseFolder(const char* title, FPath* current) override;
    FPath* chooseExistingFolder(const char* title, FPath* current) override;
    // A file path creates the folder that holds it.
    bool createFolder(FPath& path) override;
    bool setCurrentFolder(FPath& path) override;
    // Inside a mounted archive, the archive's root text; else the name of
    // the volume holding the item (or, when it does not exist, its folder).
    bool getVolumeName(FPath& path, FTypes::String& name) override;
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
    // Inside an archive: the archive's iterator; a native folder: an
    // FNFileIterator (flags non-zero resolves aliases); null for other paths.
    FFileIterator* newIterator(FPath& folder, int32_t flags) override;

    // ----- own operations (overridable, in this order) ------------------------
    // File selectors. Each shows a dialog (FFileSelector) and answers null
    // (0) when the user cancels or no dialog can be shown. Given a start
    // folder, that path object takes the chosen file's folder; without one,
    // the folder of the chosen file is remembered per file type (the type at
    // typeIndex) in the defaults and the next selector for that type starts
    // there. The chosen path carries a reference for the caller.
    virtual FPath* chooseFileToOpen(const char* title, FFileType* fileType, FPath* start, UView* view,
                                    int32_t viewValue);
    virtual FPath* chooseFileToOpenOfTypes(const char* title, CmLinkedList* types, int16_t typeIndex, FPath* start,
                                           UView* view, int32_t viewValue, UWindow* window);
    // results (switched to shared mode) receives every chosen path; the
    // number chosen.
    virtual int32_t chooseFilesToOpen(const char* title, CmContainer* results, CmLinkedList* types, int16_t typeIndex,
                                      FPath* start, UView* view, int32_t viewValue, UWindow* window);
    virtual FPath* chooseFileToSave(const char* title, FFileType* fileType, FPath* start, UView* view,
                                    int32_t viewValue, UWindow* window);
    // *flag (when given) receives the flag byte of the dialog's reply.
    virtual FPath* chooseFileToSaveOfTypes(const char* title, CmLinkedList* types, int16_t typeIndex, FPath* start,
                                           char* flag, UView* view, int32_t viewValue, UWindow* window);
    // Recreates the folders of from's tree under to, without files. A to
    // inside from is not descended into. False when a folder's names cannot
    // be collected up to from.
    virtual bool copyFolderTree(FNPath* from, FNPath* to);
    // Copies the files of from into to and, depth levels deep (-1: all),
    // its folders with their content; to itself must exist. False when a
    // file or folder could not be copied (what could be is copied still).
    virtual bool copyFolder(FPath* from, FNPath* to, int32_t depth);
    // Removes every empty folder below folder (not folder itself); true when
    // folder held nothing but such folders.
    virtual bool removeEmptyFolders(FPath* folder);
    // The folder lists no entry.
    virtual bool isFolderEmpty(FPath* folder);
    // Moves the item to the user's trash.
    virtual bool moveToTrash(FPath& path);
    // Gives path the type and its extension (replacing the present one) and
    // renames the item to match; false, the path as it was, when the rename
    // fails.
    virtual bool changeFileType(FPath& path, FFileType* fileType);
    // A folder is there; the path then becomes a folder path.
    virtual bool folderExists(FPath& path);
    // Adds a copy of every entry named name (default case mode) in folder's
    // tree to results, folder by folder; 0.
    virtual int32_t findFiles(const char* name, FPath* folder, CmContainer* results);
    // text = the file's size as "%.3f" and its unit (Bytes, KB, MB, GB),
    // the unit at most largestUnit (1 Bytes ... 4 GB; 0: no limit). False,
    // text unchanged, for an empty or unreadable file.
    virtual bool formatFileSize(FPath& path, FTypes::String& text, int32_t largestUnit);
    // Objects told of mounted and unmounted volumes ("VolMount",
    // "VolUnmount" posted to them); no references are taken.
    virtual bool addListener(CmObject* listener);
    virtual bool removeListener(CmObject* listener);
    // Adds new folder paths of the volumes of the given kinds (a sum of
    // VolumeKind bits) to result: the roots of the mounted archives first
    // (64), then the mounted volumes. Always false.
    virtual bool getVolumes(CmContainer* result, int32_t kinds);
    // 64 inside a mounted archive, else the VolumeKind of the path's volume;
    // 0 when it cannot be told.
    virtual int32_t getVolumeKind(FPath* path);
    // The translated name of a volume kind (2, 4, 8, 32); null otherwise.
    virtual const char* getVolumeKindName(int32_t kind);
    // A new folder path (the caller's) of the root of the path's volume, or
    // null.
    virtual FPath* getVolumeRoot(FPath* path);
    // *free (and *total when given) of the path's volume; 0 and true inside
    // a mounted archive. On failure *free = 2147483647 and false.
    virtual bool getVolumeSpace(FPath* path, uint64_t* freeBytes, uint64_t* totalBytes);
    // The item's status grants writing to this process's user or group, or
    // to others; false inside an archive and when it cannot be read.
    virtual bool isWritable(FPath& path);
    virtual bool isLocked(FPath& path);
    // The invisible bit is set (true for null).
    virtual bool isHidden(FPath* path);
    // The stream of the URL's handler once it opened; null when the URL has
    // no handler or it cannot open. The stream is given back through
    // closeStream or the handler.
    virtual FStream* openUrl(FUrl* url);
    virtual bool isNative();
    virtual bool isAbsolutePath(const FPath& path);
    virtual bool isRootText(const char* text);
    virtual void setCreatorCode(uint32_t code);
    virtual uint32_t getCreatorCode();
    // Posts a change announcement ("PathChanged" with a FileSystemChange) to
    // the file-system monitor; false when there is no monitor (after shut
    // down) or no messenger to carry it.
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

    // Posts a clone of a "VolMount" or "VolUnmount" message, with root (a
    // folder path the message adopts; may be null) as its object attribute
    // "kRootPath", to every listener. False, nothing posted, for any other
    // name.
    bool broadcastVolumeChange(const char* name, FNPath* root);
    // Shows the existing item's folder in the desktop's file manager
    // (xdg-open); false when the item is missing or nothing could be started.
    bool revealInFinder(FPath* path);
    // Without application: opens document with its default application
    // (xdg-open); true when the document exists. With application (a native
    // path of a program or bundle): starts it with the document; false.
    bool openWithApplication(const char* application, FPath* document);
    // Resolves an alias file; there are none here: false, path unchanged.
    bool resolveAlias(FPath* path);

    // The IFileSystem2 face (counting nothing).
    IFileSystem2* getInterface() { return &face; }

private:
    // The interface operations, on the file system they are part of.
    class Face : public IFileSystem2
    {
    public:
        explicit Face(FNFileSystem& owner) : owner(owner) {}
        Face(const Face&) = delete;
        Face& operator=(const Face&) = delete;

        int32_t queryInterface(const FUID& iid, void** object) override { return owner.queryInterface(iid, object); }
        int32_t addRef() override { return 1; }
        int32_t release() override { return 1; }

        int32_t createFile(FUnknown* path, uint32_t flags, IBStream** stream) override;
        int32_t openFile(FUnknown* path, uint32_t flags, IBStream** stream) override;
        int32_t closeStream(FUnknown* stream) override;
        int32_t remove(FUnknown* path) override;
        int32_t exists(FUnknown* path, bool* exists) override;
        int32_t rename(FUnknown* path, const char* newName) override;
        int32_t move(FUnknown* from, FUnknown* to, bool updateFrom) override;
        int32_t makeLegalName(char* name) override;
        int32_t createPath(const char* text, FUnknown** path) override;
        int32_t chooseFile(bool save, const char* title, const FileTypeRecord* type, FUnknown** path) override;
        int32_t folderExists(FUnknown* path) override;
        int32_t createFolder(FUnknown* path) override;
        int32_t getPathFlags(FUnknown* path, int32_t* flags) override;
        int32_t chooseFolder(bool mayCreate, const char* title, FUnknown* start, FUnknown** folder) override;
        int32_t getDate(FUnknown* path, int32_t which, FUnknown* time) override;
        int32_t chooseFiles(const char* title, const FileTypeRecord* types, int32_t typeCount, int16_t typeIndex,
                            FUnknown* start, uint32_t flags, FUnknown** result) override;

    private:
        FNFileSystem& owner;
    };

    // Removes every entry of folder (recursive removeFolder for folders,
    // removeFile for files and links); false at the first failure.
    bool removeContent(FPath& folder);
    // After a file selector: start (when the caller gave one) names the
    // chosen file's folder; without one, the chosen file's folder is stored
    // under the key of the type at typeIndex.
    void rememberFolder(FPath& chosen, CmLinkedList* types, int16_t typeIndex, FPath* start);
    // The folder remembered for the type at typeIndex, or null.
    FPath* rememberedStart(CmLinkedList* types, int16_t typeIndex);
    // Mode 3 or 4 of the folder selectors.
    FPath* runFolderSelector(int32_t mode, const char* title, FPath* current);
    // Mode 0 or 2 of the file selectors.
    FPath* runFileSelector(int32_t mode, const char* title, CmLinkedList* types, int16_t typeIndex, FPath* start,
                           char* flag, UView* view, int32_t viewValue, UWindow* window);

    Face face{*this};
    FNPath* defaultFolder = nullptr;
    CmLinkedList listeners;
    uint32_t creatorCode = kNoCreator;
    // The program-wide file system this one replaced when it was built.
    FFileSystem* replaced = nullptr;
};

#pragma once
// FVstFileSystem: the plug-in file system that mounts content archives.
// A mounted archive has a token, and its entries are named by archive URLs,
// archive://<token>/<path inside>; every other path gets the native
// behaviour of IVstFileSystem. Mounting and unmounting are told to the
// listeners as "Vst File System Changed" (attributes "token", "info",
// "mounted", "created" and, when both are 0, "mount failed" 1); destruction
// as "Vst File System Killed".
//
// Tokens: a mount with a description is named by its identifier's 32 hex
// digits; without one by the given token (archives created for writing) or
// the file's name without extension. A taken token gets "(1)", "(2)", ...;
// an empty one becomes "arch1", "arch2", .... An archive that could not be
// mounted is remembered and never tried again.
//
// An archive created for writing is written when it is unmounted, under a
// progress display, and the user is told the outcome. Making the file
// system switches the resource file's alert for a missing compression
// engine off for the process (setShowCompressionErrors): such an archive
// fails to mount without a word.
//
// Paths inside archives come from files: a URL whose path inside holds a
// ".." component is refused, so no URL names anything outside the archive's
// tree or its overlay folder.
//
// No locks: one thread at a time; listeners are called on that thread.

#include <cstdint>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/object/fuid.h"
#include "base/text/fstring.h"
#include "plugin/streams/ivstfilesystem.h"

class ArchiveEntry;
class ArchiveInfo;
class CmContainer;
class CmIterator;
class FFileArchive;
class FMessage;
class FNPath;
class FPath;
class FResourceArchive;

class FVstFileSystem : public IVstFileSystem
{
public:
    enum Flag : uint32_t
    {
        kUnmountOnLastClose = 0x1,
        kReadInfoOnMount = 0x2,
    };
    static constexpr const char* kChangedMessage = "Vst File System Changed";
    static constexpr const char* kKilledMessage = "Vst File System Killed";
    static constexpr const char* kScheme = "archive";
    static constexpr const char* kBuildingText = "Building Archive...";
    static constexpr const char* kExportCanceledText = "Archive Export canceled on user request!";
    static constexpr const char* kExportDoneText = "Archive Export successfully!";
    static constexpr const char* kExportIncompleteText = "Archive Export incomplete!";

    // The program-wide instance (null until set); setting one also lets
    // content-archive descriptions find their mounted archives.
    static FVstFileSystem* getGlobal();
    static void setGlobal(FVstFileSystem* fileSystem);

    FVstFileSystem();
    FVstFileSystem(const FVstFileSystem&) = delete;
    FVstFileSystem& operator=(const FVstFileSystem&) = delete;
    // Tells the listeners, then closes every mount.
    ~FVstFileSystem() override;

    // ----- IVstFileSystem: archive URLs here, the native default otherwise ----------------
    bool exists(const VstPath& path) override;
    // True exactly when the token is mounted; folders in archives need no
    // creation.
    bool createFolder(const VstPath& path) override;
    // "<ShortName>/<path inside>", "???" standing for a missing short name.
    void normalizeName(char* text, const VstPath& path) override;
    // Flag bit 0 with a native source and a mounted destination puts the
    // file into the archive directly; otherwise a stream copy (a copy out of
    // an archive answers false).
    bool copyFile(const VstPath& source, const VstPath& destination, int32_t flags, UProgressHook* progress) override;
    int64_t getModificationDate(const VstPath& path) override;
    // Mode 2 creates a missing entry. Null for an unmounted token.
    IVstFileStream* openStream(VstFileStream* owner, int32_t mode) override;

    // ----- mounts -----------------------------------------------------------------------
    // Mounts the archive file at path; token receives the mount's token.
    bool mount(const FNPath& path, FString& token, bool createForWriting);
    // False for an unknown token, a mount with open streams, or a created
    // archive that could not be written (the mount then stays).
    bool unmount(const char* token);
    // Drops a mount created for writing without writing it: its file stays
    // as it was begun, for the caller to remove. False for an unknown token,
    // a mount for reading or one with open streams.
    bool discard(const char* token);
    // Once: mounts for reading every archive the archive cache knows.
    void mountAll();

    ArchiveEntry* findMount(const char* token) const;
    FResourceArchive* getArchive(const char* token) const;
    ArchiveInfo* getArchiveInfo(const char* token) const;
    int32_t getOpenStreamCount(const char* token) const;
    bool hasNoOpenStreams(const char* token) const;
    // The token of the mount holding archive; null when it is not mounted.
    const char* getToken(const FFileArchive* archive) const;
    // Appends each mount's description; the container's count.
    int32_t collectArchiveInfos(CmContainer& container) const;
    // A new iterator over the mounted archives in mount order; the caller
    // deletes it.
    CmIterator* newArchiveIterator() const;

    // When token is mounted and path lies in the folder holding its archive
    // file (compared without regard to case), path becomes
    // archive://<token>/<the rest, '\' as '/'>.
    bool toArchiveUrl(VstPath& path, const char* token) const;
    // Splits an archive URL: true for scheme "archive" with a host and a
    // path inside (without ".." components). mount is null when the token is
    // not mounted. Any out pointer may be null.
    bool resolveArchiveUrl(const VstPath& path, ArchiveEntry** mount, FPath* pathInside, FString* token) const;

    // Objects that receive the two messages; not owned. Callers add and
    // remove themselves.
    CmLinkedList& getListeners() { return listeners; }
    const CmLinkedList& getFailedMounts() const { return failedMounts; }
    uint32_t getFlags() const { return flags; }
    void setFlags(uint32_t newFlags) { flags = newFlags; }
    // The compression engine of archives created here (empty: none).
    void setEngineClassId(const FUID& id) { engineClassId = id; }
    bool isAllMounted() const { return allMounted; }
    bool getEditorMode() const { return editorMode; }
    void setEditorMode(bool mode) { editorMode = mode; }

private:
    // Sends message to each listener in list order.
    void tell(FMessage* message);
    void announce(const char* token, ArchiveInfo* info, bool mounted, bool created);
    void announceFailure(const FNPath& path);
    bool isTokenUsed(const FString& token) const;
    FString makeToken(const FString& base) const;
    bool writeCreatedArchive(ArchiveEntry* mount);

    FUID engineClassId;
    CmLinkedList mounts;
    CmLinkedList listeners;
    CmLinkedList failedMounts;
    uint32_t flags = 0;
    bool allMounted = false;
    bool editorMode = false;
};

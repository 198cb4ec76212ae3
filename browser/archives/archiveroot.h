#pragma once
// ArchiveRoot: one content archive file in the browser. The node mounts
// the archive through the plug-in file system when it is made and lists
// the archive's root like an ArchiveFolder. It is named after the cached
// description's friendly name, "archive://<mount name>" without one, or,
// when the archive cannot be mounted, after the file with " (!)" appended
// (unless the skin has the broken-archive icon "icon.zov.broken").
//
// Importing it loads the bank "all.fxb" at the archive's top level. The
// node listens to the plug-in file system's change notices and refreshes
// itself when its own mount changes elsewhere.
//
// Main (GUI) thread only.

#include <cstdint>

#include "base/object/cmref.h"
#include "base/text/fstring.h"
#include "browser/archives/archivefolder.h"
#include "browser/import/iimportitem.h"
#include "browser/nodes/iprogramitem.h"

class ArchiveInfo;
class ArchiveInfoCache;
class FVstFileSystem;

class ArchiveRoot : public ArchiveFolder, public IImportItem, public IProgramItem
{
    CM_DECLARE_CLASS(ArchiveRoot, ArchiveFolder)
public:
    // Menu tags of the node's own entries.
    enum MenuTag : int32_t
    {
        kAboutTag = 100,
        kUnmountTag = 101,
        kMountTag = 102,
        kRemoveTag = 103,
    };
    static constexpr const char* kRemoveMessage = "removeArchive";
    static constexpr const char* kBankName = "all.fxb";

    ArchiveRoot();
    // Takes over path (the archive file), mounts the archive and starts
    // listening to the plug-in file system.
    ArchiveRoot(BrowserNode* parent, FPath* path);
    // The creation function of the content file type's node type.
    static BrowserNode* create(BrowserNode* parent, FPath* path);
    // The "ArchiveNode" start-up hook: content files become archive roots
    // (node type 11). Registers nothing twice; true.
    static bool startUp();
    ArchiveRoot(const ArchiveRoot& other);
    ArchiveRoot& operator=(const ArchiveRoot&) = delete;
    ~ArchiveRoot() override;

    // ----- FUnknown: the node's interface count; IImportItem and
    // IProgramItem besides CmObject's answers.
    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override { return ArchiveFolder::addRef(); }
    int32_t release() override { return ArchiveFolder::release(); }

    // Menu tags 100 to 103 and "Vst File System Changed".
    int32_t handleMessage(FMessage* message) override;
    UBitmap* getIcon() override;
    const char* getTypeName() override;
    // "Name: %s (%s) Man.: %s" for a valid description, else the file's
    // info text.
    bool getInfoText(FString& out) override;
    // Under the archive list: "Remove from Orvelune Content".
    void buildContextMenu(UMenu* menu) override;
    // "About %s" with a valid description; true.
    bool addOwnMenuItems(UMenu* menu) override;
    // The node's path is the archive file, not a folder: nothing is
    // dropped into it.
    bool canAcceptDrop(CmObject*) override { return false; }

    FFileArchive* getArchive() override;
    // An empty path: the archive's root.
    bool getPathInArchive(FPath& out) override;
    FString getArchiveName() override { return mountName; }

    // The items other than this node are passed on; then the archive's
    // top-level "all.fxb" is imported as a bank. True only when it was.
    bool importItems(CmContainer& remaining, CmContainer& passedOn, ImportOptions& options) override;

    // Nothing without a path; else mounts the archive file (mountName
    // receives the mount's name). The file system's answer.
    bool mount();
    // True when not mounted; else unmounts, clearing mountName on success.
    bool unmount();
    void updateDisplayName();
    // updateDisplayName, then the root is told that the node changed. False,
    // so that the browser's Refresh command still rebuilds the entry.
    bool refresh() override;
    // True without a path or description, else the description's answer.
    bool hasCategory(int16_t category, int16_t subCategory);

    const FString& getMountName() const { return mountName; }
    bool isMountBusy() const { return mountBusy; }
    // The cached description of the archive file (no reference), or null.
    ArchiveInfo* findDescription() const;

private:
    void listen();

    CmRef<ArchiveInfoCache> descriptionCache;
    FString mountName;
    bool mountBusy = false;
    FVstFileSystem* listenedTo = nullptr;
};

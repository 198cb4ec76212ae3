#pragma once
// AutoBrowseController: the "Auto Browse" scan window. It walks chosen
// folders, whole drives or mounted content archives on a thread of its own
// and records every file of an accepted browser type, with the folders that
// lead to it, in the browse database; a browser tree given to it is brought
// up to date as the walk goes. The window shows the current folder, the last
// file found and a busy bar, and can be cancelled.
//
// Values: "drives" ("All Drives", then one line per volume), "start" (tag 1),
// "cancel" (tag -1), "titleString", "folderInfo", "fileInfo", "progress" and
// the path controller's "pathString". "pathString" is kept in the defaults
// group "autobrowse".
//
// Threads: the user-interface thread builds the controller, runs the window
// and starts the scan; the scan thread ("threadEntry") does the whole walk
// and every database write of it in one transaction. The scan thread never
// touches a value or the tree: it posts the texts (the latest text of each
// value wins) and the folders it finished (in order) to the controller,
// which applies them on the user-interface thread. Cancelling sets an atomic
// flag that the walk reads between entries; what was written before stays
// and is committed. The walk does not follow symbolic links to folders.

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "base/containers/arrays/cmarray.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/object/cmref.h"
#include "gui/controllers/uvalueactivator.h"
#include "gui/controllers/uvaluecontainer.h"
#include "gui/dialogs/udialogcontroller.h"

class AutoBrowseDB;
class FFileSystem;
class FPath;
class FolderStack;
class GTree;
class UPathController;
class UValue;

class AutoBrowseController : public UDialogController
{
    CM_DECLARE_CLASS_COMMON(AutoBrowseController, UDialogController)
public:
    static constexpr int32_t kStartTag = 1;
    static constexpr int32_t kCancelTag = -1;
    // The dialog style the window runs with.
    static constexpr int32_t kDialogFlags = 8447;
    static constexpr const char* kDefaultsGroup = "autobrowse";
    static constexpr const char* kPathKey = "pathString";
    static constexpr const char* kScanDescription = "autoBrowseScan";
    static constexpr const char* kUserDescription = "autoBrowseUser";
    static constexpr const char* kAllDrives = "All Drives";
    // The volume kinds listed as drives.
    static constexpr int32_t kListedVolumeKinds = 10;
    // How often the scan walks its batch when the commit is refused.
    static constexpr int32_t kBatchAttempts = 3;

    // The tree (may be null) is updated after the scan; not counted: it
    // outlives the window.
    explicit AutoBrowseController(GTree* tree = nullptr);
    AutoBrowseController(const AutoBrowseController&) = delete;
    AutoBrowseController& operator=(const AutoBrowseController&) = delete;
    // Stores "pathString" in the defaults group first.
    ~AutoBrowseController() override;
    CmObject* clone() const override { return nullptr; }

    // Appends a copy of path (a native folder or an "archive" URL).
    void addFolder(const FPath& path);
    // Runs the window modally; with folders handed in the scan starts at
    // once. True unless the scan was cancelled.
    bool run();
    // Starts a scan of the handed-in folders, or of what "pathString" names.
    // False when nothing was started (a missing folder is reported).
    bool startScan();
    // Posts "closeWindow" to the window showing this controller.
    void closeWindow();

    bool isScanning() const { return scanning; }
    bool isCancelRequested() const { return cancelRequested.load(); }
    const CmLinkedList& getFoldersToScan() const { return foldersToScan; }
    UPathController* getPathController() const { return startFolder.get(); }
    UValueContainer& getValues() { return values; }

    // Called on the scan thread after each recorded file (tests hold the
    // walk there); null for none. Answers the one replaced.
    using RecordObserver = void (*)(AutoBrowseController& controller, const FPath& recorded);
    static RecordObserver setRecordObserver(RecordObserver observer);

    // The folders that are never walked but "/Network"'s child "Divizu"
    // ("/Network", "/Servers", "/automount", owned).
    static CmLinkedList& getNetworkFolders();
    // The "AutoBrowseController" start-up hook: fills the network folders
    // once and makes the database list rows through createNodeForRow.
    static bool startUp();

    // ----- the controller face ---------------------------------------------------------
    UValue* findValue(const char* name, int32_t kind) override;
    IController* getSubController(const char* subName) override;
    UView* viewCreated(UView* view, FViewNode* node) override;
    void update(CmObject* subject, int32_t message) override;
    int32_t handleMessage(FMessage* message) override;

private:
    void addDriveLines();
    bool collectFolders();
    void walk();
    void scanTop(const FPath& folder);
    int32_t scanFolder(FPath& folder, FFileSystem& fileSystem, FolderStack& stack, bool recurse);
    void recordFile(FPath& entry, FFileSystem& fileSystem, FolderStack& stack, int32_t& bits);
    bool isVolumeRoot(const FPath& folder) const;
    // Scan thread: the value's latest text, applied on the main thread.
    void postText(const char* name, const char* text);
    void applyPostedTexts();
    void postFolderDone(const FPath& folder);
    void finishScan();

    AutoBrowseDB* database = nullptr;
    GTree* tree = nullptr;
    UValueContainer values;
    CmLinkedList volumes;
    UValue* drivesValue = nullptr;
    CmRef<UPathController> startFolder;
    CmLinkedList foldersToScan;
    CmArray acceptedTypes;
    UValueActivator activator;
    UValue* folderInfo = nullptr;
    UValue* fileInfo = nullptr;
    UValue* progress = nullptr;
    UValue* titleString = nullptr;
    CmLinkedList progressBars;
    std::atomic<bool> cancelRequested{false};
    bool scanning = false;
    bool scanPackages = false;

    // Texts posted by the scan thread and not yet applied.
    std::mutex postedLock;
    std::map<std::string, std::string> postedTexts;
    bool textsPosted = false;
    // The archive being walked and the name it is mounted under (scan
    // thread only).
    const FFileSystem* archiveSystem = nullptr;
    std::string archiveToken;
};

// Removes the database rows of content archives whose description or file
// is gone. Runs once per process; later calls do nothing.
void removeMissingArchives();
// Scans, in a scan window without tree, every described content archive
// that has no rows yet.
void scanNewArchives();

#pragma once
// UFileSelector: asks the user for files or a folder through the window
// system's file dialogs: open one file (mode 0) or several (1), save a file
// (2), choose a folder (3), or a folder for new documents (4, asked like 3).
//
// The selector knows a list of file types for the type pop-up and the open
// dialog's filter, starts in an initial folder (or, without one, in the
// folder last used for the preselected type, remembered under "Default
// Paths" by the type's four-character Mac code), runs as a sheet on a framed
// parent window, and can show an accessory view in the dialog, which then
// hears "FileSelector" messages about what the user does.
//
// The open dialog's filter (getTypeFilter): 1 or "****" any type of the
// list, 2 every file, any other value only the current type (every file
// without a current type). With two types or more, the open dialog's pop-up
// starts with "All Readable Documents".
//
// The save dialog asks "Do you want to replace <name>?" whenever the chosen
// file exists; "Cancel" leaves no result.
//
// It is also the native file system's dialog: registerFactory makes
// FFileSelector::create build one. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "base/filetypes/ffiletype.h"
#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "io/paths/fnpath.h"
#include "platform/dialogs/platformfiledialog.h"

class CmLinkedList;
class UAddedWindow;
class UView;
class UWindow;

class UFileSelector : public CmObject, private platform::FileDialogClient
{
    CM_DECLARE_CLASS(UFileSelector, CmObject)
public:
    enum Mode : int32_t
    {
        kOpenFile = 0,
        kOpenFiles = 1,
        kSaveFile = 2,
        kChooseFolder = 3,
        kChooseNewFolder = 4,
    };

    enum Filter : int32_t
    {
        kAnyListedType = 1,
        kAllFiles = 2,
        kAnyListedTypeCode = 0x2A2A2A2A,  // "****"
    };

    enum NotifyKind : int32_t
    {
        kNewSelectedPath = 0,
        kNewSelectedFolder = 1,
        kNewFileType = 2,
        kOkClicked = 3,
        kCancelClicked = 4,
    };

    static constexpr const char* kMessageName = "FileSelector";
    static constexpr const char* kAllReadableText = "All Readable Documents";

    UFileSelector() : UFileSelector(kOpenFile, nullptr, nullptr) {}
    UFileSelector(int32_t mode, const char* title, FPath* initialPath);
    // The list holds a copy of the type.
    UFileSelector(int32_t mode, const char* title, const FFileType& type, FPath* initialPath);
    // The list is shared (a reference is taken); null gives an empty one.
    UFileSelector(int32_t mode, const char* title, CmLinkedList* types, int32_t initialTypeIndex, FPath* initialPath);
    // Shares the types, initial path, parent window and accessory view;
    // copies the results; has no accessory window.
    UFileSelector(const UFileSelector& other);
    UFileSelector& operator=(const UFileSelector&) = delete;
    ~UFileSelector() override;

    void setParentWindow(UWindow* window) { parentWindow = window; }
    void setAccessoryView(UView* view);
    void setBrowsePackages(bool state) { browsePackages = state; }

    // Runs the dialog; the number of results.
    int32_t run();
    int32_t getResultCount() const { return static_cast<int32_t>(results.size()); }
    FNPath* getResult(int32_t index) const;

    int32_t getTypeCount() const;
    FFileType* getFileType(int32_t index) const;
    FFileType* findFileType(int32_t macType) const;
    FFileType* getCurrentType() const { return currentType; }
    int32_t getTypeFilter() const { return typeFilter; }
    // The pop-up rule: with two types or more outside the save dialog,
    // index 0 is "All Readable Documents" and n the type n - 1; otherwise n
    // is type n. An index outside changes nothing.
    void selectFileType(int32_t popUpIndex);
    // Every type of that name becomes current (the last wins); false when
    // none has it.
    bool selectFileTypeByName(const char* name);
    // Whether the open dialog shows a file (folders are always shown).
    bool showsFile(const char* nativePath) const;

    // Sends a "FileSelector" message to the accessory window: its answer,
    // or -1 without one or for an unknown kind.
    int32_t notify(int32_t kind, CmObject* object);

    UAddedWindow* getAccessoryWindow() const { return accessoryWindow; }

    // Whether a file dialog runs now; documents the system asks the program
    // to open wait meanwhile.
    static bool isDialogRunning();
    // The save dialog hides extensions unless the user turned that off.
    static void setSaveExtensionsHidden(bool hidden);
    static bool areSaveExtensionsHidden();

    // Makes the native file system's dialogs selectors of this class;
    // unregisterFactory puts back no factory.
    static bool registerFactory();
    static bool unregisterFactory();

    // The defaults group of the dialog's geometry: "Location" and "Size",
    // each a UPoint.
    static constexpr const char* kDefaultsGroup = "UFileSelector";
    static constexpr int32_t kDefaultLeft = 300;
    static constexpr int32_t kDefaultTop = 200;
    // The group exists afterwards; a new (empty) one gets "Location"
    // kDefaultLeft, kDefaultTop.
    static void ensureDefaultsGroup();
    // The remembered location (kDefaultLeft, kDefaultTop when missing) and
    // size (-1, -1 when missing). With clampToDesktop, a location outside
    // the desktop less 5 pixels at its right and bottom edges is dropped:
    // x and y become -1, the dialog's own default place, and the answer is
    // false. True otherwise.
    static bool getRememberedGeometry(int32_t& x, int32_t& y, int32_t& width, int32_t& height, bool clampToDesktop);
    // At start-up: the factory and the defaults group.
    static bool startUp();

private:
    void onFileDialogEvent(platform::FileDialogEvent& event) override;
    bool showsItem(const char* nativePath) override { return showsFile(nativePath); }

    void runOpenDialog(platform::FileDialogOptions& options, FFileType* initialType);
    void runSaveDialog(platform::FileDialogOptions& options, FFileType* initialType);
    void runFolderDialog(platform::FileDialogOptions& options);
    void finishReply();
    void createAccessoryWindow(const platform::FileDialogRect& area);
    void releaseAccessoryWindow();
    bool hasTypePopUp() const;
    bool matchesType(const char* nativePath, const FFileType& type) const;
    std::string startFolderText() const;

    int32_t typeFilter = 0;
    FFileType* currentType = nullptr;
    int32_t initialTypeIndex = 0;
    bool saveMode = false;
    int32_t mode = kOpenFile;
    std::string title;
    FPath* initialPath = nullptr;  // not owned
    CmRef<CmLinkedList> types;
    std::vector<CmRef<FNPath>> results;
    bool browsePackages = false;
    UWindow* parentWindow = nullptr;  // not owned
    UAddedWindow* accessoryWindow = nullptr;
    UView* accessoryView = nullptr;
    platform::FileDialog* dialog = nullptr;  // while running
};

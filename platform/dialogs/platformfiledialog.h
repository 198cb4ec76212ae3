#pragma once
// The file dialogs of the window system, headless: open one file, open
// several, save a file, choose a folder. Nobody sits in front of the
// program, so a responder answers each dialog. Tests install a scripted one
// that may drive the dialog before it answers (choose in the type pop-up,
// select an entry, move to a folder) and checks what the dialog would show;
// the built-in responder cancels every dialog.
//
// The dialog reports what happens to its client through events, the way a
// native dialog calls back: customise (the client may claim a custom area
// for an accessory view), start, adjust rectangle, new location, select
// entry, pop-up select and cancel. Items are native (UTF-8) paths. While it
// runs the dialog has a window of its own.
// Main thread only.

#include <cstdint>
#include <string>
#include <vector>

class PlatformWindow;

namespace platform
{

enum class FileDialogKind : int32_t
{
    kOpen = 0,  // one file, or several with kAllowMultipleFiles
    kSave = 1,
    kChooseFolder = 2,
};

// Option flags of a dialog.
enum : uint32_t
{
    kNoTypePopUp = 0x1,
    kAllFilesInPopUp = 0x10,
    kAllowPreviews = 0x40,
    kAllowMultipleFiles = 0x80,
    kSelectAllReadableItem = 0x800,
    kSupportPackages = 0x1000,
    kAllowOpenPackages = 0x2000,
    kDontConfirmReplacement = 0x10000,
};

struct FileDialogOptions
{
    uint32_t flags = 0;
    std::string message;
    // The type pop-up's entries, in order.
    std::vector<std::string> popUpItems;
    // Window-modal on a parent window (a sheet) rather than application-modal.
    bool sheet = false;
    // The save dialog's proposed name and whether its extension is hidden.
    std::string defaultName;
    bool extensionHidden = false;
};

enum class FileDialogEventKind : int32_t
{
    kCustomise = 1,
    kStart = 2,
    kAdjustRectangle = 4,
    kNewLocation = 5,
    kSelectEntry = 7,
    kPopUpSelect = 8,
    kCancel = 10,
};

struct FileDialogRect
{
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct FileDialogEvent
{
    FileDialogEventKind kind = FileDialogEventKind::kStart;
    // The custom area (customise, adjust rectangle); a customise answer
    // writes the size it wants into an empty one.
    FileDialogRect customArea;
    // The folder (new location) or item (select entry).
    std::string path;
    // The chosen pop-up entry, 0 first (pop-up select).
    int32_t popUpIndex = 0;
};

class FileDialogClient
{
public:
    virtual ~FileDialogClient() = default;
    virtual void onFileDialogEvent(FileDialogEvent& event) = 0;
    // Whether the open dialog shows the item; folders are always shown.
    virtual bool showsItem(const char* nativePath) = 0;
};

struct FileDialogReply
{
    bool accepted = false;
    // The chosen items; for the save dialog the folder the name goes in.
    std::vector<std::string> items;
    // The save dialog's file name.
    std::string saveName;
};

class FileDialog;

class FileDialogResponder
{
public:
    virtual ~FileDialogResponder() = default;
    virtual FileDialogReply answerFileDialog(FileDialog& dialog) = 0;
};

// Installs the responder (null: the built-in one, which cancels) and returns
// the one it replaces (null when that was the built-in one).
FileDialogResponder* setFileDialogResponder(FileDialogResponder* responder);

class FileDialog
{
public:
    // The start area the customise event offers: empty, at this offset.
    static constexpr int32_t kCustomAreaLeft = 20;
    static constexpr int32_t kCustomAreaTop = 300;

    FileDialog(FileDialogKind kind, FileDialogOptions options, FileDialogClient* client);
    // Disposes the dialog's window.
    ~FileDialog();
    FileDialog(const FileDialog&) = delete;
    FileDialog& operator=(const FileDialog&) = delete;

    FileDialogKind getKind() const { return kind; }
    const FileDialogOptions& getOptions() const { return options; }

    // The folder the dialog shows first ("" when none was set).
    void setLocation(const char* folder) { location = folder != nullptr ? folder : ""; }
    const std::string& getLocation() const { return location; }
    // The pop-up entry shown as chosen (0 first).
    void selectPopUpItem(int32_t index) { popUpItem = index; }
    int32_t getSelectedPopUpItem() const { return popUpItem; }

    // Runs the dialog: customise, start and adjust rectangle, then the
    // responder's answer; a cancelled dialog sends cancel. The reply.
    FileDialogReply run();

    // What the user does while the dialog runs (for responders).
    void sendEvent(FileDialogEvent& event);
    void choosePopUpItem(int32_t index);
    void selectEntry(const char* nativePath);
    void moveTo(const char* folder);
    // The open dialog's filter: folders are shown, other items as the
    // client decides (all without a client).
    bool showsItem(const char* nativePath);

    // The dialog's own window, made when the dialog runs (hidden: nobody
    // looks at it) and kept until the dialog goes, so that a client can
    // draw its accessory view in it; null before.
    PlatformWindow* getNativeWindow() const { return nativeWindow; }

    // Every event sent, in order.
    const std::vector<FileDialogEventKind>& getEvents() const { return events; }
    const FileDialogRect& getCustomArea() const { return customArea; }

private:
    FileDialogKind kind;
    FileDialogOptions options;
    FileDialogClient* client;
    std::string location;
    int32_t popUpItem = 0;
    FileDialogRect customArea;
    std::vector<FileDialogEventKind> events;
    PlatformWindow* nativeWindow = nullptr;
};

}  // namespace platform

#pragma once

// The installer's one window controller. At start-up it finds the folder
// "Content" on the volume that holds the program's bundle, asks for the
// folder to install into, and starts the copy thread. The copy thread sizes
// the content, copies it file by file in 1024-byte steps with progress,
// records every completed file and the chosen folder in the preferences
// named by the bundle's information dictionary, and then ends the program.
// Text files (".txt": the licence notice, read-me files) are copied but not
// recorded: the records list content files only. Records are only ever
// added: those of earlier installs (another disc's files) stay.
//
// Temporary files that an earlier copy killed outright left in the folders
// it copies into are removed.
//
// Exit status: 0 when everything was copied and recorded; 1 when there is
// no content or it is empty, no folder was chosen, the user cancelled, or
// anything failed (see failures()).

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "installer/platform/application.h"
#include "installer/platform/bundleinfo.h"
#include "installer/platform/filemanager.h"
#include "installer/platform/folderchooser.h"
#include "installer/platform/localizedstrings.h"
#include "installer/platform/progressdisplay.h"
#include "platform/preferences/preferencestore.h"

class MyWindowController
{
public:
    // The services the window layout and the program connect; all outlive
    // the controller.
    struct Connections
    {
        installer::Application& application;
        installer::BundleInfo& bundle;
        installer::LocalizedStrings& strings;
        installer::FolderChooser& chooser;
        installer::ProgressDisplay& window;
        orv::PreferenceStore& preferences;
        installer::FileManager& fileManager;
    };

    explicit MyWindowController(const Connections& connections);
    // Waits for the copy thread.
    ~MyWindowController();

    MyWindowController(const MyWindowController&) = delete;
    MyWindowController& operator=(const MyWindowController&) = delete;

    // Start-up, on the main thread: source, chooser, window, configuration,
    // copy thread. Asks the application to end when there is no source, the
    // source is empty, or the chooser is cancelled or refuses the answer; the
    // copy thread is then never started.
    void awakeFromNib();

    // Sets source to "<mount point holding the bundle>/Content/"; true when
    // that is a folder.
    bool createDefaultSource();

    // Reads "DefaultsRoot", "DefaultsKey" and "DefaultsKey2".
    void checkDefaultsLocation();

    // Stops the copy at the next step and ends the program; nothing more is
    // recorded.
    void cancelButtonClicked(const void* sender);

    // Records the destination and ends the program.
    void quitButtonClicked(const void* sender);

    // The copy thread's body.
    static void doCopy(MyWindowController* windowController);
    void startCopy();

    // Copies the content of the folder fromPath into the folder toPath.
    // True when the copy ran to its end.
    bool copyFromDir(const std::string& fromPath, const std::string& toPath);

    // Copies one file: fromPath to the file toPath, through a temporary file
    // that replaces toPath only when complete. Records toPath on success.
    bool copyFrom(const std::string& fromPath, const std::string& toPath, installer::FileManager& fm);

    // The per-file record: toPath under itself, when configured; none for a
    // text file.
    void addPathToDefaults(const std::string& path);

    // Joins the copy thread, if it was started.
    void waitForCopyThread();

    // Every failure so far, one line each, naming the path and the reason.
    std::vector<std::string> failures() const;

    // Outlets.
    installer::ProgressDisplay::Button* cancelButton;
    installer::ProgressDisplay::TextField* infoTextField;
    installer::ProgressDisplay::ProgressIndicator* progressBar;
    installer::ProgressDisplay::Button* quitButton;

    // Sum of the sizes of the regular files of the content, in bytes. Reset on
    // the main thread before the copy thread starts; the copy thread's after.
    std::uint64_t bytesToCopy = 0;
    // Set by Cancel on any thread; read by the copy thread before every entry
    // and every 1024-byte step.
    std::atomic<bool> canceled{false};
    // Set before the copy thread starts, read-only after.
    std::string source;       // ends in "/"
    std::string destination;  // absolute, no trailing "/"
    std::optional<std::string> defaultsRoot;
    std::optional<std::string> defaultsKey;
    std::optional<std::string> defaultsKey2;

private:
    void fail(const std::string& what);
    int exitStatus() const;
    void writeDestinationRecord();
    void addSizes(const std::string& folder, const std::vector<std::string>& names, int depth);
    void copyEntries(const std::string& fromFolder, const std::vector<std::string>& names, const std::string& toFolder,
                     int depth);
    void copyFolder(const std::string& fromPath, const std::string& toPath, int depth);

    Connections connections;
    std::thread copyThread;
    mutable std::mutex failuresMutex;
    std::vector<std::string> failureList;
};

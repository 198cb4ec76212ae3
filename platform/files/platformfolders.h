#pragma once
// The folders the platform layer fills at start-up, and whether it has
// started. Paths are native (UTF-8), absolute and without a trailing '/'.
//
// Kinds:
//   1 the program's preferences folder: $XDG_CONFIG_HOME (an absolute value
//     only), else ~/.config, followed by the application's name; start
//     creates it when missing
//   2 the temporary folder: $TMPDIR (an absolute value only), else /tmp
//   3 the bundle's "Contents" folder: the one the start-up is given, else
//     two levels above the shared object that holds this code (dladdr)
//   4 a fourth folder the platform leaves empty ("")
// Any other kind has no folder ("").
//
// Tests replace a kind's folder with setFolderOverride and put it back with
// a null path. All calls are safe from any thread.

#include <cstdint>
#include <string>

class PlatformFolders
{
public:
    enum Kind : int32_t
    {
        kPreferences = 1,
        kTemporary = 2,
        kBundleContents = 3,
        kFourth = 4,
    };

    // Fills the folders for applicationName and marks the platform started.
    // Every '/' of the name becomes '_' (the name is one folder's name); an
    // empty or null name is refused (false, nothing changes). Creates the
    // preferences folder with its missing parents; the result tells whether
    // it is present afterwards. Starting again refills the folders.
    static bool start(const char* applicationName);
    // The same with the bundle's "Contents" folder as the program found it
    // ("" when it knows no bundle) instead of the one around this code. An
    // empty or null name leaves the preferences folder unset (false), as
    // does a preferences folder that cannot be made.
    static bool start(const char* applicationName, const std::string& bundleContents);
    // The platform counts as not started; the folders are forgotten.
    static void stop();
    static bool isStarted();
    static std::string getApplicationName();

    // The folder of kind: the override when one is set, else the folder
    // filled at start-up ("" before start).
    static std::string getFolder(int32_t kind);
    // Replaces the folder of kind 1 to 4 until removed with a null path.
    static void setFolderOverride(int32_t kind, const char* path);

    // The name of the bundle whose "Contents" folder is kind 3: the folder
    // above it, without its extension ("Orvelune" for
    // ".../Orvelune.component/Contents"); "" when there is none.
    static std::string getBundleName();

    // The "Contents" folder of the bundle holding the shared object at
    // address, or "" when it cannot be found.
    static std::string findBundleContents(const void* address);
};

#pragma once
// The current user's name, the computer's name and the user's own folders.
//
// Names are UTF-8. getUserName gives the full name from the password
// database's comment field (the part before the first ','), else the login
// name; getMachineName the host name. Both answer false and leave result
// unchanged when the system gives nothing.
//
// User folders follow the XDG user folders: the variable XDG_<NAME>_DIR
// when it holds an absolute path, else the same key in
// $XDG_CONFIG_HOME/user-dirs.dirs (default ~/.config) where "$HOME" is
// replaced by the home folder, else the home folder followed by the usual
// name. The home folder is $HOME when absolute, else the password
// database's entry. A folder that is missing is created (with its parents).
//
// Tests replace the system lookups with setLookups and put them back with
// null functions.

#include <cstdint>
#include <string>

class PlatformUser
{
public:
    enum Folder : int32_t
    {
        kHome = 0,
        kMusic = 1,
        kDocuments = 2,
        kMovies = 3,
        kPictures = 4,
    };

    // Each lookup answers false when the system has nothing to give.
    struct Lookups
    {
        bool (*fullName)(std::string& out) = nullptr;
        bool (*loginName)(std::string& out) = nullptr;
        bool (*hostName)(std::string& out) = nullptr;
    };

    static bool getUserName(std::string& result);
    static bool getMachineName(std::string& result);
    // The folder's native path, created when missing; false (result
    // unchanged) when there is no home folder, the kind is unknown or the
    // folder cannot be created.
    static bool getFolder(int32_t kind, std::string& result);

    // Installs the lookups; a null member stands for the system's own.
    // Returns the previous set.
    static Lookups setLookups(const Lookups& lookups);
};

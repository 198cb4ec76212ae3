/*
 * Answers names through a replaceable set of lookup functions, and folders through a chain of
 * sources. The name calls copy the set under its lock and run the functions outside it. A folder
 * request first needs the home folder, then takes the first usable path from the environment, the
 * user's folder file or a default name, and creates it before answering. The caller's string is
 * written only once the request has succeeded.
 */
#include "platform/system/platformuser.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <vector>

namespace
{

// The current user's password entry, copied while the buffer lives.
bool readPasswordEntry(std::string* gecos, std::string* login, std::string* home)
{
    // sysconf answers -1 when the system names no size, hence the fallback.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    if (size <= 0)
        size = 16384;
    std::vector<char> buffer(static_cast<size_t>(size));
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry gives return code 0 with found null, so both are checked.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return false;
    if (gecos)
        *gecos = found->pw_gecos ? found->pw_gecos : "";
    if (login)
        *login = found->pw_name ? found->pw_name : "";
    if (home)
        *home = found->pw_dir ? found->pw_dir : "";
    return true;
}

bool systemFullName(std::string& out)
{
    std::string gecos;
    if (!readPasswordEntry(&gecos, nullptr, nullptr))
        return false;
    // The comment field holds "Full Name,room,phone,...".
    gecos = gecos.substr(0, gecos.find(','));
    // A field such as ",room" leaves no name here; getUserName then goes on to the login name.
    if (gecos.empty())
        return false;
    out = gecos;
    return true;
}

bool systemLoginName(std::string& out)
{
    std::string login;
    if (!readPasswordEntry(nullptr, &login, nullptr) || login.empty())
        return false;
    out = login;
    return true;
}

bool systemHostName(std::string& out)
{
    // One byte is held back from gethostname and stays 0, because a name cut to fit may come
    // without its terminator.
    char name[256] = {};
    if (gethostname(name, sizeof(name) - 1) != 0 || name[0] == 0)
        return false;
    out = name;
    return true;
}

std::mutex lookupLock;
PlatformUser::Lookups current{systemFullName, systemLoginName, systemHostName};

PlatformUser::Lookups currentLookups()
{
    // Handing out a copy lets the lookups run unlocked, so a slow one does not block setLookups.
    std::lock_guard<std::mutex> lock(lookupLock);
    return current;
}

bool isAbsolute(const char* path)
{
    return path && path[0] == '/';
}

std::string userHomeFolder()
{
    const char* home = std::getenv("HOME");
    if (isAbsolute(home))
        return home;
    std::string fromEntry;
    if (readPasswordEntry(nullptr, nullptr, &fromEntry) && isAbsolute(fromEntry.c_str()))
        return fromEntry;
    return {};
}

// The value of key in user-dirs.dirs (lines KEY="value", "$HOME" expanded);
// "" when absent or not absolute after expansion.
std::string readUserDirs(const std::string& home, const std::string& key)
{
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    const std::string config = isAbsolute(configHome) ? std::string(configHome) : home + "/.config";
    std::ifstream file(config + "/user-dirs.dirs");
    std::string line;
    while (std::getline(file, line))
    {
        // The "=" is part of the comparison, so a longer key that merely begins with this one does
        // not match.
        if (line.compare(0, key.size() + 1, key + "=") != 0)
            continue;
        std::string value = line.substr(key.size() + 1);
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // With home "/home/u", "$HOME/Music" loses its first 5 characters and becomes
        // "/home/u/Music".
        if (value.compare(0, 5, "$HOME") == 0)
            value = home + value.substr(5);
        return isAbsolute(value.c_str()) ? value : std::string();
    }
    return {};
}

bool makeFolders(const std::string& path)
{
    // The braces zero-initialise a variable of the system's struct stat; no new type is declared.
    struct stat info
    {
    };
    if (stat(path.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode);
    const size_t slash = path.find_last_of('/');
    // Parents come first: for "/a/b" the call for "/a" finds its slash at 0 and stops the
    // recursion there.
    if (slash != std::string::npos && slash > 0 && !makeFolders(path.substr(0, slash)))
        return false;
    // EEXIST counts as success because another process may have made the folder since the stat
    // above.
    return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

}  // namespace

bool PlatformUser::getUserName(std::string& result)
{
    const Lookups lookups = currentLookups();
    return lookups.fullName(result) || lookups.loginName(result);
}

bool PlatformUser::getMachineName(std::string& result)
{
    return currentLookups().hostName(result);
}

bool PlatformUser::getFolder(int32_t kind, std::string& result)
{
    // Both tables are indexed by the Folder value and must keep its order; the kHome slots are
    // null and not read.
    static const char* const keys[] = {nullptr, "XDG_MUSIC_DIR", "XDG_DOCUMENTS_DIR", "XDG_VIDEOS_DIR",
                                       "XDG_PICTURES_DIR"};
    static const char* const names[] = {nullptr, "Music", "Documents", "Videos", "Pictures"};
    if (kind < kHome || kind > kPictures)
        return false;
    const std::string home = userHomeFolder();
    if (home.empty())
        return false;
    std::string path = home;
    if (kind != kHome)
    {
        const char* fromEnvironment = std::getenv(keys[kind]);
        if (isAbsolute(fromEnvironment))
            path = fromEnvironment;
        else
        {
            path = readUserDirs(home, keys[kind]);
            if (path.empty())
                path = home + "/" + names[kind];
        }
    }
    // "/home/u/Music//" becomes "/home/u/Music", while "/" alone stays as it is.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (!makeFolders(path))
        return false;
    result = path;
    return true;
}

PlatformUser::Lookups PlatformUser::setLookups(const Lookups& lookups)
{
    std::lock_guard<std::mutex> lock(lookupLock);
    const Lookups previous = current;
    // Nulls are replaced on the way in, so current stays callable and the returned set can be
    // installed again as it is.
    current.fullName = lookups.fullName ? lookups.fullName : systemFullName;
    current.loginName = lookups.loginName ? lookups.loginName : systemLoginName;
    current.hostName = lookups.hostName ? lookups.hostName : systemHostName;
    return previous;
}

/*
 * Keeps one process-wide table of folder paths, filled by start from the environment, the password
 * database and the bundle location. Overrides sit in a parallel table that getFolder consults
 * first, so neither start nor stop disturbs them. Both tables are read and written under one
 * mutex, and getters return copies that stay valid after the lock is gone.
 */
#include "platform/files/platformfolders.h"

#include <dlfcn.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>

namespace
{

constexpr int32_t kFirstKind = PlatformFolders::kPreferences;
constexpr int32_t kLastKind = PlatformFolders::kFourth;
// Kinds index the arrays after subtracting kFirstKind, so kinds 1 to 4 use slots 0 to 3. The enum
// values must stay contiguous.
constexpr int32_t kKindCount = kLastKind - kFirstKind + 1;

struct State
{
    std::mutex mutex;
    bool started = false;
    std::string applicationName;
    std::string folders[kKindCount];
    std::string overrides[kKindCount];
    // A flag apart from the text lets an empty string count as an override.
    bool overridden[kKindCount] = {};
};

State& state()
{
    // Built on first use, so calls made during static initialization elsewhere find it ready.
    static State instance;
    return instance;
}

bool isKind(int32_t kind)
{
    return kind >= kFirstKind && kind <= kLastKind;
}

// The value of an environment variable when it holds an absolute path.
std::string absoluteFromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? std::string(value) : std::string();
}

std::string withoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string homeFolder()
{
    std::string home = absoluteFromEnvironment("HOME");
    if (!home.empty())
        return home;
    struct passwd entry;
    struct passwd* found = nullptr;
    char buffer[4096];
    // The entry's strings lie in the local buffer; returning pw_dir as a std::string copies it
    // before the buffer goes away.
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return "/";
}

bool isFolder(const std::string& path)
{
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// mkdir -p with mode 0777 (the umask applies).
bool createFolders(const std::string& path)
{
    if (path.empty())
        return false;
    if (isFolder(path))
        return true;
    const size_t slash = path.find_last_of('/');
    // Parents are made first by recursion: "/a/b/c" asks for "/a/b", which asks for "/a". The
    // slash > 0 test stops the descent below the root.
    if (slash != std::string::npos && slash > 0 && !createFolders(path.substr(0, slash)))
        return false;
    // EEXIST is accepted when the path is now a folder, which covers another process or thread
    // creating it after the check above.
    return ::mkdir(path.c_str(), 0777) == 0 || (errno == EEXIST && isFolder(path));
}

}  // namespace

bool PlatformFolders::start(const char* applicationName)
{
    if (!applicationName || !applicationName[0])
        return false;
    // The function's own address serves as a marker inside the binary that holds this code.
    return start(applicationName, findBundleContents(reinterpret_cast<const void*>(&findBundleContents)));
}

bool PlatformFolders::start(const char* applicationName, const std::string& bundleContents)
{
    std::string name(applicationName ? applicationName : "");
    for (char& c : name)
        if (c == '/')
            c = '_';

    std::string preferences;
    if (!name.empty())
    {
        std::string configHome = absoluteFromEnvironment("XDG_CONFIG_HOME");
        if (configHome.empty())
            configHome = withoutTrailingSlashes(homeFolder()) + "/.config";
        configHome = withoutTrailingSlashes(configHome);
        // The "/" case avoids a double slash: "/" with name "App" gives "/App", and
        // "/home/u/.config" gives "/home/u/.config/App".
        preferences = (configHome == "/" ? std::string() : configHome) + "/" + name;
    }

    // An unset or relative TMPDIR arrives here as an empty string, which the slash trimming leaves
    // empty.
    std::string temporary = withoutTrailingSlashes(absoluteFromEnvironment("TMPDIR"));
    if (temporary.empty())
        temporary = "/tmp";

    State& s = state();
    // Held until return, including while folders are created. The mutex is not recursive, so
    // nothing below may call getFolder or another locking member.
    std::lock_guard<std::mutex> lock(s.mutex);
    s.applicationName = name;
    s.folders[kTemporary - kFirstKind] = temporary;
    s.folders[kBundleContents - kFirstKind] = withoutTrailingSlashes(bundleContents);
    s.folders[kFourth - kFirstKind].clear();
    s.started = true;
    const int32_t index = kPreferences - kFirstKind;
    // A preferences folder that cannot be made stays unset.
    const bool present = !preferences.empty() && createFolders(preferences);
    s.folders[index] = present ? preferences : std::string();
    // With an override in force, the answer tells about the override folder, which is created as
    // well; the regular one is still prepared for when the override is removed.
    return s.overridden[index] ? createFolders(s.overrides[index]) : present;
}

void PlatformFolders::stop()
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.started = false;
    s.applicationName.clear();
    // Overrides are left in place, so getFolder can still return one after a stop.
    for (std::string& folder : s.folders)
        folder.clear();
}

bool PlatformFolders::isStarted()
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.started;
}

std::string PlatformFolders::getApplicationName()
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.applicationName;
}

std::string PlatformFolders::getFolder(int32_t kind)
{
    if (!isKind(kind))
        return std::string();
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    const int32_t index = kind - kFirstKind;
    return s.overridden[index] ? s.overrides[index] : s.folders[index];
}

void PlatformFolders::setFolderOverride(int32_t kind, const char* path)
{
    if (!isKind(kind))
        return;
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    const int32_t index = kind - kFirstKind;
    s.overridden[index] = path != nullptr;
    s.overrides[index] = path ? path : "";
}

std::string PlatformFolders::getBundleName()
{
    // getFolder takes and releases the lock itself, so none is held here.
    // "/opt/Foo.component/Contents" is cut to "/opt/Foo.component", then to "Foo.component", then
    // to "Foo".
    std::string contents = withoutTrailingSlashes(getFolder(kBundleContents));
    const size_t slash = contents.find_last_of('/');
    if (slash == std::string::npos || slash == 0)
        return std::string();
    contents.resize(slash);
    std::string name = contents.substr(contents.find_last_of('/') + 1);
    const size_t dot = name.find_last_of('.');
    // A leading dot is no extension, so ".hidden" keeps its whole name.
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    return name;
}

std::string PlatformFolders::findBundleContents(const void* address)
{
    Dl_info info;
    if (!address || dladdr(address, &info) == 0 || !info.dli_fname || !info.dli_fname[0])
        return std::string();
    // Links are resolved first, so the levels are counted from the real file's place and not from
    // a link to it.
    char* resolved = realpath(info.dli_fname, nullptr);
    if (!resolved)
        return std::string();
    std::string path(resolved);
    std::free(resolved);
    // <bundle>/Contents/Linux/<name>.so: two levels up from the file.
    for (int step = 0; step < 2; ++step)
    {
        // "/opt/Foo.component/Contents/Linux/Foo.so" loses the file, then "Linux". Reaching the
        // root too early means there is no such layout.
        const size_t slash = path.find_last_of('/');
        if (slash == std::string::npos || slash == 0)
            return std::string();
        path.resize(slash);
    }
    return path;
}

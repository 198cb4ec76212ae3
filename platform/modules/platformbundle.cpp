/*
 * Keeps one shared, reference-counted object per bundle folder and opens the folder's shared
 * object through the dynamic loader. A process-wide registry maps each folder path to its object,
 * and its single mutex also guards the retain counts, the loader handles and the numbered resource
 * maps. create finds or makes an object, loadExecutable works out the library path from Info.plist
 * or the folder's name, and getFunctionPointer finds nothing until that has succeeded. The last
 * release drops the registry entry before it closes the library. The helpers for images, resource
 * files and system folders use no bundle object and take no lock.
 */
#include "platform/modules/platformbundle.h"

#include <dlfcn.h>
#include <link.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>

#include "platform/preferences/plistvalue.h"

struct PlatformBundle
{
    // Also the object's key in the registry. It does not change after create, so getPath and
    // getExecutablePath read it without the lock.
    std::string path;
    int32_t retainCount = 1;
    void* handle = nullptr;
};

namespace
{

struct Registry
{
    std::mutex mutex;
    // Plain pointers without a retain of their own: an entry lasts until release takes the count
    // to zero.
    std::map<std::string, PlatformBundle*> bundles;
    // Open resource maps: reference number -> the bundle's Resources folder.
    std::map<int16_t, std::string> resourceMaps;
    int16_t lastResourceMap = 0;
};

Registry& registry()
{
    static Registry* instance = new Registry;  // outlives every static destructor
    return *instance;
}

std::string withoutTrailingSlashes(std::string path)
{
    // Stops at one character, so "/" stays "/" while "/a/b//" becomes "/a/b".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

bool isFolder(const std::string& path)
{
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string bundleHomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return home;
    struct passwd entry;
    struct passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return "/";
}

}  // namespace

namespace platformbundle
{

PlatformBundleRef create(const char* path)
{
    if (!path || !path[0])
        return nullptr;
    const std::string key = withoutTrailingSlashes(path);
    // Tested before the lookup, so a folder that has vanished gives null even if a bundle for it
    // is still registered.
    if (!isFolder(key))
        return nullptr;
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto found = r.bundles.find(key);
    if (found != r.bundles.end())
    {
        // Counted under the same lock as the lookup, so a release on another thread cannot free
        // the bundle in between.
        ++found->second->retainCount;
        return found->second;
    }
    auto* bundle = new PlatformBundle;
    bundle->path = key;
    r.bundles.emplace(key, bundle);
    return bundle;
}

PlatformBundleRef retain(PlatformBundleRef bundle)
{
    if (bundle)
    {
        std::lock_guard<std::mutex> lock(registry().mutex);
        ++bundle->retainCount;
    }
    return bundle;
}

void release(PlatformBundleRef bundle)
{
    if (!bundle)
        return;
    Registry& r = registry();
    std::unique_lock<std::mutex> lock(r.mutex);
    if (--bundle->retainCount > 0)
        return;
    // Erased while still locked, so create cannot hand out a bundle whose count is zero. The lock
    // is dropped before dlclose because unloading runs the library's own clean-up code, which
    // would deadlock if it called back into the registry.
    r.bundles.erase(bundle->path);
    lock.unlock();
    if (bundle->handle)
        dlclose(bundle->handle);
    delete bundle;
}

int32_t getRetainCount(PlatformBundleRef bundle)
{
    if (!bundle)
        return 0;
    std::lock_guard<std::mutex> lock(registry().mutex);
    return bundle->retainCount;
}

std::string getPath(PlatformBundleRef bundle)
{
    return bundle ? bundle->path : std::string();
}

namespace
{

// Info.plist files bigger than this are not read.
constexpr std::streamsize kMaxInfoBytes = 1 << 20;

// The executable's name from the bundle's Contents/Info.plist
// (CFBundleExecutable), or "" when the file, the key or a usable name (one
// file name: no '/', not "." or "..") is missing.
std::string infoExecutableName(const std::string& bundlePath)
{
    const std::string name = readInfoString(bundlePath + "/Contents", "CFBundleExecutable");
    // The name becomes part of a path: a '/' or ".." could lead out of Contents/Linux, and a null
    // character would cut the path short at c_str().
    if (name == "." || name == ".." || name.find('/') != std::string::npos || name.find('\0') != std::string::npos)
        return std::string();
    return name;
}

}  // namespace

std::string readInfoString(const std::string& contentsFolder, const char* key)
{
    if (!key || contentsFolder.empty())
        return std::string();
    std::ifstream in(contentsFolder + "/Info.plist", std::ios::binary);
    if (!in)
        return std::string();
    // Read as long as it is (a buffer of the largest size would be filled
    // and mapped for a file of a few hundred bytes).
    std::string xml;
    char part[4096];
    // The last, short read fails but still delivers bytes: for a file of 5000 bytes the reads give
    // 4096, then 904, then 0, which ends the loop.
    while (in.read(part, sizeof part) || in.gcount() > 0)
    {
        xml.append(part, size_t(in.gcount()));
        if (xml.size() > size_t(kMaxInfoBytes))
            return std::string();
    }
    orv::PlistValue info;
    if (orv::PlistValue::parseXml(xml, info) != 0)
        return std::string();
    const orv::PlistValue* value = info.find(key);
    if (!value || value->kind != orv::PlistValue::Kind::String)
        return std::string();
    return value->text;
}

std::string getExecutablePath(PlatformBundleRef bundle)
{
    if (!bundle)
        return std::string();
    // A renamed bundle folder keeps its executable's name in Info.plist.
    if (const std::string name = infoExecutableName(bundle->path); !name.empty())
        return bundle->path + "/Contents/Linux/" + name + ".so";
    // For "/plugins/Echo.v2.bundle" the name is "Echo.v2.bundle", and cutting at its last dot
    // leaves "Echo.v2". A dot in first place is kept, or ".bundle" would leave no name.
    const size_t slash = bundle->path.find_last_of('/');
    std::string name = slash == std::string::npos ? bundle->path : bundle->path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        name.resize(dot);
    return bundle->path + "/Contents/Linux/" + name + ".so";
}

bool loadExecutable(PlatformBundleRef bundle)
{
    if (!bundle)
        return false;
    std::lock_guard<std::mutex> lock(registry().mutex);
    // getExecutablePath takes no lock, so it can run with this one held. A failed dlopen leaves
    // handle null, and the next call tries again.
    if (!bundle->handle)
        bundle->handle = dlopen(getExecutablePath(bundle).c_str(), RTLD_NOW | RTLD_LOCAL);
    return bundle->handle != nullptr;
}

// Loads are not counted, so one unload undoes any number of them. Pointers from getFunctionPointer
// must not be used afterwards.
void unloadExecutable(PlatformBundleRef bundle)
{
    if (!bundle)
        return;
    std::lock_guard<std::mutex> lock(registry().mutex);
    if (bundle->handle)
    {
        dlclose(bundle->handle);
        bundle->handle = nullptr;
    }
}

bool isExecutableLoaded(PlatformBundleRef bundle)
{
    if (!bundle)
        return false;
    std::lock_guard<std::mutex> lock(registry().mutex);
    return bundle->handle != nullptr;
}

void* getFunctionPointer(PlatformBundleRef bundle, const char* name)
{
    if (!bundle || !name)
        return nullptr;
    std::lock_guard<std::mutex> lock(registry().mutex);
    return bundle->handle ? dlsym(bundle->handle, name) : nullptr;
}

int16_t openResourceMap(PlatformBundleRef bundle)
{
    if (!bundle)
        return 0;
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // The next number not in use, 1 to 32767.
    for (int32_t tried = 0; tried < 32767; ++tried)
    {
        // 32767 goes back to 1, so the number neither overflows nor becomes 0, which means no map.
        // emplace adds nothing when the number is taken, and the loop moves on.
        r.lastResourceMap = int16_t(r.lastResourceMap == 32767 ? 1 : r.lastResourceMap + 1);
        if (r.resourceMaps.emplace(r.lastResourceMap, bundle->path + "/Contents/Resources").second)
            return r.lastResourceMap;
    }
    return 0;
}

void closeResourceMap(PlatformBundleRef, int16_t map)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.resourceMaps.erase(map);
}

std::string getResourceMapFolder(int16_t map)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto found = r.resourceMaps.find(map);
    return found != r.resourceMaps.end() ? found->second : std::string();
}

std::string getResourceFile(const std::string& resourcesFolder, const char* type, int32_t id)
{
    if (resourcesFolder.empty() || id < 0 || !type || std::strlen(type) != 4)
        return std::string();
    // A type names one folder: no separator, no dot that could climb.
    for (const char* c = type; *c; ++c)
        if (*c == '/' || *c == '.' || static_cast<unsigned char>(*c) < 0x20)
            return std::string();
    // "/b/Resources/", "PICT" and 128 give "/b/Resources/PICT/128"; whether the file exists is not
    // checked.
    return withoutTrailingSlashes(resourcesFolder) + "/" + type + "/" + std::to_string(id);
}

std::string getMainBundlePath()
{
    char* resolved = realpath("/proc/self/exe", nullptr);
    if (!resolved)
        return std::string();
    std::string program(resolved);
    std::free(resolved);
    const size_t slash = program.find_last_of('/');
    if (slash == std::string::npos)
        return std::string();
    const std::string folder = slash == 0 ? std::string("/") : program.substr(0, slash);
    const std::string suffix = "/Contents/Linux";
    // Turns the folder /opt/Echo/Contents/Linux into /opt/Echo. The strict size test keeps a
    // program that lies in /Contents/Linux itself from giving an empty path.
    if (folder.size() > suffix.size() && folder.compare(folder.size() - suffix.size(), suffix.size(), suffix) == 0)
        return folder.substr(0, folder.size() - suffix.size());
    return folder;
}

void* addImage(const char* pathOrName)
{
    if (!pathOrName || !pathOrName[0])
        return nullptr;
    return dlopen(pathOrName, RTLD_NOW | RTLD_LOCAL);
}

void* lookupImageSymbol(void* image, const char* name)
{
    if (!image || !name)
        return nullptr;
    return dlsym(image, name);
}

std::string getImagePathOf(const void* address)
{
    Dl_info info;
    struct link_map* map = nullptr;
    if (!address || dladdr1(address, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0 || !info.dli_fname)
        return std::string();
    // The main program is named as it was started, or not at all; the
    // kernel knows its real path. Other images carry the name they were
    // opened by.
    void* self = dlopen(nullptr, RTLD_NOW | RTLD_NOLOAD);
    struct link_map* mainMap = nullptr;
    if (self)
    {
        // The main program's link map, to compare with the one dladdr1 found for address. It stays
        // valid after dlclose, as the main program is never unloaded.
        dlinfo(self, RTLD_DI_LINKMAP, &mainMap);
        dlclose(self);
    }
    const char* name = (map && map == mainMap) || !info.dli_fname[0] ? "/proc/self/exe" : info.dli_fname;
    char* resolved = realpath(name, nullptr);
    if (!resolved)
        return info.dli_fname;
    std::string path(resolved);
    std::free(resolved);
    return path;
}

std::string getApplicationSupportFolder(int32_t domain)
{
    if (domain == kLocalDomain)
        return "/usr/local/share";
    if (domain != kUserDomain)
        return std::string();
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/')
        return withoutTrailingSlashes(data);
    std::string home = withoutTrailingSlashes(bundleHomeFolder());
    // A home of "/" is dropped, so the result is "/.local/share" and not "//.local/share".
    return (home == "/" ? std::string() : home) + "/.local/share";
}

}  // namespace platformbundle

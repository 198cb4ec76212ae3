#pragma once
// Code bundles and shared images on the dynamic loader.
//
// A bundle is a folder "Name.bundle" whose shared object lies at
// "Contents/Linux/<executable>.so", the executable named in its
// Contents/Info.plist (else the folder's Name). A bundle object is made per folder and shared:
// creating one for a folder that already has one returns it with its retain
// count raised. Loading its executable opens the shared object with dlopen
// (once, however often it is asked), unloading closes it with dlclose; the
// object itself goes when its last retain is released (which also unloads
// the executable). Exported functions are found by name with dlsym.
//
// Images are shared objects opened by path or name without a bundle around
// them; they stay open for the rest of the process.
//
// Every call is safe from any thread.

#include <cstdint>
#include <string>

struct PlatformBundle;
using PlatformBundleRef = PlatformBundle*;

namespace platformbundle
{

// The bundle for the folder at path (a trailing '/' is ignored), with one
// retain for the caller; null when path is null or empty or names no folder.
PlatformBundleRef create(const char* path);
// Raises the retain count; returns the bundle.
PlatformBundleRef retain(PlatformBundleRef bundle);
// Lowers the retain count; the last release unloads and frees the bundle.
void release(PlatformBundleRef bundle);
int32_t getRetainCount(PlatformBundleRef bundle);

// The bundle folder's path as given to create.
std::string getPath(PlatformBundleRef bundle);
// The path of the shared object: <bundle>/Contents/Linux/<name>.so, where
// name is the executable's name in Contents/Info.plist (CFBundleExecutable),
// so that a renamed bundle folder still loads; without one, the folder's
// name without its extension.
std::string getExecutablePath(PlatformBundleRef bundle);

// The text of key in the Info.plist of a bundle's Contents folder; "" when
// the file cannot be read, the key is missing or its value is no string.
std::string readInfoString(const std::string& contentsFolder, const char* key);

// Opens the shared object (RTLD_NOW | RTLD_LOCAL); true when it is open.
bool loadExecutable(PlatformBundleRef bundle);
void unloadExecutable(PlatformBundleRef bundle);
bool isExecutableLoaded(PlatformBundleRef bundle);
// The exported function name of the loaded executable, or null.
void* getFunctionPointer(PlatformBundleRef bundle, const char* name);

// A bundle's resource map stands for its numbered resources, kept one file
// each at Contents/Resources/<type>/<id> (the four-character type, the id in
// decimal). Opening answers a reference number of 1 or more, or 0 (no map)
// for a null bundle; closing forgets the number (nothing for 0 or an
// unknown one).
int16_t openResourceMap(PlatformBundleRef bundle);
void closeResourceMap(PlatformBundleRef bundle, int16_t map);
// The Resources folder of an open map; "" for 0 or an unknown number.
std::string getResourceMapFolder(int16_t map);
// The file of the resource of type and id in a bundle's Resources folder;
// "" for an empty folder, a negative id or a type that is no four plain
// characters.
std::string getResourceFile(const std::string& resourcesFolder, const char* type, int32_t id);

// The running program's own bundle: <bundle> when the program lies at
// <bundle>/Contents/Linux/<name>, else the program's own folder; "" when
// the program's file cannot be told.
std::string getMainBundlePath();

// Opens a shared object by path or name (the loader's search rules apply to
// a name without '/'); null, instead of stopping the process, when it
// cannot be opened.
void* addImage(const char* pathOrName);
// The symbol's address in the image, or null.
void* lookupImageSymbol(void* image, const char* name);
// The path of the image that holds address, or "" when it is unknown.
std::string getImagePathOf(const void* address);

// The Application Support folders, domain 1 the local one and 2 the user's:
// "/usr/local/share", and $XDG_DATA_HOME (an absolute value only) or
// ~/.local/share. "" for any other domain.
enum Domain : int32_t
{
    kLocalDomain = 1,
    kUserDomain = 2,
};
std::string getApplicationSupportFolder(int32_t domain);

}  // namespace platformbundle

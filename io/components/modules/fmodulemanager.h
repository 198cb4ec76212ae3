#pragma once
// FModuleManager: finds module bundles in a folder tree, loads them and
// keeps, in the defaults store, one cache group per module that lets a later
// run register an unchanged module's classes without loading it.
//
// What a module object is, how its classes are read from the cache and how
// they are registered live are the hooks a concrete manager implements (the
// component registry is the one in the system). The manager's name is also
// the name of its folder, inside the bundle's "Contents" folder, and the
// first part of its cache group names.
//
// Not reference counted; no locks (used from the thread that loads the
// system and from the GUI thread).

#include <cstdint>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/text/ftypesstring.h"

class CmObject;
class FDefaults;
class FFileType;
class FModuleBase;
class FPath;
class UMenu;
class UStringListValue;

class FModuleManager
{
public:
    static constexpr int32_t kCacheVersion = 1;

    explicit FModuleManager(const char* name);
    FModuleManager(const FModuleManager&) = delete;
    FModuleManager& operator=(const FModuleManager&) = delete;
    // Releases every module (each unloads as it goes).
    virtual ~FModuleManager();

    // ----- hooks ------------------------------------------------------------
    // "Module": Mac type "BNDL", extension "bundle".
    virtual const FFileType& getModuleFileType();
    // A native package path, or a path whose file type matches the module
    // file type.
    virtual bool isModule(FPath& path);
    // A new module for path; null here.
    virtual FModuleBase* createModule(const FPath& path);
    // Registers the module's classes from its cache group; false here.
    virtual bool readModuleCache(FDefaults* group, FModuleBase* module);
    // Registers the module's classes live and fills its cache group (which
    // may be null: nothing is cached then); true here.
    virtual bool registerModule(FDefaults* group, FModuleBase* module);

    // ----- the module list ------------------------------------------------------
    int32_t getModuleCount() const;
    FModuleBase* getModule(int32_t index) const;
    // Takes the module out of the list; the caller owns the reference.
    FModuleBase* takeModule(int32_t index);
    // The first module whose name equals name (default case mode), or -1.
    int32_t indexOfModule(const char* name) const;
    FModuleBase* findModule(const char* name) const;
    // A menu with one command item per module (title = name, command =
    // index); null without the GUI hook.
    UMenu* createModulesMenu(CmObject* target) const;
    // A string list: firstEntry and the separator "~-~" when firstEntry is
    // given, then every module's name; null without the GUI hook.
    UStringListValue* getModuleNames(const char* firstEntry) const;

    // ----- finding modules ----------------------------------------------------------
    // Adds the module at path (from its cache or live); false when an equal
    // module is listed already or neither way registers it.
    bool addModule(const FPath& path);
    // Walks the folder tree and adds every module found (by fileType when
    // given, else by isModule); the number added. 0 for a missing folder.
    int32_t scanFolder(const FPath& folder, const FFileType* fileType);
    // Scans the folder named like the manager inside the bundle's
    // "Contents" folder, once; the number added (0 once scanned).
    int32_t scanOwnFolder();
    // Clears the scanned flag and scans the own folder again.
    int32_t rescan();
    bool isScanned() const { return scanned; }

    // The cache group of the module at modulePath: for a module inside the
    // own folder the manager's name, the folder texts below the own folder
    // and the module's name ("Components/Example", "Components/Sub/Example");
    // for any other the manager's name, '\' and the module's name.
    void getCacheGroupName(const FPath& modulePath, FTypes::String& out) const;
    // The location of path below the folder being scanned ("" for a module
    // directly inside it, "Sub" one folder down); false, empty, outside a
    // scan or outside the scanned folder.
    bool getRelativePath(const FPath* path, FTypes::String& out) const;

    const FTypes::String& getName() const { return name; }

protected:
    // The native path of the own folder (a new object the caller releases);
    // null before the platform has filled the bundle's "Contents" folder.
    FPath* newOwnFolderPath() const;
    // The file's modification time in seconds (0 when unknown).
    static int64_t getModificationTime(FPath& path);

    CmLinkedList modules;
    FTypes::String name;
    int32_t cacheVersion = kCacheVersion;
    bool scanned = false;
    const FPath* scanFolderPath = nullptr;

private:
    // The module's cache group in the program-wide defaults pool, made when
    // absent; null when the pool gives none (it was closed).
    FDefaults* getCacheGroup(FModuleBase* module, FTypes::String& groupName) const;
    // Appends the module when its cache group can be used.
    bool readCachedModule(FModuleBase* module);
    // Registers the module live, writes its cache group and appends it.
    bool registerAndCache(FModuleBase* module);
    // Adds a module made for path: reads the cache or registers it live.
    // False (the module released) when it is listed already or neither works.
    bool acceptModule(FModuleBase* module);
};

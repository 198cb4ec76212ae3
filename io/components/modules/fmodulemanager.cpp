/*
 * Turns paths into registered modules. A scan walks a folder, createModule makes an object for an
 * accepted entry, and acceptModule puts it in the list either from its cache group, when the
 * stored time still matches the file, or by registering it live and stamping the group. The
 * concrete hooks do the reading and registering; the default createModule makes nothing.
 * scanFolderPath is set only during a walk, so getRelativePath answers only for hooks running
 * inside one.
 */
#include "io/components/modules/fmodulemanager.h"

#include "io/components/registry/fcomponenthooks.h"
#include "io/components/modules/fmodulebase.h"
#include "base/object/cmref.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/fdefaults.h"
#include "base/values/cmtime.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/filesystem/iterators/frecursivefileiterator.h"
#include "base/filetypes/ffiletype.h"
#include "io/paths/fnpath.h"

FModuleManager::FModuleManager(const char* name) : name(name)
{
    modules.setOwnership(1);
}

FModuleManager::~FModuleManager()
{
    modules.removeAll();
}

const FFileType& FModuleManager::getModuleFileType()
{
    static const FFileType moduleType("Module", "BNDL", "bundle", "bundle");
    return moduleType;
}

bool FModuleManager::isModule(FPath& path)
{
    if (path.isKindOf("FNPath") && path.getType() == FPath::kPackage)
        return true;
    return path.getFileType().matches(getModuleFileType());
}

FModuleBase* FModuleManager::createModule(const FPath&)
{
    return nullptr;
}

bool FModuleManager::readModuleCache(FDefaults*, FModuleBase*)
{
    return false;
}

bool FModuleManager::registerModule(FDefaults*, FModuleBase*)
{
    return true;
}

int32_t FModuleManager::getModuleCount() const
{
    return modules.getCount();
}

FModuleBase* FModuleManager::getModule(int32_t index) const
{
    return static_cast<FModuleBase*>(modules.at(index));
}

FModuleBase* FModuleManager::takeModule(int32_t index)
{
    FModuleBase* module = getModule(index);
    if (!module)
        return nullptr;
    // Counted up before the removal, because the list gives up its own reference there and the
    // module could be destroyed before it is returned.
    module->incrementRefCount();
    modules.removeAt(index);
    return module;
}

int32_t FModuleManager::indexOfModule(const char* moduleName) const
{
    FTypes::String text;
    for (int32_t i = 0; i < modules.getCount(); ++i)
    {
        getModule(i)->getName(text);
        if (text.compareCString(moduleName, 0) == 0)
            return i;
    }
    return -1;
}

FModuleBase* FModuleManager::findModule(const char* moduleName) const
{
    const int32_t index = indexOfModule(moduleName);
    return index >= 0 ? getModule(index) : nullptr;
}

UMenu* FModuleManager::createModulesMenu(CmObject* target) const
{
    FComponentGuiHook* gui = FComponentGuiHook::get();
    if (!gui)
        return nullptr;
    UMenu* menu = gui->newMenu();
    if (!menu)
        return nullptr;
    FTypes::String text;
    for (int32_t i = 0; i < modules.getCount(); ++i)
    {
        getModule(i)->getName(text);
        // The command number is the list index at this moment, so a menu kept across takeModule
        // can point at another module.
        gui->addCommandItem(menu, text.text() ? text.text() : "", i, target, nullptr);
    }
    return menu;
}

UStringListValue* FModuleManager::getModuleNames(const char* firstEntry) const
{
    FComponentGuiHook* gui = FComponentGuiHook::get();
    if (!gui)
        return nullptr;
    UStringListValue* list = gui->newStringList();
    if (!list)
        return nullptr;
    if (firstEntry)
    {
        gui->appendString(list, firstEntry);
        // With a first entry, two lines precede the modules: module 0 is at list position 2,
        // module 1 at 3.
        gui->appendString(list, "~-~");
    }
    FTypes::String text;
    for (int32_t i = 0; i < modules.getCount(); ++i)
    {
        getModule(i)->getName(text);
        gui->appendString(list, text.text() ? text.text() : "");
    }
    return list;
}

bool FModuleManager::acceptModule(FModuleBase* module)
{
    // The creator's count: the module list takes it over when the module is
    // accepted, otherwise it goes on return.
    auto owned = CmRef<FModuleBase>::adopt(module);
    // The order matters: duplicates are refused before anything is registered, the cache is tried
    // next, and live registration is the fallback. Either way of succeeding has already appended
    // the module, so detach() leaves the creator's reference to the list; on false, owned releases
    // it.
    if (modules.containsEqual(module) || (!readCachedModule(module) && !registerAndCache(module)))
        return false;
    (void)owned.detach();
    return true;
}

bool FModuleManager::addModule(const FPath& path)
{
    FModuleBase* module = createModule(path);
    return module && acceptModule(module);
}

int32_t FModuleManager::scanOwnFolder()
{
    if (scanned)
        return 0;
    FApplicationHook* application = FApplicationHook::get();
    if (application)
        application->showStatusText(name.text() ? name.text() : "");
    // Set before the walk and whatever its outcome, so a missing folder is not looked for again
    // until rescan().
    scanned = true;
    int32_t count = 0;
    if (auto folder = CmRef<FPath>::adopt(newOwnFolderPath()))
        count = scanFolder(*folder, nullptr);
    // Asked for again instead of reusing the pointer from before the scan, so a hook that came or
    // went meanwhile is handled.
    if ((application = FApplicationHook::get()))
        application->showStatusText("");
    return count;
}

int32_t FModuleManager::rescan()
{
    scanned = false;
    return scanOwnFolder();
}

FPath* FModuleManager::newOwnFolderPath() const
{
    auto path = CmRef<FNPath>::adopt(new FNPath(FPath::kFolder));
    path->setName(name.text());
    if (!path->setFolderLocation(FNPath::kBundleContentsFolder, nullptr, false))
        return nullptr;
    return path.detach();
}

int64_t FModuleManager::getModificationTime(FPath& path)
{
    FNFileSystem* fileSystem = FNFileSystem::getNative();
    CmTime modified;
    if (!fileSystem || !fileSystem->getDates(path, &modified, nullptr))
        return 0;
    return modified.getSeconds();
}

void FModuleManager::getCacheGroupName(const FPath& modulePath, FTypes::String& out) const
{
    FTypes::String ownText;
    if (auto ownFolder = CmRef<FPath>::adopt(newOwnFolderPath()))
        ownFolder->getFullPath(ownText);
    FTypes::String folderText;
    modulePath.getFolderText(folderText);
    FTypes::String moduleName;
    modulePath.getNameWithoutExtension(moduleName, false);

    out.assignString(name);
    const int32_t ownLength = ownText.length();
    // With own folder "/A/Components" (13 characters) and folder text "/A/Components/Sub/", the
    // rest is "/Sub/" and the result "Components/Sub/Example". The separators come from the folder
    // text, so none is added here.
    if (ownLength > 0 && folderText.length() >= ownLength &&
        folderText.compareCStringN(ownText.text(), ownLength, 0) == 0)
    {
        out.appendCString(folderText.text() + ownLength);
        out.appendString(moduleName);
    }
    else
    {
        out.appendCString("\\");
        out.appendString(moduleName);
    }
}

bool FModuleManager::getRelativePath(const FPath* path, FTypes::String& out) const
{
    out.assignCString(nullptr);
    if (!scanFolderPath || !path)
        return false;
    FTypes::String location;
    if (path->getType() == FPath::kFile || path->getType() == FPath::kPackage)
    {
        path->getFolderText(location);
        // Drops the closing separator so that a file's folder compares like a folder's full path.
        if (location.length() > 0)
            location.removeRange(location.length() - 1, 1);
    }
    else
    {
        path->getFullPath(location);
    }
    FTypes::String scanText;
    scanFolderPath->getFullPath(scanText);
    const int32_t scanLength = scanText.length();
    if (location.length() < scanLength || location.compareCStringN(scanText.text(), scanLength, 2) != 0)
        return false;
    // Cuts the scanned folder and the separator after it: with 13 characters scanned,
    // "/A/Components/Sub" (17) loses 14 and leaves "Sub". A location equal to the scanned folder
    // is only 13 long, so the cut is limited to 13 and the text becomes empty.
    const int32_t cut = scanLength + 1 < location.length() ? scanLength + 1 : location.length();
    out.assignString(location);
    out.removeRange(0, cut);
    return true;
}

FDefaults* FModuleManager::getCacheGroup(FModuleBase* module, FTypes::String& groupName) const
{
    FDefaultPool* pool = FDefaultPool::get();
    // Without a pool or a path there is no group; the module can still be registered live, just
    // uncached.
    if (!pool || !module->getPath())
        return nullptr;
    getCacheGroupName(*module->getPath(), groupName);
    return pool->getGroup(groupName.text(), cacheVersion, true);
}

bool FModuleManager::readCachedModule(FModuleBase* module)
{
    FTypes::String groupName;
    FDefaults* group = getCacheGroup(module, groupName);
    if (!group)
        return false;
    // "LastModified" is a 32-bit value: the low 32 bits of the file time.
    int32_t stored = 0;
    group->getInt("LastModified", &stored);
    const auto modified = static_cast<uint32_t>(getModificationTime(*module->getPath()));
    // Both sides are compared as unsigned 32-bit values: a time of 3000000000 is stored as
    // -1294967296 and converts back to 3000000000. readModuleCache is tried only when the times
    // match.
    if (static_cast<uint32_t>(stored) == modified && readModuleCache(group, module))
    {
        modules.append(module);
        return true;
    }
    // The outdated or unreadable group is removed, so that registerAndCache, which runs next,
    // fills a new one.
    if (FDefaultPool* pool = FDefaultPool::get())
        pool->removeGroup(groupName.text(), cacheVersion);
    return false;
}

bool FModuleManager::registerAndCache(FModuleBase* module)
{
    FTypes::String groupName;
    FDefaults* group = getCacheGroup(module, groupName);
    if (!registerModule(group, module))
        return false;
    // Stamped only after registration succeeded, since a matching time is what lets a later run
    // use the group.
    if (group && module->getPath())
        group->setInt("LastModified",
                      static_cast<int32_t>(static_cast<uint32_t>(getModificationTime(*module->getPath()))));
    modules.append(module);
    return true;
}

int32_t FModuleManager::scanFolder(const FPath& folder, const FFileType* fileType)
{
    FNFileSystem* fileSystem = FNFileSystem::getNative();
    auto start = CmRef<FPath>::adopt(static_cast<FPath*>(folder.clone()));
    if (!fileSystem || !fileSystem->folderExists(*start))
        return 0;
    scanFolderPath = &folder;
    int32_t count = 0;
    // The walk takes over the cloned start path; folder itself must outlive the loop because
    // scanFolderPath points to it.
    FRecursiveFileIterator walk(start.detach());
    while (FPath* entry = walk.next())
    {
        const bool accepted = fileType ? entry->getFileType().matches(*fileType) : isModule(*entry);
        if (!accepted)
            continue;
        FModuleBase* module = createModule(*entry);
        if (module && acceptModule(module))
            ++count;
    }
    scanFolderPath = nullptr;
    return count;
}

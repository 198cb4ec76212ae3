// FComponentRegistry: the plug-in classes of module bundles, registered live
// from a module's factory, from the module cache in the defaults store, or
// from a factory that a loaded component hands over; the initialisation
// hooks and the list of rejected modules.

#include <cstdio>
#include <cstring>
#include <vector>

#include "io/components/registry/fcomponenthooks.h"
#include "io/components/registry/fcomponentregistry.h"
#include "io/components/modules/fmodule.h"
#include "io/components/registry/fplugincomponent.h"
#include "io/components/registry/ipluginithook.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "io/settings/defaults/fdefaults.h"
#include "io/paths/fnpath.h"

namespace
{

// The list is built on the first call, so a hook can be added while other static objects are still
// being set up. A hook has to stay alive while it is listed, because registerModule and
// readModuleCache call through the stored pointers.
CmTLinkedList<IPluginInitHook*>& initHooks()
{
    static CmTLinkedList<IPluginInitHook*> hooks;
    return hooks;
}

// Owned once the first path is added.
CmLinkedList& rejectedModules()
{
    static CmLinkedList paths;
    return paths;
}

// The factory's class record at index: the full record when the extended
// factory is at hand, else the first 116 bytes.
void fillClassInfo(IModuleClassFactory* factory, IModuleClassFactory2* factory2, int32_t index, ModuleClassInfo2& info)
{
    // The record is cleared first because the plain getClassInfo fills only its leading part: the
    // fields that just the extended record has, such as the version, then read as empty texts or
    // 0.
    std::memset(&info, 0, sizeof info);
    if (factory2)
        factory2->getClassInfo2(index, &info);
    else
        factory->getClassInfo(index, reinterpret_cast<ModuleClassInfo*>(&info));
}

// The factory's extended face (with the reference the query added), or null.
CmRef<IModuleClassFactory2> extendedFactory(IModuleClassFactory* factory)
{
    void* face = nullptr;
    if (factory->queryInterface(IModuleClassFactory2::iid, &face) != kResultOk)
        return nullptr;
    // The query has already added a reference, so adopt takes that one over without adding
    // another.
    return CmRef<IModuleClassFactory2>::adopt(static_cast<IModuleClassFactory2*>(face));
}

// A text of a fixed-size record field, which need not be terminated.
FTypes::String fieldText(const char* field, size_t size)
{
    // The length stops at the field's size, so a 64-byte field filled to its last byte gives 64
    // characters and nothing behind it is read.
    return FTypes::String(field, static_cast<int32_t>(strnlen(field, size)));
}

// "Class 07 - CID": the class index with at least two digits.
FTypes::String classKey(int32_t index, const char* key)
{
    FTypes::String text;
    // Two digits are a minimum, not a limit: index 123 gives "Class 123 - CID". Writer and reader
    // both build their keys here, so a changed format makes stored class records unreadable.
    text.printf("Class %02i - %s", static_cast<int>(index), key);
    return text;
}

void writeFactoryKeys(FDefaults* group, const ModuleFactoryInfo& info, int32_t classCount)
{
    group->setString("Vendor", fieldText(info.vendor, sizeof info.vendor).text());
    group->setString("Url", fieldText(info.url, sizeof info.url).text());
    group->setString("Email", fieldText(info.email, sizeof info.email).text());
    group->setInt("Flags", info.flags);
    // A count of -1 marks a factory whose classes must not be taken from the cache, as
    // readModuleCache accepts only counts above 0.
    group->setInt("NumClasses", (info.flags & ModuleFactoryInfo::kClassesDiscardable) ? -1 : classCount);
}

// The key names must match those in readClassKeys. Of these, "CID", "Cardinality", "Category" and
// "Name" are required when reading; without the others the record is still accepted.
void writeClassKeys(FDefaults* group, int32_t index, const ModuleClassInfo2& info)
{
    char hex[FUID::kHexStringSize];
    FUID(info.cid).toHexString(hex);
    group->setString(classKey(index, "CID").text(), hex);
    group->setInt(classKey(index, "Cardinality").text(), info.cardinality);
    group->setString(classKey(index, "Category").text(), fieldText(info.category, sizeof info.category).text());
    group->setString(classKey(index, "Name").text(), fieldText(info.name, sizeof info.name).text());
    // The store takes signed integers. The bits survive the trip: 0x80000000 is stored as
    // -2147483648 and readClassKeys casts it back to 0x80000000.
    group->setInt(classKey(index, "ClassFlags").text(), static_cast<int32_t>(info.classFlags));
    group->setString(classKey(index, "SubCategories").text(),
                     fieldText(info.subCategories, sizeof info.subCategories).text());
    group->setString(classKey(index, "Vendor").text(), fieldText(info.vendor, sizeof info.vendor).text());
    group->setString(classKey(index, "Version").text(), fieldText(info.version, sizeof info.version).text());
    group->setString(classKey(index, "SdkVersion").text(), fieldText(info.sdkVersion, sizeof info.sdkVersion).text());
}

// Copies a stored text into a fixed-size field (always terminated).
void copyText(char* field, size_t size, const char* text)
{
    // A missing text leaves the field as the caller cleared it. One that is too long is cut: a
    // 32-byte field keeps 31 characters and the terminator.
    if (text)
        std::snprintf(field, size, "%s", text);
}

// The class record of index from the cache; false when "CID",
// "Cardinality", "Category" or "Name" is missing or the CID is no 32-digit
// hexadecimal text.
bool readClassKeys(FDefaults* group, int32_t index, ModuleClassInfo2& info)
{
    // Cleared first so that optional keys which are absent leave empty texts and zero flags.
    std::memset(&info, 0, sizeof info);
    FUID cid;
    const char* hex = group->getString(classKey(index, "CID").text());
    int32_t cardinality = 0;
    const char* category = group->getString(classKey(index, "Category").text());
    const char* name = group->getString(classKey(index, "Name").text());
    // The required values are all checked before the first one is stored, so a rejected record
    // stays zeroed.
    if (!hex || !cid.fromHexString(hex) || !group->getInt(classKey(index, "Cardinality").text(), &cardinality) ||
        !category || !name)
        return false;
    cid.toBytes(info.cid);
    info.cardinality = cardinality;
    copyText(info.category, sizeof info.category, category);
    copyText(info.name, sizeof info.name, name);
    int32_t classFlags = 0;
    if (group->getInt(classKey(index, "ClassFlags").text(), &classFlags))
        info.classFlags = static_cast<uint32_t>(classFlags);
    copyText(info.subCategories, sizeof info.subCategories, group->getString(classKey(index, "SubCategories").text()));
    copyText(info.vendor, sizeof info.vendor, group->getString(classKey(index, "Vendor").text()));
    copyText(info.version, sizeof info.version, group->getString(classKey(index, "Version").text()));
    copyText(info.sdkVersion, sizeof info.sdkVersion, group->getString(classKey(index, "SdkVersion").text()));
    return true;
}

// Does nothing when there is no application object, so registration also works without one.
void showStatus(const char* text)
{
    if (FApplicationHook* application = FApplicationHook::get())
        application->showStatusText(text);
}

}  // namespace

// With constinit the ids are set at compile time and can be used by code that runs during static
// initialisation.
constinit const FUID IModuleClassFactory2::iid(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
constinit const FUID IModuleClassPaths::iid(0x7EFBD19A, 0xFA594BE2, 0xABB4325E, 0x694E2F63);

// Hooks are called in list order, and only for classes registered after they were added; earlier
// classes are not reported again.
void FComponentRegistry::addInitHook(IPluginInitHook* hook)
{
    initHooks().append(hook);
}

bool FComponentRegistry::removeInitHook(IPluginInitHook* hook)
{
    return initHooks().remove(hook);
}

// Compares by equality, not by address, since the list holds clones of the paths. A module without
// a path is not reported as rejected.
bool FComponentRegistry::isRejected(const FPath* path)
{
    return path && rejectedModules().containsEqual(path);
}

// registerModule and readModuleCache cast their module to FModule and return false for another
// class, so what is made here has to be an FModule.
FModuleBase* FComponentRegistry::createModule(const FPath& path)
{
    return new FModule(&path);
}

// Only builds the description: the caller must still pass it to addComponent, and must have
// checked that the class id is not yet registered.
FPluginComponent* FComponentRegistry::addPluginComponent(FModule* module, const ModuleClassInfo2& info)
{
    auto* description = new FPluginComponent;
    description->setModule(module);
    // Every cardinality other than kOneInstance, including unknown values read from a factory or
    // the cache, becomes kManyInstances.
    description->setCardinality(info.cardinality == ModuleClassInfo::kOneInstance
                                    ? ModuleClassInfo::kOneInstance
                                    : FComponentDescription::kManyInstances);
    description->setName(fieldText(info.name, sizeof info.name).text());
    description->setCategory(fieldText(info.category, sizeof info.category).text());
    description->setClassID(FUID(info.cid));
    description->setClassFlags(info.classFlags);
    description->setSubCategories(fieldText(info.subCategories, sizeof info.subCategories).text());
    // An empty class vendor has a meaning: FPluginComponent::getVendor then falls back to the
    // vendor of the module's factory.
    description->setClassVendor(fieldText(info.vendor, sizeof info.vendor).text());
    description->setVersion(fieldText(info.version, sizeof info.version).text());
    description->setSdkVersion(fieldText(info.sdkVersion, sizeof info.sdkVersion).text());
    FTypes::String location;
    getRelativePath(module ? module->getPath() : nullptr, location);
    description->setRelativeLocation(location.text());
    return description;
}

// Asks the live factory for its classes, registers the new ones and, with a group, writes the keys
// that readModuleCache reads. True means that at least one class was added.
bool FComponentRegistry::registerModule(FDefaults* group, FModuleBase* base)
{
    auto* module = cmCast<FModule>(base);
    // Tested before getFactory, so a rejected module is not loaded again.
    if (!module || isRejected(module->getPath()))
        return false;

    bool registered = false;
    IModuleClassFactory* factory = module->getFactory(true);
    if (factory && factory->countClasses() > 0)
    {
        ModuleFactoryInfo factoryInfo;
        // The result of getFactoryInfo is not looked at; clearing the record first means that a
        // call which fills nothing leaves empty texts and no flags.
        std::memset(&factoryInfo, 0, sizeof factoryInfo);
        factory->getFactoryInfo(&factoryInfo);
        module->setFactoryInfo(factoryInfo);
        if (group)
            writeFactoryKeys(group, factoryInfo, factory->countClasses());
        // Classes of a discardable factory are registered like others, but only the factory keys
        // are written to the group.
        const bool cacheable = (factoryInfo.flags & ModuleFactoryInfo::kClassesDiscardable) == 0;

        const CmRef<IModuleClassFactory2> factory2 = extendedFactory(factory);
        for (int32_t index = 0; index < factory->countClasses(); ++index)
        {
            ModuleClassInfo2 info;
            fillClassInfo(factory, factory2.get(), index, info);
            // The first registration of a class id wins. A skipped class is neither written to the
            // cache nor reported to the hooks.
            if (findComponentById(FUID(info.cid)))
                continue;
            if (group && cacheable)
                writeClassKeys(group, index, info);
            FPluginComponent* description = addPluginComponent(module, info);
            // Added before the hooks run, so a hook that looks the class up in the registry can
            // find it.
            addComponent(description);
            showStatus(description->getName());
            // Hooks get the class's index in the factory, which is also the number in its cache
            // keys. It counts skipped classes too: if class 0 was known already, the first call
            // has index 1.
            const CmTLinkedList<IPluginInitHook*>& hooks = initHooks();
            for (int32_t i = 0; i < hooks.getCount(); ++i)
                (*hooks.at(i))->classRegistered(module, &info, index, group);
            registered = true;
        }
    }
    // False up to here means no factory, no classes, or only class ids that were registered
    // before.
    if (registered)
        return true;
    if (const FPath* path = module->getPath())
    {
        CmLinkedList& rejected = rejectedModules();
        // Ownership is switched on before the append because the list receives a clone that nobody
        // else releases.
        rejected.setOwnership(1);
        rejected.append(path->clone());
    }
    return false;
}

// Registers the module's classes from the stored keys without asking for its factory, so the
// module need not be loaded. False means that the cache gave no classes and none were registered.
bool FComponentRegistry::readModuleCache(FDefaults* group, FModuleBase* base)
{
    auto* module = cmCast<FModule>(base);
    if (!group || !module)
        return false;
    ModuleFactoryInfo factoryInfo;
    std::memset(&factoryInfo, 0, sizeof factoryInfo);
    copyText(factoryInfo.vendor, sizeof factoryInfo.vendor, group->getString("Vendor"));
    copyText(factoryInfo.url, sizeof factoryInfo.url, group->getString("Url"));
    copyText(factoryInfo.email, sizeof factoryInfo.email, group->getString("Email"));
    group->getInt("Flags", &factoryInfo.flags);
    // Set before the checks below, so the module keeps the cached vendor texts and flags even when
    // this function returns false.
    module->setFactoryInfo(factoryInfo);
    if (factoryInfo.flags & ModuleFactoryInfo::kClassesDiscardable)
        return false;
    int32_t classCount = 0;
    // Also turns away the -1 that writeFactoryKeys stores for discardable classes.
    if (!group->getInt("NumClasses", &classCount) || classCount <= 0)
        return false;

    // Every class must be complete before any is registered. The records
    // grow with the classes found, so a forged count costs nothing.
    std::vector<ModuleClassInfo2> classes;
    for (int32_t index = 0; index < classCount; ++index)
    {
        ModuleClassInfo2 info;
        // One bad record drops the whole cache: with a count of 3 and no "Class 01 - CID", the
        // loop ends at index 1 and not even class 0 is registered.
        if (!readClassKeys(group, index, info))
            return false;
        classes.push_back(info);
    }
    for (int32_t index = 0; index < classCount; ++index)
    {
        const ModuleClassInfo2& info = classes[static_cast<size_t>(index)];
        // A known class id is skipped, yet the result stays true, unlike registerModule, which
        // needs at least one new class.
        if (findComponentById(FUID(info.cid)))
            continue;
        FPluginComponent* description = addPluginComponent(module, info);
        addComponent(description);
        showStatus(description->getName());
        const CmTLinkedList<IPluginInitHook*>& hooks = initHooks();
        // Hooks are told through a method of their own here, so they can tell a cached record from
        // a live one.
        for (int32_t i = 0; i < hooks.getCount(); ++i)
            (*hooks.at(i))->classRegisteredFromCache(module, &info, index, group);
    }
    return true;
}

// Adds classes for a factory that belongs to a module in the registry's list. Unlike
// registerModule it writes no cache keys, calls no hooks and shows no status text.
int32_t FComponentRegistry::registerFactory(IModuleClassFactory* factory, FUnknown* pathProvider)
{
    if (!factory)
        return kInvalidArgument;
    FModule* module = nullptr;
    for (int32_t i = 0; i < getModuleCount() && !module; ++i)
    {
        auto* candidate = cmCast<FModule>(getModule(i));
        // With false instead of true, the search does not ask modules to load; the factory must be
        // the very object that a module already holds.
        if (candidate && candidate->getFactory(false) == factory)
            module = candidate;
    }
    if (!module)
        return kInvalidArgument;

    const CmRef<IModuleClassFactory2> factory2 = extendedFactory(factory);
    CmRef<IModuleClassPaths> paths;
    if (pathProvider)
    {
        void* face = nullptr;
        if (pathProvider->queryInterface(IModuleClassPaths::iid, &face) == kResultOk)
            paths = CmRef<IModuleClassPaths>::adopt(static_cast<IModuleClassPaths*>(face));
    }
    for (int32_t index = 0; index < factory->countClasses(); ++index)
    {
        ModuleClassInfo2 info;
        fillClassInfo(factory, factory2.get(), index, info);
        if (findComponentById(FUID(info.cid)))
            continue;
        char nativePath[1024] = {};
        char displayPath[1024] = {};
        if (paths)
        {
            // A failed call may have left part of a text behind, so the buffer is emptied again
            // and counts as no path.
            if (paths->getClassPath(&info, nativePath, sizeof nativePath) != kResultOk)
                nativePath[0] = '\0';
            if (paths->getClassDisplayPath(&info, displayPath, sizeof displayPath) != kResultOk)
                displayPath[0] = '\0';
            // Ends the text even if the provider filled the whole buffer, which leaves at most
            // 1023 characters.
            nativePath[sizeof nativePath - 1] = '\0';
            displayPath[sizeof displayPath - 1] = '\0';
        }
        FPluginComponent* description = addPluginComponent(module, info);
        // The description takes over the new path. Without one, getModulePath answers with the
        // module's path.
        if (nativePath[0])
            description->setOwnPath(new FNPath(FNPath::FNPathFromNative(nativePath, FPath::kFile)));
        // Replaces the location that addPluginComponent worked out from the module's path; it
        // becomes empty when no display path was given.
        description->setRelativeLocation(displayPath);
        addComponent(description);
    }
    // Success means that the factory was recognised, even if each of its classes was already
    // registered.
    return kResultOk;
}

/*
 * Keeps the list of content archives alive between runs: getInstance makes and loads one shared
 * instance, whose destructor writes the known list back. Loading passes what was read through
 * clean and then, on request, adds the archives recorded in the preferences. Both lists own their
 * elements, so whoever appends directly must hand over a reference, while add takes one itself.
 * The searches return plain pointers, good only while the list keeps the description.
 */
#include "plugin/archives/archiveinfocache.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "base/containers/cmcontainer.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "io/archives/fxmlarchive.h"
#include "io/filesystem/ffilesystem.h"
#include "io/paths/fnpath.h"
#include "platform/preferences/preferencestore.h"
#include "plugin/archives/archiveinfo.h"

CM_DEFINE_CLASS(ArchiveInfoCache, CmObject)

namespace
{
// Not a reference: the instance clears it when it goes.
ArchiveInfoCache* instance = nullptr;

std::mutex contentNameLock;
std::string contentName = "Noname";

// Without a native file system no file counts as existing, so clean would then move each
// description that has a path to the missing list.
bool fileExists(FPath& path)
{
    FFileSystem* native = FFileSystem::instance;
    return native && native->fileExists(path);
}

// Adds element as the container's mode expects: an owning container takes
// over a reference of the caller's.
void addTo(CmContainer& container, CmObject* element)
{
    // The extra reference is taken before the add and given up with detach only on success; if the
    // container refuses the element, taken releases it again.
    CmRef<CmObject> taken =
        container.getOwnership() == CmContainer::kOwned ? CmRef<CmObject>::retain(element) : nullptr;
    if (container.add(element))
        (void)taken.detach();  // the container holds it now
}

// The function must not change the list it walks; clean collects pointers first and removes
// afterwards.
template<typename Function>
void forEachInfo(const CmLinkedList& list, Function function)
{
    std::unique_ptr<CmIterator> iterator(list.newIterator());
    while (CmObject* element = iterator->next())
        if (auto* info = cmCast<ArchiveInfo>(element))
            function(info);
}
}  // namespace

ArchiveInfoCache* ArchiveInfoCache::getInstance(bool scan)
{
    if (instance)
    {
        instance->addRef();
        return instance;
    }
    // The global pointer holds no reference: the new object's first one belongs to the caller.
    // scan matters only here, as later calls return the existing instance without loading.
    instance = new ArchiveInfoCache;
    instance->load(scan);
    return instance;
}

void ArchiveInfoCache::setContentName(const char* name)
{
    std::lock_guard<std::mutex> guard(contentNameLock);
    contentName = name ? name : "Noname";
}

std::string ArchiveInfoCache::getContentName()
{
    std::lock_guard<std::mutex> guard(contentNameLock);
    return contentName;
}

// The content name "My Pack 2" gives the prefix followed by "my_pack_2"; characters other than
// blanks and A-Z stay as they are.
std::string ArchiveInfoCache::getPreferenceDomain()
{
    std::string name = getContentName();
    for (char& c : name)
    {
        if (c == ' ')
            c = '_';
        else if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return kDomainPrefix + name;
}

ArchiveInfoCache::ArchiveInfoCache()
{
    known.setOwnership(CmContainer::kOwned);
    missing.setOwnership(CmContainer::kOwned);
}

ArchiveInfoCache::ArchiveInfoCache(const ArchiveInfoCache& other) : CmObject(other)
{
    known.copyFrom(other.known);
    missing.copyFrom(other.missing);
}

ArchiveInfoCache::~ArchiveInfoCache()
{
    if (instance == this)
    {
        // Must come before the lists are emptied, or an empty list would be saved. Copies of the
        // cache never get here.
        save();
        instance = nullptr;
    }
    known.removeAll();
    missing.removeAll();
}

bool ArchiveInfoCache::save()
{
    return FXmlArchive::saveObjectToFile(kSettingsName, kRootName, &known, false);
}

bool ArchiveInfoCache::load(bool scan)
{
    known.removeAll();
    known.setOwnership(CmContainer::kOwned);
    const bool read = FXmlArchive::loadObjectFromFile(kSettingsName, kRootName, &known);
    // The stored form may name another mode; the cache always owns.
    known.setOwnership(CmContainer::kOwned);
    if (read)
        clean();
    // Runs after clean, and also when no file was read; the result still reports only the file.
    if (scan)
        scanPreferences();
    return read;
}

void ArchiveInfoCache::clean()
{
    // A snapshot of the descriptions, because the loop below removes elements from known.
    std::vector<ArchiveInfo*> walk;
    forEachInfo(known, [&](ArchiveInfo* info) { walk.push_back(info); });
    // Anything in the list that is not a description has no place there.
    if (int32_t(walk.size()) != known.getCount())
    {
        CmLinkedList kept;
        for (ArchiveInfo* info : walk)
            kept.append(info);
        std::unique_ptr<CmIterator> iterator(known.newIterator());
        std::vector<CmObject*> strangers;
        while (CmObject* element = iterator->next())
            if (!kept.contains(element))
                strangers.push_back(element);
        for (CmObject* stranger : strangers)
            known.removeObject(stranger);
    }

    std::vector<FNPath*> seenPaths;
    std::vector<FUID> seenIds;
    std::vector<CmRef<FNPath>> renew;
    std::vector<ArchiveInfo*> drop;
    auto pathSeen = [](const std::vector<FNPath*>& paths, const FNPath& path)
    { return std::any_of(paths.begin(), paths.end(), [&](FNPath* seen) { return seen->isEqual(path); }); };

    for (ArchiveInfo* info : walk)
    {
        FNPath* path = info->getPath();
        // A description without a path stays listed and takes no part in the checks.
        if (!path)
            continue;
        if (!fileExists(*path))
        {
            // Removal releases the reference known held; this one keeps the description alive and
            // passes to the missing list.
            info->addRef();
            known.removeObject(info);
            missing.append(info);
            continue;
        }
        if (pathSeen(seenPaths, *path))
        {
            // The path is noted once, with a reference that outlives the description removed next.
            // For two entries of path P, the second goes here and the first is replaced after the
            // walk by an empty description of P.
            if (std::none_of(renew.begin(), renew.end(), [&](const CmRef<FNPath>& p) { return p->isEqual(*path); }))
                renew.push_back(CmRef<FNPath>::retain(path));
            known.removeObject(info);
            continue;
        }
        if (std::find(seenIds.begin(), seenIds.end(), info->getGuid()) != seenIds.end())
        {
            // Looks for the first description with this identifier that is not yet marked. With
            // entries 1, 2 and 3 sharing one, entry 2 marks 1 and entry 3 marks 2, so 3 stays;
            // without the check against drop, entry 3 would find 1 again and 2 would survive.
            ArchiveInfo* earlier = nullptr;
            forEachInfo(known,
                        [&](ArchiveInfo* candidate)
                        {
                            if (!earlier && candidate != info && candidate->getPath() &&
                                std::find(drop.begin(), drop.end(), candidate) == drop.end() &&
                                candidate->getGuid() == info->getGuid())
                                earlier = candidate;
                        });
            if (earlier)
                drop.push_back(earlier);
        }
        seenPaths.push_back(path);
        seenIds.push_back(info->getGuid());
    }

    // Done after the walk so that the new descriptions, whose identifiers are all zero, are not
    // compared with each other there. add removes the entry that still has the path.
    for (const CmRef<FNPath>& path : renew)
    {
        if (!findByPath(*path))
            continue;
        CmRef<ArchiveInfo> fresh = CmRef<ArchiveInfo>::adopt(new ArchiveInfo(path.get()));
        add(fresh.get());
    }
    for (ArchiveInfo* info : drop)
        known.removeObject(info);
}

void ArchiveInfoCache::scanPreferences()
{
    const std::string domain = getPreferenceDomain();
    if (!orv::PreferenceStore::isValidDomain(domain))
        return;
    orv::PreferenceStore store;
    std::vector<CmRef<FNPath>> paths;
    const std::pair<orv::PreferenceUser, orv::PreferenceHost> scopes[] = {
        {orv::PreferenceUser::Current, orv::PreferenceHost::Any},
        {orv::PreferenceUser::Any, orv::PreferenceHost::Current}};
    for (const auto& [user, host] : scopes)
    {
        std::vector<std::string> keys;
        if (store.copyKeyList(domain, user, host, keys) != 0)
            continue;
        for (const std::string& key : keys)
        {
            std::string value;
            if (store.copyValue(key, domain, user, host, value) != 0 || value.empty())
                continue;
            auto path = CmRef<FNPath>::adopt(new FNPath(FPath::kFile));
            if (!path->fromNative(value.c_str()))
                continue;
            if (std::none_of(paths.begin(), paths.end(), [&](const CmRef<FNPath>& p) { return p->isEqual(*path); }))
                paths.push_back(std::move(path));
        }
    }
    // Paths already known are skipped because add would replace their loaded descriptions with
    // ones holding nothing but a path.
    for (const CmRef<FNPath>& path : paths)
    {
        if (findByPath(*path))
            continue;
        CmRef<ArchiveInfo> info = CmRef<ArchiveInfo>::adopt(new ArchiveInfo(path.get()));
        if (fileExists(*path))
        {
            add(info.get());
        }
        else
        {
            bool listed = false;
            forEachInfo(missing, [&](ArchiveInfo* gone) { listed = listed || gone->getPath()->isEqual(*path); });
            // The missing list takes over the reference given up by detach, whereas add above
            // takes its own and info releases the first.
            if (!listed)
                missing.append(info.detach());
        }
    }
}

ArchiveInfo* ArchiveInfoCache::findByPath(const FPath& path) const
{
    ArchiveInfo* found = nullptr;
    forEachInfo(known,
                [&](ArchiveInfo* info)
                {
                    if (!found && info->getPath() && info->getPath()->isEqual(path))
                        found = info;
                });
    return found;
}

ArchiveInfo* ArchiveInfoCache::findByGuidString(const char* text) const
{
    ArchiveInfo* found = nullptr;
    FTypes::String wanted(text ? text : "");
    forEachInfo(known,
                [&](ArchiveInfo* info)
                {
                    FString hex;
                    if (!found && wanted.compareString(info->getGuidString(hex, ArchiveInfo::kHexForm)) == 0)
                        found = info;
                });
    return found;
}

void ArchiveInfoCache::add(ArchiveInfo* info)
{
    if (!info || !info->getPath())
        return;
    // Must precede the path search: that would find info itself, and removing it could destroy it
    // before addRef.
    if (known.contains(info))
        return;
    if (ArchiveInfo* old = findByPath(*info->getPath()))
        known.removeObject(old);
    info->addRef();
    known.append(info);
}

bool ArchiveInfoCache::removeByPath(const FPath& path)
{
    ArchiveInfo* info = findByPath(path);
    return info && known.removeObject(info);
}

int32_t ArchiveInfoCache::collectPaths(CmContainer& container) const
{
    forEachInfo(known,
                [&](ArchiveInfo* info)
                {
                    if (info->getPath())
                        addTo(container, info->getPath());
                });
    // Counts what the container held before as well: with 2 elements in it and 3 paths added the
    // result is 5, where collectAll would return 3 for 3 known descriptions.
    return container.getCount();
}

int32_t ArchiveInfoCache::collectAll(CmContainer& container) const
{
    copyInto(container);
    return known.getCount();
}

void ArchiveInfoCache::copyInto(CmContainer& container) const
{
    forEachInfo(known, [&](ArchiveInfo* info) { addTo(container, info); });
}

/*
 * Serves requests on archive URLs from a list of mounted archives and hands other paths to the
 * IVstFileSystem defaults. resolveArchiveUrl makes that choice: it splits a URL into host and
 * inner path, and findMount turns the host into an ArchiveEntry. mount(), unmount() and discard()
 * tell the listeners once the mounts list has changed. A mount with open streams can be neither
 * unmounted nor discarded, so its streams must go first. An archive begun for writing is saved
 * through unmount().
 */
#include "plugin/filesystem/fvstfilesystem.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "base/containers/cmcontainer.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/streams/fstream.h"
#include "base/values/cmtime.h"
#include "gui/alerts/ualert.h"
#include "gui/alerts/uprogressdialogfactory.h"
#include "io/filesystem/ffilesystem.h"
#include "io/paths/fnpath.h"
#include "io/resources/archiveentry.h"
#include "io/resources/ffilearchivenode.h"
#include "io/resources/fresourcearchive.h"
#include "io/resources/uprogressproxyhook.h"
#include "io/streams/compression/fcompressionstream.h"
#include "plugin/archives/archiveinfo.h"
#include "plugin/archives/archiveinfocache.h"
#include "plugin/filesystem/vstarchivestream.h"
#include "plugin/streams/vstfilestream.h"
#include "plugin/streams/vstpath.h"

namespace
{
FVstFileSystem* globalFileSystem = nullptr;

// Open flags of the archive file systems: read, and read-write.
constexpr int32_t kReadFlags = FFileSystem::kOpenForReading;
constexpr int32_t kReadWriteFlags = 7;

// ArchiveInfo receives this as a plain function pointer, which carries no object, so it goes
// through globalFileSystem and answers null once that is cleared.
FFileArchive* findMountedArchive(const char* token)
{
    return globalFileSystem ? globalFileSystem->getArchive(token) : nullptr;
}

ArchiveInfo* infoOf(const ArchiveEntry* mount)
{
    return mount ? cmCast<ArchiveInfo>(mount->getDescription()) : nullptr;
}

const char* tokenOf(const ArchiveEntry* mount)
{
    return mount->getName().text() ? mount->getName().text() : "";
}

// The native text of a native path ("" when it has none).
std::string nativeOf(const FNPath& path)
{
    char text[FNPath::kNativeSize] = {};
    path.toNative(text);
    return text;
}

// Passes progress through and remembers whether the user cancelled, which
// the archive writer's own cancel flag does not tell afterwards.
class CancelWatch final : public UProgressProxyHook
{
public:
    using UProgressProxyHook::UProgressProxyHook;
    // Latches the answer: after one true, seen stays true whatever later queries return, so
    // writeCreatedArchive can still read it when save() is over.
    bool isCanceled() override
    {
        const bool canceled = UProgressProxyHook::isCanceled();
        seen = seen || canceled;
        return canceled;
    }
    bool seen = false;
};

// True when a path inside an archive has a ".." component.
bool leavesTree(const char* text)
{
    // Compares whole components between slashes: "a/../b" is caught at its second one, while
    // "a..b" and "..." pass because their lengths are 4 and 3, not 2. Null or empty text has no
    // components and gives false.
    for (const char* part = text; part && *part;)
    {
        const char* end = std::strchr(part, '/');
        const size_t length = end ? size_t(end - part) : std::strlen(part);
        if (length == 2 && part[0] == '.' && part[1] == '.')
            return true;
        part = end ? end + 1 : nullptr;
    }
    return false;
}
}  // namespace

FVstFileSystem* FVstFileSystem::getGlobal()
{
    return globalFileSystem;
}

void FVstFileSystem::setGlobal(FVstFileSystem* fileSystem)
{
    globalFileSystem = fileSystem;
    ArchiveInfo::setMountLookup(fileSystem ? &findMountedArchive : nullptr);
}

FVstFileSystem::FVstFileSystem()
{
    // An archive packed with an engine this program lacks fails to mount
    // quietly: inside a host no modal alert may pop up, again at every
    // retry. The switch stays off for the rest of the process.
    setShowCompressionErrors(false);
    mounts.setOwnership(CmContainer::kOwned);
    listeners.setOwnership(CmContainer::kNotOwned);
    failedMounts.setOwnership(CmContainer::kOwned);
}

// Listeners hear of the destruction first, while the mounts still exist. The global pointer goes
// before the lists are emptied, so findMountedArchive no longer leads here, but it is left alone
// if another instance has become the global one. writeCreatedArchive is not run: an archive
// created for writing must be unmounted beforehand to be saved.
FVstFileSystem::~FVstFileSystem()
{
    if (!listeners.isEmpty())
    {
        CmRef<FMessage> message = CmRef<FMessage>::adopt(new FMessage(kKilledMessage));
        tell(message.get());
    }
    if (globalFileSystem == this)
        setGlobal(nullptr);
    failedMounts.removeAll();
    listeners.removeAll();
    mounts.removeAll();
}

// ----- messages --------------------------------------------------------------------------------

void FVstFileSystem::announce(const char* token, ArchiveInfo* info, bool mounted, bool created)
{
    if (listeners.isEmpty())
        return;
    CmRef<FMessage> message = CmRef<FMessage>::adopt(new FMessage(kChangedMessage));
    message->setString("token", token ? token : "");
    message->setObject("info", info, 0);
    message->setInt("mounted", mounted ? 1 : 0);
    message->setInt("created", created ? 1 : 0);
    if (!mounted && !created)
        message->setInt("mount failed", 1);
    tell(message.get());
}

void FVstFileSystem::tell(FMessage* message)
{
    // A listener may remove itself while it is told.
    std::vector<CmObject*> receivers;
    std::unique_ptr<CmIterator> iterator(listeners.newIterator());
    while (CmObject* listener = iterator->next())
        receivers.push_back(listener);
    for (CmObject* listener : receivers)
        listener->handleMessage(message);
}

// A failed mount has no token, so the cached description supplies the hex identifier that would
// have named it. Without a cached description or an identifier there is nothing to name the
// archive by, and listeners are not told.
void FVstFileSystem::announceFailure(const FNPath& path)
{
    CmRef<ArchiveInfoCache> cache = CmRef<ArchiveInfoCache>::adopt(ArchiveInfoCache::getInstance(false));
    ArchiveInfo* info = cache->findByPath(path);
    if (!info || !info->getGuid().isSet())
        return;
    FString token;
    info->getGuidString(token, ArchiveInfo::kHexForm);
    announce(token.text(), info, false, false);
}

// ----- mounts ------------------------------------------------------------------------------------

bool FVstFileSystem::isTokenUsed(const FString& token) const
{
    return findMount(token.text() ? token.text() : "") != nullptr;
}

// Tries the base as it is, then counts up to the first free name: with "Piano" and "Piano(1)"
// mounted, base "Piano" gives "Piano(2)". Nothing is reserved, so the result holds only until the
// mounts list changes; mount() appends its entry right afterwards.
FString FVstFileSystem::makeToken(const FString& base) const
{
    FString token;
    if (!base.isEmpty())
    {
        if (!isTokenUsed(base))
            return base;
        for (int32_t n = 1;; ++n)
        {
            token.assignString(base);
            FString suffix;
            suffix.printf("(%d)", n);
            token.appendString(suffix);
            if (!isTokenUsed(token))
                return token;
        }
    }
    for (int32_t n = 1;; ++n)
    {
        token.printf("arch%d", n);
        if (!isTokenUsed(token))
            return token;
    }
}

// token works both ways: for an archive created for writing it brings in the wished name, and on
// success it holds the name really given, which may differ. It is unchanged when false is
// returned.
bool FVstFileSystem::mount(const FNPath& path, FString& token, bool createForWriting)
{
    {
        std::unique_ptr<CmIterator> iterator(mounts.newIterator());
        while (CmObject* element = iterator->next())
        {
            auto* mount = static_cast<ArchiveEntry*>(element);
            FResourceArchive* archive = mount->getArchive();
            if (archive && archive->getArchivePath() && archive->getArchivePath()->isEqual(path))
            {
                // One file has one mount. A reader shares it and receives its token, but creating
                // would begin a new archive on a file already in use.
                if (createForWriting)
                    return false;
                token.assignString(mount->getName());
                return true;
            }
        }
    }
    if (failedMounts.containsEqual(&path))
        return false;

    FNPath pathCopy(path);
    CmRef<FResourceArchive> archive = CmRef<FResourceArchive>::adopt(new FResourceArchive(&pathCopy));
    const bool engineSet = engineClassId.isSet();
    const bool opened = createForWriting ? archive->beginWrite(engineSet ? FResourceArchive::kPackEntries : 0,
                                                               engineSet ? &engineClassId : nullptr)
                                         : archive->open();
    if (!opened)
    {
        announceFailure(path);
        return false;
    }
    if (!createForWriting)
        archive->importLocalFolder(true);

    CmRef<ArchiveInfo> info;
    if (!createForWriting && (flags & kReadInfoOnMount))
    {
        CmRef<ArchiveInfoCache> cache = CmRef<ArchiveInfoCache>::adopt(ArchiveInfoCache::getInstance(false));
        if (ArchiveInfo* cached = cache->findByPath(path))
        {
            CmTime fileTime;
            FFileSystem* native = FFileSystem::instance;
            const bool dated = native && native->getDates(pathCopy, &fileTime, nullptr);
            // The cached description is reused when it is at least as new as the file: cached at
            // 100 seconds, a file dated 90 or 100 reuses it, one dated 120 is read again. If the
            // file's date cannot be had, the cached one is taken.
            if (!dated || cached->getModifiedTime().getSeconds() >= fileTime.getSeconds())
                info = CmRef<ArchiveInfo>::retain(cached);
        }
        if (!info)
            info = CmRef<ArchiveInfo>::adopt(ArchiveInfo::loadFromArchive(archive.get()));
        if (!info)
        {
            // Remembering the path makes later mount() calls for it return false before the file
            // is opened again.
            failedMounts.append(new FNPath(path));
            archive->close();
            announceFailure(path);
            return false;
        }
        auto infoPath = CmRef<FNPath>::adopt(new FNPath(path));
        info->setPath(infoPath.get());
        FString folderName;
        info->getGuidString(folderName, ArchiveInfo::kRegistryForm);
        // The identifier names the folder, which keeps the caches of different archives apart. If
        // no location can be set, the mount goes on without the persistent cache.
        auto images = CmRef<FNPath>::adopt(new FNPath(folderName.text(), FNPath(FPath::kFolder), FPath::kFolder));
        if (images->setFolderLocation(1, "Images", true) && FFileSystem::instance)
        {
            FFileSystem::instance->createFolder(*images);
            archive->setOptions(archive->getOptions() | FFileArchive::kPersistentCache);
            archive->setLocalCacheFolder(images.get());
        }
        cache->add(info.get());
    }

    // The identifier comes first, then the caller's token for a created archive, then the file
    // name. Without kReadInfoOnMount there is no description, so a file "Strings.abc" mounted for
    // reading gets the base "Strings".
    FString base;
    if (info)
        info->getGuidString(base, ArchiveInfo::kHexForm);
    else if (createForWriting && !token.isEmpty())
        base.assignString(token);
    else
        path.getNameWithoutExtension(base, false);
    token = makeToken(base);

    // The entry needs a reference of its own, because the local CmRef gives its one back on
    // return. The archive's reference is handed over by detach() instead.
    if (info)
        info->addRef();
    auto* mount = new ArchiveEntry(archive.detach(), token.text(), createForWriting, info.get());
    mounts.append(mount);
    announce(token.text(), info.get(), true, createForWriting);
    return true;
}

// Saves under a progress display and shows one of three alerts. Cancellation is tested before the
// result, so a save stopped by the user is not reported as incomplete. The return value comes from
// save() alone, and unmount() keeps the mount when it is false.
bool FVstFileSystem::writeCreatedArchive(ArchiveEntry* mount)
{
    FResourceArchive* archive = mount->getArchive();
    std::unique_ptr<UProgressHook> dialog = UProgressDialogFactory::create(kBuildingText, kBuildingText);
    CancelWatch progress(dialog.get());
    const int32_t options = archive && archive->getEngine() ? FResourceArchive::kPackEntries : 0;
    const bool written = archive && archive->save(options, nullptr, &progress);
    if (progress.seen || dialog->isCanceled())
        UAlert::showNoteAlert(kExportCanceledText);
    else if (written)
        UAlert::showNoteAlert(kExportDoneText);
    else
        UAlert::showNoteAlert(kExportIncompleteText);
    return written;
}

bool FVstFileSystem::unmount(const char* token)
{
    ArchiveEntry* mount = findMount(token);
    if (!mount || mount->getOpenStreams() > 0)
        return false;
    if (mount->getMode() && !writeCreatedArchive(mount))
        return false;
    // Name and mode are copied first, because removing the entry from the owning list can destroy
    // it, and token may point into its name when it came from getToken().
    const FString name(mount->getName());
    const bool created = mount->getMode();
    mounts.removeObject(mount);
    announce(name.text(), nullptr, false, created);
    return true;
}

bool FVstFileSystem::discard(const char* token)
{
    ArchiveEntry* mount = findMount(token);
    if (!mount || !mount->getMode() || mount->getOpenStreams() > 0)
        return false;
    const FString name(mount->getName());
    mounts.removeObject(mount);
    announce(name.text(), nullptr, false, true);
    return true;
}

void FVstFileSystem::mountAll()
{
    if (allMounted)
        return;
    // Set before the loop because mount() calls listeners: one that calls mountAll() again must
    // return at once instead of starting a second pass.
    allMounted = true;
    CmRef<ArchiveInfoCache> cache = CmRef<ArchiveInfoCache>::adopt(ArchiveInfoCache::getInstance(false));
    CmLinkedList paths;
    paths.setOwnership(CmContainer::kOwned);
    // The paths are gathered in a separate list first, since mount() can add descriptions to this
    // same cache during the loop.
    cache->collectPaths(paths);
    std::unique_ptr<CmIterator> iterator(paths.newIterator());
    while (CmObject* element = iterator->next())
    {
        if (auto* path = cmCast<FNPath>(element))
        {
            FString token;
            mount(*path, token, false);
        }
    }
}

// A null token is searched as an empty name. The entry belongs to the mounts list, so code that
// keeps it beyond the call takes its own reference, as VstArchiveStream does.
ArchiveEntry* FVstFileSystem::findMount(const char* token) const
{
    FTypes::String wanted(token ? token : "");
    std::unique_ptr<CmIterator> iterator(mounts.newIterator());
    while (CmObject* element = iterator->next())
    {
        auto* mount = static_cast<ArchiveEntry*>(element);
        if (wanted.compareString(mount->getName()) == 0)
            return mount;
    }
    return nullptr;
}

FResourceArchive* FVstFileSystem::getArchive(const char* token) const
{
    ArchiveEntry* mount = findMount(token);
    return mount ? mount->getArchive() : nullptr;
}

ArchiveInfo* FVstFileSystem::getArchiveInfo(const char* token) const
{
    return infoOf(findMount(token));
}

int32_t FVstFileSystem::getOpenStreamCount(const char* token) const
{
    ArchiveEntry* mount = findMount(token);
    return mount ? mount->getOpenStreams() : 0;
}

// Also true for a token that is not mounted, since its count is 0.
bool FVstFileSystem::hasNoOpenStreams(const char* token) const
{
    return getOpenStreamCount(token) == 0;
}

const char* FVstFileSystem::getToken(const FFileArchive* archive) const
{
    std::unique_ptr<CmIterator> iterator(mounts.newIterator());
    while (CmObject* element = iterator->next())
    {
        auto* mount = static_cast<ArchiveEntry*>(element);
        if (archive && mount->getArchive() == archive)
            return tokenOf(mount);
    }
    return nullptr;
}

int32_t FVstFileSystem::collectArchiveInfos(CmContainer& container) const
{
    std::unique_ptr<CmIterator> iterator(mounts.newIterator());
    while (CmObject* element = iterator->next())
    {
        if (ArchiveInfo* info = infoOf(static_cast<ArchiveEntry*>(element)))
        {
            // An owning container later releases its elements, so it needs a reference besides the
            // one the mount holds.
            if (container.getOwnership() == CmContainer::kOwned)
                info->addRef();
            container.add(info);
        }
    }
    return container.getCount();
}

CmIterator* FVstFileSystem::newArchiveIterator() const
{
    return new ArchiveEntryIterator(&mounts);
}

// ----- URLs --------------------------------------------------------------------------------------

bool FVstFileSystem::toArchiveUrl(VstPath& path, const char* token) const
{
    ArchiveEntry* mount = findMount(token);
    const char* text = path.getString();
    if (!mount || !text || !mount->getArchive() || !mount->getArchive()->getArchivePath())
        return false;
    FNPath folder(*mount->getArchive()->getArchivePath());
    folder.ascend();
    std::string folderText = nativeOf(folder);
    if (folderText.empty())
        return false;
    // The closing slash ends the prefix at a folder boundary: "/Lib/" does not match
    // "/Library/a.wav", which "/Lib" would.
    if (folderText.back() != '/')
        folderText += '/';
    if (strncasecmp(text, folderText.c_str(), folderText.size()) != 0)
        return false;
    std::string rest = text + folderText.size();
    for (char& c : rest)
        if (c == '\\')
            c = '/';
    char url[VstPath::kBufferSize];
    const int length = std::snprintf(url, sizeof url, "%s://%s/%s", kScheme, tokenOf(mount), rest.c_str());
    if (length < 0 || length >= int(sizeof url))
        return false;
    return path.setString(url);
}

bool FVstFileSystem::resolveArchiveUrl(const VstPath& path, ArchiveEntry** mount, FPath* pathInside,
                                       FString* token) const
{
    // Cleared up front so that the caller also finds null after a false result. True with a null
    // mount means a well-formed URL whose token is not mounted, which callers must tell apart from
    // a native path.
    if (mount)
        *mount = nullptr;
    char scheme[VstPath::kBufferSize] = {};
    char host[VstPath::kBufferSize] = {};
    char rest[VstPath::kBufferSize] = {};
    if (!path.getScheme(scheme) || std::strcmp(scheme, kScheme) != 0 || !path.getHost(host) || !path.getUrlPath(rest) ||
        !*host || !*rest)
        return false;
    size_t length = std::strlen(rest);
    // One closing slash is dropped, so "Sub/Kit/" names "Kit" in "/Sub/" and not an empty name in
    // "/Sub/Kit/".
    if (length > 0 && rest[length - 1] == '/')
        rest[--length] = '\0';
    if (leavesTree(rest))
        return false;
    if (pathInside)
    {
        // "Sub/a.wav" splits at its last slash into folder "/Sub/" and name "a.wav"; a bare
        // "a.wav" lies in folder "/".
        char* slash = std::strrchr(rest, '/');
        std::string folder = "/";
        const char* name = rest;
        if (slash)
        {
            folder.append(rest, size_t(slash - rest));
            folder += '/';
            name = slash + 1;
        }
        *pathInside = FPath(name, folder.c_str(), FPath::kFile);
    }
    if (token)
        token->assignCString(host);
    if (mount)
        *mount = findMount(host);
    return true;
}

// ----- IVstFileSystem ----------------------------------------------------------------------------

bool FVstFileSystem::exists(const VstPath& path)
{
    ArchiveEntry* mount = nullptr;
    FPath inside;
    if (!resolveArchiveUrl(path, &mount, &inside, nullptr))
        return IVstFileSystem::exists(path);
    // An unmounted token gives false without asking the native default, because the URL has
    // already been recognised as an archive's.
    return mount && mount->getArchive() && mount->getArchive()->fileExists(inside);
}

bool FVstFileSystem::createFolder(const VstPath& path)
{
    ArchiveEntry* mount = nullptr;
    if (!resolveArchiveUrl(path, &mount, nullptr, nullptr))
        return IVstFileSystem::createFolder(path);
    return mount != nullptr;
}

// For an archive URL, text must have room for VstPath::kBufferSize characters, the bound given to
// snprintf below; longer results are cut.
void FVstFileSystem::normalizeName(char* text, const VstPath& path)
{
    ArchiveEntry* mount = nullptr;
    FString token;
    FPath inside;
    if (!text)
        return;
    if (!resolveArchiveUrl(path, &mount, &inside, &token))
    {
        IVstFileSystem::normalizeName(text, path);
        return;
    }
    FString shortName;
    if (ArchiveInfo* info = infoOf(mount))
    {
        shortName.assignString(info->getValue(shortName, "ShortName"));
    }
    else if (!mount)
    {
        // An archive that is not mounted can still show its short name if the host is its
        // identifier, by which the cache is searched.
        CmRef<ArchiveInfoCache> cache = CmRef<ArchiveInfoCache>::adopt(ArchiveInfoCache::getInstance(false));
        if (ArchiveInfo* cached = cache->findByGuidString(token.text()))
            cached->getValue(shortName, "ShortName");
    }
    FTypes::String full;
    inside.getFullPath(full);
    const char* within = full.text() ? full.text() : "";
    // The format below writes its own slash, so a leading one is dropped: "Pno" and "/Sub/a.wav"
    // give "Pno/Sub/a.wav".
    if (*within == '/')
        ++within;
    std::snprintf(text, VstPath::kBufferSize, "%s%c%s", shortName.isEmpty() ? "???" : shortName.text(), '/', within);
}

bool FVstFileSystem::copyFile(const VstPath& source, const VstPath& destination, int32_t copyFlags,
                              UProgressHook* progress)
{
    const bool fromArchive = source.isUrl();
    const bool intoArchive = destination.isUrl();
    if (!fromArchive && !intoArchive)
        return IVstFileSystem::copyFile(source, destination, copyFlags, progress);
    // Bit 0 selects mapLocalFile in place of a stream copy, for a native source and an archive
    // destination. If the destination has no mounted archive, control falls through to the stream
    // copy; a source that fromNative rejects ends the call with false.
    if ((copyFlags & 1) && intoArchive && !fromArchive)
    {
        ArchiveEntry* mount = nullptr;
        FPath inside;
        if (resolveArchiveUrl(destination, &mount, &inside, nullptr) && mount && mount->getArchive())
        {
            auto file = CmRef<FNPath>::adopt(new FNPath(FPath::kFile));
            if (!source.getString() || !file->fromNative(source.getString()))
                return false;
            return mount->getArchive()->mapLocalFile(inside, file.get());
        }
    }
    auto from = CmRef<VstFileStream>::adopt(new VstFileStream(&source));
    auto to = CmRef<VstFileStream>::adopt(new VstFileStream(&destination));
    if (fromArchive)
        return from->copyToStream(to.get(), progress);
    return to->copyFromStream(from.get(), progress);
}

int64_t FVstFileSystem::getModificationDate(const VstPath& path)
{
    ArchiveEntry* mount = nullptr;
    FPath inside;
    if (!resolveArchiveUrl(path, &mount, &inside, nullptr))
        return IVstFileSystem::getModificationDate(path);
    FResourceArchive* archive = mount ? mount->getArchive() : nullptr;
    if (!archive)
        return 0;
    FFileArchiveNode* node = archive->findNode(inside);
    if (!node)
        return 0;
    // Dates in the catalog's form, as the native default gives them: a local
    // entry has its local file's, any other the archive file's.
    CmRef<FNPath> file;
    // getLocalFile's result is adopted while the archive's own path is retained, so file has
    // exactly one reference to release either way.
    if (node->hasFlag(FFileArchiveNode::kLocal))
        file = CmRef<FNPath>::adopt(archive->getLocalFile(&inside, node));
    else if (archive->getArchivePath())
        file = CmRef<FNPath>::retain(archive->getArchivePath());
    if (!file)
        return 0;
    const VstPath native(nativeOf(*file).c_str());
    return IVstFileSystem::getModificationDate(native);
}

IVstFileStream* FVstFileSystem::openStream(VstFileStream* owner, int32_t mode)
{
    if (!owner)
        return nullptr;
    ArchiveEntry* mount = nullptr;
    FPath inside;
    if (!resolveArchiveUrl(owner->getPath(), &mount, &inside, nullptr))
        return IVstFileSystem::openStream(owner, mode);
    FResourceArchive* archive = mount ? mount->getArchive() : nullptr;
    if (!archive)
        return nullptr;
    const int32_t openFlags = (mode & VstFileStream::kWrite) ? kReadWriteFlags : kReadFlags;
    FStream* entry = archive->openFile(inside, openFlags, nullptr);
    // Only the exact mode kWrite creates a missing entry; combined with other bits it opens an
    // existing one and gives null if there is none.
    if (!entry && mode == VstFileStream::kWrite)
        entry = archive->createFile(inside, kReadWriteFlags, nullptr);
    if (!entry)
        return nullptr;
    // The stream counts itself on the mount until it is destroyed, and unmount() refuses for that
    // long.
    return new VstArchiveStream(this, owner, entry, mount, inside);
}

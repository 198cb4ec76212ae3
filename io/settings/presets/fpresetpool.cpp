#include "io/settings/presets/fpresetpool.h"

#include <cstring>

#include "base/attributes/fattributes.h"
#include "base/streams/fstream.h"
#include "io/archives/fnewarchive.h"
#include "io/archives/fxmlarchive.h"
#include "io/filesystem/ffilesystem.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/filesystem/fsafesave.h"
#include "io/filesystem/iterators/ffileiterator.h"
#include "io/paths/fnpath.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/presets/ffilepresetlist.h"
#include "io/settings/presets/fpresetlist.h"
#include "io/settings/presets/fpresetlistownfile.h"

CM_DEFINE_CLASS(FPresetPool, CmObject)

namespace
{

constexpr const char* kPresetFolderName = "Presets";
constexpr const char* kRamPresetsName = "RAMPresets";
constexpr const char* kRootElement = "Presets";
constexpr const char* kLegacyStoreName = "Presets2.bin";

// The program-wide pool while it exists; null before and after.
FPresetPool* programWide = nullptr;
// The pool-loaded hooks, created on the first registration.
CmTArray<FPresetPool::LoadedHook>* loadedHooks = nullptr;

// The presets follow the defaults store: they load when it has loaded and
// are saved before it saves with its hooks.
void loadPresetPool()
{
    FPresetPool::instance().load();
}

void savePresetPool()
{
    FPresetPool::instance().save();
}

// The pool is built during static initialisation, so every user finds it,
// and joins the defaults store's loading and saving.
[[maybe_unused]] const bool startUp = []
{
    FPresetPool::instance();
    FDefaultPool::addLoadHook(&loadPresetPool);
    FDefaultPool::addSaveHook(&savePresetPool);
    return true;
}();

bool hasExtension(const char* name, const FTypes::String& extension)
{
    const char* dot = name ? std::strrchr(name, '.') : nullptr;
    if (!dot || dot == name)
        return false;
    return FTypes::String(dot + 1).compareString(extension, 2) == 0;
}

// A file "<name>.<extension of type>" in folder, on the heap: a stream
// opened on it keeps a reference to it.
FNPath* fileInFolder(const FNPath& folder, const char* name, const FFileType& type)
{
    FString fileName(name);
    fileName.appendCString(".");
    fileName.appendCString(type.getExtension().text());
    FNPath* path = new FNPath(fileName.text(), folder, FPath::kFile);
    path->setFileType(type);
    return path;
}

bool presetFolder(int32_t folderKind, FNPath& out, bool create)
{
    out = FNPath(FPath::kFolder);
    out.setName(kPresetFolderName);
    return out.setFolderLocation(folderKind, nullptr, create);
}

// The byte order of a legacy store, from its first six bytes: the int16
// ownership mode (0, 1 or 2) and the int32 count after it. Only a mode of 0
// reads alike in both orders; then the count decides, which must fit in the
// bytes that follow (every stored list takes at least 4). When both counts
// fit, the smaller is taken. Answers the swap flag (1 most significant byte
// first, 0 least), or -1 when the bytes are no store in either order.
int16_t legacyByteOrder(const uint8_t head[6], int64_t bytesAfterHead)
{
    const int32_t modeBig = (head[0] << 8) | head[1];
    const int32_t modeLittle = (head[1] << 8) | head[0];
    const bool bigFits = modeBig >= 0 && modeBig <= 2;
    const bool littleFits = modeLittle >= 0 && modeLittle <= 2;
    if (bigFits != littleFits)
        return bigFits ? 1 : 0;
    if (!bigFits)
        return -1;

    const int64_t countBig =
        int32_t(uint32_t(head[2]) << 24 | uint32_t(head[3]) << 16 | uint32_t(head[4]) << 8 | head[5]);
    const int64_t countLittle =
        int32_t(uint32_t(head[5]) << 24 | uint32_t(head[4]) << 16 | uint32_t(head[3]) << 8 | head[2]);
    const bool bigCountFits = countBig >= 0 && countBig * 4 <= bytesAfterHead;
    const bool littleCountFits = countLittle >= 0 && countLittle * 4 <= bytesAfterHead;
    if (bigCountFits && littleCountFits)
        return countBig <= countLittle ? 1 : 0;
    if (bigCountFits != littleCountFits)
        return bigCountFits ? 1 : 0;
    return -1;
}

}  // namespace

FPresetPool::FPresetPool()
{
    lists.setOwnership(CmContainer::kOwned);
    fileLists.setOwnership(CmContainer::kNotOwned);
}

FPresetPool::FPresetPool(const FPresetPool& other) : CmObject(other), lists(other.lists), fileLists(other.fileLists) {}

FPresetPool::~FPresetPool()
{
    if (programWide == this)
    {
        programWide = nullptr;
        delete loadedHooks;
        loadedHooks = nullptr;
    }
}

FPresetPool& FPresetPool::instance()
{
    static FPresetPool pool;
    programWide = &pool;
    return pool;
}

// ----- lists -------------------------------------------------------------------------

FPresetList* FPresetPool::getList(const char* name, bool ownFile)
{
    const char* wanted = name ? name : "";
    CmLinkedListIterator iterator(&lists);
    while (CmObject* object = iterator.next())
    {
        FPresetList* list = static_cast<FPresetList*>(object);
        if (list->getListName().compareCString(wanted, 0) == 0)
            return list;
    }
    FPresetList* list = ownFile ? new FPresetListOwnFile(wanted) : new FPresetList(wanted);
    lists.append(list);
    return list;
}

FPresetList* FPresetPool::getPresetList(const char* name, uint32_t kind, const FNPath* parentFolder)
{
    if (kind < FPresetList::kFolder)
        return getList(name, kind == FPresetList::kOwnFile);
    if (!FPresetList::isStorableName(name))
        return nullptr;

    CmLinkedListIterator iterator(&fileLists);
    while (CmObject* object = iterator.next())
    {
        FPresetList* list = static_cast<FPresetList*>(object);
        if (list->getListName().compareCString(name, 0) == 0)
        {
            list->addRefForUse();
            return list;
        }
    }

    FNPath* folder = new FNPath(FPath::kFolder);
    bool located = false;
    if (parentFolder)
    {
        folder->assign(*parentFolder);
        folder->setType(FPath::kFolder);
        folder->descend(kPresetFolderName, FPath::kFolder);
        located = true;
    }
    else
        located = presetFolder(FNPath::kPreferencesFolder, *folder, true);
    if (!located)
    {
        folder->decrementRefCount();
        return nullptr;
    }
    folder->descend(name, FPath::kFolder);
    FFilePresetList* list = new FFilePresetList(folder, nullptr);
    fileLists.append(list);
    return list;
}

void FPresetPool::forgetFileList(FPresetList* list)
{
    if (programWide && list)
        programWide->fileLists.removeObject(list);
}

void FPresetPool::addLoadedHook(LoadedHook hook)
{
    if (!loadedHooks)
        loadedHooks = new CmTArray<LoadedHook>(0, 5);
    loadedHooks->add(hook);
}

void FPresetPool::runLoadedHooks()
{
    // By index against the current count: a hook may register another.
    for (int32_t i = 0; loadedHooks && i < loadedHooks->getCount(); ++i)
        if (LoadedHook hook = *loadedHooks->at(i))
            hook();
}

// ----- folders -----------------------------------------------------------------------

bool FPresetPool::getUserFolder(FNPath& out, bool create)
{
    return presetFolder(FNPath::kPreferencesFolder, out, create);
}

bool FPresetPool::getBundleFolder(FNPath& out)
{
    return presetFolder(FNPath::kBundleContentsFolder, out, false);
}

bool FPresetPool::saveFile(FNPath& path, const char* objectName, CmObject* object)
{
    return FSafeSave::saveSafely(path,
                                 [&](FStream& stream)
                                 {
                                     FAttributes* tree = new FAttributes;
                                     tree->setObject(objectName, object, 0);
                                     bool written = false;
                                     {
                                         FXmlArchive archive(&stream, true);
                                         written = archive.writeAttributes(kRootElement, tree);
                                     }
                                     tree->decrementRefCount();
                                     return written;
                                 });
}

bool FPresetPool::loadFile(FNPath& path, const char* objectName, CmObject& object)
{
    FFileSystem* fileSystem = FFileSystem::instance;
    FStream* stream = fileSystem ? fileSystem->openFile(path, FFileSystem::kOpenForReading, nullptr) : nullptr;
    if (!stream)
        return false;
    FAttributes* tree = new FAttributes;
    bool read = false;
    {
        FXmlArchive archive(stream, false);
        read = archive.readAttributes(kRootElement, tree);
    }
    fileSystem->closeStream(stream);
    FAttributes* stored = read ? tree->getPlaceholderAttributes(objectName) : nullptr;
    const bool restored = stored && object.readFromAttributes(*stored);
    tree->decrementRefCount();
    return restored;
}

bool FPresetPool::loadFromFolder(FNPath& folder)
{
    FFileSystem* fileSystem = FFileSystem::instance;
    if (!fileSystem)
        return false;
    FNPath* ramPresets = fileInFolder(folder, kRamPresetsName, FPresetList::getPresetFileType());
    FStream* probe = fileSystem->openFile(*ramPresets, FFileSystem::kOpenForReading, nullptr);
    if (!probe)
    {
        ramPresets->decrementRefCount();
        return false;
    }
    fileSystem->closeStream(probe);
    loadFile(*ramPresets, "Pool", *this);
    ramPresets->decrementRefCount();
    loadOwnFileLists(folder);
    return true;
}

void FPresetPool::loadOwnFileLists(FNPath& folder)
{
    FFileSystem* fileSystem = FFileSystem::instance;
    FFileIterator* iterator = fileSystem ? fileSystem->newIterator(folder, 0) : nullptr;
    if (!iterator)
        return;
    const FTypes::String& extension = FPresetList::getPresetListFileType().getExtension();
    while (FPath* entry = iterator->next())
    {
        if (!entry->isKindOf("FNPath") || !entry->isFile() || !hasExtension(entry->getName(), extension))
            continue;
        FNPath* path = new FNPath(static_cast<const FNPath&>(*entry));
        FPresetListOwnFile* list = new FPresetListOwnFile;
        if (loadFile(*path, "PresetList", *list))
        {
            const char* name = list->getListName().text();
            getList(name ? name : "", true)->mergeFrom(*list);
        }
        list->decrementRefCount();
        path->decrementRefCount();
    }
    iterator->decrementRefCount();
}

bool FPresetPool::saveToFolder(FNPath& folder)
{
    if (lists.isEmpty())
        return true;
    FNPath* ramPresets = fileInFolder(folder, kRamPresetsName, FPresetList::getPresetFileType());
    bool saved = saveFile(*ramPresets, "Pool", this);
    ramPresets->decrementRefCount();

    FFileSystem* fileSystem = FFileSystem::instance;
    CmLinkedListIterator iterator(&lists);
    while (CmObject* object = iterator.next())
    {
        FPresetList* list = static_cast<FPresetList*>(object);
        if (list->getKind() != FPresetList::kOwnFile)
            continue;
        const char* name = list->getListName().text();
        if (!FPresetList::isStorableName(name))
        {
            saved = false;
            continue;
        }
        FNPath* path = fileInFolder(folder, name, FPresetList::getPresetListFileType());
        FAttributes* probe = new FAttributes;
        const bool hasContent = list->writeToAttributes(*probe);
        probe->decrementRefCount();
        if (hasContent)
            saved = saveFile(*path, "PresetList", list) && saved;
        else if (fileSystem && fileSystem->fileExists(*path))
            saved = fileSystem->removeFile(*path) && saved;
        path->decrementRefCount();
    }
    return saved;
}

bool FPresetPool::load()
{
    FNPath user;
    bool loaded = false;
    const bool userKnown = getUserFolder(user, false);
    FNPath bundle;
    const bool bundleKnown = getBundleFolder(bundle);

    // First start: the supplied presets become the user's, all levels deep.
    FFileSystem* fileSystem = FFileSystem::instance;
    FNFileSystem* native = FNFileSystem::getNative();
    if (userKnown && bundleKnown && fileSystem && native && !fileSystem->fileExists(user) &&
        native->folderExists(bundle) && fileSystem->createFolder(user))
        native->copyFolder(&bundle, &user, -1);

    if (userKnown)
        loaded = loadFromFolder(user);
    if (!loaded)
    {
        loaded = bundleKnown && loadFromFolder(bundle);
        if (!loaded)
            loaded = migrateLegacyStore();
        // The user's own-file lists come in too, so that the next save
        // writes them back instead of the supplied lists alone.
        if (userKnown)
            loadOwnFileLists(user);
    }
    runLoadedHooks();
    return loaded;
}

bool FPresetPool::save()
{
    FNPath user;
    return getUserFolder(user, true) && saveToFolder(user);
}

bool FPresetPool::migrateLegacyStore()
{
    FFileSystem* fileSystem = FFileSystem::instance;
    if (!fileSystem)
        return false;
    FNPath* path = new FNPath(FPath::kFile);
    path->setName(kLegacyStoreName);
    FStream* stream = path->setFolderLocation(FNPath::kBundleContentsFolder, nullptr, false)
                          ? fileSystem->openFile(*path, FFileSystem::kOpenForReading, nullptr)
                          : nullptr;
    bool read = false;
    if (stream)
    {
        read = readLegacyStore(*stream);
        fileSystem->closeStream(stream);
        if (read)
            fileSystem->removeFile(*path);
    }
    path->decrementRefCount();
    return read;
}

// ----- stored forms ----------------------------------------------------------------------

bool FPresetPool::readLegacyStore(FStream& stream)
{
    const int64_t start = stream.tell();
    const int64_t end = stream.seek(0, 2);
    uint8_t head[6] = {};
    if (start < 0 || end < start + 6 || stream.seek(start, 0) != start || stream.read(head, 6) != 6 ||
        stream.seek(start, 0) != start)
        return false;
    const int16_t order = legacyByteOrder(head, end - start - 6);
    if (order < 0)
        return false;
    const int16_t previousOrder = stream.getSwapFlag();
    stream.setSwapFlag(order);
    bool read = false;
    {
        FNewArchive archive(&stream, false);
        read = readFromArchive(archive) && archive.getStatus() == 0;
    }
    stream.setSwapFlag(previousOrder);
    return read;
}

bool FPresetPool::readFromArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    if (!stream)
        return false;
    int16_t mode = 0;
    int32_t count = 0;
    if (!stream->readInt16(mode) || !stream->readInt32(count) || mode < CmContainer::kNotOwned ||
        mode > CmContainer::kShared || count < 0)
    {
        archive.setStatus(FArchive::kReadFailed);
        return false;
    }
    // Lists are taken one by one until the count is reached or the archive
    // reports an error; the presets of each list read go to the pool at once,
    // so those read before an error stay.
    for (int32_t i = 0; i < count && archive.getStatus() == 0; ++i)
    {
        CmObject* object = archive.readObject("FPresetList");
        if (!object)
            continue;
        FPresetList* read = static_cast<FPresetList*>(object);
        const char* name = read->getListName().text();
        getList(name ? name : "", false)->mergeFrom(*read);
        read->decrementRefCount();
    }
    return archive.getStatus() == 0;
}

bool FPresetPool::writeToArchive(FArchive&)
{
    return true;
}

bool FPresetPool::writeToAttributes(FAttributes& attributes)
{
    CmLinkedListIterator iterator(&lists);
    while (CmObject* object = iterator.next())
    {
        FPresetList* list = static_cast<FPresetList*>(object);
        if (list->getKind() == FPresetList::kInMemory)
            attributes.appendObjectToSubList("Lists", list, false);
    }
    return true;
}

bool FPresetPool::readFromAttributes(FAttributes& attributes)
{
    attributes.resetListCursor("Lists");
    while (FAttributes* tree = attributes.getNextSubAttributes("Lists"))
    {
        FPresetList* list = new FPresetList;
        const bool restored = list->readFromAttributes(*tree);
        tree->decrementRefCount();
        if (!restored)
        {
            list->decrementRefCount();
            break;
        }
        const char* name = list->getListName().text();
        getList(name ? name : "", false)->mergeFrom(*list);
        list->decrementRefCount();
    }
    return true;
}

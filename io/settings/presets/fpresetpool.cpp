#include "io/settings/presets/fpresetpool.h"

#include <cstring>
#include <string>

#include "base/attributes/fattributes.h"
#include "base/object/cmref.h"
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
// The names under which the files hold the pool and an own-file list.
constexpr const char* kPoolRoot = "Pool";
constexpr const char* kListRoot = "PresetList";
// Appended to the name of a file that did not read whole: the copy kept
// beside it, so that a later save cannot take away what it still held.
constexpr const char* kDamagedCopySuffix = ".bak";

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

// Keeps the file name of folder as "<name>.bak" beside it (a previous copy
// replaced). A copy that cannot be made is no error: the file stays as it is
// until the next save.
void keepDamagedCopy(const FNPath& folder, const char* name)
{
    FFileSystem* fileSystem = FFileSystem::instance;
    if (!fileSystem || !name)
        return;
    CmRef<FNPath> file = CmRef<FNPath>::adopt(new FNPath(name, folder, FPath::kFile));
    const std::string copyName = std::string(name) + kDamagedCopySuffix;
    CmRef<FNPath> copy = CmRef<FNPath>::adopt(new FNPath(copyName.c_str(), folder, FPath::kFile));
    if (fileSystem->fileExists(*copy))
        fileSystem->removeFile(*copy);
    FPath* copied = fileSystem->copyFile(*file, *copy, nullptr, nullptr);
    if (copied && copied != copy.get())
        copied->release();
}

// True when name holds a list of trees.
bool holdsTreeList(FAttributes& tree, const char* name)
{
    return static_cast<bool>(CmRef<CmObject>::adopt(tree.getObject(name, "FSubList")));
}

// A preset's tree holds what its list stores of it: a name and an object
// that can be made again.
bool presetTreeReadsWhole(FAttributes& tree)
{
    if (!tree.getCString("Name"))
        return false;
    return static_cast<bool>(CmRef<CmObject>::adopt(tree.getObject("Object", "CmObject")));
}

// A list's tree as FPresetList writes it: its "ID", and under "Presets" and
// "SubLists" lists of trees (absent when empty), each element whole. What
// the list's reading would pass over (a value where a list of trees
// belongs, a preset without object, a sub-list without ID) makes it not
// whole.
bool listTreeReadsWhole(FAttributes& tree)
{
    if (!tree.getCString("ID"))
        return false;
    for (const char* name : {"Presets", "SubLists"})
    {
        if (!tree.findAttribute(name))
            continue;
        if (!holdsTreeList(tree, name))
            return false;
        const bool presets = std::strcmp(name, "Presets") == 0;
        tree.resetListCursor(name);
        bool whole = true;
        while (FAttributes* element = tree.getNextSubAttributes(name))
        {
            CmRef<FAttributes> held = CmRef<FAttributes>::adopt(element);
            if (whole)
                whole = presets ? presetTreeReadsWhole(*element) : listTreeReadsWhole(*element);
        }
        if (!whole)
            return false;
    }
    return true;
}

// The pool's tree: "Lists" absent, or a list of whole list trees.
bool poolTreeReadsWhole(FAttributes& tree)
{
    if (!tree.findAttribute("Lists"))
        return true;
    if (!holdsTreeList(tree, "Lists"))
        return false;
    tree.resetListCursor("Lists");
    bool whole = true;
    while (FAttributes* element = tree.getNextSubAttributes("Lists"))
    {
        CmRef<FAttributes> held = CmRef<FAttributes>::adopt(element);
        if (whole)
            whole = listTreeReadsWhole(*element);
    }
    return whole;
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
                                     FXmlArchive archive(&stream, true);
                                     archive.addRoot(objectName, object);
                                     return archive.writeRoots(kRootElement);
                                 });
}

FPresetPool::FileRead FPresetPool::loadFile(FNPath& path, const char* objectName, CmObject& object,
                                            TreeCheck readsWhole, bool& restored)
{
    restored = false;
    FFileSystem* fileSystem = FFileSystem::instance;
    FStream* stream = fileSystem ? fileSystem->openFile(path, FFileSystem::kOpenForReading, nullptr) : nullptr;
    if (!stream)
        return FileRead::kNotOpened;
    bool found = false;
    bool whole = false;
    {
        FXmlArchive archive(stream, false);
        archive.readRoots(kRootElement);
        // What a damaged document held before the damage is restored too.
        if (CmObject* root = archive.getRootList().getObject(objectName, "FAttributes"))
        {
            found = true;
            restored = archive.restoreRoot(objectName, &object);
            whole = archive.wasReadWhole() && readsWhole(*static_cast<FAttributes*>(root));
        }
    }
    // The form written before: a plain document holding the object under
    // objectName.
    if (!found && stream->seek(0, 0) == 0)
    {
        CmRef<FAttributes> document = CmRef<FAttributes>::adopt(new FAttributes);
        FXmlArchive archive(stream, false);
        archive.readAttributes(kRootElement, document.get());
        if (FAttributes* stored = document->getPlaceholderAttributes(objectName))
        {
            restored = object.readFromAttributes(*stored);
            whole = archive.wasReadWhole() && readsWhole(*stored);
        }
    }
    fileSystem->closeStream(stream);
    return whole ? FileRead::kWhole : FileRead::kDamaged;
}

bool FPresetPool::loadFromFolder(FNPath& folder)
{
    return readFolder(folder, true);
}

bool FPresetPool::readFolder(FNPath& folder, bool keepDamagedCopies)
{
    CmRef<FNPath> ramPresets =
        CmRef<FNPath>::adopt(fileInFolder(folder, kRamPresetsName, FPresetList::getPresetFileType()));
    bool restored = false;
    const FileRead read = loadFile(*ramPresets, kPoolRoot, *this, &poolTreeReadsWhole, restored);
    if (read == FileRead::kNotOpened)
        return false;
    if (read == FileRead::kDamaged && keepDamagedCopies)
        keepDamagedCopy(folder, ramPresets->getName());
    readOwnFileLists(folder, keepDamagedCopies);
    return true;
}

void FPresetPool::loadOwnFileLists(FNPath& folder)
{
    readOwnFileLists(folder, true);
}

void FPresetPool::readOwnFileLists(FNPath& folder, bool keepDamagedCopies)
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
        CmRef<FNPath> path = CmRef<FNPath>::adopt(new FNPath(static_cast<const FNPath&>(*entry)));
        CmRef<FPresetListOwnFile> list = CmRef<FPresetListOwnFile>::adopt(new FPresetListOwnFile);
        bool restored = false;
        const FileRead read = loadFile(*path, kListRoot, *list, &listTreeReadsWhole, restored);
        if (restored)
        {
            const char* name = list->getListName().text();
            getList(name ? name : "", true)->mergeFrom(*list);
        }
        if (read == FileRead::kDamaged && keepDamagedCopies)
            keepDamagedCopy(folder, entry->getName());
    }
    iterator->decrementRefCount();
}

bool FPresetPool::saveToFolder(FNPath& folder)
{
    if (lists.isEmpty())
        return true;
    FNPath* ramPresets = fileInFolder(folder, kRamPresetsName, FPresetList::getPresetFileType());
    bool saved = saveFile(*ramPresets, kPoolRoot, this);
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
            saved = saveFile(*path, kListRoot, list) && saved;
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

    // Damaged files of the user's folder are kept as copies before a save
    // can replace them; the bundle's are never written.
    if (userKnown)
        loaded = readFolder(user, true);
    if (!loaded)
    {
        loaded = bundleKnown && readFolder(bundle, false);
        if (!loaded)
            loaded = migrateLegacyStore();
        // The user's own-file lists come in too, so that the next save
        // writes them back instead of the supplied lists alone.
        if (userKnown)
            readOwnFileLists(user, true);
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

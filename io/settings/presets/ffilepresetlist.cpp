/*
 * Presents a folder of XML files as a preset list. The first operation that calls prepare scans
 * the folder into presets, whose objects are file paths, and into nested lists for sub-folders;
 * the contents are read from disk on request. Changes go to the disk first and to the list in
 * memory only after that succeeded, so the two stay in step. The preset pool's cache is told when
 * a list goes out of use or is destroyed.
 */
#include "io/settings/presets/ffilepresetlist.h"

#include <cstring>

#include "base/attributes/fattributes.h"
#include "base/streams/fstream.h"
#include "io/archives/fxmlarchive.h"
#include "io/filesystem/ffilesystem.h"
#include "io/filesystem/fsafesave.h"
#include "io/filesystem/iterators/ffileiterator.h"
#include "io/paths/fnpath.h"
#include "io/settings/presets/fpreset.h"
#include "io/settings/presets/fpresetpool.h"

CM_DEFINE_CLASS(FFilePresetList, FPresetList)

namespace
{

// The text after the last '.' of a file name, or null when the name has no
// extension (a leading dot does not start one).
const char* extensionOf(const char* name)
{
    if (!name)
        return nullptr;
    // Only the last dot counts: "Lead.v2.xml" gives "xml", while ".xml" has its only dot in front
    // and gives null.
    const char* dot = std::strrchr(name, '.');
    return dot && dot != name ? dot + 1 : nullptr;
}

bool hasPresetExtension(const char* name)
{
    const char* extension = extensionOf(name);
    if (!extension)
        return false;
    FTypes::String text(extension);
    return text.compareString(FPresetList::getPresetFileType().getExtension(), 2) == 0;
}

}  // namespace

// Starting as scanned makes prepare return at once; the other constructor leaves the flag false,
// so its folder is read on first use.
FFilePresetList::FFilePresetList() : scanned(true) {}

FFilePresetList::FFilePresetList(FNPath* folder, const char* prefix) : folder(folder)
{
    if (folder)
        name = folder->getName();
    // Inside this constructor folder means the parameter, and name has to be set before this line
    // because the default prefix is derived from it.
    rootPrefix = prefix ? FString(prefix) : makeRootPrefix(name.text());
}

FFilePresetList::FFilePresetList(const FFilePresetList& other)
    : FPresetList(other), scanned(other.scanned), rootPrefix(other.rootPrefix)
{
    // Each list releases its folder path in the destructor, so the copy needs a path object of its
    // own; without a source folder the member stays null.
    if (other.folder)
        folder = new FNPath(*other.folder);
}

FFilePresetList::~FFilePresetList()
{
    // A list that goes without releaseFromUse must not stay in the pool's
    // cache.
    FPresetPool::forgetFileList(this);
    if (folder)
        folder->decrementRefCount();
}

FString FFilePresetList::makeRootPrefix(const char* listName)
{
    FString prefix(listName ? listName : "");
    // An XML element name cannot contain a space. A list called "My Sounds" gets the prefix
    // "My_Sounds", and rootElement then gives "My_SoundsPreset".
    prefix.replaceChar(' ', '_');
    return prefix;
}

FString FFilePresetList::rootElement() const
{
    FString element(rootPrefix);
    element.appendCString("Preset");
    return element;
}

void FFilePresetList::prepare()
{
    if (scanned)
        return;
    // Set before the work starts, so a scan that finds no folder, file system or iterator is not
    // tried again by this object.
    scanned = true;
    FFileSystem* fileSystem = FFileSystem::instance;
    if (!folder || !fileSystem)
        return;
    FFileIterator* iterator = fileSystem->newIterator(*folder, 0);
    if (!iterator)
        return;
    while (FPath* entry = iterator->next())
    {
        const char* entryName = entry->getName();
        // The kind check makes the cast below valid; entries whose names the list would refuse to
        // write are left out when reading too.
        if (!entry->isKindOf("FNPath") || !isStorableName(entryName))
            continue;
        const FNPath& path = static_cast<const FNPath&>(*entry);
        if (path.isFolder())
        {
            // The sub-list gets a copy of the path because it takes over a reference, and it
            // inherits this list's root prefix. Its own folder is not read here but when it is
            // first used, so a deep tree is scanned level by level.
            FFilePresetList* sub = new FFilePresetList(new FNPath(path), rootPrefix.text());
            // The list takes over the new object's reference only when add succeeds; otherwise it
            // has to be dropped here. The same holds for the presets below.
            if (!subLists.add(sub))
                sub->decrementRefCount();
        }
        else if (path.isFile() && hasPresetExtension(entryName))
        {
            FTypes::String presetName;
            path.getNameWithoutExtension(presetName, false);
            FPreset* preset = new FPreset(new FNPath(path), presetName.text());
            if (!presets.add(preset))
                preset->decrementRefCount();
        }
    }
    iterator->decrementRefCount();
    presets.sort();
}

CmObject* FFilePresetList::getObject(int32_t index)
{
    FPreset* preset = getPreset(index);
    FFileSystem* fileSystem = FFileSystem::instance;
    CmObject* path = preset ? preset->getObject() : nullptr;
    // The path is cast to FNPath below, so an object of any other kind ends the call here.
    if (!path || !fileSystem || !path->isKindOf("FNPath"))
        return nullptr;
    FStream* stream = fileSystem->openFile(static_cast<FNPath&>(*path), FFileSystem::kOpenForReading, nullptr);
    if (!stream)
        return nullptr;
    FAttributes* tree = new FAttributes;
    bool read = false;
    {
        // The inner block ends the archive while its stream is still open; closeStream must not
        // come before that.
        FXmlArchive archive(stream, false);
        read = archive.readAttributes(rootElement().text(), tree);
    }
    fileSystem->closeStream(stream);
    CmObject* object = read ? tree->getObject("Preset", "CmObject") : nullptr;
    tree->decrementRefCount();
    return object;
}

bool FFilePresetList::rename(int32_t index, const char* newName)
{
    FPreset* preset = getPreset(index);
    FFileSystem* fileSystem = FFileSystem::instance;
    if (!preset || !preset->isModifiable() || !isStorableName(newName) || !fileSystem)
        return false;
    CmObject* object = preset->getObject();
    if (!object || !object->isKindOf("FNPath"))
        return false;
    FNPath& path = static_cast<FNPath&>(*object);
    FString fileName(newName);
    // The file keeps the extension it has: "Lead.xml" renamed to "Bass" becomes "Bass.xml". The
    // dot is appended separately because extensionOf returns the text after it.
    if (const char* extension = extensionOf(path.getName()))
    {
        fileName.appendCString(".");
        fileName.appendCString(extension);
    }
    // The file is renamed first, so when the disk refuses, the preset keeps the name that still
    // matches its file.
    if (!fileSystem->rename(path, fileName.text()))
        return false;
    return preset->rename(newName);
}

int32_t FFilePresetList::add(CmObject* object, const char* presetName, bool modifiable, int32_t)
{
    // The scan has to come before the new file is written. A later scan would find that file and
    // list the preset a second time.
    prepare();
    FFileSystem* fileSystem = FFileSystem::instance;
    if (!isStorableName(presetName) || !folder || !fileSystem)
        return -1;

    FString fileName(presetName);
    fileName.appendCString(".");
    fileName.appendCString(getPresetFileType().getExtension().text());
    FNPath* path = new FNPath(fileName.text(), *folder, FPath::kFile);
    path->setFileType(getPresetFileType());
    // An existing file is never overwritten. Until a preset takes the path over, each early return
    // has to release it.
    if (fileSystem->fileExists(*path))
    {
        path->decrementRefCount();
        return -1;
    }

    const FString root = rootElement();
    const bool written = FSafeSave::saveSafely(*path,
                                               [&](FStream& stream)
                                               {
                                                   FAttributes* tree = new FAttributes;
                                                   tree->setInt32("Can Modify", modifiable ? 1 : 0);
                                                   tree->setObject("Preset", object, 2);
                                                   bool ok = false;
                                                   {
                                                       FXmlArchive archive(&stream, true);
                                                       // The root name must be the one getObject asks for,
                                                       // which is why both take it from rootElement. The
                                                       // result travels back through saveSafely and decides
                                                       // whether the new file is kept.
                                                       ok = archive.writeAttributes(root.text(), tree);
                                                   }
                                                   tree->decrementRefCount();
                                                   return ok;
                                               });
    if (!written)
    {
        path->decrementRefCount();
        return -1;
    }

    FPreset* preset = new FPreset(path, presetName);
    preset->setFlags(modifiable ? uint32_t(FPreset::kModifiable) : 0u);
    if (!presets.add(preset))
    {
        preset->decrementRefCount();
        return -1;
    }
    presets.sort();
    // Sorting may move the new preset, so its index is looked up afterwards: one that sorts
    // between two existing presets is reported as 1, not 2.
    return presets.indexOf(preset);
}

bool FFilePresetList::remove(int32_t index)
{
    FPreset* preset = getPreset(index);
    FFileSystem* fileSystem = FFileSystem::instance;
    if (!preset || !preset->isModifiable() || !fileSystem)
        return false;
    CmObject* object = preset->getObject();
    // When the file cannot be deleted the preset stays listed, since dropping it would hide a file
    // that is still there.
    if (!object || !object->isKindOf("FNPath") || !fileSystem->removeFile(static_cast<FNPath&>(*object)))
        return false;
    return presets.removeAt(index);
}

bool FFilePresetList::collectObjects(CmContainer&)
{
    return false;
}

void FFilePresetList::addRefForUse()
{
    incrementRefCount();
}

void FFilePresetList::releaseFromUse()
{
    // With two users the count goes from 2 to 1 and the list stays cached; the next call sees 1
    // and takes it out. The cache must let go before the decrement, which may destroy the list.
    if (getRefCount() == 1)
        FPresetPool::forgetFileList(this);
    decrementRefCount();
}

FPresetList* FFilePresetList::addSubList(const char* subName)
{
    // As in add, the scan comes first so that it cannot list the same folder again later.
    prepare();
    if (!folder || !isStorableName(subName))
        return nullptr;
    FFilePresetList* sub = new FFilePresetList(new FNPath(subName, *folder, FPath::kFolder), nullptr);
    if (!subLists.add(sub))
    {
        sub->decrementRefCount();
        return nullptr;
    }
    return sub;
}

int32_t FFilePresetList::getKind() const
{
    return kFolder;
}

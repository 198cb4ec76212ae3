/*
 * Maps file types and names to bitmaps through a list of entries searched by key equality. Lookups
 * go from a path to its folder, protocol or file type icon, and a missing file type icon of a
 * native path is created from the system and stored on the way. The setters funnel into storeIcon,
 * which takes over one count of the bitmap, so they differ only in whether they add a count first.
 * Named volume icons are there to be found only after loadVolumeIcons or setNamedIcon has stored
 * them.
 */
#include "gui/icons/uicondict.h"

#include "base/containers/lists/cmlinkedlist.h"
#include "base/filetypes/ffiletype.h"
#include "base/object/cmcast.h"
#include "base/text/cmstring.h"
#include "gui/bitmaps/uiconbitmap.h"
#include "gui/icons/uiconentry.h"
#include "gui/skin/resources/uskinbitmap.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/paths/fnpath.h"
#include "io/url/furl.h"
#include "platform/icons/platformicons.h"

CM_DEFINE_CLASS_RECORD(UIconDict, CmObject, nullptr, 0)

UIconDict* UIconDict::instance = nullptr;

UIconDict::UIconDict()
    : folderIcon(CmRef<UBitmap>::adopt(UIconBitmap::UIconBitmapFromType(PlatformIcons::kFolder))),
      openFolderIcon(CmRef<UBitmap>::adopt(UIconBitmap::UIconBitmapFromType(PlatformIcons::kOpenFolder)))
{
    entries.setOwnership(1);
    if (!instance)
        instance = this;
}

UIconDict::~UIconDict()
{
    // A later dictionary that goes away leaves the registered first one in place.
    if (instance == this)
        instance = nullptr;
}

UIconEntry* UIconDict::findEntry(const CmObject& key) const
{
    // The list can be searched with a bare key because an entry compares its own key with the
    // object given. The cast holds because storeIcon appends nothing but UIconEntry objects.
    return static_cast<UIconEntry*>(entries.findEqualLink(&key));
}

UBitmap* UIconDict::getIconForKey(const CmObject& key, int32_t index) const
{
    const UIconEntry* entry = findEntry(key);
    return entry ? entry->getIcon(index) : nullptr;
}

UBitmap* UIconDict::getIconByName(const char* name, int32_t index) const
{
    const CmRef<CmString> key = CmRef<CmString>::adopt(new CmString(name));
    return getIconForKey(*key, index);
}

UBitmap* UIconDict::getVolumeIcon(int32_t kind, int32_t index) const
{
    switch (kind)
    {
        case FNFileSystem::kRemovableVolume:
            return getIconByName("Floppy", index);
        case FNFileSystem::kCompactDisc:
            return getIconByName("CD-ROM", index);
        case FNFileSystem::kNetworkVolume:
            return getIconByName("Network Drive", index);
        default:
            return getIconByName("Harddisk", index);
    }
}

void UIconDict::storeIcon(const CmObject& key, UBitmap* bitmap, int32_t index)
{
    if (UIconEntry* entry = findEntry(key))
    {
        // The slot already holds its own count of this bitmap, so the one handed in is surplus.
        if (entry->getIcon(index) == bitmap)
        {
            if (bitmap)
                bitmap->release();  // the same bitmap: the extra count goes
            return;
        }
        // Replacing releases the old bitmap; a null bitmap empties the slot but keeps the entry.
        entry->setIcon(index, bitmap);
        return;
    }
    // The key is cloned because the caller's may be short-lived: setNamedIcon passes a string that
    // is released when it returns.
    UIconEntry* entry = new UIconEntry(key.clone());
    entry->setIcon(index, bitmap);
    entries.append(entry);
}

void UIconDict::setIconForFileType(const FFileType& fileType, UBitmap* bitmap, bool adopt, int32_t index)
{
    // storeIcon consumes one count either way, so a caller that keeps its own needs another added
    // here first.
    if (!adopt && bitmap)
        bitmap->addRef();
    storeIcon(fileType, bitmap, index);
}

void UIconDict::setNamedIcon(const char* name, UBitmap* bitmap, bool adopt, int32_t index)
{
    if (!adopt && bitmap)
        bitmap->addRef();
    const CmRef<CmString> key = CmRef<CmString>::adopt(new CmString(name));
    storeIcon(*key, bitmap, index);
}

void UIconDict::setSkinIcon(const FFileType& fileType, const char* skinBitmapName, int32_t index)
{
    storeIcon(fileType, new USkinBitmap(skinBitmapName), index);
}

UBitmap* UIconDict::getIconFor(FPath& object, bool open, int32_t index)
{
    if (FUrl* url = cmCast<FUrl>(&object))
    {
        // A protocol icon wins over the file type, whatever the URL points to.
        if (UBitmap* protocolIcon = getIconByName(url->getProtocol().text(), index))
            return protocolIcon;
        if (!url->getFileType().isValid())
            return documentIcon.get();
        // The URL's path is looked up again as a native file path, so a type not seen before can
        // still get its system icon created below.
        FNPath path = FNPath::FNPathFromNative(url->getPath().text(), FPath::kFile);
        UBitmap* icon = getIconFor(path, open, index);
        return icon ? icon : documentIcon.get();
    }
    if (object.isFolder())
        return open ? openFolderIcon.get() : folderIcon.get();
    const FFileType& fileType = object.getFileType();
    // A stored bitmap that is not valid counts as missing, so for a native path it is replaced by
    // a newly created one.
    if (UBitmap* known = getIconForKey(fileType, index); known && known->isValid())
        return known;
    if (!cmCast<FNPath>(&object))
        return nullptr;
    UIconBitmap* created = createIconForFileType(fileType);
    if (!created)
        return nullptr;
    setIconForFileType(fileType, created, true, index);
    return created;
}

UBitmap* UIconDict::getIcon(FPath* object, bool open, int32_t index)
{
    return object ? getIconFor(*object, open, index) : nullptr;
}

UBitmap* UIconDict::getIconReference(FPath* path, int32_t index)
{
    if (!path)
        return nullptr;
    if (instance)
    {
        UBitmap* icon = instance->getIconFor(*path, false, index);
        // getIconFor only lends its bitmap, so a count is added before it is handed to the caller.
        // A missing or invalid icon falls through to the file's own.
        if (icon && icon->isValid())
        {
            icon->addRef();
            return icon;
        }
    }
    return cmCast<FNPath>(path) ? UIconBitmap::UIconBitmapFromFile(*path) : nullptr;
}

UIconBitmap* UIconDict::createIconForFileType(const FFileType& fileType)
{
    PlatformIcon* icon =
        PlatformIcons::getIconForFileType(uint32_t(fileType.getMacType()), fileType.getExtension().text());
    if (!icon)
        return nullptr;
    UIconBitmap* bitmap = UIconBitmap::UIconBitmapFromRef(icon);
    // Gives back the count that came with the platform icon now that the bitmap has been made from
    // it.
    icon->release();
    return bitmap;
}

void UIconDict::loadVolumeIcons()
{
    FNFileSystem* fileSystem = FNFileSystem::getNative();
    if (!fileSystem)
        return;
    CmLinkedList roots;
    roots.setOwnership(1);
    fileSystem->getVolumes(&roots, FNFileSystem::kAllVolumes);
    for (const CmLinkedListNode* node = roots.getHead(); node; node = node->next)
    {
        FPath* root = cmCast<FPath>(node->element);
        if (!root)
            continue;
        const char* name = nullptr;
        switch (fileSystem->getVolumeKind(root))
        {
            case FNFileSystem::kFixedVolume:
                name = "Harddisk";
                break;
            case FNFileSystem::kRemovableVolume:
                name = "Floppy";
                break;
            case FNFileSystem::kCompactDisc:
                name = "CD-ROM";
                break;
            case FNFileSystem::kNetworkVolume:
                name = "Network Drive";
                break;
            // Other kinds stay unnamed and are skipped here, although getVolumeIcon answers them
            // with "Harddisk".
            default:
                break;
        }
        if (!name)
            continue;
        CmRef<UIconBitmap> icon = CmRef<UIconBitmap>::adopt(UIconBitmap::UIconBitmapFromFile(*root));
        // Without adopt the dictionary adds its own count: a new icon goes from 1 to 2, then back
        // to 1 when the local reference ends. A second fixed volume overwrites the first one's
        // "Harddisk" icon in slot 0.
        setNamedIcon(name, icon.get(), false, 0);
    }
}

#pragma once
// UIconDict: the process-wide dictionary of the small pictures that stand for
// files, folders and volumes. It answers which bitmap shows a path (by its
// file type), looks each file type's system icon up once and keeps it, lets
// the skin replace a file type's icon by a skin bitmap, keeps named icons
// (URL protocols, the volume kinds "Harddisk", "Floppy", "CD-ROM" and
// "Network Drive") and the folder and open-folder icons.
//
// The first dictionary made becomes the process-wide one; destroying it
// clears that. Lookups answer bitmaps without adding a count unless said
// otherwise; index chooses an entry's icon slot, 0 or 1 (the system's own
// registrations use 0). Entries are only added or replaced. GUI thread only.

#include <cstdint>

#include "base/containers/lists/cmilinkedlist.h"
#include "base/object/cmref.h"
#include "gui/bitmaps/ubitmap.h"

class FFileType;
class FPath;
class UIconBitmap;
class UIconEntry;

class UIconDict : public CmObject
{
    CM_DECLARE_CLASS_COMMON(UIconDict, CmObject)
public:
    // The folder and open-folder icons are the system's ('fldr', 'ofld').
    UIconDict();
    ~UIconDict() override;
    UIconDict(const UIconDict&) = delete;
    UIconDict& operator=(const UIconDict&) = delete;
    // One dictionary per process: not cloned.
    CmObject* clone() const override { return nullptr; }

    static UIconDict* getInstance() { return instance; }

    UBitmap* getFolderIcon() const { return folderIcon.get(); }
    UBitmap* getOpenFolderIcon() const { return openFolderIcon.get(); }
    // The icon of a URL of unknown type: none is ever set.
    UBitmap* getDocumentIcon() const { return documentIcon.get(); }
    // Keep a count of the new icon and release the old one.
    void setFolderIcon(UBitmap* bitmap) { folderIcon = CmRef<UBitmap>::retain(bitmap); }
    void setOpenFolderIcon(UBitmap* bitmap) { openFolderIcon = CmRef<UBitmap>::retain(bitmap); }

    // The first entry whose key equals key, or null.
    UIconEntry* findEntry(const CmObject& key) const;
    UBitmap* getIconForKey(const CmObject& key, int32_t index) const;
    UBitmap* getIconByName(const char* name, int32_t index) const;
    // "Floppy" for 4, "CD-ROM" for 8, "Network Drive" for 32, "Harddisk" for
    // every other kind.
    UBitmap* getVolumeIcon(int32_t kind, int32_t index) const;

    // Stores bitmap at index of the entry for the file type (or the name),
    // appending an entry when there is none. adopt takes over the caller's
    // count; otherwise the dictionary takes a count of its own.
    void setIconForFileType(const FFileType& fileType, UBitmap* bitmap, bool adopt, int32_t index);
    void setNamedIcon(const char* name, UBitmap* bitmap, bool adopt, int32_t index);
    // A skin bitmap of that name for the file type.
    void setSkinIcon(const FFileType& fileType, const char* skinBitmapName, int32_t index);

    // The picture of the path or URL: a URL's protocol icon, else the icon
    // of its path; the (open-)folder icon for a folder; the file type's icon,
    // looked up and kept on the first request (native paths only). Null when
    // nothing shows it.
    UBitmap* getIconFor(FPath& object, bool open, int32_t index);
    UBitmap* getIcon(FPath* object, bool open, int32_t index);
    // The process-wide dictionary's icon of the path (not open) with a count
    // for the caller, or the file's own icon for a native path; null
    // without a path.
    static UBitmap* getIconReference(FPath* path, int32_t index);
    // A new icon bitmap (the caller's count) with the system icon of the
    // file type, or null.
    static UIconBitmap* createIconForFileType(const FFileType& fileType);
    // One icon per volume kind (2, 4, 8, 32) from the mounted volumes: each
    // kind shows the icon of its last volume in the file system's order.
    void loadVolumeIcons();

private:
    // Stores at index of the entry for key (a model to copy when a new entry
    // is needed), taking over the count of bitmap.
    void storeIcon(const CmObject& key, UBitmap* bitmap, int32_t index);

    static UIconDict* instance;

    CmRef<UBitmap> folderIcon;
    CmRef<UBitmap> documentIcon;
    CmRef<UBitmap> openFolderIcon;
    CmILinkedList entries;
};

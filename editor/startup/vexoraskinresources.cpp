/*
 * Keeps one lazily made set of skin bitmaps, the scroll bar collection and the replacement icons,
 * and hands out plain pointers into it. The getters and setters that need the set reach it through
 * vexoraSkinResourceSet(), which makes it when the slot is empty; release() empties the slot
 * again, so pointers fetched before that must not be used afterwards. The file-type icons take a
 * separate path: a hook registered while the statics are built enters them in the icon dictionary
 * by name, without making the set.
 */
#include "editor/startup/vexoraskinresources.h"

#include <cstring>
#include <map>
#include <string>

#include "base/filetypes/ffiletype.h"
#include "base/filetypes/filetyperegistry.h"
#include "base/object/cmref.h"
#include "browser/favorites/favoritesinformer.h"
#include "gui/icons/uicondict.h"
#include "gui/skin/resources/uskinbitmap.h"
#include "gui/skin/resources/uskinbitmapcollection.h"
#include "io/settings/defaults/fdefaultpool.h"

namespace
{

// The position is the index, so this order must match the Bitmap enum: entry 8, "icon.fxp", is
// kFxpIcon. A name left out would leave a null at the end, which strcmp in findSkinBitmap cannot
// take.
constexpr const char* kVexoraBitmapNames[VexoraSkinResources::kBitmapCount] = {
    "discDriveIcon", "favoriteIcon", "folderIcon",  "programIcon", "sampleIcon",      "progressBar", "contentIcon",
    "categoryIcon",  "icon.fxp",     "icon.fxb",    "icon.zov",    "icon.zov.broken", "folderIcon1", "folderIcon2",
    "folderIcon3",   "folderIcon4",  "folderIcon5", "giga1Icon",   "giga2Icon",       "giga3Icon",   "kontakt2Icon",
};

struct VexoraSkinResourceSet
{
    VexoraSkinResourceSet()
    {
        for (int32_t i = 0; i < VexoraSkinResources::kBitmapCount; ++i)
            bitmaps[i] = CmRef<USkinBitmap>::adopt(new USkinBitmap(kVexoraBitmapNames[i]));
        scrollbar = CmRef<USkinBitmapCollection>::adopt(new USkinBitmapCollection("scrollbar"));
        scrollbar->reloadFromSkin();
        // The favourites tree shows its favourites with the skin's icon.
        FavoritesInformer::setFavoriteIcon(bitmaps[VexoraSkinResources::kFavoriteIcon].get());
    }
    ~VexoraSkinResourceSet()
    {
        // Runs before the members drop their references, so the informer is not left with this
        // set's bitmap. An icon that somebody else has set since then stays.
        if (FavoritesInformer::getFavoriteIcon() == bitmaps[VexoraSkinResources::kFavoriteIcon].get())
            FavoritesInformer::setFavoriteIcon(nullptr);
    }
    VexoraSkinResourceSet(const VexoraSkinResourceSet&) = delete;
    VexoraSkinResourceSet& operator=(const VexoraSkinResourceSet&) = delete;

    CmRef<USkinBitmap> bitmaps[VexoraSkinResources::kBitmapCount];
    CmRef<USkinBitmapCollection> scrollbar;
    // Bitmaps asked for by a name outside the list.
    std::map<std::string, CmRef<USkinBitmap>> others;
    CmRef<UBitmap> folderIcon;
    CmRef<UBitmap> discDriveIcon;
};

// Made on first use, so that nothing touches the skin service while the
// bundle's static objects are still being built.
VexoraSkinResourceSet*& vexoraSkinResourceSlot()
{
    // A plain pointer has no destructor, so the slot can still be read when
    // vexoraSkinResourceRelease runs at unload.
    static VexoraSkinResourceSet* set = nullptr;
    return set;
}

VexoraSkinResourceSet& vexoraSkinResourceSet()
{
    VexoraSkinResourceSet*& set = vexoraSkinResourceSlot();
    // The slot is filled only after the constructor has returned. Nothing the constructor calls
    // may therefore ask for the set, or a second one would be started.
    if (!set)
        set = new VexoraSkinResourceSet;
    return *set;
}

// Released when the bundle is unloaded.
struct VexoraSkinResourceRelease
{
    ~VexoraSkinResourceRelease() { VexoraSkinResources::release(); }
} vexoraSkinResourceRelease;

// The variable exists only for its initializer, which adds the hook while the statics are built.
[[maybe_unused]] const bool vexoraFileTypeIconHook = []
{
    FDefaultPool::addLoadHook(&VexoraSkinResources::registerFileTypeIcons);
    return true;
}();

}  // namespace

namespace VexoraSkinResources
{

const char* bitmapName(int32_t index)
{
    return index >= 0 && index < kBitmapCount ? kVexoraBitmapNames[index] : nullptr;
}

USkinBitmap* getBitmap(int32_t index)
{
    return index >= 0 && index < kBitmapCount ? vexoraSkinResourceSet().bitmaps[index].get() : nullptr;
}

UBitmap* findSkinBitmap(const char* name)
{
    if (!name || !*name)
        return nullptr;
    VexoraSkinResourceSet& set = vexoraSkinResourceSet();
    USkinBitmap* bitmap = nullptr;
    for (int32_t i = 0; i < kBitmapCount && !bitmap; ++i)
        if (std::strcmp(kVexoraBitmapNames[i], name) == 0)
            bitmap = set.bitmaps[i].get();
    if (!bitmap)
    {
        // operator[] enters an empty reference for a new name, which is then filled. The entry
        // stays even when the skin lacks the bitmap; validity is asked again on each call, so the
        // same name can answer null now and a bitmap later.
        CmRef<USkinBitmap>& other = set.others[name];
        if (!other)
            other = CmRef<USkinBitmap>::adopt(new USkinBitmap(name));
        bitmap = other.get();
    }
    return bitmap->isValid() ? bitmap : nullptr;
}

USkinBitmapCollection* getScrollbarFrames()
{
    return vexoraSkinResourceSet().scrollbar.get();
}

UBitmap* getFolderIcon()
{
    VexoraSkinResourceSet& set = vexoraSkinResourceSet();
    return set.folderIcon ? set.folderIcon.get() : set.bitmaps[kFolderIcon].get();
}

void setFolderIcon(UBitmap* bitmap)
{
    // The new reference replaces the one held before; with null the getter falls back to the
    // skin's "folderIcon".
    vexoraSkinResourceSet().folderIcon = CmRef<UBitmap>::retain(bitmap);
}

UBitmap* getDiscDriveIcon()
{
    VexoraSkinResourceSet& set = vexoraSkinResourceSet();
    return set.discDriveIcon ? set.discDriveIcon.get() : set.bitmaps[kDiscDriveIcon].get();
}

void setDiscDriveIcon(UBitmap* bitmap)
{
    vexoraSkinResourceSet().discDriveIcon = CmRef<UBitmap>::retain(bitmap);
}

UBitmap* getProgressBarBitmap()
{
    return vexoraSkinResourceSet().bitmaps[kProgressBar].get();
}

void release()
{
    VexoraSkinResourceSet*& set = vexoraSkinResourceSlot();
    // Deleting null does nothing, so release() may be called twice or before any use.
    delete set;
    set = nullptr;
}

void registerFileTypeIcons()
{
    UIconDict* dictionary = UIconDict::getInstance();
    if (!dictionary)
        return;
    for (int32_t i = 0; i < getRegisteredFileTypeCount(); ++i)
    {
        const FFileType* type = getRegisteredFileType(i);
        if (!type || type->getExtension().isEmpty())
            continue;
        // The extension "fxp" gives "icon.fxp".
        const std::string name = std::string("icon.") + type->getExtension().text();
        dictionary->setSkinIcon(*type, name.c_str(), 0);
    }
}

}  // namespace VexoraSkinResources

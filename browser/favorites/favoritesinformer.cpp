/*
 * Tells the tree and its viewers how to show, rename and nest favourites. The overrides called by
 * the tree framework pass to a few small methods that look for a Favorite: getText and setText for
 * names, acceptsChildren for folders and drops. Icons come from two places: the folder icon is
 * held by each informer and set in its style, the favourite icon is one pointer shared by all
 * informers.
 */
#include "browser/favorites/favoritesinformer.h"

#include "appframework/trees/gtreeentry.h"
#include "base/object/cmcast.h"
#include "browser/favorites/favorite.h"
#include "browser/nodes/filenodecommands.h"
#include "gui/bitmaps/uiconbitmap.h"
#include "platform/icons/platformicons.h"

CM_DEFINE_CLASS(FavoritesInformer, GTreeInformer)

namespace
{
UBitmap* programFavoriteIcon = nullptr;
}  // namespace

FavoritesInformer::FavoritesInformer(GTree* tree) : GTreeInformer(tree)
{
    // One bitmap serves as both open and closed icon; an invalid one is released and the style is
    // left untouched.
    folderIcon = CmRef<UBitmap>::adopt(UIconBitmap::UIconBitmapFromType(PlatformIcons::kFolder));
    if (folderIcon && folderIcon->isValid())
        getStyle().setIcons(folderIcon.get(), folderIcon.get());
    else
        folderIcon.reset();
}

FavoritesInformer::FavoritesInformer(const FavoritesInformer& other)
    : GTreeInformer(other), folderIcon(other.folderIcon)
{
}

FavoritesInformer::~FavoritesInformer() = default;

void FavoritesInformer::setFavoriteIcon(UBitmap* icon)
{
    programFavoriteIcon = icon;
}

UBitmap* FavoritesInformer::getFavoriteIcon()
{
    return programFavoriteIcon;
}

const char* FavoritesInformer::getText(CmObject* object)
{
    const Favorite* favorite = cmCast<Favorite>(object);
    return favorite ? favorite->getName() : nullptr;
}

// A folder has no Favorite, so false here means that nothing was renamed.
bool FavoritesInformer::setText(GTreeEntry* entry, const char* text)
{
    Favorite* favorite = entry ? cmCast<Favorite>(entry->getDataObject()) : nullptr;
    if (!favorite)
        return false;
    favorite->setName(text);
    return true;
}

bool FavoritesInformer::acceptsChildren(CmObject* object)
{
    return object && !object->isClass("Favorite");
}

const char* FavoritesInformer::getObjectName(CmObject* object)
{
    return getText(object);
}

bool FavoritesInformer::isFolderObject(CmObject* object, GTreeEntry*)
{
    return acceptsChildren(object);
}

// Only the target decides; the dragged object is not looked at.
bool FavoritesInformer::acceptsDrop(CmObject*, CmObject* target)
{
    return acceptsChildren(target);
}

bool FavoritesInformer::renameEntry(GTreeEntry* entry, const char* text)
{
    return setText(entry, text);
}

bool FavoritesInformer::acceptsEntryName(GTreeEntry*, const char* text)
{
    return filenode::isPlainName(text);
}

// For a favourite, out is written even when the answer is false, and is then null.
bool FavoritesInformer::getObjectIcon(CmObject* object, bool open, UBitmap*& out)
{
    if (!cmCast<Favorite>(object))
        return GTreeInformer::getObjectIcon(object, open, out);
    out = programFavoriteIcon;
    return out != nullptr;
}

#pragma once
// FavoritesInformer: the informer of the favourites tree. Folders are entries
// without a data object; leaves carry one Favorite. It shows a favourite's
// name and favourite icon, renames favourites, keeps favourites from taking
// children and refuses folder names that are no plain name ("", ".", ".."
// or holding '/'). When the system folder icon is loaded it becomes the
// open and closed icon of the folder entries.
//
// Main thread only.

#include "appframework/trees/gtreeinformer.h"
#include "base/object/cmref.h"

class UBitmap;

class FavoritesInformer : public GTreeInformer
{
    CM_DECLARE_CLASS(FavoritesInformer, GTreeInformer)
public:
    explicit FavoritesInformer(GTree* tree = nullptr);
    FavoritesInformer(const FavoritesInformer& other);
    FavoritesInformer& operator=(const FavoritesInformer&) = delete;
    ~FavoritesInformer() override;

    // The name of a favourite; null for anything else.
    const char* getText(CmObject* object);
    // Renames the entry's favourite (true); false when it carries none.
    bool setText(GTreeEntry* entry, const char* text);
    // False for null and for a favourite, true for everything else.
    bool acceptsChildren(CmObject* object);

    // The program-wide favourite icon, shown for favourites; nothing set:
    // favourites show none. No reference is taken: the owner of the icon
    // keeps it until it sets another (or null).
    static void setFavoriteIcon(UBitmap* icon);
    static UBitmap* getFavoriteIcon();

    // ----- GTreeInformerBase / GTreeInformer --------------------------------------
    const char* getObjectName(CmObject* object) override;
    bool isFolderObject(CmObject* object, GTreeEntry* parent) override;
    bool acceptsDrop(CmObject* object, CmObject* target) override;
    bool renameEntry(GTreeEntry* entry, const char* text) override;
    bool acceptsEntryName(GTreeEntry* entry, const char* text) override;
    bool getObjectIcon(CmObject* object, bool open, UBitmap*& out) override;

private:
    CmRef<UBitmap> folderIcon;
};

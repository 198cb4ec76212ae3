#pragma once
// The program-wide favourites: one tree (root "Favorites", tree flag 1: the
// entries own the favourites handed to them), its FavoritesInformer and the
// menu "Favorites" that FavoritesController::rebuildMenu fills from it.
// They are made by ensureFavorites, from the settings file "favorites" (root
// "favorites") or, when that is missing or unreadable, with the folders
// "Samples" and "Instruments"; releaseFavoritesTree saves the tree to that
// file and releases all three. The favourites are saved at no other time.
//
// Main thread only.

class CmObject;
class FPath;
class FavoritesInformer;
class GTree;
class GTreeEntry;
class UMenu;
class UMenuItem;

namespace favorites
{
constexpr const char* kSettingsName = "favorites";
constexpr const char* kSettingsRoot = "favorites";
constexpr const char* kRootName = "Favorites";
constexpr const char* kMenuTitle = "Favorites";
}  // namespace favorites

// Makes the tree, its informer and the menu when there is no tree yet.
void ensureFavorites();
// Writes the tree to "favorites" (safe save: a failed write leaves the old
// file as it was) and releases tree, informer and menu. True when there was
// no tree or the file was written.
bool releaseFavoritesTree();
// A new favourite for path (the caller keeps its own reference) at the end
// of the root, and a command item of the same title carrying the entry's ID
// and target appended to the menu at once. Null without favourites or path.
UMenuItem* addFavorite(CmObject* target, FPath* path);

// The program-wide objects (no reference for the caller), null before
// ensureFavorites and after releaseFavoritesTree.
GTree* getFavoritesTree();
FavoritesInformer* getFavoritesInformer();
UMenu* getFavoritesMenu();
// The focus entry of the informer's first viewer, or null.
GTreeEntry* getFavoritesFocusEntry();

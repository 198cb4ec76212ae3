#include "browser/favorites/favoritesstate.h"

#include "appframework/trees/gtree.h"
#include "appframework/trees/gtreeentry.h"
#include "appframework/viewers/gtreeviewerbase.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "browser/favorites/favorite.h"
#include "browser/favorites/favoritesinformer.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/umenu.h"
#include "io/archives/fxmlarchive.h"
#include "io/paths/fpath.h"

namespace
{
// Never destroyed: a program that never saves its favourites leaves them to
// the end of the process, where the menu must not outlive the menu
// framework's own statics.
struct FavoritesState
{
    CmRef<GTree> tree;
    CmRef<FavoritesInformer> informer;
    CmRef<UMenu> menu;
};

FavoritesState& favoritesState()
{
    static FavoritesState& state = *new FavoritesState;
    return state;
}

// Tree flag: new entries own the favourite handed to them.
constexpr uint32_t kFavoritesTreeFlags = GTree::kOwnData;
// Menu flag: no mnemonics.
constexpr uint32_t kFavoritesMenuFlags = UMenuItem::kNoMnemonics;
}  // namespace

void ensureFavorites()
{
    FavoritesState& state = favoritesState();
    if (state.tree)
        return;
    state.tree = CmRef<GTree>::adopt(new GTree(favorites::kRootName, nullptr, kFavoritesTreeFlags));
    state.informer = CmRef<FavoritesInformer>::adopt(new FavoritesInformer(state.tree.get()));
    if (!FXmlArchive::loadObjectFromFile(favorites::kSettingsName, favorites::kSettingsRoot, state.tree.get()))
    {
        GTreeEntry* root = state.tree->getRoot();
        state.tree->insertFolder(root, "Samples", -1);
        state.tree->insertFolder(root, "Instruments", -1);
    }
    if (!state.menu)
        state.menu = CmRef<UMenu>::adopt(new UMenu(favorites::kMenuTitle, kFavoritesMenuFlags));
}

bool releaseFavoritesTree()
{
    FavoritesState& state = favoritesState();
    bool saved = true;
    if (state.tree)
    {
        saved =
            FXmlArchive::saveObjectToFile(favorites::kSettingsName, favorites::kSettingsRoot, state.tree.get(), false);
        // The informer holds the tree: it goes first.
        state.informer = nullptr;
        state.tree = nullptr;
    }
    state.menu = nullptr;
    return saved;
}

UMenuItem* addFavorite(CmObject* target, FPath* path)
{
    FavoritesState& state = favoritesState();
    if (!state.tree || !state.menu || !path)
        return nullptr;
    path->addRef();
    auto* favorite = new Favorite(path, nullptr);
    GTreeEntry* entry = state.tree->insertEntry(state.tree->getRoot(), favorite, nullptr, -1);
    // The entry owns the favourite, also when it could not be inserted.
    if (!entry)
        return nullptr;
    entry->setFlag(GTreeEntry::kFolder, false);
    return state.menu->addCommandItem(favorite->getName(), entry->getID(), target);
}

GTree* getFavoritesTree()
{
    return favoritesState().tree.get();
}

FavoritesInformer* getFavoritesInformer()
{
    return favoritesState().informer.get();
}

UMenu* getFavoritesMenu()
{
    return favoritesState().menu.get();
}

GTreeEntry* getFavoritesFocusEntry()
{
    FavoritesInformer* informer = getFavoritesInformer();
    auto* viewer = informer ? cmCast<GTreeViewerBase>(informer->getViewer(0)) : nullptr;
    return viewer ? viewer->getFocusEntry() : nullptr;
}

#pragma once
// FavoritesController: serves the favourites to a browser window's skin: the
// "Favorites" menu (value "favoritesMenu"), the organise dialog
// "favoritesDialog" with its tree view "tree" and the buttons bound to
// "createFolder", "delete" and "close". A chosen favourite is sent to the
// owner as "favoriteSelected" with its path as "path"; "Add to Favorites"
// sends "addToFavorites". The owner is any object; it is not retained.
//
// Main thread only.

#include <cstdint>

#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "gui/controllers/uvaluecontainer.h"

class GEditController;
class GTreeEntry;
class UMenu;

class FavoritesController : public CmObject, public UValueContainer
{
    CM_DECLARE_CLASS_COMMON(FavoritesController, CmObject)
public:
    enum Tags : int32_t
    {
        kMenuTag = 100,
        kDeleteTag = 101,
        kCreateFolderTag = 102,
        kCloseTag = 103,
    };
    // Commands of the fixed menu items.
    static constexpr int32_t kAddToFavoritesCommand = 0x7FFFFF9B;
    static constexpr int32_t kOrganizeCommand = 0x7FFFFF9C;
    // Menu numbers up to this one name favourites (tree entry identifiers).
    static constexpr int32_t kLastFavoriteCommand = 0x7FFFFF9A;
    // Viewer options every favourites tree view has (multiple selection and
    // type-ahead); the element's style words add to them.
    static constexpr uint32_t kTreeViewOptions = 0x810;

    // For creation by class name: no owner.
    FavoritesController() : FavoritesController(nullptr) {}
    // Makes the favourites when needed, registers the values and fills the
    // menu.
    explicit FavoritesController(CmObject* owner);
    FavoritesController(const FavoritesController&) = delete;
    FavoritesController& operator=(const FavoritesController&) = delete;
    ~FavoritesController() override;
    CmObject* clone() const override { return nullptr; }

    CmObject* getOwner() const { return owner; }
    void setOwner(CmObject* newOwner) { owner = newOwner; }
    GEditController* getEditController() const { return editController.get(); }

    // Empties the favourites menu and fills it anew: "Add to Favorites", the
    // organise item, a separator, then the tree (fillMenu). kResultOk.
    int32_t rebuildMenu();
    // The children of entry into menu: folders as sub-menus (a disabled
    // "<Empty>" in an empty one), then, behind a separator when folders came
    // before, one command item per leaf carrying the entry's ID.
    static void fillMenu(CmObject* target, UMenu* menu, GTreeEntry* entry);
    // Runs a command of the menu or the organise dialog (see Tags and the
    // command constants).
    void runCommand(int32_t command);
    // A number the favourites menu gave: one of the two fixed items' commands
    // (above kLastFavoriteCommand), else the favourite whose entry has that
    // identifier.
    void chooseFromMenu(int32_t command);

    // ----- IController / CmObject ---------------------------------------------------------
    CmObject* getObject() override { return this; }
    // "tree": a tree view on the favourites with an edit controller of its
    // own, so entries can be moved and renamed with the editing tools.
    UView* createView(FViewNode* node, UIDescription* description) override;
    // A value's tag chooses the command.
    void update(CmObject* subject, int32_t message) override;
    // Menu items targeting the controller: "MenuSelect" runs the item's
    // command, "MenuCanSelect" answers 1.
    int32_t handleMessage(FMessage* message) override;

private:
    void chooseMenuCommand(int32_t command);
    void deleteSelection();
    void createFolder();
    void closeDialog();
    void runOrganizeDialog();

    CmRef<GEditController> editController;
    CmObject* owner = nullptr;
};

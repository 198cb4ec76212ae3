/*
 * Serves the program-wide favourites tree as a menu and as an organise dialog, and turns what the
 * user picks into edits of the tree or messages to the owner. Picks arrive in update as value
 * changes or in handleMessage as menu messages; menu numbers pass through chooseFromMenu, while
 * button tags go straight to runCommand. The menu is a copy of the tree, so edits made in the
 * dialog show in it only after rebuildMenu has run again. Tree, informer and menu belong to the
 * favourites state and are null once released, so the methods test them on use.
 */
#include "browser/favorites/favoritescontroller.h"

#include <memory>
#include <vector>

#include "appframework/editing/geditcontroller.h"
#include "appframework/editing/geditunitcontroller.h"
#include "appframework/trees/gtree.h"
#include "appframework/trees/gtreeentry.h"
#include "appframework/trees/gtreeiterator.h"
#include "appframework/viewers/gtreeview.h"
#include "appframework/viewers/gtreeviewer.h"
#include "base/containers/lists/cmidlinkedlist.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "browser/favorites/favorite.h"
#include "browser/favorites/favoritesinformer.h"
#include "browser/favorites/favoritesstate.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/umenu.h"
#include "gui/menus/umenuvalue.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/views/fcontrolnode.h"
#include "gui/skin/views/fviewnode.h"
#include "gui/values/uvalue.h"
#include "io/paths/fpath.h"

CM_DEFINE_CLASS_RECORD(FavoritesController, CmObject, nullptr, 0)

namespace
{
constexpr const char* kFavoritesDialogName = "favoritesDialog";
constexpr const char* kFavoritesTreeViewName = "tree";
constexpr int32_t kFavoritesDialogStyle = 0x20FF;
// The further size arguments of the tree view: scroll options and header
// height.
constexpr uint32_t kFavoritesTreeScrollOptions = 19;
constexpr int32_t kFavoritesTreeHeaderHeight = 16;
}  // namespace

FavoritesController::FavoritesController(CmObject* ownerObject) : owner(ownerObject)
{
    // Comes first: the menu value below takes the shared menu, which does not exist before this
    // call.
    ensureFavorites();
    addBoolValue(this, kCreateFolderTag, "createFolder");
    addBoolValue(this, kDeleteTag, "delete");
    addBoolValue(this, kCloseTag, "close");
    // Registered before rebuildMenu runs, because that looks the value up by this name to refresh
    // its range.
    addValue(new UMenuValue(getFavoritesMenu(), true), this, kMenuTag, "favoritesMenu");
    rebuildMenu();
}

FavoritesController::~FavoritesController()
{
    // The values point back to this controller: they go first.
    removeAll();
}

// Leaves the menu as it is and answers kResultFalse when menu or tree is missing. The menu is
// shared by the program, so the items filled in here target this controller, whichever one filled
// it before.
int32_t FavoritesController::rebuildMenu()
{
    UMenu* menu = getFavoritesMenu();
    GTree* tree = getFavoritesTree();
    if (!menu || !tree)
        return kResultFalse;
    menu->removeAllItems();
    menu->addCommandItem("Add to Favorites", kAddToFavoritesCommand, this);
    menu->addCommandItem("Organize Favorites ...", kOrganizeCommand, this);
    menu->addCommandItem(UCommandMenuItem::kSeparatorTitle, 0);
    fillMenu(this, menu, tree->getRoot());
    // Done last, when the whole tree is in the menu, so that the range is taken from the finished
    // set of items.
    if (auto* value = cmCast<UMenuValue>(findValue("favoritesMenu")))
        value->updateRange();
    return kResultOk;
}

// Recurses once per folder that has children. Sub-menus are appended as they are met while leaves
// wait in a list, so folders come first whatever the tree order: the children leaf A, folder B,
// leaf C give B, a separator, A, C.
void FavoritesController::fillMenu(CmObject* target, UMenu* menu, GTreeEntry* entry)
{
    if (!menu || !entry)
        return;
    GTree* tree = entry->getTree();
    std::vector<GTreeEntry*> leaves;
    bool addedFolder = false;
    for (int32_t i = 0; i < entry->countChildren(); ++i)
    {
        GTreeEntry* child = entry->childAt(i);
        // A data object marks a leaf; an entry without one counts as a folder even when it has no
        // children.
        if (!child || child->getDataObject())
        {
            if (child)
                leaves.push_back(child);
            continue;
        }
        // The mask hands down only the parent's no-mnemonics setting, level by level.
        CmRef<UMenu> made =
            CmRef<UMenu>::adopt(new UMenu(child->getName(), menu->getFlags() & UMenuItem::kNoMnemonics));
        // When the menu refuses the sub-menu, made still holds the reference and drops it on
        // continue; the folder and all below it are then left out.
        if (!menu->appendItem(made.get()))
            continue;
        UMenu* subMenu = made.detach();  // the menu holds it now
        addedFolder = true;
        if (child->countChildren() == 0)
            subMenu->addCommandItem("<Empty>", 0)->setEnabled(false);
        else
            fillMenu(target, subMenu, child);
    }
    // Tests addedFolder, not the child count, so folders that could not be appended leave no
    // separator at the top.
    if (!leaves.empty() && addedFolder)
        menu->addCommandItem(UCommandMenuItem::kSeparatorTitle, 0);
    // The entry's identifier becomes the command number, which chooseMenuCommand later looks up in
    // the tree.
    for (GTreeEntry* leaf : leaves)
        menu->addCommandItem(tree ? tree->getEntryName(leaf) : "", leaf->getID(), target);
}

// Matches button tags and fixed commands first and tries any other number as a favourite. Numbers
// from the menu must come through chooseFromMenu instead: a favourite whose entry has identifier
// 101 would match kDeleteTag here and delete the selection.
void FavoritesController::runCommand(int32_t command)
{
    switch (command)
    {
        case kDeleteTag:
            deleteSelection();
            break;
        case kCreateFolderTag:
            createFolder();
            break;
        case kCloseTag:
            closeDialog();
            break;
        case kAddToFavoritesCommand:
            if (owner)
            {
                CmRef<FMessage> message = CmRef<FMessage>::adopt(new FMessage("addToFavorites"));
                owner->handleMessage(message.get());
            }
            break;
        case kOrganizeCommand:
            runOrganizeDialog();
            break;
        default:
            chooseMenuCommand(command);
            break;
    }
}

void FavoritesController::chooseFromMenu(int32_t command)
{
    // A favourite's item carries its tree entry's identifier, which may be
    // any number the tree gave out, the dialog's button tags too: only the
    // two fixed items above kLastFavoriteCommand are commands.
    if (command > kLastFavoriteCommand)
        runCommand(command);
    else
        chooseMenuCommand(command);
}

// The number must be known to both the menu and the tree. The menu can lag behind the tree, so an
// item whose entry was deleted since the last rebuild finds no entry and does nothing.
void FavoritesController::chooseMenuCommand(int32_t command)
{
    UMenu* menu = getFavoritesMenu();
    GTree* tree = getFavoritesTree();
    if (!menu || !tree || !menu->findItemById(command))
        return;
    GTreeEntry* entry = tree->findEntryByID(command);
    auto* favorite = entry ? cmCast<Favorite>(entry->getDataObject()) : nullptr;
    if (!favorite || !owner)
        return;
    CmRef<FMessage> message = CmRef<FMessage>::adopt(new FMessage("favoriteSelected"));
    // A favourite may have no path; the message is sent all the same, so the owner must be ready
    // for a null one.
    message->setObject("path", favorite->getPath(), 0);
    owner->handleMessage(message.get());
}

void FavoritesController::deleteSelection()
{
    GTree* tree = getFavoritesTree();
    if (!tree)
        return;
    CmLinkedList selected;
    tree->collectSelectedEntries(selected);
    // The entries stay alive while the loop removes them one by one.
    std::vector<CmRef<GTreeEntry>> entries;
    // The root can be part of the selection but is never removed, as the whole tree hangs from it.
    for (int32_t i = 0; i < selected.getCount(); ++i)
        if (auto* entry = cmCast<GTreeEntry>(selected.at(i)); entry && entry != tree->getRoot())
            entries.push_back(CmRef<GTreeEntry>::retain(entry));
    // Removing a folder takes its contents out of the tree as well, so an entry selected together
    // with its folder is no longer found here and is skipped.
    for (const CmRef<GTreeEntry>& entry : entries)
        if (tree->indexOfEntry(entry.get(), GTreeIterator::kRecursive) >= 0)
            tree->removeEntry(entry.get());
    tree->changed(1);
}

// The new folder goes into a focused folder, or beside a focused favourite: the climb stops at the
// first entry without a data object. With no viewer or no focus the root takes it.
void FavoritesController::createFolder()
{
    GTree* tree = getFavoritesTree();
    if (!tree)
        return;
    GTreeEntry* parent = getFavoritesFocusEntry();
    while (parent && parent->getDataObject())
        parent = parent->getParentEntry();
    if (!parent)
        parent = tree->getRoot();
    GTreeEntry* folder = tree->insertFolder(parent, "New Folder", -1);
    if (!folder)
        return;
    tree->setExpanded(parent, true);
    tree->changed(1);
    FavoritesInformer* informer = getFavoritesInformer();
    // Without a tree view the folder stays in the tree under the name "New Folder".
    if (auto* viewer = informer ? cmCast<GTreeViewerBase>(informer->getViewer(0)) : nullptr)
    {
        viewer->selectEntry(folder, false, true);
        viewer->renameEntry(folder);
    }
}

// Reaches the dialog's window through the informer's first viewer, so it does nothing when there
// is no tree view.
void FavoritesController::closeDialog()
{
    FavoritesInformer* informer = getFavoritesInformer();
    auto* viewer = informer ? cmCast<UView>(informer->getViewer(0)) : nullptr;
    UView* window = viewer ? viewer->getWindow() : nullptr;
    FMessenger* messenger = FMessenger::getGlobal();
    if (!window || !messenger)
        return;
    // The request normally comes from a button of this same window whose notification is still
    // being handled, so the close is posted instead of run at once.
    messenger->post(window, new FMessage("closeWindow"));
}

// The dialog edits the tree directly; the rebuild after it brings the menu into line.
void FavoritesController::runOrganizeDialog()
{
    if (UIWizard* wizard = UIWizard::getInstance())
        wizard->runTemplateDialog(kFavoritesDialogName, this, kFavoritesDialogStyle, "Organize Favorites", -1);
    rebuildMenu();
}

UView* FavoritesController::createView(FViewNode* node, UIDescription*)
{
    FavoritesInformer* informer = getFavoritesInformer();
    if (!node || !informer || !CmObject::isSameName(kFavoritesTreeViewName, node->getName()))
        return nullptr;
    const char* style = nullptr;
    if (auto* control = dynamic_cast<FControlNode*>(node))
        style = control->getAttributeText("style");
    const uint32_t options = uint32_t(GTreeViewerBase::parseOptions(style ? style : "", int32_t(kTreeViewOptions)));
    const URect rect = node->getRect();
    auto* view = new GTreeView(rect, informer, options, kFavoritesTreeScrollOptions, kFavoritesTreeHeaderHeight);
    // Takes the place of the edit controller made for an earlier tree view, whose reference is
    // dropped here.
    editController = CmRef<GEditController>::adopt(new GEditController);
    CmRef<GEditUnitController> made = CmRef<GEditUnitController>::adopt(new GEditUnitController);
    // The unit is detached only once it has been accepted; on a refusal made releases it and the
    // view gets no editing unit.
    if (editController->addUnit(made.get()))
    {
        GEditUnitController* unit = made.detach();  // the edit controller holds it now
        if (GTreeViewer* viewer = view->getTreeViewer())
            unit->addViewer(viewer);
    }
    return view;
}

// Acts on message 1 from a value and passes the rest to the base class. The menu's value carries
// the chosen number itself, a button's value only says that it was pressed.
void FavoritesController::update(CmObject* subject, int32_t message)
{
    auto* value = cmCast<UValue>(subject);
    if (!value || message != 1)
        return CmObject::update(subject, message);
    const int32_t tag = value->getTag();
    if (tag == kMenuTag)
    {
        chooseFromMenu(value->getValue());
        return;
    }
    if (tag != kDeleteTag && tag != kCreateFolderTag && tag != kCloseTag)
        return;
    // Buttons notify 1 on a press; the value goes back to 0 for the next.
    if (value->getValue() == 0)
        return;
    // Reset before the command runs; should the reset notify again, the test for 0 above ends that
    // call.
    value->setValue(0);
    runCommand(tag);
}

int32_t FavoritesController::handleMessage(FMessage* message)
{
    if (message && message->isName("MenuCanSelect"))
        return 1;
    if (message && message->isName("MenuSelect"))
    {
        chooseFromMenu(int32_t(message->getInt("Tag")));
        return 1;
    }
    return CmObject::handleMessage(message);
}

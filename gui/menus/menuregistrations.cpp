// What the menus register at start-up: the host classes through which
// plug-in code creates menus and items, and the windows' menus: the context
// menu of a secondary click that nothing else took, and the window entries
// of the Window menu (items whose command number is negative and whose
// target is the window).

#include "base/hooks/finitializer.h"
#include "base/hooks/fterminator.h"
#include "base/hostclasses/fhostclasses.h"
#include "base/hostclasses/fhostclassregistrar.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/ucontextmenu.h"
#include "gui/menus/umenu.h"
#include "gui/windows/uwindow.h"
#include "gui/windows/uwindowhooks.h"

namespace
{

FUnknown* createMenu()
{
    return static_cast<IMenu*>(new UMenu);
}

FUnknown* createMenuItem()
{
    return static_cast<IMenuItem*>(new UCommandMenuItem);
}

void registerMenuHostClasses()
{
    FHostClasses::addClass(IMenu::iid, &createMenu);
    FHostClasses::addClass(IMenuItem::iid, &createMenuItem);
}

FHostClassRegistrar menuHostClassRegistrar(&registerMenuHostClasses);

// The window's context menu of that name, collected from the view and its
// parents and popped up at the mouse; the window is its target.
bool popupWindowContextMenu(UWindow* window, UView* view, const char* name)
{
    CmRef<UContextMenu> menu = CmRef<UContextMenu>::adopt(new UContextMenu(name, window));
    return menu->popup(view, true);
}

bool getMenuItemInfo(CmObject* item, int32_t& command, CmObject*& target)
{
    auto* menuItem = cmCast<UMenuItem>(item);
    if (!menuItem)
        return false;
    command = menuItem->getTag();
    target = menuItem->getTarget();
    return true;
}

bool installWindowMenuHooks()
{
    UWindowHooks& hooks = UWindowHooks::get();
    hooks.contextMenu = &popupWindowContextMenu;
    hooks.menuItemInfo = &getMenuItemInfo;
    return true;
}

bool removeWindowMenuHooks()
{
    UWindowHooks& hooks = UWindowHooks::get();
    if (hooks.contextMenu == &popupWindowContextMenu)
        hooks.contextMenu = nullptr;
    if (hooks.menuItemInfo == &getMenuItemInfo)
        hooks.menuItemInfo = nullptr;
    return true;
}

FInitializer windowMenuHooksInstall(&installWindowMenuHooks, "UWindowMenus", nullptr);
FTerminator windowMenuHooksRemove(&removeWindowMenuHooks, "UWindowMenus");

}  // namespace

/*
 * Supplies toolkit menus and string lists through the FComponentGuiHook interface. One static
 * object serves as the hook: an initializer installs it and a terminator puts the previous hook
 * back. Both steps share the installed flag, so repeating either changes nothing.
 */
#include "gui/menus/ucomponentmenus.h"

#include "base/hooks/finitializer.h"
#include "base/hooks/fterminator.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/umenu.h"
#include "gui/values/texts/ustringlistvalue.h"

namespace
{

UComponentMenus menus;
FComponentGuiHook* previousHook = nullptr;
bool installed = false;

FInitializer componentMenusInstall(&UComponentMenus::install, "UComponentMenus", nullptr);
FTerminator componentMenusRemove(&UComponentMenus::uninstall, "UComponentMenus");

}  // namespace

UMenu* UComponentMenus::newMenu()
{
    return new UMenu;
}

void UComponentMenus::addCommandItem(UMenu* menu, const char* title, int32_t command, CmObject* target,
                                     const char* identifier)
{
    if (!menu)
        return;
    // A null title makes no item, so there is nothing to name.
    if (UCommandMenuItem* item = menu->addCommandItem(title, command, target))
        item->setName(identifier);
}

void UComponentMenus::releaseMenu(UMenu* menu)
{
    if (menu)
        menu->release();
}

UStringListValue* UComponentMenus::newStringList()
{
    return new UStringListValue;
}

void UComponentMenus::appendString(UStringListValue* list, const char* text)
{
    if (list)
        list->addString(text);
}

void UComponentMenus::releaseStringList(UStringListValue* list)
{
    if (list)
        list->release();
}

bool UComponentMenus::install()
{
    if (!installed)
    {
        // set() returns the hook it replaces. Without the guard a second run would record this
        // object as its own predecessor, and uninstall() would put it back.
        previousHook = FComponentGuiHook::set(&menus);
        installed = true;
    }
    return true;
}

bool UComponentMenus::uninstall()
{
    if (installed)
    {
        FComponentGuiHook::set(previousHook);
        installed = false;
    }
    return true;
}

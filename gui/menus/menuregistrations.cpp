// What the menus register at start-up: the host classes through which
// plug-in code creates menus and items.

#include "base/hostclasses/fhostclasses.h"
#include "base/hostclasses/fhostclassregistrar.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/umenu.h"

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

}  // namespace

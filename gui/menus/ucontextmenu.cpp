/*
 * Collects a context menu from a view and its ancestors, shows it, and passes a chosen action on
 * to the target. popup() walks up the parent chain with one message, whose receivers may add items
 * to the shared menu, then tidies the separators and shows the result. Choosing an action item
 * comes back to handleMessage(), which uses the item's tag as an index into the action list.
 */
#include "gui/menus/ucontextmenu.h"

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/text/ulanguageinfo.h"
#include "gui/geometry/upoint.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/umenu.h"
#include "gui/views/uview.h"
#include "gui/windows/uwindow.h"
#include "platform/events/platforminput.h"

CM_DEFINE_CLASS_RECORD(UContextMenu, CmObject, nullptr, 0)

UContextMenu::UContextMenu(const char* title, CmObject* target)
    : menu(CmRef<UMenu>::adopt(
          new UMenu(title, ULanguageInfo::isDoubleByteLanguage(ULanguageInfo::getLanguage()) ? kDoubleByteFlag : 0))),
      target(target)
{
}

UContextMenu::UContextMenu(const UContextMenu& other)
    : CmObject(other), menu(other.menu), target(other.target), actions(other.actions)
{
}

UContextMenu::~UContextMenu() = default;

int32_t UContextMenu::countItems()
{
    return menu ? menu->countItems() : 0;
}

UCommandMenuItem* UContextMenu::addCommandItem(const char* title, int32_t commandId, CmObject* itemTarget,
                                               UBitmap* icon, uint32_t flags)
{
    return menu ? menu->addCommandItem(title, commandId, itemTarget, icon, flags) : nullptr;
}

UCommandMenuItem* UContextMenu::addCommand(const char* category, const char* name, const char* title, UBitmap* icon)
{
    return menu ? menu->addCommand(category, name, title, -1, 0, icon) : nullptr;
}

UCommandMenuItem* UContextMenu::addActionItem(CmObject* action, const char* title, UBitmap* icon, uint32_t flags)
{
    if (!menu)
        return nullptr;
    // The tag is the index that push_back() below fills, so the list grows only when an item was
    // made: the first action gets 0, the third 2.
    UCommandMenuItem* item = menu->addCommandItem(title, int32_t(actions.size()), this, icon, flags);
    if (item)
        actions.push_back(CmRef<CmObject>::retain(action));
    return item;
}

void UContextMenu::appendItem(UMenuItem* item)
{
    if (menu && item)
        menu->appendItem(item);
}

void UContextMenu::appendSubMenu(UContextMenu* other)
{
    if (!menu || !other || !other->menu)
        return;
    // The other object keeps its own reference to its menu while appendItem() takes one over,
    // hence the extra one. Action items in the appended menu still send their choice to other,
    // whose action list resolves them.
    other->menu->addRef();
    menu->appendItem(other->menu.get());
}

bool UContextMenu::popup(UView* view, bool atMouse)
{
    if (!menu)
        return false;
    UView* targetView = cmCast<UView>(target);
    UWindow* window = targetView ? cmCast<UWindow>(targetView->getWindow()) : nullptr;

    FTypes::Point where(0, 0);
    if (atMouse)
    {
        const PlatformInputState input = PlatformInput::get();
        where = FTypes::Point(input.x, input.y);
        if (window && !window->isActive())
            window->bringToFront();
    }
    else if (view)
        view->localToScreen(where);

    bool stopped = false;
    if (view)
    {
        FMessage message("ContextMenu");
        message.setObject("ContextMenu", this, 0);
        message.setObject("BaseView", view, 0);
        message.setObject("Window", window, 0);
        int32_t last = 0;
        for (UView* current = view; current; current = current->getParent())
        {
            // last includes the separator itself. In an empty menu a view that adds 3 items makes
            // the count 3 against 0, so a separator follows and last becomes 4; if the next view
            // adds none, the count is still 4 and no second separator is added.
            if (menu->countItems() != last)
            {
                menu->addCommandItem(UCommandMenuItem::kSeparatorTitle, 0);
                last = menu->countItems();
            }
            FTypes::Point local = where;
            current->screenToLocal(local);
            message.setObject("Where", new UPoint(local.x, local.y), 1);
            const int32_t answer = current->handleMessage(&message);
            // A veto shows nothing, but items added so far stay in the menu.
            if (answer == kVeto)
                return false;
            if (answer == kStop)
            {
                stopped = true;
                break;
            }
        }
        menu->updateSeparators();
    }
    if (menu->countVisibleItems() == 0)
        return stopped;
    menu->popup(where);
    return true;
}

int32_t UContextMenu::handleMessage(FMessage* message)
{
    if (!message || !message->isName("MenuSelect"))
        return 0;
    // The tag is cut to 16 bits, so indices up to 32767 resolve.
    const int32_t index = int16_t(message->getInt("Tag"));
    if (index < 0 || index >= int32_t(actions.size()) || !target)
        return 0;
    FMessage interpret("Interpret");
    interpret.setObject("Action", actions[size_t(index)].get(), 0);
    return target->handleMessage(&interpret);
}

/*
 * Turns a value's range into a menu and writes the user's choice back. popupValueMenu() uses the
 * menu a menu value already has, or a fresh one from buildValueMenu(), and maps the result to a
 * setting. Outside tag mode an item's position is its meaning, so buildValueMenu() has to add one
 * item per setting in rising order.
 */
#include "gui/controls/buttons/uvaluemenu.h"

#include <algorithm>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/umenu.h"
#include "gui/menus/umenuvalue.h"
#include "gui/values/uvalue.h"

UMenu* buildValueMenu(UValue* value, CmObject* target, bool columnBreak, bool commandMenu)
{
    UMenu* menu = new UMenu(nullptr, UMenuItem::kNoMnemonics);
    menu->setFlag(kValueMenuColumnBreak, columnBreak);
    if (!value)
        return menu;
    // toString() gives the text of the current setting only, so the value must really take on each
    // one. The old setting is put back before notices are turned on again, which hides the whole
    // walk from listeners.
    value->setNotifying(false);
    const int32_t minimum = value->getMin();
    const int32_t maximum = value->getMax();
    const int32_t current = value->getValue();
    // 64-bit so that a range up to the whole 32-bit span counts right.
    const int64_t last = std::min<int64_t>(maximum, int64_t(minimum) + kMaxValueMenuItems - 1);
    // For a range of 0..5000 the last setting listed is 1023. The wide counter can also step past
    // a maximum of 2147483647 and end the loop.
    for (int64_t setting = minimum; setting <= last; setting++)
    {
        const int32_t v = int32_t(setting);
        value->setValue(v);
        FString title;
        value->toString(title);
        UCommandMenuItem* item = menu->addCommandItem(title.text(), v, target, nullptr, 0);
        if (item && !commandMenu && v == current)
            item->setChecked(true);
    }
    value->setValue(current);
    value->setNotifying(true);
    return menu;
}

int32_t popupValueMenu(const FTypes::Point& screenPoint, UValue* value, bool columnBreak, bool commandMenu)
{
    if (!value)
        return -1;
    CmRef<UValue> held = CmRef<UValue>::retain(value);
    UMenuValue* menuValue = cmCast<UMenuValue>(value);
    CmRef<UMenu> menu;
    bool tagMode = false;
    int32_t reveal = UMenu::kNoTagToReveal;
    if (menuValue && menuValue->getMenuObject())
    {
        menuValue->prepareMenu();
        menu = CmRef<UMenu>::retain(menuValue->getMenuObject());
        tagMode = menuValue->isTagMode();
        if (!commandMenu)
        {
            const int32_t current = value->getValue();
            // In tag mode the current setting is a command id; otherwise it serves as the item's
            // position.
            UMenuItem* item = tagMode ? menu->findItemById(current) : menu->getItem(current);
            if (tagMode)
                reveal = current;
            if (item)
                item->setChecked(true);
        }
    }
    else
        menu = CmRef<UMenu>::adopt(buildValueMenu(value, nullptr, columnBreak, commandMenu));

    int32_t tag = 0;
    UMenuItem* chosen = nullptr;
    const int32_t index = menu->popup(screenPoint, -1, &tag, reveal, &chosen);
    // Called before the test for a cancelled menu, so a menu value hears of the closing in both
    // cases.
    if (menuValue)
        menuValue->menuClosed();
    if (index < 0)
        return index;
    if (tagMode)
    {
        value->setValueAndNotify(tag);
        return index;
    }
    // With a minimum of -5, index 3 gives the setting -2.
    const int32_t setting = int32_t(int64_t(value->getMin()) + index);
    value->setValueAndNotify(setting);
    return setting;
}

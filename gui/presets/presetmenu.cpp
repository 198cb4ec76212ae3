/*
 * Builds a preset-list tree into nested menus and turns a chosen tag back into a preset object.
 * The builder numbers items while it follows walkPresetTree, and pickPreset hands the popup's tag
 * to locatePreset, which counts over the same walk. The two must keep the same order, or a choice
 * would yield another preset.
 */
#include "gui/presets/presetmenu.h"

#include <vector>

#include "base/object/cmref.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/umenu.h"
#include "gui/presets/presettree.h"
#include "gui/presets/upresetlistvalue.h"
#include "io/settings/presets/fpresetlist.h"

UMenu* buildPresetMenu(FPresetList* root, int32_t indexToCheck, CmObject* target, UMenu* menu, bool separatorFirst)
{
    if (!root)
        return nullptr;
    UMenu* top = menu ? menu : new UMenu(nullptr);
    top->setFlag(UMenuItem::kNoMnemonics, true);
    // The menu of each list, in the order the walk meets the lists.
    std::vector<UMenu*> menus{top};
    // Index in menus of the next visited list. It stays in step because sub-menus are queued below
    // in the order the walk queues the sub-lists, null ones being skipped on both sides.
    size_t next = 0;
    // With 2 presets in the root and sub-lists of 3 and 1, the tags are 0 to 1, 2 to 4, and 5.
    int32_t number = 0;
    bool separatorPending = separatorFirst;
    auto leadWithSeparator = [&](UMenu* into)
    {
        // Waits for the first entry of the top menu, so an empty tree gains no stray separator.
        if (separatorPending && into == top)
        {
            top->addCommandItem(UPresetListValue::kSeparator, 0);
            separatorPending = false;
        }
    };
    walkPresetTree(root,
                   [&](FPresetList* list)
                   {
                       // Null when the list's sub-menu could not be added: its
                       // presets are numbered all the same.
                       UMenu* into = next < menus.size() ? menus[next++] : nullptr;
                       for (int32_t i = 0; i < list->getSubListCount(); i++)
                       {
                           FPresetList* sub = list->getSubList(i);
                           if (!sub)
                               continue;
                           UMenu* subMenu = nullptr;
                           if (into)
                           {
                               leadWithSeparator(into);
                               subMenu = new UMenu(sub->getListName().text());
                           }
                           if (subMenu && !into->appendItem(subMenu))
                           {
                               // The refused sub-menu still belongs to this function, which drops
                               // its reference.
                               subMenu->release();
                               subMenu = nullptr;
                           }
                           // Null is pushed too; leaving it out would give the next list's presets
                           // to the wrong menu.
                           menus.push_back(subMenu);
                       }
                       for (int32_t i = 0; into && i < list->getCount(); i++, number++)
                       {
                           leadWithSeparator(into);
                           const char* name = list->getName(i);
                           UCommandMenuItem* item = into->addCommandItem(name ? name : "", number, target);
                           if (item && number == indexToCheck)
                               item->setChecked(true);
                       }
                       if (!into)
                           number += list->getCount();
                       return true;
                   });
    return top;
}

UMenu* buildValueMenu(UPresetListValue* value)
{
    return value ? buildPresetMenu(value->getRootList(), value->getValue(), value, nullptr, false) : nullptr;
}

CmObject* pickPreset(const FTypes::Point& where, FPresetList* root)
{
    // No target and no check mark: the result comes from the popup's tag, and the adopted
    // reference is given back on each return.
    CmRef<UMenu> menu = CmRef<UMenu>::adopt(buildPresetMenu(root, -1, nullptr, nullptr, false));
    if (!menu)
        return nullptr;
    int32_t tag = -1;
    UMenuItem* chosen = nullptr;
    if (menu->popup(where, -1, &tag, UMenu::kNoTagToReveal, &chosen) < 0)
        return nullptr;
    FPresetList* list = nullptr;
    int32_t index = -1;
    if (!locatePreset(root, tag, list, index))
        return nullptr;
    CmObject* object = list->getObject(index);
    // A folder-backed list reads the object anew for the caller; the others
    // lend theirs.
    if (object && list->getKind() != FPresetList::kFolder)
        object->addRef();
    return object;
}

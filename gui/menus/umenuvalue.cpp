/*
 * Turns the items of a menu into the settings of an integer value, counted by flat index or, in
 * tag mode, by item tag. Both modes share one stored number, so range, clamping, stepping and text
 * each check the mode first and look the item up accordingly. Stepping walks flat positions in
 * either mode and converts back to a tag only at the end. The menu is reference counted and may be
 * shared with copies of the value and with whoever passed it in.
 */
#include "gui/menus/umenuvalue.h"

#include <climits>

#include "base/hostclasses/fhostclasses.h"
#include "base/hostclasses/fhostclassregistrar.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/umenu.h"

CM_DEFINE_CLASS(UMenuValue, UIntValue)

constinit const FUID IOptionMenu::iid(0x26288B25, 0x9C3943DA, 0x9C4CA12D, 0xB682160E);
constinit const FUID kMenuValueHostClassId(0xEAE9229E, 0x58A740AC, 0xA051C4D7, 0x1B496D5A);

namespace
{

constexpr const char* kNoItemText = " - ";

FUnknown* createMenuValue()
{
    return (new UMenuValue)->asValueInterface();
}

void registerMenuValueHostClass()
{
    FHostClasses::addClass(kMenuValueHostClassId, &createMenuValue);
}

FHostClassRegistrar menuValueHostClassRegistrar(&registerMenuValueHostClass);

// The smallest and largest leaf tag, through the sub-menus in order; an
// empty (sub-)menu starts the collection again.
void collectTagRange(UMenu* menu, int32_t& minimum, int32_t& maximum)
{
    if (menu->countItems() == 0)
    {
        minimum = 0;
        maximum = 0;
        return;
    }
    // The limits carry over into sub-menus, so a leaf with tag 5 followed by a sub-menu with tags
    // 2 and 9 gives 2 to 9.
    for (int32_t i = 0; i < menu->countItems(); i++)
    {
        UMenuItem* item = menu->getItem(i);
        if (UMenu* subMenu = item->getSubMenu())
        {
            collectTagRange(subMenu, minimum, maximum);
            continue;
        }
        const int32_t tag = item->getTag();
        if (tag < minimum)
            minimum = tag;
        if (tag > maximum)
            maximum = tag;
    }
}

}  // namespace

UMenuValue::UMenuValue(UMenu* options, bool tagMode) : UIntValue(0, 1), menu(options)
{
    if (menu)
        menu->addRef();
    else
        menu = new UMenu;
    menu->setFlag(UMenuItem::kNoMnemonics, true);
    // Must precede updateRange, which reads the mode to choose between counting items and
    // collecting tags.
    mode = tagMode ? kTagMode : 0;
    updateRange();
}

UMenuValue::UMenuValue(const UMenuValue& other) : UIntValue(other), IOptionMenu(), menu(other.menu), mode(other.mode)
{
    menu->addRef();
}

UMenuValue::~UMenuValue()
{
    menu->release();
}

int32_t UMenuValue::queryInterface(const FUID& iid, void** object)
{
    if (object && iid == IOptionMenu::iid)
    {
        // The caller receives a reference of its own and must release it.
        addRef();
        *object = static_cast<IOptionMenu*>(this);
        return kResultOk;
    }
    return UIntValue::queryInterface(iid, object);
}

void UMenuValue::setTagMode(bool state)
{
    // Range and value stay as they were, so updateRange has to follow before the limits fit the
    // new mode.
    mode = state ? (mode | kTagMode) : (mode & ~kTagMode);
}

IMenu* UMenuValue::getMenu()
{
    return menu ? static_cast<IMenu*>(menu) : nullptr;
}

void UMenuValue::updateRange()
{
    if (!isTagMode())
    {
        setMin(0);
        setMax(menu->countAllItemsFlat() - 1);
        return;
    }
    int32_t minimum = INT32_MAX;
    int32_t maximum = INT32_MIN;
    collectTagRange(menu, minimum, maximum);
    if (minimum > maximum)
        minimum = maximum = 0;
    setMin(minimum);
    setMax(maximum);
}

int32_t UMenuValue::clamp(int32_t value)
{
    return isTagMode() ? value : UIntValue::clamp(value);
}

void UMenuValue::step(int32_t direction)
{
    int32_t index = getValue();
    if (isTagMode())
    {
        // Tags need not be consecutive, so the walk runs over flat positions. With tag 10, a
        // separator and tag 30 at positions 0, 1 and 2, a step of 1 from tag 10 passes position 1
        // and stores 30.
        index = menu->getFlatIndexOf(menu->findItemById(getValue()));
        if (index < 0)
            return;
    }
    UMenuItem* item = nullptr;
    do
    {
        index += direction;
        item = menu->getItemAtFlatIndexFlat(index);
        if (!item)
            return;
    } while (item->isSeparator());
    setValueAndNotify(isTagMode() ? item->getTag() : index);
}

void UMenuValue::decrement()
{
    step(-1);
}

void UMenuValue::increment()
{
    step(1);
}

void UMenuValue::toString(FString& out)
{
    UMenuItem* item = isTagMode() ? menu->findItemById(getValue()) : menu->getItemAtFlatIndexFlat(getValue());
    if (item && item->getTitleString().compareCString(UCommandMenuItem::kSeparatorTitle, 0) != 0)
        out = item->getTitle();
    else
        out = kNoItemText;
}

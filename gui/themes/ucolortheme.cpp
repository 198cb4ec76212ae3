/*
 * Keeps a theme's colours as a list of counted items and finds them by a walk that compares names,
 * which lookup, creation, renaming and reading all share. Reading goes through findItem, so stored
 * trees merge into the items already there. The whole theme travels as one attribute tree, both to
 * the defaults store through saveState and loadState and to presets through the manager. Changes
 * made here are not announced; that is left to the caller.
 */
#include "gui/themes/ucolortheme.h"

#include "base/attributes/fattributes.h"
#include "base/object/cmcast.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/presets/fpresetpool.h"

CM_DEFINE_CLASS_RECORD(UColorTheme, CmObject, nullptr, 0)

namespace
{
constexpr const char* kItemsList = "Items";
constexpr const char* kItemId = "id";
}  // namespace

UColorTheme::UColorTheme(const UColorTheme& other) : CmObject(other), name(other.name)
{
    // Items are cloned, not shared, so a colour edited in the copy leaves the original alone.
    for (const auto& item : other.items)
        items.push_back(CmRef<UColorThemeItem>::adopt(new UColorThemeItem(*item)));
}

UColorThemeItem* UColorTheme::getItem(int32_t index) const
{
    return index >= 0 && index < getItemCount() ? items[size_t(index)].get() : nullptr;
}

UColorThemeItem* UColorTheme::findItemConst(const char* itemName) const
{
    const FString wanted(itemName);
    for (const auto& item : items)
        if (wanted.compareCString(item->getName()) == 0)
            return item.get();
    return nullptr;
}

UColorThemeItem* UColorTheme::findItem(const char* itemName, bool create)
{
    if (UColorThemeItem* item = findItemConst(itemName))
        return item;
    if (!create)
        return nullptr;
    // The vector holds references to heap objects, so item pointers handed out earlier stay valid
    // when it grows.
    items.push_back(CmRef<UColorThemeItem>::adopt(new UColorThemeItem(itemName)));
    return items.back().get();
}

bool UColorTheme::removeItem(UColorThemeItem* item)
{
    for (auto it = items.begin(); it != items.end(); ++it)
        if (it->get() == item)
        {
            // This drops the theme's reference, so callers must let go of the pointer unless they
            // hold a reference of their own.
            items.erase(it);
            return true;
        }
    return false;
}

bool UColorTheme::renameItem(UColorThemeItem* item, const char* newName)
{
    if (!item || !newName || !newName[0])
        return false;
    UColorThemeItem* holder = findItemConst(newName);
    // The item itself may hold the name already; only another holder would make two items share
    // it.
    if (holder && holder != item)
        return false;
    item->setName(newName);
    return true;
}

bool UColorTheme::getItemColor(UColor& out, const char* itemName) const
{
    UColorThemeItem* item = findItemConst(itemName);
    if (!item)
        return false;
    item->getColor(out);
    return true;
}

UColor UColorTheme::getItemColorValue(const char* itemName) const
{
    // Set first because getItemColor leaves the colour untouched when the item is missing.
    UColor color = UColor::UColorRGB16(0, 0, 0);
    getItemColor(color, itemName);
    return color;
}

FString UColorTheme::getStateGroup() const
{
    FString group("UColorTheme\\");
    group.appendCString(getName());
    return group;
}

void UColorTheme::loadState()
{
    FDefaultPool* pool = FDefaultPool::get();
    if (!pool)
        return;
    // The store keeps its reference.
    CmObject* stored = pool->getObject(getStateGroup().text(), kStateKey, "FAttributes", 0);
    if (auto* attributes = cmCast<FAttributes>(stored))
        readFromAttributes(*attributes);
}

void UColorTheme::saveState()
{
    FDefaultPool* pool = FDefaultPool::get();
    if (!pool)
        return;
    auto* attributes = new FAttributes;
    writeToAttributes(*attributes);
    // The store adopts the tree; without a group the reference stays here.
    if (!pool->setObject(getStateGroup().text(), kStateKey, attributes, 0))
        attributes->release();
}

FPresetList* UColorTheme::getPresetList() const
{
    FString listName(getName());
    listName.appendCString("ColorTheme");
    return FPresetPool::instance().getList(listName.text(), true);
}

bool UColorTheme::writeToAttributes(FAttributes& attributes)
{
    for (const auto& item : items)
    {
        auto* tree = new FAttributes;
        tree->setCString(kItemId, item->getName(), true);
        item->writeToAttributes(*tree);
        attributes.appendSubAttributes(kItemsList, tree);
    }
    return true;
}

bool UColorTheme::readFromAttributes(FAttributes& attributes)
{
    // A preset's tree can be read more than once, so each read starts again from the front of the
    // list.
    attributes.resetListCursor(kItemsList);
    while (FAttributes* tree = attributes.getNextSubAttributes(kItemsList))
    {
        // Each tree comes with a reference, which is released at the end of the pass, skipped
        // trees included.
        auto held = CmRef<FAttributes>::adopt(tree);
        const char* id = tree->getCString(kItemId);
        // Two trees with the same id reach the same item, and the later one's values win.
        if (id && id[0])
            findItem(id, true)->readFromAttributes(*tree);
    }
    return true;
}

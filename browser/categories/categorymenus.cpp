/*
 * Fills menus with category and sub-category names by counting up until the name source returns
 * null, so the number of items follows the name tables. buildCategoryMenu calls
 * buildSubCategoryMenu once per category when sub-menus are wanted and passes a tag base that
 * keeps the sub-menus' items apart.
 */
#include "browser/categories/categorymenus.h"

#include "base/object/cmref.h"
#include "engine/categories/patchcategorynames.h"
#include "gui/menus/umenu.h"

namespace
{

constexpr const char* kCategoryMenuSeparator = "~-~";
// The separator stands before this category and sub-category.
constexpr int32_t kCategoryMenuSeparatorBefore = 2;
// No table of ours comes near this; it only bounds a broken name source.
constexpr int32_t kCategoryMenuLimit = 0x7FFF;

}  // namespace

void buildSubCategoryMenu(UMenu* menu, int32_t category, CmObject* target, int32_t base, bool withAll)
{
    if (!menu)
        return;
    menu->removeAllItems();
    // The limit also keeps s inside int16_t, so the cast below cannot wrap.
    for (int32_t s = withAll ? -1 : 0; s < kCategoryMenuLimit; ++s)
    {
        const char* name = getSubCategoryName(CategoryPair{int16_t(category), int16_t(s)}, false);
        if (!name)
            break;
        if (s == kCategoryMenuSeparatorBefore)
            menu->addCommandItem(kCategoryMenuSeparator, 0, target);
        menu->addCommandItem(name, base + s, target);
    }
}

void buildCategoryMenu(UMenu* menu, CmObject* target, bool withSubMenus, bool withAll)
{
    if (!menu)
        return;
    for (int32_t k = withAll ? -1 : 0; k < kCategoryMenuLimit; ++k)
    {
        const char* name = getCategoryName(CategoryPair{int16_t(k), 0}, false);
        if (!name)
            break;
        if (k == kCategoryMenuSeparatorBefore)
            menu->addCommandItem(kCategoryMenuSeparator, 0, target);
        if (!withSubMenus)
        {
            menu->addCommandItem(name, k, target);
            continue;
        }
        CmRef<UMenu> sub = CmRef<UMenu>::adopt(new UMenu(name));
        // Category 3 gets base 196608, so its sub-category 5 has tag 196613 and its "All" entry, s
        // = -1, has 196607.
        buildSubCategoryMenu(sub.get(), k, target, k * kCategoryMenuTagStride, withAll);
        // When the append fails, sub keeps its count and releases the sub-menu at the end of this
        // round.
        if (menu->appendItem(sub.get()))
            (void)sub.detach();  // the menu holds it now
    }
}

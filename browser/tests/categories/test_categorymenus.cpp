/*
 * Checks what the category menu builders put into a UMenu: titles, separators and tags. Each test
 * builds into its own menu, flattens it into plain rows with categoryMenuRows and compares
 * selected rows by index. The flat menu, the menu with submenus and a single category's menu are
 * covered in turn.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/object/cmref.h"
#include "browser/categories/categorymenus.h"
#include "engine/categories/patchcategorynames.h"
#include "gui/menus/umenu.h"
#include "gui/menus/umenuitem.h"

namespace
{

struct CategoryMenuRow
{
    std::string title;
    int32_t tag;
};

std::vector<CategoryMenuRow> categoryMenuRows(UMenu& menu)
{
    std::vector<CategoryMenuRow> rows;
    for (int32_t i = 0; i < menu.countItems(); ++i)
    {
        UMenuItem* item = menu.getItem(i);
        // A separator becomes "~-~" whatever its title, so it cannot be mistaken for the "-"
        // entry.
        rows.push_back({item->isSeparator() ? std::string("~-~") : std::string(item->getTitle()), item->getTag()});
    }
    return rows;
}

}  // namespace

TEST(CategoryMenus, FlatMenuListsCategoriesWithSeparatorBeforeTwo)
{
    CmRef<UMenu> menu = CmRef<UMenu>::adopt(new UMenu("c"));
    buildCategoryMenu(menu.get(), nullptr, false, false);
    const auto rows = categoryMenuRows(*menu);
    // Tags 0 to 20 make 21 entries; the separator, itself tagged 0, brings the rows to 22.
    ASSERT_EQ(rows.size(), 22u);
    EXPECT_EQ(rows[0].title, "-");
    EXPECT_EQ(rows[0].tag, 0);
    EXPECT_EQ(rows[1].title, "Favorites");
    EXPECT_EQ(rows[1].tag, 1);
    EXPECT_EQ(rows[2].title, "~-~");
    EXPECT_EQ(rows[2].tag, 0);
    EXPECT_EQ(rows[3].title, "Accordion");
    EXPECT_EQ(rows[3].tag, 2);
    EXPECT_EQ(rows.back().title, "WoodWind");
    EXPECT_EQ(rows.back().tag, 20);
}

TEST(CategoryMenus, SubMenusCarryCategoryBaseTagsAndAll)
{
    CmRef<UMenu> menu = CmRef<UMenu>::adopt(new UMenu("c"));
    buildCategoryMenu(menu.get(), nullptr, true, true);
    ASSERT_GT(menu->countItems(), 3);
    EXPECT_STREQ(menu->getItem(0)->getTitle(), "All");
    UMenuItem* favourites = menu->getItem(2);
    ASSERT_NE(favourites->getSubMenu(), nullptr);
    EXPECT_STREQ(favourites->getTitle(), "Favorites");
    const auto rows = categoryMenuRows(*favourites->getSubMenu());
    ASSERT_GE(rows.size(), 5u);
    EXPECT_EQ(rows[0].title, "All");
    EXPECT_EQ(rows[0].tag, 65536 - 1);
    EXPECT_EQ(rows[1].title, "Favorite");
    EXPECT_EQ(rows[1].tag, 65536);
    EXPECT_EQ(rows[3].title, "~-~");
    EXPECT_EQ(rows[4].title, "Fav 1");
    // The separator uses up no tag: row 1 has 65536 + 0 and row 4 has 65536 + 2, not + 3.
    EXPECT_EQ(rows[4].tag, 65536 + 2);
}

TEST(CategoryMenus, SubCategoryMenuIsRebuiltAndShowsUserFavouriteNames)
{
    CmRef<UMenu> menu = CmRef<UMenu>::adopt(new UMenu("s"));
    menu->addCommandItem("stale", 99);
    setUserSubCategoryName(1, "Mine");
    buildSubCategoryMenu(menu.get(), 1, nullptr, 0, false);
    // Reset before the assertions, because a failing ASSERT_EQ leaves the test at once and "Mine"
    // would stay set.
    setUserSubCategoryName(1, "");
    const auto rows = categoryMenuRows(*menu);
    // A leftover "stale" item would make nine rows.
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[0].title, "Favorite");
    EXPECT_EQ(rows[2].title, "~-~");
    EXPECT_EQ(rows[4].title, "Mine");
    EXPECT_EQ(rows[4].tag, 3);
    buildSubCategoryMenu(nullptr, 1, nullptr, 0, false);
}

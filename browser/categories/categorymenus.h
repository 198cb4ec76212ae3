#pragma once
// The category menus of programs, shared by the main editor's "progCategory"
// and "progSubCategory" values and by the import browser's dialogs.
//
// A category menu lists category k from -1 ("All", when asked for) or 0
// upward while the category has a name; a separator (tag 0) stands before
// category 2. Without sub-menus each category is an item with tag k; with
// sub-menus each is a sub-menu of its sub-categories whose items carry the
// tags k * 65536 + s. A sub-category menu does the same over the
// sub-categories s of one category, tags base + s, the separator before 2.

#include <cstdint>

class CmObject;
class UMenu;

// Tag base of category k's sub-menu in a category menu with sub-menus.
constexpr int32_t kCategoryMenuTagStride = 65536;

// Appends the categories to menu; every item is aimed at target. Nothing
// without a menu.
void buildCategoryMenu(UMenu* menu, CmObject* target, bool withSubMenus, bool withAll);
// Empties menu, then fills it with the sub-categories of category. Nothing
// without a menu.
void buildSubCategoryMenu(UMenu* menu, int32_t category, CmObject* target, int32_t base, bool withAll);

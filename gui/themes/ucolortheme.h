#pragma once
// UColorTheme: a named list of themed colours (UColorThemeItem), owned in
// creation order. Item names are unique: items are made only by findItem.
//
// Attribute form: a sub-tree list "Items", one tree per item in item order
// holding the text "id" (the item name) and the item's colour. The theme's
// own name is not stored. Reading finds or creates the item of each "id"
// (trees with a missing or empty "id" are skipped) and never removes items.
//
// The theme's colours are kept in the defaults store under the group
// "UColorTheme\" + name, key "State", and its presets in the preset list
// name + "ColorTheme".
//
// GUI thread only.

#include <cstdint>
#include <vector>

#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "base/text/fstring.h"
#include "gui/themes/ucolorthemeitem.h"

class FPresetList;

class UColorTheme : public CmObject
{
    CM_DECLARE_CLASS(UColorTheme, CmObject)
public:
    // The theme used when no other is current or a skin names none.
    static constexpr const char* kDefaultName = "UColorTheme";
    static constexpr const char* kStateKey = "State";

    explicit UColorTheme(const char* name = nullptr) : name(name) {}
    // The name and clones of the items.
    UColorTheme(const UColorTheme& other);

    const char* getName() const { return name.text() ? name.text() : ""; }
    int32_t getItemCount() const { return int32_t(items.size()); }
    // The item at index, or null; no reference for the caller.
    UColorThemeItem* getItem(int32_t index) const;
    // The item of that name (default comparison); when none and create is
    // set, a new black item appended. Null otherwise. No reference.
    UColorThemeItem* findItem(const char* itemName, bool create);
    // True and the item's colour; false, out unchanged, without the item.
    bool getItemColor(UColor& out, const char* itemName) const;
    // The item's colour, black without it.
    UColor getItemColorValue(const char* itemName) const;
    void removeAllItems() { items.clear(); }
    // Deletes the item; false when it is not one of this theme's.
    bool removeItem(UColorThemeItem* item);
    // Gives the item a new non-empty name; false, the name kept, for an empty
    // name or one that another item of the theme has.
    bool renameItem(UColorThemeItem* item, const char* newName);

    // The defaults group of the theme: "UColorTheme\" + name.
    FString getStateGroup() const;
    // Reads the theme from the defaults store's "State" entry, when any.
    void loadState();
    // Stores the theme's attribute form in the defaults store.
    void saveState();
    // The preset list name + "ColorTheme", made on first use by the preset
    // pool. No reference for the caller.
    FPresetList* getPresetList() const;

    bool writeToAttributes(FAttributes& attributes) override;
    bool readFromAttributes(FAttributes& attributes) override;

private:
    UColorThemeItem* findItemConst(const char* itemName) const;

    FString name;
    std::vector<CmRef<UColorThemeItem>> items;
};

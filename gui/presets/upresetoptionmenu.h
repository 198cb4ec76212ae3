#pragma once
// UPresetOptionMenu: an option menu bound to a preset list value. It shows
// the selected preset's name; a click opens the presets, as a tree of
// sub-menus when the root list has sub-lists (else the option menu's flat
// list of the value's entries, hook entries included); a double click on a
// writable preset renames it instead.
//
// GUI thread only.

#include <cstdint>

#include "gui/optionmenus/uoptionmenu.h"

class UPresetOptionMenu : public UOptionMenu
{
    CM_DECLARE_CLASS_COMMON(UPresetOptionMenu, UOptionMenu)
public:
    // The tree pop-up opens below the control.
    static constexpr uint32_t kPopupBelow = 0x10000;

    UPresetOptionMenu() = default;
    // The option menu's with kPopupBelow added and no text.
    UPresetOptionMenu(const FTypes::Rect& frame, uint32_t options, UValue* value);
    CmObject* clone() const override;

    bool onMouseDown(const FTypes::Point& where) override;
};

#pragma once
// Preset-list trees as menus. buildPresetMenu makes a sub-menu for each
// sub-list and a command item for each preset, breadth first, so that an
// item's tag is the preset's flat index (the numbering of presettree.h):
// choosing an item sends "MenuSelect" with that "Tag" to the target, which
// for a preset list value selects the preset. pickPreset lets the user pick a
// preset object from such a menu.
//
// GUI thread only.

#include <cstdint>

#include "base/geometry/ftypespoint.h"

class CmObject;
class FPresetList;
class UMenu;
class UPresetListValue;

// Fills menu (a new menu without title when null) with the tree of root and
// gives it flag kNoMnemonics; the item numbered indexToCheck gets its check
// mark. With separatorFirst one separator leads the top menu's entries. The
// menu with one reference for the caller when it was made here; null (and
// nothing built) without a root list.
UMenu* buildPresetMenu(FPresetList* root, int32_t indexToCheck, CmObject* target, UMenu* menu, bool separatorFirst);

// The value's tree, its current preset checked, the value as target.
UMenu* buildValueMenu(UPresetListValue* value);

// Pops the tree up at the screen point and answers the chosen preset's object
// with a reference for the caller; null when nothing was chosen or the
// choice cannot be found.
CmObject* pickPreset(const FTypes::Point& where, FPresetList* root);

#pragma once
// A value's settings as a menu: buildValueMenu lists every setting of the
// value's range as a command item (title the value's text, command id the
// setting); popupValueMenu pops that menu, or a menu value's own menu, up
// and sets the value to the choice. The menu switch kinds and the skin
// manager's menu of skins use them.
//
// A range wider than kMaxValueMenuItems lists its first kMaxValueMenuItems
// settings only, as a list box would, so that a value spanning the whole
// 32-bit range neither hangs nor overflows the count.
//
// GUI thread only.

#include <cstdint>

#include "base/geometry/ftypespoint.h"

class CmObject;
class UMenu;
class UValue;

constexpr int32_t kMaxValueMenuItems = 1024;
// The menu flag that lets a long menu break into columns.
constexpr uint32_t kValueMenuColumnBreak = 0x4;

// A new menu (the caller releases it): no title, no mnemonics, one item per
// setting from min up, with the given target; unless commandMenu the item of
// the current setting is checked. The value is walked quietly (its notices
// are off meanwhile) and left as it was.
UMenu* buildValueMenu(UValue* value, CmObject* target, bool columnBreak, bool commandMenu);

// Pops the value's menu up at the screen point and sets the value (with
// notification) to the choice: a menu value in tag mode to the chosen item's
// command id (answering the chosen item's index), any other value to min +
// the index (answering that). Negative, the value untouched, when nothing
// was chosen.
int32_t popupValueMenu(const FTypes::Point& screenPoint, UValue* value, bool columnBreak, bool commandMenu);

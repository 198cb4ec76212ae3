#pragma once
// How custom views place the items of their settings: the plain row or
// column, the tree of group views of extended settings, and showing or
// hiding one item of extended settings in place. The custom view installs
// them into the settings' hooks (CustomViewHooks) when it starts.
//
// GUI thread only.

#include "base/geometry/ftypesrect.h"

class UCustomSettingsItem;
class UCustomViewSettings;
class UExtCustomViewSettings;

namespace customarrangement
{

// Each shown, available item's view one after another from (0, 0), as a
// column (kVertical) or a row; bounds grows to the union of their frames.
// Then the layouter's pass, unless the style has kSizeWindow.
void arrangePlain(UCustomViewSettings& settings, FTypes::Rect& bounds);
// Extended settings with groups: one group view per group, nested under
// their parents, the root filling the custom view; without groups the
// plain arrangement. Plain settings: the plain arrangement.
void arrangeItems(UCustomViewSettings& settings, FTypes::Rect& bounds);
// Inserts or removes the item's view in its group view; hiding an item
// also hides the shown items whose conditions then fail.
void setItemVisible(UExtCustomViewSettings& settings, UCustomSettingsItem* item, bool visible);

}  // namespace customarrangement

// Puts the two arrangement functions into the custom view hooks, keeping
// the other hooks. True.
bool installCustomViewArrangement();

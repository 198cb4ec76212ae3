#pragma once
// What the multi-pane and the tab view share about a row of tabs: the
// automatic tab width from the titles and the drawing of one tab title.
//
// GUI thread only.

#include <cstdint>
#include <vector>

#include "gui/geometry/urect.h"

class CmObject;
class UDrawDevice;
class UValue;
class UView;

namespace TabStrip
{
// Added to the widest bold title.
constexpr int32_t kTitlePadding = 18;
// The widest title (the tabs' view names) in the bold scheme font "tab",
// plus kTitlePadding when that is not 0; when count such tabs do not fit the
// view width, the width divided among them. 0 without titles.
int32_t computeTabWidth(const std::vector<UView*>& tabs, int32_t viewWidth);
// The title centred in the tab, or, when wider than tabWidth, shortened with
// "..." and left-aligned 2 pixels inside it.
void drawTitle(UDrawDevice& port, const char* title, const URect& tab, int32_t tabWidth);
// The index of the tab (strip.left + i * tabWidth onwards, left and top
// inclusive) under the point, or -1.
int32_t findTab(const URect& strip, int32_t tabWidth, int32_t count, const FTypes::Point& where);
// The owner's destruction: its shown children and then every tab still in
// the list are released once each.
void releaseTabs(UView* owner, std::vector<UView*>& tabs);
// A copy's list with a reference of its own on each tab.
void copyTabs(const std::vector<UView*>& from, std::vector<UView*>& to);
// Moves the binding of dependent from its value to fresh (either may be
// null): the old one loses the dependent and a reference, the new one gains
// both. Answers fresh.
UValue* rebind(CmObject* dependent, UValue* old, UValue* fresh);
// Raises the value's maximum to count - 1 when it is lower; never lowers it.
void raiseMaximum(UValue* value, int32_t count);
}  // namespace TabStrip

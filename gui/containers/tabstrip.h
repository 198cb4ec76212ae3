#pragma once
// What the multi-pane and the tab view share about a row of tabs: the
// automatic tab width from the titles and the drawing of one tab title.
//
// GUI thread only.

#include <cstdint>
#include <vector>

#include "gui/geometry/urect.h"

class UDrawDevice;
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
}  // namespace TabStrip

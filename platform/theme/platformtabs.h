#pragma once
// The tab painters of the theme: one tab of a tab row and the pane frame the
// tabs belong to, in our own flat look. Tabs point north (the row above the
// pane) or south (below it); the front tab is lighter and joins the pane,
// the others are darker; the inactive variants are dimmed. Thin separators
// stand between tabs as the adornment asks. Like the other painters they
// fill and stroke with plain colours in the context's current user space and
// leave the context's state as it was; empty rectangles draw nothing.
//
// GUI thread only.

#include <cstdint>

class PlatformGraphicsContext;

namespace PlatformTheme
{

enum TabDirection : int32_t
{
    kTabNorth = 0,
    kTabSouth = 1,
};

enum TabStyle : int32_t
{
    kTabStyleFront = 0,
    kTabStyleNonFront = 1,
    kTabStyleFrontInactive = 2,
    kTabStyleNonFrontInactive = 3,
};

enum TabPosition : int32_t
{
    kTabPositionFirst = 0,
    kTabPositionMiddle = 1,
    kTabPositionLast = 2,
    kTabPositionOnly = 3,
};

// Adornment bits of a tab.
constexpr uint32_t kTabLeadingSeparator = 0x1;
constexpr uint32_t kTabTrailingSeparator = 0x2;

struct TabDrawInfo
{
    int32_t style = kTabStyleNonFront;
    int32_t direction = kTabNorth;
    int32_t position = kTabPositionOnly;
    uint32_t adornment = 0;
};

// One tab over (x, y, width, height). The first and only tabs round their
// leading corner, the last and only ones their trailing corner.
void drawTab(PlatformGraphicsContext& context, const TabDrawInfo& info, float x, float y, float width, float height);

// The pane frame over (x, y, width, height); the edge towards the tabs is
// drawn a shade darker.
void drawTabPane(PlatformGraphicsContext& context, int32_t direction, bool inactive, float x, float y, float width,
                 float height);

}  // namespace PlatformTheme

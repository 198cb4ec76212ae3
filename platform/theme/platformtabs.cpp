/*
 * Paints one tab, or the pane frame that a row of tabs belongs to, from a few base greys. Both
 * painters leave early on an empty rectangle, then save the context, lay the face down first and
 * the one-pixel edges over it, and restore. Each shade passes through one dimming step, so active
 * and inactive looks share the same constants.
 */
#include "platform/theme/platformtabs.h"

#include "platform/graphics/platformgraphicscontext.h"

namespace PlatformTheme
{

namespace
{
struct Grey
{
    float level;
};

void fill(PlatformGraphicsContext& context, Grey grey, float x, float y, float width, float height)
{
    context.setFillColor(grey.level, grey.level, grey.level, 1);
    context.fillRect(x, y, width, height);
}

// Greys of the look; the inactive variants move every shade towards the
// dialog background.
constexpr float kFront = 0.98f;
constexpr float kBack = 0.80f;
constexpr float kEdge = 0.45f;
constexpr float kSeparatorShade = 0.60f;
constexpr float kPane = 0.93f;
constexpr float kCornerRadius = 4;

// Moves a shade 60 percent of the way to 0.92, from either side: the edge grey 0.45 lightens to
// 0.732, while the front face 0.98 darkens to 0.944.
float dim(float level, bool inactive)
{
    return inactive ? level + (0.92f - level) * 0.6f : level;
}
}  // namespace

void drawTab(PlatformGraphicsContext& context, const TabDrawInfo& info, float x, float y, float width, float height)
{
    if (width <= 0 || height <= 0)
        return;
    const bool front = info.style == kTabStyleFront || info.style == kTabStyleFrontInactive;
    const bool inactive = info.style == kTabStyleFrontInactive || info.style == kTabStyleNonFrontInactive;
    const bool south = info.direction == kTabSouth;
    const bool roundLeading = info.position == kTabPositionFirst || info.position == kTabPositionOnly;
    const bool roundTrailing = info.position == kTabPositionLast || info.position == kTabPositionOnly;
    // Half the height is the limit, so a tab 6 high gets a radius of 3 instead of 4.
    const float r = kCornerRadius < height / 2 ? kCornerRadius : height / 2;

    context.saveGState();
    // The outline: the far edge from the pane carries the rounded corners;
    // the edge towards the pane stays open.
    const float farY = south ? y + height : y;
    const float nearY = south ? y : y + height;
    // Points from the far edge back towards the pane, so that farY + sign * r falls inside the tab
    // for both directions.
    const float sign = south ? -1 : 1;
    context.beginPath();
    context.moveTo(x, nearY);
    if (roundLeading)
    {
        context.lineTo(x, farY + sign * r);
        context.addArcToPoint(x, farY, x + r, farY, r);
    }
    else
        context.lineTo(x, farY);
    if (roundTrailing)
    {
        context.lineTo(x + width - r, farY);
        context.addArcToPoint(x + width, farY, x + width, farY + sign * r, r);
    }
    else
        context.lineTo(x + width, farY);
    context.lineTo(x + width, nearY);
    // The path is filled and not stroked, so closing it puts no line on the edge towards the pane.
    context.closePath();
    const float face = dim(front ? kFront : kBack, inactive);
    context.setFillColor(face, face, face, 1);
    context.fillPath();

    const float edge = dim(kEdge, inactive);
    fill(context, Grey{edge}, x, south ? y + height - 1 : y, width, 1);
    if (roundLeading)
        fill(context, Grey{edge}, x, y, 1, height);
    if (roundTrailing)
        fill(context, Grey{edge}, x + width - 1, y, 1, height);
    const float separator = dim(kSeparatorShade, inactive);
    // Separators use the same pixel columns as the side edges and come later, so on a first or
    // last tab they cover the darker edge.
    if (info.adornment & kTabLeadingSeparator)
        fill(context, Grey{separator}, x, y, 1, height);
    if (info.adornment & kTabTrailingSeparator)
        fill(context, Grey{separator}, x + width - 1, y, 1, height);
    context.restoreGState();
}

void drawTabPane(PlatformGraphicsContext& context, int32_t direction, bool inactive, float x, float y, float width,
                 float height)
{
    if (width <= 0 || height <= 0)
        return;
    context.saveGState();
    fill(context, Grey{dim(kPane, inactive)}, x, y, width, height);
    const float edge = dim(kEdge + 0.2f, inactive);
    fill(context, Grey{edge}, x, y, width, 1);
    fill(context, Grey{edge}, x, y + height - 1, width, 1);
    fill(context, Grey{edge}, x, y, 1, height);
    fill(context, Grey{edge}, x + width - 1, y, 1, height);
    const float tabsEdge = dim(kEdge, inactive);
    // Painted last, over the lighter frame: 0.45 replaces 0.65 on the tabs' side when active. A
    // direction other than south counts as north.
    fill(context, Grey{tabsEdge}, x, direction == kTabSouth ? y + height - 1 : y, width, 1);
    context.restoreGState();
}

}  // namespace PlatformTheme

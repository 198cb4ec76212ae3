/*
 * Works out the three corners of a disclosure triangle and fills them with one solid grey. The
 * painter takes its corners from the shape function and stops when that reports an empty box, so
 * both follow one geometry. Its changes to the context lie between a save and a restore.
 */
#include "platform/theme/platformdisclosure.h"

#include <algorithm>

#include "platform/graphics/platformgraphicscontext.h"

namespace PlatformTheme
{

bool getDisclosureTriangleShape(bool expanded, float x, float y, float width, float height,
                                DisclosurePoint (&out)[3])
{
    if (width <= 0 || height <= 0)
        return false;
    // A square of the smaller side, centred; the triangle spans it with half
    // a pixel kept free on each edge so that a stroke stays inside the box.
    const float side = std::min(width, height);
    const float left = x + (width - side) / 2 + 0.5f;
    const float top = y + (height - side) / 2 + 0.5f;
    // The two half pixels come off the side: a 12 by 10 box at (0, 0) gives side 10, left 1.5, top
    // 0.5 and extent 9.
    const float extent = side - 1;
    if (expanded)
    {
        out[0] = {left, top + extent * 0.125f};
        out[1] = {left + extent, top + extent * 0.125f};
        out[2] = {left + extent / 2, top + extent * 0.875f};
    }
    else
    {
        out[0] = {left + extent * 0.125f, top};
        out[1] = {left + extent * 0.875f, top + extent / 2};
        out[2] = {left + extent * 0.125f, top + extent};
    }
    return true;
}

void drawDisclosureTriangle(PlatformGraphicsContext& context, int32_t state, bool expanded, float x, float y,
                            float width, float height)
{
    DisclosurePoint corners[3];
    if (!getDisclosureTriangleShape(expanded, x, y, width, height, corners))
        return;
    // A state that is neither inactive nor pressed gets the active grey.
    const float grey = state == kDisclosureInactive ? 0.63f : state == kDisclosurePressed ? 0.12f : 0.33f;
    context.saveGState();
    // A shadow or alpha left by the caller would otherwise show in the fill.
    context.setShadow(0, 0, 0, nullptr);
    context.setAlpha(1.0f);
    context.setLineDash(0, nullptr, 0);
    context.setFillColor(grey, grey, grey, 1.0f);
    context.beginPath();
    context.moveTo(corners[0].x, corners[0].y);
    context.lineTo(corners[1].x, corners[1].y);
    context.lineTo(corners[2].x, corners[2].y);
    context.closePath();
    context.fillPath();
    context.restoreGState();
}

}  // namespace PlatformTheme

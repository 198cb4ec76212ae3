#include "gui/bitmaps/bitmaptiling.h"

#include <algorithm>

#include "gui/bitmaps/ubitmap.h"
#include "gui/drawing/udrawdevice.h"

namespace
{

// The source piece drawn at its own size with its top-left corner at (x, y);
// nothing for a piece without area (margins that leave an edge no room) or
// one that starts outside the bitmap (margins wider than it).
void drawPieceAt(UDrawDevice& port, UBitmap* bitmap, const URect& piece, int32_t x, int32_t y)
{
    if (piece.right <= piece.left || piece.bottom <= piece.top || piece.left < 0 || piece.top < 0)
        return;
    URect destination(piece);
    destination.moveTo(UPoint(x, y));
    port.drawBitmap(bitmap, piece, destination, UBitmap::kModeTransparent);
}

// Copies of piece from x on, step apart, each cut to end at most at limit;
// none starts at or beyond limit, and none at all without a positive step.
void repeatAcross(UDrawDevice& port, UBitmap* bitmap, const URect& piece, int32_t x, int32_t limit, int32_t y,
                  int32_t step)
{
    if (step <= 0)
        return;
    for (; x < limit; x += step)
    {
        URect cut(piece);
        cut.right = std::min(piece.right, piece.left + (limit - x));
        drawPieceAt(port, bitmap, cut, x, y);
    }
}

void repeatDown(UDrawDevice& port, UBitmap* bitmap, const URect& piece, int32_t x, int32_t y, int32_t limit,
                int32_t step)
{
    if (step <= 0)
        return;
    for (; y < limit; y += step)
    {
        URect cut(piece);
        cut.bottom = std::min(piece.bottom, piece.top + (limit - y));
        drawPieceAt(port, bitmap, cut, x, y);
    }
}

struct Margins
{
    int32_t width, height;  // the bitmap's
    int32_t left, top, right, bottom;
    int32_t middleWidth, middleHeight;
};

Margins marginsOf(UBitmap* bitmap, const URect& margins)
{
    Margins m{bitmap->getWidth(), bitmap->getHeight(), margins.left, margins.top, margins.right, margins.bottom, 0, 0};
    m.middleWidth = m.width - m.left - m.right;
    m.middleHeight = m.height - m.top - m.bottom;
    return m;
}

// A row of the bordered layouts: the left piece at rect.left, the middle piece
// repeated up to rect.right - right margin, the right piece at that edge.
void drawBandRow(UDrawDevice& port, UBitmap* bitmap, const URect& rect, const Margins& m, int32_t y, int32_t sourceTop,
                 int32_t sourceBottom)
{
    const int32_t runEnd = rect.right - m.right;
    drawPieceAt(port, bitmap, URect(0, sourceTop, m.left, sourceBottom), rect.left, y);
    repeatAcross(port, bitmap, URect(m.left, sourceTop, m.width - m.right, sourceBottom), rect.left + m.left, runEnd, y,
                 m.middleWidth);
    drawPieceAt(port, bitmap, URect(m.width - m.right, sourceTop, m.width, sourceBottom), runEnd, y);
}

// A bitmap whose margins leave no inner part still draws its corners and
// the edges that have room: each repetition runs only for a positive step
// (no top and bottom edges or centre without an inner width, no middle band
// without an inner height).
void drawBorderLayout(UDrawDevice& port, const URect& rect, UBitmap* bitmap, const URect& margins, bool withMiddle)
{
    // A bitmap without pixels (not loaded) has no pieces to draw.
    if (!bitmap || bitmap->getWidth() <= 0 || bitmap->getHeight() <= 0)
        return;
    const Margins m = marginsOf(bitmap, margins);
    drawBandRow(port, bitmap, rect, m, rect.top, 0, m.top);
    const int32_t middleEnd = rect.bottom - m.bottom;
    if (withMiddle && m.middleHeight > 0)
    {
        for (int32_t y = rect.top + m.top; y < middleEnd; y += m.middleHeight)
        {
            const int32_t rowHeight = std::min(m.middleHeight, middleEnd - y);
            drawBandRow(port, bitmap, rect, m, y, m.top, m.top + rowHeight);
        }
    }
    else
    {
        repeatDown(port, bitmap, URect(0, m.top, m.left, m.top + m.middleHeight), rect.left, rect.top + m.top,
                   middleEnd, m.middleHeight);
        repeatDown(port, bitmap, URect(m.width - m.right, m.top, m.width, m.top + m.middleHeight), rect.right - m.right,
                   rect.top + m.top, middleEnd, m.middleHeight);
    }
    drawBandRow(port, bitmap, rect, m, middleEnd, m.height - m.bottom, m.height);
}

// Whole copies from the rect's left (top) edge in steps of the bitmap's
// width (height), skipping those beyond the update rect; the rest cut to the
// rect. across chooses the axis.
void tileAlong(UDrawDevice& port, UBitmap* bitmap, const URect& rect, const URect& update, bool across)
{
    if (!bitmap)
        return;
    const int32_t step = across ? bitmap->getWidth() : bitmap->getHeight();
    if (step <= 0)
        return;
    const int32_t end = across ? rect.right : rect.bottom;
    const int32_t updateStart = across ? update.left : update.top;
    const int32_t updateEnd = across ? update.right : update.bottom;
    int32_t p = across ? rect.left : rect.top;
    for (; p <= end - step; p += step)
    {
        if (updateEnd < p)
            continue;
        if (p + step >= updateStart)
            port.drawBitmapAt(bitmap, across ? UPoint(p, rect.top) : UPoint(rect.left, p), UBitmap::kModeCopy);
    }
    if (p < end && updateEnd >= p)
    {
        const URect source =
            across ? URect(0, 0, end - p, rect.bottom - rect.top) : URect(0, 0, rect.right - rect.left, end - p);
        const URect destination =
            across ? URect(p, rect.top, rect.right, rect.bottom) : URect(rect.left, p, rect.right, rect.bottom);
        port.drawBitmap(bitmap, source, destination, UBitmap::kModeCopy);
    }
}

}  // namespace

void tileBitmapAcross(UDrawDevice& port, UBitmap* bitmap, const URect& rect, const URect& update)
{
    tileAlong(port, bitmap, rect, update, true);
}

void tileBitmapDown(UDrawDevice& port, UBitmap* bitmap, const URect& rect, const URect& update)
{
    tileAlong(port, bitmap, rect, update, false);
}

void tileBitmapBoth(UDrawDevice& port, UBitmap* bitmap, const URect& rect, const URect& update)
{
    if (!bitmap)
        return;
    const int32_t height = bitmap->getHeight();
    if (height <= 0 || bitmap->getWidth() <= 0)
        return;
    int32_t y = rect.top;
    for (; y <= rect.bottom - height; y += height)
    {
        if (update.bottom < y)
            continue;
        if (y + height >= update.top)
            tileBitmapAcross(port, bitmap, URect(rect.left, y, rect.right, y + height), update);
    }
    if (y < rect.bottom && update.bottom >= y)
        tileBitmapAcross(port, bitmap, URect(rect.left, y, rect.right, rect.bottom), update);
}

void drawBitmapFitted(UDrawDevice& port, UBitmap* bitmap, const URect& rect, bool forceScaling)
{
    if (!bitmap)
        return;
    URect bounds = bitmap->getRect();
    const int32_t width = bounds.right - bounds.left;
    const int32_t height = bounds.bottom - bounds.top;
    if (width <= 0 || height <= 0)
        return;
    const int32_t rectWidth = rect.right - rect.left;
    const int32_t rectHeight = rect.bottom - rect.top;
    if (!forceScaling && rectWidth >= width && rectHeight >= height)
    {
        bounds.centerIn(rect);
        port.drawBitmapAt(bitmap, UPoint(bounds.left, bounds.top), UBitmap::kModeTransparent);
        return;
    }
    // 64-bit products: a large bitmap times a large rect must not overflow.
    const int32_t fittedHeight = int32_t(int64_t(rectWidth) * height / width);
    URect destination;
    if (rectHeight < fittedHeight)
    {
        const int32_t fittedWidth = int32_t(int64_t(width) * rectHeight / height);
        destination = URect(rect.left, rect.top, rect.left + fittedWidth, rect.bottom);
        destination.offset((rectWidth - fittedWidth) / 2, 0);
    }
    else
    {
        destination = URect(rect.left, rect.top, rect.right, rect.top + fittedHeight);
        destination.offset(0, (rectHeight - fittedHeight) / 2);
    }
    port.drawBitmap(bitmap, bounds, destination, UBitmap::kModeCopy);
}

void drawBitmapTiledMargin(UDrawDevice& port, const URect& rect, UBitmap* bitmap, const URect& margins)
{
    drawBorderLayout(port, rect, bitmap, margins, true);
}

void drawBitmapTiledBorder(UDrawDevice& port, const URect& rect, UBitmap* bitmap, const URect& margins)
{
    drawBorderLayout(port, rect, bitmap, margins, false);
}

void drawBitmapTiledRow(UDrawDevice& port, const URect& rect, UBitmap* bitmap, const URect& margins)
{
    if (!bitmap)
        return;
    const Margins m = marginsOf(bitmap, margins);
    if (m.middleWidth <= 0 || m.height <= 0)
        return;
    drawBandRow(port, bitmap, rect, m, rect.top, 0, m.height);
}

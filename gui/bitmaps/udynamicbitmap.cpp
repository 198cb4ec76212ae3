/*
 * Draws a picture into a destination of another size by cutting both into a three by three grid.
 * draw works out the destination's inner grid lines (x1, x2, y1, y2) and goes through the top,
 * middle and bottom bands in turn. NinePart carries the arguments of one draw call, so each piece
 * needs just its source rect and its place. Corners go through natural, while edges and the centre
 * go to across, down or stretched, depending on the two tiling flags fixed at construction.
 */
#include "gui/bitmaps/udynamicbitmap.h"

#include <algorithm>

#include "gui/bitmaps/uphysicaldrawdevice.h"

CM_DEFINE_CLASS_RECORD(UDynamicBitmap, UDelegatedBitmap, nullptr, 0)

UDynamicBitmap::UDynamicBitmap(UBitmap* source, uint32_t options, const URect& centerRect)
    : UDelegatedBitmap(source), centerRect(centerRect), options(options),
      tileHorizontally((options & kTileHorizontally) != 0), tileVertically((options & kTileVertically) != 0)
{
    // The source is read through the pointer here, so it must not be null. draw measures the right
    // and bottom borders from this stored size, so it has to fit centerRect.
    size = UPoint(source->getWidth(), source->getHeight());
}

UDynamicBitmap::UDynamicBitmap(const UDynamicBitmap& other)
    : UDelegatedBitmap(other), centerRect(other.centerRect), options(other.options),
      tileHorizontally(other.tileHorizontally), tileVertically(other.tileVertically)
{
    size = other.size;
}

namespace
{

// One drawing of the nine parts: the source picture, the source rect s, the
// mode, and the tiling rules shared by the edges and the centre.
struct NinePart
{
    // device and s are references, and the drawer from tileDrawer keeps this object's address, so
    // a NinePart serves within one draw call and must not be kept after it.
    UPhysicalDrawDevice& device;
    UBitmap* picture;
    const URect& s;
    int16_t mode;

    // The piece's intersection with s; false when they are apart (touching
    // counts as overlapping).
    bool cut(const URect& piece, URect& result) const
    {
        // Because touching counts, true can come with a result of zero width or height; the
        // callers that tile or stretch test for that themselves.
        if (!piece.overlaps(s))
            return false;
        result = piece;
        result.left = std::max(piece.left, s.left);
        result.top = std::max(piece.top, s.top);
        result.right = std::min(piece.right, s.right);
        result.bottom = std::min(piece.bottom, s.bottom);
        return true;
    }

    void natural(const URect& piece, int32_t x, int32_t y) const
    {
        // The destination gets the size of the cut piece, so nothing is scaled. It starts at x, y
        // whatever was removed: columns 0 to 10 cut by an s.left of 4 give 6 columns, drawn from x
        // to x + 6.
        URect c;
        if (cut(piece, c))
            picture->draw(device, c, URect(x, y, x + c.right - c.left, y + c.bottom - c.top), mode);
    }

    void stretched(const URect& piece, const URect& area) const { device.drawBitmap(picture, piece, area, mode); }

    // Tiles of the piece's width from xa to xb, tileHeight high, starting
    // phase pixels into the piece; the last tile is cut at xb. drawTile gets
    // each tile's source and destination.
    template<typename DrawTile>
    static void across(const URect& piece, int32_t xa, int32_t xb, int32_t top, int32_t tileHeight, int32_t phase,
                       DrawTile drawTile)
    {
        // With a piece 10 wide, xa 10, xb 35 and phase 3, the tiles cover 10 to 17, 17 to 27 and
        // 27 to 35: the first lacks its 3 left columns, the last its 2 right ones.
        const int32_t width = piece.right - piece.left;
        // A zero width would divide by zero in the modulo below, and the loop would never advance.
        if (width <= 0)
            return;
        URect source(piece);
        URect destination(xa, top, xa + width, top + tileHeight);
        const int32_t skip = phase % width;
        if (phase != 0 && skip != 0)
        {
            source.left += skip;
            destination.right -= skip;
            drawTile(source, destination);
            // The cut is undone because the following tiles start at the piece's left edge again,
            // right where the short tile ended.
            source.left -= skip;
            destination = URect(destination.right, top, destination.right + width, top + tileHeight);
        }
        while (destination.right <= xb)
        {
            drawTile(source, destination);
            destination.offset(width, 0);
        }
        // An exact fit leaves nothing to cut: no empty tile is drawn.
        if (destination.left < xb)
        {
            // Source and destination lose the same number of columns, so the cut tile is not
            // squeezed sideways.
            source.right -= destination.right - xb;
            destination.right = xb;
            drawTile(source, destination);
        }
    }

    // The same downward over area, tiles of the piece's height; each tile is
    // the area's width when fullWidth, else the piece's.
    template<typename DrawTile>
    static void down(const URect& piece, const URect& area, int32_t phase, bool fullWidth, DrawTile drawTile)
    {
        const int32_t height = piece.bottom - piece.top;
        if (height <= 0)
            return;
        // Edge tiles keep the piece's own width and ignore area.right; the centre's tiles are
        // scaled sideways to fill the area.
        const int32_t right = fullWidth ? area.right : area.left + (piece.right - piece.left);
        URect source(piece);
        URect destination(area.left, area.top, right, area.top + height);
        const int32_t skip = phase % height;
        if (phase != 0 && skip != 0)
        {
            source.top += skip;
            destination.bottom -= skip;
            drawTile(source, destination);
            source.top -= skip;
            destination = URect(area.left, destination.bottom, right, destination.bottom + height);
        }
        while (destination.bottom <= area.bottom)
        {
            drawTile(source, destination);
            destination.offset(0, height);
        }
        if (destination.top < area.bottom)
        {
            source.bottom -= destination.bottom - area.bottom;
            destination.bottom = area.bottom;
            drawTile(source, destination);
        }
    }

    auto tileDrawer() const
    {
        return [this](const URect& source, const URect& destination)
        { picture->draw(device, source, destination, mode); };
    }
};

}  // namespace

bool UDynamicBitmap::draw(UPhysicalDrawDevice& device, const URect& s, const URect& d, int16_t mode)
{
    const int32_t W = size.x, H = size.y;
    const int32_t L = centerRect.left, T = centerRect.top, R = centerRect.right, B = centerRect.bottom;
    const NinePart part{device, delegate.get(), s, mode};
    const auto drawTile = part.tileDrawer();

    // Borders keep their source thickness. With W 30, L 10, R 20, the whole picture as source and
    // a destination from 0 to 100, x1 is 10 and x2 is 90, which leaves 80 columns for the middle.
    const int32_t x1 = d.left + std::max(L, s.left);
    const int32_t x2 = d.right - (W - std::min(R, s.right));
    const int32_t y1 = d.top + std::max(T, s.top);
    const int32_t y2 = d.bottom - (H - std::min(B, s.bottom));
    // Height left between the borders; at zero or less the middle band is skipped.
    const int32_t midH = (d.bottom - d.top) - (H - std::min(B, s.bottom)) - T;
    URect c;

    if (T >= s.top)
    {
        // A destination lower than both borders takes rows from the top band.
        const int32_t Tp = midH < 0 ? T + midH : T;
        // With T 10, a bottom border of 10 and a destination 15 high, midH is -5 and Tp is 5: the
        // corners show rows 0 to 5 and the bottom band starts right below them.
        part.natural(URect(0, 0, L, Tp), d.left, d.top);
        const URect edge(L, 0, R, Tp);
        if (part.cut(edge, c) && c.right > c.left)
        {
            // c.left - L is how far s cuts into the edge; as the phase it makes the first tile
            // begin at that column of the pattern.
            if (tileHorizontally)
                NinePart::across(edge, x1, x2, d.top, Tp, c.left - L, drawTile);
            else
                part.stretched(edge, URect(x1, d.top, x2, y1));
        }
        part.natural(URect(R, 0, W, Tp), x2, d.top);
    }

    if (B >= s.top && T <= s.bottom && midH > 0)
    {
        const URect left(0, T, L, B);
        if (part.cut(left, c) && c.bottom > c.top)
        {
            if (tileVertically)
                NinePart::down(left, URect(d.left, y1, d.left + c.right - c.left, y2), c.top - T, false, drawTile);
            else
                part.stretched(left, URect(d.left, y1, x1, y2));
        }
        const URect centre(L, T, R, B);
        if (part.cut(centre, c) && !c.isEmpty())
        {
            const URect area(x1, y1, x2, y2);
            if (tileHorizontally && tileVertically)
            {
                // across picks the columns and down fills each one. A column cut by across arrives
                // with source and destination equally narrow, so fullWidth leaves its tiles
                // unscaled.
                const int32_t phaseDown = c.top - T;
                NinePart::across(centre, x1, x2, y1, y2 - y1, c.left - L,
                                 [&](const URect& column, const URect& columnArea) {
                                     NinePart::down(column, URect(columnArea.left, y1, columnArea.right, y2), phaseDown,
                                                    true, drawTile);
                                 });
            }
            else if (tileHorizontally)
                NinePart::across(centre, x1, x2, y1, y2 - y1, c.left - L, drawTile);
            else if (tileVertically)
                NinePart::down(centre, area, c.top - T, true, drawTile);
            else
                part.stretched(centre, area);
        }
        const URect right(R, T, W, B);
        if (part.cut(right, c) && c.bottom > c.top)
        {
            if (tileVertically)
                NinePart::down(right, URect(x2, y1, x2 + c.right - c.left, y2), c.top - T, false, drawTile);
            else
                part.stretched(right, URect(x2, y1, d.right, y2));
        }
    }

    if (B <= s.bottom)
    {
        // midH does not shorten these rows: in a low destination it is the top band that gives
        // way.
        part.natural(URect(0, B, L, H), d.left, y2);
        const URect edge(L, B, R, H);
        if (part.cut(edge, c) && c.right > c.left)
        {
            if (tileHorizontally)
                NinePart::across(edge, x1, x2, y2, H - B, c.left - L, drawTile);
            else
                part.stretched(edge, URect(x1, y2, x2, d.bottom));
        }
        part.natural(URect(R, B, W, H), x2, y2);
    }
    return true;
}

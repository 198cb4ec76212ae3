#pragma once
// Filling a rectangle of a draw device with a bitmap: repeated across, down
// or both (skipping every copy that lies wholly outside the update rect),
// fitted keeping its proportions, and the border layouts whose corners keep
// their size while the sides (and the middle) repeat at natural size.
//
// Rects are (left, top, right, bottom) in the device's coordinates, right and
// bottom exclusive. A margins rect holds four widths, not coordinates: left,
// top, right and bottom margin; the bitmap's middle is W - left - right wide
// and H - top - bottom high.
//
// A bitmap that failed to load reports 0 x 0, and margins can leave a middle
// of 0 or less: every function returns without drawing when the step it would
// repeat by is not positive, so no loop can stall.

#include "gui/geometry/urect.h"

class UBitmap;
class UDrawDevice;

// Whole copies side by side along the rect's top from its left edge (mode 4,
// full bitmap height); the rest, when the rect is not a multiple of the
// width, as a section cut to the rect.
void tileBitmapAcross(UDrawDevice& port, UBitmap* bitmap, const URect& rect, const URect& update);
// The same downward along the rect's left edge.
void tileBitmapDown(UDrawDevice& port, UBitmap* bitmap, const URect& rect, const URect& update);
// Rows of tileBitmapAcross from the rect's top.
void tileBitmapBoth(UDrawDevice& port, UBitmap* bitmap, const URect& rect, const URect& update);

// Unforced and fitting: centred at natural size in mode 3. Otherwise scaled
// (integer arithmetic) to the largest size of the same proportions inside
// the rect, centred, in mode 4. A bitmap of width or height 0 draws nothing.
void drawBitmapFitted(UDrawDevice& port, UBitmap* bitmap, const URect& rect, bool forceScaling);

// Nine parts at natural size in mode 3: the corners once, the top and bottom
// edges repeated across, the left and right edges and the middle repeated in
// rows downward; the last copy of each run cut to the rect.
void drawBitmapTiledMargin(UDrawDevice& port, const URect& rect, UBitmap* bitmap, const URect& margins);
// The same without the middle: the rect's inside is left untouched.
void drawBitmapTiledBorder(UDrawDevice& port, const URect& rect, UBitmap* bitmap, const URect& margins);
// One row: the left cap, the middle repeated across, the right cap; only the
// left and right margins count.
void drawBitmapTiledRow(UDrawDevice& port, const URect& rect, UBitmap* bitmap, const URect& margins);

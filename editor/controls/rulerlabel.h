#pragma once
// Where a ruler draws a label under its tick: centred on the tick, or moved
// inward where it would cross the ruler's edge (time 0 at the left), so that
// it is drawn whole.

#include <algorithm>
#include <cstdint>

#include "gui/drawing/udrawdevice.h"
#include "plugin/adapters/cdrawcontext.h"

struct RulerLabelPlace
{
    int32_t centre;
    int32_t half;  // half the label's width, a pixel of room included
};

// The place of text under the tick at x on a ruler from left to right, in
// the context's current font. A ruler narrower than the label keeps it on
// its tick.
inline RulerLabelPlace rulerLabelPlace(CDrawContext* context, const char* text, int32_t x, int32_t left, int32_t right)
{
    RulerLabelPlace place{x, 3};
    if (UDrawDevice* device = context->getDevice())
    {
        place.half = (device->getTextWidth(text) + 1) / 2 + 1;
        if (right - left > 2 * place.half)
            place.centre = std::clamp(x, left + place.half, right - place.half);
    }
    return place;
}

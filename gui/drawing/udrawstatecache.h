#pragma once
// UDrawStateCache: what a physical draw device last applied to its
// platform context, so that unchanged state is not sent again. One cache
// belongs to each context: an off-screen device owns its own, the devices of
// a window share the window's.
//
// invalidate() marks everything unknown: both colours compare different from
// every colour, width 0, antialias off, no shadow, alpha 1, and a clip that
// no device holds by default, so the next drawing operation clips first.
//
// The fill and stroke alphas are kept apart, so that alternating fills and
// strokes of one colour at different alphas never leave a colour at a stale
// alpha.

#include <cstdint>

#include "gui/drawing/ucolor.h"
#include "gui/geometry/urect.h"

struct UDrawStateCache
{
    // The clip of an invalidated cache.
    static constexpr int32_t kUnknownClip = 299999;

    UDrawStateCache() { invalidate(); }

    void invalidate();

    // True when color (at alpha) is not what was last set as fill colour.
    bool fillDiffers(const UColor& color, float alpha) const;
    bool strokeDiffers(const UColor& color, float alpha) const;
    void recordFill(const UColor& color, float alpha);
    void recordStroke(const UColor& color, float alpha);

    UColor fillColor;
    UColor strokeColor;
    bool fillKnown = false;
    bool strokeKnown = false;
    float fillAlpha = 1.0f;
    float strokeAlpha = 1.0f;
    int32_t lineWidth = 0;
    bool antialias = false;
    // The serial of the shadow copy last applied (UPhysicalDrawDevice numbers
    // every copy it takes; 0 no shadow): an address could be reused by the
    // next copy and hide a change.
    uint64_t shadow = 0;
    URect clip;
};

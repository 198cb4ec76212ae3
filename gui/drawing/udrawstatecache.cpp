/*
 * Compares a wanted colour and alpha with the recorded pair; a caller applies a differing pair to
 * its context and then records it.
 */
#include "gui/drawing/udrawstatecache.h"

void UDrawStateCache::invalidate()
{
    // Clearing the flags alone makes both colours differ; the stored colours keep their old
    // values, which mean nothing until recorded again.
    fillKnown = false;
    strokeKnown = false;
    fillAlpha = 1.0f;
    strokeAlpha = 1.0f;
    lineWidth = 0;
    antialias = false;
    shadow = 0;
    clip = URect(-kUnknownClip, -kUnknownClip, kUnknownClip, kUnknownClip);
}

bool UDrawStateCache::fillDiffers(const UColor& color, float alpha) const
{
    return !fillKnown || !fillColor.equals(color) || fillAlpha != alpha;
}

bool UDrawStateCache::strokeDiffers(const UColor& color, float alpha) const
{
    return !strokeKnown || !strokeColor.equals(color) || strokeAlpha != alpha;
}

void UDrawStateCache::recordFill(const UColor& color, float alpha)
{
    fillColor = color;
    fillAlpha = alpha;
    fillKnown = true;
}

void UDrawStateCache::recordStroke(const UColor& color, float alpha)
{
    strokeColor = color;
    strokeAlpha = alpha;
    strokeKnown = true;
}

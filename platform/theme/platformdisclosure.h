#pragma once
// The disclosure triangle of outline views: a small solid triangle that
// points right while its entry is collapsed and down while it is expanded.
// Coordinates are those of the toolkit's draw devices: y grows downward (the
// device flips the context before it hands it out). The painter keeps the
// context's antialias setting and leaves its state as it was.
//
// GUI thread only.

#include <cstdint>

class PlatformGraphicsContext;

namespace PlatformTheme
{

enum DisclosureState : int32_t
{
    kDisclosureInactive = 0,
    kDisclosureActive = 1,
    kDisclosurePressed = 2,
};

struct DisclosurePoint
{
    float x = 0;
    float y = 0;
};

// The three corners of the triangle drawn over (x, y, width, height), in
// drawing order: right-pointing (collapsed) or down-pointing (expanded),
// centred in the box and as large as the smaller side allows. False, and out
// untouched, for an empty box.
bool getDisclosureTriangleShape(bool expanded, float x, float y, float width, float height,
                                DisclosurePoint (&out)[3]);

// Fills the triangle of getDisclosureTriangleShape: dark grey when active,
// darker while pressed, light grey when inactive. Empty boxes draw nothing.
void drawDisclosureTriangle(PlatformGraphicsContext& context, int32_t state, bool expanded, float x, float y,
                            float width, float height);

}  // namespace PlatformTheme

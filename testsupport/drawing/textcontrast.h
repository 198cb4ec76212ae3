#pragma once
// Legibility of drawn text: the contrast of two colours (the ratio of their
// relative luminances, as the WCAG measures it: 1 for a colour on itself,
// 21 for black on white) and a watcher that measures every text drawn while
// it lives against the pixels that lay under its glyphs just before they
// were drawn.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/fonts/platformtextlayout.h"

namespace testsupport
{

// The least contrast that text must keep against what it lies on.
constexpr double kLeastTextContrast = 4.5;

struct ContrastColour
{
    double red = 0, green = 0, blue = 0;  // 0..255
};

double relativeLuminance(const ContrastColour& colour);
double contrastRatio(const ContrastColour& a, const ContrastColour& b);

// A pixel a text's glyphs changed and what they left there.
struct InkPixel
{
    int32_t x = 0, y = 0;  // in the target's pixels
    uint32_t value = 0;    // native ARGB
};

// One text drawn and what it stood on.
struct DrawnText
{
    std::string text;  // UTF-8
    ContrastColour colour;
    // The ink box in the target's pixels with a pixel of antialiasing on
    // each side (right and bottom outside), and the clip it was drawn in
    // (the visible part of the view that drew it).
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
    // The surface drawn on (a window's or an offscreen picture's that a view
    // copies into its window later) and its size, and whether the text went
    // into a pushed group on it, composed later: then its pixels are not yet
    // the surface's.
    const void* surface = nullptr;
    int32_t surfaceWidth = 0, surfaceHeight = 0;
    bool inGroup = false;
    int32_t inkPixels = 0;  // pixels the glyphs changed over an opaque ground
    std::vector<InkPixel> ink;
    // The contrast that nine in ten of those pixels' grounds reach against
    // the text's colour (a glyph may touch a thin line or a frame); 21
    // when no pixel counted.
    double contrast = 21.0;
};

// While one lives, every text a layout draws is measured (main thread).
class TextContrastWatcher : public PlatformTextDrawWatcher
{
public:
    TextContrastWatcher();
    ~TextContrastWatcher() override;
    TextContrastWatcher(const TextContrastWatcher&) = delete;
    TextContrastWatcher& operator=(const TextContrastWatcher&) = delete;

    const std::vector<DrawnText>& texts() const { return drawn; }
    void clear() { drawn.clear(); }

    void willDrawText(const Text& text) override;
    void didDrawText(const Text& text) override;

private:
    PlatformTextDrawWatcher* previous;
    std::vector<DrawnText> drawn;
    // The ground under the ink box of the text being drawn.
    std::vector<uint32_t> before;
    int32_t beforeLeft = 0, beforeTop = 0, beforeWidth = 0, beforeHeight = 0;
};

}  // namespace testsupport

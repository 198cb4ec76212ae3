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

// One text drawn and what it stood on.
struct DrawnText
{
    std::string text;  // UTF-8
    ContrastColour colour;
    int32_t left = 0, top = 0;  // the ink box in the target's pixels
    int32_t inkPixels = 0;      // pixels the glyphs changed over an opaque ground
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

#pragma once
// A text layout for one font face, size, style and colour, on pango with
// pangocairo. Characters the face lacks are drawn from a fallback face that
// pango picks. The text is set before each use; sizes are in pixels (one
// point is one pixel).

#include <cstdint>
#include <memory>

#include "platform/graphics/platformdisplays.h"

class PlatformGraphicsContext;

class PlatformTextLayout
{
public:
    struct Style
    {
        uint32_t fontId = 0;
        float size = 12;
        bool bold = false;
        bool italic = false;
        bool underline = false;
        bool condensed = false;  // a narrower stretch
        bool extended = false;   // a wider stretch
        PlatformRGBColor color;
    };

    // A layout with an empty text, or null when no face has fontId or pango
    // cannot make the layout.
    static std::unique_ptr<PlatformTextLayout> create(const Style& style);
    ~PlatformTextLayout();
    PlatformTextLayout(const PlatformTextLayout&) = delete;
    PlatformTextLayout& operator=(const PlatformTextLayout&) = delete;

    const Style& getStyle() const { return style; }

    // Replaces the text (UTF-8; a null text is empty).
    void setText(const char* utf8);
    // The logical size of the text in whole pixels.
    void getPixelSize(int32_t& width, int32_t& height) const;
    // The advance of the text (its logical right edge) in pixels, unrounded.
    double getAdvance() const;
    // Draws the text with the left end of its first baseline at (x, y) in
    // the context's current user space, which must be y-down. Antialiased
    // as the context's current setting says; the current path is dropped.
    void draw(PlatformGraphicsContext& context, float x, float y) const;

private:
    struct Native;
    PlatformTextLayout(const Style& style, Native* native) : style(style), native(native) {}

    Style style;
    Native* native;
};

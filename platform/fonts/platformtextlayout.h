#pragma once
// A text layout for one font face, size, style and colour, on pango with
// pangocairo. Characters the face lacks are drawn from a fallback face that
// pango picks. The text is set before each use; sizes are in pixels (one
// point is one pixel).

#include <cstdint>
#include <memory>

#include "platform/graphics/platformdisplays.h"

class PlatformGraphicsContext;
struct _cairo;

// Told of every text a layout draws, before and after it is drawn: the
// legibility checks of the tests read what lies under the text and what the
// glyphs changed. The ink box is in the target's device pixels, left and top
// inside, right and bottom outside.
class PlatformTextDrawWatcher
{
public:
    struct Text
    {
        const char* utf8 = nullptr;
        PlatformRGBColor color;
        _cairo* cairo = nullptr;
        int32_t left = 0, top = 0, right = 0, bottom = 0;
    };
    virtual ~PlatformTextDrawWatcher() = default;
    virtual void willDrawText(const Text& text) = 0;
    virtual void didDrawText(const Text& text) = 0;
};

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

    // The one watcher of the process (null: none); main thread only. The
    // previous watcher is answered.
    static PlatformTextDrawWatcher* setDrawWatcher(PlatformTextDrawWatcher* watcher);

private:
    struct Native;
    PlatformTextLayout(const Style& style, Native* native) : style(style), native(native) {}

    Style style;
    Native* native;
};

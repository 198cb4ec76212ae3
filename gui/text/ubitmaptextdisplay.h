#pragma once
// UBitmapTextDisplay: a text display whose text is drawn with a bitmap font
// instead of a system font: the same value binding, options, alignment (the
// font's alignment word), unit text and own background. With kFitString a
// text of eight characters or more that does not fit is shortened by cutting
// characters out of its middle and putting "..." there.
//
// A display without a font (default construction) draws nothing.
//
// GUI thread only.

#include <cstdint>

#include "base/object/cmref.h"
#include "base/text/fstring.h"
#include "gui/bitmaps/ubitmapfont.h"
#include "gui/text/utextdisplay.h"

class UBitmapTextDisplay : public UTextDisplay
{
    CM_DECLARE_CLASS_COMMON(UBitmapTextDisplay, UTextDisplay)
public:
    // The transfer mode glyphs are drawn with.
    static constexpr int32_t kGlyphMode = 4;

    UBitmapTextDisplay() = default;
    // Takes a reference to font. Without a value the display binds a string
    // value of its own and sets it to text.
    UBitmapTextDisplay(const FTypes::Rect& frame, uint32_t options, UValue* value, UBitmapFont* font, const char* text,
                       uint8_t alignment);
    // Every text-display member copied, the font shared.
    CmObject* clone() const override;

    UBitmapFont* getBitmapFont() const { return font.get(); }

    // Shortens text in place to fit rect's width (see the header comment);
    // false, and the text left alone, when it has fewer than 8 characters.
    virtual bool fitText(FString& text, const URect& rect);

    // ----- UView and UTextDisplay -----------------------------------------------------
    // The text in the whole client area.
    bool draw(const FTypes::Rect& update) override;
    // Nothing when hidden; an invalidation of rect while drawing is deferred;
    // otherwise the whole view is invalidated and its window draws at once.
    bool redrawRect(const FTypes::Rect& rect) override;
    // Own background, value text with its unit, shortening, then the glyphs.
    void drawText(UDrawDevice& port, const URect& rect) override;

private:
    CmRef<UBitmapFont> font;
};

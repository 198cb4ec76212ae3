#pragma once
// GTreeStyle: the display style a tree informer shares with every viewer of
// its tree: nine colours, the closed and open folder icons, an optional own
// brush and font, and the scheme the style was made under.
//
// Colours, by index:
//   0 scheme colour 24 (named colour 12 when that equals scheme colour 30)
//   1 scheme colour 30     2 named colour 1     3 named colour 9
//   4 named colour 24      5 named colour 7     6 named colour 1
//   7 named colour 7       8 scheme colour 31 (selected text)
//
// The icons are not counted; the brush and font are the style's own copies.
// Main (GUI) thread only.

#include <cstdint>

#include "base/object/cmref.h"
#include "gui/drawing/ucolor.h"

class UBitmap;
class UBrush;
class UFont;
class UScheme;

class GTreeStyle
{
public:
    static constexpr int32_t kColorCount = 9;
    // Scheme brush and font used when the style has none of its own.
    static constexpr int32_t kSchemeBrush = 28;
    static constexpr int32_t kSchemeFont = 9;

    // The current scheme, no icons, brush or font, colours reset.
    GTreeStyle();
    // Colours, icons and scheme; own copies of the brush and font.
    GTreeStyle(const GTreeStyle& other);
    GTreeStyle& operator=(const GTreeStyle& other);
    ~GTreeStyle();

    // The nine default colours.
    void reset();

    // Index 0..8; out-of-range indices read colour 0.
    const UColor& getColor(int32_t index) const;
    void setColor(int32_t index, const UColor& color);

    // The style's brush becomes an own copy (null: none).
    void setBrush(const UBrush* brush);
    // A new solid brush of the named colour.
    void setBrushColor(int32_t namedIndex);
    // The own brush, else the scheme's brush 28 (null without scheme).
    UBrush* getBrush() const;
    // The style's font becomes an own copy (null: none).
    void setFont(const UFont* font);
    // One process-wide font, filled from the own font or the scheme's font
    // 9; in colour 8 while the selected-text flag is set. Valid until the
    // next call.
    UFont* getFont() const;

    void setIcons(UBitmap* closed, UBitmap* open);
    UBitmap* getClosedIcon() const { return closedIcon; }
    UBitmap* getOpenIcon() const { return openIcon; }
    UScheme* getScheme() const { return scheme; }

    // The viewers set this while they draw the text of selected rows.
    static void setSelectedText(bool on);
    static bool isSelectedText();

private:
    UColor colors[kColorCount];
    UBitmap* closedIcon = nullptr;
    UBitmap* openIcon = nullptr;
    CmRef<UBrush> brush;
    CmRef<UFont> font;
    UScheme* scheme = nullptr;
};

#pragma once
// UFont: how text is drawn: a platform font (id and name), a size in points,
// style bits, a text mode, a scale, a text colour and the font's metrics,
// which every copy of the font shares.
//
// A font whose id is 0 is drawn in the font table's standard font. Fonts are
// also named by one of six standard fonts whose ids depend on the UI
// language (Japanese uses its own table).

#include <cstdint>

#include "base/object/cmobject.h"
#include "base/geometry/ftypesrect.h"
#include "base/object/cmref.h"
#include "base/text/fstring.h"
#include "gui/drawing/ucolor.h"
#include "gui/drawing/utextmetrics.h"
#include "gui/fonts/ufontmetrics.h"

class UTextLayout;
class UFont;

// Measures text without a view: the drawing layer registers the shared
// measuring device here at start-up.
class IFontMeasurer
{
public:
    virtual int32_t measureTextWidth(const UFont& font, const char* text) = 0;
    // rect <- (0, 0, width, height); answers the height.
    virtual int32_t measureTextExtent(const UFont& font, const char* text, FTypes::Rect& rect) = 0;
    virtual void measureFontMetrics(const UFont& font, UTextMetrics& metrics) = 0;

protected:
    ~IFontMeasurer() = default;
};

class UFont : public CmObject
{
    CM_DECLARE_CLASS(UFont, CmObject)
public:
    enum Style : int16_t
    {
        kBold = 0x01,
        kItalic = 0x02,
        kUnderline = 0x04,
        kCondensed = 0x10,
        kExtended = 0x20,
        // The bits that change how text looks; others are kept but ignored.
        kLayoutStyles = kBold | kItalic | kUnderline | kCondensed | kExtended,
    };
    enum Mode : int16_t
    {
        kTransparent = 0,  // only the glyphs are drawn
        kOpaque = 1,       // the text's rectangle is first filled with the brush colour
    };
    // When set in the reserved word, each text byte is drawn as the code unit
    // 0xF000 + byte.
    static constexpr int32_t kSymbolMapping = 2;
    static constexpr int32_t kStandardFontCount = 6;

    // Size 12, plain, transparent, scale 1, black, id 0, no name.
    UFont() = default;
    // Copies everything but the count and shares the other's metrics.
    UFont(const UFont& other);
    UFont& operator=(const UFont& other) { return assign(other); }

    static UFont UFontWithId(uint32_t fontId, const char* name, int32_t size, int16_t style, int16_t mode, float scale);
    // The standard font of that index, as by setStandardFont.
    static UFont UFontStandard(int32_t standardIndex, int32_t size, int16_t style, int16_t mode, float scale);
    static UFont UFontCopy(const UFont& other) { return UFont(other); }
    static UFont UFontResized(const UFont& other, int32_t size);

    // Copies the other font and shares its metrics; safe on itself.
    UFont& assign(const UFont& other);

    int32_t getSize() const { return size; }
    void setSize(int32_t points) { size = points; }
    int16_t getStyle() const { return style; }
    void setStyle(int16_t bits) { style = bits; }
    void addStyle(int16_t bits) { style = int16_t(style | bits); }
    void removeStyle(int16_t bits) { style = int16_t(style & ~bits); }
    int16_t getMode() const { return mode; }
    void setMode(int16_t newMode) { mode = newMode; }
    float getScale() const { return scale; }
    void setScale(float newScale) { scale = newScale; }
    int32_t getReserved() const { return reserved; }
    void setReserved(int32_t value) { reserved = value; }
    // Copies the colour's index word and components.
    void setColor(const UColor& newColor) { color = newColor; }
    // The font's own colour.
    UColor& getColor() { return color; }
    const UColor& getColor() const { return color; }
    uint32_t getFontId() const { return fontId; }
    // The name; "" when there is none.
    const char* getName() const;

    // Sets id and name and drops the metrics.
    void setFontId(uint32_t newFontId, const char* newName);
    // Drops the metrics and takes id and name of the standard font of index
    // (0..5; any other index counts as 0) for the current UI language, then
    // fetches the metrics.
    void setStandardFont(int32_t standardIndex);
    bool sameFontId(const UFont& other) const { return fontId == other.fontId; }

    // The shared metrics, fetched from the platform on first use (zero when
    // the platform does not know the id). The font keeps its reference.
    UFontMetrics* getMetrics();
    // Replaces the shared metrics (null: fetched again on next use).
    void setMetrics(UFontMetrics* shared) { metrics = CmRef<UFontMetrics>::retain(shared); }

    // Measuring through the registered measurer (0 and nothing without
    // one): the width of text in this font, 0 for a null text; its extent;
    // the font's metrics.
    static int32_t measureTextWidth(const UFont& font, const char* text);
    static int32_t measureTextExtent(const UFont& font, const char* text, FTypes::Rect& rect);
    static void measureFontMetrics(const UFont& font, UTextMetrics& metrics);
    // Installs the measurer and answers the previous one.
    static IFontMeasurer* setMeasurer(IFontMeasurer* measurer);

    // The cached text layout for this font's size, style, name and colour,
    // made on first use; owned by the cache. A font of id 0 first takes the
    // font table's standard font. Null when no layout can be made and the
    // cache is empty, else on failure the first cached layout.
    UTextLayout* getTextLayout();

    // 0..5 for "System", "Geneva", "Helvetica", "Courier", "Times" and
    // "Symbol" (exact), else -1.
    static int32_t standardFontIndex(const char* name);
    // The name of that list for 0..5, else null.
    static const char* standardFontName(int32_t standardIndex);
    // Resolves the ids of both standard-font tables through the font table
    // (which it creates): the UI font for the "System" entry, the others by
    // their names. A name the table does not know keeps its id.
    static void initStandardFontIds();
    // Puts the tables back to their classic ids.
    static void resetStandardFontIds();
    // The id and name of a standard-font entry of the table for language.
    static uint32_t getStandardFontId(int32_t language, int32_t standardIndex);
    static const char* getStandardFontTableName(int32_t language, int32_t standardIndex);

    // A plain font has no archive form: nothing is read or written.
    bool writeToArchive(FArchive&) override { return true; }
    bool readFromArchive(FArchive&) override { return true; }

protected:
    void setNameText(const char* newName) { name = newName ? newName : ""; }

private:
    void dropMetrics() { metrics = nullptr; }

    int32_t size = 12;
    int16_t style = 0;
    int16_t mode = kTransparent;
    float scale = 1.0f;
    int32_t reserved = 0;
    UColor color;
    CmRef<UFontMetrics> metrics;
    uint32_t fontId = 0;
    FString name;
};

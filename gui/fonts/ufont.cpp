/*
 * Turns a font's plain values into platform ids, metrics and cached text layouts. A font gets its
 * id directly or from one of two six-entry tables picked by the UI language; replacing the id in
 * place drops the metrics, which getMetrics fetches again on demand. getTextLayout looks in
 * UTextLayout's cache before asking the platform for a layout. The tables and the registered
 * measurer are process-wide state. Fonts copy ids out of the tables, so initStandardFontIds has to
 * run before a font is to receive a resolved id.
 */
#include "gui/fonts/ufont.h"

#include <cstring>

#include "base/hooks/fterminator.h"
#include "base/text/ulanguageinfo.h"
#include "gui/fonts/ufontdesc.h"
#include "gui/fonts/ufonttable.h"
#include "gui/fonts/utextlayout.h"
#include "platform/fonts/platformfonts.h"

CM_DEFINE_CLASS(UFont, CmObject)

namespace
{

struct StandardFont
{
    uint32_t fontId;
    const char* name;
};

// The classic font family numbers; initStandardFontIds replaces them with
// the platform's ids. The names never change.
constexpr StandardFont kJapaneseClassic[UFont::kStandardFontCount] = {
    {0, "Osaka"}, {0, "Osaka"}, {0, "Osaka"}, {0, "Osaka"}, {0, "Osaka"}, {23, "Symbol"},
};
// Rows match kStandardFontNames by position, not by text: index 4 is "Times Roman" here and
// "Times" there.
constexpr StandardFont kOtherClassic[UFont::kStandardFontCount] = {
    {0, "Chicago"}, {3, "Geneva"}, {21, "Helvetica"}, {22, "Courier"}, {20, "Times Roman"}, {23, "Symbol"},
};
// Working copies that initStandardFontIds writes into; the constants above stay untouched so that
// resetStandardFontIds can restore them.
StandardFont japaneseFonts[UFont::kStandardFontCount] = {
    kJapaneseClassic[0], kJapaneseClassic[1], kJapaneseClassic[2],
    kJapaneseClassic[3], kJapaneseClassic[4], kJapaneseClassic[5],
};
StandardFont otherFonts[UFont::kStandardFontCount] = {
    kOtherClassic[0], kOtherClassic[1], kOtherClassic[2], kOtherClassic[3], kOtherClassic[4], kOtherClassic[5],
};

constexpr const char* kStandardFontNames[UFont::kStandardFontCount] = {
    "System", "Geneva", "Helvetica", "Courier", "Times", "Symbol",
};

StandardFont* tableFor(int32_t language)
{
    return language == ULanguageInfo::kJapanese ? japaneseFonts : otherFonts;
}

// The unsigned cast folds both bounds into one test: -1 becomes 4294967295, which is not below 6,
// so it yields 0 just as 6 does.
int32_t clampStandardIndex(int32_t standardIndex)
{
    return uint32_t(standardIndex) < uint32_t(UFont::kStandardFontCount) ? standardIndex : 0;
}

// A restart of the toolkit in the same process starts from an empty cache
// and the classic ids.
bool shutDownFonts()
{
    UTextLayout::clearCache();
    UFont::resetStandardFontIds();
    return true;
}

FTerminator fontTerminator(&shutDownFonts, "UFont");

// Not owned: nothing here deletes it. It is null until setMeasurer installs one, so each measuring
// call tests it first.
IFontMeasurer* fontMeasurer = nullptr;

}  // namespace

// A field added to the class must be added here and in assign. Left out, it would take its default
// in a copy and keep its old value in an assignment.
UFont::UFont(const UFont& other)
    : CmObject(other), size(other.size), style(other.style), mode(other.mode), scale(other.scale),
      reserved(other.reserved), color(other.color), metrics(other.metrics), fontId(other.fontId), name(other.name)
{
}

UFont UFont::UFontWithId(uint32_t fontId, const char* name, int32_t size, int16_t style, int16_t mode, float scale)
{
    UFont font;
    font.fontId = fontId;
    font.setNameText(name);
    font.size = size;
    font.style = style;
    font.mode = mode;
    font.scale = scale;
    return font;
}

// Id 0 and the null name are placeholders that setStandardFont overwrites. It leaves size, style,
// mode and scale alone, so those can be set first.
UFont UFont::UFontStandard(int32_t standardIndex, int32_t size, int16_t style, int16_t mode, float scale)
{
    UFont font = UFontWithId(0, nullptr, size, style, mode, scale);
    font.setStandardFont(standardIndex);
    return font;
}

// The metrics can stay shared because they describe the font at size 1; going from 12 to 24
// changes just the factor they are multiplied by.
UFont UFont::UFontResized(const UFont& other, int32_t size)
{
    UFont font(other);
    font.size = size;
    return font;
}

UFont& UFont::assign(const UFont& other)
{
    CmObject::assign(other);
    color = other.color;
    fontId = other.fontId;
    if (this != &other)
        name = other.name;
    mode = other.mode;
    size = other.size;
    style = other.style;
    scale = other.scale;
    reserved = other.reserved;
    // CmRef takes the other's metrics before it drops its own.
    metrics = other.metrics;
    return *this;
}

// Callers such as UFontDesc::compare pass the result straight to strcmp, so null must not get out.
const char* UFont::getName() const
{
    const char* text = name.text();
    return text ? text : "";
}

void UFont::setFontId(uint32_t newFontId, const char* newName)
{
    fontId = newFontId;
    setNameText(newName);
    // Releases this font's reference alone; copies that share the old metrics keep them along with
    // the old id.
    dropMetrics();
}

void UFont::setStandardFont(int32_t standardIndex)
{
    dropMetrics();
    const StandardFont& entry = tableFor(ULanguageInfo::getLanguage())[clampStandardIndex(standardIndex)];
    fontId = entry.fontId;
    setNameText(entry.name);
    // Works only because the metrics were dropped above: getMetrics keeps what it finds, so it
    // would otherwise hold on to the previous font's values.
    getMetrics();
}

// Copies made after the first call share its object, while a copy made earlier fetches its own.
// The pointer is borrowed, and a later change of id on this font may end its life.
UFontMetrics* UFont::getMetrics()
{
    if (!metrics)
    {
        metrics = CmRef<UFontMetrics>::adopt(new UFontMetrics);
        // Unknown ids leave the values zero.
        PlatformFonts::getHorizontalMetrics(fontId, metrics->values);
    }
    return metrics.get();
}

UTextLayout* UFont::getTextLayout()
{
    // This changes the font itself, which carries the standard font's id and name from then on. It
    // comes before the cache lookup so that the lookup sees the final font. With an empty font
    // table the id stays 0.
    if (fontId == 0)
    {
        if (UFontDesc* standard = UFontTable::instance()->getStandardFont())
        {
            fontId = standard->getFontId();
            setNameText(standard->getName());
            dropMetrics();
        }
    }
    if (UTextLayout* cached = UTextLayout::findCached(*this))
        return cached;

    // Each style bit is passed on as its own flag: 0x05 sets bold and underline. Mode and scale
    // are not part of this request.
    PlatformTextLayout::Style layoutStyle;
    layoutStyle.fontId = fontId;
    layoutStyle.size = float(size);
    layoutStyle.bold = (style & kBold) != 0;
    layoutStyle.italic = (style & kItalic) != 0;
    layoutStyle.underline = (style & kUnderline) != 0;
    layoutStyle.condensed = (style & kCondensed) != 0;
    layoutStyle.extended = (style & kExtended) != 0;
    color.getRGBColor(layoutStyle.color);
    std::unique_ptr<PlatformTextLayout> layout = PlatformTextLayout::create(layoutStyle);
    // The answer may then be a layout made for another font. The failure is not recorded, so the
    // next call tries again.
    if (!layout)
        return UTextLayout::firstCached();
    return UTextLayout::addToCache(CmRef<UTextLayout>::adopt(new UTextLayout(*this, std::move(layout))));
}

int32_t UFont::standardFontIndex(const char* name)
{
    if (!name)
        return -1;
    for (int32_t i = 0; i < kStandardFontCount; ++i)
        if (std::strcmp(name, kStandardFontNames[i]) == 0)
            return i;
    return -1;
}

// An index out of range gives null here, whereas getStandardFontId and getStandardFontTableName
// fall back to entry 0.
const char* UFont::standardFontName(int32_t standardIndex)
{
    return uint32_t(standardIndex) < uint32_t(kStandardFontCount) ? kStandardFontNames[standardIndex] : nullptr;
}

void UFont::initStandardFontIds()
{
    UFontTable* table = UFontTable::instance();
    // Entry 0 is looked up by the platform's UI font name, and only its id changes. The loop below
    // starts at 1 so that a search for "Chicago" cannot replace that id.
    if (UFontDesc* system = table->findFont(PlatformFonts::getUIFontName()))
        otherFonts[0].fontId = system->getFontId();
    // findFont also accepts an entry whose name lies within the wanted one, so "Times Roman" can
    // resolve to an entry called "Times".
    for (int32_t i = 1; i < kStandardFontCount; ++i)
        if (UFontDesc* found = table->findFont(otherFonts[i].name))
            otherFonts[i].fontId = found->getFontId();
    for (StandardFont& entry : japaneseFonts)
        if (UFontDesc* found = table->findFont(entry.name))
            entry.fontId = found->getFontId();
}

// Fonts that already copied an id out of the tables are not touched.
void UFont::resetStandardFontIds()
{
    for (int32_t i = 0; i < kStandardFontCount; ++i)
    {
        japaneseFonts[i] = kJapaneseClassic[i];
        otherFonts[i] = kOtherClassic[i];
    }
}

uint32_t UFont::getStandardFontId(int32_t language, int32_t standardIndex)
{
    return tableFor(language)[clampStandardIndex(standardIndex)].fontId;
}

const char* UFont::getStandardFontTableName(int32_t language, int32_t standardIndex)
{
    return tableFor(language)[clampStandardIndex(standardIndex)].name;
}

int32_t UFont::measureTextWidth(const UFont& font, const char* text)
{
    return text && fontMeasurer ? fontMeasurer->measureTextWidth(font, text) : 0;
}

int32_t UFont::measureTextExtent(const UFont& font, const char* text, FTypes::Rect& rect)
{
    if (!fontMeasurer)
    {
        rect = FTypes::Rect(0, 0, 0, 0);
        return 0;
    }
    return fontMeasurer->measureTextExtent(font, text, rect);
}

// Without a measurer the caller's metrics stay as they were passed in.
void UFont::measureFontMetrics(const UFont& font, UTextMetrics& metrics)
{
    if (fontMeasurer)
        fontMeasurer->measureFontMetrics(font, metrics);
}

// A caller can keep the answer to reinstall it later; passing null turns measuring off.
IFontMeasurer* UFont::setMeasurer(IFontMeasurer* measurer)
{
    IFontMeasurer* previous = fontMeasurer;
    fontMeasurer = measurer;
    return previous;
}

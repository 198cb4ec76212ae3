/*
 * Holds the colours, icons, brush and font used to display a tree. Colours are filled by reset
 * from the scheme captured at construction, while brush and font are looked up on each request:
 * the own copy first, then the scheme. The selected-text flag and the font handed out are shared
 * by all styles, so a caller sets the flag, gets the font and uses it before anyone asks again.
 */
#include "appframework/trees/gtreestyle.h"

#include "gui/drawing/ubrush.h"
#include "gui/fonts/ufont.h"
#include "gui/schemes/uscheme.h"

namespace
{

// Applies to every style at once, so whoever turns it on has to turn it off again.
bool selectedText = false;

// A scheme colour, or the scheme table's default without a scheme.
UColor schemeColor(UScheme* scheme, int32_t index)
{
    return scheme ? scheme->getColor(index) : UScheme::defaultColor(index);
}

}  // namespace

GTreeStyle::GTreeStyle() : scheme(UScheme::getCurrentScheme())
{
    // Relies on scheme being set already, since three of the colours are read from it.
    reset();
}

GTreeStyle::GTreeStyle(const GTreeStyle& other)
{
    *this = other;
}

GTreeStyle& GTreeStyle::operator=(const GTreeStyle& other)
{
    if (this == &other)
        return *this;
    for (int32_t i = 0; i < kColorCount; ++i)
        colors[i] = other.colors[i];
    closedIcon = other.closedIcon;
    openIcon = other.openIcon;
    scheme = other.scheme;
    // Goes through the setters so that each style gets its own brush and font; sharing the
    // pointers would let a change in one style show in the other.
    setBrush(other.brush.get());
    setFont(other.font.get());
    return *this;
}

GTreeStyle::~GTreeStyle() = default;

void GTreeStyle::reset()
{
    // Uses the stored scheme, not the one current at the time of the call. Icons, brush and font
    // are left as they are.
    const UColor background = schemeColor(scheme, 24);
    const UColor selection = schemeColor(scheme, 30);
    // A background equal to the selection colour would hide the selection.
    colors[0] = background.equals(selection) ? UColor::UColorNamed(12) : background;
    colors[1] = selection;
    colors[2] = UColor::UColorNamed(1);
    colors[3] = UColor::UColorNamed(9);
    colors[4] = UColor::UColorNamed(24);
    colors[5] = UColor::UColorNamed(7);
    colors[6] = UColor::UColorNamed(1);
    colors[7] = UColor::UColorNamed(7);
    colors[8] = schemeColor(scheme, 31);
}

const UColor& GTreeStyle::getColor(int32_t index) const
{
    // Indices -1 and 9 both give colour 0, so the returned reference is valid for any input.
    return colors[index >= 0 && index < kColorCount ? index : 0];
}

void GTreeStyle::setColor(int32_t index, const UColor& color)
{
    // Unlike reading, writing does not fall back to colour 0: a bad index is ignored.
    if (index >= 0 && index < kColorCount)
        colors[index] = color;
}

void GTreeStyle::setBrush(const UBrush* newBrush)
{
    // Adopt takes over the reference that the new object starts with; retaining it instead would
    // leak the copy.
    brush = newBrush ? CmRef<UBrush>::adopt(new UBrush(*newBrush)) : CmRef<UBrush>();
}

void GTreeStyle::setBrushColor(int32_t namedIndex)
{
    // A local is enough here because setBrush makes its own copy.
    const UBrush solid = UBrush::UBrushFromColor(UColor::UColorNamed(namedIndex));
    setBrush(&solid);
}

UBrush* GTreeStyle::getBrush() const
{
    if (brush)
        return brush.get();
    return scheme ? scheme->getBrush(kSchemeBrush) : nullptr;
}

void GTreeStyle::setFont(const UFont* newFont)
{
    font = newFont ? CmRef<UFont>::adopt(new UFont(*newFont)) : CmRef<UFont>();
}

UFont* GTreeStyle::getFont() const
{
    // One object for every style, so callers never own what they get.
    static UFont shared;
    const UFont* source = font ? font.get() : (scheme ? scheme->getFont(kSchemeFont) : nullptr);
    // Assigned afresh on each call, so a text colour set for a selected row does not linger in the
    // next font.
    shared = source ? *source : UFont();
    if (selectedText)
        shared.setColor(colors[8]);
    return &shared;
}

void GTreeStyle::setIcons(UBitmap* closed, UBitmap* open)
{
    closedIcon = closed;
    openIcon = open;
}

void GTreeStyle::setSelectedText(bool on)
{
    selectedText = on;
}

bool GTreeStyle::isSelectedText()
{
    return selectedText;
}

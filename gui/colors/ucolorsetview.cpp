/*
 * Lays out, paints and runs the swatch row of a colour-set pop-up. popup builds a view, marks the
 * starting swatch and hands control to UPopupSelector, which reaches the swatches through the cell
 * methods overridden here; a highlight ends in setSelection, whose redraw updates both the ring
 * and the text line. The geometry is fixed in the constructor, while the number of swatches is
 * read from the set at each use, so the set must keep its count while the view is open.
 */
#include "gui/colors/ucolorsetview.h"

#include "base/object/cmref.h"
#include "base/text/ulanguageinfo.h"
#include "gui/colors/ucolorset.h"
#include "gui/drawing/ubrush.h"
#include "gui/drawing/upen.h"
#include "gui/fonts/ufont.h"
#include "gui/schemes/uscheme.h"
#include "gui/views/udrawport.h"

CM_DEFINE_CLASS_RECORD(UColorSetView, UView, nullptr, 0)

namespace
{

constexpr int32_t kSwatchInset = 2;
constexpr int32_t kTextGap = 4;
constexpr int32_t kTextExtraWidth = 16;
constexpr int32_t kTextExtraHeight = 4;
constexpr int32_t kViewMargin = 4;
constexpr int32_t kTextInset = 8;
constexpr int32_t kSmallDataFont = 5;
constexpr int32_t kTooltipBack = 32;
constexpr int32_t kTooltipFore = 33;
constexpr int32_t kSelectedRing = 2;

UTranslatableText kDefaultColorText = {"Default Color"};
UTranslatableText kNoChangeText = {"No Change"};

UScheme* textScheme()
{
    return UScheme::getCurrentScheme() ? UScheme::getCurrentScheme() : UScheme::getMainScheme();
}

}  // namespace

UColorSetView::UColorSetView(int32_t cellWidth, int32_t cellHeight, UColorSet* set, const UColor& defaultColor,
                             bool showText)
    : UView(FTypes::Rect()), UPopupSelector(this), colorSet(set), defaultColor(defaultColor)
{
    // One cell more than the set has entries, for the default colour: 7 entries at 22 x 18 give a
    // row 176 wide, from (2, 2) to (178, 20) after the inset.
    const int32_t n = set ? set->getCount() : 0;
    swatchRect = URect(0, 0, cellWidth * (n + 1), cellHeight);
    swatchRect.offset(kSwatchInset, kSwatchInset);
    URect bounds = swatchRect;
    if (showText)
    {
        textRect = measureText();
        // In that example the text line starts at y = 24. Uniting the two rectangles lets the
        // wider one set the view's width.
        textRect.moveTo(FTypes::Point(swatchRect.left, swatchRect.bottom + kTextGap));
        bounds.unite(textRect);
    }
    bounds.right += kViewMargin;
    bounds.bottom += kViewMargin;
    // Sized last because the size depends on the measured names; until here the view has an empty
    // frame.
    setRect(bounds, false);
}

URect UColorSetView::measureText() const
{
    UScheme* scheme = textScheme();
    UFont font;
    if (scheme && scheme->getFont(kSmallDataFont))
        font = *scheme->getFont(kSmallDataFont);
    // The text changes with the highlight but its rectangle does not, so the extents of all
    // candidates are united to fit the largest.
    URect extent;
    auto add = [&font, &extent](const char* text)
    {
        FTypes::Rect one;
        UFont::measureTextExtent(font, text, one);
        extent.unite(one);
    };
    add(getTranslatedText(kDefaultColorText));
    add(getTranslatedText(kNoChangeText));
    for (int32_t i = 0; colorSet && i < colorSet->getCount(); ++i)
        add(colorSet->getName(i));
    // The extra width is twice the inset that draw passes for the text.
    extent.right += kTextExtraWidth;
    extent.bottom += kTextExtraHeight;
    return extent;
}

int32_t UColorSetView::getSwatchCount() const
{
    return (colorSet ? colorSet->getCount() : 0) + 1;
}

void UColorSetView::setSelection(int32_t swatch)
{
    selection = swatch;
    // The whole client area is redrawn because the text line changes along with the ring. A hidden
    // view just stores the number.
    if (isVisible())
        redrawRect(getClientRect());
}

const char* UColorSetView::getSelectionText() const
{
    const int32_t n = getSwatchCount() - 1;
    // With 7 entries n is 7 and swatches 0 to 7 have a text; -1 or 8 reads as "No Change".
    if (selection < 0 || selection > n)
        return getTranslatedText(kNoChangeText);
    if (selection == 0)
        return getTranslatedText(kDefaultColorText);
    // Reached only with a set: without one n is 0 and the tests above have already returned.
    return colorSet->getName(selection - 1);
}

bool UColorSetView::draw(const FTypes::Rect& update)
{
    (void)update;
    UDrawPort port(this);
    UScheme* application = UScheme::getMainScheme();
    // Brush, pen and font are set only when the scheme has them; otherwise the port keeps what it
    // has.
    if (application && application->getBrush(kTooltipBack))
        port.setBrush(*application->getBrush(kTooltipBack));
    port.fillRect(URect(0, 0, getWidth(), getHeight()));
    if (application && application->getPen(kTooltipFore))
        port.setPen(*application->getPen(kTooltipFore));
    port.frameRect(swatchRect);

    const int32_t swatches = getSwatchCount();
    // Gives back the constructor's cell width, 176 / 8 = 22, as long as the set's count is
    // unchanged.
    const int32_t step = (swatchRect.right - swatchRect.left) / swatches;
    URect cell(swatchRect.left, swatchRect.top, swatchRect.left + step, swatchRect.bottom);
    for (int32_t s = 0; s < swatches; ++s)
    {
        // Without a set the loop runs for swatch 0 alone, so colorSet is not touched.
        const UColor color = s == 0 ? defaultColor : colorSet->getColor(s - 1);
        if (s == selection)
        {
            // Black fills the whole cell first; the colour painted 2 units further in leaves a
            // black ring.
            port.setBrushNamedColor(UColor::kBlack);
            port.fillRect(cell);
            URect inner = cell;
            inner.inset(kSelectedRing);
            port.setBrush(UBrush::UBrushFromColor(color));
            port.fillRect(inner);
        }
        else
        {
            port.setBrush(UBrush::UBrushFromColor(color));
            port.fillRect(cell);
        }
        cell.offset(step, 0);
    }

    // Set again because the loop left the last swatch's colour in the port.
    if (application && application->getBrush(kTooltipBack))
        port.setBrush(*application->getBrush(kTooltipBack));
    port.fillRect(textRect);
    UScheme* own = getScheme();
    if (own && own->getFont(kSmallDataFont))
        port.setFont(*own->getFont(kSmallDataFont));
    port.drawTextInRect(getSelectionText(), textRect, 1, kTextInset);
    return true;
}

bool UColorSetView::findCell(const FTypes::Point& where, int32_t& row, int32_t& column)
{
    (void)column;
    const URect client(0, 0, getWidth(), getHeight());
    if (!client.pointInside(where))
        return false;
    // More swatches than units of width make the step 0, which must not reach the division below.
    // A view 180 wide with 8 swatches has step 22, so x = 50 is row 2.
    const int32_t step = getWidth() / getSwatchCount();
    if (step <= 0)
        return false;
    row = where.x / step;
    return true;
}

void UColorSetView::setCellHilite(int32_t row, int32_t column, bool on)
{
    (void)column;
    // Switching a highlight off is ignored, so the last swatch stays marked until another replaces
    // it.
    if (on)
        setSelection(row);
}

bool UColorSetView::getSelection(int32_t& row, int32_t& column)
{
    (void)column;
    row = selection;
    return true;
}

bool UColorSetView::popup(UColorSet* set, int32_t& index, const FTypes::Point& where, const UColor& defaultColor,
                          int32_t cellWidth, int32_t cellHeight)
{
    // adopt takes over the reference from new, so it is released on either return.
    CmRef<UColorSetView> view =
        CmRef<UColorSetView>::adopt(new UColorSetView(cellWidth, cellHeight, set, defaultColor, true));
    view->setSelection(index);
    int32_t row = -1;
    int32_t column = -1;
    // The static popup of this class hides the inherited one, hence the qualified call.
    if (!view->UPopupSelector::popup(where, row, column, kPopupStyle))
        return false;
    index = row - 1;
    return true;
}

int32_t UColorSetView::popupAt(UColorSet* set, const UColor& defaultColor, const FTypes::Point& where, int32_t index,
                               int32_t cellWidth, int32_t cellHeight)
{
    // A local copy, because popup writes its result through the reference.
    int32_t swatch = index;
    return popup(set, swatch, where, defaultColor, cellWidth, cellHeight) ? swatch : index;
}

/*
 * Draws the view's name as a line of text and, with kAutoWidth, keeps the frame fitted to it.
 * Construction, setName and setFont all lead to sizeToFit, which measures the name in the current
 * font and moves only the edges the alignment leaves free. The frame change goes through the
 * parent when there is one. The static parsers turn skin words into the alignment and option bits
 * used here.
 */
#include "gui/text/ulabel.h"

#include <cstring>

#include "gui/drawing/ubrush.h"
#include "gui/schemes/uscheme.h"
#include "gui/skin/attributes/skinoptionwords.h"
#include "gui/views/udrawport.h"

CM_DEFINE_CLASS(ULabel, UView)

namespace
{

constexpr int32_t kLabelColor = 20;  // the scheme colour "labelcolor"

}  // namespace

ULabel::ULabel() = default;

ULabel::ULabel(const FTypes::Rect& frame, const char* text, uint32_t alignment, uint32_t options)
    : UView(frame, text), alignment(alignment), options(options)
{
    if (UScheme* scheme = UScheme::getCurrentScheme())
    {
        font = *scheme->getFont(UScheme::kFontLabel);
        font.setColor(scheme->getColor(kLabelColor));
    }
    // Sizing comes last because it measures with the font set above; without a current scheme that
    // is the default font.
    if (options & kAutoWidth)
        sizeToFit();
}

CmObject* ULabel::clone() const
{
    // A derived class without its own clone gets null here, not a copy reduced to a plain label.
    if (!copiesOwnClass(this))
        return nullptr;
    // Options start at 0 so that the constructor does not resize the copy to the scheme's font;
    // the real font and options are then assigned directly, which keeps the frame as it is.
    ULabel* copy = new ULabel(getRect(), getName().text(), alignment, 0);
    copy->font = font;
    copy->options = options;
    copy->setTooltip(getTooltipText().text());
    copy->setAttachment(getAttachment());
    return copy;
}

bool ULabel::draw(const FTypes::Rect& update)
{
    {
        // The inner block ends the port's life before the base class draws.
        UDrawPort port(this);
        URect r(0, 0, getWidth(), getHeight());
        r.left += 1;
        r.right -= 1;
        port.setFont(font);
        if (font.getMode() == 1)
        {
            if (UBrush* background = getBackground())
                port.setBrush(*background);
        }
        port.drawTextInRect(getName().text() ? getName().text() : "", r, static_cast<int32_t>(alignment), 0);
    }
    return UView::draw(update);
}

void ULabel::setName(const char* text)
{
    if (getName().compareCString(text ? text : "") == 0)
        return;
    UView::setName(text);
    if (options & kAutoWidth)
        sizeToFit();
    invalidate();
}

void ULabel::setFont(const UFont& newFont)
{
    font = newFont;
    if (options & kAutoWidth)
        sizeToFit();
}

// Takes the pinned edge from the alignment, left and top winning if both bits of a pair are set. A
// frame from 10 to 50 that needs width 60 becomes 10 to 70 when left-aligned, -10 to 50 when
// right-aligned and 0 to 60 when centred. An empty name answers false and keeps the frame.
bool ULabel::sizeToFit(int32_t, int32_t)
{
    if (getName().isEmpty())
        return false;
    FTypes::Rect extent;
    UFont::measureTextExtent(font, getName().text(), extent);
    // The 2 extra pixels match the one pixel draw takes off each side.
    const int32_t width = extent.right - extent.left + 2;
    const int32_t height = extent.bottom - extent.top;
    const URect& current = getRect();
    if (width == current.right - current.left && height == current.bottom - current.top)
        return true;

    URect r = current;
    if (alignment & UDrawDevice::kAlignLeft)
        r.right = r.left + width;
    else if (alignment & UDrawDevice::kAlignRight)
        r.left = r.right - width;
    else
    {
        r.left = (r.left + r.right - width) / 2;
        r.right = r.left + width;
    }
    if (alignment & UDrawDevice::kAlignTop)
        r.bottom = r.top + height;
    else if (alignment & UDrawDevice::kAlignBottom)
        r.top = r.bottom - height;
    else
    {
        r.top = (r.top + r.bottom - height) / 2;
        r.bottom = r.top + height;
    }
    if (UView* parent = getParent())
        return parent->placeChild(this, r, isShown());
    return setRect(r, false);
}

bool ULabel::onSizeChanged(const FTypes::Rect& oldSize)
{
    const bool widthChanged = getWidth() != oldSize.right - oldSize.left;
    const bool heightChanged = getHeight() != oldSize.bottom - oldSize.top;
    // The bare top or bottom flag means horizontally centred text, which moves with the width just
    // as right-aligned text does. In the same way a bare left or right flag below means vertically
    // centred.
    const bool notLeft = (alignment & UDrawDevice::kAlignRight) || alignment == UDrawDevice::kAlignTop ||
                         alignment == UDrawDevice::kAlignBottom;
    const bool notTop = (alignment & UDrawDevice::kAlignBottom) || alignment == UDrawDevice::kAlignLeft ||
                        alignment == UDrawDevice::kAlignRight;
    if ((widthChanged && notLeft) || (heightChanged && notTop) || (alignment == 0 && (widthChanged || heightChanged)))
        invalidate();
    return UView::onSizeChanged(oldSize);
}

uint32_t ULabel::alignmentFromWords(const char* words)
{
    if (!words)
        return kDefaultAlignment;
    // This needs its own test because 0 from the parser below means that no word was found.
    if (std::strcmp(words, "center") == 0)
        return 0;
    const uint32_t bits = parseJustification(words);
    return bits ? bits : kDefaultAlignment;
}

uint32_t ULabel::optionsFromWords(const char* words)
{
    return words && containsOptionWord(words, "autowidth") ? kAutoWidth : 0;
}

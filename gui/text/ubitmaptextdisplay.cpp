/*
 * Draws a value's text in a bitmap font. A draw opens a port on the view and passes the client
 * area to drawText, which collects text and unit, has fitText shorten them when asked and hands
 * the result to the font. Shortening works on a local string, so the value keeps its full text.
 */
#include "gui/text/ubitmaptextdisplay.h"

#include "base/text/ulanguageinfo.h"
#include "gui/drawing/udrawdevice.h"
#include "gui/values/uvalue.h"
#include "gui/views/udrawport.h"

CM_DEFINE_CLASS(UBitmapTextDisplay, UTextDisplay)

UBitmapTextDisplay::UBitmapTextDisplay(const FTypes::Rect& frame, uint32_t options, UValue* value, UBitmapFont* font,
                                       const char* text, uint8_t alignment)
    : UTextDisplay(frame, options, value, nullptr, 0), font(CmRef<UBitmapFont>::retain(font))
{
    setAlignment(alignment);
    if (!value)
        getValue()->fromString(text ? text : "");
}

CmObject* UBitmapTextDisplay::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    // The text display's getters of options and brush are not const.
    UBitmapTextDisplay* self = const_cast<UBitmapTextDisplay*>(this);
    // The constructor gets this display's value, so it leaves that value's text alone and the null
    // text is not used.
    UBitmapTextDisplay* copy =
        new UBitmapTextDisplay(getRect(), self->getOptions(), getValue(), font.get(), nullptr, getAlignment());
    if (getOwnAttributes() & kOwnBrush)
        copy->setBrush(*self->getBackground());
    copy->setUnit(getUnit().text());
    copy->setFieldWidth(getFieldWidth());
    copy->setTooltip(getTooltipText().text());
    copy->setAttachment(getAttachment());
    return copy;
}

bool UBitmapTextDisplay::draw(const FTypes::Rect&)
{
    UDrawPort port(this);
    drawText(port, getClientRect());
    return true;
}

bool UBitmapTextDisplay::redrawRect(const FTypes::Rect& rect)
{
    return redrawWholeThroughWindow(rect);
}

void UBitmapTextDisplay::drawText(UDrawDevice& port, const URect& rect)
{
    if (!font)
        return;
    FString text;
    getDisplayText(text);
    if (getOwnAttributes() & kOwnBrush)
    {
        applyBackgroundBrush(port);
        port.fillRect(rect);
    }
    // With kHideInactive set, a disabled value is drawn without its unit.
    const bool hidden = (getOptions() & kHideInactive) && !getValue()->isEnabled();
    if (!hidden && !getUnit().isEmpty())
    {
        text.appendCString(" ");
        text.appendString(getUnit());
    }
    // Fitting comes after the unit is appended, so the measured width includes it.
    if (getOptions() & kFitString)
        fitText(text, rect);
    font->drawTextInRect(text.text() ? text.text() : "", port, rect, getAlignment(), 0, kGlyphMode);
}

// The cut grows outward from the middle: pass i keeps the first half - i characters and those from
// half + i on. For "abcdefghij" count is 10 and half 5, so the tries are "abc...hij", "ab...ij",
// "a...j" and then "..." alone. If even that is not narrower than the room, text stays whole and
// the answer is still true.
bool UBitmapTextDisplay::fitText(FString& text, const URect& rect)
{
    const int32_t language = ULanguageInfo::getLanguage();
    const char* bytes = text.text() ? text.text() : "";
    const int32_t count = ULanguageInfo::charCount(language, bytes);
    if (count < 8)
        return false;
    const int32_t room = rect.right - rect.left;
    if (!font || font->getTextWidth(bytes) <= room)
        return true;
    const int32_t half = count / 2;
    // Starting at 2 takes out at least four characters for the three dots put in.
    for (int32_t i = 2; i < count; ++i)
    {
        FString candidate;
        if (half - i > 0)
            ULanguageInfo::substring(language, bytes, 0, half - i, candidate);
        candidate.appendCString("...");
        if (half + i < count)
        {
            FString tail;
            ULanguageInfo::substring(language, bytes, half + i, -1, tail);
            candidate.appendString(tail);
        }
        if (font->getTextWidth(candidate.text() ? candidate.text() : "") < room)
        {
            // bytes points into text, so text may change only once no further candidate is cut
            // from it.
            text.assignString(candidate);
            return true;
        }
    }
    return true;
}

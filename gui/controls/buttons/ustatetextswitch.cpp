/*
 * Writes one of two texts over the film-strip frame, picked on every draw from the switch's kind,
 * state and sub-frame. draw() lets USwitch paint first, asks showsActiveText() which text applies,
 * and then uses that text's font and the text rect. Both fonts start from the current scheme in
 * initFonts() and can be replaced separately.
 */
#include "gui/controls/buttons/ustatetextswitch.h"

#include "gui/schemes/uscheme.h"
#include "gui/values/uvalue.h"
#include "gui/views/udrawport.h"

CM_DEFINE_CLASS(UStateTextSwitch, USwitch)

namespace
{

// The scheme's "largedata" font.
constexpr int32_t kLargeDataFont = 6;

}  // namespace

UStateTextSwitch::UStateTextSwitch(const FTypes::Rect& frame, UBitmap* bitmap, const char* normalText,
                                   const char* activeText, UValue* value, uint32_t style)
    : USwitch(frame, value, bitmap, style), textRect(0, 0, frame.right - frame.left, frame.bottom - frame.top)
{
    this->normalText.assignCString(normalText);
    this->activeText.assignCString(activeText);
    initFonts();
}

// The null value makes the USwitchBase constructor create a new UValue.
UStateTextSwitch::UStateTextSwitch(const FTypes::Rect& frame, UBitmap* bitmap, const char* normalText,
                                   const char* activeText, uint32_t style)
    : UStateTextSwitch(frame, bitmap, normalText, activeText, nullptr, style)
{
}

CmObject* UStateTextSwitch::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    UStateTextSwitch* copy =
        new UStateTextSwitch(getRect(), nullptr, normalText.text(), activeText.text(), getValue(), 0);
    copyTo(*copy);
    // The constructor has just set scheme fonts and a full-size text rect, so the source's own
    // settings are put over them.
    copy->activeFont = activeFont;
    copy->normalFont = normalFont;
    copy->textRect = textRect;
    return copy;
}

void UStateTextSwitch::initFonts()
{
    UScheme* scheme = UScheme::getCurrentScheme();
    // Works on a copy, so colour and mode do not alter the scheme's font; without a current scheme
    // a default font is used.
    UFont font = scheme ? UFont(*scheme->getFont(kLargeDataFont)) : UFont();
    font.setColor(UColor::UColorNamed(UColor::kBlack));
    font.setMode(0);
    activeFont = font;
    normalFont = font;
}

void UStateTextSwitch::setTextRect(const FTypes::Rect& rect)
{
    textRect = URect(rect.left, rect.top, rect.right, rect.bottom);
}

bool UStateTextSwitch::showsActiveText(bool& active)
{
    switch (getKind())
    {
        case kPush:
        case kButton:
            // Any sub-frame but the normal one picks the active text, the rollover frame 2
            // included.
            active = getSubFrame() != 0;
            return true;
        // On and not pressed gives true != false, so active; on and pressed gives true != true, so
        // normal; off and pressed gives active.
        case kOnOff:
        case kOn:
            // Frames 1 (off, pressed) and 2 (on, not pressed) of a strip with
            // two frames per state; a rollover frame is not a pressed one.
            active = (getState() != 0) != (getSubFrame() == 1);
            return true;
        default:
            return false;
    }
}

bool UStateTextSwitch::draw(const FTypes::Rect& update)
{
    USwitch::draw(update);
    bool active = false;
    if (!getValue()->isEnabled() || !showsActiveText(active))
        return true;
    UDrawPort port(this);
    port.setFont(active ? activeFont : normalFont);
    port.drawTextInRect((active ? activeText : normalText).text(), textRect, 0, 0);
    return true;
}

/*
 * Paints a two-state button straight from the scheme's brushes, colours and font, and leaves input
 * to the base class. draw() first reduces the style bits and the value to a few flags, then works
 * from back to front: face, bevel, icon, caption, focus mark. The caption is the view's name, so
 * an empty name is what makes the icon centre itself. clone() goes through the widest constructor
 * and then runs copyTo() on the result.
 */
#include "gui/controls/buttons/utransparentbutton.h"

#include "gui/bitmaps/ubitmap.h"
#include "gui/drawing/ubrush.h"
#include "gui/schemes/uscheme.h"
#include "gui/values/uvalue.h"
#include "gui/views/udrawport.h"

CM_DEFINE_CLASS(UTransparentButton, USwitchBase)

namespace
{

// Scheme colours and fonts of the face and caption.
constexpr int32_t kButtonFaceBrush = 0;
constexpr int32_t kLabelColor = 20;
constexpr int32_t kLabelInactiveColor = 21;
constexpr int32_t kSmallLabelFont = 2;
// Named colour Gray 30: the lit rollover fill when the skin names none.
constexpr int32_t kGray30 = 5;

}  // namespace

UTransparentButton::UTransparentButton(const FTypes::Rect& frame, UBitmap* icon, uint32_t style)
    : USwitchBase(frame, icon, style)
{
}

UTransparentButton::UTransparentButton(const FTypes::Rect& frame, const char* title, uint32_t style)
    : USwitchBase(frame, nullptr, style)
{
    setName(title);
}

UTransparentButton::UTransparentButton(const FTypes::Rect& frame, UValue* value, UBitmap* icon, uint32_t style,
                                       const char* title)
    : USwitchBase(frame, value, icon, style)
{
    if (title)
        setName(title);
}

CmObject* UTransparentButton::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    UTransparentButton* copy = new UTransparentButton(getRect(), getValue(), nullptr, 0, getName().text());
    copyTo(*copy);
    return copy;
}

bool UTransparentButton::draw(const FTypes::Rect&)
{
    const uint32_t style = getStyle();
    const bool rollover = (style & kRollover) != 0;
    const bool noDraw = (style & kNoDraw) != 0;
    if (noDraw && !rollover)
        return true;
    UValue* value = getValue();
    const int32_t subFrame = getSubFrame();
    // A value above its minimum counts as on, so in a range of 0..1 the setting 1 is on. Sub-frame
    // 1 shows as on too, even while the value is still at its minimum.
    const bool on = value->getValue() > value->getMin() || subFrame == 1;
    // For kMultiple, being on is not enough to light the button; it takes a sub-frame above 0.
    const bool lit = subFrame > 0 || (on && getKind() != kMultiple);
    // With noDraw set, only a rollover button gets this far, and it stays blank until it is lit or
    // on.
    if (noDraw && !lit && !on)
        return true;

    UScheme* scheme = getScheme();
    if (!scheme)
        return true;
    UDrawPort port(this);
    const bool hasCaption = !getName().isEmpty();
    const URect client = getClientRect();
    const URect frameRect(client.left, client.top, client.right - 1, client.bottom - 1);

    // With noDraw and no caption the face is skipped, so a lit icon button shows only its bevel
    // and icon over what is already there.
    if (!noDraw || hasCaption)
    {
        if (!rollover)
        {
            port.setBrush(*scheme->getBrush(kButtonFaceBrush));
            port.fillRect(client);
        }
        else if (lit)
        {
            UColor fill = UColor::UColorNamed(kGray30);
            if (UScheme* main = UScheme::getMainScheme())
                main->findSkinColor("rolloverButton", fill);
            port.setBrush(UBrush::UBrushFromColor(fill));
            port.fillRect(client);
        }
    }
    if (!rollover || lit || on)
        scheme->drawBevel(port, frameRect, on);

    const bool enabled = value->isEnabled();
    int32_t captionLeft = 0;
    if (UBitmap* icon = getBitmap())
    {
        UPoint corner;
        if (hasCaption)
        {
            corner = UPoint(kIconGap, (getHeight() - icon->getHeight()) / 2);
            // An icon 16 wide starts at 3, so the caption starts at 3 + 16 + 3 = 22.
            captionLeft = corner.x + icon->getWidth() + kIconGap;
        }
        else
            corner = UPoint((getWidth() - icon->getWidth()) / 2, (getHeight() - icon->getHeight()) / 2);
        // The icon moves one pixel right and down with the sunken bevel. captionLeft is already
        // fixed by now, so the caption stays where it is.
        if (on && (!rollover || noDraw))
            corner = UPoint(corner.x + 1, corner.y + 1);
        port.drawBitmapAt(icon, corner, enabled ? UBitmap::kModeTransparent : UBitmap::kModeDisabledMask);
    }
    if (hasCaption)
    {
        UFont font(*scheme->getFont(kSmallLabelFont));
        font.setMode(0);
        font.setColor(scheme->getColor(enabled ? kLabelColor : kLabelInactiveColor));
        port.setFont(font);
        const URect captionRect(captionLeft, 0, getWidth(), getHeight());
        // Without an icon captionLeft is still 0, so the text gets the full width and alignment 0.
        port.drawTextInRect(getName().text(), captionRect, getBitmap() ? UDrawDevice::kAlignLeft : 0, 0);
    }
    if (isFocused())
        showFocus(true);
    return true;
}

bool UTransparentButton::redrawRect(const FTypes::Rect& rect)
{
    return redrawThroughWindow(rect);
}

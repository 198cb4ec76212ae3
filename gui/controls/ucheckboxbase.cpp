/*
 * Runs a labelled two-state control on a bound value: drawing, sizing, cloning and input. Painting
 * asks the subclass for the box through drawBox and getBoxSize and then places the label itself,
 * so the two must agree on the box width. The mouse handler follows the button in its own event
 * loop and touches the value only after tracking ends, while the space bar switches it at once. No
 * on/off state is kept here: isOn reads it from the value, so a change made elsewhere is seen as
 * well.
 */
#include "gui/controls/ucheckboxbase.h"

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/keys/ukeycode.h"
#include "gui/schemes/uscheme.h"
#include "gui/values/uvalue.h"
#include "gui/bitmaps/uphysicaldrawdevice.h"
#include "gui/views/udrawport.h"
#include "platform/theme/platformtheme.h"
#include "platform/events/platforminputscript.h"

CM_DEFINE_CLASS_RECORD(UCheckBoxBase, UControl, nullptr, 0)

namespace
{

// Extra pixels of a sized control beyond the box and its label.
constexpr int32_t kSizePadding = 10;

}  // namespace

UCheckBoxBase::UCheckBoxBase(const FTypes::Rect& frame, UValue* value, const char* name) : UControl(frame, name, value)
{
    setWantsFocus(true);
    updateSize();
}

CmObject* UCheckBoxBase::clone() const
{
    // A subclass that has no clone of its own gets null here instead of a copy of the wrong class.
    if (!copiesOwnClass(this))
        return nullptr;
    return copyCheckPartTo(new UCheckBoxBase(getRect(), getValue(), getName().text()));
}

CmObject* UCheckBoxBase::copyCheckPartTo(UCheckBoxBase* copy) const
{
    // The view part: visibility, enabling, attachment and the other flags.
    copy->copyFlagsOf(*this);
    copy->setTooltip(getTooltipText().text());
    copy->font = font;
    // Replaces whatever the constructor set, so the own-font bit arrives together with the font it
    // refers to.
    copy->checkFlags = checkFlags;
    // A constructor that sized the copy to its label leaves the frame as the
    // original's.
    copy->setRect(getRect(), false);
    return copy;
}

void UCheckBoxBase::setCheckFlag(uint16_t flag, bool state)
{
    // The bit operators promote to int, hence the casts back to 16 bits. Bits outside flag keep
    // their state.
    checkFlags = state ? uint16_t(checkFlags | flag) : uint16_t(checkFlags & ~flag);
}

bool UCheckBoxBase::isOn()
{
    // Compared with the minimum and not with zero: in a range of 5 to 10, 5 is off and 7 is
    // already on.
    return getValue()->getValue() != getValue()->getMin();
}

void UCheckBoxBase::setFont(const UFont& newFont)
{
    font = newFont;
    setCheckFlag(kOwnFont, true);
}

UFont UCheckBoxBase::getLabelFont()
{
    // Without the own-font flag the font is looked up at each call, so a change of scheme shows at
    // the next draw. A missing scheme or scheme font gives a default UFont.
    if (checkFlags & kOwnFont)
        return font;
    UScheme* scheme = getScheme();
    UFont* schemeFont = scheme ? scheme->getFont(kLabelFont) : nullptr;
    return schemeFont ? UFont(*schemeFont) : UFont();
}

// ----- drawing ---------------------------------------------------------------------------

bool UCheckBoxBase::draw(const FTypes::Rect&)
{
    UDrawPort port(this);
    drawBox(port);

    UFont label = getLabelFont();
    UScheme* scheme = getScheme();
    const bool off = isOff();
    // An own font keeps its own colour while the control is enabled; a disabled control takes the
    // inactive colour in either case. Only the local copy of the font is recoloured.
    if (off || !(checkFlags & kOwnFont))
    {
        const int32_t colorIndex = off ? kInactiveLabelColor : kLabelColor;
        label.getColor() = scheme ? scheme->getColor(colorIndex) : UColor::UColorNamed(UColor::kBlack);
    }
    port.setFont(label);
    UTextMetrics metrics;
    port.getFontMetrics(metrics);
    const int32_t x = getBoxSize() + kLabelGap;
    // The baseline that centres the line of text: height 20 with ascent 10 and descent 3 gives 10
    // + (20 - 13) / 2 = 13.
    const int32_t y = metrics.ascent + (getHeight() - metrics.ascent - metrics.descent) / 2;
    port.drawText(getName().text(), UPoint(x, y));
    return true;
}

bool UCheckBoxBase::activate(bool state)
{
    setCheckFlag(kActive, state);
    invalidateRect(getClientRect());
    return UView::activate(state);
}

bool UCheckBoxBase::redrawRect(const FTypes::Rect& rect)
{
    if (!isVisible())
        return true;
    // While drawing is deferred the area is only marked; otherwise it is marked and the window
    // draws it before this returns, which lets the tracking loop show each highlight change at
    // once.
    if (isDrawingDeferred())
        return invalidateRect(rect);
    if (getWindow())
    {
        invalidateRect(rect);
        renderWindowNow();
    }
    return true;
}

void UCheckBoxBase::onFocus()
{
    invalidateRect(getClientRect());
}

void UCheckBoxBase::onLostFocus()
{
    invalidateRect(getClientRect());
    if (!isDrawingDeferred())
        renderWindowNow();
}

void UCheckBoxBase::showFocus(bool focused)
{
    if (isOff() || !focused)
        return;
    UDrawPort port(this);
    port.setFont(getLabelFont());
    URect extent;
    port.getTextExtent(getName().text(), extent);
    // The same left offset as in draw, so the dotted frame surrounds the label and leaves the box
    // out.
    const int32_t dx = getBoxSize() + kLabelGap;
    const int32_t dy = (getHeight() - (extent.bottom - extent.top)) / 2;
    extent.offset(dx, dy);
    UPen pen(UColor::UColorNamed(UColor::kBlack));
    pen.setStyle(UPen::kDotted);
    pen.setAntialiased(true);
    port.setPen(pen);
    port.moveTo(UPoint(extent.left, extent.top));
    port.lineTo(UPoint(extent.right, extent.top));
    port.lineTo(UPoint(extent.right, extent.bottom));
    port.lineTo(UPoint(extent.left, extent.bottom));
    port.lineTo(UPoint(extent.left, extent.top));
}

bool UCheckBoxBase::sizeToFit(int32_t, int32_t)
{
    int32_t width = getBoxSize() + 1;
    if (!getName().isEmpty())
    {
        UScheme* dialogScheme = UScheme::getDialogScheme();
        UFont* labelFont = dialogScheme ? dialogScheme->getFont(kLabelFont) : nullptr;
        const UFont measureFont = labelFont ? UFont(*labelFont) : UFont();
        // A 60 pixel name beside a 13 pixel box gives 60 + 13 + 10 = 83. The label starts 5 pixels
        // after the box, so 5 of the 10 remain to its right.
        width = UFont::measureTextWidth(measureFont, getName().text()) + getBoxSize() + kSizePadding;
    }
    const URect& frame = getRect();
    if (width == frame.right - frame.left)
        return true;
    const FTypes::Rect fitted(frame.left, frame.top, frame.left + width, frame.bottom);
    // With a parent the move goes through placeChild, which is also told the current visibility; a
    // control without a parent sets its own frame.
    if (UView* parent = getParent())
        return parent->placeChild(this, fitted, isVisible());
    return setRect(fitted, false);
}

void UCheckBoxBase::drawThemeBox(UDrawPort& port, int32_t kind, int32_t width, int32_t height)
{
    // Height 20 and a box height of 13 give top 3 and bottom 16. The bottom is built from the
    // rounded top, so the box keeps its exact height.
    URect box(0, (getHeight() - height) / 2, width, (getHeight() - height) / 2 + height);
    // The theme draws straight into the platform context, past the port, so the port's transform
    // has to be applied by hand.
    port.getTransform().forwardRect(box);
    UPhysicalDrawDevice* physical = cmCast<UPhysicalDrawDevice>(port.getDevice());
    PlatformGraphicsContext* context = physical ? physical->getContext() : nullptr;
    // A port whose device is not a physical one, or has no context, gets no box.
    if (!context)
        return;
    PlatformTheme::ButtonDrawInfo info;
    info.kind = kind;
    const bool enabled = !isOff() && (checkFlags & kActive);
    info.state = !enabled                      ? PlatformTheme::kButtonInactive
                 : (getFlags() & kHilite) != 0 ? PlatformTheme::kButtonPressed
                                               : PlatformTheme::kButtonActive;
    info.value = getValue()->getValue() != 0 ? 1 : 0;
    info.adornment = isFocused() ? PlatformTheme::kAdornmentFocus : PlatformTheme::kAdornmentNone;
    PlatformTheme::drawButton(*context, info, float(box.left), float(box.top), float(box.right - box.left),
                              float(box.bottom - box.top));
}

// ----- input ---------------------------------------------------------------------------

bool UCheckBoxBase::onMouseDown(const FTypes::Point&)
{
    if (isOff())
        return true;
    // A value change may close the window and release the control: it is
    // kept alive until the interaction ends, and a control that left its
    // window stops tracking.
    CmRef<UCheckBoxBase> self = CmRef<UCheckBoxBase>::retain(this);
    // Remembered for comparison only: each later step checks that the control is still in this
    // window before it goes on.
    UView* window = getWindow();
    setFlag(kHilite, true);
    redrawAll();

    bool inside = true;
    PlatformInputScript::TrackingGuard guard;
    while (isMouseButtonDown() && guard.pass())
    {
        FTypes::Point where;
        getMousePosition(where);
        const bool now = hitTest(where);
        // Redraws only when the mouse crosses the edge of the control, not at each pass.
        if (now != inside)
        {
            setFlag(kHilite, now);
            redrawAll();
        }
        inside = now;
        // Events handled here can run other code, which may take the control out of its window;
        // the check below has to follow directly.
        pumpEvents();
        if (getWindow() != window)
            break;
    }
    setFlag(kHilite, false);
    if (getWindow() != window)
        return true;

    UValue* value = getValue();
    // Letting go outside cancels the click, and a radio control that is on stays on, as it can't
    // be switched off by clicking it.
    if (inside && !((checkFlags & kRadio) && isOn()))
    {
        // Keeps the value alive through its own notifications, in which a listener may bind
        // another value to the control.
        CmRef<UValue> held = CmRef<UValue>::retain(value);
        if (checkFlags & kPush)
        {
            // Listeners hear two changes, and the value rests at its minimum, so the control is
            // off again after the click.
            value->setValueAndNotify(value->getMax());
            value->setValueAndNotify(value->getMin());
        }
        else
            value->setValueAndNotify(isOn() ? value->getMin() : value->getMax());
    }
    // Listeners may have closed the window during the notification, in which case there is nothing
    // left to redraw.
    if (getWindow() == window)
        redrawAll();
    return true;
}

bool UCheckBoxBase::onKeyDown(const UKeyCode& key)
{
    if (key.virtualKey != kSpaceKey)
        return false;
    if (isOff())
        return true;
    // Outside a modal dialog the key is answered with false, as not handled. A disabled control,
    // or a radio control that is on, answers true and leaves the value alone.
    UView* window = getWindow();
    if (!window || !window->isKindOf("UModalDialog"))
        return false;
    if ((checkFlags & kRadio) && isOn())
        return true;
    UValue* value = getValue();
    CmRef<UValue> held = CmRef<UValue>::retain(value);
    value->setValueAndNotify(isOn() ? value->getMin() : value->getMax());
    return true;
}

/*
 * Gathers a push button's look at draw time and turns a completed click or the Return key into a
 * change of the bound value. Tracking, focus, activation and timer ticks change state and request
 * a redraw; draw() then takes state, kind and adornments from getDrawInfo(), paints the themed
 * face and puts the caption over it. The theme's button heights are shared by all buttons and read
 * by both constructors, before getDrawInfo() needs them. The pulse timer lives from attach to
 * detach.
 */
#include "gui/controls/buttons/utextbutton.h"

#include <algorithm>

#include "base/hooks/finitializer.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/bitmaps/uphysicaldrawdevice.h"
#include "gui/controls/buttons/captionfit.h"
#include "gui/controls/buttons/presstracking.h"
#include "gui/fonts/ufontdesc.h"
#include "gui/fonts/ufonttable.h"
#include "gui/keys/ukeycode.h"
#include "gui/schemes/uscheme.h"
#include "gui/shell/ucontroller.h"
#include "gui/shell/utimer.h"
#include "gui/values/uvalue.h"
#include "gui/views/udrawport.h"
#include "gui/windows/uwindow.h"
#include "platform/events/platformclock.h"

CM_DEFINE_CLASS(UTextButton, UDialogControl)

namespace
{

constexpr uint8_t kReturnKey = 4;
// The scheme's "buttonheight" metric.
constexpr int32_t kButtonHeightMetric = 1;
constexpr int32_t kCaptionSize = 13;
constexpr int32_t kSmallCaptionSize = 11;
// The theme's push-button text colours.
constexpr int32_t kActiveTextColor = 12;
constexpr int32_t kInactiveTextColor = 13;

// The theme's push-button heights; -1 until read.
int32_t pushButtonHeight = -1;
int32_t smallPushButtonHeight = -1;

// Returns at once when the normal height is known. A read that leaves it at -1 is tried again when
// the next button is made.
void readThemeMetrics()
{
    if (pushButtonHeight >= 0)
        return;
    PlatformTheme::getMetric(PlatformTheme::kMetricPushButtonHeight, pushButtonHeight);
    PlatformTheme::getMetric(PlatformTheme::kMetricSmallPushButtonHeight, smallPushButtonHeight);
}

UView* createTextButton(const URect& rect, int32_t options, UValue* value, const char* title)
{
    return new UTextButton(rect, options, value, title);
}

FInitializer textButtonInitializer(&UTextButton::registerControlCreator, "UTextButton", nullptr);

}  // namespace

UTextButton::UTextButton(const FTypes::Rect& frame, int32_t options, UValue* value, const char* title)
    : UDialogControl(frame, title, value), options(options)
{
    setWantsFocus(true);
    readThemeMetrics();
}

UTextButton::UTextButton()
{
    setWantsFocus(true);
    readThemeMetrics();
}

UTextButton::~UTextButton()
{
    stopTimer();
}

CmObject* UTextButton::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    UTextButton* copy = new UTextButton(getRect(), options, getValue(), getName().text());
    copy->setTooltip(getTooltipText().text());
    // Set straight on the members, so no redraw is requested for the copy. Its pulseTimer stays
    // null because only onAttached() creates one.
    copy->isDefault = isDefault;
    copy->active = active;
    return copy;
}

void UTextButton::reloadThemeMetrics()
{
    // Back to -1 first, or readThemeMetrics() would return early and keep the old heights.
    pushButtonHeight = -1;
    smallPushButtonHeight = -1;
    readThemeMetrics();
}

void UTextButton::stopTimer()
{
    // The pointer is cleared before the kill runs, so a further call from attach, detach or the
    // destructor finds nothing to do.
    if (pulseTimer)
        UTimer::kill(std::exchange(pulseTimer, nullptr));
}

// ----- messages and state ---------------------------------------------------------------

int32_t UTextButton::handleMessage(FMessage* message)
{
    if (message && message->isName("Timer"))
    {
        if (!isDefault)
            return 0;
        redrawAll();
        return 1;
    }
    if (message && message->isName("Wheel"))
        return 0;
    return UControl::handleMessage(message);
}

bool UTextButton::activate(bool state)
{
    // Stored before the invalidate so that the next draw sees it; getDrawInfo() and draw() treat
    // an inactive button like a disabled one.
    active = state;
    invalidate();
    return UView::activate(state);
}

bool UTextButton::onAttached(UView* parent)
{
    // An attach without a detach in between would otherwise leave the earlier timer running with
    // no pointer to it.
    stopTimer();
    pulseStart = PlatformClock::nowSeconds();
    // Created for buttons that are not the default too, because setDefaultButton() only sets a
    // flag and may be called later.
    pulseTimer = UTimer::create(this, 0, kPulsePeriodMs);
    return UView::onAttached(parent);
}

bool UTextButton::onDetached(UView* parent)
{
    stopTimer();
    return UView::onDetached(parent);
}

void UTextButton::setName(const char* text)
{
    UDialogControl::setName(text);
    redrawAll();
}

// ----- drawing ----------------------------------------------------------------------------

bool UTextButton::invalidateRect(const FTypes::Rect& rect)
{
    return UView::invalidateRect(rect);
}

bool UTextButton::redrawRect(const FTypes::Rect& rect)
{
    if (!isVisible())
        return true;
    invalidateRect(rect);
    // Rendering at once lets the pressed look show while onMouseDown() is still tracking the
    // click.
    if (!isDrawingDeferred())
        renderWindowNow();
    return true;
}

void UTextButton::onFocus()
{
    // Unlike redrawRect(), the focus changes render without asking whether drawing is deferred.
    invalidateRect(getClientRect());
    renderWindowNow();
}

void UTextButton::onLostFocus()
{
    invalidateRect(getClientRect());
    renderWindowNow();
}

// With theme heights of 20 and 17, for example, a deviceHeight of 22 gives the normal kind, 18 the
// small one and 15 the mini one. If the small height is unknown, the mini kind is not chosen.
PlatformTheme::PushButtonDrawInfo UTextButton::getDrawInfo(int32_t deviceHeight)
{
    PlatformTheme::PushButtonDrawInfo info;
    const bool enabled = isEnabled() && active;
    // A disabled or inactive button never looks pressed, even with the hilite flag set.
    const bool pressed = enabled && (getFlags() & kHilite);
    info.state = !enabled  ? PlatformTheme::kButtonInactive
                 : pressed ? PlatformTheme::kButtonPressed
                           : PlatformTheme::kButtonActive;
    // Without the theme's heights every button is a normal one.
    if (pushButtonHeight < 0 || deviceHeight >= pushButtonHeight)
        info.kind = PlatformTheme::kPushButtonNormal;
    else if (smallPushButtonHeight >= 0 && deviceHeight < smallPushButtonHeight)
        info.kind = PlatformTheme::kPushButtonMini;
    else
        info.kind = PlatformTheme::kPushButtonSmall;
    // The default adornment gives way while pressed, but the pulse times below are still filled
    // in.
    if (isDefault && !pressed)
        info.adornment |= PlatformTheme::kAdornmentDefault;
    if (isFocused())
        info.adornment |= PlatformTheme::kAdornmentFocus;
    if (isDefault)
    {
        info.pulseStart = pulseStart;
        info.now = PlatformClock::nowSeconds();
    }
    return info;
}

int32_t UTextButton::getCaptionSize()
{
    UScheme* scheme = getScheme();
    int32_t size = kCaptionSize;
    if (scheme && getHeight() < scheme->getMetric(kButtonHeightMetric))
        size = kSmallCaptionSize;
    // The height caps the size: a button 12 high gets 10, whichever of the two sizes was chosen.
    return std::min(size, getHeight() - 2);
}

bool UTextButton::draw(const FTypes::Rect&)
{
    UDrawPort port(this);
    // An 80 by 26 view gives a face from 3,3 to 77,23. The theme call gets a copy mapped by the
    // port's transform, and the kind is chosen from that mapped height; the caption uses the
    // unmapped face.
    const URect face(kFaceInset, kFaceInset, getWidth() - kFaceInset, getHeight() - kFaceInset);
    URect mapped = face;
    port.getTransform().forwardRect(mapped);
    UPhysicalDrawDevice* physical = cmCast<UPhysicalDrawDevice>(port.getDevice());
    if (PlatformGraphicsContext* context = physical ? physical->getContext() : nullptr)
        PlatformTheme::drawPushButton(*context, getDrawInfo(mapped.bottom - mapped.top), float(mapped.left),
                                      float(mapped.top), float(mapped.right - mapped.left),
                                      float(mapped.bottom - mapped.top));

    UFontDesc* standard = UFontTable::instance()->getStandardFont();
    UFont font = standard ? UFont(*standard) : UFont();
    font.setSize(getCaptionSize());
    const bool enabled = isEnabled() && active;
    PlatformRGBColor rgb{0, 0, 0};
    // When the lookup fails, a disabled caption falls back to mid-grey, while an enabled one is
    // given no substitute for the black it starts with.
    if (!PlatformTheme::getTextColor(enabled ? kActiveTextColor : kInactiveTextColor, rgb) && !enabled)
        rgb = {0x7F7F, 0x7F7F, 0x7F7F};
    font.getColor() = UColor::UColorRGB16(rgb.red, rgb.green, rgb.blue);
    port.setFont(font);
    port.drawTextInRect(getName().text(), URect(face.left, face.top + 1, face.right, face.bottom), 0, 0);
    return true;
}

// ----- input -----------------------------------------------------------------------------

bool UTextButton::onMouseDown(const FTypes::Point&)
{
    UValue* value = getValue();
    if (!value->isEnabled())
        return true;
    // Listeners of the value may let go of this button or of the value, for instance by closing
    // the dialog, so both are held until the method returns.
    CmRef<UTextButton> self = CmRef<UTextButton>::retain(this);
    CmRef<UValue> held = CmRef<UValue>::retain(value);
    const bool inside = PressTracking::track(*this, {&isMouseButtonDown, &pumpEvents,
                                                     [this](bool state)
                                                     {
                                                         setFlag(kHilite, state);
                                                         redrawAll();
                                                     }});
    if (inside)
        value->setValueAndNotify(getMax());
    return true;
}

bool UTextButton::onKeyDown(const UKeyCode& key)
{
    UValue* value = getValue();
    if (key.virtualKey != kReturnKey || !value->isEnabled())
        return false;
    CmRef<UValue> held = CmRef<UValue>::retain(value);
    value->setValueAndNotify(value->getMax());
    return true;
}

// ----- geometry -------------------------------------------------------------------------------

bool UTextButton::setRect(const FTypes::Rect& frame, bool redraw)
{
    const URect& current = getRect();
    const bool moved = frame.left != current.left || frame.top != current.top || frame.right != current.right ||
                       frame.bottom != current.bottom;
    UView* window = getWindow();
    // Has to run before UView::setRect(), while the size and window position are still the old
    // ones; afterwards the area to clean up could no longer be computed.
    if (moved && window && isVisible())
    {
        PlatformTheme::PushButtonDrawInfo info = getDrawInfo(getHeight());
        info.kind = PlatformTheme::kPushButtonNormal;
        info.adornment = isFocused() ? PlatformTheme::kAdornmentFocus : PlatformTheme::kAdornmentNone;
        const PlatformTheme::Bounds drawn =
            PlatformTheme::getPushButtonBackgroundBounds(info, 0, 0, float(getWidth()), float(getHeight()));
        FTypes::Point origin(0, 0);
        localToWindow(origin);
        const int32_t left = origin.x + int32_t(drawn.x);
        const int32_t top = origin.y + int32_t(drawn.y);
        // The cast cuts off fractions, so adding 0.5 rounds the size: 80.6 becomes 81 and 80.4
        // becomes 80.
        window->invalidateRect(
            FTypes::Rect(left, top, left + int32_t(drawn.width + 0.5f), top + int32_t(drawn.height + 0.5f)));
    }
    return UView::setRect(frame, redraw);
}

bool UTextButton::sizeToFit(int32_t, int32_t)
{
    if (getName().isEmpty())
        return true;
    UScheme* scheme = getScheme();
    UFont* schemeFont = scheme ? scheme->getFont(UScheme::kFontMessage) : nullptr;
    const UFont font = schemeFont ? UFont(*schemeFont) : UFont();
    // A caption 60 pixels wide asks for a button width of 88.
    const int32_t needed = UFont::measureTextWidth(font, getName().text()) + kCaptionPadding;
    return CaptionFit::growToWidth(*this, needed);
}

bool UTextButton::registerControlCreator()
{
    UScheme::setControlCreator(kControlKind, &createTextButton);
    return true;
}

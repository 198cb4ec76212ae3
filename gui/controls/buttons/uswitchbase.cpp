/*
 * Turns mouse clicks and the Return key into value changes according to the kind in the style
 * word's low byte. onMouseDown() tracks the press where the style asks for it, then hands over to
 * helpers such as toggle(), pressAndRelease() or popupMenu(); onKeyDown() uses a timed hold in
 * place of the mouse button. The kHilite flag carries the pressed look, and getState() and
 * getSubFrame() work out from flags, value and style what subclasses draw. The event and sleep
 * hooks are shared by all switches.
 */
#include "gui/controls/buttons/uswitchbase.h"

#include "base/messaging/fmessage.h"
#include "gui/bitmaps/ubitmap.h"
#include "gui/commands/gaction.h"
#include "gui/commands/gcommandmanager.h"
#include "gui/controls/buttons/presstracking.h"
#include "gui/controls/buttons/uvaluemenu.h"
#include "gui/drawing/upen.h"
#include "gui/keys/ukeycode.h"
#include "gui/values/uvalue.h"
#include "gui/views/udrawport.h"
#include "platform/events/platformclock.h"
#include "platform/events/platforminputscript.h"
#include "platform/threads/platformthread.h"

CM_DEFINE_CLASS(USwitchBase, UControl)

namespace
{

USwitchBase::FireEventHook fireEventHook = nullptr;

void platformSleep(int32_t milliseconds)
{
    platform::sleepMilliseconds(milliseconds);
}

// Never null: setSleepHook() puts platformSleep back when given null, so sleepFor() calls it
// unchecked.
USwitchBase::SleepHook sleepHook = &platformSleep;

// The event loop's clock (manual in tests) in milliseconds.
uint64_t elapsedMilliseconds()
{
    return PlatformClock::nowNanos() / 1000000u;
}

CmRef<UValue> orNewBoolean(UValue* value)
{
    return value ? CmRef<UValue>::retain(value) : CmRef<UValue>::adopt(new UValue);
}

}  // namespace

USwitchBase::USwitchBase(const FTypes::Rect& frame, UBitmap* bitmap, uint32_t style)
    : USwitchBase(frame, nullptr, bitmap, style)
{
}

USwitchBase::USwitchBase(const FTypes::Rect& frame, UValue* value, UBitmap* bitmap, uint32_t style)
    : UControl(frame, nullptr, orNewBoolean(value).get()), style(style), bitmap(CmRef<UBitmap>::retain(bitmap))
{
}

USwitchBase::USwitchBase() = default;

USwitchBase::~USwitchBase() = default;

CmObject* USwitchBase::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    USwitchBase* copy = new USwitchBase(getRect(), getValue(), nullptr, 0);
    copyTo(*copy);
    return copy;
}

// Completes a copy that clone() made with no bitmap and style 0. Bitmap and action are shared by
// reference, and setting the frame near the end gives the copy the source's exact rectangle.
void USwitchBase::copyTo(USwitchBase& copy) const
{
    copy.style = style;
    copy.bitmap = bitmap;
    copy.action = action;
    copy.setTooltip(getTooltipText().text());
    copy.setFrameRect(getRect());
    copy.updateSize();
}

USwitchBase::FireEventHook USwitchBase::setFireEventHook(FireEventHook hook)
{
    FireEventHook previous = fireEventHook;
    fireEventHook = hook;
    return previous;
}

USwitchBase::SleepHook USwitchBase::setSleepHook(SleepHook hook)
{
    SleepHook previous = sleepHook;
    sleepHook = hook ? hook : &platformSleep;
    return previous;
}

bool USwitchBase::redrawThroughWindow(const FTypes::Rect& rect)
{
    if (!isVisible())
        return false;
    invalidateRect(rect);
    if (!isDrawingDeferred())
        renderWindowNow();
    return true;
}

void USwitchBase::fireEvent(int32_t event)
{
    if (fireEventHook)
        fireEventHook(this, event);
}

void USwitchBase::sleepFor(int32_t milliseconds)
{
    sleepHook(milliseconds);
}

// ----- members ---------------------------------------------------------------------------

void USwitchBase::setBitmap(UBitmap* newBitmap)
{
    bitmap = CmRef<UBitmap>::retain(newBitmap);
    invalidate();
}

void USwitchBase::setAction(const char* category, const char* name)
{
    if (!action)
    {
        action = CmRef<GAction>::adopt(new GAction(category, name));
        return;
    }
    action->setCategory(category);
    action->setName(name);
}

// A low byte above kNotify is treated as a push switch here. The functions that switch on the raw
// masked style send such a byte to their default case instead.
uint32_t USwitchBase::getKind() const
{
    const uint32_t kind = style & kKindMask;
    return kind > kNotify ? kPush : kind;
}

// Menu kinds count two states although getState() reports 0 for them, so their frames come from
// the strip's first row.
int32_t USwitchBase::getStateCount()
{
    switch (style & kKindMask)
    {
        case kOnOff:
        case kOn:
        case kMenu:
        case kCommandMenu:
            return 2;
        case kMultiple:
            return getValue()->getMax();
        default:
            return 1;
    }
}

int32_t USwitchBase::getState()
{
    UValue* value = getValue();
    if (!value->isEnabled())
        return 0;
    switch (style & kKindMask)
    {
        case kOnOff:
        case kOn:
            return value->getValue() != value->getMin() ? 1 : 0;
        case kMultiple:
            return value->getValue();
        default:
            return 0;
    }
}

// The first match wins: pressed, then rollover, then the value. A push switch therefore also looks
// pressed while its value is off the minimum, even without kHilite.
int32_t USwitchBase::getSubFrame()
{
    if (getFlags() & kHilite)
        return 1;
    if ((style & kRollover) && (getFlags() & kMouseOver))
        return 2;
    UValue* value = getValue();
    switch (style & kKindMask)
    {
        case kPush:
        case kButton:
        case kRepeat:
            return value->getValue() != value->getMin() ? 1 : 0;
        case kMenu:
            return value->getValue() > value->getMin() ? 1 : 0;
        default:
            return 0;
    }
}

// ----- notifications ---------------------------------------------------------------------

void USwitchBase::update(CmObject* subject, int32_t message)
{
    // The subject test keeps other watched values, such as a blink value, from running the action,
    // which comes before the control's own update.
    if (action && (style & kAction) && message == UValue::kChanged && subject == getValue())
        if (GCommandManager* manager = GCommandManager::instance())
            manager->interpretAction(action.get());
    UControl::update(subject, message);
}

// Offers the press to the value's controller; true only if there is a controller, the value is
// enabled and the message returns non-zero. The message lives on the stack, so its address is
// valid only during the call.
bool USwitchBase::sendSwitchMouseDown()
{
    UValue* value = getValue();
    CmObject* controller = value->getController();
    if (!controller || !value->isEnabled())
        return false;
    FMessage message("Switch Mouse Down");
    message.setInt("Tag", value->getTag());
    message.setObject("Control", this, 0);
    return controller->handleMessage(&message) != 0;
}

// ----- mouse -----------------------------------------------------------------------------

void USwitchBase::setPressed(bool state)
{
    setFlag(kHilite, state);
    redrawAll();
}

void USwitchBase::notifyController()
{
    notifyValueClicked();
}

bool USwitchBase::onMouseEnter(const FTypes::Point&)
{
    if (!(style & kRollover))
        return false;
    setMouseOver(true);
    return true;
}

bool USwitchBase::onMouseLeave(const FTypes::Point&)
{
    if (style & kRollover)
        setMouseOver(false);
    return true;
}

bool USwitchBase::trackPress()
{
    // The lambda uses this throughout the loop, while events are pumped; onMouseDown() holds a
    // reference to the switch for that time.
    return PressTracking::track(*this, {&isMouseButtonDown, &pumpEvents, [this](bool state) { setPressed(state); }});
}

bool USwitchBase::onMouseDown(const FTypes::Point&)
{
    UValue* value = getValue();
    if (!value->isEnabled())
        return true;
    if ((style & kModifiedClick) && !(getModifierFlags() & UKeyCode::kOption))
        return false;
    // A value change may close the window and release the switch or its
    // value: both stay alive until the click has been handled.
    CmRef<USwitchBase> self = CmRef<USwitchBase>::retain(this);
    CmRef<UValue> held = CmRef<UValue>::retain(value);
    const bool bracket = value->isEditBracketing();
    // Immediate, click-through and bracketed switches act on the press itself, as do the menu,
    // repeat and notify kinds below; the others wait for a release inside.
    const bool noTrack = (style & (kImmediate | kClickThrough)) || bracket;
    const uint32_t kind = getKind();
    const bool track = !noTrack && kind != kMenu && kind != kCommandMenu && kind != kRepeat && kind != kNotify;
    // Released outside: the click is used up but the value is left alone.
    if (track && !trackPress())
        return true;

    switch (kind)
    {
        case kOnOff:
            toggle(bracket, false);
            break;
        case kOn:
            notifyController();
            fireEvent(kEventSwitchOn);
            value->setValueAndNotify(value->getMax());
            redrawAll();
            break;
        case kMenu:
        case kCommandMenu:
            popupMenu(kind);
            break;
        case kNotify:
            setPressed(true);
            notifyController();
            sendSwitchMouseDown();
            {
                PlatformInputScript::TrackingGuard guard;
                while (isMouseButtonDown() && guard.pass())
                    pumpEvents();
            }
            setPressed(false);
            break;
        default:
            pressAndRelease(kind, bracket, track);
            break;
    }
    // A click-through switch reports the click as not handled although it has acted on it.
    return !(style & kClickThrough);
}

// Sends the value to its maximum and back to its minimum as one press. A tracked press is already
// over, so the two follow directly; otherwise the maximum is held until the button is up.
void USwitchBase::pressAndRelease(uint32_t kind, bool bracket, bool tracked)
{
    UValue* value = getValue();
    setPressed(true);
    notifyController();
    if (bracket)
    {
        value->beginEdit();
        value->setValueAndNotify(value->getValue());
    }
    value->setValueAndNotify(value->getMax());
    if (!tracked)
    {
        uint64_t last = elapsedMilliseconds();
        uint64_t delay = kFirstRepeatMs;
        PlatformInputScript::TrackingGuard guard;
        while (isMouseButtonDown() && guard.pass())
        {
            pumpEvents();
            // Only the repeat kind goes on; the button is tested again because the pump may just
            // have delivered its release.
            if (kind != kRepeat || !isMouseButtonDown())
                continue;
            const uint64_t now = elapsedMilliseconds();
            if (now - last > delay)
            {
                value->setValueAndNotify(value->getMax());
                // Counting from now, not from the time the repeat was due, makes a slow round
                // yield one repeat instead of a burst.
                last = now;
                delay = kRepeatMs;
            }
        }
    }
    // A button returns through setValue() rather than setValueAndNotify(), so this step does not
    // announce the change as it does for other kinds.
    if (kind == kButton)
        value->setValue(value->getMin());
    else
        value->setValueAndNotify(value->getMin());
    if (bracket)
    {
        value->endEdit();
        value->setValueAndNotify(value->getValue());
    }
    setPressed(false);
}

void USwitchBase::toggle(bool bracket, bool byKey)
{
    UValue* value = getValue();
    notifyController();
    if (bracket)
    {
        value->beginEdit();
        value->setValueAndNotify(value->getValue());
    }
    // Any value off the minimum counts as on: with a range of 0 to 5, both 2 and 5 go to 0, and 0
    // goes to 5.
    if (value->getValue() == value->getMin())
    {
        // The event goes out before the value changes, and only for the mouse.
        if (!byKey)
            fireEvent(kEventSwitchOn);
        value->setValueAndNotify(value->getMax());
    }
    else
    {
        if (!byKey)
            fireEvent(kEventSwitchOff);
        value->setValueAndNotify(value->getMin());
    }
    if (!bracket)
        return;
    // The edit stays open while the new state shows: for a fixed time after a key, until the
    // release after a click.
    redrawAll();
    if (byKey)
        sleepFor(kReturnHoldMs);
    else
    {
        PlatformInputScript::TrackingGuard guard;
        while (isMouseButtonDown() && guard.pass())
            pumpEvents();
    }
    value->endEdit();
    value->setValueAndNotify(value->getValue());
}

void USwitchBase::popupMenu(uint32_t kind)
{
    UValue* value = getValue();
    setPressed(true);
    notifyController();
    FTypes::Point corner(0, getHeight());
    localToScreen(corner);
    popupValueMenu(corner, value, true, kind == kCommandMenu);
    redrawAll();
    // A command menu keeps no choice: once the popup has returned, its value goes back to 0.
    if (kind == kCommandMenu)
        value->setValue(0);
    setPressed(false);
}

// ----- keyboard and focus ------------------------------------------------------------------

bool USwitchBase::onKeyDown(const UKeyCode& key)
{
    if (key.virtualKey != kReturnKey)
        return false;
    // A disabled switch still uses up Return, while other keys were refused above.
    if (!isEnabled())
        return true;
    CmRef<USwitchBase> self = CmRef<USwitchBase>::retain(this);
    UValue* value = getValue();
    CmRef<UValue> held = CmRef<UValue>::retain(value);
    const bool bracket = value->isEditBracketing();
    switch (style & kKindMask)
    {
        case kPush:
        case kOn:
        case kButton:
        case kRepeat:
            setPressed(true);
            if (bracket)
                value->beginEdit();
            value->setValueAndNotify(value->getMax());
            // With no mouse release to wait for, the sleep keeps the maximum and the pressed look
            // in place for a moment.
            sleepFor(kReturnHoldMs);
            if (bracket)
                value->endEdit();
            if ((style & kKindMask) == kButton)
                value->setValue(value->getMin());
            else
                value->setValueAndNotify(value->getMin());
            setPressed(false);
            break;
        case kOnOff:
            toggle(bracket, true);
            break;
        case kNotify:
        {
            setPressed(true);
            const uint64_t start = elapsedMilliseconds();
            sendSwitchMouseDown();
            const uint64_t elapsed = elapsedMilliseconds() - start;
            // The controller's own time counts towards the hold: 30 ms spent there shortens the
            // sleep by 30 ms. The test also keeps the unsigned subtraction from wrapping when it
            // took longer.
            if (elapsed < uint64_t(kReturnHoldMs))
                sleepFor(int32_t(kReturnHoldMs - elapsed));
            setPressed(false);
            break;
        }
        default:
            break;
    }
    return true;
}

void USwitchBase::showFocus(bool focused)
{
    if (!isEnabled())
        return;
    if (!focused)
    {
        // The focus frame is removed by painting over it. The focus must already be gone, as
        // USwitch::draw() adds the frame again while isFocused() holds.
        draw(getClientRect());
        return;
    }
    UDrawPort port(this);
    UPen pen{int32_t(UColor::kBlack)};
    pen.setStyle(UPen::kDotted);
    port.setPen(pen);
    // In a 40 by 20 switch the frame runs from (3, 3) to (36, 16); pressed or with a non-zero
    // value it runs from (4, 4) to (37, 17).
    URect r(3, 3, getWidth() - 4, getHeight() - 4);
    if ((getFlags() & kHilite) || getValue()->getValue() != 0)
        r.offset(1, 1);
    port.moveTo(UPoint(r.left, r.top));
    port.lineTo(UPoint(r.right, r.top));
    port.lineTo(UPoint(r.right, r.bottom));
    port.lineTo(UPoint(r.left, r.bottom));
    port.lineTo(UPoint(r.left, r.top));
}

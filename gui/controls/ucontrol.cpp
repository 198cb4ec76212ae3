/*
 * Ties a view to a reference-counted value and keeps that tie whole for the life of the control.
 * The constructors take or create one reference, setValue and replaceDyingValue exchange it, and
 * the destructor gives it back, so the other methods use the value without a null check. Edits go
 * to the value; its change message comes back through update, which refreshes the enabled state,
 * focus and pixels. Static initialisers also install the hooks by which the desktop and parent
 * views reach controls.
 */
#include "gui/controls/ucontrol.h"

#include <algorithm>

#include "base/hooks/finitializer.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "gui/geometry/upoint.h"
#include "gui/preferences/editmodifierlookup.h"
#include "gui/preferences/geditmodifiers.h"
#include "gui/shell/ucontroller.h"
#include "gui/values/interfaces/icontroller.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/views/uviewhooks.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/uwindow.h"
#include "platform/events/platformeventloop.h"
#include "platform/events/platforminput.h"

CM_DEFINE_CLASS(UControl, UView)

constinit const FUID IValueClickHandler::iid(0x4D675C54, 0x8A934D4C, 0xA071DF05, 0x84A61872);

namespace
{

FInitializer controlInitializer(&UControl::registerControlEditModifiers, "UControl", nullptr);

constexpr int32_t kShiftKey = 1;

// What the desktop learns of the control under the mouse.
UValue* probeControlUnderMouse(UView* view, bool& adjustable)
{
    // For a view that is not a control, adjustable is left as the caller set it. A control that
    // can't be picked still answers its value, with adjustable false.
    auto* control = cmCast<UControl>(view);
    if (!control)
        return nullptr;
    adjustable = control->isValuePickable();
    return control->getValue();
}

// The comma expression makes the call happen during static initialisation; the constant itself
// only gives it a place to run.
const bool desktopControlProbeInstalled = (UDesktop::setControlProbe(&probeControlUnderMouse), true);

// A parent's enableControls reaches its controls through the view hooks.
const bool enableControlInstalled = []
{
    UViewHooks::get().enableControl = [](UView* view, bool state)
    {
        if (UControl* control = cmCast<UControl>(view))
            control->enableControl(state);
    };
    return true;
}();

}  // namespace

UControl::UControl(const FTypes::Rect& frame, const char* name, UValue* bound) : UView(frame, name), value(bound)
{
    // A bound value gets an extra reference, while a new one comes with its creation reference.
    // Either way the control owns exactly one, which the destructor releases.
    if (value)
        value->addRef();
    else
        value = new UIntValue(0, 100);
    watchValue();
}

UControl::UControl(const FTypes::Rect& frame, const char* name, int32_t number, int32_t minimum, int32_t maximum)
    : UView(frame, name), value(new UIntValue(minimum, maximum))
{
    // Set before watchValue, so this first number does not come back to the half-built control as
    // a change.
    value->setValue(number);
    watchValue();
}

UControl::UControl(const FTypes::Rect& frame, const char* name, int32_t number, int32_t minimum, int32_t maximum,
                   int32_t defaultValue)
    : UView(frame, name), value(new UIntDefValue(minimum, maximum, defaultValue))
{
    value->setValue(number);
    watchValue();
}

UControl::UControl() : value(new UIntValue(0, 100)) {}

UControl::~UControl()
{
    // The control leaves the dependents first: the release may destroy the value, and a message
    // from it must not reach a control that is being torn down.
    value->removeDependent(this);
    value->release();
}

CmObject* UControl::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    UControl* copy = new UControl(getRect(), getName().text(), value);
    copy->setTooltip(getTooltipText().text());
    return copy;
}

void UControl::watchValue()
{
    value->addDependent(this);
    UView::enable(value->isEnabled());
}

// ----- binding and change notices ------------------------------------------------------

void UControl::setValue(UValue* newValue)
{
    // The new value is held before the old one goes, so rebinding the bound
    // value never drops its last reference.
    if (newValue)
        newValue->addRef();
    else
        newValue = new UIntValue(0, 100);
    value->removeDependent(this);
    value->release();
    value = newValue;
    value->addDependent(this);
    // Sent after the new value is watched, so update runs for this control too and brings its
    // enabled state and drawing in line.
    if (isAttached())
        value->changed(UValue::kChanged);
}

void UControl::update(CmObject* subject, int32_t message)
{
    // Messages from other subjects, such as a value that was bound earlier, are ignored.
    if (subject != value)
        return;
    if (message == UValue::kChanged)
    {
        enable(value->isEnabled());
        // A disabled control must not go on receiving keys, so the focus is given up before the
        // redraw. Without a platform hook it stays where it is.
        if (!value->isEnabled() && isFocused())
            if (IViewPlatformHook* platform = UViewHooks::get().platform)
                platform->setFocusView(UController::kNoFocus);
        redrawRect(getClientRect());
    }
    else if (message == UValue::kDestroyed)
        replaceDyingValue();
}

// Called from update while the old value is still sending its message. On return a fresh, watched
// value is bound, so getValue stays usable.
void UControl::replaceDyingValue()
{
    UValue* dying = value;
    dying->removeDependent(this);
    // A value being destroyed has no reference left to give back.
    if (dying->getRefCount() > 1)
        dying->release();
    value = new UIntValue(0, 100);
    value->addDependent(this);
}

// ----- forwarders --------------------------------------------------------------------

void UControl::setIntValue(int32_t number)
{
    value->setValue(number);
}

int32_t UControl::getIntValue()
{
    return value->getValue();
}

int32_t UControl::getMin()
{
    return value->getMin();
}

void UControl::setMin(int32_t minimum)
{
    value->setMin(minimum);
}

int32_t UControl::getMax()
{
    return value->getMax();
}

void UControl::setMax(int32_t maximum)
{
    value->setMax(maximum);
}

int32_t UControl::clamp(int32_t number)
{
    return value->clamp(number);
}

void UControl::setEnabled(bool state)
{
    value->setEnabled(state);
    enable(state);
}

bool UControl::isEnabled()
{
    return value->isEnabled();
}

// The same two steps as setEnabled, but not virtual: a subclass that overrides setEnabled is not
// asked when a parent switches its controls.
void UControl::enableControl(bool state)
{
    value->setEnabled(state);
    enable(state);
}

void UControl::setController(CmObject* controller, int32_t tag)
{
    value->setController(controller, tag, false);
}

void UControl::setTag(int32_t tag)
{
    value->setTag(tag);
}

int32_t UControl::getTag()
{
    return value->getTag();
}

// ----- wheel, tool tip, reset and clicks ------------------------------------------------

int32_t UControl::getModifierFlags()
{
    return int32_t(PlatformInput::get().modifiers);
}

float UControl::getWheelShare()
{
    return (getModifierFlags() & kShiftKey) ? kFineWheelShare : kWheelShare;
}

bool UControl::isMouseButtonDown()
{
    return PlatformInput::get().buttons != 0;
}

void UControl::pumpEvents()
{
    // The controller's pump is preferred; the plain platform loop serves when no controller
    // exists, so tracking loops still see the button go up.
    if (UController* controller = UController::get())
        controller->processEvents();
    else
        PlatformEventLoop::pump();
}

bool UControl::renderWindowNow()
{
    UWindow* window = cmCast<UWindow>(getWindow());
    if (!window)
        return false;
    window->redraw();
    return true;
}

bool UControl::redrawWholeThroughWindow(const FTypes::Rect& rect)
{
    if (!isVisible())
        return true;
    if (isDrawingDeferred())
    {
        invalidateRect(rect);
        return true;
    }
    invalidateRect(getClientRect());
    renderWindowNow();
    return true;
}

int32_t UControl::handleMessage(FMessage* message)
{
    if (!message || !message->isName("Wheel"))
        return 0;
    // Horizontal movement is reported as handled but changes nothing.
    if (message->getInt("Axis") == kHorizontalAxis)
        return 1;
    const int32_t subType = value->getSubType();
    // The answer 0 leaves the message unhandled for disabled and boolean values.
    if (!value->isEnabled() || subType == kBooleanSubType)
        return 0;
    int64_t distance = message->getInt("Distance");
    if (subType == kReversedSubType)
        distance = -distance;
    // The subtraction is done in 64 bits because the full int32 range would overflow 32. A range
    // of 0 to 149 goes in single steps, 0 to 150 by shares, unless the value asks for unit
    // stepping.
    if (!value->isUnitStepping() && int64_t(value->getMax()) - value->getMin() >= kProportionalWheelRange)
    {
        // From 0.5 a distance of 3 leads to 0.53, or to 0.506 with shift held. The clamp stops the
        // move at the ends of the range.
        const float position = std::clamp(value->getNormalized() + getWheelShare() * float(distance), 0.0f, 1.0f);
        value->setNormalized(position);
        value->notifyController();
        return 1;
    }
    // Only the sign counts here: a distance of -5 is still a single step down.
    if (distance < 0)
        value->decrement();
    else
        value->increment();
    return 1;
}

bool UControl::getTooltip(FTypes::String& out, const FTypes::Point& where)
{
    UWindow* window = cmCast<UWindow>(getWindow());
    IController* controller = window ? window->getController() : nullptr;
    if (CmObject* handler = controller ? controller->getObject() : nullptr)
    {
        FTypes::String result;
        CmRef<FMessage> message = CmRef<FMessage>::adopt(new FMessage("GetToolTip"));
        message->setObject("control", this, 0);
        message->setStringFrom("result", &result);
        message->setObject("where", new UPoint(where), 1);
        // Only the answer 1 lets the handler's text through; otherwise out is untouched so far and
        // the view supplies its own tip.
        if (handler->handleMessage(message.get()) == 1)
        {
            out = result;
            return true;
        }
    }
    return UView::getTooltip(out, where);
}

bool UControl::checkResetToDefault()
{
    constexpr int32_t kPrimaryButton = 1;
    const int32_t flags = EditModifierLookup::getModifiers(kModifierGroup, kResetVariant);
    // No combination assigned (0) never matches, or every plain click would
    // reset.
    if (flags == 0 || getMouseButtons() != kPrimaryButton || flags != getModifierFlags())
        return false;
    return value->resetToDefault();
}

void UControl::notifyValueClicked()
{
    CmObject* controller = value->getController();
    if (!controller)
        return;
    void* found = nullptr;
    // A controller that doesn't offer the interface is no error; the click simply goes unreported.
    if (controller->queryInterface(IValueClickHandler::iid, &found) != kResultOk || !found)
        return;
    IValueClickHandler* handler = static_cast<IValueClickHandler*>(found);
    handler->onValueClicked(value->asValueInterface(), getModifierFlags());
    // A successful queryInterface hands over a reference, which is given back here.
    handler->release();
}

bool UControl::registerControlEditModifiers()
{
    // Without the application layer's pool there is nowhere to keep the
    // group: start-up goes on, and no combination resets.
    IEditModifierLookup* lookup = EditModifierLookup::get();
    // A group that is already there is kept, so combinations assigned to it are not overwritten by
    // the default.
    if (!lookup || lookup->findEditModifiers(kModifierGroup))
        return true;
    GEditModifiers* group = new GEditModifiers(kModifierGroup);
    group->setModifiers(kResetVariant, kDefaultResetModifiers);
    lookup->addEditModifiers(group);
    return true;
}

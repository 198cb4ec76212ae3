/*
 * Keeps a platform scroll bar and a bound value in step while the view is attached. Value changes
 * arrive in update and are copied to the native bar by synchronize; presses go the other way, from
 * handleNativeEvent through the bar's tracking and trackAction to the value. Attaching creates the
 * native bar and stores the back pointer that trackAction needs, and detaching or destruction
 * disposes of it, so code that uses nativeBar must allow for null. Wheel events become "Wheel"
 * messages, so native and toolkit wheel input share one path.
 */
#include "gui/scroll/uscrollbar.h"

#include <algorithm>
#include <cstring>

#include "base/hooks/finitializer.h"
#include "base/hooks/fterminator.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/bitmaps/uphysicaldrawdevice.h"
#include "gui/events/ucarboneventhandler.h"
#include "gui/schemes/uscheme.h"
#include "gui/shell/ucontroller.h"
#include "gui/views/udrawport.h"
#include "gui/values/numbers/uscrollvalue.h"
#include "gui/windows/uwindow.h"
#include "platform/graphics/platformgraphicscontext.h"

CM_DEFINE_CLASS_RECORD(
    UScrollBar, UDialogControl, []() -> CmObject* { return new UScrollBar; }, 0)

namespace
{

// Marks the width as not yet read; getCachedThemeWidth replaces it on first use.
constexpr int32_t kNoThemeWidth = -1;
int32_t cachedThemeWidth = kNoThemeWidth;

UView* createScrollBar(const URect& rect, int32_t options, UValue* value, const char*)
{
    // Any option other than kVertical gives a horizontal bar.
    return new UScrollBar(rect, options == UScrollBar::kVertical ? UScrollBar::kVertical : UScrollBar::kHorizontal,
                          value);
}

// Shut-down takes the scheme's scroll bar back out (unless something else
// installed its own since), so a later start, or a view built after the
// toolkit closed, sees what the next start installs and nothing left over.
bool removeControlCreator()
{
    // Setting a creator hands back the previous one, so the current creator is read by swapping in
    // null and put back if it is not ours.
    const UScheme::ControlCreator current = UScheme::setControlCreator(UScrollBar::kControlKind, nullptr);
    if (current != &createScrollBar)
        UScheme::setControlCreator(UScrollBar::kControlKind, current);
    return true;
}

FInitializer scrollBarInitializer(&UScrollBar::registerControlCreator, "UScrollBar", nullptr);
FTerminator scrollBarTerminator(&removeControlCreator, "UScrollBar");

}  // namespace

UScrollBar::UScrollBar(const FTypes::Rect& frame, int16_t orientation, UValue* value)
    : UDialogControl(frame, nullptr, value ? value : new UScrollValue), orientation(orientation)
{
    // The control took its own reference of a value made here.
    if (!value)
        getValue()->release();
    UScheme* scheme = UScheme::getCurrentScheme();
    // Without a current scheme the frame stays as given.
    if (!scheme)
        return;
    // Only the extent across the bar is replaced: with a thickness of 16, a vertical bar whose
    // left edge is 10 gets its right edge at 26, whatever the frame said.
    const int32_t thickness = scheme->getMetric(UScheme::kMetricScrollBarWidth);
    FTypes::Rect sized = getRect();
    if (orientation == kVertical)
        sized.right = sized.left + thickness;
    else
        sized.bottom = sized.top + thickness;
    setRect(sized, false);
}

UScrollBar::~UScrollBar()
{
    // A bar destroyed while attached takes its native bar along.
    PlatformScrollBar::dispose(nativeBar);
    nativeBar = nullptr;
    nativeControl = nullptr;
}

CmObject* UScrollBar::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    UScrollBar* copy = new UScrollBar(getRect(), orientation, getValue());
    // The constructor applies the current scheme's thickness, so the original's frame is set again
    // to keep a size changed since.
    copy->setRect(getRect(), false);
    copy->setName(getName().text());
    copy->setTooltip(getTooltipText().text());
    return copy;
}

bool UScrollBar::registerControlCreator()
{
    UScheme::setControlCreator(kControlKind, &createScrollBar);
    return true;
}

int32_t UScrollBar::getCachedThemeWidth()
{
    // Asks the platform once and keeps the answer for all bars; a later theme change is not picked
    // up here.
    if (cachedThemeWidth == kNoThemeWidth)
        cachedThemeWidth = PlatformScrollBar::getThemeWidth();
    return cachedThemeWidth;
}

int32_t UScrollBar::getViewSize()
{
    UScrollValue* value = cmCast<UScrollValue>(getValue());
    return value ? value->getViewSize() : 1;
}

int32_t UScrollBar::getLineStep()
{
    UScrollValue* value = cmCast<UScrollValue>(getValue());
    return value ? value->getLineStep() : 1;
}

int32_t UScrollBar::getPageStep()
{
    UScrollValue* value = cmCast<UScrollValue>(getValue());
    return value ? value->getPageStep() : 5;
}

void UScrollBar::update(CmObject* subject, int32_t message)
{
    // Synchronize uses both the native bar and the value without checking them, so a value being
    // destroyed and a bar that is not attached are left to the control.
    if (message == UValue::kDestroyed || !nativeBar)
    {
        UDialogControl::update(subject, message);
        return;
    }
    synchronize();
}

// Writes only the properties that differ and redraws only if one did, so repeated notifications
// with the same state cost no drawing.
void UScrollBar::synchronize()
{
    UValue* value = getValue();
    bool changedAny = false;
    if (nativeBar->getMinimum() != value->getMin())
    {
        nativeBar->setMinimum(value->getMin());
        changedAny = true;
    }
    if (nativeBar->getMaximum() != value->getMax())
    {
        nativeBar->setMaximum(value->getMax());
        changedAny = true;
    }
    if (nativeBar->getValue() != value->getValue())
    {
        nativeBar->setValue(value->getValue());
        changedAny = true;
    }
    const int32_t viewSize = getViewSize();
    // A new view size falls through to the redraw by itself; otherwise one of the earlier changes
    // is needed.
    if (nativeBar->getViewSize() != viewSize)
        nativeBar->setViewSize(viewSize);
    else if (!changedAny)
        return;
    if (isDrawingDeferred())
        invalidate();
    else
        drawImmediate();
}

int32_t UScrollBar::handleMessage(FMessage* message)
{
    if (!message || !message->isName("Wheel"))
        return UDialogControl::handleMessage(message);
    const int64_t axis = message->getInt("Axis");
    // A wheel movement along the other axis is answered as handled but leaves the value alone.
    if ((orientation == kVertical && axis == kHorizontalAxis) || (orientation == kHorizontal && axis == 1))
        return 1;
    UValue* value = getValue();
    // Disabled and two-state values also take the message without moving.
    if (!value->isEnabled() || value->getSubType() == UValue::kTwoState)
        return 1;
    int64_t distance = message->getInt("Distance");
    // Subtype 4 and the vertical orientation each reverse the direction, so together they cancel
    // out. A vertical bar with another subtype turns a distance of 3 into -3 and so decrements.
    if (value->getSubType() == 4)
        distance = -distance;
    if (orientation == kVertical)
        distance = -distance;
    // Wide ranges move by a share proportional to the distance, narrow ones by a single step
    // however large it is. The subtraction is done in 64 bits because the full int32_t span would
    // overflow.
    if (int64_t{value->getMax()} - value->getMin() >= kProportionalWheelRange)
    {
        // Clamping keeps a strong turn near either end from leaving the normalised range.
        const float normalized = std::clamp(value->getNormalized() + float(distance) * kWheelShare, 0.0f, 1.0f);
        value->setNormalized(normalized);
        value->setValueAndNotify(value->getValue());
    }
    else if (distance < 0)
        value->decrement();
    else
        value->increment();
    return 1;
}

bool UScrollBar::draw(const FTypes::Rect&)
{
    if (!nativeBar)
        return true;
    // The bar paints on the drawing pass's own context, in the order of the
    // views around it: drawn through a second context over the window's
    // pixels while the pass runs, it did not reach the window's picture.
    UDrawPort port(this);
    UPhysicalDrawDevice* device = cmCast<UPhysicalDrawDevice>(port.getDevice());
    PlatformGraphicsContext* context = device ? device->getContext() : nullptr;
    // Without a physical device or its context, the native bar is asked to display itself instead.
    if (context)
        nativeBar->drawStandard(*context);
    else
        nativeBar->display();
    return true;
}

bool UScrollBar::drawImmediate()
{
    // Paints nothing itself, and does nothing while no native control exists.
    if (nativeControl)
        nativeControl->setNeedsDisplay(true);
    return true;
}

bool UScrollBar::activate(bool)
{
    return true;
}

bool UScrollBar::onKeyDown(const UKeyCode&)
{
    return true;
}

bool UScrollBar::onKeyUp(const UKeyCode&)
{
    return true;
}

void UScrollBar::sendToWindow(const char* name)
{
    if (UView* window = getWindow())
    {
        // Adopting takes over the new message's initial reference, so it is released when this
        // block ends.
        CmRef<FMessage> message = CmRef<FMessage>::adopt(new FMessage(name));
        window->handleMessage(message.get());
    }
}

bool UScrollBar::onMouseDown(const FTypes::Point& where)
{
    activateControllerFocus();
    // Only the file selector's accessory area leaves the tracking to the
    // view; elsewhere the native bar tracks the click itself.
    UView* window = getWindow();
    if (!window || !window->isClass("UAddedWindow") || !nativeBar)
        return true;
    sendToWindow(trackMessageName());
    // The native bar was created with window coordinates, so the point is converted before the hit
    // test; the copy leaves the caller's point unchanged.
    FTypes::Point point = where;
    localToWindow(point);
    const int32_t part = nativeBar->partAt(float(point.x), float(point.y));
    // A press that hits no part is refused, though the window has already had the track message.
    if (part == PlatformScrollBar::kPartNone)
        return false;
    nativeBar->trackStandard(part, nativeBar->getValue(), 1);
    return true;
}

void UScrollBar::chooseSizeVariant()
{
    // Compares the extent across the bar with the theme's width: if the theme says 16, a bar 12
    // wide gets the small variant and one of 16 the normal. Needs a native bar.
    const int32_t thickness = orientation == kVertical ? getWidth() : getHeight();
    const PlatformScrollBar::SizeVariant variant =
        thickness < getCachedThemeWidth() ? PlatformScrollBar::kSizeSmall : PlatformScrollBar::kSizeNormal;
    if (nativeBar->getSizeVariant() != variant)
        nativeBar->setSizeVariant(variant);
}

bool UScrollBar::onSizeChanged(const FTypes::Rect& oldSize)
{
    if (!nativeBar)
        return true;
    chooseSizeVariant();
    return UDialogControl::onSizeChanged(oldSize);
}

bool UScrollBar::onAttached(UView*)
{
    // Attaching fails without a UWindow, since the native bar is created in that window's native
    // counterpart.
    UWindow* window = cmCast<UWindow>(getWindow());
    if (!window)
        return false;
    // A repeated attach keeps the existing native bar rather than creating a second one.
    if (nativeBar)
        return true;
    // The view's own origin, converted to window coordinates, places the native bar.
    FTypes::Point origin(0, 0);
    localToWindow(origin);
    nativeBar = PlatformScrollBar::create(window->getNativeWindow(),
                                          {float(origin.x), float(origin.y), float(getWidth()), float(getHeight())}, 0,
                                          0, 0, 0, true, &UScrollBar::trackAction);
    if (!nativeBar)
        return true;
    chooseSizeVariant();
    nativeControl = nativeBar->getControl();
    // The full pointer: a 4-byte property would cut it on a 64-bit build.
    UScrollBar* self = this;
    // trackAction receives only the native bar and finds its way back through this property, so it
    // must be set before a press can move the value.
    nativeBar->setProperty(kPropertyCreator, kPropertyTag, &self, sizeof(self));
    nativeBar->installEventHandler(&UScrollBar::handleNativeEvent, this);
    // The native bar starts with placeholder zeros; with nativeBar now set, this call reaches
    // synchronize, which copies in the value's real range, position and view size.
    update(getValue(), UValue::kChanged);
    return true;
}

bool UScrollBar::onDetached(UView* parent)
{
    if (!nativeBar)
        return true;
    PlatformScrollBar::dispose(nativeBar);
    // Cleared so that later updates and draws see a detached bar and the next attach creates a new
    // one.
    nativeBar = nullptr;
    nativeControl = nullptr;
    return UView::onDetached(parent);
}

void UScrollBar::trackAction(PlatformScrollBar* bar, int32_t part)
{
    UScrollBar* self = nullptr;
    size_t size = 0;
    if (!bar || !bar->getProperty(kPropertyCreator, kPropertyTag, &self, sizeof(self), size) || size != sizeof(self) ||
        !self)
        return;
    UValue* value = self->getValue();
    // Steps start from the bound value rather than the native bar's position. With a current value
    // of 10 and a page step of 5, paging down asks for 15.
    const int32_t current = value->getValue();
    switch (part)
    {
        case PlatformScrollBar::kPartUpArrow:
            value->setValueAndNotify(current - self->getLineStep());
            break;
        case PlatformScrollBar::kPartDownArrow:
            value->setValueAndNotify(current + self->getLineStep());
            break;
        case PlatformScrollBar::kPartPageUp:
            value->setValueAndNotify(current - self->getPageStep());
            break;
        case PlatformScrollBar::kPartPageDown:
            value->setValueAndNotify(current + self->getPageStep());
            break;
        case PlatformScrollBar::kPartThumb:
            // For the thumb, the native bar already holds the dragged position, so that is copied
            // instead of adding a step.
            value->setValueAndNotify(bar->getValue());
            break;
        default:
            break;
    }
}

bool UScrollBar::handleNativeEvent(PlatformScrollBar* bar, PlatformScrollBar::Event& event, void* userData)
{
    UScrollBar* self = static_cast<UScrollBar*>(userData);
    switch (event.kind)
    {
        case PlatformScrollBar::kEventTrack:
        {
            // Any view still capturing the mouse gives it up before the native tracking starts.
            if (UController* controller = UController::get(); controller && controller->getCaptureView())
                controller->setCaptureView(nullptr);
            // The bar may leave its window while the value moves: hold it.
            CmRef<UScrollBar> hold = CmRef<UScrollBar>::retain(self);
            // Held from before the tracking, so "ScrollDone" reaches the window that got the track
            // message even if the bar has been detached meanwhile.
            CmRef<UView> window = CmRef<UView>::retain(self->getWindow());
            if (window)
                self->sendToWindow(self->trackMessageName());
            // Fetched once so that the idle timer is released on the same handler that retained
            // it.
            UCarbonEventHandler* events = UCarbonEventHandler::get();
            if (events)
                events->retainIdleTimer();
            // The value moves during this call, through trackAction; the end message has to wait
            // until it returns.
            const bool handled = bar->trackStandard(event.part, event.thumbValue, event.repeats);
            if (events)
                events->releaseIdleTimer();
            if (window)
            {
                CmRef<FMessage> done = CmRef<FMessage>::adopt(new FMessage("ScrollDone"));
                window->handleMessage(done.get());
            }
            return handled;
        }
        case PlatformScrollBar::kEventDraw:
            if (!event.context)
                return false;
            // The saved state confines the clip to this bar's drawing; without the restore it
            // would also cut whatever is drawn next in the context.
            event.context->saveGState();
            clipToVisibleArea(*event.context, self, self->nativeControl);
            bar->drawStandard(*event.context);
            event.context->restoreGState();
            return true;
        case PlatformScrollBar::kEventClickActivation:
            // The click that activates the window is also passed on, so it can scroll straight
            // away.
            event.activation = PlatformScrollBar::kActivateAndHandleClick;
            return true;
        case PlatformScrollBar::kEventWheel:
        {
            CmRef<FMessage> wheel = CmRef<FMessage>::adopt(new FMessage("Wheel"));
            // Horizontal deltas are negated here and vertical ones in handleMessage, so a positive
            // delta decrements an ordinary value on either axis.
            const int32_t delta = event.axis == PlatformScrollBar::kAxisX ? -event.delta : event.delta;
            wheel->setInt("Distance", delta);
            wheel->setInt("Axis", event.axis == PlatformScrollBar::kAxisY ? 1 : 2);
            // UScrollBar's handleMessage answers 1 for every "Wheel", so the event counts as
            // handled even when the axis does not match or the value is disabled.
            return self->handleMessage(wheel.get()) == 1;
        }
    }
    return false;
}

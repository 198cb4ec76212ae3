// The root view's part of drag and drop: the window's control drag events
// and the 10 ms drag timer, driving the drag pack.

#include "base/messaging/fmessage.h"
#include "gui/dataexchange/udragpack.h"
#include "gui/events/ucarboneventhandler.h"
#include "gui/events/uhiview.h"
#include "gui/events/ukeytranslation.h"
#include "gui/shell/ucontroller.h"
#include "gui/shell/utimer.h"
#include "gui/windows/uwindow.h"
#include "platform/events/platforminput.h"
#include "platform/windows/platformwindow.h"

namespace
{

// Theme cursors shown while a drag is over the window.
constexpr int32_t kArrowCursor = 0;
constexpr int32_t kCopyArrowCursor = 1;

// A drag holds the event layer's idle timer while it runs.
void retainIdleTimer()
{
    UCarbonEventHandler::get()->retainIdleTimer();
}

void releaseIdleTimer()
{
    UCarbonEventHandler::get()->releaseIdleTimer();
}

// Hands both functions to the drag pack during static initialization. The comma expression exists
// to give the constant a value; the call is the purpose, so the constant must stay although
// nothing reads it.
[[maybe_unused]] const bool idleTimerHoldRegistered =
    (UDragPack::setIdleTimerHold(&retainIdleTimer, &releaseIdleTimer), true);

}  // namespace

// The drag timer's target: the root view is no object of the toolkit's
// own, so this small one answers the ticks for it.
class UHIView::DragTimerTarget : public CmObject
{
public:
    explicit DragTimerTarget(UHIView& owner) : owner(owner) {}
    int32_t handleMessage(FMessage* message) override
    {
        // A tick counts only while a drag is over the window and a pack exists. onDragEvent clears
        // dragOver around its own tracking step, which makes a tick arriving in between return 0.
        if (message == nullptr || !message->isName("Timer") || !owner.dragOver || UDragPack::getCurrent() == nullptr)
            return 0;
        owner.onDragTimer();
        return 1;
    }

private:
    // Not a counted reference: the root view owns this target and deletes it in removeDragHandler,
    // before it goes away itself.
    UHIView& owner;
};

// Leaves the handler id in dragHandler only. Removal goes through windowTarget, so initialize sets
// that member before calling this.
void UHIView::installDragHandler(PlatformWindow* native)
{
    std::vector<PlatformEventType> types;
    for (uint32_t kind : {kDragEnterEvent, kDragWithinEvent, kDragLeaveEvent, kDragReceiveEvent})
        types.push_back({kDragEventClass, kind});
    dragHandler = native->getEventTarget().installHandler(onDragEvent, types, this);
}

// The order matters: the timer is killed before its target is deleted, so no tick can reach a
// freed object. Ids and pointers are reset, which makes a second call do nothing.
void UHIView::removeDragHandler()
{
    killDragTimer();
    delete dragTimerTarget;
    dragTimerTarget = nullptr;
    if (dragHandler != 0 && windowTarget != nullptr)
        windowTarget->removeHandler(dragHandler);
    dragHandler = 0;
}

// Keeps dragTimerTarget, so the next drag that enters reuses it and creates only a new timer.
void UHIView::killDragTimer()
{
    dragOver = false;
    if (dragTimer != nullptr)
        UTimer::kill(dragTimer);
    dragTimer = nullptr;
}

// Repeats the tracking step from the position onDragEvent stored last, so a pointer at rest still
// gets regular calls.
void UHIView::onDragTimer()
{
    UDragPack* pack = UDragPack::getCurrent();
    UController* controller = UController::get();
    if (pack == nullptr || controller == nullptr)
        return;
    pack->trackWithin(controller->getLastMousePosition());
}

int32_t UHIView::onDragEvent(PlatformHandlerCall&, PlatformEvent& event, void* userData)
{
    auto* self = static_cast<UHIView*>(userData);
    DragRef drag = event.get<DragRef>(kDragRefParam, kDragRefType, nullptr);
    if (drag == nullptr)
        return kPlatformEventNotHandled;
    DragPoint mouse{0, 0};
    GetDragMouse(drag, &mouse, nullptr);
    // The platform's point is read by name as h then v, giving the x, y order used here.
    const FTypes::Point where(mouse.h, mouse.v);
    int16_t systemModifiers = 0;
    GetDragModifiers(drag, &systemModifiers, nullptr, nullptr);
    // The cast to unsigned keeps a set top bit from being sign-extended into the upper half of the
    // 32-bit argument.
    const int32_t bits = ukeytranslation::convertKeyModifiers(uint16_t(systemModifiers));
    // The drag's pointer is the mouse: the drag timer tracks from there.
    UController* controller = UController::get();
    if (controller != nullptr)
        controller->setLastMousePosition(where);

    switch (event.getKind())
    {
        case kDragEnterEvent:
        {
            UDragPack* pack = UDragPack::beginReceive(drag, self->window);
            // Entering is answered with true whatever lies under the pointer; the real decision is
            // isAccepted, read when the drop arrives.
            event.set(kDragWouldAcceptParam, kDragBooleanType, true);
            if (self->dragTimerTarget == nullptr)
                self->dragTimerTarget = new DragTimerTarget(*self);
            // A repeated enter finds the timer in place and does not start a second one.
            if (self->dragTimer == nullptr)
                self->dragTimer = UTimer::create(self->dragTimerTarget, 0, kDragTimerPeriod);
            self->dragOver = true;
            pack->setModifiers(bits);
            return kPlatformEventNoErr;
        }
        case kDragWithinEvent:
        {
            UDragPack* pack = UDragPack::getCurrent();
            if (pack == nullptr)
                return kPlatformEventNoErr;
            // The timer's step waits while this one runs.
            self->dragOver = false;
            pack->trackWithin(where);
            // Restored only if the timer survived the step: a leave or drop handled inside
            // trackWithin kills it, and ticks must then stay off.
            self->dragOver = self->dragTimer != nullptr;
            // The cursor is set only when the modifiers differ from the last event. A leave stores
            // -1, so a following drag with modifiers 0 sets its cursor again.
            if (systemModifiers != self->lastDragModifiers)
                PlatformInput::setCursor(pack->isCopy(bits) ? kCopyArrowCursor : kArrowCursor);
            self->lastDragModifiers = systemModifiers;
            pack->setModifiers(bits);
            return kPlatformEventNoErr;
        }
        case kDragLeaveEvent:
        {
            if (UDragPack* pack = UDragPack::getCurrent())
                pack->leave(where);
            PlatformInput::setCursor(kArrowCursor);
            self->lastDragModifiers = -1;
            self->killDragTimer();
            return kPlatformEventNoErr;
        }
        case kDragReceiveEvent:
        {
            UDragPack* pack = UDragPack::getCurrent();
            if (pack == nullptr || !pack->isAccepted())
                return kPlatformEventNotHandled;
            // Ticks stop before the drop is delivered, so no tracking step runs while the target
            // handles the data.
            self->killDragTimer();
            pack->setModifiers(bits);
            if (UView* target = pack->getTarget())
            {
                FTypes::Point local = where;
                target->screenToLocal(local);
                pack->hideFeedback();
                pack->setResult(target->onDrop(local, pack));
                // A result of 0 leaves the window order alone; any other value raises the window.
                if (pack->getResult() != 0)
                    self->window->bringToFront();
            }
            return kPlatformEventNoErr;
        }
        default:
            return kPlatformEventNotHandled;
    }
}

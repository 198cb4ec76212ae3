/*
 * Moves and resizes windows by mouse drag. A press is first tried as a resize from the window's
 * edges, then as a move if the style allows it. A move is spread over calls: beginMove stores the
 * grab offset and registers for drag events, moveStep places the window, and endMove unregisters.
 * A resize instead runs to its end inside resizeTrack, which pumps events itself; size handles
 * enter the same loop with fixed directions. The active mover is found through a slot in the
 * window hooks.
 */
#include "gui/overlays/uwindowmover.h"

#include "base/object/cmcast.h"
#include "gui/events/ucarboneventhandler.h"
#include "gui/shell/ucontroller.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/uwindow.h"
#include "platform/events/platformeventloop.h"
#include "platform/events/platforminput.h"
#include "platform/events/platforminputscript.h"
#include "platform/windows/platformwindow.h"

CM_DEFINE_CLASS_RECORD(USizeHandle, UView, nullptr, 0)

namespace
{

constexpr uint32_t kPrimaryButton = 1;
constexpr uint32_t kControlKey = 8;

FTypes::Point mousePosition()
{
    const PlatformInputState input = PlatformInput::get();
    return FTypes::Point(input.x, input.y);
}

uint32_t mouseButtons()
{
    return PlatformInput::get().buttons;
}

bool userCancelled()
{
    UController* controller = UController::get();
    return controller ? controller->isUserCancelRequested() : PlatformInput::get().userCancel;
}

// One round of the host's event processing.
void processEvents()
{
    // With a controller, events go through it; the bare platform loop is the fallback, so tracking
    // also works without one.
    if (UController* controller = UController::get())
        controller->processEvents();
    else
        PlatformEventLoop::pump();
}

// A sizable framed window: the window system resizes it by its own grow box.
bool hasNativeGrowBox(UWindow* window)
{
    const PlatformWindow* native = window->getNativeWindow();
    return native && (native->getAttributes() & PlatformWindow::kResizableAttribute) &&
           !(native->getAttributes() & PlatformWindow::kNoTitleBarAttribute);
}

}  // namespace

UWindowMover::UWindowMover()
{
    UWindowHooks& hooks = UWindowHooks::get();
    // The first mover takes the slot and later ones leave it alone, which is why the destructor
    // clears it only when it holds this object.
    if (!hooks.mover)
        hooks.mover = this;
}

UWindowMover::~UWindowMover()
{
    UWindowHooks& hooks = UWindowHooks::get();
    if (hooks.mover == this)
        hooks.mover = nullptr;
}

UWindowMover* UWindowMover::get()
{
    // Null when the slot is empty or holds a mover of another class, so callers must check.
    return dynamic_cast<UWindowMover*>(UWindowHooks::get().mover);
}

bool UWindowMover::canResize(UWindow* window) const
{
    const uint32_t style = window->getStyle();
    return (style & UWindow::kSizable) && (style & UWindow::kNoFrame) && !window->isMaximized() &&
           !hasNativeGrowBox(window);
}

bool UWindowMover::isInResizeZone(UWindow* window)
{
    return window && canResize(window);
}

void UWindowMover::getResizeDirections(UWindow* window, const FTypes::Point& where, int32_t& horizontal,
                                       int32_t& vertical) const
{
    const URect& frame = window->getRect();
    const int32_t width = frame.right - frame.left;
    const int32_t height = frame.bottom - frame.top;
    // With an edge size of 10 and a width of 200, x = 5 gives -1, x = 190 gives 0 and x = 195
    // gives 1. In a window narrower than both edges together, the left edge wins, as the top does
    // below.
    horizontal = where.x < edgeSize.x ? -1 : where.x > width - edgeSize.x ? 1 : 0;
    vertical = where.y < edgeSize.y ? -1 : where.y > height - edgeSize.y ? 1 : 0;
}

bool UWindowMover::onMouseDown(UWindow* window)
{
    if (!window)
        return false;
    // The buttons must equal the primary bit exactly: a press with a second button also held is
    // refused.
    const PlatformInputState input = PlatformInput::get();
    // A control-click counts as the secondary button.
    if (input.buttons != kPrimaryButton || (input.modifiers & kControlKey))
        return false;
    if (canResize(window))
    {
        FTypes::Point where = mousePosition();
        window->screenToLocal(where);
        int32_t horizontal = 0;
        int32_t vertical = 0;
        getResizeDirections(window, where, horizontal, vertical);
        // False here means the press was in the middle, with both directions 0, and it may still
        // start a move. True comes only after the whole drag has ended.
        if (resizeTrack(window, horizontal, vertical))
            return true;
    }
    if (window->getStyle() & UWindow::kClientMovable)
    {
        beginMove(window);
        return true;
    }
    return false;
}

void UWindowMover::beginMove(UWindow* window)
{
    // The enabled flag is tested only when a move starts; one already under way goes on after
    // disable, since moveStep looks at the moving flag alone.
    if (!window || !(flags & kEnabled))
        return;
    UController* controller = UController::get();
    const FTypes::Point mouse = controller ? controller->getLastMousePosition() : mousePosition();
    FTypes::Point position;
    window->getPosition(position);
    flags |= kMoving;
    // A window at (100, 50) grabbed at (130, 60) stores (-30, -10); with the mouse at (200, 90)
    // moveStep puts it at (170, 80).
    dragOffset = FTypes::Point(position.x - mouse.x, position.y - mouse.y);
    UCarbonEventHandler::get()->addWindowDragEvents(window);
    moveStep(window);
}

void UWindowMover::moveStep(UWindow* window)
{
    if (!window || !(flags & kMoving))
        return;
    FTypes::Point mouse = mousePosition();
    // Clamping the mouse, not the window, keeps the grabbed point on the desktop.
    if (UDesktop* desktop = UDesktop::get())
        mouse.constrainToRect(desktop->getDesktopRect());
    // The window may go partly off the desktop while dragged.
    const bool constrained = !UWindow::getNoConstrain();
    UWindow::setNoConstrain(true);
    window->setPosition(FTypes::Point(mouse.x + dragOffset.x, mouse.y + dragOffset.y));
    // The switch is shared by all windows, so its earlier value is put back after this one call.
    UWindow::setNoConstrain(!constrained);
}

void UWindowMover::endMove(UWindow* window)
{
    if (!(flags & kMoving))
        return;
    flags &= ~kMoving;
    if (window)
        UCarbonEventHandler::get()->removeWindowDragEvents(window);
}

bool UWindowMover::resizeTrack(UWindow* window, int32_t horizontal, int32_t vertical)
{
    if (!window || (horizontal == 0 && vertical == 0))
        return false;
    // Each step is computed from the starting frame and mouse position, not from the previous
    // step. Movement past a limit therefore does not accumulate, and the edge meets the mouse
    // again on the way back.
    const FTypes::Rect start = window->getRect();
    FTypes::Rect rect = start;
    FTypes::Rect limits;
    window->getSizeLimits(limits);
    const FTypes::Point from = mousePosition();
    FTypes::Point last = from;

    window->onSizeStart();
    PlatformInputScript::TrackingGuard guard;
    while (mouseButtons() != 0 && !userCancelled() && guard.pass())
    {
        const FTypes::Point mouse = mousePosition();
        if (mouse.x == last.x && mouse.y == last.y)
        {
            // Events must be processed even when the mouse rests, so that a release or cancel can
            // arrive and end the loop.
            processEvents();
            continue;
        }
        const int32_t dx = mouse.x - from.x;
        const int32_t dy = mouse.y - from.y;
        if (horizontal < 0)
            rect.left = start.left + dx;
        else if (horizontal > 0)
            rect.right = start.right + dx;
        if (vertical < 0)
            rect.top = start.top + dy;
        else if (vertical > 0)
            rect.bottom = start.bottom + dy;

        // Limits: (minimum width, minimum height, maximum width, maximum
        // height); the dragged edge goes back to the limit.
        const int32_t width = rect.right - rect.left;
        // With a minimum width of 100, a frame from 50 to 250 whose left edge is dragged by 180
        // would be 20 wide; left goes back to 150 and right stays at 250. An undragged axis is
        // checked too, and there the right or bottom edge gives way.
        const int32_t widthLimit = width < limits.left ? limits.left : width > limits.right ? limits.right : width;
        if (widthLimit != width)
        {
            if (horizontal < 0)
                rect.left = rect.right - widthLimit;
            else
                rect.right = rect.left + widthLimit;
        }
        const int32_t height = rect.bottom - rect.top;
        const int32_t heightLimit = height < limits.top ? limits.top : height > limits.bottom ? limits.bottom : height;
        if (heightLimit != height)
        {
            if (vertical < 0)
                rect.top = rect.bottom - heightLimit;
            else
                rect.bottom = rect.top + heightLimit;
        }

        // Updates are held until events have been processed, so that the new frame and any drawing
        // done in that round appear together. Each disable needs its matching enable.
        PlatformWindow::disableScreenUpdates();
        window->setRect(rect, true);
        last = mouse;
        processEvents();
        PlatformWindow::enableScreenUpdates();
    }
    // Still held: the user cancelled (or a script never let go).
    if (mouseButtons() != 0)
        window->setRect(start, true);
    // Reached after a cancel as well, so each onSizeStart gets its onSizeEnd.
    window->onSizeEnd();
    window->setCursor(nullptr);
    return true;
}

bool UWindowMover::disable()
{
    // The former state is returned so that a caller can restore it afterwards, as enable does too.
    const bool was = (flags & kEnabled) != 0;
    flags &= ~kEnabled;
    return was;
}

bool UWindowMover::enable()
{
    const bool was = (flags & kEnabled) != 0;
    flags |= kEnabled;
    return was;
}

USizeHandle::USizeHandle(const FTypes::Rect& frame, int32_t horizontal, int32_t vertical)
    : UView(frame), horizontal(horizontal), vertical(vertical)
{
}

bool USizeHandle::onMouseDown(const FTypes::Point&)
{
    // The handle's directions go straight to the loop, without the style test or edge zones of the
    // mover's onMouseDown. The result is true even if no resize ran.
    if (UWindowMover* mover = UWindowMover::get())
        if (UWindow* window = cmCast<UWindow>(getWindow()))
            mover->resizeTrack(window, horizontal, vertical);
    return true;
}

bool USizeHandle::onMouseEnter(const FTypes::Point&)
{
    // Without a mover a press could resize nothing, so the handle then returns false.
    return UWindowMover::get() != nullptr;
}

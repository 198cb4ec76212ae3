// UController's input routing: the mouse-over view with enter and leave,
// key routing through focus, focus keys, modal and document windows, focus
// movement, capture, and focus around application activation.

#include "base/object/cmcast.h"
#include "gui/keys/ukeycode.h"
#include "gui/shell/ishellapplication.h"
#include "gui/shell/ucontroller.h"
#include "gui/cursors/ucursor.h"
#include "gui/tooltips/utooltipcollection.h"
#include "gui/views/ifocusorder.h"
#include "gui/views/uview.h"
#include "gui/windows/imenubar.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/uwindow.h"
#include "gui/windows/uwindowhooks.h"
#include "gui/windows/uwindowplane.h"
#include "platform/events/platforminput.h"
#include "platform/windows/platformwindow.h"

// Pointer moves, clicks and keys are steered here to views, using shared state: the view under the
// mouse, the focus view, the capturing view, and the cursor with its owner. Moves and presses are
// aimed through the desktop's window planes, with a front modal window shutting out the others.
// Key presses start at the focus view and widen to modal, document and full-screen windows, then
// the application. Moving the focus ends in activateWindow, which reads the window's key view, so
// callers store that first. Views are called in mid-step and may change this state, hence the
// repeated comparisons after such calls.
UView* const UController::kNoFocus = reinterpret_cast<UView*>(intptr_t(-1));
// Like kNoFocus, this is the address -1: it is only compared and must never be dereferenced or
// released. Null keeps its own meaning, since setCursor reads null as a request for the arrow.
CmObject* const UController::kReapplyCursor = reinterpret_cast<CmObject*>(intptr_t(-1));

namespace
{

constexpr uint8_t kTabKey = 2;
constexpr uint8_t kLeftArrow = 11;
constexpr uint8_t kUpArrow = 12;
constexpr uint8_t kRightArrow = 13;
constexpr uint8_t kDownArrow = 14;
constexpr uint8_t kPageUp = 15;
constexpr uint8_t kPageDown = 16;
// Both ends belong to the range, so 54, 55 and 56 count as modifier keys in offerModifierKey.
constexpr uint8_t kFirstModifierKey = 54;
constexpr uint8_t kLastModifierKey = 56;

// A missing desktop and a missing plane both come back as null, so callers need only one test.
UView* frontOfPlane(int32_t plane)
{
    UDesktop* desktop = UDesktop::get();
    if (desktop == nullptr)
        return nullptr;
    UWindowPlane* windows = desktop->getPlane(plane);
    return windows != nullptr ? windows->getFrontWindow() : nullptr;
}

// Right and bottom are exclusive: a rectangle from 0 to 10 contains 0 and 9 but not 10.
bool isInside(const FTypes::Rect& rect, const FTypes::Point& point)
{
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

// Converts a copy, because screenToLocal works in place and callers use the same screen point for
// several views.
FTypes::Point toLocal(UView* view, const FTypes::Point& screenPoint)
{
    FTypes::Point local = screenPoint;
    view->screenToLocal(local);
    return local;
}

// Null comes back for a null view, a view outside any window, and a window that is not a UWindow;
// the kind test is what makes the cast valid.
UWindow* windowOf(UView* view)
{
    UView* window = view != nullptr ? view->getWindow() : nullptr;
    return window != nullptr && window->isKindOf("UWindow") ? static_cast<UWindow*>(window) : nullptr;
}

}  // namespace

// ----- mouse ------------------------------------------------------------------------------

bool UController::leaveMouseOver(const FTypes::Point& screenPoint)
{
    UToolTipCollection::get().hide();
    // Kept in a local because onMouseLeave may itself change mouseOverView.
    UView* view = mouseOverView;
    const FTypes::Point local = toLocal(view, screenPoint);
    // A view can refuse to be left by returning false. It is then offered the move, and if it
    // takes that it stays the mouse-over view; true tells the caller to stop looking for another.
    if (!view->onMouseLeave(local) && mouseOverView == view && view->onMouseMove(local))
        return true;
    if (mouseOverView == view)
        resetCursorOf(view);
    if (mouseOverView == view)
        mouseOverView = nullptr;
    return false;
}

void UController::feedToolTips(UView* target, const FTypes::Point& screenPoint)
{
    // Only a target that is itself an active UWindow feeds the tooltips; a view inside a window
    // fails the comparison with its own window.
    UWindow* window = windowOf(target);
    if (toolTipsEnabled && window != nullptr && window == target && window->isActive())
        UToolTipCollection::get().onMouseMove(target, toLocal(target, screenPoint));
}

bool UController::routeMouseMove(const FTypes::Point& screenPoint)
{
    // The move counts as handled and the mouse-over view stays as it was. After tracking,
    // setMouseTracking makes up for the swallowed moves.
    if (mouseTracking || waitCursor || modalWindow != nullptr)
        return true;
    UDesktop* desktop = UDesktop::get();
    // A front modal window is the target wherever the pointer is; the window under the pointer
    // matters only without one.
    UView* target = frontOfPlane(UDesktop::kModalPlane);
    if (target == nullptr && desktop != nullptr)
        target = desktop->findWindowAt(screenPoint);

    if (mouseOverView != nullptr && mouseOverView->isVisible())
    {
        FTypes::Rect visible;
        const FTypes::Point local = toLocal(mouseOverView, screenPoint);
        // Tested against the visible part, so a pointer over a clipped-off area counts as outside.
        const bool inside = mouseOverView->getVisibleRect(visible) && isInside(visible, local);
        // The window is compared too, because another window may cover the view at this point. A
        // view that is still inside but declines the move does not end the search; the code below
        // goes on looking.
        if (inside && mouseOverView->getWindow() == target)
        {
            feedToolTips(target, screenPoint);
            if (mouseOverView->onMouseMove(local))
                return true;
        }
        else if (leaveMouseOver(screenPoint))
            return true;
    }

    if (target == nullptr || target->isDisabled())
        return false;
    FTypes::Point local = toLocal(target, screenPoint);
    feedToolTips(target, screenPoint);
    // The window gets the first chance at each move that comes this far; its children are searched
    // only when it declines.
    if (target->onMouseEnter(local))
    {
        mouseOverView = target;
        return true;
    }
    // The window was the mouse-over view but no longer wants the mouse, so it has to leave before
    // a child can take over.
    if (target == mouseOverView && leaveMouseOver(screenPoint))
        return true;

    // Descend from the topmost child until a view takes the mouse.
    UView* container = target;
    // Children are tried from last to first. A hit child that declines but has children becomes
    // the container, and the search does not come back to its siblings: if A lies above B and
    // nothing inside A takes the mouse, B is not asked.
    for (UView* child = container->getLastChild(); child != nullptr;)
    {
        local = toLocal(child, screenPoint);
        if (child->hitTest(local) && !child->isDisabled())
        {
            if (child->onMouseEnter(local))
            {
                mouseOverView = child;
                return true;
            }
            if (child->getChildCount() > 0)
            {
                container = child;
                child = container->getLastChild();
                continue;
            }
        }
        child = container->getPreviousSibling(child);
    }

    // The descent has overwritten local with child coordinates, so the window's own are worked out
    // again.
    local = toLocal(target, screenPoint);
    URect client = target->getClientRect();
    // With isInside already excluding the right and bottom edges, this leaves out one more pixel:
    // for a client width of 100, x = 98 is the last that brings back the arrow.
    client.right -= 1;
    client.bottom -= 1;
    if (isInside(client, local))
        setCursor(nullptr, nullptr);
    return true;
}

void UController::setMouseTracking(bool state)
{
    // Only the change from tracking to not tracking goes on to replay a move; setting the same
    // state again, or starting to track, ends at the next test.
    const bool wasTracking = std::exchange(mouseTracking, state);
    if (!wasTracking || state)
        return;
    // The pointer where it is now; the last position the event layer
    // recorded stays its own.
    const PlatformInputState input = PlatformInput::get();
    routeMouseMove(FTypes::Point(input.x, input.y));
}

bool UController::routeMouseUp(const FTypes::Point& screenPoint)
{
    if (mouseTracking)
        return true;
    UDesktop* desktop = UDesktop::get();
    UView* window = desktop != nullptr ? desktop->findWindowAt(screenPoint) : nullptr;
    // A release outside every window, or blocked by the modal window, is swallowed as handled.
    if (window == nullptr || (modalWindow != nullptr && modalWindow != window))
        return true;
    return window->onMouseUp(toLocal(window, screenPoint));
}

bool UController::routeMouseDown(const FTypes::Point& screenPoint)
{
    // Recorded before the tracking test, so presses during tracking update the position as well.
    lastMousePosition = screenPoint;
    if (mouseTracking)
        return true;
    UToolTipCollection::get().hide();
    UDesktop* desktop = UDesktop::get();
    UView* window = desktop != nullptr ? desktop->findWindowAt(screenPoint) : nullptr;
    if (window == nullptr)
        return true;
    // Modality has two sources, the front of the modal plane and modalWindow. The press must lie
    // in each one that is set, otherwise it is swallowed.
    UView* modalFront = frontOfPlane(UDesktop::kModalPlane);
    if ((modalFront != nullptr && modalFront != window) || (modalWindow != nullptr && modalWindow != window))
        return true;
    // Raising comes before the press is delivered, so the views are called after the window has
    // been brought to the front.
    if (UWindow* native = windowOf(window); native != nullptr && native == window && !native->isActive())
        native->bringToFront();
    return window->onMouseDown(toLocal(window, screenPoint));
}

// ----- keys -------------------------------------------------------------------------------

bool UController::offerModifierKey(const UKeyCode& key, bool down)
{
    if (key.character != 0 || key.virtualKey < kFirstModifierKey || key.virtualKey > kLastModifierKey)
        return false;
    UView* window = frontOfPlane(UDesktop::kTopPlane);
    if (window == nullptr)
        return false;
    // The pointer is read afresh because a key event brings no position, and lastMousePosition is
    // set by a press, not by a move.
    const PlatformInputState input = PlatformInput::get();
    const FTypes::Point local = toLocal(window, FTypes::Point(input.x, input.y));
    if (!window->hitTest(local))
        return false;
    // From the view found under the pointer outwards through its parents; the first one to take
    // the key ends the walk. Focus plays no part here.
    for (UView* view = window->findViewAt(local, true); view != nullptr; view = view->getParent())
        if (down ? view->onKeyDown(key) : view->onKeyUp(key))
            return true;
    return false;
}

bool UController::routeKeyDown(const UKeyCode& key)
{
    UToolTipCollection::get().hide();
    if (offerModifierKey(key, true))
        return true;
    // Asked before the focus keys, so that a view which needs Tab or the arrows for itself can
    // keep them.
    if (focusView != nullptr && focusView->onKeyDown(key))
        return true;
    if (handleFocusKey(key))
        return true;
    if (UView* modal = frontOfPlane(UDesktop::kModalPlane); modal != nullptr && modal->onKeyDown(key))
        return true;
    // Nobody took it while a view edits: the key goes no further.
    if (captureView != nullptr)
        return true;
    // In a modal loop the menu key equivalents come before the windows
    // behind the modal one.
    if (modalLoop && application != nullptr)
        return application->handleKey(key);
    if (UView* document = frontOfPlane(UDesktop::kTopPlane); document != nullptr)
    {
        // The document window comes before its menu bar, so a key it takes never reaches the menu
        // equivalents.
        if (document->onKeyDown(key))
            return true;
        UWindow* window = cmCast<UWindow>(document);
        if (IMenuBar* bar = window != nullptr ? window->getMenuBar() : nullptr; bar && bar->handleKeyEquivalent(key))
            return true;
    }
    if (UView* fullScreen = frontOfPlane(UDesktop::kFullScreenPlane);
        fullScreen != nullptr && fullScreen->onKeyDown(key))
        return true;
    return application != nullptr && application->handleKey(key);
}

// Shorter than the way down: a release moves no focus and goes neither to menus nor to the
// application.
bool UController::routeKeyUp(const UKeyCode& key)
{
    if (offerModifierKey(key, false))
        return true;
    if (focusView != nullptr && focusView->onKeyUp(key))
        return true;
    if (UView* modal = frontOfPlane(UDesktop::kModalPlane); modal != nullptr && modal->onKeyUp(key))
        return true;
    UView* document = frontOfPlane(UDesktop::kTopPlane);
    return document != nullptr && document->onKeyUp(key);
}

bool UController::handleFocusKey(const UKeyCode& key)
{
    // Shift is left out of this test because it reverses the direction of Tab.
    if (key.modifiers & (UKeyCode::kOption | UKeyCode::kCommand | UKeyCode::kControl))
        return false;
    const uint8_t virtualKey = key.virtualKey;
    // While the focus view also holds the capture, its parent is offered the keys that could lead
    // out of it. Left and right are not among them. If the parent declines, Tab still moves the
    // focus below, while up, down and the page keys return false.
    if (focusView != nullptr && focusView == captureView && focusView->getParent() != nullptr &&
        (virtualKey == kTabKey || virtualKey == kUpArrow || virtualKey == kDownArrow || virtualKey == kPageUp ||
         virtualKey == kPageDown) &&
        focusView->getParent()->onKeyDown(key))
        return true;
    switch (virtualKey)
    {
        case kTabKey:
            // Tab alone gives forward = true and Shift with Tab gives false; both may leave the
            // group, whereas the arrows stay within it.
            return moveFocus((key.modifiers & UKeyCode::kShift) == 0, false);
        case kLeftArrow:
            return moveFocus(false, true);
        case kRightArrow:
            return moveFocus(true, true);
        default:
            return false;
    }
}

// ----- focus ------------------------------------------------------------------------------

bool UController::focusFound(UView* view)
{
    if (view == kNoFocus)
    {
        // Has to be compared before focusView is cleared, or the capture of the view losing the
        // focus would not be recognised.
        if (captureView == focusView)
            captureView = nullptr;
        focusView = nullptr;
        return true;
    }
    // False means nothing moved, for example when wrapping round leads back to the only focusable
    // view.
    if (view == focusView)
        return false;
    if (UWindow* window = windowOf(view))
    {
        // The key view is stored first because activateWindow reads it to learn where the focus
        // goes.
        window->setKeyView(view);
        activateWindow(window);
    }
    return true;
}

bool UController::moveFocus(bool forward, bool withinGroup)
{
    // Without a focus, Tab enters the front modal window or else the front document window, at its
    // first focusable view in either direction. The key counts as used even if that window has
    // none.
    if (focusView == nullptr)
    {
        UView* window = frontOfPlane(UDesktop::kModalPlane);
        if (window == nullptr)
            window = frontOfPlane(UDesktop::kTopPlane);
        if (window == nullptr || withinGroup)
            return false;
        if (UView* first = window->findFirstFocusable())
            focusFound(first);
        return true;
    }
    if (withinGroup && !focusView->isKindOf("UControl"))
        return false;

    // A container around the focus may decide the order itself.
    for (UView* parent = focusView->getParent(); parent != nullptr; parent = parent->getParent())
    {
        void* face = nullptr;
        if (parent->queryInterface(IFocusOrder::iid, &face) != kResultOk || face == nullptr)
            continue;
        UView* next = static_cast<IFocusOrder*>(face)->getNextFocusView(focusView, forward);
        // Null means this container has no opinion, so the next one outwards is asked.
        if (next == nullptr)
            continue;
        // The interface has its own marker for no focus, which is translated here into the
        // controller's.
        focusFound(next == IFocusOrder::kNoFocusView ? kNoFocus : next);
        return true;
    }

    if (focusView->getWindow() == nullptr)
        return false;

    // Outwards from the focus view: the next candidate in each parent.
    UView* child = focusView;
    // child trails one level below parent. For a focus view C in a group G in a window W, G is
    // asked for C's neighbour first, then W for G's.
    for (UView* parent = child->getParent(); parent != nullptr; child = parent, parent = parent->getParent())
    {
        UView* found = forward ? parent->findNextFocusable(child) : parent->findPreviousFocusable(child);
        if (found != nullptr)
            return focusFound(found);
        // Within a group only the direct parent is searched: past its last view the focus wraps to
        // the first, and the loop never goes further out.
        if (withinGroup)
        {
            found = forward ? parent->findFirstFocusable() : parent->findLastFocusable();
            return found != nullptr && focusFound(found);
        }
        // The window is the outermost level, so the search wraps round here instead of leaving it.
        if (parent == focusView->getWindow())
        {
            found = forward ? parent->findFirstFocusable() : parent->findLastFocusable();
            return found != nullptr && focusFound(found);
        }
    }
    return false;
}

void UController::setFocusView(UView* view)
{
    // Null is ignored; taking the focus away needs kNoFocus.
    if (view == nullptr)
        return;
    if (view == kNoFocus)
    {
        focusFound(kNoFocus);
        return;
    }
    if (UWindow* window = windowOf(view))
    {
        window->setKeyView(view);
        activateWindow(window);
    }
}

void UController::activateWindow(UView* window)
{
    // A layout being restored shows and orders its windows one by one: the
    // focus stays where it is until the restore is over.
    if (window == nullptr || UWindowHooks::get().isRestoringLayout())
        return;
    // The window is told even when it has no key view or the focus is already right.
    window->onFocus();
    UWindow* native = window->isKindOf("UWindow") ? static_cast<UWindow*>(window) : nullptr;
    UView* keyView = native != nullptr ? native->getKeyView() : nullptr;
    if (keyView == nullptr)
    {
        // focusView is emptied before the calls, so code run by them no longer finds the old view
        // as focus. A detached view gets no calls.
        if (UView* old = std::exchange(focusView, nullptr); old != nullptr && old->isAttached())
        {
            old->showFocus(false);
            old->onLostFocus();
        }
        return;
    }
    // Activating a window whose key view already has the focus must not send that view a lost and
    // regained pair.
    if (keyView == focusView)
        return;
    if (UView* old = std::exchange(focusView, nullptr); old != nullptr && old->isAttached())
    {
        // Deferred drawing holds back only the focus display; the view is still told of the loss.
        if (!old->isDrawingDeferred())
            old->showFocus(false);
        old->onLostFocus();
    }
    // Set before onFocus, so the view already finds itself to be the focus view when called.
    focusView = keyView;
    keyView->onFocus();
    if (!keyView->isDrawingDeferred())
        keyView->showFocus(true);
}

void UController::setActiveWindow(UView* view, bool active)
{
    UWindow* window = cmCast<UWindow>(view);
    if (window == nullptr || window->isKindOf("UPopupWindow") || window->isKindOf("UFullScreenWindow"))
        return;
    // Both directions are recorded, but only activation moves the focus; a window that turns
    // inactive does not give it up here.
    UWindow::recordActiveWindow(window, active);
    // Whatever its style: UWindow::kNoFocus only keeps the focus out when the
    // window is selected or first drawn.
    if (active)
        activateWindow(window);
}

bool UController::WindowPlatform::setActiveWindow(UWindow* window, bool active)
{
    owner.setActiveWindow(window, active);
    return true;
}

void UController::setCaptureView(UView* view)
{
    UView* old = std::exchange(captureView, view);
    // Clearing the capture also makes the controller forget the old view as current and saved
    // focus, without calling it, so restoreFocus cannot return to it. Replacing it with another
    // view leaves the focus alone.
    if (view == nullptr && old != nullptr)
    {
        if (focusView == old)
            focusView = nullptr;
        if (savedFocusView == old)
            savedFocusView = nullptr;
    }
}

void UController::releaseCapture(UView* window)
{
    // A null window releases the capture wherever it is; otherwise only a capture inside the given
    // window is released.
    if (captureView == nullptr || (window != nullptr && captureView->getWindow() != window))
        return;
    // Cleared before the call: if onLostFocus ends in setCaptureView(nullptr), that finds no old
    // view and leaves the focus members alone.
    UView* old = std::exchange(captureView, nullptr);
    old->onLostFocus();
}

void UController::saveFocus()
{
    savedFocusView = focusView;
    if (focusView != nullptr)
    {
        if (UWindow* window = windowOf(focusView))
        {
            // The key view is emptied for the time being, so activating the window meanwhile does
            // not give this view the focus; restoreFocus puts it back.
            window->setKeyView(nullptr);
            focusView->showFocus(false);
            focusView->onLostFocus();
        }
    }
    focusView = nullptr;
}

void UController::restoreFocus()
{
    focusView = savedFocusView;
    if (focusView == nullptr || !focusView->isVisible())
        return;
    focusView->onFocus();
    if (UWindow* window = windowOf(focusView))
        window->setKeyView(focusView);
    focusView->showFocus(true);
}

void UController::setApplicationActive(bool active)
{
    // A repeated state must stop here: a second saveFocus would overwrite savedFocusView with the
    // focus it had already cleared.
    if (active == applicationActive)
        return;
    if (mouseOverView != nullptr)
    {
        UView* view = mouseOverView;
        // Done on both changes of state. The point is a fixed one, not where the pointer is, and
        // the release follows only if the view is still the mouse-over view.
        view->onMouseLeave(FTypes::Point(0, 0));
        if (mouseOverView == view)
            view->onMouseUp(FTypes::Point(0, 0));
    }
    applicationActive = active;
    if (application != nullptr)
        application->setActive(active);
    if (active)
        restoreFocus();
    else
        saveFocus();
}

// ----- windows ------------------------------------------------------------------------------

void UController::selectWindow(UView* view)
{
    UWindow* window = cmCast<UWindow>(view);
    UDesktop* desktop = UDesktop::get();
    if (window == nullptr || window->isKindOf("UModalDialog"))
        return;
    UToolTipCollection::get().hide();
    PlatformWindow* native = window->getNativeWindow();
    // A collapsed window is expanded before it is raised.
    if (native != nullptr && native->isCollapsed())
        window->minimize(false);
    if (desktop != nullptr && window->isKindOf("UPanel"))
    {
        if (desktop->getFrontPanel() != window)
        {
            // The platform window and the toolkit's plane keep separate orders, so both are
            // changed together.
            if (native != nullptr)
                native->bringToFront();
            desktop->getPanelPlane()->bringToFront(window);
        }
    }
    else if (desktop != nullptr && (window->isKindOf("UDocWindow") || window->isKindOf("UDialog")))
    {
        UView* front = desktop->getFrontWindowOfTopPlane();
        if (front != window)
        {
            if (UWindow* old = cmCast<UWindow>(front))
            {
                // The old front window gives up its highlight and active state before the new one
                // gains them, so the two are not active together.
                old->setHilite(false);
                old->makeInactive();
            }
            if (native != nullptr)
                native->bringToFront();
            window->setHilite(true);
            desktop->getTopPlane()->bringToFront(window);
            window->makeActive();
        }
        else if (UWindow::getActiveWindow() != window)
            window->makeActive();
    }
    // Applies also when the window was in front already, so selecting it again brings the focus
    // back to its key view.
    if (!(window->getStyle() & UWindow::kNoFocus))
        activateWindow(window);
}

void UController::addDocWindow(UView* window)
{
    UDesktop* desktop = UDesktop::get();
    if (window == nullptr || desktop == nullptr)
        return;
    UWindowPlane* plane = desktop->getTopPlane();
    if (UView* previous = plane->getFrontWindow())
    {
        // Only when the plane already has a front window, which then loses its highlight before
        // the new one is added.
        UToolTipCollection::get().hide();
        previous->setHilite(false);
    }
    plane->addChild(window);
    window->setHilite(true);
}

void UController::addDialog(UView* window)
{
    addDocWindow(window);
}

bool UController::WindowPlatform::addTopWindow(UWindow* window)
{
    if (window->isKindOf("UDialog"))
        owner.addDialog(window);
    else
        owner.addDocWindow(window);
    return true;
}

void UController::windowClosed(UView* window)
{
    UDesktop* desktop = UDesktop::get();
    if (window == nullptr || desktop == nullptr)
        return;
    // -1 stands for a window whose kind does not name a plane.
    int32_t plane = -1;
    if (window->isKindOf("UDocWindow") || window->isKindOf("UDialog"))
        plane = UDesktop::kTopPlane;
    else if (window->isKindOf("UPanel"))
        plane = UDesktop::kPanelPlane;
    else if (window->isKindOf("UFullScreenWindow"))
        plane = UDesktop::kFullScreenPlane;
    else if (window->isKindOf("UPopupWindow"))
        plane = UDesktop::kPopupPlane;
    if (plane >= 0)
    {
        if (UWindowPlane* windows = desktop->getPlane(plane))
            windows->removeChild(window);
    }
    else
    {
        // The planes are searched for the window itself, and the first that holds it is the only
        // one changed. No activation is requested afterwards, as plane stays -1.
        for (int32_t candidate : {UDesktop::kPanelPlane, UDesktop::kTopPlane, UDesktop::kModalPlane,
                                  UDesktop::kPopupPlane, UDesktop::kFullScreenPlane})
            if (UWindowPlane* windows = desktop->getPlane(candidate); windows && windows->containsWindow(window))
            {
                windows->removeChild(window);
                break;
            }
    }
    // While the run loop closes every window, no window is activated after
    // another and nothing more is tidied here.
    if (closingAllWindows)
        return;
    if (plane >= 0)
        setPendingActivation(plane);
    // Covers the window and everything inside it, so that neither pointer goes on naming a view of
    // the closed window.
    const auto inside = [window](UView* view)
    { return view != nullptr && (view == window || view->isChildOf(window)); };
    if (inside(focusView))
        focusView = nullptr;
    if (inside(mouseOverView))
        mouseOverView = nullptr;
}

// ----- cursors ------------------------------------------------------------------------------

void UController::showCursor(CmObject* cursor)
{
    // A theme cursor shows as its theme number; an image as its resource id
    // (kImageCursorId for one converted from a file) with its record.
    const UCursor* shown = cursor != nullptr ? cmCast<UCursor>(cursor) : nullptr;
    if (shown != nullptr && shown->isThemeCursor())
        PlatformInput::setCursor(int32_t(shown->getThemeCursor()));
    else if (shown != nullptr && shown->getCursorData())
        PlatformInput::setCursor(shown->getResource().getId() != 0 ? shown->getResource().getId() : kImageCursorId,
                                 shown->getCursorData());
    else
        PlatformInput::setCursor(0);
}

void UController::resetCursorOf(UView* view)
{
    // Only the view on whose behalf the cursor was set can reset it; a leaving view does not
    // disturb another's.
    if (view != nullptr && cursorView == view)
        setCursor(nullptr, nullptr);
}

bool UController::setCursor(CmObject* cursor, UView* view)
{
    const bool reapply = cursor == kReapplyCursor;
    // Null and kReapplyCursor carry no reference, so neither may be released.
    const bool real = cursor != nullptr && !reapply;
    // A reference this call takes over and does not keep.
    const auto drop = [&]
    {
        if (real)
            cursor->release();
    };
    UDesktop* desktop = UDesktop::get();
    // While the desktop owns the cursor, other views cannot replace or reapply it, yet the request
    // counts as handled. A null request still passes.
    if (view != nullptr && desktop != nullptr && cursorView == desktop && view != desktop && (real || reapply))
    {
        drop();
        return true;
    }
    // A real cursor requested during the wait is released and not remembered, so it does not
    // appear afterwards.
    if (waitCursor)
    {
        if (reapply)
            PlatformInput::setCursor(kWaitCursorId);
        drop();
        // The arrow requested now is what shows when the watch goes; the
        // watch itself stays.
        if (cursor == nullptr)
        {
            if (CmObject* old = std::exchange(currentCursor, nullptr))
                old->release();
            cursorView = view;
        }
        return true;
    }
    // The same cursor for the same view is already held, so the caller's extra reference goes back
    // and the platform is not called.
    if (real && cursor == currentCursor && view == cursorView)
    {
        drop();
        return true;
    }
    if (cursor == nullptr)
    {
        PlatformInput::setCursor(0);
        if (CmObject* old = std::exchange(currentCursor, nullptr))
            old->release();
        cursorView = view;
        return true;
    }
    if (reapply)
    {
        // Shows what is held already; neither the reference nor the owning view changes.
        showCursor(currentCursor);
        return true;
    }
    const UCursor* shown = cmCast<UCursor>(cursor);
    // The one case that returns false: the object is no cursor or an empty one. Its reference is
    // released all the same, and the present cursor stays.
    if (shown == nullptr || shown->isEmpty())
    {
        drop();
        return false;
    }
    showCursor(cursor);
    // The reference kept so far goes, also when it is the same cursor handed
    // over again on behalf of another view: the caller's reference is kept
    // in its place.
    if (CmObject* old = std::exchange(currentCursor, cursor))
        old->release();
    cursorView = view;
    return true;
}

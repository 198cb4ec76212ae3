/*
 * Turns editor calls into toolkit work on one window view. setWindowView takes the view over,
 * close gives it up, and drawing, clicks and the wheel do nothing without it. Keys and the idle
 * pass go through UController, while a wheel message starts at the view under the mouse and climbs
 * through its parents.
 */
#include "plugin/shell/uplugineditor.h"

#include "base/messaging/fmessage.h"
#include "gui/keys/ukeycode.h"
#include "gui/shell/ucontroller.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/views/uview.h"
#include "gui/windows/uwindow.h"

CM_DEFINE_CLASS_RECORD(
    UPluginEditor, CmObject, []() -> CmObject* { return new UPluginEditor; }, 0)

namespace
{

// The idle pass runs when it is due within this many milliseconds.
constexpr int32_t kIdleLead = 5;

}  // namespace

// The copy counts as sharing only if there is a view to share, and it takes a reference of its own
// for close to release.
UPluginEditor::UPluginEditor(const UPluginEditor& other)
    : CmObject(other), windowView(other.windowView), openedIn(other.openedIn), sharesWindow(other.windowView != nullptr)
{
    if (windowView)
        windowView->addRef();
}

UPluginEditor::~UPluginEditor()
{
    close();
}

void UPluginEditor::getRect(FTypes::Rect& rect)
{
    rect = FTypes::Rect(0, 0, 0, 0);
}

bool UPluginEditor::open(void*)
{
    return false;
}

void UPluginEditor::setWindowView(UWindow* view, void* window)
{
    // Handing in the current view again only updates the window pointer; closing first would give
    // up the very view being set.
    if (view != windowView)
    {
        close();
        windowView = view;
        sharesWindow = false;
    }
    openedIn = window;
}

void UPluginEditor::close()
{
    UWindow* view = windowView;
    // Cleared before the view is closed, so code that calls back into this editor meanwhile finds
    // no view.
    windowView = nullptr;
    if (!view)
        return;
    // Closing gives back the creator's reference the editor holds; a clone
    // only gives back its own and leaves the window to the original.
    if (sharesWindow)
        view->release();
    else
        view->close();
    sharesWindow = false;
}

void UPluginEditor::idle()
{
    UController* controller = UController::get();
    if (!controller)
        return;
    // 32-bit millisecond clock: the difference wraps with it.
    const int32_t ahead = int32_t(controller->getNextIdleTime() - UController::milliseconds());
    // With the next pass due at 1000, a clock of 996 gives 4 and runs it, while 990 gives 10 and
    // returns. An overdue pass gives a negative value and runs.
    if (ahead > kIdleLead)
        return;
    // The earlier state is remembered so that a deferral already in force survives this pass.
    const bool deferred = windowView && windowView->isDrawingDeferred();
    if (windowView)
        windowView->setDeferDrawing(true);
    controller->idle();
    // Tested again because the idle pass can run code that closes the editor.
    if (windowView)
        windowView->setDeferDrawing(deferred);
}

bool UPluginEditor::onKeyDown(const UKeyCode& key)
{
    UController* controller = UController::get();
    return controller && controller->routeKeyDown(UKeyCode::UKeyCodeCopy(key));
}

bool UPluginEditor::onKeyUp(const UKeyCode& key)
{
    UController* controller = UController::get();
    return controller && controller->routeKeyUp(UKeyCode::UKeyCodeCopy(key));
}

// Descends recursively, turning the point into each child's coordinates on the way. The first
// child that qualifies settles the branch: its later siblings are not tried, even if nothing
// deeper is found.
UView* findWheelTarget(UView* view, FTypes::Point point)
{
    FMessage wants("WantsWheel");
    for (UView* child = view->getFirstChild(); child; child = view->getNextSibling(child))
    {
        if (!child->isShown() || !child->getRect().pointInside(point))
            continue;
        // A refusal skips the child with its whole subtree, and the search goes on with the next
        // sibling.
        if (child->handleMessage(&wants) < 0)
            continue;
        FTypes::Point inner = point;
        child->parentToLocal(inner);
        return findWheelTarget(child, inner);
    }
    return view;
}

bool UPluginEditor::onWheel(double distance)
{
    if (!windowView)
        return false;
    FTypes::Point where;
    windowView->getMousePosition(where);
    FMessage wheel("Wheel");
    wheel.setInt("Distance", int64_t(distance));
    if (UController* controller = UController::get())
        controller->updateModifierFlags();
    // Only an answer of exactly 1 ends the climb; any other passes the message on to the parent.
    for (UView* view = findWheelTarget(windowView, where); view; view = view->getParent())
        if (view->handleMessage(&wheel) == 1)
            return true;
    return false;
}

void UPluginEditor::draw(const FTypes::Rect& rect)
{
    if (!windowView)
        return;
    // The host asks for the drawing now, whatever the window defers.
    const bool deferred = windowView->isDrawingDeferred();
    windowView->setDeferDrawing(false);
    windowView->redrawRect(rect);
    windowView->setDeferDrawing(deferred);
}

bool UPluginEditor::onMouseDown(const FTypes::Point& where)
{
    return windowView && windowView->onMouseDown(where);
}

bool UPluginEditor::reloadSkin()
{
    const bool wasOpen = windowView != nullptr;
    void* window = openedIn;
    if (wasOpen)
        close();
    UIWizard* wizard = UIWizard::getInstance();
    const bool reloaded = wizard && wizard->reloadDescription();
    // Runs even if the reload failed, so an editor that was open is opened again either way.
    if (wasOpen)
        open(window);
    return reloaded;
}

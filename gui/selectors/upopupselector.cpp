#include "gui/selectors/upopupselector.h"

#include "base/object/cmref.h"
#include "gui/events/ucarboneventhandler.h"
#include "gui/selectors/upopupselectorwindow.h"
#include "gui/shell/ucontroller.h"
#include "gui/views/uview.h"
#include "gui/windows/udesktop.h"
#include "platform/events/platforminputscript.h"

namespace
{

// The window of the running pick; at most one exists.
UPopupSelectorWindow* openWindow = nullptr;

}  // namespace

bool UPopupSelector::handleClick(const FTypes::Point&)
{
    return false;
}

IWindowShape* UPopupSelector::getWindowShape()
{
    return nullptr;
}

UPopupSelectorWindow* UPopupSelector::getOpenWindow()
{
    return openWindow;
}

void UPopupSelector::forgetOpenWindow(UPopupSelectorWindow* window)
{
    if (openWindow == window)
        openWindow = nullptr;
}

bool UPopupSelector::popup(const FTypes::Point& where, int32_t& row, int32_t& column, uint32_t style)
{
    UController* controller = UController::get();
    if (openWindow || !content || !controller)
        return false;

    FTypes::Rect rect = content->getRect();
    rect.offset(-rect.left, -rect.top);
    content->setRect(rect, false);

    bool result = false;
    rect.offset(where.x, where.y);
    if (UDesktop* desktop = UDesktop::get())
        desktop->moveInsideDisplay(where, rect, kDisplayInset);

    // The loop holds the window: it may be closed and released by any path
    // while the pick runs.
    CmRef<UPopupSelectorWindow> window = CmRef<UPopupSelectorWindow>::adopt(
        new UPopupSelectorWindow(this, style, content, rect, &row, &column, &result));
    window->addRef();  // the window's own reference, dropped when it closes
    openWindow = window.get();

    window->show();
    controller->setFocusView(window.get());
    const bool tracking = controller->isMouseTracking();
    controller->setMouseTracking(false);
    UWindow* outerModal = UCarbonEventHandler::getModalPopupWindow();
    UCarbonEventHandler::setModalPopupWindow(window.get());

    PlatformInputScript::TrackingGuard guard;
    while (openWindow == window.get() && guard.pass())
        if (!controller->processDeferred())
            break;
    // Quitting (or a script that never ends the pick) closes the window
    // without a result.
    if (window->isPicking())
        window->close();

    UCarbonEventHandler::setModalPopupWindow(outerModal);
    if (tracking)
        controller->setMouseTracking(true);
    return result;
}

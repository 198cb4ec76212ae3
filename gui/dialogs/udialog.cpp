/*
 * Opens a dialog window at the front of the desktop's top plane with the dialog scheme current.
 * Messages go to the window's own handler first and then to its parent window, while activation
 * raises the dialog before its views are told.
 */
#include "gui/dialogs/udialog.h"

#include "base/messaging/fmessage.h"
#include "gui/schemes/uscheme.h"
#include "gui/shell/ucontroller.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/uwindowplane.h"

CM_DEFINE_CLASS_RECORD(UDialog, UWindow, nullptr, 0)

UDialog::UDialog(const FTypes::Rect& frame, uint32_t style, const char* title)
    : UWindow(frame, style | kDialogBit, title)
{
    createNativeWindow();
    // The previous front window loses its highlight and with it its tool tip.
    joinTopPlaneInFront();
    updateFromPlatform();
    updateSize();
    UScheme::setCurrentScheme(UScheme::getDialogScheme());
}

UDialog::~UDialog()
{
    onDetached(this);
}

UScheme* UDialog::getScheme()
{
    return UScheme::getDialogScheme();
}

bool UDialog::makeActive()
{
    UDesktop* desktop = UDesktop::get();
    // A dialog that is already in front skips the reordering and the controller's focus change and
    // goes straight to activating its views.
    if (desktop && desktop->getFrontWindowOfTopPlane() != this)
    {
        desktop->getTopPlane()->bringToFront(this);
        if (UController* controller = UController::get())
            controller->activateWindow(this);
    }
    // Only the views hear of it: a dialog does not become the controller's
    // active window.
    activate(true);
    return true;
}

bool UDialog::makeInactive()
{
    activate(false);
    return true;
}

bool UDialog::createNativeWindow()
{
    const bool made = UWindow::createNativeWindow();
    updateFromPlatform();
    return made;
}

int32_t UDialog::handleMessage(FMessage* message)
{
    // A non-zero result counts as handled and ends the search here. A dialog whose parent is the
    // desktop has no owner to ask, so the answer is then 0.
    if (const int32_t result = UWindow::handleMessage(message))
        return result;
    UWindow* owner = getParentWindow();
    if (!message || !owner || owner->isKindOf("UDesktop") || message->isName("ContextMenu"))
        return 0;
    return owner->handleMessage(message);
}

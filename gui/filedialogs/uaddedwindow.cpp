/*
 * Wraps a dialog's accessory view in a toolkit window that lives inside a borrowed native window.
 * Construction takes references to the view and records the window both here and in UDesktop; show
 * does nothing until setNativeWindow has succeeded. Messages go to the view first and fall through
 * to UWindow, and destruction withdraws both records.
 */
#include "gui/filedialogs/uaddedwindow.h"

#include "gui/windows/udesktop.h"

#include "gui/schemes/uscheme.h"
#include "gui/shell/ucontroller.h"
#include "gui/views/uview.h"

CM_DEFINE_CLASS_RECORD(UAddedWindow, UWindow, nullptr, 0)

namespace
{

UAddedWindow* currentWindow = nullptr;

FTypes::Rect frameOf(UView* view)
{
    return view != nullptr ? FTypes::Rect(view->getRect()) : FTypes::Rect();
}

}  // namespace

UAddedWindow::UAddedWindow(UView* content) : UWindow(frameOf(content), 0, kWindowName), content(content)
{
    if (content != nullptr)
    {
        content->addRef();  // the window's own
        content->setAttachment(UView::kAttachMask);
        content->addRef();  // handed to the child list
        addChild(content);
    }
    setDeferDrawing(true);
    addStyleBits(kNoErase);
    currentWindow = this;
    UDesktop::setAddedWindow(this);
}

UAddedWindow::UAddedWindow(const UAddedWindow& other) : UWindow(other) {}

UAddedWindow::~UAddedWindow()
{
    // Both checks matter when a newer window has taken over, or when this is a copy, which was
    // never recorded: neither may clear another window's entry.
    if (currentWindow == this)
        currentWindow = nullptr;
    if (UDesktop::getAddedWindow() == this)
        UDesktop::setAddedWindow(nullptr);
    if (content != nullptr)
        content->release();
}

UAddedWindow* UAddedWindow::getCurrent()
{
    return currentWindow;
}

int32_t UAddedWindow::handleMessage(FMessage* message)
{
    if (content != nullptr)
    {
        // The scheme is switched just for the view's turn and put back before UWindow gets the
        // message.
        UScheme* previous = UScheme::setCurrentScheme(getScheme());
        const int32_t handled = content->handleMessage(message);
        UScheme::setCurrentScheme(previous);
        if (handled == 1)
            return 1;
    }
    return UWindow::handleMessage(message);
}

bool UAddedWindow::setNativeWindow(PlatformWindow* native)
{
    return borrowNativeWindow(native);
}

bool UAddedWindow::show()
{
    if (getNativeWindow() == nullptr)
        return false;
    if (isShown())
        return true;
    if (UController* controller = UController::get())
        controller->setMouseTracking(false);
    // Goes straight to UView's show, passing over UWindow's, because the dialog shows the native
    // window.
    UView::show();
    updateSize();
    updateFromPlatform();
    return true;
}

UScheme* UAddedWindow::getScheme()
{
    // getWindowScheme falls back to the main scheme: that means none is set.
    UScheme* windowScheme = UScheme::getWindowScheme();
    if (windowScheme != nullptr && windowScheme != UScheme::getMainScheme())
        return windowScheme;
    return UScheme::getDialogScheme();
}

/*
 * Builds and activates the ordinary document window. Construction settles the frame, makes the
 * native window and brings the sizes into line before the window joins the top plane, and
 * activation reorders the plane and the native window before the base class takes over.
 */
#include "gui/windows/udocwindow.h"

#include "platform/windows/platformwindow.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/uwindowhooks.h"

CM_DEFINE_CLASS_RECORD(UDocWindow, UWindow, nullptr, 0)

namespace
{

// Runs before the base constructor, so UWindow never receives an empty or inverted frame. A frame
// with left 10 and right 10 has width 0 and is replaced whole, its position included.
FTypes::Rect withDefault(const FTypes::Rect& frame)
{
    if (frame.right - frame.left <= 0 || frame.bottom - frame.top <= 0)
        return UDocWindow::kDefaultFrame;
    return frame;
}

}  // namespace

UDocWindow::UDocWindow(const FTypes::Rect& frame, uint32_t style, const char* title)
    : UWindow(withDefault(frame), style, title)
{
    setIdealRectToDesktop();
    createNativeWindow();
    updateFromPlatform();
    updateSize();
    if (UWindowHooks::DefaultScheme defaultScheme = UWindowHooks::get().defaultScheme)
        defaultScheme();
    joinTopPlaneInFront();
}

UDocWindow::~UDocWindow()
{
    onDetached(this);
}

bool UDocWindow::createNativeWindow()
{
    const bool made = UWindow::createNativeWindow();
    updateSize();
    return made;
}

bool UDocWindow::makeActive()
{
    UDesktop* desktop = UDesktop::get();
    // Without a desktop, or when already in front, only the base activation runs.
    if (desktop && desktop->getFrontWindowOfTopPlane() != this)
    {
        desktop->getTopPlane()->bringToFront(this);
        if (getNativeWindow())
            getNativeWindow()->bringToFront();
        // The window brought forward takes the keyboard focus into its key
        // view.
        if (IWindowPlatformHook* platform = UWindowHooks::get().platform)
            platform->activateWindow(this);
    }
    return UWindow::makeActive();
}

bool UDocWindow::getFrameMargins(FTypes::Rect& out)
{
    out = FTypes::Rect(2, 25, 2, 2);
    return true;
}

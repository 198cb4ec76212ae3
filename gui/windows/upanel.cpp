#include "gui/windows/upanel.h"

#include "gui/windows/udesktop.h"
#include "gui/windows/uwindowhooks.h"
#include "gui/windows/uwindowplane.h"
#include "platform/windows/platformwindow.h"

CM_DEFINE_CLASS_RECORD(UPanel, UWindow, nullptr, 0)

namespace
{

// The main scheme is current while the scope lasts, then the one before.
class MainSchemeScope
{
public:
    MainSchemeScope()
    {
        const UWindowHooks& hooks = UWindowHooks::get();
        if (hooks.mainScheme && hooks.swapScheme)
        {
            swap = hooks.swapScheme;
            previous = swap(hooks.mainScheme());
        }
    }
    ~MainSchemeScope()
    {
        if (swap)
            swap(previous);
    }
    MainSchemeScope(const MainSchemeScope&) = delete;
    MainSchemeScope& operator=(const MainSchemeScope&) = delete;

private:
    UWindowHooks::SwapScheme swap = nullptr;
    UScheme* previous = nullptr;
};

}  // namespace

UPanel::UPanel(const FTypes::Rect& frame, uint32_t style, const char* title)
    : UWindow(frame, style | kMinimizeBox, title)
{
    // The zoomed size: the desktop inset by 2, less the title bar, and the
    // right and bottom edges one more pixel in.
    if (UDesktop* desktop = UDesktop::get())
    {
        FTypes::Rect ideal = desktop->getDesktopRect();
        ideal.left += 2;
        ideal.top += 2 + getTitleBarHeight();
        ideal.right -= 3;
        ideal.bottom -= 3;
        setIdealRect(ideal);
    }
    if (!title || !*title)
        setName(kDefaultTitle);
    createNativeWindow();
    if (UDesktop* desktop = UDesktop::get())
        desktop->getPanelPlane()->addChild(this);
    updateFromPlatform();
    updateSize();
}

UPanel::~UPanel()
{
    onDetached(this);
}

bool UPanel::createNativeWindow()
{
    const bool made = UWindow::createNativeWindow();
    updateFromPlatform();
    return made;
}

bool UPanel::makeActive()
{
    // A panel brought forward takes the keyboard focus into its key view; it
    // never becomes the controller's active window.
    UDesktop* desktop = UDesktop::get();
    if (desktop && desktop->getFrontPanel() != this)
    {
        desktop->getPanelPlane()->bringToFront(this);
        if (getNativeWindow())
            getNativeWindow()->bringToFront();
        if (IWindowPlatformHook* platform = UWindowHooks::get().platform)
            platform->activateWindow(this);
    }
    activate(true);
    return true;
}

bool UPanel::makeInactive()
{
    activate(false);
    return true;
}

UScheme* UPanel::getScheme()
{
    // Without the scheme package's hook the root's rule: the current one.
    UWindowHooks::MainScheme mainScheme = UWindowHooks::get().mainScheme;
    return mainScheme ? mainScheme() : UWindow::getScheme();
}

bool UPanel::drawBackground(const FTypes::Rect& update)
{
    MainSchemeScope scheme;
    return UWindow::drawBackground(update);
}

bool UPanel::draw(const FTypes::Rect& update)
{
    MainSchemeScope scheme;
    return UWindow::draw(update);
}

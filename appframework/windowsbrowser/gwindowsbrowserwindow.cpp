/*
 * Puts the browser view into one of two frames, a floating window or a modal dialog, and chooses
 * between them in openWindowsBrowser. Static objects register the defaults routine and the menu
 * bar's opener before either frame is needed. The floating window reads its place from the
 * defaults pool when it is made and writes it back when it is destroyed. In both frames the view
 * forwards OK and Cancel to update: the window just closes, while the dialog first sends a message
 * to the selected window.
 */
#include "appframework/windowsbrowser/gwindowsbrowserwindow.h"

#include <vector>

#include "appframework/windowsbrowser/gwindowsbrowserview.h"
#include "appframework/windowsbrowser/gwindowsinformer.h"
#include "base/hooks/finitializer.h"
#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/text/ulanguageinfo.h"
#include "gui/menus/umenubar.h"
#include "gui/schemes/uscheme.h"
#include "gui/shell/ucontroller.h"
#include "gui/values/uvalue.h"
#include "gui/windows/udesktop.h"
#include "io/settings/defaults/fdefaultpool.h"

CM_DEFINE_CLASS_RECORD(GWindowsBrowserWindow, UDocWindow, nullptr, 0)
CM_DEFINE_CLASS_RECORD(GWindowsBrowserDialog, UModalDialog, nullptr, 0)

namespace
{

UTranslatableText windowsBrowserTitle{"Windows"};

constexpr const char* kBrowserXKey = "XPos";
constexpr const char* kBrowserYKey = "YPos";
constexpr const char* kBrowserWidthKey = "Width";
constexpr const char* kBrowserHeightKey = "Height";
// Marks "no position" in XPos; the constructor tests only that key and then centres the window.
constexpr int32_t kNoBrowserPosition = -1;
constexpr int32_t kBrowserDialogWidth = 450;
constexpr int32_t kBrowserDialogHeight = 350;

FInitializer windowsBrowserInitializer(&GWindowsBrowserWindow::initDefaults, "GWindowsBrowser", nullptr);

// Gives the fallback both when there is no pool and when the key cannot be read, so callers need
// not check for either.
int32_t browserDefault(const char* key, int32_t fallback)
{
    int32_t value = fallback;
    if (FDefaultPool* pool = FDefaultPool::get();
        !pool || !pool->getInt(GWindowsBrowserWindow::kDefaultsGroup, key, &value))
        return fallback;
    return value;
}

// The menu bar's "Windows..." opens the browser.
const bool windowsBrowserOpenerInstalled = []
{
    // Runs while the program's static objects are set up; the bool exists only so that there is an
    // initializer to run.
    UMenuBar::setWindowsBrowserOpener(&openWindowsBrowser);
    return true;
}();

}  // namespace

// Adds only the keys that are absent, so a remembered place survives the next start. A missing
// pool is not treated as a failure.
bool GWindowsBrowserWindow::initDefaults()
{
    (void)windowsBrowserOpenerInstalled;
    FDefaultPool* pool = FDefaultPool::get();
    if (!pool)
        return true;
    const struct
    {
        const char* key;
        int32_t value;
    } defaults[] = {{kBrowserWidthKey, kInitialSize},
                    {kBrowserHeightKey, kInitialSize},
                    {kBrowserXKey, kNoBrowserPosition},
                    {kBrowserYKey, kNoBrowserPosition}};
    for (const auto& entry : defaults)
    {
        // Only getInt's result matters here; the number it reads is dropped.
        int32_t present = 0;
        if (!pool->getInt(kDefaultsGroup, entry.key, &present))
            pool->setInt(kDefaultsGroup, entry.key, entry.value);
    }
    return true;
}

// Builds the content first, then places the window, sets its size limits and shows it last, so it
// appears already in its final place.
GWindowsBrowserWindow::GWindowsBrowserWindow()
    : UDocWindow(FTypes::Rect(0, 0, kInitialSize, kInitialSize), kWindowStyle, getTranslatedText(windowsBrowserTitle))
{
    const URect client = getClientRect();
    view = new GWindowsBrowserView(FTypes::Rect(client.left, client.top, client.right, client.bottom));
    view->setAttachment(kAttachMask);
    addChild(view);

    const int32_t x = browserDefault(kBrowserXKey, kNoBrowserPosition);
    // Without a stored x the other three keys are not read either. A stored Width of 600 beside an
    // XPos of -1 therefore has no effect, and the window opens centred at 350 by 350.
    if (x != kNoBrowserPosition)
    {
        setPosition(FTypes::Point(x, browserDefault(kBrowserYKey, kNoBrowserPosition)));
        setSize(FTypes::Point(browserDefault(kBrowserWidthKey, kInitialSize),
                              browserDefault(kBrowserHeightKey, kInitialSize)));
    }
    else
        center();

    UScheme* scheme = UScheme::getCurrentScheme();
    const int32_t margin = scheme ? scheme->getMetric(0) : 0;
    const int32_t buttonHeight = scheme ? scheme->getMetric(UModalDialog::kMetricButtonHeight) : 0;
    const int32_t buttonWidth = scheme ? scheme->getMetric(UModalDialog::kMetricButtonWidth) * 3 / 2 : 0;
    // The minimum height allows for six rows: OK, Mode, Minimize, Restore, Close Windows and help.
    // With a margin of 10 and a button height of 20 it is 70 + 120 = 190, and the view's column
    // ends at 185. Activate is not counted, because it needs controller mode 0, where
    // openWindowsBrowser uses the dialog. A row added to the view's column needs a matching change
    // here.
    setSizeLimits(FTypes::Rect(2 * buttonWidth, 7 * margin + 6 * buttonHeight, kMaximumSize, kMaximumSize));
    show();
}

// The view pointer serves only as a mark and is not followed. The base class is still whole at
// this point, so position and size can be read.
GWindowsBrowserWindow::~GWindowsBrowserWindow()
{
    // Only the browser itself remembers its place, not a copy of it.
    if (FDefaultPool* pool = view ? FDefaultPool::get() : nullptr)
    {
        FTypes::Point position;
        FTypes::Point size;
        getPosition(position);
        getSize(size);
        pool->setInt(kDefaultsGroup, kBrowserXKey, position.x);
        pool->setInt(kDefaultsGroup, kBrowserYKey, position.y);
        pool->setInt(kDefaultsGroup, kBrowserWidthKey, size.x);
        pool->setInt(kDefaultsGroup, kBrowserHeightKey, size.y);
    }
}

void GWindowsBrowserWindow::update(CmObject* subject, int32_t message)
{
    auto* value = cmCast<UValue>(subject);
    // OK and Cancel do the same here, and the selection is not looked at; the dialog's OK differs.
    if (value && message == 1 &&
        (value->getTag() == GWindowsBrowserView::kOkTag || value->getTag() == GWindowsBrowserView::kCancelTag))
    {
        // Posted: the button that asked is still at work.
        postClose();
        return;
    }
    UDocWindow::update(subject, message);
}

GWindowsBrowserDialog::GWindowsBrowserDialog()
    : UModalDialog(FTypes::Rect(0, 0, kBrowserDialogWidth, kBrowserDialogHeight), kDialogStyle,
                   getTranslatedText(windowsBrowserTitle))
{
    const URect client = getClientRect();
    view = new GWindowsBrowserView(FTypes::Rect(client.left, client.top, client.right, client.bottom));
    view->setAttachment(kAttachMask);
    addChild(view);
    // The view has already fitted itself with its own margins, so none are added here.
    sizeToFit(0, 0);
}

// Handles message 1 from a value with the OK or Cancel tag; other tags with that message are
// dropped, not passed to the base class.
void GWindowsBrowserDialog::update(CmObject* subject, int32_t message)
{
    auto* value = cmCast<UValue>(subject);
    if (!value || message != 1)
    {
        UModalDialog::update(subject, message);
        return;
    }
    if (value->getTag() == GWindowsBrowserView::kOkTag)
    {
        // Read before close, while the view and its informer are certainly there. With nothing
        // selected, OK only closes the dialog.
        const std::vector<UWindow*> selected = view->getInformer()->selectedWindows();
        if (FMessenger* messenger = FMessenger::getGlobal(); messenger && !selected.empty())
            messenger->post(static_cast<CmObject*>(selected.front()), new FMessage("Activate"));
        close();
    }
    else if (value->getTag() == GWindowsBrowserView::kCancelTag)
        close();
}

// Keeps to one floating browser by looking for an open one first. Without a controller it takes
// the same way as mode 0 and runs the dialog.
void openWindowsBrowser()
{
    UController* controller = UController::get();
    if (controller && controller->getMode() != 0)
    {
        UDesktop* desktop = UDesktop::get();
        if (auto* open =
                cmCast<UWindow>(desktop ? desktop->findWindowByModel("GWindowsBrowserWindow", nullptr) : nullptr))
        {
            open->makeActive();
            open->bringToFront();
            return;
        }
        // The pointer can be dropped because the constructor shows the window, and the desktop
        // keeps it from then on.
        new GWindowsBrowserWindow;
        return;
    }
    auto* dialog = new GWindowsBrowserDialog;
    dialog->runModal();
    // Disposed of only after runModal has returned; the dialog's own update merely closes it, so
    // the object outlives its modal loop.
    dialog->dispose();
}

/*
 * Turns pointer moves into a delayed help tag and into calls to the displays. onMouseMove picks
 * the candidate and restarts the clock, and handleMessage checks on idle passes whether the rest
 * was long enough and the candidate still lies under the pointer. The state ties them together:
 * the collection is an idle receiver only while it is kWaiting, so whoever leaves that state must
 * also call stopWaiting.
 */
#include "gui/tooltips/utooltipcollection.h"

#include <algorithm>

#include "base/containers/arrays/cmarray.h"
#include "base/messaging/fmessage.h"
#include "gui/keys/uidlereceivers.h"
#include "gui/tooltips/itooltipdisplay.h"
#include "gui/views/uviewhooks.h"
#include "gui/windows/udesktop.h"
#include "platform/events/platforminput.h"

CM_DEFINE_CLASS_RECORD(UToolTipCollection, CmObject, nullptr, 0)

namespace
{

// The view tree tells the collection about views that go away.
class ToolTipHook : public IViewToolTipHook
{
public:
    void withdrawView(UView* view) override { UToolTipCollection::get().viewRemoved(view); }
};

// Registered when the program loads; a hook someone else installed stays.
const bool registered = []
{
    // Static, because the hook table keeps its address after this initializer has returned.
    static ToolTipHook hook;
    if (!UViewHooks::get().toolTips)
        UViewHooks::get().toolTips = &hook;
    return true;
}();

UView* captureView()
{
    IViewPlatformHook* platform = UViewHooks::get().platform;
    return platform ? platform->getCaptureView() : nullptr;
}

}  // namespace

UToolTipCollection& UToolTipCollection::get()
{
    (void)registered;
    // Built on the first call, so installing the hook at load time does not yet create the
    // collection.
    static UToolTipCollection instance;
    return instance;
}

UToolTipCollection::UToolTipCollection() = default;

UToolTipCollection::~UToolTipCollection()
{
    UIdleReceivers::remove(this);
}

UView* UToolTipCollection::findToolTipView(UView* root, const FTypes::Point& point)
{
    if (!root)
        return nullptr;
    CmArray views;
    root->collectViewsAt(point, &views, true);
    // Searches from the end of the collected list: if A, B and C lie under the point and only A
    // and B have a text, B is returned.
    for (int32_t index = views.getCount() - 1; index >= 0; --index)
    {
        UView* view = static_cast<UView*>(views.at(index));
        if (view->hasTooltip())
            return view;
    }
    return nullptr;
}

void UToolTipCollection::getToolTipText(UView* view, const FTypes::Point& point, FTypes::String& out)
{
    out = FTypes::String();
    if (!view)
        return;
    FTypes::Point local = point;
    view->windowToLocal(local);
    view->getTooltip(out, local);
}

// Leaves the idle receiver alone, so a caller that is still waiting must call stopWaiting first.
void UToolTipCollection::hideTag()
{
    PlatformInput::hideHelpTag();
    state = kNothingPending;
    shownView = nullptr;
}

void UToolTipCollection::stopWaiting()
{
    UIdleReceivers::remove(this);
}

void UToolTipCollection::onMouseMove(UView* root, const FTypes::Point& point)
{
    UView* view = findToolTipView(root, point);
    if (!view)
    {
        hide();
        return;
    }
    // While the view holds the mouse capture, moves over it change neither candidate nor clock,
    // and the displays are not told.
    if (view == captureView())
        return;
    if (state == kShown)
    {
        if (view == candidate)
            return;
        hideTag();
    }
    candidate = view;
    delay = kDelayMilliseconds;
    // Each move restarts the wait: after moves at 0 and 400 ms the tag can come only once 1000 ms
    // have passed.
    lastMove = UIdleReceivers::getMilliseconds();
    if (state != kWaiting && (flags & kShowTags))
    {
        UIdleReceivers::add(this);
        state = kWaiting;
    }
    // Loops over a copy of the list, so a display may add or remove itself inside showFor without
    // upsetting the loop.
    if (flags & kNotifyDisplays)
        for (IToolTipDisplay* display : std::vector<IToolTipDisplay*>(displays))
            display->showFor(root, point, view);
}

int32_t UToolTipCollection::handleMessage(FMessage* message)
{
    if (!message || !message->isName("Idle"))
        return 0;
    // At exactly 600 ms the wait still goes on; the collection stays an idle receiver.
    if (UIdleReceivers::getMilliseconds() - lastMove <= delay)
        return 1;
    // Ends the wait before the checks below, so each early return leaves kNothingPending and a
    // later move can start afresh.
    stopWaiting();
    hideTag();
    UView* view = candidate;
    UDesktop* desktop = UDesktop::get();
    if (!(flags & kShowTags) || !view || !desktop)
        return 1;
    const PlatformInputState input = PlatformInput::get();
    const FTypes::Point global(input.x, input.y);
    UView* window = desktop->findWindowAt(global);
    // The pointer may now be over another window than the candidate's; then no tag is shown.
    if (!window || window != view->getWindow())
        return 1;
    FTypes::Point local = global;
    view->screenToLocal(local);
    if (!view->isVisible() || !view->hitTest(local))
    {
        candidate = nullptr;
        return 1;
    }
    // With a button held or an empty text no tag appears, yet the state still becomes kShown, so
    // further moves over this view do not start a new wait.
    if (!view->getTooltipText().isEmpty() && input.buttons == 0)
    {
        FTypes::Rect hot;
        view->getVisibleRect(hot);
        FTypes::Point origin(0, 0);
        // Shifts the visible rectangle to the screen: (0, 0, 80, 20) with the view's origin at
        // (300, 200) becomes (300, 200, 380, 220).
        view->localToScreen(origin);
        PlatformInput::showHelpTag(view->getTooltipText().text(), hot.left + origin.x, hot.top + origin.y,
                                   hot.right + origin.x, hot.bottom + origin.y);
    }
    state = kShown;
    shownView = view;
    return 1;
}

void UToolTipCollection::hide()
{
    if (state == kNothingPending)
        return;
    if (state == kWaiting)
        stopWaiting();
    hideTag();
}

void UToolTipCollection::viewRemoved(UView* view)
{
    if (!view)
        return;
    // A running wait is not stopped here; the idle pass that ends it finds no candidate and shows
    // nothing.
    if (candidate == view)
        candidate = nullptr;
    if (shownView == view)
        hide();
}

void UToolTipCollection::updateDisplays(UView* root)
{
    if (!root)
        return;
    FTypes::Point point;
    root->getMousePosition(point);
    if (UView* view = findToolTipView(root, point))
        for (IToolTipDisplay* display : std::vector<IToolTipDisplay*>(displays))
            display->showFor(root, point, view);
}

void UToolTipCollection::addDisplay(IToolTipDisplay* display)
{
    // A display is listed once, so adding it twice does not make it hear each move twice.
    if (display && std::find(displays.begin(), displays.end(), display) == displays.end())
        displays.push_back(display);
}

void UToolTipCollection::removeDisplay(IToolTipDisplay* display)
{
    std::erase(displays, display);
}

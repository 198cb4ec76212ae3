// Activation and focus on the started toolkit: the window made active takes
// the focus into its key view (also when it is in front already, for a
// panel brought forward and for a window that keeps the focus out only when
// it is selected), the drag test behind isMouseStillDown, and a new
// document window or dialog taking any tool tip away as it joins the top
// plane.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gui/dialogs/udialog.h"
#include "gui/events/ucarboneventhandler.h"
#include "gui/shell/ucontroller.h"
#include "gui/tests/startup/toolkitplatform.h"
#include "gui/tooltips/utooltipcollection.h"
#include "gui/views/uview.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/udocwindow.h"
#include "gui/windows/upanel.h"
#include "platform/events/platformclock.h"
#include "platform/events/platformeventloop.h"
#include "platform/events/platforminput.h"
#include "platform/windows/platformwindow.h"

namespace
{

using Activation = StartedToolkitTest;

// A view that takes the focus.
class FocusView : public UView
{
public:
    FocusView() : UView(FTypes::Rect(10, 10, 60, 30)) { setWantsFocus(true); }
};

// A window of the kind with a focusable view that is its key view.
template<class Window>
Window* openWith(FocusView*& view, const FTypes::Rect& frame)
{
    Window* window = new Window(frame, 0, "window");
    window->show();
    view = new FocusView;
    window->addChild(view);
    window->setKeyView(view);
    return window;
}

void idlePass(UController* controller)
{
    PlatformClock::setManualNanos(PlatformClock::nowNanos() + 20000000ull);
    controller->idle();
}

}  // namespace

TEST_F(Activation, TheWindowMadeActiveTakesTheFocusIntoItsKeyView)
{
    struct Case
    {
        const char* name;
        // Opens the windows and makes the one that should get the focus
        // active; answers the view that should have it.
        std::function<UView*(std::vector<UWindow*>&)> run;
    };
    const std::vector<Case> cases = {
        {"the front document window closes: the next is activated on idle",
         [this](std::vector<UWindow*>& windows)
         {
             FocusView* back = nullptr;
             FocusView* front = nullptr;
             windows.push_back(openWith<UDocWindow>(back, FTypes::Rect(40, 60, 240, 160)));
             UDocWindow* closing = openWith<UDocWindow>(front, FTypes::Rect(80, 100, 280, 200));
             controller->setFocusView(front);
             closing->dispose();
             idlePass(controller);
             return back;
         }},
        {"the document window in front made active again",
         [this](std::vector<UWindow*>& windows)
         {
             FocusView* view = nullptr;
             windows.push_back(openWith<UDocWindow>(view, FTypes::Rect(40, 60, 240, 160)));
             controller->setFocusView(UController::kNoFocus);
             windows.back()->makeActive();
             return view;
         }},
        {"a panel brought forward",
         [this](std::vector<UWindow*>& windows)
         {
             FocusView* document = nullptr;
             FocusView* back = nullptr;
             FocusView* front = nullptr;
             windows.push_back(openWith<UDocWindow>(document, FTypes::Rect(40, 60, 240, 160)));
             windows.push_back(openWith<UPanel>(back, FTypes::Rect(300, 60, 400, 160)));
             windows.push_back(openWith<UPanel>(front, FTypes::Rect(420, 60, 520, 160)));
             controller->setFocusView(document);
             windows[1]->makeActive();
             return back;
         }},
        {"a window whose style keeps the focus out on selection, made active",
         [this](std::vector<UWindow*>& windows)
         {
             FocusView* other = nullptr;
             windows.push_back(openWith<UDocWindow>(other, FTypes::Rect(40, 60, 240, 160)));
             UDocWindow* tool = new UDocWindow(FTypes::Rect(300, 60, 400, 160), UWindow::kNoFocus, "tool");
             tool->show();
             windows.push_back(tool);
             FocusView* view = new FocusView;
             tool->addChild(view);
             tool->setKeyView(view);
             controller->setFocusView(other);
             tool->makeActive();
             return view;
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<UWindow*> windows;
        UView* expected = c.run(windows);
        EXPECT_EQ(controller->getFocusView(), expected);
        for (UWindow* window : windows)
            window->dispose();
    }
}

TEST_F(Activation, MouseStillDownIsTheDragTestAndTheButtonsStayThePlainState)
{
    const auto mouse = [](uint32_t kind)
    {
        PlatformEvent event(platformFourCC("mous"), kind);
        event.set(UCarbonEventHandler::kMouseButtonParam, UCarbonEventHandler::kMouseButtonType, uint16_t(1));
        return event;
    };
    struct Case
    {
        const char* name;
        std::vector<PlatformEvent> script;
        uint32_t buttons;
        bool stillDown;
    };
    // The default "Drag Delay" of 200 ms on the manual clock.
    const std::vector<Case> cases = {
        {"dragged and held past the drag delay", {mouse(6), mouse(6)}, 1, true},
        {"released before any drag", {mouse(2), mouse(6)}, 1, false},
        {"dragged, then released within the delay", {mouse(6), mouse(2)}, 1, false},
        {"no button down", {mouse(6)}, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlatformInputState state = PlatformInput::get();
        state.buttons = c.buttons;
        PlatformInput::set(state);
        for (const PlatformEvent& event : c.script)
            PlatformEventLoop::postEvent(event);
        EXPECT_EQ(controller->isMouseStillDown(), c.stillDown);
        EXPECT_EQ(controller->getCurrentMouseButtons(), int32_t(c.buttons));
        PlatformEvent left;
        while (PlatformEventLoop::receiveNextEvent({}, 0, left, true) == kPlatformEventNoErr)
        {
        }
    }
}

TEST_F(Activation, ANewDocumentWindowOrDialogTakesTheToolTipAway)
{
    struct Case
    {
        const char* name;
        std::function<UWindow*()> open;
    };
    const std::vector<Case> cases = {
        {"document window", [] { return new UDocWindow(FTypes::Rect(80, 100, 280, 200), 0, "new"); }},
        {"dialog", [] { return new UDialog(FTypes::Rect(80, 100, 280, 200), 0, "new"); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UDocWindow* front = new UDocWindow(FTypes::Rect(40, 60, 240, 160), 0, "front");
        front->show();
        UView* tipped = new UView(FTypes::Rect(10, 10, 60, 30));
        tipped->setTooltip("A tip");
        front->addChild(tipped);
        // The pointer rests over the view: the collection waits to show its
        // tip.
        UToolTipCollection::get().onMouseMove(front, FTypes::Point(20, 20));
        ASSERT_EQ(UToolTipCollection::get().getState(), UToolTipCollection::kWaiting);
        UWindow* opened = c.open();
        EXPECT_EQ(UToolTipCollection::get().getState(), UToolTipCollection::kNothingPending);
        EXPECT_EQ(UDesktop::get()->getFrontWindowOfTopPlane(), opened);
        EXPECT_FALSE(front->getNativeWindow()->isHilited());
        opened->dispose();
        front->dispose();
    }
}

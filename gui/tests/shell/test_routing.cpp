// The controller's input routing on real document windows: the mouse-over
// view with enter and leave, key routing and capture, focus keys and focus
// movement, focus around application activation, destroyed views, the
// application and menu-bar ends of the key chain, the focus-order hook and
// selecting windows.

#include <gtest/gtest.h>

#include <cstring>

#include <functional>
#include <string>
#include <vector>

#include "base/object/cmref.h"
#include "gui/keys/ukeycode.h"
#include "gui/shell/ishellapplication.h"
#include "gui/shell/ucontroller.h"
#include "gui/cursors/ucursor.h"
#include "gui/windows/udesktop.h"
#include "gui/views/ifocusorder.h"
#include "gui/windows/imenubar.h"
#include "gui/windows/udocwindow.h"
#include "platform/events/platforminput.h"
#include "platform/windows/platformwindow.h"
#include "platform/windows/platformscreens.h"

namespace
{

// Logs the input it gets as "<name>:<event>" and answers as configured.
class Probe : public UView
{
public:
    // Wants focus from the start, so a probe is a stop in the focus order unless a test turns that
    // off. The log is held by reference and must outlive the probe.
    Probe(const FTypes::Rect& frame, const char* tag, std::vector<std::string>& log, bool control = false)
        : UView(frame), tag(tag), log(log), control(control)
    {
        setWantsFocus(true);
    }
    bool isKindOf(const char* name) const override
    {
        // Claims to be a UControl by name only, without deriving from it. The focus tests use this
        // to tell views that the arrow keys move between from views they leave alone.
        return (control && CmObject::isSameName("UControl", name)) || UView::isKindOf(name);
    }
    bool onMouseEnter(const FTypes::Point&) override { return note("enter", takesEnter); }
    bool onMouseLeave(const FTypes::Point&) override { return note("leave", takesLeave); }
    bool onMouseMove(const FTypes::Point&) override { return note("move", takesMove); }
    bool onKeyDown(const UKeyCode&) override { return note("key", takesKey); }
    void onFocus() override { note("focus", true); }
    void onLostFocus() override { note("lost", true); }

    // By default a probe accepts the mouse and refuses keys, so an unhandled key goes on to
    // whatever the controller tries after the focus view.
    bool takesEnter = true;
    bool takesLeave = true;
    bool takesMove = true;
    bool takesKey = false;

private:
    bool note(const char* event, bool answer)
    {
        // Logged before the answer is returned, so a refused call shows up too. That is how
        // "B:leave" followed by "B:move" can prove that the controller asked twice.
        log.push_back(tag + ":" + event);
        return answer;
    }
    std::string tag;
    std::vector<std::string>& log;
    bool control;
};

class RoutingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // One screen of 1024 by 768, set before the window exists. The window covers 100 to 400 by
        // 100 to 300, so a point such as (900, 700) is on the screen but outside the window.
        PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22);
        controller = new UController;
        window = new UDocWindow(FTypes::Rect(100, 100, 400, 300), 0, "doc");
        window->show();
        window->setDeferDrawing(false);
    }
    void TearDown() override
    {
        // The reverse order of SetUp: the controller is still there while the window and its views
        // go away. The log is a fixture member and outlasts both, so a probe can still write to it
        // at this point.
        window->dispose();
        delete controller;
    }
    // The screen point of a view's local point.
    static FTypes::Point screen(UView* view, int32_t x = 5, int32_t y = 5)
    {
        // The default (5, 5) is inside each probe used here, the smallest being 40 wide and 40
        // high. Going through localToScreen keeps the tests free of the window's position and of
        // nested frames.
        FTypes::Point point(x, y);
        return view->localToScreen(point);
    }
    Probe* add(UView* parent, const FTypes::Rect& frame, const char* tag, bool control = false)
    {
        // The creation reference goes to the parent with addChild. The returned pointer is a
        // borrowed one, good only while the view stays in its parent.
        Probe* probe = new Probe(frame, tag, log, control);
        parent->addChild(probe);
        return probe;
    }

    // As members, the two scopes last until after TearDown, so they still stand while the window
    // and the controller are taken down.
    PlatformScreens::Scope screens;
    PlatformInput::Scope input;
    UController* controller = nullptr;
    UDocWindow* window = nullptr;
    std::vector<std::string> log;
};

TEST_F(RoutingTest, MouseMovesEnterAndLeaveSiblings)
{
    Probe* a = add(window, FTypes::Rect(10, 10, 60, 60), "A");
    Probe* b = add(window, FTypes::Rect(80, 10, 130, 60), "B");

    // The move that enters a view counts as its enter only. The second move, one pixel further on,
    // is the first that A gets as a move, hence one "A:enter" and one "A:move" for two calls.
    EXPECT_TRUE(controller->routeMouseMove(screen(a)));
    EXPECT_EQ(controller->getMouseOverView(), a);
    EXPECT_TRUE(controller->routeMouseMove(screen(a, 6, 6)));
    EXPECT_EQ(log, (std::vector<std::string>{"A:enter", "A:move"}));

    log.clear();
    // The old view is left before the new one is entered, and B gets no move for the same call.
    EXPECT_TRUE(controller->routeMouseMove(screen(b)));
    EXPECT_EQ(log, (std::vector<std::string>{"A:leave", "B:enter"}));
    EXPECT_EQ(controller->getMouseOverView(), b);

    // B refuses the leave but takes the move: it keeps the mouse.
    b->takesLeave = false;
    log.clear();
    // The pointer is over A now, but the mouse-over view has a say first. After a refused leave it
    // is offered the move, and taking that keeps it in place, so A hears nothing.
    EXPECT_TRUE(controller->routeMouseMove(screen(a)));
    EXPECT_EQ(log, (std::vector<std::string>{"B:leave", "B:move"}));
    EXPECT_EQ(controller->getMouseOverView(), b);

    // Refusing both, B lets go and A is entered.
    b->takesMove = false;
    log.clear();
    EXPECT_TRUE(controller->routeMouseMove(screen(a)));
    EXPECT_EQ(log, (std::vector<std::string>{"B:leave", "B:move", "A:enter"}));
    EXPECT_EQ(controller->getMouseOverView(), a);

    // Outside every window: nothing to enter.
    log.clear();
    // The result is false because no view took the mouse, yet A still gets its leave and the
    // mouse-over view becomes null.
    EXPECT_FALSE(controller->routeMouseMove(FTypes::Point(900, 700)));
    EXPECT_EQ(log, (std::vector<std::string>{"A:leave"}));
    EXPECT_EQ(controller->getMouseOverView(), nullptr);

    // A tracking view keeps the routing away.
    controller->setMouseTracking(true);
    log.clear();
    // Answers true without calling a view, although the point is over B and no view is entered at
    // this time.
    EXPECT_TRUE(controller->routeMouseMove(screen(b)));
    EXPECT_TRUE(log.empty());
    // Switching tracking off routes a move of its own at the pointer, so the empty log has to be
    // checked before this call.
    controller->setMouseTracking(false);
}

TEST_F(RoutingTest, EndingMouseTrackingRoutesAMoveAtThePointer)
{
    Probe* a = add(window, FTypes::Rect(10, 10, 60, 60), "A");
    Probe* b = add(window, FTypes::Rect(80, 10, 130, 60), "B");
    auto pointerTo = [](const FTypes::Point& where)
    {
        // Starts from the current state and changes the position only, so the other input fields
        // keep their values.
        PlatformInputState state = PlatformInput::get();
        state.x = where.x;
        state.y = where.y;
        PlatformInput::set(state);
    };
    // The routed point and the platform's pointer are separate inputs: routeMouseMove is given its
    // point, while setMouseTracking(false) has no point argument and depends on the platform state
    // set here.
    pointerTo(screen(a));
    ASSERT_TRUE(controller->routeMouseMove(screen(a)));
    ASSERT_EQ(controller->getMouseOverView(), a);

    // A view tracks the mouse in its own loop while the pointer goes to B.
    controller->setMouseTracking(true);
    pointerTo(screen(b));
    // Cleared before tracking ends, so the leave and enter found below can only come from that
    // call and not from the moves before it.
    log.clear();
    controller->setMouseTracking(false);
    EXPECT_EQ(log, (std::vector<std::string>{"A:leave", "B:enter"}));
    EXPECT_EQ(controller->getMouseOverView(), b);
}

TEST_F(RoutingTest, MakingABackgroundDocumentActiveFocusesItsKeyView)
{
    Probe* back = add(window, FTypes::Rect(10, 10, 60, 60), "B");
    // Giving a view the focus also makes it the key view of its window. That record is what lets
    // the window hand the focus back later, when it becomes active again.
    controller->setFocusView(back);
    UDocWindow* front = new UDocWindow(FTypes::Rect(150, 150, 350, 300), 0, "front");
    front->show();
    // The front window gets a focus view of its own, so the focus has really left "B" and the last
    // check cannot pass on a leftover value.
    controller->setFocusView(add(front, FTypes::Rect(10, 10, 60, 60), "F"));
    ASSERT_EQ(UDesktop::get()->getFrontWindowOfTopPlane(), front);

    // Being made active does three things at once: the window moves to the front, becomes the
    // active window and gives the focus to its key view.
    EXPECT_TRUE(window->makeActive());
    EXPECT_EQ(UDesktop::get()->getFrontWindowOfTopPlane(), window);
    EXPECT_EQ(UWindow::getActiveWindow(), window);
    EXPECT_EQ(controller->getFocusView(), back);
    front->dispose();
}

TEST_F(RoutingTest, FocusKeysMoveTheFocus)
{
    Probe* first = add(window, FTypes::Rect(10, 10, 60, 60), "1");
    Probe* group = add(window, FTypes::Rect(70, 10, 250, 100), "G");
    // The group is no stop for Tab, but its children are. It still matters as their parent,
    // because arrow movement stays among the controls inside it.
    group->setWantsFocus(false);
    // Child frames are in the group's coordinates. L and R pose as controls, while 1 and 2 do not,
    // which is what the arrow steps depend on.
    Probe* left = add(group, FTypes::Rect(0, 0, 50, 50), "L", true);
    Probe* right = add(group, FTypes::Rect(60, 0, 110, 50), "R", true);
    Probe* last = add(window, FTypes::Rect(10, 120, 60, 160), "2");

    struct Step
    {
        const char* name;
        UKeyCode key;
        bool handled;
        Probe* focus;
    };
    // The steps are a chain, each starting from the focus the one before left, so inserting or
    // reordering one changes those after it. The Tab order is 1, L, R, 2 and round again:
    // Shift-Tab from 1 wraps back to 2, and once more gives R. The arrows wrap between L and R and
    // do nothing on 1, which is not a control.
    const Step steps[] = {
        {"Tab from nothing", UKeyCode(0, 2), true, first},
        {"Tab", UKeyCode(0, 2), true, left},
        {"Tab", UKeyCode(0, 2), true, right},
        {"Right arrow wraps in the group", UKeyCode(0, 13), true, left},
        {"Left arrow wraps back", UKeyCode(0, 11), true, right},
        {"Tab leaves the group", UKeyCode(0, 2), true, last},
        {"Tab wraps in the window", UKeyCode(0, 2), true, first},
        {"arrows move only a control", UKeyCode(0, 13), false, first},
        {"Shift-Tab goes back", UKeyCode(0, 2, UKeyCode::kShift), true, last},
        {"Shift-Tab", UKeyCode(0, 2, UKeyCode::kShift), true, right},
        {"Command-Tab is no focus key", UKeyCode(0, 2, UKeyCode::kCommand), false, right},
        {"Control-Tab is no focus key", UKeyCode(0, 2, UKeyCode::kControl), false, right},
        {"a letter is no focus key", UKeyCode('a', 0x91), false, right},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(controller->routeKeyDown(step.key), step.handled);
        EXPECT_EQ(controller->getFocusView(), step.focus);
    }
    // The window's key view has followed the focus through the whole chain and ends on the same
    // view.
    EXPECT_EQ(window->getKeyView(), right);

    // The old focus lost it, the new one got it.
    log.clear();
    // The focus view is offered the Tab first, and only its refusal lets the key move the focus.
    // The group is a probe too, yet it logs nothing, so a focus key is not offered to the parent
    // on the way.
    controller->routeKeyDown(UKeyCode(0, 2));
    EXPECT_EQ(log, (std::vector<std::string>{"R:key", "R:lost", "2:focus"}));
}

TEST_F(RoutingTest, CaptureSwallowsUnhandledKeysAndActivationKeepsTheFocus)
{
    Probe* editor = add(window, FTypes::Rect(10, 10, 60, 60), "E");
    controller->setFocusView(editor);
    ASSERT_EQ(controller->getFocusView(), editor);

    // The editor refuses keys, so the answer to this letter depends on the capture alone: false
    // without it, true while the editor holds it.
    const UKeyCode letter('x', 0xA8);
    EXPECT_FALSE(controller->routeKeyDown(letter));
    controller->setCaptureView(editor);
    EXPECT_TRUE(controller->routeKeyDown(letter));
    // Passing null ends the capture although the editor is the view that holds it; the caller need
    // not name the holder.
    controller->releaseCapture(nullptr);
    EXPECT_EQ(controller->getCaptureView(), nullptr);
    EXPECT_FALSE(controller->routeKeyDown(letter));

    log.clear();
    // Going inactive moves the focus view into the saved slot and leaves no focus, and the editor
    // is told that it lost it.
    controller->setApplicationActive(false);
    EXPECT_EQ(controller->getFocusView(), nullptr);
    EXPECT_EQ(controller->getSavedFocusView(), editor);
    // Repeated on purpose. Saving again now would replace the saved editor with null, and the next
    // activation would have nothing to restore. The log also shows just one lost and one focus.
    controller->setApplicationActive(false);
    controller->setApplicationActive(true);
    EXPECT_EQ(controller->getFocusView(), editor);
    EXPECT_EQ(log, (std::vector<std::string>{"E:lost", "E:focus"}));

    controller->setFocusView(UController::kNoFocus);
    EXPECT_EQ(controller->getFocusView(), nullptr);
}

TEST_F(RoutingTest, DestroyedViewsAreForgotten)
{
    // Each role the controller keeps; the view then goes away and routing
    // must not reach it (AddressSanitizer reports any use).
    for (int role = 0; role < 4; ++role)
    {
        SCOPED_TRACE(role);
        // A new view for each round, as the round before destroyed its own. Roles 0 to 3 are
        // mouse-over, focus, saved focus and capture.
        Probe* view = add(window, FTypes::Rect(10, 10, 60, 60), "V");
        switch (role)
        {
            case 0:
                controller->routeMouseMove(screen(view));
                ASSERT_EQ(controller->getMouseOverView(), view);
                break;
            case 1:
                controller->setFocusView(view);
                break;
            case 2:
                controller->setFocusView(view);
                // Puts the view in the saved slot as well, which restoreFocus further down would
                // read.
                controller->saveFocus();
                break;
            case 3:
                controller->setCaptureView(view);
                break;
        }
        // Removing the child hands the parent's reference over to the caller. Adopting it in a
        // temporary releases it at the end of that statement, and this destroys the view while the
        // controller may still have it in a role.
        window->removeChild(view);
        CmRef<Probe>::adopt(view);  // the last reference: the view is destroyed
        // These checks compare addresses only; the destroyed view is not touched. They ask for
        // "not this view" and not for null.
        EXPECT_NE(controller->getMouseOverView(), view);
        EXPECT_NE(controller->getFocusView(), view);
        EXPECT_NE(controller->getSavedFocusView(), view);
        EXPECT_NE(controller->getCaptureView(), view);
        // A point inside the window, then a key, then a restore: between them they make the
        // controller use the roles it might still hold. The two calls after that clear the focus
        // and move the mouse outside the window for the next round.
        controller->routeMouseMove(FTypes::Point(115, 140));
        controller->routeKeyDown(UKeyCode(0, 2));
        controller->restoreFocus();
        controller->setFocusView(UController::kNoFocus);
        controller->routeMouseMove(FTypes::Point(900, 700));
    }
}

}  // namespace

TEST_F(RoutingTest, ClosingTheFrontDocumentActivatesTheNextOnIdle)
{
    add(window, FTypes::Rect(10, 10, 60, 60), "B");
    UDocWindow* front = new UDocWindow(FTypes::Rect(150, 150, 350, 300), 0, "front");
    front->show();
    Probe* inFront = add(front, FTypes::Rect(10, 10, 60, 60), "F");
    controller->setFocusView(inFront);
    // The front window holds both the focus and the mouse when it goes, so its disposal has to
    // clear both.
    controller->routeMouseMove(screen(inFront));
    ASSERT_EQ(UDesktop::get()->getFrontWindowOfTopPlane(), front);

    front->dispose();
    EXPECT_EQ(controller->getFocusView(), nullptr);
    EXPECT_EQ(controller->getMouseOverView(), nullptr);
    EXPECT_EQ(UDesktop::get()->getFrontWindowOfTopPlane(), window);
    // The window order is up to date at once, but activation is not: the next window is already in
    // front and still not the active one. Only the idle call completes the change.
    EXPECT_NE(UWindow::getActiveWindow(), window);
    controller->idle();
    EXPECT_EQ(UWindow::getActiveWindow(), window);
}

TEST_F(RoutingTest, CursorRulesAndTheWaitCursor)
{
    Probe* a = add(window, FTypes::Rect(10, 10, 60, 60), "A");
    Probe* b = add(window, FTypes::Rect(80, 10, 130, 60), "B");
    // Theme index 5 is theme cursor 17; standard cursor 2 shows as resource 1002 with its image.
    const auto theme = [](int32_t index) { return UCursor::createThemeCursor(index); };

    struct Step
    {
        const char* name;
        std::function<bool()> call;
        bool answer;
        int32_t shown;
        UView* owner;
    };
    // The one reference made here goes to the controller in the "cursor data" step. The next step
    // may retain the bare pointer only because the controller still holds the cursor at that time,
    // so these two steps must stay together.
    UCursor* kept = new UCursor(UCursor::kStandard, 2);
    // Each step builds on the state left by the one before. A refused cursor leaves both the shown
    // cursor and its owner alone. A request during the wait cursor answers true but is dropped, so
    // switching the wait cursor off brings back 1002 and a, not theme index 9 and b. Reapplying
    // does not change the owner either, while an accepted arrow does.
    const Step steps[] = {
        {"theme cursor", [&] { return controller->setCursor(theme(5), a); }, true, 17, a},
        {"cursor data", [&] { return controller->setCursor(kept, a); }, true, 1002, a},
        {"the same again", [&] { return controller->setCursor(CmRef<UCursor>::retain(kept).detach(), a); }, true, 1002,
         a},
        {"neither theme nor data is refused", [&] { return controller->setCursor(new UCursor(), b); }, false, 1002, a},
        {"wait cursor on",
         [&]
         {
             // The call itself has no result to check, so the step returns true to fit the table's
             // answer column.
             controller->setWaitCursor(true);
             return true;
         },
         true, UController::kWaitCursorId, a},
        {"requests are dropped", [&] { return controller->setCursor(theme(9), b); }, true, UController::kWaitCursorId,
         a},
        {"reapply keeps the watch", [&] { return controller->setCursor(UController::kReapplyCursor, b); }, true,
         UController::kWaitCursorId, a},
        {"wait cursor off",
         [&]
         {
             controller->setWaitCursor(false);
             return true;
         },
         true, 1002, a},
        {"arrow for another view", [&] { return controller->setCursor(nullptr, b); }, true, 0, b},
        {"arrow again", [&] { return controller->setCursor(nullptr, a); }, true, 0, a},
        {"reapply the arrow", [&] { return controller->setCursor(UController::kReapplyCursor, b); }, true, 0, a},
        {"the owner leaves: arrow",
         [&]
         {
             // B owns the cursor first and is then entered, because only the view under the mouse
             // can be left. Moving on to A makes B leave, which resets the cursor to the arrow
             // with no owner.
             controller->setCursor(theme(1), b);
             controller->routeMouseMove(screen(b));
             return controller->routeMouseMove(screen(a));
         },
         true, 0, nullptr},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(step.call(), step.answer);
        EXPECT_EQ(PlatformInput::getCursor(), step.shown);
        EXPECT_EQ(controller->getCursorView(), step.owner);
    }

    // An image cursor hands its record to the sink; a theme cursor none.
    CmRef<UCursor> beam = CmRef<UCursor>::adopt(UCursor::getCursor(UCursor::kBeam));
    ASSERT_TRUE(controller->setCursor(CmRef<UCursor>::retain(beam.get()).detach(), a));
    PlatformCursorImage shown;
    ASSERT_TRUE(PlatformInput::getCursorImage(shown));
    // Compares the whole record byte for byte, so the image must arrive unchanged and not merely
    // look alike in some fields.
    EXPECT_EQ(std::memcmp(&shown, beam->getCursorData(), sizeof(shown)), 0);
    ASSERT_TRUE(controller->setCursor(theme(0), a));
    EXPECT_FALSE(PlatformInput::getCursorImage(shown));
}

// Every reference setCursor takes over is kept once or released: a cached
// cursor, whatever the order of views and requests it went through, is back
// at the cache's and the test's references once the arrow replaces it.
TEST_F(RoutingTest, CursorReferencesAreReleasedExactlyOnce)
{
    Probe* a = add(window, FTypes::Rect(10, 10, 60, 60), "A");
    Probe* b = add(window, FTypes::Rect(80, 10, 130, 60), "B");
    CmRef<UCursor> beam = CmRef<UCursor>::adopt(UCursor::getCursor(UCursor::kBeam));
    ASSERT_NE(beam.get(), nullptr);
    // Taken while just the cache and the test hold the cursor. A reference that is kept too long
    // would leave the count above this value, and one released twice would leave it below.
    const int32_t baseline = beam->getRefCount();
    // Retain adds one reference and detach gives it away without releasing it, so each call passes
    // exactly one to setCursor.
    const auto give = [&](UView* view)
    { return controller->setCursor(CmRef<UCursor>::retain(beam.get()).detach(), view); };

    struct Case
    {
        const char* name;
        std::function<void()> requests;
    };
    // Each case must end with the beam as the current cursor, because the loop checks that before
    // it sets the arrow. In "back and forth" four references are handed over and none may be left
    // after the arrow.
    const Case cases[] = {
        {"once", [&] { give(a); }},
        {"the same view again", [&] { give(a), give(a); }},
        {"another view", [&] { give(a), give(b); }},
        {"back and forth", [&] { give(a), give(b), give(a), give(b); }},
        {"another cursor between",
         [&]
         {
             give(a);
             controller->setCursor(UCursor::createThemeCursor(5), b);
             give(a);
         }},
        {"while the watch shows",
         [&]
         {
             give(a);
             controller->setWaitCursor(true);
             // This request is dropped while the watch shows, but its reference was handed over
             // all the same and has to be released.
             give(b);
             controller->setWaitCursor(false);
             give(b);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.requests();
        // Makes sure the controller really holds the beam here; otherwise the return to the
        // baseline would say nothing about releasing it.
        EXPECT_EQ(controller->getCurrentCursor(), beam.get());
        EXPECT_TRUE(controller->setCursor(nullptr, a));
        EXPECT_EQ(controller->getCurrentCursor(), nullptr);
        EXPECT_EQ(beam->getRefCount(), baseline);
    }
}

namespace
{

// The application and a window's menu bar at the end of the key chain; each
// logs the keys it is offered and answers as configured.
struct KeyEnd : IShellApplication, IMenuBar
{
    KeyEnd(const char* tag, std::vector<std::string>& log) : tag(tag), log(log) {}
    // Both key entries lead to offered(), so one type can stand at either end of the chain and the
    // log differs only by tag.
    bool handleKey(const UKeyCode&) override { return offered(); }
    bool handleKeyEquivalent(const UKeyCode&) override { return offered(); }
    bool dispatchCommand(int32_t, uint32_t) override { return false; }
    void setActive(bool state) override { log.push_back(tag + (state ? ":active" : ":inactive")); }
    bool mayQuit() override { return true; }
    // Notes the key before answering, so an end that refuses it still appears in the order of
    // offers.
    bool offered()
    {
        log.push_back(tag + ":key");
        return takes;
    }
    std::string tag;
    std::vector<std::string>& log;
    bool takes = false;
};

TEST_F(RoutingTest, UnhandledKeysEndAtTheMenuBarAndTheApplication)
{
    KeyEnd application("app", log);
    KeyEnd menuBar("bar", log);
    controller->setApplication(&application);
    window->setMenuBar(&menuBar);
    Probe* editor = add(window, FTypes::Rect(10, 10, 60, 60), "E");
    controller->setFocusView(editor);

    struct Case
    {
        const char* name;
        bool barTakes;
        bool applicationTakes;
        bool modalLoop;
        bool capture;
        bool handled;
        std::vector<std::string> offers;
    };
    // The order is focus view, menu bar, application, and the first to take the key ends it: with
    // both ends willing, the application is not asked. In the modal case the bar would take the
    // key but is not offered it, and since the application refuses, the result is false. With a
    // capture view neither end is asked and the key still counts as handled.
    const Case cases[] = {
        {"nobody takes it", false, false, false, false, false, {"E:key", "bar:key", "app:key"}},
        {"the window's menu bar", true, true, false, false, true, {"E:key", "bar:key"}},
        {"the application", false, true, false, false, true, {"E:key", "bar:key", "app:key"}},
        {"a modal loop asks the application first", true, false, true, false, false, {"E:key", "app:key"}},
        {"a capture view swallows it", true, true, false, true, true, {"E:key"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        menuBar.takes = c.barTakes;
        application.takes = c.applicationTakes;
        controller->setInModalLoop(c.modalLoop);
        // Null ends a capture left by an earlier case. The focus is set after this, not before, so
        // the editor has it whatever the change of capture did.
        controller->setCaptureView(c.capture ? editor : nullptr);
        if (!c.capture)
            controller->setFocusView(editor);
        // Cleared after the setup, so focus and lost entries caused by the lines above do not mix
        // with the offers.
        log.clear();
        EXPECT_EQ(controller->routeKeyDown(UKeyCode('k', 0x9B, UKeyCode::kCommand)), c.handled);
        EXPECT_EQ(log, c.offers);
    }
    controller->setInModalLoop(false);
    controller->setCaptureView(nullptr);

    // The application hears of activation changes.
    log.clear();
    controller->setApplicationActive(false);
    controller->setApplicationActive(true);
    // The exact match also shows that the editor, which would note a lost or regained focus, is
    // told nothing here.
    EXPECT_EQ(log, (std::vector<std::string>{"app:inactive", "app:active"}));
    // Both ends are locals and are gone before TearDown runs, so the window and the controller
    // must let go of their pointers first.
    window->setMenuBar(nullptr);
    controller->setApplication(nullptr);
}

// A container that decides the focus order itself.
class OrderedGroup : public Probe, public IFocusOrder
{
public:
    using Probe::Probe;
    int32_t queryInterface(const FUID& iid, void** object) override
    {
        // Answers for IFocusOrder itself and leaves other interfaces to the base. The cast
        // matters: with two bases, the IFocusOrder part need not be at the address of the object.
        if (iid != IFocusOrder::iid)
            return Probe::queryInterface(iid, object);
        *object = static_cast<IFocusOrder*>(this);
        return kResultOk;
    }
    // Both bases declare the reference calls. Sending them to Probe gives the object a single
    // count, whichever interface is used.
    int32_t addRef() override { return Probe::addRef(); }
    int32_t release() override { return Probe::release(); }
    UView* getNextFocusView(UView*, bool forward) override
    {
        // Records the direction of each question, so a test can tell that the container was asked
        // even where the focus alone would not show it.
        asked.push_back(forward);
        return answer;
    }
    // Null means no opinion and leaves the choice to the controller; kNoFocusView means that no
    // view should have the focus.
    UView* answer = nullptr;
    std::vector<bool> asked;
};

TEST_F(RoutingTest, AContainerCanDecideTheFocusOrder)
{
    // Created by hand because add() makes plain probes. The window takes over the reference in the
    // same way.
    OrderedGroup* group = new OrderedGroup(FTypes::Rect(10, 10, 200, 100), "G", log);
    group->setWantsFocus(false);
    window->addChild(group);
    Probe* first = add(group, FTypes::Rect(0, 0, 40, 40), "1", true);
    Probe* second = add(group, FTypes::Rect(50, 0, 90, 40), "2", true);
    Probe* third = add(group, FTypes::Rect(100, 0, 140, 40), "3", true);

    struct Step
    {
        const char* name;
        UView* answer;
        UKeyCode key;
        UView* focus;
    };
    // A chain starting from 1. Tab with no opinion goes to 2; Shift-Tab would go back to 1 by
    // default, so landing on 3 proves that the container's choice wins.
    const Step steps[] = {
        {"no opinion: the default order", nullptr, UKeyCode(0, 2), second},
        {"the container picks a view", third, UKeyCode(0, 2, UKeyCode::kShift), third},
        {"arrows ask it too", first, UKeyCode(0, 13), first},
        {"it takes the focus away", IFocusOrder::kNoFocusView, UKeyCode(0, 2), nullptr},
    };
    controller->setFocusView(first);
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        group->answer = step.answer;
        // True in each step, even the last: a focus key is handled also when the result is that no
        // view has the focus.
        EXPECT_TRUE(controller->routeKeyDown(step.key));
        EXPECT_EQ(controller->getFocusView(), step.focus);
    }
    // One question per key, with false for Shift-Tab only. This is the real proof for the arrow
    // step, since a right arrow from 3 would wrap to 1 without the container as well.
    EXPECT_EQ(group->asked, (std::vector<bool>{true, false, true, true}));
}

TEST_F(RoutingTest, BringingAWindowToFrontSelectsIt)
{
    Probe* back = add(window, FTypes::Rect(10, 10, 60, 60), "B");
    // Makes "B" the key view of the first window, which is what gets the focus back when that
    // window returns to the front.
    controller->setFocusView(back);
    UDocWindow* front = new UDocWindow(FTypes::Rect(150, 150, 350, 300), UWindow::kMinimizeBox, "front");
    front->show();
    Probe* inFront = add(front, FTypes::Rect(10, 10, 60, 60), "F");
    controller->setFocusView(inFront);
    ASSERT_EQ(UDesktop::get()->getFrontWindowOfTopPlane(), front);

    // The window behind comes forward: active, highlighted, its key view
    // gets the focus back; the other one goes inactive.
    window->bringToFront();
    EXPECT_EQ(UDesktop::get()->getFrontWindowOfTopPlane(), window);
    // The platform's own window list must agree with the desktop's order, with the frontmost
    // window first.
    EXPECT_EQ(PlatformWindow::all().front(), window->getNativeWindow());
    EXPECT_EQ(UWindow::getActiveWindow(), window);
    EXPECT_TRUE(window->getNativeWindow()->isHilited());
    EXPECT_FALSE(front->getNativeWindow()->isHilited());
    EXPECT_EQ(controller->getFocusView(), back);

    // A collapsed window is expanded; a window without a key view takes the
    // focus away from the one it covers.
    front->minimize(true);
    // Checked first, so that finding the window expanded later really is the work of bringToFront.
    ASSERT_TRUE(front->getNativeWindow()->isCollapsed());
    // "F" is still in the window and wants focus, but with no key view set it is not picked as a
    // substitute, so the focus ends up null.
    front->setKeyView(nullptr);
    front->bringToFront();
    EXPECT_FALSE(front->getNativeWindow()->isCollapsed());
    EXPECT_EQ(UDesktop::get()->getFrontWindowOfTopPlane(), front);
    EXPECT_EQ(controller->getFocusView(), nullptr);

    // A window whose style keeps the focus out: made active as it comes
    // forward, it takes the focus like any window (it has no key view, so
    // nobody has it); selected again in front, it leaves the focus where it
    // is.
    controller->setFocusView(back);
    UDocWindow* noFocus = new UDocWindow(FTypes::Rect(200, 200, 300, 300), UWindow::kNoFocus, "tool");
    noFocus->show();
    noFocus->bringToFront();
    EXPECT_EQ(UWindow::getActiveWindow(), noFocus);
    EXPECT_EQ(controller->getFocusView(), nullptr);
    // Puts the focus in a window behind the front one. The next bringToFront finds its window
    // already in front and active, and only then does the style keep the focus from being taken.
    controller->setFocusView(back);
    noFocus->bringToFront();
    EXPECT_EQ(controller->getFocusView(), back);
    // The test disposes of the two windows it made; the fixture takes care of the first one only.
    noFocus->dispose();
    front->dispose();
}

}  // namespace

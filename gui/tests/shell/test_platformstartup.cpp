// What the toolkit's start-up gives the platform controller and the
// components it hosts: the standard fonts, the controller's interfaces in
// their published slot order, an event pump for long operations that draws
// and leaves clicks and keys queued, an idle pass that moves the mouse from
// view to view, the windows' context menus and Window-menu entries, the
// focus moved only by primary clicks, and the skin's click handlers after a
// commit of the open edit. Each case starts the toolkit as the plug-in does, with nothing installed
// by the test.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/hostclasses/fhostclasses.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "base/text/fstring.h"
#include "base/text/ulanguageinfo.h"
#include "gui/events/ucarboneventhandler.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/ucontextmenu.h"
#include "gui/menus/umenubar.h"
#include "gui/menus/uwindowsmenu.h"
#include "gui/fonts/ufont.h"
#include "gui/fonts/ufontmetrics.h"
#include "gui/fonts/ufonttable.h"
#include "gui/keys/ukeycode.h"
#include "gui/shell/iplatform.h"
#include "gui/shell/ucontroller.h"
#include "gui/skinevents/uieventcollection.h"
#include "gui/skinevents/uieventhandler.h"
#include "gui/tests/events/eventtesthelpers.h"
#include "gui/tests/menus/menutesthelpers.h"
#include "gui/tests/startup/toolkitplatform.h"
#include "gui/tests/windows/windowtesthelpers.h"
#include "gui/text/utextedit.h"
#include "gui/values/texts/ustringvalue.h"
#include "gui/views/uview.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/udocwindow.h"
#include "gui/windows/uwindow.h"
#include "platform/events/platformclock.h"
#include "platform/events/platformeventloop.h"
#include "platform/events/platformeventtarget.h"
#include "platform/events/platforminput.h"
#include "platform/windows/platformwindow.h"

namespace
{

using PlatformStartUpTest = StartedToolkitTest;

// Looks each standard font's id up in the font table instead of expecting a fixed id, so the test
// does not depend on the order in which faces are registered.
TEST_F(PlatformStartUpTest, StandardFontsDrawWithFacesOfTheFontTable)
{
    FixedLanguage english(ULanguageInfo::kEnglish);
    UFontTable* table = UFontTable::instance();
    // "System" takes the interface font, "Geneva" and "Courier" the faces
    // standing in for them.
    for (int32_t index : {0, 1, 3})
    {
        SCOPED_TRACE(index);
        UFont font = UFont::UFontStandard(index, 14, 0, 0, 1.0f);
        // Stays true once a table entry matches, because the || keeps the earlier result whatever
        // the later entries hold.
        bool known = false;
        for (int32_t i = 0; i < table->getFontCount(); ++i)
            known = known || table->getFontAt(i)->getFontId() == font.getFontId();
        EXPECT_TRUE(known) << "id " << font.getFontId();
        // At size 14 a usable face has a clear ascent; a value near zero would mean that the font
        // came without real metrics.
        EXPECT_GT(font.getMetrics()->values.ascent, 0.5f);
    }
}

// The controller's interface face as code built elsewhere calls it: the
// function in the table slot of an operation's published number (1 for
// processEvents, after the three slots of FUnknown), with the face as the
// object.
class PublishedFace
{
public:
    // Keeps the pointer as it is and takes no reference, so the interface has to outlive this
    // object.
    explicit PublishedFace(void* face) : face(face) {}
    // The result type is named by the caller and the argument types are deduced. Nothing checks
    // them against the real function, so each call must pass exactly the types of the slot it
    // names.
    template<typename Result, typename... Arguments>
    Result call(int32_t number, Arguments... arguments) const
    {
        using Function = Result (*)(void*, Arguments...);
        // The first word of an interface object points to its function table. This relies on the
        // platform's C++ binary layout, where a virtual function takes the object as an ordinary
        // first argument.
        Function* table = *static_cast<Function**>(face);
        // Published numbers start at 1 and follow the three base slots: number 1 gives index 3 + 1
        // - 1 = 3, and number 19 gives index 21.
        return table[kUnknownSlots + number - 1](face, arguments...);
    }

private:
    static constexpr int32_t kUnknownSlots = 3;
    void* face;
};

// Lives on the test's stack, so its reference counts are constants and release() deletes nothing.
class NoIdle : public IIdleHandler
{
public:
    int32_t queryInterface(const FUID&, void** object) override
    {
        *object = nullptr;
        return kNoInterface;
    }
    int32_t addRef() override { return 1; }
    int32_t release() override { return 1; }
    void onIdle() override {}
};

// Slots that return a value are checked by that value, and slots that return nothing by the state
// they change on the controller. The calls share state, so their order matters: the modal slot,
// for example, is read while the progress runs and again after it.
TEST_F(PlatformStartUpTest, AComponentReachesEachPlatformOperationAtItsPublishedSlot)
{
    // Through the host classes, as a component finds the controller. Each
    // slot is checked before the next is called: a wrong order stops at the
    // first slot it misplaces.
    FUnknown* registered = FHostClasses::findClass(IPlatform2::iid.getBytes());
    ASSERT_NE(registered, nullptr);
    void* face = nullptr;
    // The query returns a pointer to the interface itself, which may differ from the object's
    // address. The table read through it is the one that belongs to this interface.
    ASSERT_EQ(registered->queryInterface(IPlatform2::iid, &face), kResultOk);
    const PublishedFace platform(face);

    ASSERT_EQ(platform.call<int32_t>(1), 1) << "processEvents";
    NoIdle handler;
    // A variable of the interface type makes the template deduce IIdleHandler*; passing &handler
    // directly would hand over a NoIdle* instead.
    IIdleHandler* idle = &handler;
    ASSERT_EQ(platform.call<int32_t>(2, idle), kResultOk) << "addIdleHandler";
    ASSERT_EQ(platform.call<int32_t>(3, idle), kResultOk) << "removeIdleHandler";
    // Removing the same handler twice fails the second time, which shows that the first removal
    // found it and took it out.
    ASSERT_EQ(platform.call<int32_t>(3, idle), kInvalidArgument) << "removeIdleHandler";
    platform.call<void>(4, true);
    ASSERT_TRUE(controller->isWaitCursor()) << "setWaitCursor";
    ASSERT_TRUE(platform.call<bool>(5)) << "isWaitCursor";
    // Undone through the controller's own method, since the slot has been proved by now and the
    // wait cursor should not reach the later steps.
    controller->setWaitCursor(false);
    platform.call<void>(6, false);
    ASSERT_FALSE(PlatformInput::isCursorVisible()) << "showCursor";
    controller->showCursor(true);

    ASSERT_EQ(platform.call<int32_t>(7, "Working"), kResultOk) << "beginProgress";
    ASSERT_NE(controller->getProgressWindow(), nullptr) << "beginProgress";
    CmObject notAWindow;
    // The object is a real one but no window, so the slot can be recognised by its refusal while
    // the progress from slot 7 keeps running.
    ASSERT_EQ(platform.call<int32_t>(8, static_cast<FUnknown*>(&notAWindow)), kInvalidArgument)
        << "beginProgressWindow";
    // Slot 10 comes before slot 9 because the running progress is what makes the controller modal.
    // After the end it must answer false.
    ASSERT_TRUE(platform.call<bool>(10)) << "isModal";
    ASSERT_EQ(platform.call<int32_t>(9), kResultOk) << "endProgress";
    ASSERT_EQ(controller->getProgressWindow(), nullptr) << "endProgress";
    ASSERT_FALSE(platform.call<bool>(10)) << "isModal";

    const uint32_t before = UController::milliseconds();
    // The explicit int32_t fixes the deduced argument type to the one the slot expects.
    platform.call<void>(11, int32_t(50));
    // One millisecond less than the 50 asked for is accepted, since both readings are rounded to
    // whole milliseconds.
    ASSERT_GE(UController::milliseconds() - before, 49u) << "sleep";
    ASSERT_EQ(platform.call<uint32_t>(12), UController::milliseconds()) << "getMilliseconds";

    // Quitting is a request that a loop reads later; the controller stays usable for the remaining
    // slots.
    controller->quit();
    ASSERT_TRUE(platform.call<bool>(13)) << "isQuitting";
    controller->setApplicationActive(false);
    // Both answers are asked for, so a slot that returns a constant cannot pass.
    ASSERT_FALSE(platform.call<bool>(14)) << "isApplicationActive";
    controller->setApplicationActive(true);
    ASSERT_TRUE(platform.call<bool>(14)) << "isApplicationActive";
    ASSERT_TRUE(platform.call<bool>(15)) << "isGUIThread";
    // The state is read, changed and written back whole, so the other input fields keep their
    // values. The same copy is used again below for the held button.
    PlatformInputState input = PlatformInput::get();
    input.userCancel = true;
    PlatformInput::set(input);
    ASSERT_TRUE(platform.call<bool>(16)) << "isUserCancelRequested";
    controller->setKeyModifiers(5);
    ASSERT_EQ(platform.call<int32_t>(17), 5) << "getKeyModifiers";
    // The event layer has decided: the press was the first of two, then not.
    UCarbonEventHandler* events = UCarbonEventHandler::get();
    events->setClickQuery(2);
    ASSERT_TRUE(platform.call<bool>(18)) << "isDoubleClick";
    events->setClickQuery(1);
    ASSERT_FALSE(platform.call<bool>(18)) << "isDoubleClick";
    events->resetClickQuery();
    // The press is dragged and held past the drag delay.
    input.buttons = 1;
    // The button has to be down in the input state as well as in the queued drag events, since the
    // last slot asks about a press that is still held.
    PlatformInput::set(input);
    // The drags are queued before the call because the slot is called directly here, with no event
    // loop running to supply them.
    for (int32_t drag = 0; drag < 2; ++drag)
    {
        PlatformEvent dragged(platformFourCC("mous"), 6);
        dragged.set(UCarbonEventHandler::kMouseButtonParam, UCarbonEventHandler::kMouseButtonType, uint16_t(1));
        PlatformEventLoop::postEvent(dragged);
    }
    ASSERT_TRUE(platform.call<bool>(19)) << "isMouseStillDown";
}

// Counts the clicks it gets.
class ClickView : public UView
{
public:
    explicit ClickView(const FTypes::Rect& frame) : UView(frame) {}
    bool onMouseDown(const FTypes::Point&) override
    {
        ++clicks;
        // True means that the view took the click.
        return true;
    }
    int32_t clicks = 0;
};

// Queues a click and then a drawing request, pumps, and looks at what is left. The click was first
// in the queue, so the pump must pass over it to reach the drawing request behind it.
TEST_F(PlatformStartUpTest, ProcessEventsPumpsDrawingAndLeavesAClickForTheLoopThatReadsEvents)
{
    UDocWindow* window = new UDocWindow(FTypes::Rect(40, 60, 240, 160), 0, "pump");
    window->show();
    ClickView* view = new ClickView(FTypes::Rect(10, 10, 60, 60));
    window->addChild(view);
    PlatformWindow* native = window->getNativeWindow();
    ASSERT_NE(native, nullptr);

    // What a long operation pumps for meets a click and a drawing request.
    PlatformEvent click = eventtest::eventAt("mous", 1, window, 30, 30);
    // Without a target the event would not be bound to this window, and its handlers might not see
    // it.
    click.setTarget(&native->getEventTarget());
    PlatformEventLoop::postEvent(click);
    PlatformEvent draw(platformFourCC("wind"), 2);
    draw.setTarget(&native->getEventTarget());
    PlatformEventLoop::postEvent(draw);
    // Further rounds show that a repeated pump does not take the click either once the drawing
    // request is gone.
    for (int round = 0; round < 3; ++round)
        EXPECT_EQ(controller->processEvents(), 1);
    EXPECT_EQ(view->clicks, 0) << "no click in the middle of the operation";
    ASSERT_EQ(PlatformEventLoop::countEvents(), 1) << "the drawing request went";
    PlatformEvent left;
    // The last argument, false, leaves the event in the queue. The dispatch below still needs to
    // find it there.
    ASSERT_EQ(PlatformEventLoop::receiveNextEvent({}, 0, left, false), kPlatformEventNoErr);
    EXPECT_TRUE(left.is({platformFourCC("mous"), 1}));

    // The loop that reads events gets it once the operation returned.
    UCarbonEventHandler::get()->dispatchNextEvent();
    EXPECT_EQ(view->clicks, 1);
    window->dispose();
}

// Notes the mouse entering and leaving it.
class HoverView : public UView
{
public:
    // The log is held by reference and shared by both views, which puts their entries in one
    // common order.
    HoverView(const FTypes::Rect& frame, const char* name, std::vector<std::string>& log)
        : UView(frame), label(name), log(log)
    {
    }
    bool onMouseEnter(const FTypes::Point&) override
    {
        log.push_back(label + " enter");
        return true;
    }
    bool onMouseLeave(const FTypes::Point&) override
    {
        log.push_back(label + " leave");
        return true;
    }

private:
    std::string label;
    std::vector<std::string>& log;
};

// The pointer rests on each view for two passes. The second must add nothing, so the log shows one
// entry for each change and not one for each pass.
TEST_F(PlatformStartUpTest, TheIdlePassMovesTheMouseFromViewToView)
{
    UDocWindow* window = new UDocWindow(FTypes::Rect(40, 60, 240, 160), 0, "hover");
    window->show();
    std::vector<std::string> log;
    UView* a = new HoverView(FTypes::Rect(10, 10, 60, 60), "A", log);
    UView* b = new HoverView(FTypes::Rect(100, 10, 150, 60), "B", log);
    window->addChild(a);
    window->addChild(b);

    // The pointer moves without a mouse event: only the idle passes see it.
    for (UView* view : {a, b})
    {
        pointerOver(view);
        for (int pass = 0; pass < 2; ++pass)
        {
            // Moves the manual clock on by 20 ms, so that the next idle pass is due; real time
            // does not count here.
            PlatformClock::setManualNanos(PlatformClock::nowNanos() + 20000000ull);
            controller->idle();
        }
    }
    // There is no "B leave", because the log is compared while the pointer is still over B and the
    // window still exists.
    EXPECT_EQ(log, (std::vector<std::string>{"A enter", "A leave", "B enter"}));
    window->dispose();
}

// The first pass follows the loss of the front window, the second an activation asked for by hand.
// One message after both shows that a window already active is not activated again.
TEST_F(PlatformStartUpTest, TheIdlePassActivatesTheWindowLeftInFrontOnce)
{
    UDocWindow* back = new UDocWindow(FTypes::Rect(40, 60, 240, 160), 0, "back");
    back->show();
    TestController log;
    back->setController(&log);
    UDocWindow* front = new UDocWindow(FTypes::Rect(80, 100, 280, 200), 0, "front");
    front->show();
    // Takes the highlight away natively, so that finding it later can only be due to the idle
    // pass.
    back->getNativeWindow()->setHilited(false);
    // Drops the messages sent while the windows were set up, leaving the list to the passes below.
    log.names.clear();

    // The front window goes: the next pass shows the one behind as active
    // and makes it the active window; another pass for the same plane
    // leaves an active window alone.
    front->dispose();
    for (int pass = 0; pass < 2; ++pass)
    {
        // The first pass has its activation pending from the front window's end; the second needs
        // a new request or it would have nothing to decide.
        if (pass == 1)
            controller->setPendingActivation(UDesktop::kTopPlane);
        PlatformClock::setManualNanos(PlatformClock::nowNanos() + 20000000ull);
        controller->idle();
        EXPECT_TRUE(back->getNativeWindow()->isHilited()) << pass;
        EXPECT_EQ(UWindow::getActiveWindow(), back) << pass;
        EXPECT_EQ(log.names, std::vector<std::string>{"MsgWindowOnActivate"}) << pass;
    }
    // The test controller is a local object, so the window has to let go of it before it is
    // disposed of.
    back->setController(nullptr);
    back->dispose();
}

// The run without a progress is the counterpart: the same idle pass must then leave both events in
// the queue.
TEST_F(PlatformStartUpTest, WhileAProgressRunsEachIdlePassHandlesOneEventForItsDialog)
{
    for (bool progress : {false, true})
    {
        SCOPED_TRACE(progress);
        if (progress)
        {
            ASSERT_EQ(controller->beginProgress("Working"), kResultOk);
        }
        // What the progress dialog's showing queued goes first.
        PlatformEvent left;
        // The last argument, true, removes what it finds. In the second run this also clears the
        // two events that the first one left behind.
        while (PlatformEventLoop::receiveNextEvent({}, 0, left, true) == kPlatformEventNoErr)
        {
        }
        PlatformEvent event(platformFourCC("appl"), 1);
        event.setTarget(&PlatformEventTarget::application());
        PlatformEventLoop::postEvent(event);
        // Two events are queued so that handling exactly one can be told from emptying the queue.
        PlatformEventLoop::postEvent(event);
        PlatformClock::setManualNanos(PlatformClock::nowNanos() + 20000000ull);
        controller->idle();
        EXPECT_EQ(PlatformEventLoop::countEvents(), progress ? 1 : 2);
        if (progress)
        {
            EXPECT_EQ(controller->endProgress(), kResultOk);
        }
    }
}

// Adds one item to the context menus it is asked for and logs what it gets.
class MenuView : public UView
{
public:
    explicit MenuView(const FTypes::Rect& frame) : UView(frame) {}
    int32_t handleMessage(FMessage* message) override
    {
        if (message->isName("ContextMenu"))
        {
            if (auto* menu = cmCast<UContextMenu>(message->getObject("ContextMenu")))
                menu->addCommandItem("Rename", kRenameTag, this);
            return 0;
        }
        // The tag is noted and the message then goes on to the base class, unlike the request for
        // the menu above.
        if (message->isName("MenuSelect"))
            chosen.push_back(int32_t(message->getInt("Tag")));
        return UView::handleMessage(message);
    }
    static constexpr int32_t kRenameTag = 7;
    std::vector<int32_t> chosen;
};

// Press and release are dispatched one after the other, and a scripted responder answers in place
// of a user. The view first fills the menu and then receives the choice, so its list proves the
// whole round trip.
TEST_F(PlatformStartUpTest, ASecondaryClickThatNothingTakesPopsUpTheViewsContextMenu)
{
    ScriptedMenuResponder responder;
    UDocWindow* window = new UDocWindow(FTypes::Rect(40, 60, 240, 160), 0, "menus");
    window->show();
    MenuView* view = new MenuView(FTypes::Rect(10, 10, 60, 60));
    window->addChild(view);
    PlatformWindow* native = window->getNativeWindow();
    ASSERT_NE(native, nullptr);

    // The first item of the menu that pops up is chosen: the view's own.
    responder.choose(1);
    pointerOver(window, 30, 30);
    for (uint32_t kind : {1u, 2u})
    {
        // The secondary button is down for the press and up for the release.
        PlatformInputState input = PlatformInput::get();
        // The mask of held buttons has 4 for the secondary button, while the event's own parameter
        // numbers that button 2. Both have to describe the same click.
        input.buttons = kind == 1 ? 4 : 0;
        PlatformInput::set(input);
        PlatformEvent event = eventtest::eventAt("mous", kind, window, 30, 30);
        event.set(UCarbonEventHandler::kMouseButtonParam, UCarbonEventHandler::kMouseButtonType, uint16_t(2));
        event.setTarget(&native->getEventTarget());
        PlatformEventLoop::postEvent(event);
        UCarbonEventHandler::get()->dispatchNextEvent();
    }
    // Exactly one request for the two events together: a click must not open a menu on its press
    // and another on its release.
    ASSERT_EQ(responder.requests.size(), 1u);
    EXPECT_EQ(view->chosen, std::vector<int32_t>{MenuView::kRenameTag});
    window->dispose();
}

// Logs the presses it gets and offers an item in its context menus.
class PressedView : public UView
{
public:
    explicit PressedView(const FTypes::Rect& frame) : UView(frame) {}
    using UView::setFlag;
    bool onMouseDown(const FTypes::Point&) override
    {
        ++presses;
        return true;
    }
    int32_t handleMessage(FMessage* message) override
    {
        if (message->isName("ContextMenu"))
            if (auto* menu = cmCast<UContextMenu>(message->getObject("ContextMenu")))
                menu->addCommandItem("Rename", 7, this);
        // Answers 0 to whatever it is asked, including the menu request it has just served, so the
        // sender does not take the message as finished here.
        return 0;
    }
    int32_t presses = 0;
};

// The three cases follow the order in which a secondary click is offered: to the view, to the
// window's controller, then as a context menu. In each, the first taker keeps the later ones from
// seeing it.
TEST_F(PlatformStartUpTest, AControlClickIsTheWindowsSecondaryClick)
{
    struct Case
    {
        const char* name;
        bool viewTakesSecondaryClicks;
        // An answer other than 0 tells the window that the controller has taken the click, so no
        // menu follows.
        int32_t rightMouseClickAnswer;  // the window controller's, 0 without one
        int32_t presses;
        size_t menus;
    };
    const std::vector<Case> cases = {
        {"a view that takes secondary clicks gets the press", true, 0, 1, 0},
        {"else the controller's RightMouseClick", false, 1, 0, 0},
        {"else the Popup Menu", false, 0, 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new responder for each case starts with no requests, so the count below belongs to
        // this case alone.
        ScriptedMenuResponder responder;
        if (c.menus)
            responder.choose(0);
        UDocWindow* window = new UDocWindow(FTypes::Rect(40, 60, 240, 160), 0, "menus");
        window->show();
        PressedView* view = new PressedView(FTypes::Rect(10, 10, 60, 60));
        view->setFlag(UView::kTakesSecondaryClick, c.viewTakesSecondaryClicks);
        // The clicked view could take the focus, so the focus staying elsewhere is a real result
        // and not a matter of a view that refuses it.
        view->setWantsFocus(true);
        window->addChild(view);
        UView* focused = new UView(FTypes::Rect(100, 10, 150, 60));
        focused->setWantsFocus(true);
        window->addChild(focused);
        controller->setFocusView(focused);
        TestController windowController;
        // The controller is attached only in the case that expects its answer; in the others the
        // click meets a window without one.
        if (c.rightMouseClickAnswer)
        {
            windowController.answers = {{"RightMouseClick", c.rightMouseClickAnswer}};
            window->setController(&windowController);
        }
        // The primary button with the control key, as the window system
        // reports a control-click.
        pointerOver(window, 30, 30);
        PlatformInputState input = PlatformInput::get();
        // The primary button is the one held. What makes the click secondary is the control flag
        // in the event's modifiers.
        input.buttons = 1;
        PlatformInput::set(input);
        PlatformEvent event = eventtest::eventAt("mous", 1, window, 30, 30);
        event.set(UCarbonEventHandler::kKeyModifiersParam, UCarbonEventHandler::kUInt32Type, uint32_t(0x1000));
        event.setTarget(&window->getNativeWindow()->getEventTarget());
        PlatformEventLoop::postEvent(event);
        UCarbonEventHandler::get()->dispatchNextEvent();
        // The input state is shared by the cases, so the button is let go before the next one
        // begins.
        input.buttons = 0;
        PlatformInput::set(input);
        EXPECT_EQ(view->presses, c.presses);
        EXPECT_EQ(responder.requests.size(), c.menus);
        EXPECT_EQ(std::count(windowController.names.begin(), windowController.names.end(), "RightMouseClick"),
                  c.rightMouseClickAnswer ? 1 : 0);
        EXPECT_EQ(controller->getFocusView(), focused) << "a secondary click moves no focus";
        // The window outlives this step while the controller is a local of the loop body, so it is
        // detached first.
        window->setController(nullptr);
        window->dispose();
    }
}

// The first two cases differ in nothing but the modifier flags, so the control key alone decides
// whether the focus moves.
TEST_F(PlatformStartUpTest, OnlyAPrimaryClickMovesTheFocusToTheViewUnderIt)
{
    struct Case
    {
        const char* name;
        uint32_t heldButtons;
        uint16_t eventButton;
        uint32_t modifiers;  // the window system's flags
        bool focusMoves;
    };
    const std::vector<Case> cases = {
        {"primary click", 1, 1, 0, true},
        {"control-click: the primary button held, a secondary click", 1, 1, 0x1000, false},
        {"right click", 4, 2, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UDocWindow* window = new UDocWindow(FTypes::Rect(40, 60, 240, 160), 0, "focus");
        window->show();
        // The view under the click takes secondary clicks too, so every
        // click reaches it through the window's view dispatch.
        PressedView* clicked = new PressedView(FTypes::Rect(10, 10, 60, 60));
        clicked->setFlag(UView::kTakesSecondaryClick, true);
        clicked->setWantsFocus(true);
        window->addChild(clicked);
        UView* focused = new UView(FTypes::Rect(100, 10, 150, 60));
        focused->setWantsFocus(true);
        window->addChild(focused);
        // The focus starts on a third party to the click, so that both moving and staying can be
        // seen afterwards.
        controller->setFocusView(focused);

        pointerOver(window, 30, 30);
        PlatformInputState input = PlatformInput::get();
        input.buttons = c.heldButtons;
        PlatformInput::set(input);
        PlatformEvent event = eventtest::eventAt("mous", 1, window, 30, 30);
        event.set(UCarbonEventHandler::kMouseButtonParam, UCarbonEventHandler::kMouseButtonType, c.eventButton);
        event.set(UCarbonEventHandler::kKeyModifiersParam, UCarbonEventHandler::kUInt32Type, c.modifiers);
        event.setTarget(&window->getNativeWindow()->getEventTarget());
        PlatformEventLoop::postEvent(event);
        UCarbonEventHandler::get()->dispatchNextEvent();
        input.buttons = 0;
        PlatformInput::set(input);
        // The press arrives in all three cases, so a focus that stays put cannot be explained by a
        // click that got lost.
        EXPECT_EQ(clicked->presses, 1);
        EXPECT_EQ(controller->getFocusView(), c.focusMoves ? static_cast<UView*>(clicked) : focused);
        window->dispose();
    }
}

// Notes the text of a value each time the skin's handler runs.
class TextAtStart : public UIEventHandler
{
public:
    // Keeps a plain pointer to the value and a reference to the log; both have to outlive the
    // handler's last run.
    TextAtStart(UValue* value, std::vector<std::string>& log) : value(value), log(log) {}
    void start() override
    {
        FString text;
        // The text is read when the handler runs and not when it is installed, which is what shows
        // whether the commit came before it.
        value->toString(text);
        log.push_back(text.text() ? text.text() : "");
        finished();
    }

private:
    UValue* value;
    std::vector<std::string>& log;
};

// The field holds "new" as typed text while the value still says "old". What the handler reads
// therefore tells whether the edit was committed by then, and an empty list tells that no handler
// ran.
TEST_F(PlatformStartUpTest, TheSkinHandlersOfAClickComeAfterTheEditsCommitAndNotWhileAViewTracks)
{
    struct Case
    {
        const char* name;
        uint32_t kind;  // 1 press, 2 release
        bool tracking;
        std::vector<std::string> seen;
    };
    // The press outside the field commits, so its handler reads "new". The release commits nothing
    // and reads "old". With tracking on, neither handler runs.
    const std::vector<Case> cases = {
        {"a press beside the edit: the text is committed first", 1, false, {"new"}},
        {"a press while a view tracks the mouse", 1, true, {}},
        {"a release while a view tracks the mouse", 2, true, {}},
        {"a release (the edit stays open)", 2, false, {"old"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UDocWindow* window = new UDocWindow(FTypes::Rect(40, 60, 340, 260), 0, "skin events");
        window->show();
        CmRef<UStringValue> value = CmRef<UStringValue>::adopt(new UStringValue("old"));
        UTextEdit* field = new UTextEdit(FTypes::Rect(10, 10, 110, 30), UTextDisplay::kSizeDisplay, value.get(), "", 0);
        window->addChild(field);
        // The click at 50, 90 lies in this view, which reaches from 60 to 120 down, and well below
        // the field, which ends at 30.
        UView* target = new UView(FTypes::Rect(10, 60, 110, 120));
        window->addChild(target);
        std::vector<std::string> seen;
        UIEventCollection::get().setHandler(target, UIEventCollection::kMouseDown, new TextAtStart(value.get(), seen));
        // Both handlers are installed in every case, so an empty list cannot come from a missing
        // handler.
        UIEventCollection::get().setHandler(target, UIEventCollection::kMouseUp, new TextAtStart(value.get(), seen));
        // The edit is open and holds the input.
        controller->setFocusView(field);
        // The keys below go to the view that captures the input. Without this check a failed focus
        // change would look like a missing commit.
        ASSERT_EQ(controller->getCaptureView(), field);
        controller->routeKeyDown(UKeyCode('n', 0, 0));
        controller->routeKeyDown(UKeyCode('e', 0, 0));
        controller->routeKeyDown(UKeyCode('w', 0, 0));

        // Set after the typing and just before the click, so it bears on the mouse event alone.
        controller->setMouseTracking(c.tracking);
        PlatformEvent event = eventtest::eventAt("mous", c.kind, window, 50, 90);
        event.setTarget(&window->getNativeWindow()->getEventTarget());
        PlatformEventLoop::postEvent(event);
        UCarbonEventHandler::get()->dispatchNextEvent();
        // The controller carries over to the next case, so tracking is switched off before
        // anything else runs.
        controller->setMouseTracking(false);
        EXPECT_EQ(seen, c.seen);
        window->dispose();
    }
}

// The front window is checked before and after the entry is selected, so the change of order must
// come from the menu entry itself.
TEST_F(PlatformStartUpTest, ABackWindowsWindowMenuEntryBringsItToTheFront)
{
    UDocWindow* back = new UDocWindow(FTypes::Rect(40, 60, 240, 160), 0, "back");
    back->show();
    UDocWindow* front = new UDocWindow(FTypes::Rect(80, 100, 280, 200), 0, "front");
    front->show();
    ASSERT_EQ(UDesktop::get()->getFrontWindowOfTopPlane(), front);

    CmRef<UMenuBar> bar = CmRef<UMenuBar>::adopt(new UMenuBar);
    ASSERT_TRUE(bar->createWindowMenu());
    bar->addWindow(back);
    bar->addWindow(front);
    UMenu* menu = bar->getWindowMenu();
    UMenuItem* entry = nullptr;
    // The entry is found by its target and not by position, since the menu may hold items besides
    // the windows.
    for (int32_t index = 0; index < menu->countItems(); ++index)
        if (menu->getItem(index)->getTarget() == static_cast<CmObject*>(back))
            entry = menu->getItem(index);
    ASSERT_NE(entry, nullptr);
    entry->select();
    EXPECT_EQ(UDesktop::get()->getFrontWindowOfTopPlane(), back);

    // Both windows leave the menu before they are disposed of, so that no entry keeps a target
    // that is gone.
    bar->removeWindow(front);
    bar->removeWindow(back);
    front->dispose();
    back->dispose();
}

}  // namespace

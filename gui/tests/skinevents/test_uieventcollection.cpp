// The UI event collection: hover tracking, the modal-window filter, the
// innermost press target, handler replacement and the animation executor.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/object/cmref.h"
#include "gui/animation/uanimation.h"
#include "gui/bitmaps/uanimatedbitmap.h"
#include "gui/skinevents/uanimationexecutor.h"
#include "gui/skinevents/uieventcollection.h"
#include "gui/skinevents/uieventhandler.h"
#include "gui/views/uview.h"
#include "gui/windows/uwindowhooks.h"
#include "platform/events/platformclock.h"
#include "platform/events/platformeventloop.h"

namespace
{

// Writes "<name>:start" / "<name>:stop" / "<name>:end" into a shared log.
class LoggingHandler : public UIEventHandler
{
public:
    // The optional flag lets a test see when the collection destroys the handler; a null pointer
    // means nobody is watching.
    LoggingHandler(std::vector<std::string>& log, std::string name, bool* destroyed = nullptr)
        : log(log), name(std::move(name)), destroyed(destroyed)
    {
    }
    ~LoggingHandler() override
    {
        if (destroyed)
            *destroyed = true;
    }
    void start() override { log.push_back(name + ":start"); }
    // A stop at once is logged as ":kill", a mere request to end as ":stop". The handler does not
    // report back that it has ended, so it still counts as running afterwards.
    void stop(bool atOnce) override { log.push_back(name + (atOnce ? ":kill" : ":stop")); }

    std::vector<std::string>& log;
    std::string name;
    bool* destroyed;
};

// Stands in for the platform's answer about the modal window. The member can be changed during a
// test to move modality to another view.
class FixedModalWindow : public IWindowPlatformHook
{
public:
    explicit FixedModalWindow(UView* modal) : modal(modal) {}
    UView* getModalWindow() override { return modal; }
    bool setMouseTracking(bool) override { return false; }
    bool isMouseTracking() override { return false; }
    UView* modal;
};

// A window-like root 200 x 100: A (0..50) holding A1 (10..30), B (100..150).
class UIEventCollectionTest : public ::testing::Test
{
protected:
    // The tree takes over the children's creation references, so a, a1 and b are plain pointers
    // that stay valid while they remain under root.
    void SetUp() override
    {
        root = CmRef<UView>::adopt(new UView(FTypes::Rect(0, 0, 200, 100), "root"));
        a = new UView(FTypes::Rect(0, 0, 50, 50), "a");
        a1 = new UView(FTypes::Rect(10, 10, 30, 30), "a1");
        b = new UView(FTypes::Rect(100, 0, 150, 50), "b");
        root->addChild(a);
        a->addChild(a1);
        root->addChild(b);
    }
    // The collection is declared before root and so is destroyed after it; the views are taken out
    // here, while they still exist. b is null after a test that has released it.
    void TearDown() override
    {
        for (UView* view : {a, a1, b, root.get()})
            events.removeView(view);
    }
    // The new handler passes into the collection's ownership and must not be released by the test.
    void handle(UView* view, int32_t event, const std::string& name)
    {
        events.setHandler(view, event, new LoggingHandler(log, name));
    }

    UIEventCollection events;
    CmRef<UView> root;
    UView* a = nullptr;
    UView* a1 = nullptr;
    UView* b = nullptr;
    std::vector<std::string> log;
};

}  // namespace

TEST_F(UIEventCollectionTest, HoverRunsOverAndOutOncePerCrossing)
{
    handle(a, UIEventCollection::kMouseOver, "a-over");
    handle(a, UIEventCollection::kMouseOut, "a-out");
    struct Step
    {
        FTypes::Point where;
        std::vector<std::string> expected;
    };
    // The steps build on each other, as the hover state carries over. At 120,20 the mouse is over
    // b, which has no handlers, so only the leaving of a is seen; 170,80 lies on the root alone.
    // Since an entry runs one handler at a time, the earlier one is killed before the next starts.
    const Step steps[] = {
        {FTypes::Point(40, 40), {"a-over:start"}},
        {FTypes::Point(45, 45), {}},
        {FTypes::Point(120, 20), {"a-over:kill", "a-out:start"}},
        {FTypes::Point(130, 30), {}},
        {FTypes::Point(170, 80), {}},
        {FTypes::Point(40, 40), {"a-out:kill", "a-over:start"}},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(std::to_string(step.where.x) + "," + std::to_string(step.where.y));
        // Cleared for each step, so that the expected list names only what this move caused.
        log.clear();
        events.onMouseMove(root.get(), step.where);
        EXPECT_EQ(log, step.expected);
    }
    // Without a handler for the crossing, the running one is asked to end.
    events.setHandler(a, UIEventCollection::kMouseOut, nullptr);
    log.clear();
    // a-over is still running from the last step at 40,40. With no out handler to replace it, it
    // gets the softer ":stop" instead of ":kill".
    events.onMouseMove(root.get(), FTypes::Point(120, 20));
    EXPECT_EQ(log, (std::vector<std::string>{"a-over:stop"}));
    // The mouse was last over b, so no hovered view may remain once b is taken out.
    events.removeView(b);
    EXPECT_EQ(events.getHoveredView(), nullptr);
}

TEST_F(UIEventCollectionTest, PressesRunTheInnermostEntryAndAModalWindowSilencesOthers)
{
    handle(a, UIEventCollection::kMouseDown, "a-down");
    handle(a1, UIEventCollection::kMouseDown, "a1-down");
    handle(a1, UIEventCollection::kMouseUp, "a1-up");
    // 15,15 lies in both a and a1, and only the inner a1 answers. 45,45 is in a alone and runs
    // a-down, while 120,20 falls on b, which has no handler and logs nothing.
    events.onMouseDown(root.get(), FTypes::Point(15, 15));
    events.onMouseUp(root.get(), FTypes::Point(15, 15));
    events.onMouseDown(root.get(), FTypes::Point(45, 45));
    events.onMouseDown(root.get(), FTypes::Point(120, 20));
    // A new handler of the same entry stops the running one at once.
    EXPECT_EQ(log, (std::vector<std::string>{"a1-down:start", "a1-down:kill", "a1-up:start", "a-down:start"}));

    // A view outside the tree: while it is modal, nothing under root may react to a press or a
    // move.
    UView other(FTypes::Rect(0, 0, 10, 10), "modal");
    FixedModalWindow modal(&other);
    // The hook table is global, so the earlier hook is put back below, before the local modal
    // object goes out of scope.
    IWindowPlatformHook* saved = UWindowHooks::get().platform;
    UWindowHooks::get().platform = &modal;
    log.clear();
    events.onMouseDown(root.get(), FTypes::Point(15, 15));
    events.onMouseMove(root.get(), FTypes::Point(15, 15));
    EXPECT_TRUE(log.empty());
    // With the root itself modal its descendants react again. a1-up was still running from before,
    // hence the ":kill" ahead of the new start.
    modal.modal = root.get();
    events.onMouseDown(root.get(), FTypes::Point(15, 15));
    UWindowHooks::get().platform = saved;
    EXPECT_EQ(log, (std::vector<std::string>{"a1-up:kill", "a1-down:start"}));
}

TEST_F(UIEventCollectionTest, EntriesOwnTheirHandlersAndFollowTheirViews)
{
    bool firstGone = false;
    bool secondGone = false;
    events.setHandler(b, UIEventCollection::kSwitchOn, new LoggingHandler(log, "first", &firstGone));
    events.setHandler(b, UIEventCollection::kSwitchOn, new LoggingHandler(log, "second", &secondGone));
    EXPECT_TRUE(firstGone) << "replacing a handler releases the earlier one";
    EXPECT_FALSE(secondGone);
    // An event number that must not disturb the others: firing the switch-on event afterwards
    // still logs "second:start" and nothing of "bad".
    events.setHandler(b, 6, new LoggingHandler(log, "bad"));
    EXPECT_TRUE(events.fire(b, UIEventCollection::kSwitchOn));
    // The result tells whether anything was there to run; a never received a handler.
    EXPECT_FALSE(events.fire(a, UIEventCollection::kSwitchOn));
    EXPECT_EQ(log, (std::vector<std::string>{"second:start"}));
    root->removeChild(b);
    b->release();
    b = nullptr;
    EXPECT_FALSE(events.hasEntry(b));
    events.removeView(b);
}

namespace
{
// Steps a given number of times, then ends.
class CountingAnimation : public UAnimation
{
public:
    CountingAnimation(UView* view, int32_t ticks) : UAnimation(view, 10), ticks(ticks) {}
    // The count goes up before the stop request is looked at, so the step that obeys a request is
    // counted as well.
    bool step() override { return ++steps < ticks && !isStopRequested(); }
    int32_t ticks;
    int32_t steps = 0;
};
}  // namespace

TEST_F(UIEventCollectionTest, AnAnimationHandlerPlaysOnTheManualClockAndReportsItsEnd)
{
    // Drops what earlier tests left in the loop; from the next line on, time moves only through
    // advanceClock.
    PlatformEventLoop::reset();
    PlatformClock::ManualScope clock;
    CountingAnimation* animation = new CountingAnimation(a, 3);
    UAnimatedBitmap* bitmap = nullptr;
    // The entry owns the executor, so this pointer can be used until the handler is replaced or
    // the view removed. The bitmap is optional and null here.
    UAnimationExecutor* executor = new UAnimationExecutor(animation, bitmap);
    events.setHandler(a, UIEventCollection::kSwitchOn, executor);
    EXPECT_TRUE(events.fire(a, UIEventCollection::kSwitchOn));
    EXPECT_TRUE(animation->isRunning());
    // Five ticks for three steps, so a missed end would show as a higher count.
    for (int i = 0; i < 5; ++i)
        PlatformEventLoop::advanceClock(0.01);
    EXPECT_EQ(animation->steps, 3);
    EXPECT_FALSE(animation->isRunning());
    EXPECT_EQ(executor->getEntry()->getCurrent(), nullptr) << "the entry learns that nothing runs";

    // Switching off without a handler asks a running animation to end.
    animation->steps = 0;
    // Too many steps for two ticks to use up, so the animation can only end through the request.
    animation->ticks = 100;
    EXPECT_TRUE(events.fire(a, UIEventCollection::kSwitchOn));
    // True although no switch-off handler exists, because the entry had a running handler to ask.
    EXPECT_TRUE(events.fire(a, UIEventCollection::kSwitchOff));
    // The request takes effect when step() next runs, so time has to pass before the animation
    // ends.
    PlatformEventLoop::advanceClock(0.01);
    PlatformEventLoop::advanceClock(0.01);
    EXPECT_FALSE(animation->isRunning());
    EXPECT_LT(animation->steps, 100);
}

// Tool tips on the manual clock: the collection's wait, the help tag in the
// tool-tip sink, hiding, and the tool-tip display's "tipValue".

#include <gtest/gtest.h>

#include <string>

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/keys/ukeycode.h"
#include "gui/shell/ucontroller.h"
#include "gui/tooltips/utooltipcollection.h"
#include "gui/tests/windows/windowtesthelpers.h"
#include "gui/tooltips/utooltipdisplay.h"
#include "gui/values/texts/ustringvalue.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/udocwindow.h"
#include "platform/events/platformclock.h"
#include "platform/events/platforminput.h"
#include "platform/windows/platformscreens.h"

namespace
{

// A view whose text depends on the pointer: "left" or "right" of its middle.
class SidedView : public UView
{
public:
    using UView::UView;
    bool getTooltip(FTypes::String& out, const FTypes::Point& where) override
    {
        out = where.x < getWidth() / 2 ? "left" : "right";
        return true;
    }
    bool hasTooltip() override { return true; }
};

// Public: the cases of a table act on the fixture.
class ToolTipTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22);
        controller = new UController;
        window = new UDocWindow(FTypes::Rect(100, 100, 400, 300), 0, "doc");
        window->show();
        outer = new UView(FTypes::Rect(10, 10, 210, 160));
        outer->setTooltip("outer");
        inner = new UView(FTypes::Rect(20, 20, 80, 80));
        inner->setTooltip("inner");
        outer->addChild(inner);
        plain = new UView(FTypes::Rect(220, 10, 280, 60));
        window->addChild(outer);
        window->addChild(plain);
        at(1000);
    }
    void TearDown() override
    {
        window->dispose();
        delete controller;
    }
    // The pointer goes to the view's local point and the move is routed, as
    // the event layer routes a mouse event: it records the pointer as the
    // last mouse position, so the idle passes see no further move.
    void move(UView* view, int32_t x = 5, int32_t y = 5)
    {
        const FTypes::Point where = pointerOver(view, x, y);
        controller->setLastMousePosition(where);
        controller->routeMouseMove(where);
    }
    // The clock at ms milliseconds (in whole ticks), then an idle pass.
    void at(uint64_t ms)
    {
        PlatformClock::setManualTicks(ms * 60 / 1000);
        controller->idle();
    }
    static void press(uint32_t buttons)
    {
        PlatformInputState state = PlatformInput::get();
        state.buttons = buttons;
        PlatformInput::set(state);
    }
    static const PlatformHelpTag& tag() { return PlatformInput::getHelpTag(); }
    static UToolTipCollection& tips() { return UToolTipCollection::get(); }

    PlatformScreens::Scope screens;
    PlatformInput::Scope input;
    PlatformClock::ManualScope clock;
    UController* controller = nullptr;
    UDocWindow* window = nullptr;
    UView* outer = nullptr;
    UView* inner = nullptr;
    UView* plain = nullptr;
};

}  // namespace

TEST_F(ToolTipTest, TheTagShowsAfterTheRestOverTheInnermostView)
{
    move(inner);
    EXPECT_EQ(tips().getState(), UToolTipCollection::kWaiting);
    EXPECT_EQ(tips().getCandidate(), inner) << "the inner of two views with texts";

    // 600 ms of rest are not yet more than the delay; a move restarts it.
    at(1600);
    EXPECT_FALSE(tag().shown);
    move(inner, 6, 5);
    at(2200);
    EXPECT_FALSE(tag().shown);
    at(2217);
    ASSERT_TRUE(tag().shown);
    EXPECT_EQ(tag().text, "inner");
    FTypes::Point origin(0, 0);
    inner->localToScreen(origin);
    EXPECT_EQ(tag().left, origin.x);
    EXPECT_EQ(tag().top, origin.y);
    EXPECT_EQ(tag().right, origin.x + 60);
    EXPECT_EQ(tag().bottom, origin.y + 60);
    EXPECT_EQ(tips().getState(), UToolTipCollection::kShown);
    EXPECT_EQ(tips().getShownView(), inner);

    // Moving on the same view keeps the tag; onto the outer view it goes
    // and the wait starts for that view; where no text is, it all stops.
    move(inner, 9, 9);
    EXPECT_TRUE(tag().shown);
    move(outer, 150, 100);
    EXPECT_FALSE(tag().shown);
    EXPECT_EQ(tips().getCandidate(), outer);
    EXPECT_EQ(tips().getState(), UToolTipCollection::kWaiting);
    move(plain);
    EXPECT_EQ(tips().getState(), UToolTipCollection::kNothingPending);
    at(4000);
    EXPECT_FALSE(tag().shown);
}

TEST_F(ToolTipTest, RestingWithAButtonHeldCountsAsShownWithoutATag)
{
    press(1);
    move(inner);
    at(1700);
    EXPECT_FALSE(tag().shown);
    EXPECT_EQ(tips().getState(), UToolTipCollection::kShown);
    EXPECT_EQ(tips().getShownView(), inner);

    // Released, the same view still shows nothing until the pointer leaves.
    press(0);
    move(inner, 7, 7);
    at(2500);
    EXPECT_FALSE(tag().shown);
    move(plain);
    move(inner);
    at(3500);
    EXPECT_TRUE(tag().shown);
}

TEST_F(ToolTipTest, HidingClickingOrDestroyingTheViewTakesTheTagAway)
{
    const struct
    {
        const char* name;
        void (*action)(ToolTipTest& test);
        // A click ends with a move routed where the pointer rests, which
        // starts a new wait; the button held keeps the tag away.
        UToolTipCollection::State pending = UToolTipCollection::kNothingPending;
    } cases[] = {
        {"the view is hidden", [](ToolTipTest& test) { test.inner->hide(); }},
        {"its parent is hidden", [](ToolTipTest& test) { test.outer->hide(); }},
        {"a click is routed",
         [](ToolTipTest& test)
         {
             FTypes::Point point(5, 5);
             press(1);
             test.controller->routeMouseDown(test.inner->localToScreen(point));
         },
         UToolTipCollection::kWaiting},
        {"a key is routed", [](ToolTipTest& test) { test.controller->routeKeyDown(UKeyCode('a')); }},
        {"the view is destroyed",
         [](ToolTipTest& test)
         {
             test.outer->removeChild(test.inner);
             test.inner->release();
             test.inner = nullptr;
         }},
    };
    uint64_t now = 1000;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (!inner)
        {
            inner = new UView(FTypes::Rect(20, 20, 80, 80));
            inner->setTooltip("inner");
            outer->addChild(inner);
        }
        outer->show();
        inner->show();
        move(plain);
        move(inner);
        at(now += 700);
        ASSERT_TRUE(tag().shown);
        c.action(*this);
        EXPECT_FALSE(tag().shown);
        EXPECT_EQ(tips().getShownView(), nullptr);
        EXPECT_EQ(tips().getState(), c.pending);
        at(now += 700);
        EXPECT_FALSE(tag().shown);
        press(0);
    }
}

TEST_F(ToolTipTest, OnlyFrontWindowsWithToolTipsOnFeedTheCollection)
{
    controller->setToolTipsEnabled(false);
    move(inner);
    EXPECT_EQ(tips().getState(), UToolTipCollection::kNothingPending);
    controller->setToolTipsEnabled(true);

    UDocWindow* front = new UDocWindow(FTypes::Rect(500, 100, 700, 300), 0, "front");
    front->show();
    ASSERT_FALSE(window->isActive());
    move(inner);
    EXPECT_EQ(tips().getState(), UToolTipCollection::kNothingPending) << "the window behind shows no tips";
    front->dispose();
}

TEST_F(ToolTipTest, AClonedDisplayTakesTheSameStateAndLivesOnItsOwn)
{
    CmRef<UToolTipDisplay> display = CmRef<UToolTipDisplay>::adopt(new UToolTipDisplay);
    SidedView* sided = new SidedView(FTypes::Rect(220, 100, 280, 160));
    window->addChild(sided);
    move(sided, 5, 5);
    display->setFixedRoot(window);
    ASSERT_EQ(display->getView(), sided);

    CmRef<UToolTipDisplay> copy = CmRef<UToolTipDisplay>::adopt(cmCast<UToolTipDisplay>(display->clone()));
    ASSERT_NE(copy.get(), nullptr);
    EXPECT_EQ(copy->getFixedRoot(), display->getFixedRoot());
    EXPECT_EQ(copy->getTipValue(), display->getTipValue());
    EXPECT_EQ(copy->getView(), display->getView());
    EXPECT_EQ(copy->getLastPointer().x, display->getLastPointer().x);
    EXPECT_EQ(copy->getLastPointer().y, display->getLastPointer().y);
    EXPECT_EQ(copy->isIdleReceiver(), display->isIdleReceiver());

    // The original goes: the copy keeps the shared value and its view.
    UStringValue* value = copy->getTipValue();
    display = CmRef<UToolTipDisplay>();
    EXPECT_STREQ(value->getString().text(), "left");
    // The view goes: the copy hears it and lets go of the view.
    window->removeChild(sided);
    sided->release();
    EXPECT_EQ(copy->getView(), nullptr);
    EXPECT_FALSE(copy->isIdleReceiver());
    at(1100);
}

TEST_F(ToolTipTest, TheDisplayPutsTheTextIntoTipValue)
{
    CmRef<UToolTipDisplay> display = CmRef<UToolTipDisplay>::adopt(new UToolTipDisplay);
    UStringValue* value = static_cast<UStringValue*>(display->getValue("tipValue"));
    ASSERT_NE(value, nullptr);
    const auto text = [value] { return std::string(value->getString().text() ? value->getString().text() : ""); };
    EXPECT_EQ(display->getValue("tip"), nullptr);

    move(inner);
    EXPECT_EQ(text(), "inner");

    // A position-dependent text follows the pointer on the idle pass.
    SidedView* sided = new SidedView(FTypes::Rect(220, 100, 280, 160));
    window->addChild(sided);
    move(sided, 5, 5);
    EXPECT_EQ(text(), "left");
    FTypes::Point right(50, 5);
    sided->localToScreen(right);
    PlatformInputState state = PlatformInput::get();
    state.x = right.x;
    state.y = right.y;
    PlatformInput::set(state);
    at(1100);
    EXPECT_EQ(text(), "right");

    // The view going away detaches the display.
    window->removeChild(sided);
    sided->release();
    EXPECT_EQ(display->getView(), nullptr);
    EXPECT_EQ(text(), "");

    // A display fixed to another root ignores this window.
    UDocWindow* other = new UDocWindow(FTypes::Rect(500, 100, 700, 300), 0, "other");
    display->setFixedRoot(other);
    move(inner);
    EXPECT_EQ(text(), "");
    other->dispose();
}

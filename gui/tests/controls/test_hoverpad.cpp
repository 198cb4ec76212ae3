// The hover pad: one hovered control in the program, the hesitation timer,
// text input keeping the hover, the wheel, and the replacement cases that
// must leave no timer or dependent registration behind.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/controls/hoverpad/uhoverpad.h"
#include "gui/shell/ucontroller.h"
#include "gui/tests/dialogs/dialogtesthelpers.h"
#include "gui/values/uvalue.h"
#include "gui/text/utextedit.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/windows/udocwindow.h"
#include "platform/events/platformeventloop.h"

namespace
{

using namespace dialogtest;

// Writes "name=value" for every change its values report.
class Recorder : public CmObject
{
public:
    // The value's tag is its index in names, so a value must be given its tag and its name
    // together, as pad() does. Subjects that are not values are ignored.
    void update(CmObject* subject, int32_t) override
    {
        if (UValue* value = cmCast<UValue>(subject))
            log.push_back(names[value->getTag()] + "=" + std::to_string(value->getValue()));
    }
    CmObject* clone() const override { return nullptr; }
    std::vector<std::string> names;
    std::vector<std::string> log;
};

class HoverPadTest : public DialogFixture
{
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        window = CmRef<UDocWindow>::adopt(new UDocWindow(FTypes::Rect(0, 30, 400, 330), 0, "w"));
        // A second reference beside the one the member adopts: TearDown() calls dispose() first
        // and lets go of the member's own afterwards.
        window->addRef();
    }
    void TearDown() override
    {
        // The hovered pad is shared by the whole program, so it is cleared while the window and
        // the recorder still exist, and the next test starts without one.
        UHoverPad::setHovered(nullptr);
        window->dispose();
        window = nullptr;
        DialogFixture::TearDown();
    }
    // A pad at the rectangle of the window, its value reported as name.
    UHoverPad* pad(const char* name, const FTypes::Rect& rect, uint32_t options)
    {
        CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(0, 1));
        // The tag is the size of names before the push, hence the index the name is about to get:
        // 0 for the first pad, 1 for the second. Swapping the two lines would put the tags one too
        // high.
        value->setController(&recorder, int32_t(recorder.names.size()), false);
        recorder.names.push_back(name);
        UHoverPad* made = new UHoverPad(rect, value.get(), options);
        window->addChild(made);
        return made;
    }
    // Puts the pointer on the view's centre (or far away) and lets ms pass
    // on the manual clock, pumping the event loop.
    void pointAt(UView* view, uint64_t ms)
    {
        // Without a view the point (2000, 2000) lies far outside the window, which ends at (400,
        // 330).
        FTypes::Point where(view ? view->getWidth() / 2 : 2000, view ? view->getHeight() / 2 : 2000);
        if (view)
            view->localToScreen(where);
        const uint64_t now = PlatformClock::nowNanos() / 1000000;
        PlatformInputScript::push({now, 0, where.x, where.y, 0});
        const uint64_t until = now + ms;
        // Runs until the time is up and the script is empty. With ms = 0 the first condition is
        // false at once, and the queued sample alone keeps the loop pumping until it is read.
        while (PlatformClock::nowNanos() / 1000000 < until || PlatformInputScript::remaining() > 0)
            PlatformEventLoop::pump();
    }

    Recorder recorder;
    CmRef<UDocWindow> window;
};

TEST_F(HoverPadTest, EnteringAnotherPadDropsTheFirstBeforeRaisingTheSecondAndTheWheelIsNotHandled)
{
    UHoverPad* a = pad("A", FTypes::Rect(0, 0, 200, 200), 0);
    UHoverPad* b = pad("B", FTypes::Rect(50, 50, 100, 100), 0);
    // B lies inside A and the pointer enters it without leaving A first, so it is B's entry that
    // must send "A=0", and before "B=1".
    a->onMouseEnter(FTypes::Point(1, 1));
    b->onMouseEnter(FTypes::Point(1, 1));
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"A=1", "A=0", "B=1"}));
    EXPECT_EQ(UHoverPad::getHovered(), b);

    FMessage wheel("Wheel");
    wheel.setInt("Axis", UControl::kVerticalAxis);
    wheel.setInt("Delta", 1);
    // An answer of 0 means not handled; the value staying at 1 shows the wheel did not change it
    // either.
    EXPECT_EQ(b->handleMessage(&wheel), 0);
    EXPECT_EQ(b->getValue()->getValue(), 1);

    b->onMouseLeave(FTypes::Point(0, 0));
    EXPECT_EQ(recorder.log.back(), "B=0");
    EXPECT_EQ(UHoverPad::getHovered(), nullptr);
}

TEST_F(HoverPadTest, AHesitatingPadHoversOnlyWhenThePointerIsStillInsideWhenItsTimerFires)
{
    struct Case
    {
        const char* name;
        uint64_t stayMs;  // before leaving (0: never leaves)
        bool pointerInsideAtTick;
        std::vector<std::string> log;
    };
    // The 40 ms stay ends before the 75 ms timer, so leaving cancels it. In the third case no
    // leave event comes at all, and the pad has to notice by itself that the pointer has gone.
    const Case cases[] = {
        {"leaving within 75 ms", 40, false, {}},
        {"staying", 0, true, {"P=1"}},
        {"pointer gone when the timer fires", 0, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        recorder.log.clear();
        // The option is found among other words; the pending timer checked below shows that
        // "hesitate" was understood.
        UHoverPad* p = pad("P", FTypes::Rect(10, 10, 60, 60), UHoverPad::parseOptions("style hesitate"));
        pointAt(p, 0);
        p->onMouseEnter(FTypes::Point(1, 1));
        EXPECT_TRUE(p->hasPendingTimer());
        if (c.stayMs)
        {
            pointAt(p, c.stayMs);
            p->onMouseLeave(FTypes::Point(0, 0));
        }
        // 200 ms is well past the 75 ms, so a timer still pending has fired by the time the log is
        // read.
        pointAt(c.pointerInsideAtTick ? p : nullptr, 200);
        EXPECT_EQ(recorder.log, c.log);
        EXPECT_FALSE(p->hasPendingTimer());
        // Comes after the log is compared, since dropping the hover may report "P=0"; the next
        // round clears the log.
        UHoverPad::setHovered(nullptr);
        window->removeChild(p);
        p->release();
    }
}

TEST_F(HoverPadTest, LeavingDuringTextInputKeepsTheHoverUntilTheTextFieldChanges)
{
    UHoverPad* p = pad("P", FTypes::Rect(10, 10, 60, 60), 0);
    UTextEdit* field = new UTextEdit(FTypes::Rect(100, 10, 200, 30), 1, "text", "field", 100);
    window->addChild(field);
    p->onMouseEnter(FTypes::Point(1, 1));
    // A text field holding the capture is what counts as text input. Leaving the pad now keeps its
    // value at 1 and makes it watch the field instead.
    controller->setCaptureView(field);
    p->onMouseLeave(FTypes::Point(0, 0));
    EXPECT_EQ(p->getValue()->getValue(), 1);
    EXPECT_EQ(UHoverPad::getWatchedTextField(), field);

    // The field's change notice ends the watch and drops the hover that the leave had put off.
    field->changed(0);
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"P=1", "P=0"}));
    EXPECT_EQ(UHoverPad::getWatchedTextField(), nullptr);
    controller->setCaptureView(nullptr);
}

TEST_F(HoverPadTest, ReplacedTimersAndWatchedFieldsLeaveNothingBehindWhenThePadGoes)
{
    // Counted first, because the checks below are about the difference this pad makes, not the
    // total.
    const int32_t timersBefore = PlatformEventLoop::countTimers();
    UHoverPad* p = pad("P", FTypes::Rect(10, 10, 60, 60), UHoverPad::kHesitate);
    UTextEdit* first = new UTextEdit(FTypes::Rect(100, 10, 200, 30), 1, "one", "first", 100);
    UTextEdit* second = new UTextEdit(FTypes::Rect(100, 40, 200, 60), 1, "two", "second", 100);
    window->addChild(first);
    window->addChild(second);

    // A second entry replaces the pending timer.
    p->onMouseEnter(FTypes::Point(1, 1));
    p->onMouseEnter(FTypes::Point(1, 1));
    // One more timer, not two: the second entry must cancel the first one's timer.
    EXPECT_EQ(PlatformEventLoop::countTimers(), timersBefore + 1);

    // A second leave during text input watches the new field only.
    controller->setCaptureView(first);
    p->onMouseLeave(FTypes::Point(0, 0));
    controller->setCaptureView(second);
    p->onMouseLeave(FTypes::Point(0, 0));
    EXPECT_EQ(UHoverPad::getWatchedTextField(), second);
    // A change of the field that was replaced must leave the new watch alone.
    first->changed(0);
    EXPECT_EQ(UHoverPad::getWatchedTextField(), second);
    controller->setCaptureView(nullptr);

    // Gone: no timer ticks and no change notice may reach it.
    window->removeChild(p);
    // Gives up the last reference, so the pad's end has to remove both its timer and its
    // registration with the field.
    p->release();
    EXPECT_EQ(PlatformEventLoop::countTimers(), timersBefore);
    EXPECT_EQ(UHoverPad::getWatchedTextField(), nullptr);
    // Nothing is compared from here on. The notices and the 200 ms would reach the destroyed pad
    // if a registration or a timer had stayed, so the test has only to run through.
    second->changed(0);
    first->changed(0);
    pointAt(nullptr, 200);
}

}  // namespace

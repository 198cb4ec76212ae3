// The UI event collection wired to a window: a switch's press runs its
// "onSwitchon" animation on the manual clock, the window's mouse moves
// drive hovering, and a destroyed view leaves the collection.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/object/cmref.h"
#include "gui/animation/uanimation.h"
#include "gui/controls/buttons/uswitch.h"
#include "gui/skinevents/uanimationexecutor.h"
#include "gui/skinevents/uieventcollection.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "gui/tests/controls/switchtesthelpers.h"
#include "gui/views/uviewhooks.h"
#include "platform/events/platformeventloop.h"

namespace
{

// An animation that counts its own steps. A true result asks for another step, so with ticks at 4
// the first three steps go on and the fourth ends the run.
class TickingAnimation : public UAnimation
{
public:
    TickingAnimation(UView* view, int32_t ticks) : UAnimation(view, 10), ticks(ticks) {}
    bool step() override { return ++steps < ticks; }
    int32_t ticks;
    int32_t steps = 0;
};

// Records starts only. It keeps a reference to the log and the bare name pointer, so both must
// outlive the handler; the tests pass string literals.
class Marker : public UIEventHandler
{
public:
    explicit Marker(std::vector<std::string>& log, const char* name) : log(log), name(name) {}
    void start() override { log.push_back(name); }
    std::vector<std::string>& log;
    const char* name;
};

class SkinEventWiringTest : public controltest::ControlWindow
{
protected:
    // The present hooks are saved before installHooks changes them. The fire hook is cleared
    // before that call too, since clearing it afterwards would also remove one set there.
    void SetUp() override
    {
        ControlWindow::SetUp();
        savedViewHooks = UViewHooks::get();
        previousSleep = USwitchBase::setSleepHook(&switchtest::manualSleep);
        previousFire = USwitchBase::setFireEventHook(nullptr);
        UIEventCollection::installHooks();
    }
    // Undoes SetUp in reverse, with the window last, so that its teardown already runs under the
    // restored hooks.
    void TearDown() override
    {
        UIEventCollection::uninstallHooks();
        USwitchBase::setFireEventHook(previousFire);
        USwitchBase::setSleepHook(previousSleep);
        // Before the controller goes: the saved hooks name its view forgetter,
        // which it takes back out when it is destroyed.
        UViewHooks::get() = savedViewHooks;
        ControlWindow::TearDown();
    }

    UViewHooks savedViewHooks = UViewHooks::get();
    USwitchBase::SleepHook previousSleep = nullptr;
    USwitchBase::FireEventHook previousFire = nullptr;
};

}  // namespace

TEST_F(SkinEventWiringTest, ASwitchPressRunsItsSwitchOnAnimationOnTheManualClock)
{
    switchtest::TimedRecorder recorder;
    CmRef<UIntValue> value = switchtest::recordedValue(recorder, 0, 1, 0);
    USwitch* control = new USwitch(FTypes::Rect(10, 10, 50, 30), value.get(), nullptr, USwitchBase::kOnOff);
    window->addChild(control);
    UIEventCollection& events = UIEventCollection::get();
    TickingAnimation* animation = new TickingAnimation(control, 4);
    // The collection takes over the executor, which in turn drives the animation.
    events.setHandler(control, UIEventCollection::kSwitchOn, new UAnimationExecutor(animation, nullptr));

    // The release at time 20 is queued in advance, because onMouseDown follows the press to its
    // end: the value is already 1 when the call returns.
    PlatformInputScript::push({at(control, 0, 1, 5, 5), at(control, 20, 0, 5, 5)});
    press();
    control->onMouseDown(FTypes::Point(5, 5));
    EXPECT_EQ(value->getValue(), 1);
    EXPECT_TRUE(animation->isRunning());
    // Six advances for four steps; the two spare ones would show an animation that kept stepping
    // after its end.
    for (int i = 0; i < 6; ++i)
        PlatformEventLoop::advanceClock(0.01);
    EXPECT_EQ(animation->steps, 4);
    EXPECT_FALSE(animation->isRunning());

    window->removeChild(control);
    // removeChild leaves the reference with the test, so this release destroys the switch.
    control->release();
    EXPECT_EQ(events.getEntryCount(), 0) << "a destroyed view leaves the collection";
}

TEST_F(SkinEventWiringTest, TheWindowsMouseMovesDriveHovering)
{
    UView* target = new UView(FTypes::Rect(10, 10, 60, 60), "target");
    window->addChild(target);
    std::vector<std::string> log;
    UIEventCollection& events = UIEventCollection::get();
    events.setHandler(target, UIEventCollection::kMouseOver, new Marker(log, "over"));
    events.setHandler(target, UIEventCollection::kMouseOut, new Marker(log, "out"));
    events.setHandler(target, UIEventCollection::kMouseDown, new Marker(log, "down"));
    // The target spans 10 to 60. The second move stays inside and adds nothing, the third leaves,
    // the fourth enters again; no press is sent, so "down" never appears.
    window->onMouseMove(FTypes::Point(20, 20));
    window->onMouseMove(FTypes::Point(25, 25));
    window->onMouseMove(FTypes::Point(200, 150));
    window->onMouseMove(FTypes::Point(20, 20));
    EXPECT_EQ(log, (std::vector<std::string>{"over", "out", "over"}));
    window->removeChild(target);
    // The view is destroyed while the mouse is still over it, so the hovered pointer has to be
    // cleared along with the entry.
    target->release();
    EXPECT_EQ(events.getHoveredView(), nullptr);
    EXPECT_EQ(events.getEntryCount(), 0);
}

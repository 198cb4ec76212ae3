// Film-strip switches under scripted input: frame choice and strip layout,
// the shape test, the per-kind mouse table with tracking and repeats, the
// Return key, "Switch Mouse Down", the value menus and clones.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/object/cmref.h"
#include "base/object/fclassregistry.h"
#include "gui/commands/gaction.h"
#include "gui/commands/gcommandmanager.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/controls/buttons/uswitch.h"
#include "gui/controls/buttons/uvaluemenu.h"
#include "gui/keys/ukeycode.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/umenu.h"
#include "gui/menus/umenuvalue.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "gui/tests/controls/switchtesthelpers.h"
#include "gui/tests/menus/menutesthelpers.h"
#include "gui/tests/values/valuetesthelpers.h"
#include "platform/graphics/platformpixels.h"
#include "testsupport/drawing/recordingdrawdevice.h"

namespace
{

using switchtest::Announcement;
using switchtest::recordedValue;
using switchtest::TimedRecorder;

// Width and height are those of the whole strip; the switch works out the height of one frame from
// its kind. The returned CmRef takes over the bitmap's first reference, so callers never release
// the strip themselves.
CmRef<UDIBitmap> makeStrip(int32_t width, int32_t height)
{
    return CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(width, height), 32));
}

// Every fired switch event, as (view, event).
std::vector<std::pair<UView*, int32_t>> firedEvents;
// The hook is a plain function with no context argument, so the events go to a variable at
// namespace level. The stored view pointers hold no reference and are good only for comparing
// while the switch is alive.
void recordEvent(UView* view, int32_t event)
{
    firedEvents.push_back({view, event});
}

// Fixture that puts a switch in a real window while its fired events are logged and its waits run
// on the manual clock. Both hooks are static on USwitchBase and so shared by all switches, which
// is why they are set and put back around each test.
class SwitchTest : public controltest::ControlWindow
{
protected:
    void SetUp() override
    {
        // The base builds the window that addSwitch needs. The old hooks are kept because setting
        // a new one replaces the one in force.
        ControlWindow::SetUp();
        firedEvents.clear();
        previousHook = USwitchBase::setFireEventHook(&recordEvent);
        // With the sleep hook in place a held Return key or a repeat takes no real time, and the
        // tests can expect exact times such as 130 ms.
        previousSleep = USwitchBase::setSleepHook(&switchtest::manualSleep);
    }
    void TearDown() override
    {
        // Put back even after a failed assertion, since gtest runs TearDown then too; a hook left
        // behind would act in tests that know nothing of it.
        USwitchBase::setFireEventHook(previousHook);
        USwitchBase::setSleepHook(previousSleep);
        ControlWindow::TearDown();
    }
    // Adds the switch to the window (the window takes the reference).
    USwitch* addSwitch(UValue* value, uint32_t style, UBitmap* bitmap = nullptr)
    {
        // The new switch has one reference, which passes to the window. A test that takes the
        // switch out again with removeChild gets that reference back and must release it, as the
        // table tests do at the end of each case.
        USwitch* control = new USwitch(FTypes::Rect(10, 10, 50, 30), value, bitmap, style);
        window->addChild(control);
        return control;
    }

    USwitchBase::FireEventHook previousHook = nullptr;
    USwitchBase::SleepHook previousSleep = nullptr;
};

// Builds a switch for each row, reads the frame it chooses, then draws it on a recording device
// and compares the source and target rectangles. Frame choice and drawing are checked apart,
// because getFrameIndex may give a frame that is not in the strip.
TEST_F(SwitchTest, FrameIndexFollowsKindStateAndSubFrameAndDrawsOnlyFramesInTheStrip)
{
    struct Case
    {
        const char* what;
        uint32_t style;
        int32_t minimum, maximum, number;
        bool enabled, hilite, hover;
        int32_t stripHeight;
        // Can be negative or lie past the last frame: the index is reported as computed, and it is
        // the drawing that has to refuse it.
        int64_t frame;
        int32_t frameHeight;
        int32_t drawnMode;  // -1: nothing drawn
    };
    const uint32_t rollover = USwitchBase::kRollover;
    // A frame index is state times sub-frames plus sub-frame: two sub-frames (normal, pressed), or
    // three with rollover. An "onoff" strip of 120 with rollover has 2 * 3 = 6 frames of 20, so on
    // and hovered is 1 * 3 + 2 = 5. "multiple" has as many rows as its maximum: 60 / (3 * 2) = 10,
    // value 2 gives frame 4, and value 3 gives 6, one past the last frame. A maximum of 0 or less
    // leaves no rows and a height of 0.
    const Case cases[] = {
        {"onoff on and hovered with rollover", USwitchBase::kOnOff | rollover, 0, 1, 1, true, false, true, 120, 5, 20,
         4},
        {"onoff off", USwitchBase::kOnOff, 0, 1, 0, true, false, false, 80, 0, 20, 4},
        {"pressed wins over rollover", USwitchBase::kOn | rollover, 0, 1, 1, true, true, true, 120, 4, 20, 4},
        {"push away from min shows pressed", USwitchBase::kPush, 0, 1, 1, true, false, false, 40, 1, 20, 4},
        {"menu above min", USwitchBase::kMenu, 2, 5, 3, true, false, false, 80, 1, 20, 4},
        {"commandmenu never shows pressed by value", USwitchBase::kCommandMenu, 0, 5, 3, true, false, false, 80, 0, 20,
         4},
        {"multiple 0..3 at 2 shows row 2", USwitchBase::kMultiple, 0, 3, 2, true, false, false, 60, 4, 10, 4},
        {"kind above 8 has one state", 0x20, 0, 1, 1, true, false, false, 40, 0, 20, 4},
        {"disabled shows row 0 greyed", USwitchBase::kOnOff, 0, 1, 1, false, false, false, 80, 0, 20, 5},
        {"multiple value beyond the strip", USwitchBase::kMultiple, 0, 3, 3, true, false, false, 60, 6, 10, -1},
        {"multiple negative value", USwitchBase::kMultiple, -2, 3, -1, true, false, false, 60, -2, 10, -1},
        {"multiple without rows", USwitchBase::kMultiple, 0, 0, 0, true, false, false, 60, 0, 0, -1},
        {"multiple with a negative max", USwitchBase::kMultiple, -5, -1, -3, true, false, false, 60, -6, 0, -1},
    };
    // One device serves all the cases, so its log is cleared before each draw.
    CmRef<RecordingDrawDevice> device = CmRef<RecordingDrawDevice>::adopt(new RecordingDrawDevice);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(c.minimum, c.maximum));
        value->setValue(c.number);
        CmRef<UDIBitmap> strip = makeStrip(30, c.stripHeight);
        // The 5 x 5 rectangle fits no strip in the table, so the size checks below pass only if
        // the switch takes its size from the bitmap.
        CmRef<USwitch> control =
            CmRef<USwitch>::adopt(new USwitch(FTypes::Rect(0, 0, 5, 5), value.get(), strip.get(), c.style));
        // Disabled, hovered and pressed are set after construction, so the switch has to follow
        // them and cannot rely on what it saw when it was made.
        value->setEnabled(c.enabled);
        if (c.hover)
            control->setMouseOver(true);
        if (c.hilite)
            control->setHilite(true);
        // Read before drawing, so rows that draw nothing still have their index checked, such as
        // -2 for a "multiple" at -1.
        EXPECT_EQ(control->getFrameIndex(), c.frame);
        EXPECT_EQ(control->getFrameHeight(), c.frameHeight);
        // Sized to the bitmap's width and one frame.
        EXPECT_EQ(control->getWidth(), 30);
        EXPECT_EQ(control->getHeight(), c.frameHeight);

        control->setDrawDevice(device.get());
        device->clearCalls();
        control->draw(control->getClientRect());
        const std::vector<RecordingDrawDevice::Call> drawn = device->callsNamed("drawBitmap");
        if (c.drawnMode < 0)
            EXPECT_TRUE(drawn.empty());
        else
        {
            ASSERT_EQ(drawn.size(), 1u);
            // Frames are stacked downwards, so frame 4 of height 20 starts at row 80 and the
            // source rectangle is 0, 80, 30, 100. The target stays at 0, 0, 30, 20.
            const int32_t top = int32_t(c.frame) * c.frameHeight;
            EXPECT_EQ(drawn[0].arguments,
                      (std::vector<int32_t>{0, top, 30, top + c.frameHeight, 0, 0, 30, c.frameHeight, c.drawnMode}));
        }
        // The device lives on after this switch, so the two are parted before the switch goes away
        // at the end of the pass.
        control->setDrawDevice(nullptr);
    }
}

// The switch is added after a click counter that lies under it in the same container. A click the
// switch refuses must reach the counter, so for each row exactly one of the two takes it.
TEST_F(SwitchTest, ShapedSwitchPassesClicksOnTransparentPixelsAndReadsNothingOutsideItsStrip)
{
    // A 20 x 40 "onoff" strip: frame 0 rows 0..9, frame 1 rows 10..19 (off),
    // frame 2 rows 20..29 (on). Frame 0 is opaque except its pixel (3, 4).
    CmRef<UDIBitmap> strip = makeStrip(20, 40);
    // The whole strip is made opaque first, so the single pixel cleared afterwards is the only one
    // that can let a click through.
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < 20; ++x)
            PlatformPixels::write(strip->getRow(y), x, PlatformPixels::make(255, 200, 0, 0));
    PlatformPixels::write(strip->getRow(4), 3, 0);
    // The pixel of frame 2 at the same spot is opaque, that of frame 0 is
    // not: the switch that is on takes the click there.

    // Counts the clicks that reach it.
    class Below : public UView
    {
    public:
        using UView::UView;
        // Takes every click that gets this far, so the container reports the click as handled
        // whether the switch took it or not.
        bool onMouseDown(const FTypes::Point&) override
        {
            ++clicks;
            return true;
        }
        int32_t clicks = 0;
    };
    struct Case
    {
        const char* what;
        int32_t number;
        FTypes::Point where;
        FTypes::Rect frame;  // the switch made larger than its bitmap when wide
        bool switchTakesIt;
    };
    // With the value at 1 the switch shows frame 2, so the click at (3, 4) is tested against strip
    // row 24, which is opaque. The click at (5, 25) falls on a row the strip does have but below
    // the 10 rows of the shown frame, so it must be judged by the frame and not by the strip.
    const Case cases[] = {
        {"opaque pixel", 0, {5, 5}, {0, 0, 20, 10}, true},
        {"transparent pixel", 0, {3, 4}, {0, 0, 20, 10}, false},
        {"the on frame is opaque there", 1, {3, 4}, {0, 0, 20, 10}, true},
        {"right of the bitmap", 0, {30, 5}, {0, 0, 60, 30}, false},
        {"below the frame", 0, {5, 25}, {0, 0, 60, 30}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        UView* container = new UView(FTypes::Rect(10, 10, 110, 110));
        Below* below = new Below(FTypes::Rect(0, 0, 100, 100));
        container->addChild(below);
        CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(0, 1));
        value->setValue(c.number);
        USwitch* control = new USwitch(FTypes::Rect(0, 0, 1, 1), value.get(), strip.get(),
                                       USwitchBase::kOnOff | USwitchBase::kShaped | USwitchBase::kImmediate);
        // The constructor has sized the switch to one frame, 20 x 10. Only a later setRect can
        // make it larger than its bitmap, which the last two rows need.
        control->setRect(c.frame, false);
        container->addChild(control);
        window->addChild(container);
        // The release comes 5 ms after the press at the same point, so a switch that takes the
        // click also finishes it and changes its value.
        PlatformInputScript::push({at(control, 0, 1, c.where.x, c.where.y), at(control, 5, 0, c.where.x, c.where.y)});
        press();
        FTypes::Point where(c.where.x, c.where.y);
        EXPECT_TRUE(container->onMouseDown(where));
        // A click that is taken also flips the value, 0 to 1 or 1 to 0; one that is passed on must
        // leave it alone.
        EXPECT_EQ(below->clicks, c.switchTakesIt ? 0 : 1);
        EXPECT_EQ(value->getValue(), c.switchTakesIt ? 1 - c.number : c.number);
        // Taking out the container gives its reference back, and releasing it lets go of the
        // counter and the switch with it.
        window->removeChild(container);
        container->release();
        // A switch that passes the click on does not track the mouse, so script steps may be left
        // over. They are used up here, or the next case would begin with them.
        while (PlatformInputScript::remaining() > 0)
            PlatformInputScript::advance();
    }
}

// Each row runs one scripted click: press at 0 ms, a move at 20 ms with the button still down,
// release at 40 ms. The time of an announcement thus tells whether the value changed at the press
// or at the release.
TEST_F(SwitchTest, MouseTableDeliversValuesAndEventsPerKind)
{
    struct Case
    {
        const char* what;
        uint32_t style;
        int32_t start;
        bool releaseInside;
        uint32_t modifiers;
        bool disabled;
        // What onMouseDown returns, which is separate from whether the value changed:
        // "clickthrough" changes the value and still returns false, while a disabled switch
        // returns true and changes nothing.
        bool handled;
        std::vector<Announcement> announced;  // times in ms from the press
        int32_t final;
        // Event 4 is expected when the value goes on and 5 when it goes off. The push and button
        // rows expect none, as they end where they began.
        std::vector<int32_t> events;
    };
    const uint32_t immediate = USwitchBase::kImmediate;
    // "push" announces both 1 and 0 at the release, and "immediate" moves only the 1 forward to
    // the press. "button" also ends at 0, but its log holds just the 1 because the way back is not
    // announced. A release outside leaves value and log untouched.
    const Case cases[] = {
        {"push tracks, then max and min at release",
         USwitchBase::kPush,
         0,
         true,
         0,
         false,
         true,
         {{1, 40}, {0, 40}},
         0,
         {}},
        {"push with immediate: max at the press",
         USwitchBase::kPush | immediate,
         0,
         true,
         0,
         false,
         true,
         {{1, 0}, {0, 40}},
         0,
         {}},
        {"push released outside", USwitchBase::kPush, 0, false, 0, false, true, {}, 0, {}},
        {"button returns to min quietly", USwitchBase::kButton, 0, true, 0, false, true, {{1, 40}}, 0, {}},
        {"onoff switches on", USwitchBase::kOnOff, 0, true, 0, false, true, {{1, 40}}, 1, {4}},
        {"onoff switches off", USwitchBase::kOnOff, 1, true, 0, false, true, {{0, 40}}, 0, {5}},
        {"onoff released outside", USwitchBase::kOnOff, 0, false, 0, false, true, {}, 0, {}},
        {"on", USwitchBase::kOn, 0, true, 0, false, true, {{1, 40}}, 1, {4}},
        {"kind above 8 acts as push", 0x42, 0, true, 0, false, true, {{1, 40}, {0, 40}}, 0, {}},
        {"clickthrough changes at once and passes the click",
         USwitchBase::kOnOff | USwitchBase::kClickThrough,
         0,
         true,
         0,
         false,
         false,
         {{1, 0}},
         1,
         {4}},
        {"modifiedclick without option",
         USwitchBase::kOnOff | USwitchBase::kModifiedClick,
         0,
         true,
         0,
         false,
         false,
         {},
         0,
         {}},
        {"modifiedclick with option",
         USwitchBase::kOnOff | USwitchBase::kModifiedClick,
         0,
         true,
         2,
         false,
         true,
         {{1, 40}},
         1,
         {4}},
        {"disabled value", USwitchBase::kOnOff, 0, true, 0, true, true, {}, 0, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        firedEvents.clear();
        // Declared before the value, so it is destroyed after it and is still there for whatever
        // the value reports.
        TimedRecorder recorder;
        CmRef<UIntValue> value = recordedValue(recorder, 0, 1, c.start);
        USwitch* control = addSwitch(value.get(), c.style);
        value->setEnabled(!c.disabled);
        // The switch is 40 wide, so 10 is inside it and 200 well outside.
        const int32_t x = c.releaseInside ? 10 : 200;
        PlatformInputScript::push({at(control, 0, 1, 5, 5, c.modifiers), at(control, 20, 1, x, 5, c.modifiers),
                                   at(control, 40, 0, x, 5, c.modifiers)});
        press();
        // The handler is called directly, so the modifier flags are brought up to date first; the
        // "modifiedclick" rows depend on them.
        controller->updateModifierFlags();
        EXPECT_EQ(control->onMouseDown(FTypes::Point(5, 5)), c.handled);
        EXPECT_EQ(recorder.log, c.announced);
        EXPECT_EQ(value->getValue(), c.final);
        std::vector<int32_t> events;
        for (const auto& [view, event] : firedEvents)
        {
            // The hook hears every switch, so the sender is checked as well as the event number.
            EXPECT_EQ(view, control);
            events.push_back(event);
        }
        EXPECT_EQ(events, c.events);
        // The pressed look must be gone however the click ended: inside, outside, passed on or
        // refused.
        EXPECT_FALSE(control->getFlags() & UView::kHilite);
        window->removeChild(control);
        control->release();
        // Rows that return without tracking leave steps in the script, which must not run into the
        // next case.
        while (PlatformInputScript::remaining() > 0)
            PlatformInputScript::advance();
        // Back to zero so that the times of the next row count from its own press.
        PlatformClock::setManualNanos(0);
    }
}

// The switch is pressed at 0 and let go at 1000 ms. Its log must be a 1 at the press, a run of
// repeated 1s and a final 0 at the release; the middle part is cut out and its spacing measured.
TEST_F(SwitchTest, RepeatSwitchHeldOneSecondRepeatsAfter250ThenEvery50Ms)
{
    TimedRecorder recorder;
    CmRef<UIntValue> value = recordedValue(recorder, 0, 1, 0);
    USwitch* control = addSwitch(value.get(), USwitchBase::kRepeat);
    PlatformInputScript::push({at(control, 0, 1, 5, 5), at(control, 1000, 0, 5, 5)});
    press();
    EXPECT_TRUE(control->onMouseDown(FTypes::Point(5, 5)));

    // Press, at least one repeat and release: this guards the front, back and middle reads that
    // follow.
    ASSERT_GE(recorder.log.size(), 3u);
    EXPECT_EQ(recorder.log.front(), (Announcement{1, 0}));
    EXPECT_EQ(recorder.log.back(), (Announcement{0, 1000}));
    // The repeats: the first about 250 ms after the press, then about every
    // 50 ms; nothing between them.
    std::vector<uint64_t> repeats;
    // Written as i + 1 < size to leave out the release at the end; the first entry, the press, is
    // skipped by starting at 1.
    for (size_t i = 1; i + 1 < recorder.log.size(); i++)
    {
        EXPECT_EQ(recorder.log[i].value, 1);
        repeats.push_back(recorder.log[i].timeMs);
    }
    ASSERT_FALSE(repeats.empty());
    EXPECT_NEAR(double(repeats[0]), 250, 5);
    for (size_t i = 1; i < repeats.size(); i++)
        EXPECT_NEAR(double(repeats[i] - repeats[i - 1]), 50, 5) << "repeat " << i;
    // One repeat at 250 ms and then one for every further 50 ms: 1 + 750 / 50 = 16, give or take
    // 2, since each gap may be a few milliseconds off.
    EXPECT_NEAR(double(repeats.size()), 1 + (1000 - 250) / 50, 2);
    EXPECT_EQ(value->getValue(), 0);
}

// The same kind without bracketing announces its maximum only at the release, as the mouse table
// shows. With bracketing it must go up at the press and stay there until the release 30 ms later.
TEST_F(SwitchTest, EditBracketedPushStaysAtMaxWhileHeld)
{
    TimedRecorder recorder;
    CmRef<UIntValue> value = recordedValue(recorder, 0, 1, 0);
    value->setEditBracketing(true);
    USwitch* control = addSwitch(value.get(), USwitchBase::kPush);
    PlatformInputScript::push({at(control, 0, 1, 5, 5), at(control, 30, 0, 5, 5)});
    press();
    EXPECT_TRUE(control->onMouseDown(FTypes::Point(5, 5)));
    // The current value opens the bracket, max at the press, min at the
    // release and the current value again when the bracket closes.
    EXPECT_EQ(recorder.log, (std::vector<Announcement>{{0, 0}, {1, 0}, {0, 30}, {0, 30}}));
    // An edit left open would leave the value in its bracket after the mouse is up.
    EXPECT_FALSE(value->isEditing());
}

// Sends one key to each kind and compares the log, the end value and whether the key was taken. No
// mouse script is needed; the 130 ms come from the switch's own wait, which moves the manual
// clock.
TEST_F(SwitchTest, ReturnKeyTablePerKind)
{
    struct Case
    {
        const char* what;
        uint32_t style;
        int32_t start;
        uint8_t key;
        bool disabled;
        // Kinds that do nothing on Return still take the key, and so does a disabled switch, so it
        // does not go on to anyone else.
        bool handled;
        std::vector<Announcement> announced;
        int32_t final;
    };
    const Case cases[] = {
        {"on: max, then min 130 ms later", USwitchBase::kOn, 0, 4, false, true, {{1, 0}, {0, 130}}, 0},
        {"push", USwitchBase::kPush, 0, 4, false, true, {{1, 0}, {0, 130}}, 0},
        {"repeat", USwitchBase::kRepeat, 0, 4, false, true, {{1, 0}, {0, 130}}, 0},
        {"button returns quietly", USwitchBase::kButton, 0, 4, false, true, {{1, 0}}, 0},
        {"onoff toggles at once", USwitchBase::kOnOff, 0, 4, false, true, {{1, 0}}, 1},
        {"menu does nothing", USwitchBase::kMenu, 0, 4, false, true, {}, 0},
        {"commandmenu does nothing", USwitchBase::kCommandMenu, 0, 4, false, true, {}, 0},
        {"multiple does nothing", USwitchBase::kMultiple, 0, 4, false, true, {}, 0},
        {"kind above 8 does nothing", 0x30, 0, 4, false, true, {}, 0},
        {"another key is not handled", USwitchBase::kOn, 0, 19, false, false, {}, 0},
        {"disabled swallows Return", USwitchBase::kOn, 0, 4, true, true, {}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // An earlier row may have moved the clock by 130 ms, and the times in the table count from
        // 0.
        PlatformClock::setManualNanos(0);
        TimedRecorder recorder;
        CmRef<UIntValue> value = recordedValue(recorder, 0, 1, c.start);
        USwitch* control = addSwitch(value.get(), c.style);
        value->setEnabled(!c.disabled);
        // The character is a carriage return in every row, even the one with key 19, so it is the
        // key code that has to decide.
        EXPECT_EQ(control->onKeyDown(UKeyCode('\r', c.key)), c.handled);
        EXPECT_EQ(recorder.log, c.announced);
        EXPECT_EQ(value->getValue(), c.final);
        window->removeChild(control);
        control->release();
    }
}

// Answers "Switch Mouse Down" with answer and logs the tag and control.
class SwitchController : public CmObject
{
public:
    // Only the one message is logged; 0 for all others marks them as not handled.
    int32_t handleMessage(FMessage* message) override
    {
        if (!message->isName("Switch Mouse Down"))
            return 0;
        tags.push_back(int32_t(message->getInt("Tag")));
        // Kept without a reference and used only for comparing.
        controls.push_back(message->getObject("Control"));
        return answer;
    }
    int32_t answer = 1;
    std::vector<int32_t> tags;
    std::vector<CmObject*> controls;
};

// Runs the message through all three ways in: a direct call, a mouse click and the Return key. The
// controller answers 1 for the click and 0 afterwards.
TEST_F(SwitchTest, NotifySwitchSendsSwitchMouseDownToTheController)
{
    SwitchController target;
    CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(0, 1));
    USwitch* control = addSwitch(value.get(), USwitchBase::kNotify);
    // No controller: nothing sent.
    EXPECT_FALSE(control->sendSwitchMouseDown());

    value->setController(&target, 42, false);
    PlatformInputScript::push({at(control, 0, 1, 5, 5), at(control, 30, 0, 5, 5)});
    press();
    EXPECT_TRUE(control->onMouseDown(FTypes::Point(5, 5)));
    // One click gives exactly one message, carrying the tag 42 that was set with the controller.
    EXPECT_EQ(target.tags, std::vector<int32_t>{42});
    EXPECT_EQ(target.controls, std::vector<CmObject*>{control});
    // Only the window's reference is left, so neither the message nor the tracking may keep one on
    // the switch.
    EXPECT_EQ(control->getRefCount(), 1);

    // Return: sent, and the switch is held down for 130 ms in all.
    PlatformClock::setManualNanos(0);
    // With an answer of 0, sendSwitchMouseDown returns false, yet onKeyDown still takes the key
    // and holds the switch down.
    target.answer = 0;
    EXPECT_TRUE(control->onKeyDown(UKeyCode('\r', 4)));
    EXPECT_EQ(target.tags.size(), 2u);
    // The clock started at 0, so its reading is the whole wait: 130 ms is 130000000 ns.
    EXPECT_EQ(PlatformClock::manualNanos(), uint64_t(USwitchBase::kReturnHoldMs) * 1000000u);
    EXPECT_FALSE(control->sendSwitchMouseDown());

    value->setEnabled(false);
    value->setEnabled(true);
    // The controller is a local of this test, but the switch stays in the window until TearDown
    // and holds a reference to the value. Without this the value would outlive the controller it
    // points to.
    value->setController(nullptr, 0, false);
}

// Answers pop-up menus from a script after checking the popped-up menu's
// items against the expected titles and checked item (-1 for none).
TEST_F(SwitchTest, MenuSwitchesPopTheValueRangeAndSetTheChoice)
{
    platform::PlatformMenus::Scope menus;
    struct Case
    {
        const char* what;
        uint32_t style;
        int32_t minimum, maximum, start;
        // Counts menu items, not values: choice 1 in the range 2..5 sets 2, and choice 3 in 0..3
        // sets 2.
        int32_t choice;  // 1-based, 0 none
        std::vector<int32_t> announced;
        int32_t final;
    };
    // "commandmenu" announces the chosen 2 and then goes back to 0 without a second announcement,
    // so its log and its end value differ. A dismissed menu leaves the 3 in place and logs
    // nothing.
    const Case cases[] = {
        {"menu chooses the first", USwitchBase::kMenu, 2, 5, 3, 1, {2}, 2},
        {"menu dismissed", USwitchBase::kMenu, 2, 5, 3, 0, {}, 3},
        {"commandmenu resets quietly to 0", USwitchBase::kCommandMenu, 0, 3, 0, 3, {2}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ScriptedMenuResponder responder;
        // The answer is set up before the click, because the menu opens and closes inside
        // onMouseDown.
        responder.choose(c.choice);
        TimedRecorder recorder;
        CmRef<UIntValue> value = recordedValue(recorder, c.minimum, c.maximum, c.start);
        USwitch* control = addSwitch(value.get(), c.style);
        PlatformInputScript::push({at(control, 0, 1, 5, 5), at(control, 5, 0, 5, 5)});
        press();
        EXPECT_TRUE(control->onMouseDown(FTypes::Point(5, 5)));
        EXPECT_EQ(recorder.values(), c.announced);
        EXPECT_EQ(value->getValue(), c.final);
        ASSERT_EQ(responder.requests.size(), 1u);
        // One item for each value with both ends included: 2..5 gives 4.
        EXPECT_EQ(responder.requests[0].itemCount, c.maximum - c.minimum + 1);
        // Popped up at the switch's bottom-left corner.
        FTypes::Point corner(0, control->getHeight());
        // Converts the point in place, from the switch's own coordinates to those of the screen,
        // where the pop-up was requested.
        control->localToScreen(corner);
        EXPECT_EQ(platform::PlatformMenus::getLastPopUp().requestedX, corner.x);
        EXPECT_EQ(platform::PlatformMenus::getLastPopUp().requestedY, corner.y);
        window->removeChild(control);
        control->release();
    }
}

// Builds the menu without showing it, so tags, titles and check marks can be read straight from
// its items.
TEST_F(SwitchTest, ValueMenuListsTheRangeWithTheCurrentSettingCheckedAndCapsHugeRanges)
{
    SwitchController target;
    struct Case
    {
        const char* what;
        int32_t minimum, maximum, number;
        bool commandMenu, columnBreak;
        int32_t count;
        int32_t firstTag, lastTag;
        int32_t checked;  // index, -1 none
    };
    // In 2..5 the value 3 is the item at index 1. The full 32-bit range is cut to
    // kMaxValueMenuItems counted from INT32_MIN, so the current 0 is not listed and nothing is
    // checked. The last row ends at INT32_MAX itself, where a loop that steps past the maximum
    // would overflow.
    const Case cases[] = {
        {"2..5 at 3", 2, 5, 3, false, true, 4, 2, 5, 1},
        {"command menu checks nothing", 2, 5, 3, true, false, 4, 2, 5, -1},
        {"empty range", 5, 2, 5, false, false, 0, 0, 0, -1},
        {"the whole 32-bit range", INT32_MIN, INT32_MAX, 0, false, false, kMaxValueMenuItems, INT32_MIN,
         INT32_MIN + kMaxValueMenuItems - 1, -1},
        {"the range's top end", INT32_MAX - 2, INT32_MAX, INT32_MAX, false, false, 3, INT32_MAX - 2, INT32_MAX, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(c.minimum, c.maximum));
        value->setValue(c.number);
        // Read back instead of using c.number, so the later check does not depend on what setValue
        // makes of 5 in the empty range 5..2.
        const int32_t before = value->getValue();
        CmRef<UMenu> menu = CmRef<UMenu>::adopt(buildValueMenu(value.get(), &target, c.columnBreak, c.commandMenu));
        // Stops the test on a wrong count, as the item reads below index by c.count.
        ASSERT_EQ(menu->getItemArray().getCount(), c.count);
        EXPECT_EQ(menu->hasFlag(kValueMenuColumnBreak), c.columnBreak);
        // Listing the values must not move the current one.
        EXPECT_EQ(value->getValue(), before);
        if (c.count == 0)
            continue;
        EXPECT_EQ(menu->getItem(0)->getTag(), c.firstTag);
        EXPECT_EQ(menu->getItem(c.count - 1)->getTag(), c.lastTag);
        FString text;
        // Titles are the value's own text for the number, so the menu reads the same as the value
        // does elsewhere.
        value->valueToString(c.firstTag, text);
        EXPECT_EQ(std::string(menu->getItem(0)->getTitle()), std::string(text.text()));
        // Covers every item, so a second check mark would be found as well as a missing one. With
        // -1 no index matches and all must be unchecked.
        for (int32_t i = 0; i < c.count; i++)
            EXPECT_EQ(menu->getItem(i)->isChecked(), i == c.checked) << i;
        EXPECT_EQ(cmCast<UCommandMenuItem>(menu->getItem(0))->getTarget(), &target);
    }
}

// The value holds command ids here, not positions: choosing the second item must give 20, not 1 or
// 2.
TEST_F(SwitchTest, MenuValueInTagModeSetsTheChosenCommandId)
{
    platform::PlatformMenus::Scope menus;
    ScriptedMenuResponder responder;
    responder.choose(2);
    CmRef<UMenu> items = CmRef<UMenu>::adopt(new UMenu);
    items->addCommandItem("Ten", 10);
    items->addCommandItem("Twenty", 20);
    items->addCommandItem("Thirty", 30);
    CmRef<UMenuValue> value = CmRef<UMenuValue>::adopt(new UMenuValue(items.get(), true));
    // Done before the value is set, as 30 is an id and lies far outside the positions of a
    // three-item menu.
    value->updateRange();
    value->setValue(30);
    // The result of 1 reports that a choice was made; the value itself carries which one.
    EXPECT_EQ(popupValueMenu(FTypes::Point(10, 10), value.get(), true, false), 1);
    EXPECT_EQ(value->getValue(), 20);
    // The current item was checked for the pop-up.
    EXPECT_TRUE(items->getItem(2)->isChecked());
}

// Counts references before and after cloning, then lets the original go and checks that what the
// copy shares with it is still alive.
TEST_F(SwitchTest, ClonesHoldTheirOwnReferencesAndClassesAreMadeByName)
{
    CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(0, 1));
    CmRef<UDIBitmap> strip = makeStrip(16, 64);
    USwitch* original =
        new USwitch(FTypes::Rect(4, 6, 10, 10), value.get(), strip.get(), USwitchBase::kOnOff | USwitchBase::kAction);
    original->setAction("Edit", "Undo");
    // Counted once the original is fully set up, so the extra one seen later can only come from
    // the copy.
    const int32_t valueRefs = value->getRefCount();
    const int32_t stripRefs = strip->getRefCount();
    CmRef<USwitch> copy = CmRef<USwitch>::adopt(cmCast<USwitch>(original->clone()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getValue(), value.get());
    EXPECT_EQ(copy->getBitmap(), strip.get());
    EXPECT_EQ(copy->getAction(), original->getAction());
    EXPECT_EQ(copy->getStyle(), original->getStyle());
    EXPECT_EQ(copy->getRect().left, 4);
    // An "onoff" strip without rollover has 4 frames, so 64 / 4 = 16 and the switch is 16 x 16:
    // its right edge is 4 + 16 = 20 and its bottom 6 + 16 = 22. The copy must have this fitted
    // rectangle, not the 10, 10 passed in.
    EXPECT_EQ(copy->getRect().right, original->getRect().right);
    EXPECT_EQ(copy->getRect().bottom, original->getRect().bottom);
    EXPECT_EQ(value->getRefCount(), valueRefs + 1);
    EXPECT_EQ(strip->getRefCount(), stripRefs + 1);
    // A plain pointer on purpose: holding a reference here would keep the action alive and hide a
    // copy that has none of its own.
    GAction* action = copy->getAction();
    // This switch never went into a window, so the test holds its only reference and this destroys
    // it.
    original->release();
    // The copy still holds what the original released.
    EXPECT_STREQ(action->getName().text(), "Undo");
    // One more for the copy and one less for the original bring the count back to where it was.
    EXPECT_EQ(strip->getRefCount(), stripRefs);

    for (const char* name : {"USwitchBase", "USwitch"})
    {
        // The registry hands over a new object with a reference that the CmRef takes on.
        CmRef<CmObject> made = CmRef<CmObject>::adopt(FClassRegistry::getInstance()->createInstance(name));
        ASSERT_NE(made, nullptr) << name;
        EXPECT_TRUE(made->isKindOf("UControl")) << name;
        EXPECT_STREQ(made->getClassName(), name);
    }
}

// Logs the names of the actions it is asked to interpret.
class ActionLog : public CmObject
{
public:
    int32_t handleMessage(FMessage* message) override
    {
        if (!message->isName("Interpret"))
            return 0;
        // The cast gives null for a missing object or one that is no GAction, so only real actions
        // are logged.
        if (GAction* action = cmCast<GAction>(message->getObject("Action")))
            names.push_back(action->getName().text());
        return 1;
    }
    std::vector<std::string> names;
};

// Changes the value twice per row, and the action must run both times. It takes both the option in
// the style and an action set on the switch; with either one missing the log stays empty.
TEST_F(SwitchTest, ActionRunsOnEveryChangeOfTheValueOnlyWithTheActionOption)
{
    ActionLog handler;
    GCommandManager* manager = GCommandManager::instance();
    // The manager is shared by the whole program and the handler is a local, so it must be taken
    // out again before the test ends.
    manager->addHandler(&handler);
    struct Case
    {
        const char* what;
        uint32_t style;
        bool withAction;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"action option and action", USwitchBase::kOnOff | USwitchBase::kAction, true, {"Go", "Go"}},
        {"no action option", USwitchBase::kOnOff, true, {}},
        {"no action made", USwitchBase::kOnOff | USwitchBase::kAction, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        handler.names.clear();
        CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(0, 1));
        USwitch* control = addSwitch(value.get(), c.style);
        if (c.withAction)
        {
            control->setAction("Test", "Stop");
            // The second call replaces the first: the expected log has "Go" twice and no "Stop".
            control->setAction("Test", "Go");
        }
        // The value is changed once with an explicit notification and once with a plain setValue;
        // either way must run the action. Each change is delivered before the next is made, so
        // that each is seen on its own.
        value->setValueAndNotify(1);
        valuetest::deliverDeferred();
        value->setValue(0);
        valuetest::deliverDeferred();
        EXPECT_EQ(handler.names, c.names);
        window->removeChild(control);
        control->release();
    }
    // Left registered, the manager would keep a pointer to a handler that is gone.
    manager->removeHandler(&handler);
}

}  // namespace

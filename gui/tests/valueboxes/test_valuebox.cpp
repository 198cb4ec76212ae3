// The value box: step sizes by range and unit stepping, the wheel and the
// keys, the timed mouse loops (mode 1 click repeats, mode 2 drags, the
// third button's stepping in every mode, the arrows) on the manual clock,
// and which text fields the desktop reports as value targets.

#include <gtest/gtest.h>

#include <vector>

#include "base/messaging/fmessage.h"
#include "base/object/cmref.h"
#include "gui/keys/ukeycode.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "gui/tests/controls/switchtesthelpers.h"
#include "gui/tests/skinbuilder/buildertesthelpers.h"
#include "gui/tests/text/texttesthelpers.h"
#include "gui/tests/windows/windowtesthelpers.h"
#include "gui/valueboxes/usegmentedvaluebox.h"
#include "gui/valueboxes/uvaluebox.h"
#include "gui/values/interfaces/ivalue.h"
#include "gui/windows/idesktop.h"
#include "gui/windows/udesktop.h"
#include "gui/values/numbers/uintvalue.h"
#include "platform/events/platformclock.h"

namespace
{

using switchtest::Announcement;
using switchtest::recordedValue;
using switchtest::TimedRecorder;

constexpr uint8_t kUpArrow = 12;
constexpr uint8_t kPageUp = 15;
constexpr uint8_t kPageDown = 16;

// Restores the process-wide mouse mode.
struct MouseModeScope
{
    explicit MouseModeScope(int32_t mode) { UValueBox::setMouseMode(mode); }
    ~MouseModeScope() { UValueBox::setMouseMode(saved); }
    int32_t saved = UValueBox::getMouseMode();
};

class ValueBoxTest : public controltest::ControlWindow
{
protected:
    struct Move
    {
        uint64_t timeMs;
        uint32_t buttons;
        int32_t x, y;
        uint32_t modifiers = 0;
    };
    // A 100 x 20 box at (10, 10) on a recorded value; presses at the first
    // move's point (in the field, or on the arrows with onFrame) and plays
    // the rest; the announced values with their times. focused, when given,
    // tells whether the box took the focus (which opens its editor).
    std::vector<Announcement> play(int32_t mode, int32_t start, const std::vector<Move>& moves, bool onFrame = false,
                                   int32_t subType = 0, bool* focused = nullptr)
    {
        MouseModeScope scope(mode);
        PlatformClock::setManualNanos(0);
        TimedRecorder recorder;
        CmRef<UIntValue> value = recordedValue(recorder, 0, 100, start);
        if (subType)
            value->setSubType(subType);
        UValueBox* box = new UValueBox(FTypes::Rect(10, 10, 110, 30), UTextDisplay::kSizeDisplay, value.get(), "", 0);
        window->addChild(box);
        for (const Move& move : moves)
            PlatformInputScript::push(at(box, move.timeMs, move.buttons, move.x, move.y, move.modifiers));
        press();
        const FTypes::Point where(moves[0].x, moves[0].y);
        EXPECT_TRUE(onFrame ? box->onFrameMouseDown(where) : box->onMouseDown(where));
        if (focused)
            *focused = controller->getFocusView() == box;
        window->removeChild(box);
        box->release();
        value->setController(nullptr, 0, false);
        return recorder.log;
    }

    texttest::FixedMeasurer measurer;
};

TEST_F(ValueBoxTest, StepsByShareOfWideRangesAndByUnitOtherwise)
{
    struct Case
    {
        int32_t maximum;
        bool unitStepping;
        int32_t afterWheel;   // one notch up from the middle
        int32_t afterStep;    // stepValue(-2) from the middle
        int32_t afterArrow;   // Up Arrow from the middle
        int32_t afterPageUp;  // PgUp from the middle
    };
    const Case cases[] = {
        {1000, false, 510, 480, 501, 510},  // 1 % of the range per step, 1 per key
        {100, false, 51, 48, 51, 60},       // every step is one unit
        {1000, true, 501, 498, 501, 510},   // unit stepping: whole units
    };
    for (const Case& test : cases)
    {
        const int32_t middle = test.maximum / 2;
        auto fresh = [&]()
        {
            UValueBox* box =
                new UValueBox(FTypes::Rect(0, 0, 80, 20), UTextDisplay::kSizeDisplay, middle, 0, test.maximum, "", 0);
            box->getValue()->setUnitStepping(test.unitStepping);
            window->addChild(box);
            return box;
        };
        UValueBox* wheel = fresh();
        CmRef<FMessage> notch = CmRef<FMessage>::adopt(new FMessage("Wheel"));
        notch->setInt("Axis", UControl::kVerticalAxis);
        notch->setInt("Distance", 1);
        EXPECT_EQ(wheel->handleMessage(notch.get()), 1);
        EXPECT_EQ(wheel->getValue()->getValue(), test.afterWheel) << test.maximum;
        notch->setInt("Axis", UControl::kHorizontalAxis);  // handled, ignored
        EXPECT_EQ(wheel->handleMessage(notch.get()), 1);
        EXPECT_EQ(wheel->getValue()->getValue(), test.afterWheel);

        UValueBox* stepped = fresh();
        stepped->stepValue(-2);
        EXPECT_EQ(stepped->getValue()->getValue(), test.afterStep) << test.maximum;

        UValueBox* keyed = fresh();
        EXPECT_TRUE(keyed->onKeyDown(UKeyCode(0, kUpArrow, 0)));
        EXPECT_EQ(keyed->getValue()->getValue(), test.afterArrow) << test.maximum;

        UValueBox* paged = fresh();
        EXPECT_TRUE(paged->onKeyDown(UKeyCode(0, kPageUp, 0)));
        EXPECT_EQ(paged->getValue()->getValue(), test.afterPageUp) << test.maximum;
        EXPECT_TRUE(paged->onKeyDown(UKeyCode(0, kPageDown, 0)));
        EXPECT_TRUE(paged->onKeyDown(UKeyCode('+', 0, UKeyCode::kCommand)));
        EXPECT_EQ(paged->getValue()->getValue(), middle + 1);
    }
}

TEST_F(ValueBoxTest, ClickSteppingRepeatsAfter300Then100ThenEvery30Ms)
{
    // Mode 1: the left button decrements.
    EXPECT_EQ(play(UValueBox::kClickStepping, 50, {{0, 1, 20, 5}, {445, 0, 20, 5}}),
              (std::vector<Announcement>{{49, 0}, {48, 300}, {47, 400}, {46, 430}}));
    // The right button increments; a reversed value swaps the directions.
    EXPECT_EQ(play(UValueBox::kClickStepping, 50, {{0, 4, 20, 5}, {10, 0, 20, 5}}),
              (std::vector<Announcement>{{51, 0}}));
    EXPECT_EQ(play(UValueBox::kClickStepping, 50, {{0, 1, 20, 5}, {10, 0, 20, 5}}, false, UControl::kReversedSubType),
              (std::vector<Announcement>{{51, 0}}));
}

TEST_F(ValueBoxTest, DragSteppingGivesOneStepFirstThenOnePer3Pixels)
{
    // 7 pixels up at once: one step; 2 more (9 in all): three steps; 1 more:
    // remainder 0 + 1, nothing. A step of n is n notified units.
    EXPECT_EQ(play(UValueBox::kDragStepping, 50,
                   {{0, 1, 20, 15}, {10, 1, 20, 8}, {20, 1, 20, 6}, {30, 1, 20, 5}, {40, 0, 20, 5}}),
              (std::vector<Announcement>{{51, 10}, {52, 20}, {53, 20}, {54, 20}}));
    // Downwards the same, decrementing.
    EXPECT_EQ(play(UValueBox::kDragStepping, 50, {{0, 1, 20, 5}, {10, 1, 20, 6}, {20, 1, 20, 12}, {30, 0, 20, 12}}),
              (std::vector<Announcement>{{49, 10}, {48, 20}, {47, 20}}));
}

TEST_F(ValueBoxTest, TheThirdButtonStepsEveryPassUpAboveTheClickAndDownBelowItInEveryMode)
{
    // Level with the click it steps up at first; 10 pixels up at 5 ms, 10
    // below the click at 10 ms, released at 15 ms. The manual clock moves a
    // millisecond per pass.
    const std::vector<Announcement> upThenDown = {{51, 0},  {52, 1},  {53, 2},  {54, 3},  {55, 4},
                                                  {56, 5},  {57, 6},  {58, 7},  {59, 8},  {60, 9},
                                                  {59, 10}, {58, 11}, {57, 12}, {56, 13}, {55, 14}};
    for (const int32_t mode : {UValueBox::kTextInput, UValueBox::kClickStepping, UValueBox::kDragStepping})
    {
        SCOPED_TRACE(mode);
        bool focused = true;
        EXPECT_EQ(play(mode, 50, {{0, 2, 20, 10}, {5, 2, 20, 0}, {10, 2, 20, 20}, {15, 0, 20, 20}}, false, 0, &focused),
                  upThenDown);
        EXPECT_FALSE(focused) << "no editor opens";
    }
    // Shift makes two steps of each pass.
    EXPECT_EQ(play(UValueBox::kTextInput, 50, {{0, 2, 20, 10, UKeyCode::kShift}, {2, 0, 20, 10, UKeyCode::kShift}}),
              (std::vector<Announcement>{{51, 0}, {52, 0}, {53, 1}, {54, 1}}));
}

TEST_F(ValueBoxTest, EditFieldsAndValueBoxesAreTheDesktopsValueTargetsPlainTextIsNot)
{
    buildertest::ValueController values(100);
    UIWizard wizard;
    wizard.loadDescriptionText("<skin><templates><template name=\"t\" size=\"0,0,300,150\">"
                               "<text name=\"shown\" size=\"0,0,80,20\"/>"
                               "<edit name=\"typed\" size=\"0,30,80,20\"/>"
                               "<valuebox name=\"stepped\" size=\"0,60,80,20\"/>"
                               "<rationalbox name=\"ratio\" size=\"0,90,80,20\"/>"
                               "</template></templates></skin>");
    UView* root = wizard.createViewByName("t", &values, nullptr);
    ASSERT_NE(root, nullptr);
    window->addChild(root);
    // The built views hold the controller: they go first, on every path.
    struct Detach
    {
        UView* window;
        UView* root;
        ~Detach()
        {
            window->removeChild(root);
            root->release();
        }
    } detach{window, root};
    CmRef<UIntValue> segments = CmRef<UIntValue>::adopt(new UIntValue(0, 100));
    auto* segmented = new USegmentedValueBox(FTypes::Rect(100, 0, 180, 20), 0, "", segments.get());
    root->addChild(segmented);
    const struct
    {
        const char* name;
        UValue* value;  // null: the desktop finds no value target
    } cases[] = {
        {"shown", nullptr},
        {"typed", values.getValue("typed")},
        {"stepped", values.getValue("stepped")},
        {"ratio", values.getValue("ratio")},  // through its edit field
        {"segmented", segments.get()},
    };
    IDesktop2* desktop = UDesktop::get()->getDesktopFace();
    UView* view = root->getFirstChild();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_NE(view, nullptr);
        pointerOver(view, view->getWidth() / 2, view->getHeight() / 2);
        if (c.value)
            c.value->setValue(17);
        IValue* found = nullptr;
        EXPECT_EQ(desktop->findValueUnderMouse(&found, nullptr), c.value ? 0 : 1);
        if (c.value)
        {
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->getIntValue(), 17);
            found->release();
        }
        view = root->getNextSibling(view);
    }
}

TEST_F(ValueBoxTest, ArrowsStepAtOnceThenAfter200ThenEvery50Ms)
{
    // The field ends 13 pixels before the frame's right edge: the arrows sit
    // at x 87..99, the up half above y 10.
    EXPECT_EQ(play(UValueBox::kTextInput, 50, {{0, 1, 93, 5}, {320, 1, 93, 15}, {380, 0, 93, 15}}, true),
              (std::vector<Announcement>{{51, 0}, {52, 200}, {53, 250}, {54, 300}, {53, 350}}));
}

}  // namespace

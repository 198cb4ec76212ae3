// The joypad: handle geometry, drags that follow the mouse, fine drags with
// shift and the axis locks of option, the command-click home, the wheel on
// both axes, reversal, and the skin control class.

#include <gtest/gtest.h>

#include <utility>

#include "base/messaging/fmessage.h"
#include "base/object/cmref.h"
#include "gui/controls/knobs/ujoypad.h"
#include "gui/geometry/urect.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "gui/tests/startup/startuptables.h"
#include "gui/values/numbers/uintvalue.h"
#include "platform/events/platforminput.h"

namespace
{

CmRef<UIntValue> makeValue(int32_t maximum, int32_t number)
{
    CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(0, maximum));
    value->setValue(number);
    return value;
}

TEST(JoyPad, HandleFollowsBothValuesWithReversal)
{
    CmRef<UIntValue> x = makeValue(100, 50);
    CmRef<UIntValue> y = makeValue(100, 50);
    CmRef<UJoyPad> pad = CmRef<UJoyPad>::adopt(new UJoyPad(FTypes::Rect(0, 0, 116, 116), x.get(), y.get(), 0));
    URect handle;
    // The handle travels 116 - 16 = 100 pixels, so a normalized 0.5 puts its left edge at 50. The
    // right edge is 67 and not 66: the rectangle is one pixel larger than getHandleSize() says.
    pad->getHandleRect(handle, x->getNormalized(), y->getNormalized());
    EXPECT_EQ(std::make_pair(handle.left, handle.right), std::make_pair(50, 67));
    EXPECT_EQ(std::make_pair(handle.top, handle.bottom), std::make_pair(50, 67));
    EXPECT_EQ(pad->getHandleSize(), 16);

    // A y value with the reversal hint has its maximum at the top, unless
    // the pad ignores the hint.
    struct Probe : UJoyPad
    {
        using UJoyPad::shownY;
        using UJoyPad::UJoyPad;
    };
    y->setSubType(UControl::kReversedSubType);
    y->setValue(100);
    CmRef<Probe> reversed = CmRef<Probe>::adopt(new Probe(FTypes::Rect(0, 0, 116, 116), x.get(), y.get(), 0));
    CmRef<Probe> ignoring = CmRef<Probe>::adopt(
        new Probe(FTypes::Rect(0, 0, 116, 116), x.get(), y.get(), UJoyPad::styleFromText("border notUseYReversed")));
    // y is at its maximum, 1.0 normalized. Reversal shows it as 1 - 1 = 0, the top of the pad; the
    // style word notUseYReversed keeps it at 1.
    EXPECT_FLOAT_EQ(reversed->shownY(), 0.0f);
    EXPECT_FLOAT_EQ(ignoring->shownY(), 1.0f);
    EXPECT_EQ(ignoring->getHeight(), 112) << "the border insets the pad by 2";
}

class JoyPadTest : public controltest::ControlWindow
{
protected:
    UJoyPad* addPad(uint32_t style = 0)
    {
        UJoyPad* pad = new UJoyPad(FTypes::Rect(20, 20, 136, 136), x.get(), y.get(), style);
        window->addChild(pad);
        return pad;
    }
    // Presses at (x0, y0), moves to (x1, y1), releases; all with modifiers.
    void drag(UJoyPad* pad, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t modifiers)
    {
        // Times are absolute and run on from one drag to the next. press() applies the first step,
        // so the button is already down when onMouseDown starts tracking.
        PlatformInputScript::push({at(pad, clock, 1, x0, y0, modifiers), at(pad, clock + 10, 1, x1, y1, modifiers),
                                   at(pad, clock + 20, 0, x1, y1, modifiers)});
        press();
        EXPECT_TRUE(pad->onMouseDown(FTypes::Point(x0, y0)));
        // Steps that the handler did not consume are played out here. Left in the queue, they
        // would come before the next drag's press.
        while (PlatformInputScript::remaining() > 0)
            PlatformInputScript::advance();
        clock += 30;
    }
    CmRef<UIntValue> x = makeValue(100, 50);
    CmRef<UIntValue> y = makeValue(100, 50);
    uint64_t clock = 0;
};

TEST_F(JoyPadTest, DragsLocksAndHome)
{
    UJoyPad* pad = addPad();
    struct Case
    {
        const char* what;
        uint32_t modifiers;
        int32_t x0, y0, x1, y1;
        int32_t expectedX, expectedY;
    };
    // One unit per pixel (range 100 over 116 - 16); the handle is at 50..67.
    const Case cases[] = {
        {"a click beside the handle takes its centre there", 0, 10, 10, 30, 40, 22, 32},
        {"shift moves a tenth as fast", 1, 10, 10, 110, 10, 60, 50},
        {"option changes x only", 2, 10, 10, 70, 90, 62, 50},
        {"shift and option change y only", 3, 10, 10, 70, 90, 50, 82},
        {"on the handle without moving: nothing", 0, 55, 55, 55, 55, 50, 50},
        {"on the handle, moved 3 pixels or less: no drag", 0, 55, 55, 58, 57, 50, 50},
        {"on the handle, dragged: the handle keeps its grip", 0, 55, 55, 60, 62, 55, 57},
        {"command restores the middle", 4, 5, 5, 5, 5, 50, 50},
    };
    // Beside the handle, the press centres it: x ends at 30 - 8 = 22 and y at 40 - 8 = 32. With
    // shift nothing jumps and 100 pixels give 10 units, 50 to 60. On the handle, a press at 55 is
    // 5 pixels from its edge at 50, and that offset is kept: 60 - 5 = 55 and 62 - 5 = 57.
    for (const Case& c : cases)
    {
        // The command row starts at 10 and 90, since from 50 the return to the middle would look
        // like no change.
        x->setValue(c.what[0] == 'c' && c.modifiers == 4 ? 10 : 50);
        y->setValue(c.what[0] == 'c' && c.modifiers == 4 ? 90 : 50);
        drag(pad, c.x0, c.y0, c.x1, c.y1, c.modifiers);
        EXPECT_EQ(std::make_pair(x->getValue(), y->getValue()), std::make_pair(c.expectedX, c.expectedY)) << c.what;
        // An edit opened for the drag must have ended with it, also in the row where nothing
        // moved.
        EXPECT_FALSE(x->isEditing()) << c.what;
    }
}

TEST_F(JoyPadTest, WheelMovesXOnTheVerticalWheelAndYOnTheHorizontal)
{
    // A range of 1000 keeps the steps whole: a notch moves a hundredth of the range, 10, and with
    // shift a fifth of that, 2. The new values must be in place before addPad hands them to the
    // pad.
    x = makeValue(1000, 500);
    y = makeValue(1000, 500);
    UJoyPad* pad = addPad();
    struct Case
    {
        int64_t axis;
        uint32_t modifiers;
        int32_t expectedX, expectedY;
    };
    for (const Case& c : {Case{1, 0, 510, 500}, Case{1, 1, 502, 500}, Case{2, 0, 500, 490}, Case{0, 4, 500, 490}})
    {
        x->setValue(500);
        y->setValue(500);
        // The modifiers travel through the platform input and not in the message. The state is
        // read, changed and set again so that its other fields stay.
        PlatformInputState state = PlatformInput::get();
        state.modifiers = c.modifiers;
        PlatformInput::set(state);
        FMessage wheel("Wheel");
        // The last row sends no Axis at all; with command held, the wheel then moves y.
        if (c.axis)
            wheel.setInt("Axis", c.axis);
        wheel.setInt("Distance", 1);
        EXPECT_EQ(pad->handleMessage(&wheel), 1);
        EXPECT_EQ(std::make_pair(x->getValue(), y->getValue()), std::make_pair(c.expectedX, c.expectedY))
            << "axis " << c.axis << " modifiers " << c.modifiers;
    }
    // A disabled value does not move.
    x->setEnabled(false);
    FMessage wheel("Wheel");
    wheel.setInt("Axis", 1);
    wheel.setInt("Distance", 1);
    pad->handleMessage(&wheel);
    EXPECT_EQ(x->getValue(), 500);
}

// The start-up hook registers the skin class; registering again changes
// nothing (the registry keeps it for the process).
TEST(JoyPad, RegistersItsSkinClassOnlyOnce)
{
    startuptables::runInitializer("UJoyPad");
    EXPECT_TRUE(UIWizard::isControlClassRegistered("UJoyPad"));
    // Registering a class that is already there still reports true.
    EXPECT_TRUE(UJoyPad::registerControlClass());
}

}  // namespace

// The blink switch: blinking in the second half of each 500 ms period while
// it is on and its blink value is at its minimum, and stopping when either
// changes.

#include <gtest/gtest.h>

#include "base/messaging/fmessage.h"
#include "base/object/cmref.h"
#include "gui/controls/buttons/ublinkswitch.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "gui/values/numbers/uintvalue.h"
#include "platform/events/platformclock.h"

namespace
{

class BlinkSwitchTest : public controltest::ControlWindow
{
protected:
    CmRef<UIntValue> makeValue(int32_t number)
    {
        CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(0, 1));
        value->setValue(number);
        return value;
    }
    // The controller's clock runs in 60 Hz ticks.
    bool hiliteAt(UBlinkSwitch* blink, uint64_t ticks)
    {
        PlatformClock::setManualTicks(ticks);
        CmRef<FMessage> idle = CmRef<FMessage>::adopt(new FMessage("Idle"));
        blink->handleMessage(idle.get());
        return (blink->getFlags() & UView::kHilite) != 0;
    }
};

TEST_F(BlinkSwitchTest, BlinksInTheSecondHalfOfEachPeriodUntilStopped)
{
    CmRef<UIntValue> value = makeValue(1);
    CmRef<UIntValue> blinkValue = makeValue(0);
    UBlinkSwitch* blink = new UBlinkSwitch(FTypes::Rect(10, 10, 30, 30), nullptr, value.get(), blinkValue.get());
    window->addChild(blink);
    ASSERT_TRUE(blink->isBlinking());
    struct Case
    {
        uint64_t ticks;
        bool hilite;
    };
    // 1000, 1250, 1266, 1483, 1500 and 1800 ms.
    const Case cases[] = {{60, false}, {75, false}, {76, true}, {89, true}, {90, false}, {108, true}};
    for (const Case& test : cases)
        EXPECT_EQ(hiliteAt(blink, test.ticks), test.hilite) << test.ticks;

    // The blink value rising stops it and clears the pressed look.
    blinkValue->setValue(1);
    blink->update(blinkValue.get(), UValue::kChanged);
    EXPECT_FALSE(blink->isBlinking());
    EXPECT_FALSE(blink->getFlags() & UView::kHilite);
    // Back at its minimum: blinking again; the value going off stops it.
    blinkValue->setValue(0);
    blink->update(blinkValue.get(), UValue::kChanged);
    EXPECT_TRUE(blink->isBlinking());
    value->setValue(0);
    blink->update(value.get(), UValue::kChanged);
    EXPECT_FALSE(blink->isBlinking());

    // An off switch never starts.
    UBlinkSwitch* off = new UBlinkSwitch(FTypes::Rect(40, 10, 60, 30), nullptr, value.get(), blinkValue.get());
    window->addChild(off);
    EXPECT_FALSE(off->isBlinking());
}

}  // namespace

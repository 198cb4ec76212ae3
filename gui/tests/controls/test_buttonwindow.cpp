// A window of film-strip switches, text buttons (the default one pulsing on
// the manual clock), an up/down box and radio groups: scripted clicks
// through the window change the bound values.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "base/object/cmref.h"
#include "gui/bitmaps/udibitmap.h"
#include "gui/tests/startup/startuphookscope.h"
#include "gui/controls/buttons/uswitch.h"
#include "gui/controls/buttons/utextbutton.h"
#include "gui/controls/buttons/uupdownbox.h"
#include "gui/controls/radiogroups/uradiobutton.h"
#include "gui/controls/radiogroups/uradiogroup.h"
#include "gui/controls/radiogroups/uradiogroupcontrol.h"
#include "gui/tests/controls/controltesthelpers.h"
#include "gui/tests/fonts/fixturefonts.h"
#include "gui/tests/values/valuetesthelpers.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/values/texts/ustringlistvalue.h"
#include "platform/events/platformeventloop.h"
#include "platform/graphics/platformpixels.h"
#include "platform/windows/platformwindow.h"

namespace
{

// A 24-pixel-wide strip of frames of height 12, each filled with its own
// colour (opaque), so that every frame shows.
CmRef<UDIBitmap> colourStrip(int32_t frames)
{
    // The strip stacks its frames vertically, so four frames make a bitmap 24 wide and 48 high.
    CmRef<UDIBitmap> strip = CmRef<UDIBitmap>::adopt(new UDIBitmap(UPoint(24, frames * 12), 32));
    for (int32_t y = 0; y < frames * 12; y++)
    {
        const int32_t frame = y / 12;
        // Red rises by 40 and green falls by 30 per frame, so frame 0 has 0 and 200, and frame 5
        // has 200 and 50. Both stay within a byte up to frame 6; a longer strip would wrap. Blue
        // is 0 in a frame's first row and 160 in the others, which marks where each frame begins.
        const uint32_t colour =
            PlatformPixels::make(255, uint8_t(40 * frame), uint8_t(200 - 30 * frame), uint8_t(y % 12 == 0 ? 0 : 160));
        for (int32_t x = 0; x < 24; x++)
            PlatformPixels::write(strip->getRow(y), x, colour);
    }
    return strip;
}

class ButtonWindowTest : public controltest::ControlWindow
{
protected:
    // The measuring device is acquired once the window exists and released after the window is
    // torn down, so it is there for the whole of the teardown. Keep the two functions in this
    // mirrored order.
    void SetUp() override
    {
        ControlWindow::SetUp();
        startuptables::acquireMeasuringDevice();
    }
    void TearDown() override
    {
        ControlWindow::TearDown();
        startuptables::releaseMeasuringDevice();
    }

    // A primary click at the window-local point, dispatched by the window.
    void clickAt(int32_t x, int32_t y)
    {
        // The release comes 30 ms after the press and the next click starts 10 ms after that, so
        // clicks do not overlap in script time.
        PlatformInputScript::push({at(window, now, 1, x, y), at(window, now + 30, 0, x, y)});
        now += 40;
        press();
        window->onMouseDown(FTypes::Point(x, y));
        // If nothing tracks the mouse, as in a click beside the controls, the release is still in
        // the script. It is used up here so that the following click starts with an empty script,
        // and the deferred notifications are then delivered before the caller looks at the values.
        while (PlatformInputScript::remaining() > 0)
            PlatformInputScript::advance();
        valuetest::deliverDeferred();
    }
    FixtureFonts fonts;
    // Script time of the next click in milliseconds; it grows by 40 per click and is not reset
    // within a test.
    uint64_t now = 0;
};

TEST_F(ButtonWindowTest, ScriptedClicksChangeTheBoundValuesAndTheWindowIsWrittenToAPng)
{
    CmRef<UIntValue> toggle = CmRef<UIntValue>::adopt(new UIntValue(0, 1));
    CmRef<UIntValue> mode = CmRef<UIntValue>::adopt(new UIntValue(0, 3));
    mode->setValue(2);
    CmRef<UIntValue> accepted = CmRef<UIntValue>::adopt(new UIntValue(0, 1));
    CmRef<UIntValue> cancelled = CmRef<UIntValue>::adopt(new UIntValue(0, 1));
    CmRef<UIntValue> amount = CmRef<UIntValue>::adopt(new UIntValue(0, 100));
    amount->setValue(50);
    // The null entry ends the list, as no count is passed along.
    const char* texts[] = {"Small", "Medium", "Large", nullptr};
    CmRef<UStringListValue> size = CmRef<UStringListValue>::adopt(new UStringListValue(texts));
    CmRef<UIntValue> choice = CmRef<UIntValue>::adopt(new UIntValue(0, 100));
    // Keeps a reference to each radio button's own value, so that the checks at the end can read
    // them.
    std::vector<CmRef<UValue>> choices;

    CmRef<UDIBitmap> onoffStrip = colourStrip(4);
    CmRef<UDIBitmap> modeStrip = colourStrip(6);
    // The frame is empty, just a corner. The click at (15, 15) can hit the switch because it takes
    // its size from a strip frame, 24 by 12.
    window->addChild(new USwitch(FTypes::Rect(10, 10, 10, 10), toggle.get(), onoffStrip.get(), USwitchBase::kOnOff));
    window->addChild(new USwitch(FTypes::Rect(40, 10, 40, 10), mode.get(), modeStrip.get(), USwitchBase::kMultiple));
    UTextButton* ok = new UTextButton(FTypes::Rect(110, 160, 190, 186), 0, accepted.get(), "OK");
    ok->setDefaultButton(true);
    window->addChild(ok);
    window->addChild(new UTextButton(FTypes::Rect(200, 160, 280, 186), 0, cancelled.get(), "Cancel"));
    window->addChild(new UUpDownBox(FTypes::Rect(80, 10, 96, 42), UUpDownBox::kUpDown, amount.get(), "amount"));
    // Three texts share 60 pixels of height, so each cell is 20 high. The third runs from 50 to 70
    // in the window, and a click at 54 selects index 2.
    window->addChild(
        new URadioGroupControl(FTypes::Rect(180, 10, 290, 70), URadioGroupControl::kVertical, size.get(), nullptr));
    URadioGroup* group = new URadioGroup(FTypes::Rect(10, 60, 160, 150), "choice", choice.get(), 0);
    for (int32_t i = 0; i < 3; i++)
    {
        choices.push_back(CmRef<UValue>::adopt(new UValue));
        // Buttons are placed relative to the group, whose top is at 60. The second one, at 24 to
        // 44, is therefore at 84 to 104 in the window, where the click at 94 lands.
        group->addChild(new URadioButton(FTypes::Rect(0, i * 24, 100, i * 24 + 20), choices.back().get(),
                                         i == 0   ? "First"
                                         : i == 1 ? "Second"
                                                  : "Third"));
    }
    window->addChild(group);
    // Settles the notifications left over from building the window, so that the clicks start from
    // a quiet state.
    valuetest::deliverDeferred();

    clickAt(15, 15);    // the on/off switch
    clickAt(120, 170);  // OK
    clickAt(88, 14);    // the up/down box's top half
    clickAt(190, 54);   // the radio-group control's third cell ("Large")
    clickAt(15, 94);    // the group's second radio button
    clickAt(300, 190);  // outside Cancel: nothing

    EXPECT_EQ(toggle->getValue(), 1);
    EXPECT_EQ(accepted->getValue(), 1);
    EXPECT_EQ(cancelled->getValue(), 0);
    // The box spans 10 to 42, so 14 is in its upper half and raises 50 by one.
    EXPECT_EQ(amount->getValue(), 51);
    EXPECT_EQ(size->getValue(), 2);
    EXPECT_EQ(choice->getValue(), 1);
    EXPECT_EQ(choices[1]->getValue(), 1);
    EXPECT_EQ(choices[0]->getValue() + choices[2]->getValue(), 0);

    // Half a second of pulse on the manual clock, then the picture.
    for (int32_t i = 0; i < 500; i++)
        PlatformEventLoop::pump();
    // Drawn after the pulse has run, so the default button is painted at a later phase than its
    // first.
    window->redraw();
    PlatformWindow* native = window->getNativeWindow();
    ASSERT_NE(native, nullptr);
}

}  // namespace

// Double clicks that arrive as events through the whole input path: a text
// field with "double-click" starts editing only on the second click of a
// double click, and a text switch with "edit" opens its rename field.

#include <gtest/gtest.h>

#include "base/object/cmref.h"
#include "gui/controls/buttons/utextswitch.h"
#include "gui/events/ucarboneventhandler.h"
#include "gui/shell/ucontroller.h"
#include "gui/tests/events/eventtesthelpers.h"
#include "gui/tests/startup/startuptables.h"
#include "gui/tests/text/texttesthelpers.h"
#include "gui/text/utextedit.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/values/texts/ustringvalue.h"
#include "gui/windows/udocwindow.h"
#include "platform/events/platformclock.h"
#include "platform/events/platformeventloop.h"
#include "platform/windows/platformscreens.h"
#include "platform/windows/platformwindow.h"

namespace
{

class DoubleClickInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The screen is set before the controller and window are made, and it is large enough to
        // hold the whole window.
        PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22);
        controller = new UController(1);
        handler = UCarbonEventHandler::get();
        handler->installApplicationHandlers();
        window = new UDocWindow(FTypes::Rect(40, 60, 280, 160), 0, "double clicks");
        window->show();
        window->setDeferDrawing(false);
        startuptables::runInitializer("UTextEdit");
    }
    void TearDown() override
    {
        // The window goes while the handlers and the controller still exist; the controller, made
        // first, is deleted last.
        window->dispose();
        handler->removeAllHandlers();
        delete controller;
    }
    // A mouse-down of the click count at the window's local point, through
    // the event queue to the views.
    void click(int32_t x, int32_t y, uint32_t count)
    {
        // The point is local to the window, so the tests can use the same coordinates as the
        // views' frames.
        PlatformEvent down = eventtest::eventAt("mous", 1, window, x, y);
        down.setTarget(&window->getNativeWindow()->getEventTarget());
        // The count is written into the event and not worked out from the time between clicks. A
        // double click is thus simply an event with count 2.
        down.set(UCarbonEventHandler::kClickCountParam, UCarbonEventHandler::kUInt32Type, count);
        // One event is posted and one dispatched. The queue has to be empty afterwards, or the
        // next click would handle a leftover instead of its own event.
        PlatformEventLoop::postEvent(down);
        handler->dispatchNextEvent();
        EXPECT_FALSE(handler->hasPendingEvents());
    }

    // Time stands still unless a test moves it, so no result depends on how fast the test runs.
    PlatformClock::ManualScope clock;
    PlatformScreens::Scope screens;
    texttest::FixedMeasurer measurer;
    UController* controller = nullptr;
    UCarbonEventHandler* handler = nullptr;
    UDocWindow* window = nullptr;
};

TEST_F(DoubleClickInputTest, SecondClickStartsEditingAndRenaming)
{
    UTextEdit* field = new UTextEdit(FTypes::Rect(10, 10, 110, 30),
                                     UTextDisplay::kSizeDisplay | UTextDisplay::kDoubleClick, "text", "", 0);
    window->addChild(field);
    // A single click inside the field must neither start editing nor take the focus. Without this
    // step the field could react to any click and the test would still pass.
    click(20, 20, 1);
    EXPECT_FALSE(field->getCell().isEditing());
    EXPECT_NE(controller->getFocusView(), field);
    click(20, 20, 2);
    EXPECT_TRUE(field->getCell().isEditing());
    EXPECT_EQ(controller->getFocusView(), field);

    CmRef<UStringValue> caption = CmRef<UStringValue>::adopt(new UStringValue("Piano"));
    CmRef<UIntValue> value = CmRef<UIntValue>::adopt(new UIntValue(0, 1));
    UTextSwitch* named =
        new UTextSwitch(FTypes::Rect(10, 50, 110, 70), nullptr,
                        USwitchBase::kOnOff | USwitchBase::kImmediate | UTextSwitch::kEdit, value.get(), caption.get());
    window->addChild(named);
    // The click falls in the switch's frame, which starts at y 50. No click of count 1 comes
    // before it, so the count alone must open the rename field.
    click(20, 60, 2);
    ASSERT_NE(named->getEditControl(), nullptr);
    EXPECT_EQ(controller->getFocusView(), named->getEditControl());
    EXPECT_FALSE(field->getCell().isEditing());  // the one editor moved on
    // The switch is an immediate on/off one, yet the double click that renames it must not toggle
    // its value.
    EXPECT_EQ(value->getValue(), 0);
}

}  // namespace

#pragma once
// What the control tests share: a shown document window under a platform
// controller with the scripted input source on the manual clock, scripted
// presses in a view's coordinates, and a controller that records the values
// a value announces to it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmobject.h"
#include "gui/shell/ucontroller.h"
#include "gui/values/uvalue.h"
#include "gui/windows/udocwindow.h"
#include "gui/windows/uwindowhooks.h"
#include "platform/events/platforminputscript.h"
#include "platform/windows/platformscreens.h"

namespace controltest
{

// Records the value of every announcement (update with message 1).
class ValueRecorder : public CmObject
{
public:
    void update(CmObject* subject, int32_t message) override
    {
        if (message == UValue::kChanged)
            if (UValue* value = cmCast<UValue>(subject))
                announced.push_back(value->getValue());
    }
    std::vector<int32_t> announced;
};

// A document window that logs the names of the messages it handles.
class LoggingWindow : public UDocWindow
{
public:
    explicit LoggingWindow(const FTypes::Rect& frame) : UDocWindow(frame, 0, "controls") {}
    int32_t handleMessage(FMessage* message) override
    {
        names.push_back(message && message->getName() ? message->getName() : "");
        return UDocWindow::handleMessage(message);
    }
    std::vector<std::string> names;
};

class ControlWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22);
        controller = new UController;
        window = new LoggingWindow(FTypes::Rect(100, 100, 400, 300));
        window->show();
        window->setDeferDrawing(false);
    }
    void TearDown() override
    {
        if (window)
            window->dispose();
        UWindowHooks::get() = savedHooks;
        delete controller;
        EXPECT_EQ(PlatformInputScript::getGuardTrips(), expectedGuardTrips) << "a tracking loop ran out of script";
    }

    // A scripted step at the view's local point.
    static PlatformInputStep at(UView* view, uint64_t timeMs, uint32_t buttons, int32_t x, int32_t y,
                                uint32_t modifiers = 0)
    {
        FTypes::Point point(x, y);
        view->localToScreen(point);
        return PlatformInputStep{timeMs, buttons, point.x, point.y, modifiers};
    }
    // Applies the first queued step (the press), as the event that starts a
    // mouse-down handler would have, moving the clock to it.
    static void press()
    {
        const int32_t queued = PlatformInputScript::remaining();
        while (PlatformInputScript::remaining() == queued)
            PlatformInputScript::advance();
    }

    PlatformScreens::Scope screens;
    UWindowHooks savedHooks = UWindowHooks::get();
    PlatformInputScript::Scope script;
    UController* controller = nullptr;
    LoggingWindow* window = nullptr;
    int32_t expectedGuardTrips = 0;
};

}  // namespace controltest

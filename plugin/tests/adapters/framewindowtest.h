#pragma once

// A plug-in view's frame (400 x 300 unless a test sets frameWidth and
// frameHeight in its constructor) in a child window of a shown host window:
// the fixture of the tests that drive classic views and controls with the
// scripted mouse.

#include "gui/plugviews/uchildwindow.h"
#include "gui/tests/plugviews/plugviewtesthelpers.h"
#include "platform/events/platforminput.h"
#include "plugin/adapters/cframe.h"

namespace plugviewtest
{

class FrameWindowTest : public HostWindowTest
{
protected:
    void SetUp() override
    {
        HostWindowTest::SetUp();
        host = makeHost(true);
        window = new UChildWindow(host, {0, 0, frameWidth, frameHeight}, 0, "editor");
        frame = new CFrame(CRect(0, 0, frameWidth, frameHeight));
        window->addChild(frame);
    }
    void TearDown() override
    {
        window->close();
        PlatformInput::set({});
        HostWindowTest::TearDown();
    }
    // A point of the frame (the views' parent) on the screen.
    FTypes::Point onScreen(int32_t x, int32_t y)
    {
        FTypes::Point point(x, y);
        frame->localToScreen(point);
        return point;
    }

    int32_t frameWidth = 400;
    int32_t frameHeight = 300;
    PlatformWindow* host = nullptr;
    UChildWindow* window = nullptr;
    CFrame* frame = nullptr;
};

}  // namespace plugviewtest

#pragma once
// What the plug-in view tests share: a fake host's window on one display
// with the platform controller running, torn down with the event layer.

#include <gtest/gtest.h>

#include "gui/events/ucarboneventhandler.h"
#include "gui/shell/ucontroller.h"
#include "platform/windows/platformscreens.h"
#include "platform/windows/platformwindow.h"

namespace plugviewtest
{

class HostWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22);
        controller = new UController;
    }
    void TearDown() override
    {
        for (PlatformWindow* host : hosts)
            PlatformWindow::dispose(host);
        UCarbonEventHandler::get()->removeAllHandlers();
        delete controller;
    }
    // A shown document window with its content at (100, 100), 400 x 300,
    // titled "Host"; the test disposes it.
    PlatformWindow* makeHost(bool compositing)
    {
        PlatformWindow* host =
            PlatformWindow::create(PlatformWindow::kDocumentClass,
                                   compositing ? PlatformWindow::kCompositingAttribute : 0, {100, 100, 500, 400});
        host->setTitle("Host");
        host->setVisible(true);
        hosts.push_back(host);
        return host;
    }

    PlatformScreens::Scope screens;
    UController* controller = nullptr;
    std::vector<PlatformWindow*> hosts;
};

}  // namespace plugviewtest

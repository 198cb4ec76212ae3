#pragma once
// The platform that a test's toolkit start-up stands on (the start-up finds
// the preferences in the test's scratch $XDG_CONFIG_HOME itself): one
// 1024 x 768 screen, the fixture fonts, the scripted
// input on the manual clock, the headless menus and AppleEvents, and an event
// loop that is empty before and after the test. The schemes' control
// creators, which the start-up registers for the rest of the process, are
// put back as the test found them. StartedToolkitTest starts the toolkit on
// it as the plug-in does; ScopedComponentRegistry puts a registry of the
// test's own in place of the program's.

#include <gtest/gtest.h>

#include <string>

#include "gui/application/uapplication.h"
#include "gui/shell/ucontroller.h"
#include "gui/tests/fonts/fixturefonts.h"
#include "io/components/registry/fcomponentregistry.h"
#include "platform/events/platformappleevent.h"
#include "platform/events/platformeventloop.h"
#include "platform/events/platforminputscript.h"
#include "platform/menus/platformmenus.h"
#include "platform/windows/platformscreens.h"
#include "testsupport/drawing/scopedcontrolcreators.h"
#include "testsupport/tempfolder.h"

class ToolkitPlatformTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        PlatformEventLoop::reset();
        PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22);
    }
    void TearDown() override { PlatformEventLoop::reset(); }

    orvtest::TempFolder scratch;
    FixtureFonts fonts;
    PlatformScreens::Scope screens;
    PlatformInputScript::Scope script;
    platform::PlatformMenus::Scope menus;
    PlatformAppleEvents::Scope appleEvents;
    testsupport::ScopedControlCreators creators;
};

// The toolkit started as the plug-in starts it, shut down after the case.
class StartedToolkitTest : public ToolkitPlatformTest
{
protected:
    void SetUp() override
    {
        ToolkitPlatformTest::SetUp();
        application = new UApplication(UController::kPluginMode, nullptr, false);
        ASSERT_TRUE(application->startPlugin());
        controller = UController::get();
        ASSERT_NE(controller, nullptr);
    }
    void TearDown() override
    {
        if (application)
            application->release();
        ToolkitPlatformTest::TearDown();
    }

    UApplication* application = nullptr;
    UController* controller = nullptr;
};

// A registry of the test's own in place of the program's. Put it in place
// after the toolkit start-up and remove it before the shut-down: the start-up
// registers components once per process (the compression engine) with the
// registry in place when it runs, and those must stay in the program's.
class ScopedComponentRegistry
{
public:
    ScopedComponentRegistry() : previous(FComponentRegistry::getInstance()), registry(new FComponentRegistry) {}
    ~ScopedComponentRegistry()
    {
        delete registry;
        FComponentRegistry::setInstance(previous);
    }
    ScopedComponentRegistry(const ScopedComponentRegistry&) = delete;
    ScopedComponentRegistry& operator=(const ScopedComponentRegistry&) = delete;
    FComponentRegistry* operator->() const { return registry; }

private:
    FComponentRegistry* previous;
    FComponentRegistry* registry;
};

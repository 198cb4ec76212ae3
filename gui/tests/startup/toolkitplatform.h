#pragma once
// The platform that a test's toolkit start-up stands on (the start-up finds
// the preferences in the test's scratch $XDG_CONFIG_HOME itself): one
// 1024 x 768 screen, the fixture fonts, the scripted
// input on the manual clock, the headless menus and AppleEvents, and an event
// loop that is empty before and after the test. The schemes' control
// creators, which the start-up registers for the rest of the process, are
// put back as the test found them. StartedToolkitTest starts the toolkit on
// it as the plug-in does, StandAloneToolkitTest as the stand-alone program
// does; ScopedComponentRegistry puts a registry of the test's own in place
// of the program's.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmref.h"
#include "gui/application/uapplication.h"
#include "gui/language/ulanguageservice.h"
#include "gui/shell/ucontroller.h"
#include "gui/tests/fonts/fixturefonts.h"
#include "gui/tests/language/translatorscope.h"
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

// The toolkit of the stand-alone program: its application runs the
// controller's loop (UApplication::run), which does the case's work and then
// quits as the File menu's Quit does. The start reads the program's language
// and dictionary, which are put back afterwards.
class StandAloneToolkitTest : public ToolkitPlatformTest
{
protected:
    void SetUp() override
    {
        ToolkitPlatformTest::SetUp();
        languageBefore = ULanguageService::get().getLanguage();
        application = new UApplication(0, nullptr, false);
        controller = UController::get();
        ASSERT_NE(controller, nullptr);
    }
    void TearDown() override
    {
        if (application)
            application->release();
        ULanguageService::get().setLanguage(languageBefore);
        ToolkitPlatformTest::TearDown();
    }

    // Runs the program: work (when given) comes from a message posted
    // before the loop starts; once it has returned the quit is posted. The
    // application's start answer.
    bool run(std::function<void()> work = {})
    {
        // The messenger holds no reference: the receiver lives with the case.
        posted = CmRef<Work>::adopt(new Work(std::move(work), application));
        FMessenger::getGlobal()->post(posted.get(), new FMessage("Work"));
        return application->run();
    }

    UApplication* application = nullptr;
    UController* controller = nullptr;

private:
    class Work : public CmObject
    {
    public:
        Work(std::function<void()> work, UApplication* application) : work(std::move(work)), application(application) {}
        CmObject* clone() const override { return nullptr; }
        int32_t handleMessage(FMessage*) override
        {
            if (work)
                work();
            auto* quit = new FMessage("MenuSelect");
            quit->setInt("Tag", UApplication::kQuitTag);
            FMessenger::getGlobal()->post(application, quit);
            return 1;
        }

    private:
        std::function<void()> work;
        UApplication* application;
    };

    translatortest::TranslatorScope translator;
    int32_t languageBefore = 0;
    CmRef<Work> posted;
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

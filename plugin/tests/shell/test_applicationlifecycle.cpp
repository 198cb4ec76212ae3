// The toolkit application's start and end as the plug-in runs them: a
// failing pre-initializer chain does not keep the initializers from running
// or the start from succeeding, and the shut-down takes the messenger away
// and releases the loaded script engine.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "base/hooks/finitializer.h"
#include "base/hooks/fpreinitializer.h"
#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "gui/application/uapplication.h"
#include "gui/shell/ucontroller.h"
#include "gui/skinscripts/uiscriptcontext.h"
#include "io/components/registry/fcomponentregistry.h"
#include "io/components/scripts/fscriptenginelist.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "platform/events/platformclock.h"
#include "platform/events/platformeventloop.h"
#include "platform/windows/platformscreens.h"
#include "plugin/shell/upluginapplication.h"
#include "testsupport/scopedenv.h"
#include "testsupport/scripts/fakescriptengine.h"
#include "testsupport/tempfolder.h"

namespace
{

// A pre-initializer the case makes fail (last in its chain, so that the
// program's own ones run before it), and an initializer that counts its
// runs.
bool failPreInitializer = false;
int32_t initializerRuns = 0;
bool lifecyclePreInitialize()
{
    return !failPreInitializer;
}
bool lifecycleInitialize()
{
    ++initializerRuns;
    return true;
}
FPreInitializer lifecyclePreHook(&lifecyclePreInitialize, "ApplicationLifecycleTestPre", 1000000);
FInitializer lifecycleHook(&lifecycleInitialize, "ApplicationLifecycleTest", nullptr);

class ApplicationLifecycleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        poolWasOpen = !FDefaultPool::get()->isClosed();
        PlatformEventLoop::reset();
        PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22);
        PlatformClock::setManual(true);
        PlatformClock::setManualNanos(1000000000ull);
        initializerRuns = 0;
    }
    void TearDown() override
    {
        failPreInitializer = false;
        PlatformClock::setManual(false);
        PlatformEventLoop::reset();
        // The shut-down took the program's messenger and closed the
        // settings pool; the next case of the process finds both.
        FMessenger::restoreGlobal();
        if (poolWasOpen)
            FDefaultPool::get()->reopen();
    }

    orvtest::TempFolder scratch;
    // Nothing the start-up writes goes to the user's own folders.
    orvtest::ScopedEnv config{"XDG_CONFIG_HOME", scratch.at("config").c_str()};
    orvtest::ScopedEnv temporary{"TMPDIR", scratch.at("tmp").c_str()};
    PlatformScreens::Scope screens;
    bool poolWasOpen = true;
};

TEST_F(ApplicationLifecycleTest, AFailingPreInitializerChainStillRunsTheInitializersAndStarts)
{
    struct Start
    {
        const char* name;
        std::function<UApplication*()> make;
        std::function<bool(UApplication&)> start;
    };
    const Start starts[] = {
        {"UApplication::startPlugin", [] { return new UApplication(UController::kPluginMode, nullptr, false); },
         [](UApplication& application) { return application.startPlugin(); }},
        {"UPluginApplication::start", [] { return new UPluginApplication("Orvelune"); },
         [](UApplication& application) { return application.start(); }},
    };
    for (const Start& start : starts)
    {
        SCOPED_TRACE(start.name);
        failPreInitializer = true;
        initializerRuns = 0;
        UApplication* application = start.make();
        EXPECT_TRUE(start.start(*application));
        EXPECT_EQ(initializerRuns, 1) << "the initializers ran";
        EXPECT_FALSE(application->isFailed());
        EXPECT_EQ(UController::get()->getApplication(), static_cast<IShellApplication*>(application));
        application->release();
        FMessenger::restoreGlobal();
    }
}

TEST_F(ApplicationLifecycleTest, TheShutDownDropsUndeliveredWorkTakesTheMessengerAwayAndReleasesTheScriptEngine)
{
    fakescript::Log log;
    fakescript::ScopedLog scopedLog(log);
    FComponentRegistry* previousRegistry = FComponentRegistry::getInstance();
    auto registry = std::make_unique<FComponentRegistry>();
    registry->registerComponent("ScriptEngine", "Fake", 1, &fakescript::createEngine, nullptr);

    auto* application = new UPluginApplication("Orvelune");
    ASSERT_TRUE(application->start());
    ASSERT_NE(FMessenger::getGlobal(), nullptr);
    // Work the application leaves undelivered, and a skip of the next pass.
    struct Receiver : CmObject
    {
        int32_t handleMessage(FMessage*) override { return ++received; }
        int32_t received = 0;
    } receiver;
    FMessenger::getGlobal()->post(&receiver, new FMessage("Left"));
    FMessenger::getGlobal()->skipNextDispatch();
    // The skin layer makes its script context: the program's engine list
    // loads the engine.
    ASSERT_TRUE(UIScriptContext::create());
    ASSERT_NE(FScriptEngineList::getProgramList(), nullptr);
    EXPECT_EQ(log.live, 1);

    application->release();
    EXPECT_EQ(FMessenger::getGlobal(), nullptr);
    EXPECT_EQ(FScriptEngineList::getProgramList(), nullptr);
    EXPECT_EQ(log.live, 0) << "the engine and its component are released";
    EXPECT_EQ(log.contextsLive, 0);

    // A second application (the plug-in opened again) has the messenger, and
    // nothing of the first one's to deliver.
    application = new UPluginApplication("Orvelune");
    ASSERT_NE(FMessenger::getGlobal(), nullptr);
    FMessenger::getGlobal()->post(&receiver, new FMessage("New"));
    FMessenger::getGlobal()->dispatchPosted();
    EXPECT_EQ(receiver.received, 1) << "only the new message, without a skipped pass";
    application->release();

    registry.reset();
    FComponentRegistry::setInstance(previousRegistry);
}

}  // namespace

// The plug-in application: start without a loop, a failing start-up chain,
// the defaults store and the skin loaded once per toolkit start (again after
// a shut-down in the same process).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/hooks/finitializer.h"
#include "gui/schemes/uscheme.h"
#include "gui/shell/ucontroller.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/tests/skin/skinloadhelpers.h"
#include "io/settings/defaults/applicationname.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "platform/events/platformclock.h"
#include "platform/events/platformeventloop.h"
#include "platform/files/platformfolders.h"
#include "platform/windows/platformscreens.h"
#include "plugin/shell/upluginapplication.h"

namespace
{

// A start-up step the failure test makes fail.
bool failStartUp = false;
// The flag is read at each call, so a test can switch the answer long after the hook was
// registered.
bool startUpGate()
{
    return !failStartUp;
}
// Being a global, the hook is registered before any test runs and takes part in the other
// start-ups of this program too, where it answers true.
FInitializer gateInitializer(&startUpGate, "PluginApplicationTestGate", nullptr);

class PluginApplicationTest : public skinload::SkinLoadTest
{
protected:
    // The pool's state is noted before a case can close it, and the preferences folder points into
    // the scratch folder before PlatformFolders starts, so stored defaults stay out of the user's
    // own settings.
    void SetUp() override
    {
        SkinLoadTest::SetUp();
        poolWasOpen = !FDefaultPool::get()->isClosed();
        PlatformEventLoop::reset();
        PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22);
        PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, scratch.at("prefs").c_str());
        std::filesystem::create_directories(scratch.at("prefs"));
        ASSERT_TRUE(PlatformFolders::start("OrveluneTests"));
        previousName = getApplicationName();
        setApplicationName("OrveluneTests");
        PlatformClock::setManual(true);
        PlatformClock::setManualNanos(1000000000ull);
    }
    void TearDown() override
    {
        // The flag outlives the fixture; left set, it would make the start-up of later cases fail.
        failStartUp = false;
        setApplicationName(previousName.c_str());
        PlatformFolders::stop();
        PlatformClock::setManual(false);
        PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, nullptr);
        PlatformEventLoop::reset();
        // The applications' shut-down closed the settings pool.
        if (poolWasOpen)
            FDefaultPool::get()->reopen();
        SkinLoadTest::TearDown();
    }
    // Answers an empty string when there is no wizard, no description or no name. The check on
    // text() matters because a std::string must not be built from a null pointer.
    static std::string skinName()
    {
        UIWizard* wizard = UIWizard::getInstance();
        FString name;
        if (wizard && wizard->getDescription())
            wizard->getDescription()->getInfo("Skin-Name", &name);
        return name.text() ? name.text() : "";
    }

    PlatformScreens::Scope screens;
    std::string previousName;
    bool poolWasOpen = true;
};

TEST_F(PluginApplicationTest, StartDestroyStartLoadsDefaultsAndSkinAgainAndTheSecondSkinLoadIsSkipped)
{
    std::filesystem::create_directories(scratch.at("broken"));
    // The definitions element is never closed, so this is not well-formed XML. A true answer for
    // it below can only mean that the file was not loaded.
    std::ofstream(scratch.at("broken/skin.xml")) << "<skin><definitions></skin>";
    FNPath broken = nativeFile(scratch.at("broken/skin.xml"));
    FNPath skin = nativeFile(std::string(ORV_SOURCE_DIR) + "/plugin/tests/data/skins/editor/skin.xml");
    // Round 1 stores the probe value 7 and releases the application. Round 2 starts a new one in
    // the same process and must read the 7 back, and must load the skin again although round 1 had
    // already done so.
    for (int round = 1; round <= 2; round++)
    {
        SCOPED_TRACE(round);
        auto* application = new UPluginApplication("Orvelune");
        ASSERT_TRUE(application->start());
        EXPECT_EQ(UController::get()->getApplication(), application);
        EXPECT_TRUE(FDefaultPool::get()->isLoaded());
        EXPECT_NE(UScheme::getDialogScheme(), nullptr);
        // Starting from 0 makes sure that a 7 in round 2 comes from the store.
        int32_t probe = 0;
        if (round == 1)
            EXPECT_TRUE(FDefaultPool::get()->setInt("PluginApplicationTest", "Probe", 7));
        else
            EXPECT_TRUE(FDefaultPool::get()->getInt("PluginApplicationTest", "Probe", &probe) && probe == 7)
                << "the destructor saved the defaults and the second start read them";

        EXPECT_TRUE(loadSkinOnce(&skin)) << UIWizard::getInstance()->getErrorText();
        EXPECT_EQ(skinName(), "Plug-in Editor Test");
        EXPECT_TRUE(loadSkinOnce(&broken)) << "a second call loads nothing and answers true";
        EXPECT_EQ(skinName(), "Plug-in Editor Test");
        // Releasing the application also ends the controller, so the next round begins without
        // one.
        application->release();
        EXPECT_EQ(UController::get(), nullptr);
    }
}

TEST_F(PluginApplicationTest, SchemesMadeEarlierStayAndMissingOnesShareTheMainScheme)
{
    // The main scheme is fetched before the application exists. Start must keep that same object
    // and let the dialog and current schemes point to it, which the three pointer comparisons
    // check.
    UScheme* before = UScheme::getMainScheme();
    auto* application = new UPluginApplication("Orvelune");
    ASSERT_TRUE(application->start());
    EXPECT_EQ(UScheme::getMainScheme(), before);
    EXPECT_EQ(UScheme::getDialogScheme(), before);
    EXPECT_EQ(UScheme::getCurrentScheme(), before);
    application->release();
}

TEST_F(PluginApplicationTest, AFailingStartUpChainAnswersFalseAndLeavesTheApplicationUnregistered)
{
    // The gate runs inside start(), so the flag has to be set first. After the failure the
    // controller still exists but knows no application, the defaults are not loaded, and the
    // application still has to be released.
    failStartUp = true;
    auto* application = new UPluginApplication("Orvelune");
    EXPECT_FALSE(application->start());
    EXPECT_EQ(UController::get()->getApplication(), nullptr);
    EXPECT_FALSE(FDefaultPool::get()->isLoaded());
    application->release();
}

}  // namespace

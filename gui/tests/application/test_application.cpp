// The application object: construction and the hook it registers, the
// default menu bar, its messages, skin loading and choosing (with and
// without a skin manager), the background-load wait, the plug-in start with
// a progress window, shut-down into the defaults file, and a second start
// in the same process.

#include <gtest/gtest.h>

#include <filesystem>
#include <chrono>
#include <thread>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "io/components/registry/fcomponenthooks.h"
#include "base/hooks/finitializer.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "base/text/cmstring.h"
#include "gui/application/iskinmanager.h"
#include "gui/skin/description/compiledskincache.h"
#include "gui/application/uapplication.h"
#include "gui/bitmaps/ubitmap.h"
#include "gui/dialogs/uaboutdialog.h"
#include "gui/filedialogs/ufileselector.h"
#include "gui/fonts/ufont.h"
#include "gui/text/ulabel.h"
#include "gui/keys/ukeycode.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/umenu.h"
#include "gui/menus/umenubar.h"
#include "gui/progress/uprogressdialog.h"
#include "gui/shell/ucontroller.h"
#include "gui/themes/ucolorthememanager.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/udocwindow.h"
#include "gui/windowmanager/uwindowlayout.h"
#include "gui/windowmanager/uwindowmanager.h"
#include "gui/tests/fonts/fixturefonts.h"
#include "gui/tests/shell/alertrecorder.h"
#include "gui/tests/skin/skinloadhelpers.h"
#include "testsupport/scopedenv.h"
#include "io/paths/fnpath.h"
#include "platform/events/platformappleevent.h"
#include "platform/events/platformclock.h"
#include "platform/events/platformeventloop.h"
#include "platform/events/platforminputscript.h"
#include "platform/files/platformfolders.h"
#include "platform/menus/platformmenus.h"
#include "platform/windows/platformscreens.h"

using namespace skinload;

namespace
{

// Counts the runs of the start-up chain: a second application must run it
// again.
int32_t initializerRuns = 0;
// Returns true to report success, so that the start-up chain goes on.
bool countRun()
{
    initializerRuns++;
    return true;
}
// A static object, so it is set up once for the program; the count grows because a new application
// runs the chain again, not because the initializer is registered again.
FInitializer countingInitializer(&countRun, "ApplicationTestCounter", 0);

// Opens nothing; remembers what it was asked to open.
class RecordingApplication : public UApplication
{
public:
    using UApplication::UApplication;
    bool openDocument(FPath& path, int32_t) override
    {
        // Zeroed first, so a path that is not an FNPath is recorded as an empty string instead of
        // unset memory.
        char native[FNPath::kNativeSize] = {};
        if (auto* file = cmCast<FNPath>(&path))
            file->toNative(native);
        opened.push_back(native);
        return true;
    }
    // Lets a test turn down a quit request, the way a document with unsaved changes might.
    bool mayQuit() override { return !refuseQuit; }
    std::vector<std::string> opened;
    bool refuseQuit = false;
};

// A file dialog the test opens and closes by hand.
bool fileDialogOpen = false;
// setFileDialogQuery takes a plain function, which cannot carry a state of its own, so the answer
// lives in a variable of the namespace.
bool isFileDialogOpen()
{
    return fileDialogOpen;
}

std::vector<std::string> firedCommands;
// Stands in for the command executor, again as a plain function with its result in a namespace
// variable. The joined form "category/name" lets one string check both parts.
int32_t recordCommand(const char* category, const char* name)
{
    firedCommands.push_back(std::string(category) + "/" + name);
    return 0;
}

int32_t sendEvent(uint32_t id)
{
    return PlatformAppleEvents::send({PlatformAppleEvent::kCoreClass, id});
}

// Makes itself the current skin manager when built and puts the earlier one back when destroyed.
// Two of them must therefore be destroyed in the reverse order of their making.
class FakeSkinManager final : public ISkinManager
{
public:
    FakeSkinManager() : previous(ISkinManager::set(this)) {}
    ~FakeSkinManager() override { ISkinManager::set(previous); }
    // Accepts any skin, so a missing or broken file is found out by the loading itself and not by
    // the manager.
    bool validateSkin(FPath&, bool) override { return true; }
    bool isKnownSkin(FPath&) override { return true; }
    // Keeps the file name without its folder. The null check is needed because a std::string must
    // not be made from a null pointer.
    void setCurrentSkin(FPath& path, CmObject*) override { current = path.getName() ? path.getName() : ""; }
    // Hands out a borrowed pointer, null as long as the test has set no default skin.
    FPath* getDefaultSkinPath() override { return defaultSkin.get(); }
    FPath* getFirstSkinPath() override { return firstSkin.get(); }

    CmRef<FNPath> defaultSkin;
    CmRef<FNPath> firstSkin;
    std::string current;

private:
    ISkinManager* previous;
};

class ApplicationTest : public SkinLoadTest
{
protected:
    void SetUp() override
    {
        // The base class is set up first and taken down last, so the overrides made here lie
        // wholly inside its life.
        SkinLoadTest::SetUp();
        PlatformEventLoop::reset();
        PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22);
        PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, scratch.at("prefs").c_str());
        std::filesystem::create_directories(scratch.at("prefs"));
        PlatformClock::setManual(true);
        // Starts the manual clock at one second instead of zero.
        PlatformClock::setManualNanos(1000000000ull);
    }
    void TearDown() override
    {
        // Takes out the remembered skin, which would otherwise steer the skin choice of the next
        // test. The pool may be missing, hence the check.
        if (FDefaultPool* pool = FDefaultPool::get())
            pool->removeGroup("UApplication", 0);
        PlatformClock::setManual(false);
        PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, nullptr);
        PlatformEventLoop::reset();
        EXPECT_EQ(PlatformInputScript::getGuardTrips(), 0);
        SkinLoadTest::TearDown();
    }
    FNPath skinPath(const std::string& folder) { return nativeFile(folder + "/skin.xml"); }
    std::string brokenSkin()
    {
        std::filesystem::create_directories(scratch.at("broken"));
        // The definitions element is never closed, so the file exists but does not parse. The
        // temporary stream closes at the end of the statement, so the text is on disk when the
        // path is returned.
        std::ofstream(scratch.at("broken/skin.xml")) << "<skin><definitions></skin>";
        return scratch.at("broken");
    }
    // Gives an empty string when there is no pool, no entry or an entry that is not an FNPath, so
    // "" in the tests means that no skin is remembered.
    static std::string lastSkinDefault()
    {
        FDefaultPool* pool = FDefaultPool::get();
        auto* path = pool ? cmCast<FNPath>(pool->getObject("UApplication", "LastSkinfile", "FNPath", 0)) : nullptr;
        if (!path)
            return "";
        char native[FNPath::kNativeSize];
        path->toNative(native);
        return native;
    }

    // These scopes are members, so they undo their changes after TearDown, in the reverse of this
    // order.
    FixtureFonts fonts;
    PlatformScreens::Scope screens;
    PlatformInputScript::Scope script;
    platform::PlatformMenus::Scope menus;
    PlatformAppleEvents::Scope appleEvents;
};

// Runs the whole life of an application twice in one process. Releasing it has to take the
// controller and the hook with it, or the second round would start on leftovers.
TEST_F(ApplicationTest, LivesWithItsControllerAndHookAndAStartAfterShutDownRunsTheChainsAgain)
{
    EXPECT_EQ(FApplicationHook::get(), nullptr);
    // Other cases of the program may have started applications before.
    const int32_t runsBefore = initializerRuns;
    for (int round = 1; round <= 2; round++)
    {
        SCOPED_TRACE(round);
        auto* application = new UApplication(UController::kPluginMode, nullptr, false);
        EXPECT_EQ(UApplication::get(), application);
        ASSERT_NE(UController::get(), nullptr);
        EXPECT_EQ(UController::get()->getMode(), UController::kPluginMode);
        EXPECT_STREQ(application->getTitle(), "Application");
        EXPECT_NE(FApplicationHook::get(), nullptr);
        EXPECT_TRUE(application->startPlugin());
        // Starting runs the chain exactly once a round: the count is one higher after the first
        // round and two after the second.
        EXPECT_EQ(initializerRuns, runsBefore + round);
        EXPECT_EQ(UController::get()->getApplication(), application);
        FNPath skin = skinPath(copySkin("application"));
        EXPECT_TRUE(application->loadSkinFile(skin, true)) << UIWizard::getInstance()->getErrorText();
        application->release();
        EXPECT_EQ(UApplication::get(), nullptr);
        EXPECT_EQ(UController::get(), nullptr);
        EXPECT_EQ(FApplicationHook::get(), nullptr);
        // The next round copies the skin afresh, so the folder is cleared here.
        std::filesystem::remove_all(scratch.at("application"));
    }
}

// The same status calls go to a splash screen and then to a plain About window, which treat them
// differently.
TEST_F(ApplicationTest, StatusTextsOfTheFoundationReachTheSplashScreenUntilItCloses)
{
    auto* application = new UApplication(UController::kPluginMode, "Orvelune 2", false);
    for (bool splashMode : {true, false})
    {
        auto* about = new UAboutDialog(splashMode, "About", static_cast<UBitmap*>(nullptr), true);
        ULabel* status = UAboutDialog::addAlignedLabel(about, "", UFont(), UAboutDialog::kTopMargin, 0, 170);
        about->setStatusLabel(status);
        application->setSplashWindow(about);
        FApplicationHook::get()->showStatusText("samples");
        // Only the splash screen puts "Initializing: " in front of the text.
        EXPECT_STREQ(status->getName().text(), splashMode ? "Initializing: samples" : "samples");
        FApplicationHook::get()->showStatusText("");
        // An empty text leaves the bare prefix on the splash screen, while the plain window
        // ignores it and keeps "samples".
        EXPECT_STREQ(status->getName().text(), splashMode ? "Initializing: " : "samples");
        // Closes the window and clears the application's pointer to it, so neither about nor
        // status may be used after this.
        application->closeSplash();
        EXPECT_EQ(application->getSplashWindow(), nullptr);
    }
    application->release();
}

// What the LAN messenger learns through the application hook: the title and
// version texts, and the shut-down that the teardown calls.
TEST_F(ApplicationTest, ItsHookNamesTheApplicationAndItsTeardownStopsTheMessenger)
{
    // Static, so that the lambda below can count in it without a capture and still convert to a
    // plain function pointer.
    static int32_t stops = 0;
    // The initializer above runs once per process, so a repeated run of the test needs this reset.
    stops = 0;
    auto* application = new UApplication(UController::kPluginMode, "Piano Room", false);
    application->setVersionTexts("2.1 beta", "build 7");
    FApplicationHook* hook = FApplicationHook::get();
    ASSERT_NE(hook, nullptr);
    EXPECT_STREQ(hook->getApplicationName(), "Piano Room");
    EXPECT_STREQ(application->getApplicationName(), "Piano Room");
    EXPECT_STREQ(hook->getVersionText(), "2.1 beta");
    // The setter returns the function installed before, which the end of the test puts back.
    const FApplicationHook::ShutdownFunction before = hook->setMessengerShutdown([] { ++stops; });
    EXPECT_TRUE(application->startPlugin());
    EXPECT_EQ(stops, 0);
    application->release();
    EXPECT_EQ(stops, 1);
    // Restored through the application class, because the hook taken above went away with the
    // application.
    UApplication::setMessengerShutdown(before);
}

// A nonzero answer means the message was handled. MenuCanSelect merely asks whether an item can be
// chosen, while MenuSelect carries it out.
TEST_F(ApplicationTest, MessagesQuitAboutAndAStartedTwiceCommandLine)
{
    AlertRecorder alerts;
    auto* application = new RecordingApplication(UController::kPluginMode, "Orvelune 2", false);
    struct Case
    {
        const char* name;
        int64_t tag;
        int32_t answer;
    };
    const Case cases[] = {
        {"MenuCanSelect", 3, 0}, {"MenuCanSelect", 7, 1}, {"MenuCanSelect", 16, 1},
        {"MenuSelect", 3, 0},    {"MenuSelect", 16, 1},   {"Unrelated", 7, 0},
    };
    for (const Case& c : cases)
    {
        FMessage message(c.name);
        message.setInt("Tag", c.tag);
        EXPECT_EQ(application->handleMessage(&message), c.answer) << c.name << " " << c.tag;
    }
    // Tag 16 was both asked about and selected in the table. One recorded alert shows that the
    // question alone opens nothing.
    EXPECT_EQ(alerts.messages, std::vector<std::string>{"Orvelune 2"}) << "About shows the title";
    // The table asked whether tag 7 can be selected; that must not quit yet.
    EXPECT_FALSE(UController::get()->isQuitting());
    FMessage quit("MenuSelect");
    quit.setInt("Tag", 7);
    EXPECT_EQ(application->handleMessage(&quit), 1);
    EXPECT_TRUE(UController::get()->isQuitting());

    FMessage twice("AppStartedTwice");
    // The quotation marks drop out, the blanks inside the path stay, and the blanks, tab and
    // newline around it go, so the line yields the single path "/tmp/My Songs/take one.orv". The
    // file need not exist, since RecordingApplication only notes the name.
    twice.setObject("CommandLine", new CmString("  \"/tmp/My Songs/take \"\"one\".orv\"\t\n"), 1);
    EXPECT_EQ(application->handleMessage(&twice), 1);
    EXPECT_EQ(application->opened, std::vector<std::string>{"/tmp/My Songs/take one.orv"});
    application->release();
}

TEST_F(ApplicationTest, TheDefaultMenuBarHasFileAndEditWithTagsKeysAndTheQuitItemAsSystemCommand)
{
    auto* application = new UApplication(UController::kPluginMode, "Orvelune 2", false);
    ASSERT_TRUE(application->startPlugin());
    UMenuBar* bar = application->createMenuBar();
    // The application menu counts as one of the three, beside File and Edit.
    ASSERT_EQ(bar->getMenus().size(), 3u);
    EXPECT_EQ(std::string(bar->getApplicationMenu()->getItem(0)->getTitle()), "About Orvelune 2...");
    UMenu* edit = application->getEditMenu();
    EXPECT_TRUE(edit->hasFlag(UMenuItem::kNeverDisabled));
    // A selection of the items by tag. An empty UKeyCode stands for an item without a shortcut.
    const struct
    {
        int32_t tag;
        const char* title;
        UKeyCode key;
        bool enabled;
    } items[] = {
        {1, "New", UKeyCode('N', 0, UKeyCode::kCommand), true},
        {3, "Close", UKeyCode('W', 0, UKeyCode::kCommand), true},
        {5, "Save As...", UKeyCode(), true},
        {7, "Quit", UKeyCode('Q', 0, UKeyCode::kCommand), true},
        {8, "Undo", UKeyCode('Z', 0, UKeyCode::kCommand), false},
        {13, "Delete", UKeyCode(0, 22, 0), true},
        {15, "Select None", UKeyCode(), true},
    };
    for (const auto& item : items)
    {
        UMenuItem* found = application->findMenuItem(item.tag);
        ASSERT_NE(found, nullptr) << item.tag;
        EXPECT_STREQ(found->getTitle(), item.title);
        // Starts out as the empty key code, which is also the expected value for items without a
        // shortcut.
        UKeyCode key;
        found->getKeyCode(key);
        EXPECT_TRUE(key == item.key) << item.tag;
        EXPECT_EQ(found->isEnabled(), item.enabled) << item.tag;
    }
    // A tag that no item has gives null instead of an error.
    EXPECT_EQ(application->findMenuItem(17), nullptr);

    // The system's Quit stands for the quit item; Command-Q still quits.
    UController::get()->setMenuBar(bar);
    bar->realize(nullptr);
    // Realizing the bar takes the quit item out of the menus, so its tag is no longer found and
    // handleKey answers false for its key below.
    EXPECT_EQ(application->findMenuItem(7), nullptr);
    EXPECT_TRUE(platform::PlatformMenus::isCommandEnabled(0x71756974));
    // The item was declared with 'N' and is found with 'n', so the match does not depend on the
    // case of the letter.
    EXPECT_TRUE(application->handleKey(UKeyCode('n', 0, UKeyCode::kCommand)));
    EXPECT_FALSE(application->handleKey(UKeyCode('q', 0, UKeyCode::kCommand)));
    // The controller lets go of the bar before the bar is released.
    UController::get()->setMenuBar(nullptr);
    bar->release();
    application->release();
}

// The second argument decides whether a failure is shown: the first call fails silently, the next
// two leave one alert each.
TEST_F(ApplicationTest, LoadSkinFileAlertsForMissingAndBrokenSkinsAndRemembersAGoodOne)
{
    AlertRecorder alerts;
    auto* application = new UApplication(UController::kPluginMode, nullptr, false);
    FNPath missing = nativeFile(scratch.at("gone/skin.xml"));
    FNPath broken = skinPath(brokenSkin());
    EXPECT_FALSE(application->loadSkinFile(missing, false));
    EXPECT_TRUE(alerts.messages.empty());
    EXPECT_FALSE(application->loadSkinFile(missing, true));
    EXPECT_FALSE(application->loadSkinFile(broken, true));
    // An assertion, because the lines below index both messages.
    ASSERT_EQ(alerts.messages.size(), 2u);
    EXPECT_EQ(alerts.messages[0], "Skin file '" + scratch.at("gone/skin.xml") + "' not found!");
    // rfind with position 0 looks at the start alone, so this checks the prefix. The rest of the
    // text depends on the parser.
    EXPECT_EQ(alerts.messages[1].rfind("Skin parsing failed: ", 0), 0u) << alerts.messages[1];
    EXPECT_NE(alerts.messages[1].find("\nContext: "), std::string::npos) << alerts.messages[1];
    // A failed load must leave the defaults untouched, or the next start would try the bad skin
    // first.
    EXPECT_EQ(lastSkinDefault(), "");

    const std::string good = copySkin("application") + "/skin.xml";
    FNPath goodPath = nativeFile(good);
    EXPECT_TRUE(application->loadSkinFile(goodPath, true));
    EXPECT_EQ(lastSkinDefault(), good);
    application->release();
}

// A skin read from its source leaves its compiled cache; a later load takes
// a valid cache instead of the source, and any other cache is passed over
// and written anew. A skin with definitions, which the cache cannot hold,
// leaves none.
TEST_F(ApplicationTest, LoadSkinFileUsesAValidCompiledCacheAndRefreshesAnyOther)
{
    skinload::ScopedPreferencesFolder preferences(scratch.at("prefs"));
    auto* application = new UApplication(UController::kPluginMode, nullptr, false);
    std::filesystem::create_directories(scratch.at("cached"));
    // The skin has a header and a template but no definitions, so the cache can hold it.
    std::ofstream(scratch.at("cached/skin.xml"))
        << "<skin><header><info name=\"Skin-Name\" value=\"Source\"/></header><templates>"
           "<template name=\"main\" size=\"0,0,240,120\"/></templates></skin>";
    FNPath skin = nativeFile(scratch.at("cached/skin.xml"));
    // compiledSkinPath returns a path that the caller owns, hence the adopt.
    CmRef<FNPath> cachePath = CmRef<FNPath>::adopt(compiledSkinPath(skin));
    ASSERT_TRUE(cachePath);
    char cache[FNPath::kNativeSize];
    cachePath->toNative(cache);
    // Tells where the loaded description came from, by the name that the source and the cache give
    // differently.
    auto skinName = []
    {
        FString name;
        UIWizard::getInstance()->getDescription()->getInfo("Skin-Name", &name);
        return std::string(name.text() ? name.text() : "");
    };
    // Puts the cache 100 seconds ahead of the clock. The skin and its cache are written within
    // moments of each other, and a coarse file time could otherwise leave open which is newer.
    auto inTheFuture = [&] {
        std::filesystem::last_write_time(cache,
                                         std::filesystem::file_time_type::clock::now() + std::chrono::seconds(100));
    };

    // This load finds no cache, reads the source and writes the cache that the next line looks
    // for.
    ASSERT_TRUE(application->loadSkinFile(skin, false));
    ASSERT_TRUE(std::filesystem::exists(cache));
    EXPECT_EQ(skinName(), "Source");

    // A cache that says otherwise than the source shows that it is used.
    UIWizard::getInstance()->getDescription()->setInfo("Skin-Name", "Cache", false);
    // Writes the changed description as the cache while skin.xml still says "Source", so the name
    // tells which of the two the next load takes.
    ASSERT_TRUE(writeCompiledSkin(*UIWizard::getInstance()->getDescription(), skin));
    inTheFuture();
    ASSERT_TRUE(application->loadSkinFile(skin, false));
    EXPECT_EQ(skinName(), "Cache");
    // The template is there too, so the cache holds the content and not just the header.
    EXPECT_NE(UIWizard::getInstance()->getDescription()->findTemplate("main"), nullptr);

    // Begins with the right four letters but has no valid content after them, so looking at the
    // start of the file is not enough to accept it. The stream closes with the statement, before
    // the file time is changed.
    std::ofstream(cache, std::ios::binary | std::ios::trunc) << "UIDC broken";
    inTheFuture();
    ASSERT_TRUE(application->loadSkinFile(skin, false));
    EXPECT_EQ(skinName(), "Source");
    std::ifstream rewritten(cache, std::ios::binary);
    std::string magic(4, '\0');
    rewritten.read(magic.data(), 4);
    EXPECT_EQ(std::string(magic, 0, 4), "UIDC");
    // The broken text was 11 bytes long, so a size above 20 shows that the file was replaced.
    EXPECT_GT(std::filesystem::file_size(cache), 20u) << "written anew";

    FNPath withDefinitions = nativeFile(copySkin("application") + "/skin.xml");
    ASSERT_TRUE(application->loadSkinFile(withDefinitions, false));
    CmRef<FNPath> noCache = CmRef<FNPath>::adopt(compiledSkinPath(withDefinitions));
    char uncached[FNPath::kNativeSize];
    noCache->toNative(uncached);
    EXPECT_FALSE(std::filesystem::exists(uncached));
    application->release();
}

TEST_F(ApplicationTest, ChoosingASkinSkipsAMissingLastSkinAndNeverTriesAFailedOneTwice)
{
    AlertRecorder alerts;
    FakeSkinManager manager;
    auto* application = new UApplication(UController::kPluginMode, nullptr, false);
    const std::string good = copySkin("application") + "/skin.xml";
    const std::string broken = brokenSkin() + "/skin.xml";
    auto path = [](const std::string& text)
    { return CmRef<FNPath>::adopt(new FNPath(FNPath::FNPathFromNative(text.c_str(), FPath::kFile))); };
    // detach gives up the reference held by the temporary and hands it to the pool together with
    // the pointer.
    auto remember = [&](const std::string& text)
    { FDefaultPool::get()->setObject("UApplication", "LastSkinfile", path(text).detach(), 0); };

    // The last skin is gone: the default loads, without an alert.
    remember(scratch.at("gone/skin.xml"));
    manager.defaultSkin = path(good);
    // Alerts are switched on here, so the empty list below shows that a missing last skin is
    // skipped quietly.
    EXPECT_TRUE(application->chooseAndLoadSkin(true));
    EXPECT_TRUE(alerts.messages.empty());
    EXPECT_EQ(lastSkinDefault(), good);

    // The last skin is broken and is also the default: one try, one alert,
    // then the first registered skin.
    remember(broken);
    manager.defaultSkin = path(broken);
    manager.firstSkin = path(good);
    // Cleared, so the name checked below can only come from this choice.
    manager.current.clear();
    EXPECT_TRUE(application->chooseAndLoadSkin(true));
    // The last and the default skin name the same broken file. Two attempts would have left two
    // alerts.
    EXPECT_EQ(alerts.messages.size(), 1u);
    EXPECT_EQ(manager.current, "skin.xml");
    EXPECT_EQ(lastSkinDefault(), good);

    // Nothing loadable at all.
    remember(broken);
    manager.firstSkin = path(broken);
    // The last, the default and the first skin are all the broken one now, so the choice runs out
    // of candidates and reports false.
    EXPECT_FALSE(application->chooseAndLoadSkin(false));
    application->release();
}

TEST_F(ApplicationTest, StartWaitsForABackgroundSkinLoadOnTheClockAndQuitsWhenItFailed)
{
    struct Case
    {
        int32_t outcome;
        bool quitting;
    };
    for (const Case c : {Case{UApplication::kSkinLoaded, false}, Case{UApplication::kSkinFailed, true}})
    {
        auto* application = new UApplication(UController::kPluginMode, nullptr, false);
        // The status is set by hand through the reference, so the test needs no loading thread;
        // the timer below plays the part of its end.
        application->skinLoadStatusRef() = UApplication::kSkinLoading;
        // Static, because the timer callback is a plain function and cannot capture. It is set
        // anew in each pass.
        static int32_t outcome;
        outcome = c.outcome;
        // The outcome arrives after 0.35 s. With polls at 100, 200, 300 and 400 ms, the fourth is
        // the first to see it.
        PlatformEventLoop::installTimer(
            0.35, 0, [](uint64_t, void* data) { static_cast<UApplication*>(data)->skinLoadStatusRef() = outcome; },
            application);
        const uint64_t before = PlatformClock::nowNanos();
        // The clock is manual, so start() must itself move it on while it waits, or the timer
        // would not fall due.
        EXPECT_EQ(application->start(), !c.quitting);
        EXPECT_EQ(UController::get()->isQuitting(), c.quitting);
        // Nanoseconds divided by a million give milliseconds.
        const uint64_t waited = (PlatformClock::nowNanos() - before) / 1000000ull;
        EXPECT_GE(waited, 400u) << "four polls of 100 ms";
        EXPECT_LT(waited, 500u);
        application->release();
    }
}

TEST_F(ApplicationTest, PluginStartLoadsASkinShowsAProgressAndShutDownLeavesTheSkinInTheDefaultsFile)
{
    // Points the configuration folder into the scratch folder, so starting the platform folders
    // does not touch the user's own settings.
    orvtest::ScopedEnv config("XDG_CONFIG_HOME", scratch.at("config").c_str());
    ASSERT_TRUE(PlatformFolders::start("OrveluneTests"));
    // Set once more after the start, so that the pool below loads from and saves to the scratch
    // folder.
    PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, scratch.at("prefs").c_str());
    ASSERT_TRUE(FDefaultPool::get()->load());
    auto* application = new UApplication(UController::kPluginMode, "Orvelune 2", false);
    ASSERT_TRUE(application->startPlugin());
    const std::string good = copySkin("application") + "/skin.xml";
    FNPath skin = nativeFile(good);
    ASSERT_TRUE(application->loadSkinFile(skin, true));

    // The skin's template opens as a document window.
    UView* panel = UIWizard::getInstance()->createViewByName("main", nullptr, nullptr);
    // An assertion, since the panel is used right after this. A null here means that the skin has
    // no template "main".
    ASSERT_NE(panel, nullptr);
    auto* window = new UDocWindow(FTypes::Rect(100, 100, 400, 300), 0, "Main");
    // The window was made 300 by 200 and ends up 240 by 120, so embedding gives it the size of the
    // panel.
    UIWizard::embedInFrame(panel, window, 0);
    window->show();
    EXPECT_EQ(window->getWidth(), 240);
    EXPECT_EQ(window->getHeight(), 120);
    EXPECT_EQ(UDesktop::get()->findPlaneOf(window), UDesktop::get()->getPlane(UDesktop::kTopPlane));
    EXPECT_EQ(panel->getChildCount(), 1) << "the box";

    UController* controller = UController::get();
    ASSERT_EQ(controller->beginProgress("Loading samples"), kResultOk);
    auto* progress = cmCast<UProgressDialog>(controller->getProgressWindow());
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->isShown());
    EXPECT_EQ(controller->endProgress(), kResultOk);
    // Windows go before the application, whose release takes the desktop's support down.
    window->dispose();
    application->release();

    // The defaults pool outlives the application, so saving after the release shows what the
    // shut-down left in it.
    ASSERT_TRUE(FDefaultPool::get()->save(false));
    PlatformFolders::stop();
    std::ifstream file(scratch.at("prefs/Defaults.xml"));
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("LastSkinfile"), std::string::npos);
    // The path is stored in two parts, the folder with its closing slash and the file name, so
    // each is looked for as a quoted string of its own.
    EXPECT_NE(text.str().find("\"" + scratch.at("application") + "/\""), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("\"skin.xml\""), std::string::npos);
}

// Mode 0 is the stand-alone application. It installs a handler for each of the six events, while a
// plug-in installs none of them.
TEST_F(ApplicationTest, OnlyAStandAloneApplicationAnswersHighLevelEventsAndFailsWithoutThem)
{
    const uint32_t ids[] = {PlatformAppleEvent::kShowPreferences, PlatformAppleEvent::kOpenApplication,
                            PlatformAppleEvent::kOpenDocuments,   PlatformAppleEvent::kPrintDocuments,
                            PlatformAppleEvent::kQuitApplication, PlatformAppleEvent::kDisplayConfiguration};
    for (int32_t mode : {UController::kPluginMode, 0})
    {
        SCOPED_TRACE(mode);
        // Switched off beforehand, so an enabled command afterwards can only come from the
        // constructor.
        platform::PlatformMenus::setCommandEnabled(PlatformAppleEvent::kShowPreferences, false);
        auto* application = new UApplication(mode, nullptr, false);
        EXPECT_FALSE(application->isFailed());
        for (uint32_t id : ids)
            EXPECT_EQ(PlatformAppleEvents::isInstalled(PlatformAppleEvent::kCoreClass, id), mode == 0) << id;
        EXPECT_EQ(platform::PlatformMenus::isCommandEnabled(PlatformAppleEvent::kShowPreferences), mode == 0);
        application->release();
        // The release must take the handlers out again, because the system would otherwise call
        // into an application that is gone.
        for (uint32_t id : ids)
            EXPECT_FALSE(PlatformAppleEvents::isInstalled(PlatformAppleEvent::kCoreClass, id)) << id;
    }
    // A handler the system refuses: the platform does not start.
    PlatformAppleEvents::setScriptedInstallError(-108);
    // The constructor still yields an object when a handler is refused. The failure shows in
    // isFailed() and in the controller's quitting state, and the object has to be released as
    // usual.
    auto* application = new UApplication(0, nullptr, false);
    EXPECT_TRUE(application->isFailed());
    EXPECT_TRUE(UController::get()->isQuitting());
    application->release();
}

// Documents can arrive before the application runs or while a file dialog is open. In both cases
// they are kept by the controller and opened later in their order.
TEST_F(ApplicationTest, OpenDocumentsWaitForTheStartAndForAFileDialogAndStopAtTheFirstUnreadableFile)
{
    auto* application = new RecordingApplication(0, nullptr, false);
    UController* controller = UController::get();
    std::vector<std::string> files;
    for (const char* name : {"one.orv", "two words.orv", "three.orv"})
    {
        files.push_back(scratch.at(name));
        // A file needs to exist to count as readable, so a byte is written to each.
        std::ofstream(files.back()) << "x";
    }
    const std::string gone = scratch.at("gone.orv");

    // Before the application runs they wait; the second file cannot be read.
    EXPECT_EQ(PlatformAppleEvents::send(
                  PlatformAppleEvent::withFiles(PlatformAppleEvent::kOpenDocuments, {files[0], gone, files[1]})),
              0);
    ASSERT_NE(controller->getPendingDocuments(), nullptr);
    // Reading stops at the missing file: the first one is kept, and the one after the gap is
    // dropped although it exists. The event itself still answers 0.
    EXPECT_EQ(controller->getPendingDocuments()->getCount(), 1);
    ASSERT_TRUE(application->startPlugin());
    EXPECT_EQ(application->opened, std::vector<std::string>{files[0]});
    // The start-up lets the file selector answer whether a dialog runs.
    UController::FileDialogQuery previousQuery = UController::setFileDialogQuery(&isFileDialogOpen);
    // The setter returns the query that was in place, which shows what the start installed. It is
    // kept and put back at the end.
    EXPECT_EQ(previousQuery, &UFileSelector::isDialogRunning);
    // Once the documents are opened the list is gone altogether, not merely empty.
    EXPECT_EQ(controller->getPendingDocuments(), nullptr);

    // While a file dialog runs they wait, and go once it has ended.
    fileDialogOpen = true;
    // A print event is treated like an open event here: its files go into the same waiting list
    // and are opened.
    EXPECT_EQ(PlatformAppleEvents::send(
                  PlatformAppleEvent::withFiles(PlatformAppleEvent::kPrintDocuments, {files[1], files[2]})),
              0);
    // The manual clock does not move by itself, so 50 ms are added before each idle pass.
    PlatformClock::setManualNanos(PlatformClock::manualNanos() + 50000000ull);
    controller->idle();
    // Still only the document from the start: the idle pass held the two others back while the
    // dialog was open.
    EXPECT_EQ(application->opened.size(), 1u);
    fileDialogOpen = false;
    PlatformClock::setManualNanos(PlatformClock::manualNanos() + 50000000ull);
    controller->idle();
    EXPECT_EQ(application->opened, (std::vector<std::string>{files[0], files[1], files[2]}));

    // No file list, or required parameters the handler did not read.
    PlatformAppleEvent missed = PlatformAppleEvent::withFiles(PlatformAppleEvent::kOpenDocuments, {files[0]});
    // Makes the event report a required parameter that was not read, so it is turned down although
    // its file is there.
    missed.missedRequired = true;
    EXPECT_EQ(PlatformAppleEvents::send(missed), PlatformAppleEvent::kEventNotHandled);
    EXPECT_EQ(sendEvent(PlatformAppleEvent::kOpenDocuments), PlatformAppleEvent::kEventNotHandled);
    EXPECT_EQ(application->opened.size(), 3u);
    application->release();
    // The query is a static setting, so it has to be put back for the tests that follow.
    UController::setFileDialogQuery(previousQuery);
}

// The accepted quit comes last, because it leaves the controller quitting.
TEST_F(ApplicationTest, QuitPreferencesOpenApplicationAndDisplayEvents)
{
    auto* application = new RecordingApplication(0, nullptr, false);
    ASSERT_TRUE(application->startPlugin());
    UController* controller = UController::get();
    EXPECT_EQ(sendEvent(PlatformAppleEvent::kOpenApplication), 0);

    application->refuseQuit = true;
    // The refusal goes back to the sender as an error code, and the controller must not have
    // started to quit.
    EXPECT_EQ(sendEvent(PlatformAppleEvent::kQuitApplication), PlatformAppleEvent::kUserCanceled);
    EXPECT_FALSE(controller->isQuitting());

    // Preferences go through the command framework.
    firedCommands.clear();
    // Swaps in the recorder for the one event below and then restores the earlier executor, which
    // is a static setting.
    UController::CommandExecutor previous = UController::setCommandExecutor(&recordCommand);
    EXPECT_EQ(sendEvent(PlatformAppleEvent::kShowPreferences), 0);
    EXPECT_EQ(firedCommands, std::vector<std::string>{"File/Preferences"});
    UController::setCommandExecutor(previous);

    // A second display came: the desktop takes it in.
    PlatformScreens::set({{{0, 0, 1024, 768}, {}}, {{1024, 0, 1824, 600}, {}}}, 22);
    // The new screen list alone changes nothing; the desktop grows when the event arrives. The
    // second screen runs from 1024 to 1824.
    EXPECT_EQ(UDesktop::get()->getRect().right, 1024);
    EXPECT_EQ(sendEvent(PlatformAppleEvent::kDisplayConfiguration), 0);
    EXPECT_EQ(UDesktop::get()->getRect().right, 1824);

    application->refuseQuit = false;
    EXPECT_EQ(sendEvent(PlatformAppleEvent::kQuitApplication), 0);
    EXPECT_TRUE(controller->isQuitting());
    application->release();
}

// Loads once with a good skin and once with a missing one. Starting the thread succeeds in both
// cases, so the result is known only after start() has waited for it.
TEST_F(ApplicationTest, ABackgroundLoadChoosesTheSkinAndItsThemeAndStartQuitsWhenNoneLoads)
{
    const std::string good = copySkin("application") + "/skin.xml";
    struct Case
    {
        std::string lastSkin;
        int32_t status;
        const char* theme;
    };
    for (const Case& c : {Case{good, UApplication::kSkinLoaded, "Orvelune Test"},
                          Case{scratch.at("gone/skin.xml"), UApplication::kSkinFailed, UColorTheme::kDefaultName}})
    {
        SCOPED_TRACE(c.lastSkin);
        // Drops the current theme, so the name checked below cannot be left over from an earlier
        // pass or test.
        UColorThemeManager::instance().selectTheme(nullptr);
        auto* application = new UApplication(UController::kPluginMode, nullptr, false);
        FDefaultPool::get()->setObject("UApplication", "LastSkinfile",
                                       new FNPath(FNPath::FNPathFromNative(c.lastSkin.c_str(), FPath::kFile)), 0);
        ASSERT_TRUE(application->loadSkinInBackground());
        // Checks only that a load was begun. The thread may already be done, so its exact state
        // cannot be expected here.
        EXPECT_NE(application->getSkinLoadStatus(), UApplication::kNoBackgroundLoad);
        EXPECT_EQ(application->start(), c.status == UApplication::kSkinLoaded);
        EXPECT_EQ(application->getSkinLoadStatus(), c.status);
        EXPECT_EQ(UController::get()->isQuitting(), c.status == UApplication::kSkinFailed);
        EXPECT_STREQ(UColorThemeManager::instance().getCurrentTheme()->getName(), c.theme);
        application->release();
    }
    UColorThemeManager::instance().selectTheme(nullptr);
}

// The skin-loading thread reads the compiled skin cache while the GUI thread
// goes on drawing a window, capturing and restoring window layouts, saving
// the layouts file and running idle passes (also under ThreadSanitizer).
class ApplicationThreads : public ApplicationTest
{
};

// Runs two background loads, one from a compiled cache and one from a skin that cannot have one,
// while the wait function keeps the GUI thread busy with the data it shares with the loader.
TEST_F(ApplicationThreads, ABackgroundLoadFromTheCacheBesideDrawingTheWindowManagerAndIdle)
{
    skinload::ScopedPreferencesFolder preferences(scratch.at("prefs"));
    const std::string good = copySkin("application") + "/skin.xml";
    std::filesystem::create_directories(scratch.at("cached"));
    std::ofstream(scratch.at("cached/skin.xml"))
        << "<skin><header><info name=\"Skin-Name\" value=\"Source\"/></header><templates>"
           "<template name=\"main\" size=\"0,0,240,120\"/></templates></skin>";
    FNPath cachedSkin = nativeFile(scratch.at("cached/skin.xml"));
    {
        // This first application exists only to load the skin once, which writes the cache for the
        // pass below.
        auto* first = new UApplication(UController::kPluginMode, nullptr, false);
        ASSERT_TRUE(first->loadSkinFile(cachedSkin, false));
        first->release();
    }
    CmRef<FNPath> cache = CmRef<FNPath>::adopt(compiledSkinPath(cachedSkin));
    char cacheText[FNPath::kNativeSize];
    cache->toNative(cacheText);
    ASSERT_TRUE(std::filesystem::exists(cacheText));

    // Returns the earlier setting, which the end of the test restores.
    const bool wasEnabled = UWindowManager::setEnabled(true);
    for (const std::string& lastSkin : {scratch.at("cached/skin.xml"), good})
    {
        SCOPED_TRACE(lastSkin);
        auto* application = new UApplication(UController::kPluginMode, nullptr, false);
        ASSERT_NE(UDesktop::get(), nullptr);
        (new UDocWindow(FTypes::Rect(40, 60, 240, 160), UWindow::kSizable, "doc"))->show();
        FDefaultPool::get()->setObject("UApplication", "LastSkinfile",
                                       new FNPath(FNPath::FNPathFromNative(lastSkin.c_str(), FPath::kFile)), 0);
        // Replaces the pause between two looks at the load status, so this work runs on the GUI
        // thread while the loader runs. The function gets the waiting time but has no use for it,
        // and it is a plain function pointer, so the lambda captures nothing.
        UApplication::Wait previous = UApplication::setWait(
            [](int32_t)
            {
                UWindowManager* manager = UWindowManager::instance();
                // The captured layout may be null. Otherwise it belongs to the caller, who
                // releases it after restoring.
                if (UWindowLayout* layout = manager->captureLayout(0))
                {
                    manager->restoreLayout(0, layout);
                    layout->release();
                }
                manager->saveLayouts();
                if (UDesktop* desktop = UDesktop::get())
                    for (UView* view : desktop->getTopPlane()->getWindows())
                        if (auto* shown = dynamic_cast<UWindow*>(view))
                            shown->redraw();
                UController::get()->idle();
                PlatformEventLoop::pump();
                // A real pause, because the fixture's clock is manual and the loader needs actual
                // time to get on.
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            });
        ASSERT_TRUE(application->loadSkinInBackground());
        EXPECT_TRUE(application->start());
        EXPECT_EQ(application->getSkinLoadStatus(), UApplication::kSkinLoaded);
        // The wait function is a static setting, so it is put back before the application goes.
        UApplication::setWait(previous);
        // The window opened above was not kept in a variable, so it is closed through the desktop,
        // and before the release.
        UDesktop::get()->closeAllWindows();
        application->release();
    }
    // The wait function created the manager on its first use. It is deleted here so that its
    // layouts do not reach the next test.
    UWindowManager::deleteInstance();
    UWindowManager::setEnabled(wasEnabled);
    UColorThemeManager::instance().selectTheme(nullptr);
}

}  // namespace

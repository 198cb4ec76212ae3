// What the program's own start-up wires in, with nothing installed by the
// tests: command values find the command manager's commands, the colour
// theme colours a field's default value, a skin's scheme cursors replace
// the standard cursors, the stand-alone start reads lang.cfg and
// translation.xml before the start-up hooks run, and it runs the
// controller's loop until the application quits, with the idle timer running
// from the loop's first step and no window activated as the quit closes
// them all.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmref.h"
#include "base/text/ulanguageinfo.h"
#include "gui/application/uapplication.h"
#include "gui/commands/gcommand.h"
#include "gui/commands/gcommandmanager.h"
#include "gui/controllers/uvaluecontainer.h"
#include "gui/cursors/standardcursors.h"
#include "gui/cursors/ucursor.h"
#include "gui/events/ucarboneventhandler.h"
#include "gui/drawing/ucolor.h"
#include "gui/language/ulanguageservice.h"
#include "gui/language/utranslator.h"
#include "gui/menus/umenubar.h"
#include "gui/overlays/uwindowmover.h"
#include "gui/shell/ucontroller.h"
#include "gui/skin/description/compiledskincache.h"
#include "gui/skin/description/uidescription.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/tests/fonts/fixturefonts.h"
#include "gui/tests/skin/skinloadhelpers.h"
#include "gui/tests/startup/toolkitplatform.h"
#include "gui/tests/views/viewtesthelpers.h"
#include "gui/text/utextdisplay.h"
#include "gui/themes/ucolortheme.h"
#include "gui/themes/ucolorthememanager.h"
#include "gui/values/kinds/gcommandvalue.h"
#include "gui/values/numbers/uintvalue.h"
#include "gui/windows/udesktop.h"
#include "gui/windows/udocwindow.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/paths/fnpath.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "platform/events/platformappleevent.h"
#include "platform/events/platformclock.h"
#include "platform/events/platformeventloop.h"
#include "platform/events/platforminputscript.h"
#include "platform/files/platformfolders.h"
#include "platform/menus/platformmenus.h"
#include "platform/windows/platformscreens.h"
#include "testsupport/drawing/recordingdrawdevice.h"
#include "testsupport/drawing/scopedcontrolcreators.h"
#include "testsupport/tempfolder.h"

namespace
{

namespace fs = std::filesystem;

class StartUpWiringTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        PlatformEventLoop::reset();
        PlatformScreens::set({{{0, 0, 1024, 768}, {}}}, 22);
        PlatformClock::setManual(true);
        PlatformClock::setManualNanos(1000000000ull);
        GCommandManager::instance()->removeAllCommands();
    }
    void TearDown() override
    {
        if (application)
            application->release();
        GCommandManager::instance()->removeAllCommands();
        if (FDefaultPool* pool = FDefaultPool::get())
        {
            pool->removeGroup("UApplication", 0);
            pool->removeGroup("Window Manager", 0);
        }
        PlatformClock::setManual(false);
        PlatformEventLoop::reset();
        EXPECT_EQ(PlatformInputScript::getGuardTrips(), 0);
    }

    // The plug-in's start.
    void startPlugin()
    {
        application = new UApplication(UController::kPluginMode, nullptr, false);
        ASSERT_TRUE(application->startPlugin());
    }
    void quit()
    {
        application->release();
        application = nullptr;
    }
    // Posts the File menu's Quit to the application, as choosing it does.
    void postQuit()
    {
        auto* message = new FMessage("MenuSelect");
        message->setInt("Tag", UApplication::kQuitTag);
        FMessenger::getGlobal()->post(application, message);
    }

    orvtest::TempFolder scratch;
    // Where the settings and the compiled skins go.
    skinload::ScopedPreferencesFolder preferences{scratch.at("prefs")};
    FixtureFonts fonts;
    PlatformScreens::Scope screens;
    PlatformInputScript::Scope script;
    platform::PlatformMenus::Scope menus;
    PlatformAppleEvents::Scope appleEvents;
    // The start-up registers the schemes' control creators for the rest of
    // the process; the case puts them back as it found them.
    testsupport::ScopedControlCreators creators;
    FNFileSystem native;  // the program-wide file system
    UApplication* application = nullptr;
};

// A text field showing its value's default, on a root that records what it
// draws.
struct DefaultValueField
{
    DefaultValueField()
    {
        value->setValue(50);
        root->setDrawDevice(device.get());
        field = new UTextDisplay(FTypes::Rect(0, 0, 100, 20), UTextDisplay::kShowDefault, value.get(), nullptr, 0);
        root->addChild(field);
    }
    // The text colour the field is drawn in.
    uint32_t drawnColor()
    {
        device->clearCalls();
        root->drawChild(field, field->getFrameBounds());
        EXPECT_EQ(device->callsNamed("drawText").size(), 1u);
        return device->getFont().getColor().getRGB24();
    }

    CmRef<UIntDefValue> value = CmRef<UIntDefValue>::adopt(new UIntDefValue(0, 100, 50));
    CmRef<RecordingDrawDevice> device = CmRef<RecordingDrawDevice>::adopt(new RecordingDrawDevice);
    CmRef<viewtest::RecordingRoot> root = CmRef<viewtest::RecordingRoot>::adopt(new viewtest::RecordingRoot);
    UTextDisplay* field = nullptr;
};

TEST_F(StartUpWiringTest, CommandValuesFindTheCommandsOfTheManagerWhileTheToolkitRuns)
{
    GCommandManager& manager = *GCommandManager::instance();
    startPlugin();
    GCommand* undo = manager.createCommand("Edit", "Undo", nullptr, nullptr);
    ASSERT_NE(undo, nullptr);
    {
        GCommandValue value("Edit", "Undo");
        EXPECT_EQ(value.getCommand(), undo);
        GCommandValue missing("Edit", "Redo");
        EXPECT_EQ(missing.getController(), nullptr);
        UValueContainer container;
        EXPECT_EQ(container.addCommandValue("Edit", "Undo", "undo")->getController(), undo);
        EXPECT_EQ(container.addCommandValue("Edit", "Redo", "redo")->getController(), nullptr);
    }
    quit();
    // Shut down, the toolkit's lookup is gone.
    EXPECT_EQ(GCommandValue("Edit", "Undo").getController(), nullptr);
}

TEST_F(StartUpWiringTest, AFieldAtItsDefaultValueTakesTheThemesDefaultColour)
{
    startPlugin();
    UColorTheme* theme = UColorThemeManager::instance().getCurrentTheme();
    ASSERT_NE(theme, nullptr);
    DefaultValueField field;
    auto drawnColor = [&] { return field.drawnColor(); };

    UColorThemeItem* item = theme->findItem("datafielddefault", true);
    item->setColor(UColor::UColorFromRGB24(0xC0FFEE));
    EXPECT_EQ(drawnColor(), 0xC0FFEEu);
    // Without the theme item: White.
    theme->removeItem(item);
    EXPECT_EQ(drawnColor(), 0xFFFFFFu);
}

// Skin colours by name come from the current skin description alone, and a
// field at its default value takes the colour theme's colour alone: with
// the start-up's own wiring, over every mix of the two having the colour.
TEST_F(StartUpWiringTest, SkinColoursComeFromTheSkinAndTheDefaultValueColourFromTheTheme)
{
    startPlugin();
    constexpr uint32_t kSkinColour = 0x123456;
    constexpr uint32_t kThemeColour = 0xC0FFEE;
    constexpr uint32_t kWhite = 0xFFFFFF;
    const struct
    {
        const char* what;
        bool inSkin;
        bool inTheme;
        uint32_t fromSkin;  // UColorFromSkin with White as fallback
        uint32_t field;     // a field at its default value
    } cases[] = {
        {"neither", false, false, kWhite, kWhite},
        {"the skin", true, false, kSkinColour, kWhite},
        {"the theme", false, true, kWhite, kThemeColour},
        {"both", true, true, kSkinColour, kThemeColour},
    };
    UColorTheme* theme = UColorThemeManager::instance().getCurrentTheme();
    ASSERT_NE(theme, nullptr);
    DefaultValueField field;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        CmRef<UIDescription> skin = CmRef<UIDescription>::adopt(new UIDescription);
        if (c.inSkin)
        {
            ASSERT_TRUE(skin->setColor("datafielddefault", UColor::UColorFromRGB24(kSkinColour)));
        }
        UIWizard::getInstance()->setDescription(skin.get());
        if (UColorThemeItem* old = theme->findItem("datafielddefault", false))
            theme->removeItem(old);
        if (c.inTheme)
            theme->findItem("datafielddefault", true)->setColor(UColor::UColorFromRGB24(kThemeColour));

        EXPECT_EQ(UColor::UColorFromSkin("datafielddefault", UColor::kWhite).getRGB24(), c.fromSkin);
        EXPECT_EQ(field.drawnColor(), c.field);
    }
    if (UColorThemeItem* old = theme->findItem("datafielddefault", false))
        theme->removeItem(old);
    UIWizard::getInstance()->setDescription(nullptr);
}

TEST_F(StartUpWiringTest, ASchemeCursorOfAStandardNameReplacesThatCursorFromTheSkinAndItsCache)
{
    const std::string cursorFile = std::string(ORV_SOURCE_DIR) + "/gui/tests/data/cursors/fourcases.cur";
    CmRef<UCursor> fromFile;
    {
        FNPath path = FNPath::FNPathFromNative(cursorFile.c_str(), FPath::kFile);
        fromFile = CmRef<UCursor>::adopt(UCursor::createFromFile(path));
    }
    ASSERT_TRUE(fromFile && fromFile->getCursorData());
    const PlatformCursorImage* standard = StandardCursors::getImage(UCursor::kBeam);
    ASSERT_NE(standard, nullptr);
    const struct
    {
        const char* name;
        const PlatformCursorImage* beam;  // what the beam cursor shows then
    } cases[] = {
        {"beam", fromFile->getCursorData()}, {"Beam", standard},  // not a standard name
    };
    for (const auto& c : cases)
    {
        const std::string folder = scratch.at(std::string("skin-") + c.name);
        fs::create_directories(folder);
        fs::copy_file(cursorFile, folder + "/text.cur");
        std::ofstream(folder + "/skin.xml") << "<?xml version=\"1.0\"?>\n<skin>\n\t<scheme>\n\t\t<cursor name=\""
                                            << c.name << "\" path=\"text.cur\"/>\n\t</scheme>\n</skin>\n";
        FNPath skin = FNPath::FNPathFromNative((folder + "/skin.xml").c_str(), FPath::kFile);
        CmRef<FNPath> cachePath = CmRef<FNPath>::adopt(compiledSkinPath(skin));
        ASSERT_TRUE(cachePath);
        char cache[FNPath::kNativeSize];
        cachePath->toNative(cache);
        // Read from the skin file, then, after a new start, from the cache
        // it left: the source has lost its cursor by then, the cache not.
        for (const char* round : {"source", "cache"})
        {
            SCOPED_TRACE(std::string(c.name) + " " + round);
            startPlugin();
            ASSERT_TRUE(application->loadSkinFile(skin, false));
            CmRef<UCursor> beam = CmRef<UCursor>::adopt(UCursor::getCursor(UCursor::kBeam));
            ASSERT_TRUE(beam && beam->getCursorData());
            EXPECT_EQ(std::memcmp(beam->getCursorData(), c.beam, sizeof(PlatformCursorImage)), 0);
            CmRef<UCursor> arrow = CmRef<UCursor>::adopt(UCursor::getCursor(UCursor::kArrow));
            EXPECT_EQ(std::memcmp(arrow->getCursorData(), StandardCursors::getImage(UCursor::kArrow),
                                  sizeof(PlatformCursorImage)),
                      0);
            quit();
            ASSERT_TRUE(fs::exists(cache));
            std::ofstream(folder + "/skin.xml", std::ios::trunc) << "<skin><scheme/></skin>\n";
            fs::last_write_time(cache, fs::file_time_type::clock::now() + std::chrono::seconds(100));
        }
    }
}

TEST_F(StartUpWiringTest, TheStandAloneStartReadsItsLanguageAndDictionaryBeforeTheStartUpHooks)
{
    // A bundle Contents folder with the fixture fonts and a dictionary.
    const std::string contents = scratch.at("contents");
    fs::create_directories(contents);
    fs::create_directory_symlink(std::string(ORV_SOURCE_DIR) + "/gui/tests/data/fonts", contents + "/fonts");
    std::ofstream(contents + "/translation.xml", std::ios::binary)
        << "<LanguageTable><language key=\"us\">English</language>"
           "<language key=\"jp\">\x93\xFA\x96\x7B\x8C\xEA</language></LanguageTable>\n"
           "<StringTable><String Key=\"Wired start-up check\"><jp>\x83\x65\x83\x58\x83\x67</jp></String>"
           "</StringTable>\n";
    PlatformFolders::setFolderOverride(PlatformFolders::kBundleContents, contents.c_str());
    std::ofstream(scratch.at("prefs/lang.cfg"), std::ios::binary) << "jp";
    UTranslator& translator = UTranslator::get();
    const UTranslator::Snapshot before = translator.takeSnapshot();
    const int32_t languageBefore = ULanguageService::get().getLanguage();

    application = new UApplication(0, nullptr, false);
    postQuit();
    ASSERT_TRUE(application->run());
    EXPECT_EQ(ULanguageInfo::getService(), &ULanguageService::get());
    EXPECT_EQ(ULanguageInfo::getLanguage(), ULanguageInfo::kJapanese);
    EXPECT_STREQ(translator.getLanguageCode(), "jp");
    EXPECT_STREQ(translator.lookup("Wired start-up check"), "\x83\x65\x83\x58\x83\x67");
    ASSERT_NE(UIWizard::sharedWizard, nullptr);
    EXPECT_TRUE(UIWizard::sharedWizard->hasCondition("Language:Asia"));

    // The menu bar the stand-alone start made goes with the application.
    UMenuBar* bar = dynamic_cast<UMenuBar*>(UController::get()->getMenuBar());
    UController::get()->setMenuBar(nullptr);
    if (bar)
        bar->release();
    quit();
    translator.restoreSnapshot(before);
    ULanguageService::get().setLanguage(languageBefore);
    fs::remove(scratch.at("prefs/lang.cfg"));
}

TEST_F(StartUpWiringTest, TheStandAloneRunLoopDeliversPostedWorkUntilTheApplicationQuits)
{
    // Something posted before the loop, and a window left open.
    struct Receiver : CmObject
    {
        int32_t handleMessage(FMessage* message) override
        {
            received.push_back(message->getName());
            return 1;
        }
        std::vector<std::string> received;
    };
    CmRef<Receiver> receiver = CmRef<Receiver>::adopt(new Receiver);
    // The stand-alone start loads the translator's dictionary, which is the
    // process's: it is put back afterwards.
    UTranslator& translator = UTranslator::get();
    const UTranslator::Snapshot before = translator.takeSnapshot();
    const int32_t languageBefore = ULanguageService::get().getLanguage();
    application = new UApplication(0, nullptr, false);
    FMessenger::getGlobal()->post(receiver.get(), new FMessage("Work"));
    postQuit();
    auto* window = new UDocWindow(FTypes::Rect(10, 10, 210, 110), 0, "Left open");
    window->show();
    ASSERT_EQ(UDesktop::get()->countWindows(), 1);

    ASSERT_TRUE(application->run());
    EXPECT_EQ(receiver->received, std::vector<std::string>{"Work"});
    EXPECT_TRUE(UController::get()->isQuitting());
    EXPECT_EQ(UDesktop::get()->countWindows(), 0) << "quitting closes every window";
    EXPECT_FALSE(UController::get()->isActivationPending()) << "and activates none of them on the way";
    ASSERT_NE(UWindowMover::get(), nullptr) << "the stand-alone start keeps the window mover";

    UMenuBar* bar = dynamic_cast<UMenuBar*>(UController::get()->getMenuBar());
    UController::get()->setMenuBar(nullptr);
    if (bar)
        bar->release();
    quit();
    EXPECT_EQ(UWindowMover::get(), nullptr);
    translator.restoreSnapshot(before);
    ULanguageService::get().setLanguage(languageBefore);
}

using StandAloneRunLoop = StandAloneToolkitTest;

// Notes the clock's time at every "Idle" it gets.
class IdleTimes : public CmObject
{
public:
    CmObject* clone() const override { return nullptr; }
    int32_t handleMessage(FMessage* message) override
    {
        if (message->isName("Idle"))
            nanos.push_back(PlatformClock::nowNanos());
        return 1;
    }
    std::vector<uint64_t> nanos;
};

TEST_F(StandAloneRunLoop, ItsFirstStepKeepsTheIdleTimerRunningForTheIdlePasses)
{
    IdleTimes idle;
    controller->addIdleReceiver(&idle);
    int32_t usesDuringTheLoop = -1;
    const uint64_t before = PlatformClock::nowNanos();
    ASSERT_TRUE(run([&] { usesDuringTheLoop = UCarbonEventHandler::get()->getIdleTimerUseCount(); }));
    controller->removeIdleReceiver(&idle);
    EXPECT_EQ(usesDuringTheLoop, 1);
    // The timer's first tick comes 40 ms into the loop.
    EXPECT_TRUE(std::any_of(idle.nanos.begin(), idle.nanos.end(),
                            [before](uint64_t time) { return time >= before + 40000000ull; }))
        << idle.nanos.size() << " idle passes";
}

}  // namespace

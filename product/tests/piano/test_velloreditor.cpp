// The piano's editor as the instrument makes it, set up on the piano skin of
// product/skin: the start-up hook's command table, the set-up's values and
// controllers, the state of the three controllers in the plug-in's chunk,
// the "Piano" commands and the context menu, the pop-up panels, the cover
// animation, the keyboard's channel, the web pages, and the window opened
// through the view component in a headless pane (written to
// snapshots/piano-editor.png) with a click on a sound.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cairo.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "gui/commands/gcommandcategory.h"
#include "gui/commands/gcommandmanager.h"
#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "gui/tests/startup/startuptables.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "editor/commands/vexoracommandtables.h"
#include "editor/startup/vexoraskinresources.h"
#include "engine/zones/vstsample.h"
#include "engine/samplervoices/vstsamplervoices.h"
#include "gui/animation/ufilmstripanimation.h"
#include "gui/bitmaps/ufilmstrip.h"
#include "gui/tests/startup/startuphookscope.h"
#include "gui/controls/knobs/ujoypad.h"
#include "gui/controls/uanimatedimage.h"
#include "gui/menus/umenu.h"
#include "gui/shell/ucontroller.h"
#include "gui/skin/attributes/fskinattributelist.h"
#include "gui/skin/service/uiwizard.h"
#include "gui/skin/views/fcontrolnode.h"
#include "gui/tests/fonts/fixturefonts.h"
#include "gui/tests/menus/menutesthelpers.h"
#include "gui/tests/shell/alertrecorder.h"
#include "gui/tests/skin/skinloadhelpers.h"
#include "gui/values/proxies/uvalueproxy.h"
#include "gui/values/uvalue.h"
#include "base/attributes/fattributes.h"
#include "platform/audiounit/aucarbonviewbase.h"
#include "platform/audiounit/audiounitcalls.h"
#include "platform/audiounit/componentbase.h"
#include "platform/audiounit/componentregistry.h"
#include "platform/events/platformeventloop.h"
#include "platform/files/platformlaunch.h"
#include "platform/events/platformclock.h"
#include "platform/windows/platformcontrol.h"
#include "platform/windows/platformscreens.h"
#include "platform/windows/platformwindow.h"
#include "plugin/adaptor/cplugin.h"
#include "plugin/filesystem/fvstfilesystem.h"
#include "plugin/panels/vstpanelcontroller.h"
#include "plugin/view/cauview.h"
#include "product/bundle/vstsampleredit.h"
#include "product/piano/velloreditor.h"
#include "product/piano/vlambienceeditor.h"
#include "product/piano/vlkeyboardview.h"
#include "product/piano/vloptionseditor.h"
#include "product/piano/vlpianosound.h"
#include "product/piano/vlsoundmanager.h"
#include "product/presets/presettable.h"
#include "product/tests/piano/hostedvellor.h"
#include "product/tests/piano/pianocontent.h"
#include "testsupport/sinewave.h"
#include "testsupport/drawing/snapshotcheck.h"
#include "testsupport/scopedenv.h"

namespace
{

namespace fs = std::filesystem;

// Every piano these tests open is told to expect blocks of this many frames, and the calls to
// process ask for just as many. The output buffers are sized by it too, so a larger block passed
// to process alone would write past their end.
constexpr int32_t kEditorBlock = 256;

// The bundle's instrument without a bundle folder.
class HostedPianoEdit : public VstSamplerEdit
{
public:
    // The default argument lets a test build the instrument directly with make_unique. The view
    // component test goes through ComponentEntryPoint instead, where the component registry makes
    // the object.
    explicit HostedPianoEdit(ComponentInstance instance = nullptr) : VstSamplerEdit(instance) {}
    // Returning false leaves the path argument untouched, so callers have to go by the result and
    // not read the path.
    bool getPluginFolder(VstPath&) override { return false; }
};

// A missing category counts as 0 and is not dereferenced, so a category that was not filed shows
// up as a failed count and not as a crash.
int32_t commandCount(const GCommandManager& manager, const char* category)
{
    GCommandCategory* found = manager.findCategory(category);
    return found ? found->getCommandCount() : 0;
}

// The titles of a menu's items, separators as "-".
std::vector<std::string> menuTitles(const UMenu& menu)
{
    std::vector<std::string> titles;
    for (int32_t i = 0; i < menu.getItemArray().getCount(); ++i)
    {
        UMenuItem* item = menu.getItem(i);
        // An item without a title gives an empty string, because building a std::string from a
        // null pointer is undefined.
        titles.push_back(item->isSeparator() ? "-" : item->getTitle() ? item->getTitle() : "");
    }
    return titles;
}

// Looks an item up in two steps, by the title of the holding item and then by the item's own
// title. The result is null if the holder is missing, has no sub-menu or lacks the item, so a
// caller needs just one null check.
UMenuItem* subMenuItem(UMenu& menu, const char* subMenu, const char* title)
{
    UMenuItem* holder = menu.findItemByTitle(subMenu);
    UMenu* sub = holder ? holder->getSubMenu() : nullptr;
    return sub ? sub->findItemByTitle(title) : nullptr;
}

// Fixture that gives each test a loaded piano skin, a plug-in file system, empty settings and a
// headless screen, and undoes all of it afterwards. Tests get their instruments from openPiano and
// their window from hostWindow; both are kept in members so that TearDown can release them in a
// fixed order.
class VellorEditorTest : public skinload::SkinImageTest
{
protected:
    void SetUp() override
    {
        // The skin resources are held process-wide, so they are released before the base fixture
        // starts and again after it ends; otherwise one test would work with what another had
        // loaded.
        VexoraSkinResources::release();
        SkinImageTest::SetUp();
        fs::create_directories(scratch.at("data"));
        fs::create_directories(scratch.at("config"));
        // Remembers whether the pool was closed, so that TearDown shuts it down only if this
        // fixture started it. A pool that something else had opened stays open.
        startedDefaults = FDefaultPool::get()->isClosed();
        if (startedDefaults)
            FDefaultPool::startUp();
        clearDefaults();
        // The joy pad's skin class, through its start-up hook.
        startuptables::runInitializer("UJoyPad");
        // Taken before any instrument exists, since opening one can change the flag that TearDown
        // puts back.
        tableWasModified = PresetTable::instance().isModified();
        PlatformEventLoop::reset();
        PlatformScreens::set({{{0, 0, 1280, 1024}, {}}}, 22);
        controller = new UController;
        startuptables::acquireMeasuringDevice();
        // The skin pack as it ships in the built bundle's resources.
        FNPath skin = nativeFile(std::string(ORV_PLUGIN_BUNDLE) + "/Contents/Resources/skin.kbw");
        // A fatal failure here skips the test body, but TearDown still runs. It therefore has to
        // cope with a null host, no pianos and a file system that was not yet made.
        ASSERT_TRUE(UIWizard::getInstance()->loadFromPath(&skin)) << UIWizard::getInstance()->getErrorText();
        // Sent once the pack is loaded and before the first editor is made, so editors are set up
        // on the new skin.
        UIWizard::getInstance()->notifySkinChanged();
        fileSystem = std::make_unique<FVstFileSystem>();
        fileSystem->setFlags(FVstFileSystem::kReadInfoOnMount);
        // The fixture keeps ownership. The global and the active file system are plain pointers to
        // the same object, and both must be cleared before it is destroyed.
        FVstFileSystem::setGlobal(fileSystem.get());
        setActiveFileSystem(fileSystem.get());
    }
    void TearDown() override
    {
        if (host)
            PlatformWindow::dispose(host);
        // The instruments go before the file system they may have read their sounds from, and
        // before the preset table's flag is restored, so that nothing they do while closing can
        // set it again.
        pianos.clear();
        // The pages' presets leave the process-wide table as it was.
        PresetTable::instance().setModified(tableWasModified);
        // Both pointers are cleared first, so neither is left pointing at the file system that the
        // next lines destroy.
        setActiveFileSystem(nullptr);
        FVstFileSystem::setGlobal(nullptr);
        fileSystem.reset();
        startuptables::releaseMeasuringDevice();
        delete controller;
        PlatformEventLoop::reset();
        clearDefaults();
        if (startedDefaults)
            FDefaultPool::shutDown();
        SkinImageTest::TearDown();
        VexoraSkinResources::release();
    }
    static void clearDefaults()
    {
        // Run before and after each test. A pop-up state or web address left in these groups would
        // otherwise change how the next editor behaves.
        for (const char* group : {VellorEditor::kGeneralGroup, Vellor::kSoundGroup, VlOptionsEditor::kPianoGroup})
            FDefaultPool::get()->removeGroup(group, 0);
    }

    // A first-initialised instrument (its editor set up), kept until the
    // test ends.
    HostedPianoEdit* openPiano()
    {
        // The vector holds unique pointers, so the raw pointer handed back stays valid when later
        // pianos make the vector grow. The test must not delete it.
        pianos.push_back(pianotest::openHostedVellor<HostedPianoEdit>(48000.0f, kEditorBlock));
        return pianos.back().get();
    }
    // Call it before openPiano if the sound is to load during initialisation, or after it if the
    // first idle is to find the content. Callers wrap it in ASSERT_NO_FATAL_FAILURE, because a
    // fatal assertion inside a helper only leaves the helper and not the test.
    void mountContent() { pianotest::mountPianoContent(*fileSystem, scratch, kEditorBlock); }
    // The headless host window the editor opens in.
    PlatformWindow* hostWindow()
    {
        // Made on the first call and reused after that, so a test that closes the editor and opens
        // it again does so in the same window.
        if (!host)
        {
            // The bounds run from 100,100 to 760,420, which is 660 by 320 and so exactly the
            // editor's size.
            host = PlatformWindow::create(PlatformWindow::kDocumentClass, PlatformWindow::kCompositingAttribute,
                                          {100, 100, 760, 420});
            host->setVisible(true);
        }
        return host;
    }
    static UValue* optionValue(VellorEditor& editor, const char* name)
    {
        // Gives null when the editor has no options page, for instance before its set-up, so the
        // lookup itself cannot crash.
        return editor.getOptionsPage() ? editor.getOptionsPage()->getValue(name) : nullptr;
    }
    static int32_t editorValue(VellorEditor& editor, const char* name)
    {
        return editor.getEditorValues().getValueByName(name);
    }
    static void idle(VellorEditor& editor)
    {
        // The message is handed straight to the editor, so the whole idle pass has finished when
        // this returns. Tests decide in this way exactly when, and how often, the editor idles.
        FMessage message("Idle");
        editor.handleMessage(&message);
    }

    // Members are built after the base class and before SetUp, so scratch already exists here. The
    // two folders are named in the environment first and created in SetUp, before anything looks
    // for settings or content in them.
    orvtest::ScopedEnv data{"XDG_DATA_HOME", scratch.at("data").c_str()};
    orvtest::ScopedEnv config{"XDG_CONFIG_HOME", scratch.at("config").c_str()};
    FixtureFonts fonts;
    PlatformScreens::Scope screens;
    // A clock set by hand keeps timing independent of how fast the machine runs the test.
    PlatformClock::ManualScope clock{1000000000ull};
    UController* controller = nullptr;
    std::unique_ptr<FVstFileSystem> fileSystem;
    std::vector<std::unique_ptr<HostedPianoEdit>> pianos;
    PlatformWindow* host = nullptr;
    bool startedDefaults = false;
    bool tableWasModified = false;
};

}  // namespace

// Files the sampler editor's commands first and the piano's on top of them, in a manager of its
// own, so the process-wide command table is left alone.
TEST(VellorEditorCommandsTest, TheStartUpHookLeavesExactlyThePianoCommandsWithoutKeys)
{
    GCommandManager manager;
    // What the sampler editor's hook filed before goes.
    ASSERT_TRUE(VexoraCommands::registerEditorCommands(manager));
    ASSERT_TRUE(VellorEditor::registerPianoCommands(manager));
    EXPECT_EQ(commandCount(manager, "Global"), 8);
    EXPECT_EQ(commandCount(manager, "Program"), 1);
    EXPECT_EQ(commandCount(manager, "Piano"), 19);
    // The sum runs over the categories that exist and not just the three named above. 8 + 1 + 19
    // makes 28, so a category left over from the sampler would push the total past kCommandCount.
    int32_t total = 0;
    for (int32_t i = 0; i < manager.countCategories(); ++i)
        total += manager.getCategory(i)->getCommandCount();
    EXPECT_EQ(total, VellorEditor::kCommandCount);
    EXPECT_EQ(manager.getKeyCommands().getCount(), 0) << "no command has a default key";
    EXPECT_NE(manager.findCommand("Piano", "Midi 16"), nullptr);
    EXPECT_NE(manager.findCommand("Program", "Reload Samples (from RAMSave)"), nullptr);
    EXPECT_EQ(manager.findCommand("Page", "Global"), nullptr);
    EXPECT_TRUE(UIWizard::isControlClassRegistered("UJoyPad"));
}

// Checks the editor right after the instrument's first initialisation, before a window is opened:
// values, pages and panels have to exist without any view.
TEST_F(VellorEditorTest, TheInstrumentsEditorIsSetUpWithThePianoValuesAndControllers)
{
    HostedPianoEdit* piano = openPiano();
    VellorEditor* editor = piano->getPianoEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isSetUp());
    EXPECT_EQ(piano->getEditorInterface(), static_cast<IVsEditor*>(editor));
    // GetProperty writes through an untyped pointer, so the variable must have exactly the type
    // the host reads. With several base classes, the address of the PluginGUIEditor part can
    // differ from that of the VellorEditor, and no cast would correct it.
    PluginGUIEditor* found = nullptr;
    uint32_t size = sizeof found;
    ASSERT_EQ(piano->GetProperty(kCPlugInProperty_Editor, kAudioUnitScope_Global, 0, &found), noErr);
    EXPECT_EQ(found, static_cast<PluginGUIEditor*>(editor));

    FTypes::Rect rect;
    editor->getRect(rect);
    EXPECT_EQ(std::vector<int32_t>({rect.left, rect.top, rect.right, rect.bottom}),
              std::vector<int32_t>({0, 0, 660, 320}));
    EXPECT_TRUE(editor->isClass("VellorEditor"));
    EXPECT_TRUE(editor->isKindOf("VexoraEditor"));

    // Each value is looked up by name and again by tag, and both must give the same object. A
    // second value under the same tag would let a control tied to the tag change something other
    // than the named value.
    const struct
    {
        const char* name;
        int32_t tag;
    } tagged[] = {{"pianoState", 501},
                  {"pianoToggle", 502},
                  {"showActivity", 503},
                  {"stealingVoiceUsed", 506},
                  {"useExportMode", 507}};
    for (const auto& row : tagged)
    {
        UValue* value = editor->getValue(row.name);
        ASSERT_NE(value, nullptr) << row.name;
        EXPECT_EQ(editor->getEditorValues().findValueByTag(row.tag), value) << row.name;
    }
    // 504 and 505 are proxies: they answer their target's tag.
    for (const char* proxy : {"showOptions", "showAmbience"})
        EXPECT_NE(cmCast<UValueProxy>(editor->getValue(proxy)), nullptr) << proxy;
    EXPECT_EQ(editorValue(*editor, "pianoState"), VellorEditor::kCoverClosed);
    ASSERT_NE(editor->getValue("version"), nullptr);

    ASSERT_NE(editor->getSoundManager(), nullptr);
    ASSERT_NE(editor->getOptionsPage(), nullptr);
    ASSERT_NE(editor->getAmbiencePage(), nullptr);
    // cmCast gives null for an object of another class, so the assertion below covers a missing
    // sub-controller as well as one of the wrong type.
    auto* panels = cmCast<VstPanelController>(editor->findSubController("panels", "VstPanelController"));
    ASSERT_NE(panels, nullptr);
    EXPECT_EQ(panels->getPanelCount(), 2);
    // The editor's model follows the sound manager's.
    editor->getSoundManager()->getValue("pianoModel")->setValue(0);
    EXPECT_EQ(editor->getValue("pianoModel")->getValue(), 0);
    // The second value shows that the editor really follows and does not just happen to hold 0.
    // Neither call sends a notification itself, so the link has to work on a plain setValue.
    editor->getSoundManager()->getValue("pianoModel")->setValue(1);
    EXPECT_EQ(editor->getValue("pianoModel")->getValue(), 1);
    EXPECT_FALSE(editor->getPopupPanels());
    // Volume sensitivity starts at a quarter of its range.
    UValue* sensitivity = editor->getParameterValue(2);
    ASSERT_NE(sensitivity, nullptr);
    // Starts at -1, outside the parameter's range, so a call that reports success without writing
    // a default is noticed. The quarter is a whole-number division and rounds down.
    int32_t fallback = -1;
    ASSERT_TRUE(sensitivity->getDefault(fallback));
    EXPECT_EQ(fallback, sensitivity->getMax() / 4);
    (void)size;
}

// Saves one set of values, changes all three, and expects the saved set back: channel 5, mix 30
// and switch 0 are stored, 9, 80 and 1 overwrite them, and the chunk restores the first three. One
// value is taken from each controller, so a controller left out of the chunk is noticed.
TEST_F(VellorEditorTest, TheStateHoldsTheThreeControllersAndComesBackThroughTheChunk)
{
    ASSERT_NO_FATAL_FAILURE(mountContent());
    HostedPianoEdit* piano = openPiano();
    VellorEditor* editor = piano->getPianoEditor();
    FAttributes written;
    ASSERT_TRUE(piano->writeToAttributes(written));
    EXPECT_EQ(written.getList().getCount(), 3);
    for (const char* name : {"GlobalSettings", "SoundSettings", "AmbienceSettings"})
        EXPECT_NE(written.getSubAttributes(name), nullptr) << name;

    optionValue(*editor, "midiChannel")->setValueAndNotify(5);
    editor->getAmbiencePage()->getValue("Mix")->setValueAndNotify(30);
    editor->getSoundManager()->getValue("soundParamOn2")->setValueAndNotify(0);
    void* data = nullptr;
    const int32_t size = piano->getStateChunk(&data, false);
    ASSERT_GT(size, 0);
    // Copied at once, so the changes and calls that follow cannot alter the bytes being restored.
    const std::vector<uint8_t> chunk(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);

    optionValue(*editor, "midiChannel")->setValueAndNotify(9);
    editor->getAmbiencePage()->getValue("Mix")->setValueAndNotify(80);
    editor->getSoundManager()->getValue("soundParamOn2")->setValueAndNotify(1);
    EXPECT_EQ(piano->setStateChunk(chunk.data(), int32_t(chunk.size()), false), 1);
    EXPECT_EQ(optionValue(*editor, "midiChannel")->getValue(), 5);
    EXPECT_EQ(editor->getAmbiencePage()->getValue("Mix")->getValue(), 30);
    EXPECT_EQ(editor->getSoundManager()->getValue("soundParamOn2")->getValue(), 0);

    // A state set before the first initialisation is what the editor set up
    // afterwards shows.
    pianos.push_back(std::make_unique<HostedPianoEdit>());
    HostedPianoEdit* later = pianos.back().get();
    // The state arrives while no editor is set up to show it. The instrument has to keep it and
    // pass it on when onInitialize sets the editor up.
    EXPECT_EQ(later->setStateChunk(chunk.data(), int32_t(chunk.size()), false), 1);
    EXPECT_FALSE(later->getPianoEditor()->isSetUp());
    pianotest::setHostFormat(*later, 48000.0f, kEditorBlock);
    // Whatever the initialisation prints to the error stream is captured and thrown away, to keep
    // it out of the test output. The capture has to be ended before another one starts.
    testing::internal::CaptureStderr();
    later->onInitialize();
    testing::internal::GetCapturedStderr();
    VellorEditor* shown = later->getPianoEditor();
    ASSERT_TRUE(shown->isSetUp());
    EXPECT_EQ(optionValue(*shown, "midiChannel")->getValue(), 5);
    EXPECT_EQ(shown->getAmbiencePage()->getValue("Mix")->getValue(), 30);
    // The channel is checked before and after opening, because building the window connects
    // controls to these values and must not put them back to their defaults.
    ASSERT_TRUE(shown->open(static_cast<void*>(hostWindow())));
    EXPECT_EQ(optionValue(*shown, "midiChannel")->getValue(), 5);
    shown->close();
}

TEST_F(VellorEditorTest, TheEditorSetUpAfterTheSoundLoadedTakesTheSoundsVoiceCount)
{
    ASSERT_NO_FATAL_FAILURE(mountContent());
    // The piano loads the sound of a state given before its first
    // initialisation, then sets its editor up: the options page takes the
    // sound's voice count (the default 16, or the state's), and the notes
    // are limited to it.
    for (int32_t voices : {0, 32, 8, 128})
    {
        SCOPED_TRACE(voices);
        std::string state = "<OrvelunePreset>\n <member name=\"SoundSettings\">\n"
                            "  <int name=\"currentModel\" value=\"0\"/>\n"
                            "  <int name=\"currentCharacter\" value=\"0\"/>\n";
        // The 0 in the list stands for a state with no voice entry at all, which has to give the
        // default of 16. The others lie on both sides of it, so neither a lower nor an upper clamp
        // at the default would pass.
        if (voices > 0)
            state += "  <member name=\"normalMode\">\n   <int name=\"voice\" value=\"" + std::to_string(voices) +
                     "\"/>\n  </member>\n";
        state += " </member>\n</OrvelunePreset>\n";
        pianos.push_back(std::make_unique<HostedPianoEdit>());
        HostedPianoEdit* piano = pianos.back().get();
        // The length leaves out the terminating zero, so the state has to be read by its size.
        EXPECT_EQ(piano->setStateChunk(state.data(), int32_t(state.size()), false), 1);
        pianotest::setHostFormat(*piano, 48000.0f, kEditorBlock);
        testing::internal::CaptureStderr();
        piano->onInitialize();
        testing::internal::GetCapturedStderr();
        VellorEditor* editor = piano->getPianoEditor();
        ASSERT_TRUE(editor->isSetUp());
        const int32_t expected = voices > 0 ? voices : 16;
        EXPECT_EQ(optionValue(*editor, "voice")->getValue(), expected);
        // The options page alone would only show the number. The zone's own count tells whether
        // the limit reached the group where notes are played.
        const VstSample* zone = piano::findNotesProgram(*piano)->getFirstSample(true);
        ASSERT_NE(zone, nullptr);
        EXPECT_EQ(zone->getVoiceCount(), expected) << "the group the notes start in";
    }
}

// Sends commands the way a menu or key would, then builds the context menu and compares its check
// marks with the values behind them.
TEST_F(VellorEditorTest, PianoCommandsSetTheChannelAndExportModeAndTheMenuShowsThem)
{
    VellorEditor* editor = openPiano()->getPianoEditor();
    UValue* mixdown = optionValue(*editor, "Mixdown");
    ASSERT_NE(mixdown, nullptr);
    const struct
    {
        const char* command;
        int32_t channel;
        const char* checked;
    } cases[] = {{"Midi 12", 12, "12"}, {"Midi Omni", 0, "Omni"}, {"Midi 1", 1, "1"}, {"Midi 16", 16, "16"}};
    // The order makes each command change the channel left by the one before it. "Midi 1" is also
    // the start of "Midi 12" and "Midi 16", so matching names by their beginning would choose a
    // wrong channel here.
    for (const auto& row : cases)
    {
        EXPECT_TRUE(editor->interpretCommand("Piano", row.command)) << row.command;
        EXPECT_EQ(optionValue(*editor, "midiChannel")->getValue(), row.channel) << row.command;
        // A new menu is built for each command, so its check marks come from the channel just set
        // and not from an earlier row.
        UMenu menu("piano");
        editor->buildContextMenu(menu);
        for (const char* title : {"Omni", "1", "12", "16"})
        {
            UMenuItem* item = subMenuItem(menu, "Select MIDI Channel", title);
            ASSERT_NE(item, nullptr) << title;
            // Tests the unchecked items too: after "Midi 12" the item "12" must be checked, and
            // "Omni", "1" and "16" must not be.
            EXPECT_EQ(item->isChecked(), std::string(title) == row.checked) << row.command << " " << title;
        }
    }

    // Kept because export mode forces Mixdown to 1 and has to give back the earlier setting when
    // it ends, whatever that was.
    const int32_t mixdownBefore = mixdown->getValue();
    EXPECT_TRUE(editor->interpretCommand("Piano", "Use Export Mode"));
    EXPECT_EQ(editorValue(*editor, "useExportMode"), 1);
    EXPECT_EQ(mixdown->getValue(), 1);
    {
        UMenu menu("piano");
        editor->buildContextMenu(menu);
        EXPECT_TRUE(menu.findItemByTitle("Use Export Mode")->isChecked());
    }
    EXPECT_TRUE(editor->interpretCommand("Piano", "Use Export Mode"));
    EXPECT_EQ(editorValue(*editor, "useExportMode"), 0);
    EXPECT_EQ(mixdown->getValue(), mixdownBefore);
    // Every "Piano" command is taken, also one that does nothing.
    EXPECT_TRUE(editor->interpretCommand("Piano", "Midi 17"));
    // The last row of the table left channel 16, and a number outside 1 to 16 must not change it.
    EXPECT_EQ(optionValue(*editor, "midiChannel")->getValue(), 16);

    UMenu menu("piano");
    editor->buildContextMenu(menu);
    // The order counts as much as the titles: other tests choose menu entries by position, counted
    // from 1. "Enable Pop-up Panel" is entry 2 and "Use Export Mode" is entry 4, so an item added
    // above them means changing those numbers as well.
    EXPECT_EQ(menuTitles(menu),
              (std::vector<std::string>{"Locate Content...", "Enable Pop-up Panel", "Reload Samples (from RAMSave)",
                                        "Use Export Mode", "-", VlSoundManager::kMenuTitle, "Select MIDI Channel", "-",
                                        "Save as Default Bank", "-", "Help...", "Version History...", "-",
                                        "Morvalden on the Web", "-", VellorEditor::kAssociationTitle, "-",
                                        "About Orvelune 2..."}));
    EXPECT_FALSE(menu.findItemByTitle("Reload Samples (from RAMSave)")->isEnabled()) << "no zone loaded";
    EXPECT_EQ(menu.findItemByTitle("Enable Pop-up Panel")->getTag(), VellorEditor::kPopupPanelTag);
}

// Follows one switch through the places it shows up: the editor's flag, the stored setting, and
// the value that the showOptions proxy points to. It then uses the same window to check how the
// About page shares the space with the two pages.
TEST_F(VellorEditorTest, ThePopUpPanelItemTogglesThePanelsAndIsKept)
{
    VellorEditor* editor = openPiano()->getPianoEditor();
    ASSERT_TRUE(editor->open(static_cast<void*>(hostWindow())));
    for (const bool expected : {true, false})
    {
        {
            ScriptedMenuResponder responder;
            // Answers the menu with its second entry, "Enable Pop-up Panel". The responder must
            // exist before the menu is shown and is taken away again at the end of this scope.
            responder.choose(2);
            EXPECT_TRUE(editor->showContextMenu());
            EXPECT_FALSE(editor->isContextMenuOpen());
        }
        EXPECT_EQ(editor->getPopupPanels(), expected);
        // Starts at a value the setting does not take, so the comparison below cannot pass on a
        // number that was not read from the pool.
        int32_t stored = -1;
        ASSERT_TRUE(FDefaultPool::get()->getInt(VellorEditor::kGeneralGroup, VellorEditor::kPopupStateKey, &stored));
        EXPECT_EQ(stored, expected ? 1 : 0);
        auto* panels = cmCast<VstPanelController>(editor->findSubController("panels", "VstPanelController"));
        auto* showOptions = cmCast<UValueProxy>(editor->getValue("showOptions"));
        ASSERT_NE(showOptions, nullptr);
        // The proxy is how one switch in the skin serves both layouts. With pop-up panels on, it
        // targets the panel controller's value; with them off, it targets the visibility of the
        // page inside the window.
        EXPECT_EQ(showOptions->getTarget() == panels->getValue("optionsEditor"), expected);
        // Without pop-up panels the pages show inside the window.
        IController* pages = editor->getSubController(VellorEditor::kViewSettingsName);
        ASSERT_NE(pages, nullptr);
        EXPECT_EQ(showOptions->getTarget() == pages->getValue("customview.visible.vlOptionsView"), !expected);
    }
    // "About" shows the about page inside the window.
    IController* pages = editor->getSubController(VellorEditor::kViewSettingsName);
    UValue* about = pages->getValue("customview.visible.vlAboutView");
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->getValue(), 0);
    UValue* optionsPage = pages->getValue("customview.visible.vlOptionsView");
    UValue* ambiencePage = pages->getValue("customview.visible.vlAmbienceView");
    ASSERT_TRUE(optionsPage && ambiencePage);
    // Each visibility is 1 when shown, so a sum of 2 means both pages and 0 means neither. The
    // same sum is used for the checks further down.
    EXPECT_EQ(optionsPage->getValue() + ambiencePage->getValue(), 2) << "both pages shown";
    EXPECT_TRUE(editor->interpretCommand("Global", "About"));
    EXPECT_EQ(about->getValue(), 1);
    // The window has room for two pages: the About page stands in for them
    // while it is open, and its Close switch brings them back.
    EXPECT_EQ(optionsPage->getValue() + ambiencePage->getValue(), 0);
    about->setValueAndNotify(0);
    // The pages come back through posted messages and idle passes, not inside the call that
    // switches About off. A few passes let messages that are posted while others are handled run
    // as well.
    for (int32_t pass = 0; pass < 3; ++pass)
    {
        FMessenger::getGlobal()->dispatchPosted();
        idle(*editor);
    }
    EXPECT_EQ(optionsPage->getValue() + ambiencePage->getValue(), 2);
    // Closing the window closes the About page with it: the next window
    // starts from the pages.
    EXPECT_TRUE(editor->interpretCommand("Global", "About"));
    // The window is closed with About still open, which is what lets the reopened window show
    // whether the state was cleared.
    editor->close();
    ASSERT_TRUE(editor->open(static_cast<void*>(hostWindow())));
    // Fetched again for the new window; the pointer taken from the closed one is not used further.
    pages = editor->getSubController(VellorEditor::kViewSettingsName);
    EXPECT_EQ(pages->getValue("customview.visible.vlAboutView")->getValue(), 0);
    EXPECT_EQ(pages->getValue("customview.visible.vlOptionsView")->getValue() +
                  pages->getValue("customview.visible.vlAmbienceView")->getValue(),
              2);
    // A command item of the menu acts on this editor.
    {
        ScriptedMenuResponder responder;
        // Entry 4 is "Use Export Mode", whose effect can be read straight from the editor's
        // values.
        responder.choose(4);
        EXPECT_TRUE(editor->showContextMenu());
    }
    EXPECT_EQ(editorValue(*editor, "useExportMode"), 1);
    editor->close();
}

// The sampler's page selection is switched off: the editor stays on the
// Macro page it starts on, before its window and after, and the window is
// that page's template in the piano's skin.
TEST_F(VellorEditorTest, AskingForAPageLeavesTheEditorOnTheMacroPage)
{
    VellorEditor* editor = openPiano()->getPianoEditor();
    // Real pages, the page already showing, and one number on each side of the valid range, so
    // both an ordinary request and an invalid one are tried.
    const int32_t asked[] = {VexoraEditor::kGlobalPage,
                             VexoraEditor::kKeyzonesPage,
                             VexoraEditor::kOptionsPage,
                             VexoraEditor::kMacroPage,
                             -1,
                             VexoraEditor::kPageCount};
    EXPECT_EQ(editor->getCurrentPage(), VexoraEditor::kMacroPage);
    for (const int32_t page : asked)
    {
        editor->setPage(page);
        EXPECT_EQ(editor->getCurrentPage(), VexoraEditor::kMacroPage) << page;
    }
    ASSERT_TRUE(editor->open(static_cast<void*>(hostWindow())));
    UView* root = editor->getWindowView()->getFirstChild();
    ASSERT_NE(root, nullptr);
    EXPECT_NE(editor->getPianoKeyboard(), nullptr);
    for (const int32_t page : asked)
    {
        editor->setPage(page);
        EXPECT_EQ(editor->getCurrentPage(), VexoraEditor::kMacroPage) << page;
        // Comparing the root view's address shows more than the page number does: a window torn
        // down and rebuilt for the same page would very likely have a new root.
        EXPECT_EQ(editor->getWindowView()->getFirstChild(), root) << page;
    }
    editor->close();
}

// The pressed keys' place in the keys picture comes from the element's
// "offset" attribute ("x,y", else 0,0).
TEST_F(VellorEditorTest, TheKeyboardTakesThePressedKeysPlaceFromTheElementsOffset)
{
    VellorEditor* editor = openPiano()->getPianoEditor();
    // Covers a plain pair, a negative coordinate, a missing attribute and text that is not a pair
    // of numbers. The last two must both fall back to 0,0.
    const struct
    {
        const char* offset;
        int32_t x, y;
    } cases[] = {{"0,66", 0, 66}, {"12,-3", 12, -3}, {nullptr, 0, 0}, {"wide", 0, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.offset ? c.offset : "none");
        FSkinAttributeList attributes;
        setAttribute(attributes, "name", "keyboard");
        setAttribute(attributes, "class", "");
        setAttribute(attributes, "data", "7,7");
        // Left, top, width and height, so the keys are 66 high. The offset "0,66" in the first
        // case is exactly one such height down in the picture.
        setAttribute(attributes, "size", "26,228,608,66");
        if (c.offset)
            setAttribute(attributes, "offset", c.offset);
        FControlNode node;
        node.readAttributes(attributes);
        // createView hands over a reference the caller owns. adopt takes it without adding
        // another, so the view is released once, at the end of each pass.
        CmRef<UView> made = CmRef<UView>::adopt(editor->createView(&node, nullptr));
        auto* keyboard = cmCast<VlKeyboardView>(made.get());
        ASSERT_NE(keyboard, nullptr);
        EXPECT_EQ(keyboard->getSourceOffset().x, c.x);
        EXPECT_EQ(keyboard->getSourceOffset().y, c.y);
        // Done while made still holds the view, so the editor is not left pointing at a keyboard
        // that is released when the pass ends.
        editor->clearViewReferences();
    }
}

TEST_F(VellorEditorTest, TheCloneCopiesThePianoFieldsAndTheSamplersZoneMenusDoNotExist)
{
    VellorEditor* editor = openPiano()->getPianoEditor();
    ASSERT_TRUE(editor->open(static_cast<void*>(hostWindow())));
    // Each field away from its start: a turned cover, pop-up panels, the
    // first idle done.
    FMessage done("AnimationDone");
    // Reporting a finished animation is enough to flip the cover's state; no strip has to play for
    // it.
    editor->handleMessage(&done);
    editor->setPopupPanels(true);
    idle(*editor);
    ASSERT_TRUE(editor->isCoverTurned());
    ASSERT_FALSE(editor->isFirstIdlePending());
    // Two rounds with opposite cover and pop-up settings. A copy that left one of these fields at
    // its starting value could match in one round but not in both.
    for (int32_t round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        // clone returns a reference owned by the caller, and adopt releases the copy at the end of
        // the round while the original editor stays open.
        CmRef<CmObject> copied = CmRef<CmObject>::adopt(editor->clone());
        auto* copy = cmCast<VellorEditor>(copied.get());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->getSampler(), editor->getSampler());
        EXPECT_EQ(copy->isCoverTurned(), editor->isCoverTurned());
        EXPECT_EQ(copy->isCoverAnimationPending(), editor->isCoverAnimationPending());
        EXPECT_EQ(copy->isFirstIdlePending(), editor->isFirstIdlePending());
        EXPECT_EQ(copy->getPopupPanels(), editor->getPopupPanels());
        ASSERT_NE(editor->getArchiveCache(), nullptr);
        // The same pointer is expected, so copy and original share one cache.
        EXPECT_EQ(copy->getArchiveCache(), editor->getArchiveCache());
        // The second round: the fields back at their other values.
        editor->handleMessage(&done);
        editor->setPopupPanels(false);
    }

    // The sampler's program, zone and wave menus pop up nothing.
    VstSamplerPatch* program = editor->getSampler()->getCurrentPatch();
    ASSERT_NE(program, nullptr);
    testsupport::writeSineWave(scratch.at("a4.wav"), 440.0, 4800);
    const VstPath sample(scratch.at("a4.wav").c_str());
    // A real program and a real zone are handed to the menu calls, so a false result means the
    // menus are switched off and not that there was nothing to show.
    VstSample* zone = pianotest::addKeyboardZone(*pianos.back(), program, sample);
    ASSERT_NE(zone, nullptr);
    {
        ScriptedMenuResponder responder;
        EXPECT_FALSE(editor->showProgramMenu(program));
        EXPECT_FALSE(editor->showZoneMenu(zone));
        EXPECT_FALSE(editor->showWaveMenu(zone));
        // The responder records each menu that asks for an answer. An empty list shows that no
        // menu appeared, which the return values alone would not prove.
        EXPECT_TRUE(responder.requests.empty());
    }
    editor->close();
}

// The order of the first steps is the point of the test: the piano is opened before the content is
// mounted, so loading the sound is left to the first idle.
TEST_F(VellorEditorTest, TheFirstIdleLoadsNaturalAndTurnsTheCoverOnce)
{
    // Without content the initialisation loads no sound; the content found
    // later gives the first idle its "Natural".
    HostedPianoEdit* piano = openPiano();
    VellorEditor* editor = piano->getPianoEditor();
    ASSERT_NO_FATAL_FAILURE(mountContent());
    EXPECT_EQ(pianotest::soundProgramName(*piano).find("Natural"), std::string::npos);
    ASSERT_TRUE(editor->open(static_cast<void*>(hostWindow())));
    ASSERT_NE(editor->getCoverImage(), nullptr);
    EXPECT_EQ(editorValue(*editor, "pianoState"), VellorEditor::kCoverClosed);

    idle(*editor);
    EXPECT_EQ(pianotest::soundProgramName(*piano), "1/Natural");
    EXPECT_EQ(editorValue(*editor, "pianoState"), VellorEditor::kCoverMoving);
    // The image lets go of its animation when the strip ends, as the null check further down
    // shows. The extra reference keeps the object alive so that isRunning can still be asked.
    const CmRef<UFilmStripAnimation> animation =
        CmRef<UFilmStripAnimation>::retain(cmCast<UFilmStripAnimation>(editor->getCoverImage()->getAnimation()));
    ASSERT_NE(animation.get(), nullptr);
    // The mask takes out the direction, so other flags in the mode do not disturb the comparison.
    EXPECT_EQ(animation->getMode() & UAnimation::kDirectionMask, UAnimation::kBackward);
    EXPECT_TRUE(animation->isRunning());

    // The strip plays to its end and the cover stays turned.
    for (int32_t i = 0; i < 20 && animation->isRunning(); ++i)
        PlatformEventLoop::advanceClock(0.05);
    // The loop above runs for at most 20 steps of 0.05, one second in all, so an animation that
    // does not end fails here and does not hang the test.
    EXPECT_FALSE(animation->isRunning());
    EXPECT_EQ(editorValue(*editor, "pianoState"), VellorEditor::kCoverOpen);
    EXPECT_TRUE(editor->isCoverTurned());
    EXPECT_EQ(editor->getCoverImage()->getAnimation(), nullptr) << "the image rests on the open frame";
    auto* still = cmCast<UFilmStrip>(editor->getCoverImage()->getCurrentBitmap());
    ASSERT_NE(still, nullptr);
    // Playing backward ends on frame 0, so that is the open picture. The closed picture is the
    // last frame, which the check after the return trip relies on.
    EXPECT_EQ(still->getFrame(), 0);
    idle(*editor);
    EXPECT_EQ(editor->getCoverImage()->getAnimation(), nullptr) << "the first idle plays it once";

    // The toggle plays it the other way; the next end closes it.
    editor->getValue("pianoToggle")->setValueAndNotify(1);
    auto* back = cmCast<UFilmStripAnimation>(editor->getCoverImage()->getAnimation());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getMode() & UAnimation::kDirectionMask, UAnimation::kForward);
    // Stopped by hand and followed by the message that a finished strip would bring, so the
    // closing step is tested without playing it through.
    back->kill();
    FMessage done("AnimationDone");
    // The message flips the cover from its present state. It was turned, so the same message that
    // opened it now closes it.
    EXPECT_EQ(editor->handleMessage(&done), 1);
    EXPECT_EQ(editorValue(*editor, "pianoState"), VellorEditor::kCoverClosed);
    EXPECT_FALSE(editor->isCoverTurned());
    EXPECT_EQ(still->getFrame(), still->getFrameCount() - 1);
    editor->close();
    EXPECT_EQ(editor->getCoverImage(), nullptr);
}

// Plays a key from the editor and looks in the voice pool for it. Were the key sent on another
// channel than the one chosen, the pool would ignore it.
TEST_F(VellorEditorTest, TheKeyboardPlaysOnTheChosenMidiChannel)
{
    HostedPianoEdit* piano = openPiano();
    VellorEditor* editor = piano->getPianoEditor();
    VstSamplerVoices* voices = piano->getVoices();
    ASSERT_NE(voices, nullptr);
    for (const int32_t channel : {12, 0})
    {
        ASSERT_TRUE(editor->interpretCommand("Piano", channel ? "Midi 12" : "Midi Omni"));
        editor->playKey(60, 100, true);
        float left[kEditorBlock] = {}, right[kEditorBlock] = {};
        // Four outputs are supplied on two buffers, with the second pair writing over the first.
        // That does no harm here because the sound itself is not examined.
        float* outputs[] = {left, right, left, right};
        piano->process(nullptr, outputs, kEditorBlock);
        // The pool's one channel takes the notes of the MIDI channel it
        // listens to.
        EXPECT_NE(voices->keyDown[0][60 / 32] & (1u << (60 % 32)), 0u) << "MIDI channel " << channel;
        // The key is released and one more block is run, so its bit from this channel cannot make
        // the check for the next channel pass.
        editor->playKey(60, 0, false);
        piano->process(nullptr, outputs, kEditorBlock);
    }
}

// Replaces the system's opener with a small script that writes the address it is given to a file,
// so no browser starts and the exact address can be compared.
TEST_F(VellorEditorTest, TheWebCommandsOpenPagesUnderTheAddressSetting)
{
    const std::string record = scratch.at("opened.txt");
    const std::string script = scratch.at("opener.sh");
    {
        // The inner scope closes the file before the script is run. Until then its text may still
        // be buffered, and a system can refuse to execute a file that is open for writing.
        std::ofstream out(script);
        // The address is written under another name and then renamed. The rename happens in one
        // step, so the waiting test cannot see the file half written.
        out << "#!/bin/sh\nprintf '%s' \"$1\" > '" << record << ".part'\nmv '" << record << ".part' '" << record
            << "'\n";
    }
    ASSERT_EQ(::chmod(script.c_str(), 0755), 0);
    PlatformLaunch::setOpenerOverride(script.c_str());
    auto opened = [&record]
    {
        // The opener runs as a separate process, so the test waits for its file: at most 1000
        // pauses of 10 ms, about 10 seconds. If none arrives, the text stays empty and the
        // comparison fails.
        for (int attempt = 0; attempt < 1000 && !fs::exists(record); ++attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(record);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        // Removed after reading, since the next wait ends as soon as the file exists and would
        // otherwise read the previous address.
        fs::remove(record);
        return text;
    };
    VellorEditor* editor = openPiano()->getPianoEditor();
    const struct
    {
        const char* command;
        const char* address;
    } cases[] = {{"HomePage Morvalden", "https://www.orvelune.invalid/morvalden"},
                 {"HomePage Product", "https://www.orvelune.invalid/orvelune"},
                 {"Product Update", "https://www.orvelune.invalid/updates"},
                 {VellorEditor::kAssociationCommand, "https://www.orvelune.invalid/pianoguild"}};
    for (const auto& row : cases)
    {
        EXPECT_TRUE(editor->interpretCommand("Global", row.command)) << row.command;
        EXPECT_EQ(opened(), row.address);
    }
    // Only the start of the address is replaced and the page's own part stays: "/updates" is added
    // to the new setting just as it was to the default one.
    FDefaultPool::get()->setString(VellorEditor::kGeneralGroup, VellorEditor::kWebAddressKey, "https://mirror.invalid");
    EXPECT_TRUE(editor->interpretCommand("Global", "Product Update"));
    EXPECT_EQ(opened(), "https://mirror.invalid/updates");
    // Process-wide, so it is cleared before the script's path goes out of scope.
    PlatformLaunch::setOpenerOverride(nullptr);
}

// Takes the route a host takes: register both components, open the unit, then let the view
// component create its pane from that unit. The instrument belongs to the component instance here
// and is not in the fixture's list, so this test has to close it itself.
TEST_F(VellorEditorTest, TheViewComponentOpensThePanelAndAClickLoadsASound)
{
    ASSERT_NO_FATAL_FAILURE(mountContent());
    ComponentDescription description;
    description.componentType = kAudioUnitCarbonViewComponentType;
    description.componentSubType = kCPlugInViewSubType;
    description.componentManufacturer = kCPlugInViewManufacturer;
    Component viewComponent = RegisterComponent(description, "view", &ComponentEntryPoint<CAUView>);
    // Only the type changes; sub-type and manufacturer stay the same, so the two components differ
    // in their kind alone.
    description.componentType = kAudioUnitType_MusicDevice;
    Component unitComponent = RegisterComponent(description, "unit", &ComponentEntryPoint<HostedPianoEdit>);
    ComponentInstance unit = nullptr;
    ASSERT_EQ(OpenAComponent(unitComponent, &unit), noErr);
    // The storage is an untyped pointer to the CPlugIn part of the object. It has to be cast back
    // to that type first and only then down to the derived class, or the address could be wrong.
    auto* piano = static_cast<HostedPianoEdit*>(static_cast<CPlugIn*>(GetComponentInstanceStorage(unit)));
    pianotest::setHostFormat(*piano, 48000.0f, kEditorBlock);
    piano->onInitialize();
    VellorEditor* editor = piano->getPianoEditor();
    ASSERT_TRUE(editor->isSetUp());
    // The host's pane as large as the editor, the view component in it.
    PlatformWindow* window = hostWindow();
    ControlRef hostPane = PlatformControl::create(window, {0, 0, VellorEditor::kWidth, VellorEditor::kHeight});
    ComponentInstance view = nullptr;
    ControlRef pane = nullptr;
    const Float32Point origin{0, 0}, extent{float(VellorEditor::kWidth), float(VellorEditor::kHeight)};
    ASSERT_EQ(OpenAComponent(viewComponent, &view), noErr);
    ASSERT_EQ(AudioUnitCarbonViewCreate(view, unit, window, hostPane, &origin, &extent, &pane), noErr);
    ASSERT_NE(editor->getWindowView(), nullptr);
    ASSERT_NE(editor->getPianoKeyboard(), nullptr);
    ASSERT_NE(editor->getCoverImage(), nullptr);

    // The first idle loads "Natural" and opens the cover; the sounds of the
    // content are whole, so no alert calls them broken.
    AlertRecorder alerts;
    idle(*editor);
    // At most 20 steps of 0.05. Waiting for the open state gives the snapshot a cover at rest and
    // not one caught between two frames.
    for (int32_t i = 0; i < 20 && editorValue(*editor, "pianoState") != VellorEditor::kCoverOpen; ++i)
        PlatformEventLoop::advanceClock(0.05);
    EXPECT_EQ(pianotest::soundProgramName(*piano), "1/Natural");

    // "Bright" in the sound section.
    EXPECT_EQ(editor->mouseDown(12 + 82 + 34, 40 + 30 + 12), 1);
    EXPECT_EQ(pianotest::soundProgramName(*piano), "1/Bright");
    // The message text is evaluated only if the check fails, and then there is at least one alert.
    // That is why front can be called without testing the list first.
    EXPECT_TRUE(alerts.messages.empty()) << alerts.messages.front();

    // Drawn with no rectangle given and then flushed, both before the pixels are read: cairo may
    // still hold drawing back until the flush.
    editor->drawRect(nullptr);
    cairo_surface_t* surface = window->getSurface();
    cairo_surface_flush(surface);
    EXPECT_TRUE(
        testsupport::matchesSnapshot("piano-editor-click", [&](const char* path) { return window->writePng(path); }));
    // Not blank: the panel's gold frame and a white key show.
    const uint8_t* pixels = cairo_image_surface_get_data(surface);
    const int32_t stride = cairo_image_surface_get_stride(surface);
    // The stride counts bytes per row and can be larger than the width needs, so rows are stepped
    // by it. Each pixel takes 4 bytes and is read as one 32-bit number.
    auto pixel = [&](int32_t x, int32_t y) { return *reinterpret_cast<const uint32_t*>(pixels + y * stride + 4 * x); };
    EXPECT_NE(pixel(3, 100), pixel(330, 10));
    // The point is 31,283, near the lower end of the keys, where the black ones do not reach.
    // Shifting by 16 picks out the red part, and a value above 180 of 255 is bright enough for a
    // white key.
    EXPECT_GT((pixel(26 + 5, 228 + 55) >> 16) & 0xFF, 180u) << "a white key";

    // The view is closed first, while the unit and its editor still exist, and the editor has to
    // let go of its window then. After the unit is closed, piano and editor must not be used.
    CloseComponent(view);
    EXPECT_EQ(editor->getWindowView(), nullptr);
    PlatformControl::dispose(hostPane);
    EXPECT_EQ(CloseComponent(unit), noErr);
    // The components are taken out of the registry after their instances are closed, so later
    // tests do not find them there.
    UnregisterComponent(unitComponent);
    UnregisterComponent(viewComponent);
}

namespace
{

// The editor's idle passes beside the audio thread (run under
// ThreadSanitizer too).
class VellorEditorThreadsTest : public VellorEditorTest
{
};

}  // namespace

// Runs audio blocks on one thread while the test's own thread plays keys and idles the editor. The
// stolen voice is noticed on the audio side and has to reach the lamp through the idle pass.
TEST_F(VellorEditorThreadsTest, StolenVoicesShowOnTheIdlePassBesideTheAudioThread)
{
    ASSERT_NO_FATAL_FAILURE(mountContent());
    HostedPianoEdit* piano = openPiano();
    VellorEditor* editor = piano->getPianoEditor();
    ASSERT_NE(piano->getCurrentPatch(), nullptr);
    // One voice: every further note takes the sounding one.
    piano->getVoices()->setPolyphony(1);
    // Atomic because both threads use it; a plain bool would be a data race, and the audio loop
    // might not see the change.
    std::atomic<bool> stop{false};
    // From here until join there must be no fatal assertion: leaving the test early would destroy
    // a running thread object, which ends the whole program.
    std::thread audio(
        [&]
        {
            std::vector<float> left(kEditorBlock), right(kEditorBlock);
            float* outputs[] = {left.data(), right.data(), left.data(), right.data()};
            while (!stop.load())
                piano->process(nullptr, outputs, kEditorBlock);
        });
    bool shown = false;
    // Stops at the first round that shows the lamp and gives up after 400. The keys run from 40 to
    // 79 and are not released, so with one voice each new note has to take over the last.
    for (int32_t round = 0; round < 400 && !shown; ++round)
    {
        editor->playKey(40 + round % 40, 100, true);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        idle(*editor);
        shown = editorValue(*editor, "stealingVoiceUsed") != 0;
    }
    // Set and joined before the result is checked, so the checks run with no block in progress and
    // the thread is finished whatever they find.
    stop = true;
    audio.join();
    EXPECT_TRUE(shown);
    // Blocks that ran after the last pass may have stolen again: one pass
    // takes that, and the next one, with no block in between, clears the lamp.
    idle(*editor);
    idle(*editor);
    EXPECT_EQ(editorValue(*editor, "stealingVoiceUsed"), 0);
}

// Saves a program whose zone names a file that was not written, then loads it through the property
// a host uses. The load has to succeed without an alert and leave the missing name for the host to
// query.
TEST_F(VellorEditorTest, AProgramSetThroughTheFilePropertyAsksNothingAboutMissingSamples)
{
    HostedPianoEdit* piano = openPiano();
    VstSamplerPatch* program = piano->getProgramPatch(0);
    ASSERT_NE(program, nullptr);
    // Emptied first, so the zone added next is the one whose sample can be missing.
    program->clear(false);
    ASSERT_NE(pianotest::addKeyboardZone(*piano, program, VstPath(scratch.at("gone.wav").c_str())), nullptr);
    const std::string file = scratch.at("gone.fxp");
    ASSERT_TRUE(piano->saveProgramFile(VstPath(file.c_str()), program));

    AlertRecorder alerts;
    // The size passed is the path's length plus 1, so the terminating zero goes along with it.
    EXPECT_EQ(piano->SetProperty(kVstSamplerEditProperty_ProgramFile, kAudioUnitScope_Global, 0, file.c_str(),
                                 uint32_t(file.size() + 1)),
              noErr);
    EXPECT_TRUE(alerts.messages.empty()) << alerts.messages.front();
    uint32_t size = 0;
    bool writable = true;
    // Asks only for the property's size, which is enough to tell that something is listed without
    // reading the names.
    ASSERT_EQ(piano->GetPropertyInfo(kVstSamplerEditProperty_MissingSamples, kAudioUnitScope_Global, 0, size, writable),
              noErr);
    EXPECT_GT(size, 2u) << "the host reads the missing file's name instead";
}

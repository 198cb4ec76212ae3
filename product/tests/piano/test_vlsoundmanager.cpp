// The piano's sound manager on a small editor with a scripted options page:
// loading the character programs of content archives that the tests build
// (their layer sub-programs hold zones on a generated tone), the missing
// content alert, the layers' levels and mute, the two modes, the menu and
// its messages, the values a user edits, the state with its stored program,
// the defaults and the option key at construction, and switching sounds
// while the audio thread renders.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/attributes/fattributes.h"
#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "editor/base/vseditorcontroller.h"
#include "editor/base/vstsamplereditor.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/zones/vstsample.h"
#include "gui/controllers/fcontrollerlist.h"
#include "gui/menus/umenu.h"
#include "gui/shell/ucontroller.h"
#include "gui/tests/shell/alertrecorder.h"
#include "gui/values/uvalue.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "platform/events/platforminput.h"
#include "plugin/filesystem/fvstfilesystem.h"
#include "product/piano/pianomodels.h"
#include "product/piano/vlsoundmanager.h"
#include "product/tests/piano/hostedvellor.h"
#include "product/tests/piano/pianocontent.h"
#include "testsupport/scopedenv.h"
#include "testsupport/tempfolder.h"

namespace
{

namespace fs = std::filesystem;

using pianotest::HostedVellor;
using pianotest::kFixtureLayerZones;
using pianotest::soundProgramName;

// The hosted piano, the mounted content and the render thread's buffers are all given this block
// size, so a change here reaches all three together.
constexpr int32_t kManagerBlock = 256;

// The editor's activity display: every state it is set to, in order.
class ActivityValue : public UValue
{
public:
    // Records before handing on to the base, so setting the same state twice leaves two entries,
    // whatever the base does with a repeated value.
    void setValue(int32_t value) override
    {
        states.push_back(value);
        UValue::setValue(value);
    }
    std::vector<int32_t> states;
};

// The options page as the sound manager reads it; it records the names of
// the values announced to it.
class ScriptedOptions : public VsEditorController
{
public:
    explicit ScriptedOptions(VstSamplerEditor* editor) : VsEditorController(editor)
    {
        addFloatValue(0.0f, 1.0f, this, 1, "quality");
        // Starts at 32 so that the 16 voices a mode brings with it show up as a change on this
        // page.
        addIntValue(1, 512, this, 2, "voice")->setValue(32);
        // The pool's own preload time: no change, so no settling pause.
        addFloatValue(0.1f, 60.0f, this, 3, "ramPreload")->setFloatValue(1.6f, false);
        // The manager announces one of these two after a sound is chosen: the concert scale while
        // the tempered one is untouched, the tempered one once it is set, for example to 3.
        addIntValue(0, 10, this, 4, "temperedScale");
        addIntValue(0, 10, this, 5, "concertScale");
    }
    CmObject* clone() const override { return nullptr; }
    void update(CmObject* subject, int32_t message) override
    {
        // The cast gives null for a subject that is not a value, and messages other than kChanged
        // are skipped too. Names are kept in order of arrival, so the last entry is the latest
        // announcement.
        if (UValue* value = cmCast<UValue>(subject); value && message == UValue::kChanged)
            heard.push_back(getNameOf(value));
    }
    UValue* value(const char* name) { return getValue(name); }
    std::vector<std::string> heard;
};

// The smallest editor a page needs: the activity value and the named
// sub-controllers.
class SoundEditor : public VstSamplerEditor
{
public:
    explicit SoundEditor(CPlugIn* plugin) : VstSamplerEditor(plugin)
    {
        activity = new ActivityValue;
        // Registered without a controller: the manager reaches the display by this name through
        // getValue(), and the test reads the recorded states through the plain pointer.
        values.addValue(activity, nullptr, 0, VlSoundManager::kActivityValue);
    }
    CmObject* clone() const override { return nullptr; }
    UValue* getValue(const char* name) override { return values.getValue(name); }
    IController* getSubController(const char* name) override { return controllers.getSubController(name); }

    // The cast relies on registerPage() handing back the page it was given. openManager() calls
    // this at most once for an editor, and before addManager(), so the options page is in place
    // when the manager is constructed.
    ScriptedOptions* addOptions()
    {
        return static_cast<ScriptedOptions*>(VsEditorController::registerPage(
            controllers, VlSoundManager::kOptionsController, new ScriptedOptions(this)));
    }
    VlSoundManager* addManager()
    {
        return static_cast<VlSoundManager*>(
            VsEditorController::registerPage(controllers, "soundManager", new VlSoundManager(this)));
    }

    FControllerList controllers;
    UValueContainer values;
    ActivityValue* activity = nullptr;
};

// Gives each test a hosted piano, its own file system and a scratch folder in place of the user's
// data and config folders. Tests mount content, then call openManager(); a test that needs the
// content missing opens the manager first.
class VlSoundManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        fs::create_directories(scratch.at("data"));
        fs::create_directories(scratch.at("config"));
        // The defaults are opened for the test when closed, and closed again.
        startedDefaults = FDefaultPool::get()->isClosed();
        // Remembering who opened the pool lets TearDown() close it only when this fixture opened
        // it, so a pool that was already running stays open for its other users.
        if (startedDefaults)
            FDefaultPool::startUp();
        // Defaults left in the sound group would change the model, character or mode a manager
        // starts with, so the group is emptied before the piano is built and again in TearDown().
        FDefaultPool::get()->removeGroup(Vellor::kSoundGroup, 0);
        piano = pianotest::openHostedVellor(48000.0f, kManagerBlock);
        fileSystem = std::make_unique<FVstFileSystem>();
        fileSystem->setFlags(FVstFileSystem::kReadInfoOnMount);
        // Both registrations take the plain pointer while the fixture keeps ownership, so both
        // have to be cleared before the file system is destroyed.
        FVstFileSystem::setGlobal(fileSystem.get());
        setActiveFileSystem(fileSystem.get());
    }

    void TearDown() override
    {
        // The order matters: the editor was built on the piano and goes first, the two file system
        // pointers are cleared before their object is freed, and the defaults group is removed
        // while the pool is still open.
        editor.reset();
        controller.reset();
        piano.reset();
        setActiveFileSystem(nullptr);
        FVstFileSystem::setGlobal(nullptr);
        fileSystem.reset();
        FDefaultPool::get()->removeGroup(Vellor::kSoundGroup, 0);
        if (startedDefaults)
            FDefaultPool::shutDown();
    }

    // Callers wrap this in ASSERT_NO_FATAL_FAILURE, because a fatal assertion inside a helper
    // returns from the helper alone and the test would run on without its content.
    void mountContent() { pianotest::mountPianoContent(*fileSystem, scratch, kManagerBlock); }

    // The editor and its manager, with the options page when asked.
    VlSoundManager* openManager(bool withOptions)
    {
        // On a second call the new editor is constructed first and the assignment then destroys
        // the old one. Manager and options pointers from the earlier call dangle from that point
        // on.
        editor = std::make_unique<SoundEditor>(piano.get());
        options = withOptions ? editor->addOptions() : nullptr;
        return editor->addManager();
    }

    // Looks the layer up by name in the current program on each call. Loading a sound puts another
    // program in place, so fetch the layer again after a load instead of keeping the pointer. The
    // index must lie within kLayerNames.
    VstSamplerPatch* layer(int32_t index)
    {
        return piano->getCurrentPatch()->findChildByName(piano::kLayerNames[index]);
    }

    // The layer's zones: all muted / all loaded, and their "DCA Amount".
    bool allMuted(int32_t index)
    {
        // Bit 0 of the mute word is the one tested; other bits do not count. A layer with no zones
        // gives false, so an empty program cannot pass for a muted one.
        VstSamplerPatch* part = layer(index);
        for (int32_t k = 0; k < part->getSampleCount(); ++k)
            if ((part->getSample(k)->muteWord & 1u) == 0)
                return false;
        return part->getSampleCount() > 0;
    }
    bool noneLoaded(int32_t index)
    {
        // Unlike allMuted(), this is true for a layer without zones, so it proves a release only
        // next to a check that the layer has some.
        VstSamplerPatch* part = layer(index);
        for (int32_t k = 0; k < part->getSampleCount(); ++k)
            if (part->getSample(k)->isLoaded())
                return false;
        return true;
    }

    // Must stay the first member: the two environment overrides below call scratch.at() in their
    // initializers, and members are initialized in order of declaration. In reverse, the overrides
    // are undone before the folder object goes.
    orvtest::TempFolder scratch;
    orvtest::ScopedEnv data{"XDG_DATA_HOME", scratch.at("data").c_str()};
    orvtest::ScopedEnv config{"XDG_CONFIG_HOME", scratch.at("config").c_str()};
    std::unique_ptr<FVstFileSystem> fileSystem;
    std::unique_ptr<HostedVellor> piano;
    std::unique_ptr<UController> controller;
    std::unique_ptr<SoundEditor> editor;
    // Borrowed from the current editor; null when openManager() was called without the options
    // page, and stale once that editor is reset.
    ScriptedOptions* options = nullptr;
    bool startedDefaults = false;
};

}  // namespace

// Follows one manager from no content at all to repeated switching. False from the load calls has
// two meanings here: the load failed or was refused, or, for ensureSoundLoaded(), there was
// nothing left to do.
TEST_F(VlSoundManagerTest, LoadsCharactersFromTheContentArchiveAndAlertsWhenItIsMissing)
{
    // The model index picks the archive and the character index the file name inside it. Model 2
    // is past the last one and yields an empty path.
    EXPECT_EQ(piano::makeSoundPath(0, 1), std::string("archive://") + piano::kModelArchiveIds[0] + "/Bright.fxp");
    EXPECT_EQ(piano::makeSoundPath(1, 3), std::string("archive://") + piano::kModelArchiveIds[1] + "/Hard.fxp");
    EXPECT_EQ(piano::makeSoundPath(2, 0), "");

    // With a controller present the alert arrives at the recorder; the next test leaves the
    // controller out and finds the text on stderr.
    controller = std::make_unique<UController>();
    AlertRecorder alerts;
    VlSoundManager* manager = openManager(true);
    EXPECT_EQ(manager->getModel(), 1);
    // Here -1 stands for no sound loaded, while the model has a valid index from the start.
    EXPECT_EQ(manager->getCharacter(), -1);

    // Nothing mounted: no sound, the alert, and a new model is not taken.
    EXPECT_FALSE(manager->selectSound(0, true));
    EXPECT_EQ(manager->getCharacter(), -1);
    ASSERT_EQ(alerts.messages.size(), 1u);
    EXPECT_EQ(alerts.messages[0], "Content File(s) not found! Please select \"Locate Content\" in Context Menu.");
    // The model is kept only if its program loads: the attempt raises a second alert, and both the
    // index and the "pianoModel" value are still 1 afterwards.
    EXPECT_FALSE(manager->setModel(0));
    EXPECT_EQ(alerts.messages.size(), 2u);
    EXPECT_EQ(manager->getModel(), 1);
    EXPECT_EQ(manager->getValueByName("pianoModel"), 1);
    EXPECT_EQ(piano->getCurrentPatch()->getTotalSampleCount(), 0);

    ASSERT_NO_FATAL_FAILURE(mountContent());
    // Cleared so that the first and last states and the announcements checked below belong to this
    // load and not to the failed attempts.
    editor->activity->states.clear();
    options->heard.clear();
    // No character was chosen yet, so the manager falls back to character 0 of the current model
    // 1, which gives the program "1/Natural".
    EXPECT_TRUE(manager->ensureSoundLoaded(false));
    EXPECT_EQ(manager->getCharacter(), 0);
    EXPECT_EQ(soundProgramName(*piano), "1/Natural");
    // One zone lies outside the layers, and each layer adds kFixtureLayerZones of its own.
    EXPECT_EQ(piano->getCurrentPatch()->getTotalSampleCount(), 1 + piano::kLayerCount * kFixtureLayerZones);
    EXPECT_EQ(manager->getValueByName("soundNatural"), 1);
    EXPECT_EQ(manager->getValueByName("soundBright"), 0);
    // The display goes to 1 when loading begins and must end at 0; the states in between are left
    // open.
    EXPECT_EQ(editor->activity->states.front(), 1);
    EXPECT_EQ(editor->activity->states.back(), 0);
    EXPECT_EQ(options->value("voice")->getValue(), 16) << "the mode's voice count";
    // The tuning scale: the concert scale while no tempered scale is chosen.
    EXPECT_EQ(options->heard.back(), "concertScale");
    EXPECT_EQ(piano->getCharacter(), 0) << "the piano keeps the manager's choice";
    EXPECT_FALSE(manager->ensureSoundLoaded(false)) << "loaded already";

    // A new model reloads the current character; another character loads
    // its program; the same one again loads nothing but re-applies the
    // tempered scale.
    EXPECT_TRUE(manager->setModel(0));
    EXPECT_EQ(soundProgramName(*piano), "0/Natural");
    EXPECT_EQ(manager->getValueByName("pianoModel"), 0);
    EXPECT_TRUE(manager->selectSound(2, false));
    EXPECT_EQ(soundProgramName(*piano), "0/Soft");
    EXPECT_EQ(manager->getValueByName("soundSoft"), 1);
    // Kept to compare by address: a reload would rebuild the zones, so finding the same object
    // afterwards shows that the program was left alone.
    const VstSample* zone = piano->getCurrentPatch()->getSample(0);
    options->value("temperedScale")->setValue(3);
    // Drops anything the edit itself announced. The comparison below is with the whole list, so a
    // further announcement, such as a voice count, would fail it.
    options->heard.clear();
    EXPECT_TRUE(manager->selectSound(2, false));
    EXPECT_EQ(piano->getCurrentPatch()->getSample(0), zone);
    EXPECT_EQ(options->heard, std::vector<std::string>{"temperedScale"});
    // Characters run from 0 to 3 and models from 0 to 1, so both calls are one past the end. They
    // are refused without an alert and leave the character at 2.
    EXPECT_FALSE(manager->selectSound(4, true));
    EXPECT_FALSE(manager->setModel(2));
    EXPECT_EQ(manager->getCharacter(), 2);
    EXPECT_EQ(alerts.messages.size(), 2u) << "content found from then on";
}

// No UController is made here, so there is no recorder to ask; capturing has to begin before the
// call that reports the missing content.
TEST_F(VlSoundManagerTest, WithoutGuiLoopTheMissingContentIsLogged)
{
    VlSoundManager* manager = openManager(false);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(manager->ensureSoundLoaded(false));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Content File(s) not found!"), std::string::npos) << log;
    EXPECT_EQ(manager->getCharacter(), -1);
}

TEST_F(VlSoundManagerTest, LayersTakeTheirLevelsAndMuteOnEveryZone)
{
    ASSERT_NO_FATAL_FAILURE(mountContent());
    VlSoundManager* manager = openManager(true);
    ASSERT_TRUE(manager->ensureSoundLoaded(false));

    // Each row gives the layer asked for, the level, the layer that answers and the zone amount
    // expected. Layers are held to 0..4 (7 acts on 4, -3 on 0) and levels to 0..1. Layer 0 maps
    // linearly, 0.2 + 0.6 * level, so 0.5 gives 0.5. Layer 4 passes 0.05, 0.5 and 0.8, which no
    // single line fits. The rows for layers 1 to 3 expect the held level itself.
    const struct
    {
        int32_t layer;
        float level;
        int32_t acted;
        float amount;
    } cases[] = {{0, 0.0f, 0, 0.2f},  {0, 0.5f, 0, 0.5f}, {0, 1.0f, 0, 0.8f}, {4, 0.0f, 4, 0.05f},
                 {4, 0.5f, 4, 0.5f},  {4, 1.0f, 4, 0.8f}, {2, 0.3f, 2, 0.3f}, {7, 0.0f, 4, 0.05f},
                 {-3, 1.0f, 0, 0.8f}, {1, 2.0f, 1, 1.0f}, {3, -1.0f, 3, 0.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.layer << " " << c.level);
        manager->setLayerLevel(c.layer, c.level);
        VstSamplerPatch* part = layer(c.acted);
        // Fatal, because the loop below indexes the zones by this count.
        ASSERT_EQ(part->getSampleCount(), kFixtureLayerZones);
        for (int32_t k = 0; k < kFixtureLayerZones; ++k)
            EXPECT_NEAR(part->getSample(k)->getParameter(piano::kLayerAmountParameter), c.amount, 1e-6f);
        // What the mode stores is the held level, not the mapped amount: for layer 0 at level 0
        // that is 0, while its zones carry 0.2.
        EXPECT_NEAR(manager->getSoundParams(0).levels[c.acted], std::clamp(c.level, 0.0f, 1.0f), 1e-6f);
    }

    // Off: every zone of "Resonance" muted and released; on again: loaded.
    options->heard.clear();
    // Turning a layer off must leave its neighbour alone, store the choice in mode 0 and announce
    // the voice count, and nothing else, to the options page.
    manager->setLayerActive(2, false);
    EXPECT_TRUE(allMuted(2));
    EXPECT_TRUE(noneLoaded(2));
    EXPECT_FALSE(layer(1)->hasMutedSamples());
    EXPECT_FALSE(manager->getSoundParams(0).active[2]);
    EXPECT_EQ(options->heard, std::vector<std::string>{"voice"});
    manager->setLayerActive(2, true);
    EXPECT_FALSE(layer(2)->hasMutedSamples());
    EXPECT_TRUE(layer(2)->getSample(0)->isLoaded());
    // Out of range: nothing, and nothing stored.
    manager->setLayerActive(5, false);
    manager->setLayerActive(-1, false);
    for (bool active : manager->getSoundParams(0).active)
        EXPECT_TRUE(active);
}

TEST_F(VlSoundManagerTest, EcoModeSwapsTheModeSettingsWithTheOptionsPage)
{
    ASSERT_NO_FATAL_FAILURE(mountContent());
    VlSoundManager* manager = openManager(true);
    ASSERT_TRUE(manager->ensureSoundLoaded(false));
    EXPECT_EQ(piano->getInterpolation(), 1);
    // These edits go to the page alone. The manager collects them when it leaves the mode:
    // setEcoMode(1) stores 0.7 and 40 under mode 0, then puts mode 1's own 0.95 and 16 on the
    // page.
    options->value("quality")->setNormalized(0.7f);
    options->value("voice")->setValue(40);

    manager->setEcoMode(1);
    EXPECT_EQ(manager->getMode(), 1);
    EXPECT_NEAR(manager->getSoundParams(0).quality, 0.7f, 1e-6f);
    EXPECT_EQ(manager->getSoundParams(0).voiceCount, 40);
    EXPECT_NEAR(options->value("quality")->getNormalized(), 0.95f, 1e-6f);
    EXPECT_EQ(options->value("voice")->getValue(), 16);
    EXPECT_EQ(piano->getInterpolation(), 0);
    for (int32_t index = 0; index < piano::kLayerCount; ++index)
    {
        EXPECT_TRUE(allMuted(index)) << index;
        // Value names count layers from 1, so layer 0 is "soundParamOn1".
        EXPECT_EQ(manager->getValueByName(("soundParamOn" + std::to_string(index + 1)).c_str()), 0);
    }
    EXPECT_EQ(manager->getValueByName("ecoMode"), 1);
    EXPECT_EQ(soundProgramName(*piano), "1/Natural") << "the program is not reloaded";

    // The same exchange in the other direction: 8 is stored under mode 1 on leaving it, and mode
    // 0's 0.7 and 40 come back to the page together with its unmuted layers.
    options->value("voice")->setValue(8);
    manager->setEcoMode(0);
    EXPECT_EQ(manager->getSoundParams(1).voiceCount, 8);
    EXPECT_NEAR(options->value("quality")->getNormalized(), 0.7f, 1e-6f);
    EXPECT_EQ(options->value("voice")->getValue(), 40);
    EXPECT_EQ(piano->getInterpolation(), 1);
    EXPECT_FALSE(piano->getCurrentPatch()->hasMutedSamples());
}

// Drives the manager from outside by three routes: selecting a menu item, sending it a message
// directly, and changing one of its values with notification.
TEST_F(VlSoundManagerTest, MenuMessagesAndValueEditsReachTheManager)
{
    ASSERT_NO_FATAL_FAILURE(mountContent());
    VlSoundManager* manager = openManager(true);
    ASSERT_TRUE(manager->ensureSoundLoaded(false));

    // adopt() takes over the reference that new created, so the menu is released when this
    // variable goes.
    CmRef<UMenu> menu = CmRef<UMenu>::adopt(new UMenu("Context"));
    manager->appendSoundMenu(*menu);
    ASSERT_EQ(menu->getItemArray().getCount(), 1);
    UMenu* sub = menu->getItem(0)->getSubMenu();
    ASSERT_NE(sub, nullptr);
    EXPECT_STREQ(sub->getTitleString().text(), "Select Sound");
    ASSERT_EQ(sub->getItemArray().getCount(), piano::kCharacterCount);
    for (int32_t index = 0; index < piano::kCharacterCount; ++index)
    {
        UMenuItem* item = sub->getItem(index);
        EXPECT_STREQ(item->getTitleString().text(), piano::kCharacterNames[index]);
        EXPECT_EQ(item->getTag(), VlSoundManager::kFirstSoundTag + index);
        EXPECT_EQ(item->getTarget(), manager);
        // Only the loaded character carries the check mark, which is index 0 after
        // ensureSoundLoaded().
        EXPECT_EQ(item->isChecked(), index == 0);
        EXPECT_TRUE(item->updateEnabled());
    }
    // Selecting the item has to travel to its target, the manager, and load the program; the model
    // stays at 1.
    EXPECT_EQ(sub->getItem(3)->select(), 1);
    EXPECT_EQ(soundProgramName(*piano), "1/Hard");

    // Tags other than the characters' and other messages are refused.
    for (const int64_t tag : {101, 106, 0})
    {
        FMessage select("MenuSelect");
        select.setInt("Tag", tag);
        EXPECT_EQ(manager->handleMessage(&select), -1) << tag;
    }
    FMessage other("MenuCanSelect");
    // A tag from inside that gap, so the refusal has to come from the message's name.
    other.setInt("Tag", 103);
    EXPECT_EQ(manager->handleMessage(&other), -1);
    EXPECT_EQ(manager->getCharacter(), 3);

    // A user's edits of the values.
    auto edit = [&](const char* name, int32_t value)
    {
        // The assertion leaves just this lambda, not the test; after a missing value the
        // expectations that follow still run and report it too.
        UValue* edited = manager->getValue(name);
        ASSERT_NE(edited, nullptr) << name;
        edited->setValueAndNotify(value);
    };
    edit("soundBright", 1);
    EXPECT_EQ(soundProgramName(*piano), "1/Bright");
    // The character values exclude each other: choosing Bright has to clear Hard.
    EXPECT_EQ(manager->getValueByName("soundHard"), 0);
    // Changing the model keeps the chosen character, so Bright is loaded again from model 0.
    edit("pianoModel", 0);
    EXPECT_EQ(soundProgramName(*piano), "0/Bright");
    edit("soundParamOn4", 0);
    EXPECT_TRUE(allMuted(3));
    UValue* level = manager->getValue("soundParam5");
    // The level is set on the normalized scale and announced in a separate step. Value 5 belongs
    // to layer 4, whose full level maps to an amount of 0.8.
    level->setNormalized(1.0f);
    level->notifyController();
    EXPECT_NEAR(layer(4)->getSample(1)->getParameter(piano::kLayerAmountParameter), 0.8f, 1e-6f);
    edit("ecoMode", 1);
    EXPECT_EQ(manager->getMode(), 1);
    EXPECT_EQ(piano->getInterpolation(), 0);

    // A value of someone else's with one of the tags, or no value, is not
    // an edit of the manager's.
    CmRef<UValue> foreign = CmRef<UValue>::adopt(new UValue);
    // It shares the controller and the tag of character 2, so the tag alone would select Soft. The
    // manager has to see that the object is not its own value, and "0/Bright" stays loaded.
    foreign->setController(manager, VlSoundManager::kFirstSoundTag + 2, false);
    foreign->setValueAndNotify(1);
    CmRef<FAttributes> notValue = CmRef<FAttributes>::adopt(new FAttributes);
    manager->update(notValue.get(), UValue::kChanged);
    EXPECT_EQ(soundProgramName(*piano), "0/Bright");
}

// Saves from one instance and restores into another, then feeds the same restored manager damaged
// and out of range states one after the other.
TEST_F(VlSoundManagerTest, StateCarriesTheProgramAndRestoresIt)
{
    VlSoundManager* empty = openManager(false);
    FAttributes unloaded;
    EXPECT_TRUE(empty->writeToAttributes(unloaded));
    EXPECT_EQ(unloaded.getBinarySize("currentFXP"), 0u) << "no zone, no program";
    // Ends the first manager before content is mounted; its pointer must not be used from here on.
    editor.reset();

    ASSERT_NO_FATAL_FAILURE(mountContent());
    VlSoundManager* manager = openManager(true);
    ASSERT_TRUE(manager->selectSound(1, true));
    manager->setLayerLevel(2, 0.25f);
    // Set on the options page without telling the manager. Finding 24 in the saved "normalMode"
    // shows that writing the state collects the page's values first.
    options->value("voice")->setValue(24);
    FAttributes saved;
    EXPECT_TRUE(manager->writeToAttributes(saved));
    for (const char* name : {"currentModel", "currentCharacter", "currentMode", "normalMode", "ecoMode"})
        EXPECT_NE(saved.findAttribute(name), nullptr) << name;
    EXPECT_GT(saved.getBinarySize("currentFXP"), 0u);
    ASSERT_NE(saved.getSubAttributes("normalMode"), nullptr);
    int32_t voices = 0;
    EXPECT_TRUE(saved.getSubAttributes("normalMode")->getInt32("voice", &voices));
    EXPECT_EQ(voices, 24);

    // On a fresh instance: the stored program, not the archive's.
    editor.reset();
    piano = pianotest::openHostedVellor(48000.0f, kManagerBlock);
    VlSoundManager* restored = openManager(true);
    EXPECT_TRUE(restored->readFromAttributes(saved));
    EXPECT_EQ(restored->getModel(), 1);
    EXPECT_EQ(restored->getCharacter(), 1);
    EXPECT_EQ(soundProgramName(*piano), "1/Bright");
    EXPECT_EQ(piano->getCurrentPatch()->getTotalSampleCount(), 1 + piano::kLayerCount * kFixtureLayerZones);
    EXPECT_NEAR(layer(2)->getSample(0)->getParameter(piano::kLayerAmountParameter), 0.25f, 1e-6f);
    EXPECT_EQ(options->value("voice")->getValue(), 24);
    EXPECT_EQ(restored->getValueByName("soundBright"), 1);

    // A damaged program is refused: the program plays on, no character.
    const auto* bytes = static_cast<const uint8_t*>(saved.getBinaryDataPointer("currentFXP"));
    // Copied with an explicit length, because program data may contain zero bytes that would end a
    // plain C string.
    const std::string whole(reinterpret_cast<const char*>(bytes), saved.getBinarySize("currentFXP"));
    for (const std::string& damaged : {std::string("garbage"), whole.substr(0, whole.size() / 3)})
    {
        FAttributes bad;
        // Model 0 and character 2 differ from what is playing, so a refused state that still
        // loaded something would show in the program name.
        bad.setInt32("currentModel", 0);
        bad.setInt32("currentCharacter", 2);
        // A writable copy, since data() on the const string in the loop would give a const
        // pointer.
        std::string copy = damaged;
        bad.setBinaryData("currentFXP", copy.data(), uint32_t(copy.size()), true);
        EXPECT_FALSE(restored->readFromAttributes(bad));
        EXPECT_EQ(restored->getCharacter(), -1);
        EXPECT_EQ(soundProgramName(*piano), "1/Bright");
        EXPECT_EQ(piano->getCurrentPatch()->getTotalSampleCount(), 1 + piano::kLayerCount * kFixtureLayerZones);
    }

    // Indices out of range are held to theirs; without a program the
    // archive's is loaded.
    FAttributes outOfRange;
    // Each index goes to the nearest valid one: model 5 becomes 1, character -2 becomes 0 and mode
    // 9 becomes 1. That loads "1/Natural" with mode 1's interpolation of 0.
    outOfRange.setInt32("currentModel", 5);
    outOfRange.setInt32("currentCharacter", -2);
    outOfRange.setInt32("currentMode", 9);
    EXPECT_TRUE(restored->readFromAttributes(outOfRange));
    EXPECT_EQ(restored->getModel(), 1);
    EXPECT_EQ(restored->getCharacter(), 0);
    EXPECT_EQ(restored->getMode(), 1);
    EXPECT_EQ(soundProgramName(*piano), "1/Natural");
    EXPECT_EQ(piano->getInterpolation(), 0);
}

// Checks what a new manager starts from: the stored defaults, then the modifier state at
// construction, and ahead of the stored model and character a sound already loaded in the piano.
TEST_F(VlSoundManagerTest, ConstructionTakesDefaultsThePianosSoundAndTheOptionKey)
{
    controller = std::make_unique<UController>();
    FDefaultPool* defaults = FDefaultPool::get();
    defaults->setInt("Sound", "Piano Model", 0);
    defaults->setInt("Sound", "Character", 2);
    defaults->setInt("Sound", "Mode", 0);
    PlatformInput::Scope input;
    {
        // The inner scope keeps this pointer from being used later, because the next openManager()
        // destroys the editor that owns it.
        VlSoundManager* manager = openManager(false);
        EXPECT_EQ(manager->getModel(), 0);
        // The stored character 2 is not reported as current: without a loaded sound the index
        // stays -1.
        EXPECT_EQ(manager->getCharacter(), -1) << "the piano has no sound loaded";
        EXPECT_EQ(manager->getMode(), 0);
        EXPECT_EQ(manager->getValueByName("pianoModel"), 0);
        EXPECT_FALSE(manager->hasLoaded());
    }
    PlatformInputState held = PlatformInput::get();
    held.modifiers = 2;
    PlatformInput::set(held);
    // The modifiers are read while the manager is constructed, so they have to be set before this
    // call. They put it in mode 1 although the stored default is 0.
    VlSoundManager* economy = openManager(false);
    EXPECT_EQ(economy->getMode(), 1);
    EXPECT_EQ(economy->getValueByName("ecoMode"), 1);
    editor.reset();
    // Starts at a value that is no mode, so a read that fails cannot look like a stored one.
    int32_t stored = -1;
    EXPECT_TRUE(defaults->getInt("Sound", "Mode", &stored));
    EXPECT_EQ(stored, 1);

    // A sound the piano loaded without an editor is the manager's.
    held.modifiers = 0;
    PlatformInput::set(held);
    ASSERT_NO_FATAL_FAILURE(mountContent());
    // Loads through the piano itself, with no manager involved. Its character 3 has to win over
    // the stored default of 2.
    ASSERT_TRUE(piano->selectSound(0, 3));
    VlSoundManager* takenOver = openManager(false);
    EXPECT_EQ(takenOver->getModel(), 0);
    EXPECT_EQ(takenOver->getCharacter(), 3);
    EXPECT_TRUE(takenOver->hasLoaded());
    EXPECT_EQ(takenOver->getValueByName("soundHard"), 1);
    EXPECT_FALSE(takenOver->ensureSoundLoaded(false));
    EXPECT_EQ(soundProgramName(*piano), "0/Hard");
}

// The audio thread renders while the manager switches model and character:
// each load holds the edit gate, so a block sees the old program or the new
// one, never a half-built one.
TEST_F(VlSoundManagerTest, SwitchingSoundsBesideTheAudioThread)
{
    ASSERT_NO_FATAL_FAILURE(mountContent());
    VlSoundManager* manager = openManager(false);
    ASSERT_TRUE(manager->ensureSoundLoaded(false));
    std::atomic<bool> done{false};
    // The audio thread only counts, and the checks run on the test's thread after the join. The
    // counters are atomic because both threads use them.
    std::atomic<int64_t> notFinite{0};
    std::atomic<int64_t> blocks{0};
    std::thread audio(
        [&]
        {
            std::vector<std::vector<float>> buffers(4, std::vector<float>(kManagerBlock));
            float* outputs[4] = {buffers[0].data(), buffers[1].data(), buffers[2].data(), buffers[3].data()};
            // Runs until told to stop, but for at least 50 blocks, so the final count holds even
            // if the switching finishes first.
            for (int64_t block = 0; !done || block < 50; ++block)
            {
                // A new note starts on each eighth block and climbs from 48 to 71 before wrapping:
                // block 8 plays 49, block 184 plays 71 and block 192 is back at 48.
                if (block % 8 == 0)
                    piano->queueNote(0, 48 + int32_t(block / 8 % 24), 100, true);
                piano->clearAndProcess(outputs, kManagerBlock);
                for (const std::vector<float>& channel : buffers)
                    for (float x : channel)
                        if (!std::isfinite(x))
                            ++notFinite;
                ++blocks;
            }
        });
    for (int32_t round = 0; round < 20; ++round)
    {
        // The first sound used model 1, so alternating from 0 makes each of these calls a real
        // change. The characters run 0, 3, 2, 1, and each third round switches a layer off instead
        // of on. These checks must stay non-fatal: returning before the join would destroy a
        // running std::thread and end the process.
        EXPECT_TRUE(manager->setModel(round % 2));
        EXPECT_TRUE(manager->selectSound((round * 3) % 4, false));
        manager->setLayerActive(round % piano::kLayerCount, round % 3 != 0);
    }
    // Has to come before the join, or the audio loop would not end. The join in turn must precede
    // TearDown(), which destroys the piano the thread renders with.
    done = true;
    audio.join();
    EXPECT_EQ(notFinite.load(), 0);
    EXPECT_GE(blocks.load(), 50);
}

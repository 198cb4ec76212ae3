// The editor's file operations, output configuration, missing-sample check
// and information texts over a real engine, with program and bank files
// written by the engine itself and the alerts answered from a script.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/fdefaults.h"
#include "editor/main/editorfileoperations.h"
#include "editor/main/vexoraeditor.h"
#include "editor/tests/main/engineeditorfixture.h"
#include "effects/racks/vseffectslots.h"
#include "effects/tests/base/test_effect_helpers.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/tests/sampler/samplerfixtures.h"
#include "engine/zones/vstsample.h"
#include "engine/zones/vstsampleparameters.h"
#include "io/paths/fnpath.h"
#include "gui/tests/filedialogs/scripteddialogs.h"
#include "gui/tests/shell/scriptedalerts.h"
#include "plugin/system/defaultsgroupref.h"
#include "testsupport/filebytes.h"
#include "testsupport/sinewave.h"
#include "testsupport/tempfolder.h"

namespace
{

// The editor with the manual search and the missing-sample question
// recorded where a test asks for it.
class FileOpsEditor : public VexoraEditor
{
public:
    using VexoraEditor::createCoreValues;
    using VexoraEditor::VexoraEditor;

    // Counts the call and claims success without looking for anything, so a test can tell that the
    // manual search was chosen and the check that asked for it carries on.
    bool searchInDirectories(VstSample*, bool) override
    {
        ++manualSearches;
        return true;
    }
    // With skipMissingCheck set, every check passes at once, so a load or repair test isn't drawn
    // into the search question. Otherwise the real check runs.
    bool checkMissingSamples(const char* path, bool searchAllowed) override
    {
        if (skipMissingCheck)
            return true;
        return VexoraEditor::checkMissingSamples(path, searchAllowed);
    }
    // Keeps the requested name in documents and reports success, so no viewer is started during a
    // test.
    bool openManualDocument(const char* fileName) override
    {
        documents.push_back(fileName);
        return true;
    }

    bool skipMissingCheck = false;
    int32_t manualSearches = 0;
    std::vector<std::string> documents;
};

// Runs each test against a real engine and editor, with scripted alerts and a temporary folder.
// The settings go through the one shared FDefaultPool, so whatever a test stores there has to be
// taken out again, or the next test would not start from "not stored".
class EditorFileOpsTest : public EngineEditorSettingsFixture<samplertest::EngineSampler, FileOpsEditor>
{
protected:
    // The sampler is still asked for its settings group name after the base TearDown, so that call
    // must leave the sampler object alive. A test that stores a further key has to add it to the
    // removals here.
    void TearDown() override
    {
        EngineEditorFixture::TearDown();
        removeKey("import", "DontAskForSearch");
        removeKey("configuration", "OutputsUserChange");
        removeKey("Default Paths", EditorFileOperations::kProgramFolderKey);
        removeKey(VexoraEditor::kExternalEditorGroup, VexoraEditor::kExternalEditorKey);
        for (const char* key : {"numMonoOutputs", "numStereoOutputs", "num51Outputs"})
            removeKey(sampler.getSettingsGroupName(), key);
        // The automatic search switch is static and is not reset by removing the DontAskForSearch
        // key. Without this line, a test that turned it off would pass that state on to the next
        // one.
        VexoraEditor::setAutomaticSearch(true);
    }
    static void removeKey(const char* group, const char* key)
    {
        // A group that does not come back has no key to remove, so tests that never stored
        // anything pass through here unharmed.
        if (FDefaults* defaults = FDefaultPool::get()->getGroup(group, 0, false))
            defaults->remove(key);
    }
    // The result of getInt is ignored on purpose: value stays at -1 when the key is absent. That
    // keeps "not stored" apart from a stored 0, which several tests depend on, and it works
    // because the values stored here are never negative.
    static int32_t storedInt(const char* group, const char* key)
    {
        int32_t value = -1;
        FDefaultPool::get()->getInt(group, key, &value);
        return value;
    }
    // A missing sample file on every key.
    VstSample* addMissingZone(VstSamplerPatch* patch, const std::string& path)
    {
        VstSample* zone = sampler.addFileZone(patch, path);
        // Set by hand on top of what addFileZone leaves. The tests count on these zones being
        // taken as missing: two of them give "2 samples" in the question.
        zone->flags2 |= VstSample::kFileOpened;
        return zone;
    }

    // Collects the text of each alert in messages and replies from answers in order, where a
    // number is the button chosen: in these tests 1 is the first button, 2 the second and 3 the
    // third. As a fixture member it is in place before SetUp and until after TearDown.
    alerttest::ScriptedAlerts alerts;
    orvtest::TempFolder folder{"orv_fileops_"};
};

}  // namespace

// ----- output configuration ---------------------------------------------------------------------

TEST_F(EditorFileOpsTest, ApplyingOutputsAsksAndStoresTheCountsForTheNextStart)
{
    // The order is mono, stereo, 5.1, so the engine starts with 2 mono, 8 stereo and no surround
    // outputs.
    sampler.setOutputCounts(2, 8, 0);
    const char* group = sampler.getSettingsGroupName();
    struct Case
    {
        int32_t mono, stereo, surround;
        std::vector<int32_t> answers;
        bool result;
        std::vector<std::string> messages;
        bool stored;
    };
    const std::string question = "Are you sure you want to change the number of Outputs?";
    // The first row equals the running counts and succeeds without an alert; the second adds up to
    // no output and is refused. 4,4,1 answered with 2 stores nothing, and answered with 1 it is
    // stored, the second 1 closing the reload notice. The storing row must stay last:
    // OutputsUserChange is not removed between rounds, so a row after it would read 1 instead of
    // -1.
    const Case cases[] = {
        {2, 8, 0, {}, true, {}, false},
        {0, 0, 0, {}, false, {"You need to have minimum 1 output!"}, false},
        {4, 4, 1, {2}, false, {question}, false},
        {4, 4, 1, {1, 1}, true, {question, "You have to reload Orvelune to apply changes..."}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.mono << "," << c.stereo << "," << c.surround);
        alerts.messages.clear();
        alerts.answers.assign(c.answers.begin(), c.answers.end());
        EXPECT_EQ(editor->applyOutputConfiguration(c.mono, c.stereo, c.surround), c.result);
        EXPECT_EQ(alerts.messages, c.messages);
        EXPECT_EQ(storedInt("configuration", "OutputsUserChange"), c.stored ? 1 : -1);
        if (c.stored)
        {
            // Just one row stores anything, so the literals are its counts 4, 4 and 1.
            EXPECT_EQ(storedInt(group, "numMonoOutputs"), 4);
            EXPECT_EQ(storedInt(group, "numStereoOutputs"), 4);
            EXPECT_EQ(storedInt(group, "num51Outputs"), 1);
        }
        // The running engine keeps its counts until it is loaded again.
        EXPECT_EQ(sampler.getOutputCount(VstSampler::kStereoBuses), 8);
    }
}

TEST_F(EditorFileOpsTest, ABankWithOtherOutputsAsksWhetherToApplyAndLoad)
{
    sampler.setOutputCounts(2, 8, 0);
    struct Case
    {
        std::vector<int32_t> answers;
        int32_t result;
        bool stored;
    };
    // Apply; Apply then Cancel; Apply without Loading then Cancel; Cancel.
    const Case cases[] = {
        {{1, 1, 1}, VexoraEditor::kOutputsApplied, true},
        {{1, 2}, VexoraEditor::kOutputsKept, false},
        {{2, 2}, VexoraEditor::kOutputsWithoutLoading, false},
        {{3}, VexoraEditor::kOutputsKept, false},
    };
    for (const Case& c : cases)
    {
        // The storing row comes first here, so the key has to go before each round, or the later
        // rows would find its 1.
        removeKey("configuration", "OutputsUserChange");
        alerts.messages.clear();
        alerts.answers.assign(c.answers.begin(), c.answers.end());
        EXPECT_EQ(editor->reportOutputConfiguration(4, 4, 1), c.result);
        EXPECT_EQ(storedInt("configuration", "OutputsUserChange"), c.stored ? 1 : -1);
        // Stops the test before front() is called on an empty vector, which would be undefined.
        ASSERT_FALSE(alerts.messages.empty());
        // The current configuration still reads 2, 8 and 0 in the rounds after the first one
        // applied 4, 4 and 1, because stored counts do not reach the running engine.
        EXPECT_EQ(alerts.messages.front(), "The Bank you are trying to load needs another Ouput Configuration:\n"
                                           "\t=> 4  Mono\n\t=> 4  Stereo\n\t=> 1  5.1\n"
                                           "The current Configuration is:\n\t=> 2  Mono\n\t=> 8  Stereo\n\t=> 0  5.1\n"
                                           "Do you want to apply this new Output Configuration?");
    }
}

// ----- missing samples --------------------------------------------------------------------------

TEST_F(EditorFileOpsTest, MissingSamplesAreSearchedAsTheUserChooses)
{
    // No file is written under this name; the check is only given the path, and the missing zones
    // come from the engine's program.
    const std::string fxp = folder.at("song.fxp");
    EXPECT_TRUE(editor->checkMissingSamples(fxp.c_str(), true));
    EXPECT_TRUE(alerts.messages.empty()) << "nothing missing, nothing asked";

    addMissingZone(program, folder.at("gone/a.wav"));
    addMissingZone(program, folder.at("gone/b.wav"));
    const std::string question =
        "Some Audio File(s) could not be found (2 samples).\nDo you want to search them automatically?";
    struct Case
    {
        int32_t dontAsk;  // -1: not stored
        int32_t answer;
        bool result;
        bool asked;
        int32_t manualSearches;
    };
    // A stored 0 behaves like no stored value: the question appears. The automatic choice returns
    // true although neither file exists anywhere in the folder. The last row scripts a Cancel that
    // must stay unused, since a question answered with 3 would turn the result to false.
    const Case cases[] = {
        {-1, 3, false, true, 0},  // Cancel
        {0, 2, true, true, 1},    // Manually
        {0, 1, true, true, 0},    // Automatically
        {1, 3, true, false, 0},   // stored "don't ask": the search runs at once
    };
    for (const Case& c : cases)
    {
        // Packs both inputs into one number for the failure text: -1 and 3 show as -7, 0 and 2 as
        // 2, 1 and 3 as 13.
        SCOPED_TRACE(c.dontAsk * 10 + c.answer);
        // A round that asks leaves a 0 behind, so each round starts from an absent key and then
        // stores just what its row demands.
        removeKey("import", "DontAskForSearch");
        if (c.dontAsk >= 0)
            FDefaultPool::get()->setInt("import", "DontAskForSearch", c.dontAsk);
        alerts.messages.clear();
        alerts.answers = {c.answer};
        editor->manualSearches = 0;
        EXPECT_EQ(editor->checkMissingSamples(fxp.c_str(), true), c.result);
        EXPECT_EQ(alerts.messages, c.asked ? std::vector<std::string>{question} : std::vector<std::string>{});
        // Asking writes 0 even if nothing was stored before and even after Cancel; the row that
        // does not ask keeps its 1.
        EXPECT_EQ(storedInt("import", "DontAskForSearch"), c.asked ? 0 : 1);
        EXPECT_EQ(editor->manualSearches, c.manualSearches);
        // The busy state has to be over on every way out, Cancel included.
        EXPECT_FALSE(editor->isBusy());
    }
}

TEST_F(EditorFileOpsTest, AContentFileWithMissingSamplesIsReportedBroken)
{
    // The zone's path and the program file's path below carry the same archive id, so the sample
    // is missing from the very content file the program came from.
    addMissingZone(program, "archive://0123456789ABCDEF0123456789ABCDEF/Samples/a.wav");
    // Keeps the search question away, so that the broken content report is the single alert
    // expected.
    FDefaultPool::get()->setInt("import", "DontAskForSearch", 1);
    EXPECT_FALSE(editor->checkMissingSamples("archive://0123456789ABCDEF0123456789ABCDEF/Piano.fxp", true));
    EXPECT_EQ(alerts.messages, std::vector<std::string>{"Some Audio File(s) could not be found (1 samples).\n"
                                                        "Content File seems to be broken!"});
}

// The stored key and the static switch run opposite to each other: 1 goes with the search off, 0
// with it on. Both must change in the same call.
TEST_F(EditorFileOpsTest, DontAskForSearchIsStoredAndTurnsTheAutomaticSearchOff)
{
    editor->setDontAskForSearch(true);
    EXPECT_EQ(storedInt("import", "DontAskForSearch"), 1);
    EXPECT_FALSE(VexoraEditor::isAutomaticSearch());
    editor->setDontAskForSearch(false);
    EXPECT_EQ(storedInt("import", "DontAskForSearch"), 0);
    EXPECT_TRUE(VexoraEditor::isAutomaticSearch());
}

// ----- loading and clearing ---------------------------------------------------------------------

TEST_F(EditorFileOpsTest, LoadFileLoadsProgramsAndBanksByTheirType)
{
    editor->skipMissingCheck = true;
    sampler.addZone(program, 60, 61);
    sampler.addZone(program, 62, 63);
    sampler.renamePatch(program, "Two Zones");
    const std::string fxp = folder.at("two.fxp");
    ASSERT_TRUE(sampler.saveProgramFile(VstPath(fxp.c_str()), program));
    // Added after the program file was saved, so the zone in program 5 is found in the bank file
    // only. This lets the counts below tell the two kinds of load apart.
    sampler.addZone(sampler.getProgramPatch(5), 10, 20);
    const std::string fxb = folder.at("Bank.fxb");
    ASSERT_TRUE(sampler.saveBankFile(VstPath(fxb.c_str()), nullptr));

    // Empties everything first, so that the zones and the name checked below can only have come
    // from the files.
    editor->getFiles().clearAllPrograms();
    ASSERT_EQ(program->getSampleCount(), 0);
    EXPECT_TRUE(editor->getFiles().loadFile(fxp.c_str()));
    EXPECT_EQ(program->getSampleCount(), 2);
    EXPECT_STREQ(program->getNameText(), "Two Zones");
    EXPECT_EQ(sampler.getProgramPatch(5)->getSampleCount(), 0) << "a program file fills the current program only";

    EXPECT_TRUE(editor->getFiles().loadFile(fxb.c_str()));
    EXPECT_EQ(sampler.getProgramPatch(0)->getSampleCount(), 2);
    EXPECT_EQ(sampler.getProgramPatch(5)->getSampleCount(), 1);
    // The test sets no bank name itself and clearing resets it, so this one has to arrive with
    // Bank.fxb.
    EXPECT_STREQ(sampler.getBankName(), "Bank");
    EXPECT_TRUE(alerts.messages.empty());

    const std::string wav = folder.at("tone.wav");
    testsupport::writeSineWave(wav, 440.0, 64);
    // The refusal is silent: unlike an unreadable program or bank file, a file of another type
    // raises no alert.
    EXPECT_FALSE(editor->getFiles().loadFile(wav.c_str(), false, true));
    EXPECT_EQ(sampler.getProgramPatch(0)->getSampleCount(), 2) << "another type loads and clears nothing";
    EXPECT_TRUE(alerts.messages.empty());
}

TEST_F(EditorFileOpsTest, ABrokenProgramFileIsReportedAndLeavesTheProgramCleared)
{
    editor->skipMissingCheck = true;
    sampler.addZone(program, 60, 61);
    const std::string fxp = folder.at("whole.fxp");
    ASSERT_TRUE(sampler.saveProgramFile(VstPath(fxp.c_str()), program));
    const std::string bytes = testsupport::readFileBytes(fxp);
    // The upper-case extension is part of the test. The file must still be taken as a program
    // file, since otherwise it would be refused without the alert expected below.
    const std::string truncated = folder.at("cut.FXP");
    testsupport::writeFileBytes(truncated, bytes.substr(0, bytes.size() / 2));

    EXPECT_FALSE(editor->getFiles().loadFile(truncated.c_str()));
    // The alert shows the file name alone, without its folder.
    EXPECT_EQ(alerts.messages, std::vector<std::string>{"Cannot Open the Orvelune Preset File:\ncut.FXP !"});
    // The zone added at the start is gone: the program is emptied before the file proves
    // unreadable, and a failed load does not bring the old content back.
    EXPECT_EQ(program->getSampleCount(), 0);
    EXPECT_FALSE(editor->getFiles().loadFile(folder.at("none.fxb").c_str()));
    EXPECT_EQ(alerts.messages.back(), "Cannot Open the Orvelune Preset File:\nnone.fxb !");
}

TEST_F(EditorFileOpsTest, ClearingEmptiesTheProgramsAndNamesTheBank)
{
    sampler.addZone(program, 60, 61);
    sampler.addZone(sampler.getProgramPatch(3), 60, 61);
    sampler.setBankName("Old");
    // A null program stands for the current one, so program 3 keeps its zone.
    ASSERT_TRUE(editor->getFiles().clearProgram(nullptr, true));
    EXPECT_EQ(program->getSampleCount(), 0);
    EXPECT_EQ(sampler.getProgramPatch(3)->getSampleCount(), 1);
    EXPECT_EQ(sampler.getSelectedSample(), nullptr);

    ASSERT_TRUE(editor->getFiles().clearAllPrograms());
    EXPECT_EQ(sampler.getProgramPatch(3)->getSampleCount(), 0);
    EXPECT_STREQ(sampler.getBankName(), "Orvelune");
    // Clearing all programs also covers the channels: channel 0 ends on program 0 with output -1,
    // volume 1.0 and pan 0.5.
    EXPECT_EQ(sampler.getChannelProgram(0), 0);
    EXPECT_EQ(sampler.getChannelOutput(0), -1);
    EXPECT_DOUBLE_EQ(sampler.getChannelVolume(0), 1.0);
    EXPECT_DOUBLE_EQ(sampler.getChannelPan(0), 0.5);
}

TEST_F(EditorFileOpsTest, ClearingTakesTheEffectsOutOfTheClearedProgramsRacks)
{
    // The editor's effect pages, reading the current program's racks.
    editor->createCoreValues();
    sampler.addZone(program, 60, 61);
    // Mind the crossed names: programEffects comes from getInsertEffectSlots and carries the send
    // levels, while the variable inserts comes from getSendEffectSlots.
    VsEffectSlots* programEffects = program->getInsertEffectSlots(true, false);
    VsEffectSlots* inserts = program->getSendEffectSlots(true);
    VstSamplerPatch* other = sampler.getProgramPatch(3);
    VsEffectSlots* otherInserts = other->getSendEffectSlots(true);
    ASSERT_TRUE(programEffects && inserts && otherInserts);
    programEffects->setSlot(0, new effecttest::TestEffect(2));
    programEffects->setSendLevel(1, 0.5f);
    // Brings the in-use state up to date with the 0.5 just set, so the check after clearing is
    // about a state that had to be withdrawn along with the level.
    programEffects->updateSendsInUse();
    inserts->setSlot(2, new effecttest::TestEffect(2));
    otherInserts->setSlot(0, new effecttest::TestEffect(2));
    // The racks were filled directly, past the editor, so its effect pages have to be told to read
    // the current program again before the clearing.
    editor->update(IVsEditor::kCurrentProgramChanged);

    ASSERT_TRUE(editor->getFiles().clearProgram(nullptr, true));
    EXPECT_EQ(programEffects->getOccupiedCount(), 0);
    EXPECT_EQ(inserts->getOccupiedCount(), 0);
    EXPECT_FLOAT_EQ(programEffects->getSendLevel(1), 0.0f);
    EXPECT_FALSE(programEffects->areSendsInUse());
    EXPECT_EQ(otherInserts->getOccupiedCount(), 1) << "only the current program is cleared";

    VsEffectSlots* global = sampler.getGlobalRack();
    ASSERT_NE(global, nullptr);
    // clearProgram has emptied the program's racks, so they are filled again, this time with the
    // global rack too, which clearAllPrograms has to empty as well.
    global->setSlot(0, new effecttest::TestEffect(2));
    inserts->setSlot(0, new effecttest::TestEffect(2));
    programEffects->setSlot(3, new effecttest::TestEffect(2));
    editor->update(IVsEditor::kCurrentProgramChanged);
    ASSERT_TRUE(editor->getFiles().clearAllPrograms());
    EXPECT_EQ(global->getOccupiedCount(), 0);
    EXPECT_EQ(inserts->getOccupiedCount(), 0);
    EXPECT_EQ(programEffects->getOccupiedCount(), 0);
}

TEST_F(EditorFileOpsTest, ImportFileMakesAZoneOrReportsTheFile)
{
    const std::string wav = folder.at("tone.wav");
    testsupport::writeSineWave(wav, 440.0, 256);
    // Keys 48 to 50 over the full velocity span 0 to 127.
    const KeyVelocityRange range(48, 50, 0, 127);
    VstSample* zone = editor->getFiles().importFile(program, wav.c_str(), 0, &range, false, true, true);
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(program->getSampleCount(), 1);
    // The imported zone becomes the engine's selected sample and also carries the selected flag;
    // both are checked because they are held separately.
    EXPECT_EQ(sampler.getSelectedSample(), zone);
    EXPECT_NE(zone->zoneFlags & VstSampleParameters::kSelected, 0u);

    EXPECT_EQ(editor->getFiles().importFile(program, folder.at("none.wav").c_str(), 0, nullptr, false, true, true),
              nullptr);
    EXPECT_EQ(alerts.messages, std::vector<std::string>{"Cannot Import this Sample (or Program):\nnone.wav !"});
    // Without a program to put the zone in, the import returns null even though the file is
    // readable.
    EXPECT_EQ(editor->getFiles().importFile(nullptr, wav.c_str(), 0, nullptr, false, true, true), nullptr);
}

TEST_F(EditorFileOpsTest, RepairRewritesAReadableProgramFile)
{
    editor->skipMissingCheck = true;
    sampler.addZone(program, 60, 61);
    const std::string fxp = folder.at("old.fxp");
    ASSERT_TRUE(sampler.saveProgramFile(VstPath(fxp.c_str()), program));
    // Moves the file's time back an hour, so a rewrite shows as a later time even where the file
    // system keeps coarse time stamps.
    std::filesystem::last_write_time(fxp, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    // Read back instead of reusing the computed time, which the file system may have rounded.
    const auto before = std::filesystem::last_write_time(fxp);

    EXPECT_TRUE(editor->getFiles().repairProgramFile(fxp.c_str()));
    EXPECT_GT(std::filesystem::last_write_time(fxp), before);
    EXPECT_EQ(program->getSampleCount(), 1) << "the current program is not touched";
    ASSERT_TRUE(editor->getFiles().loadFile(fxp.c_str()));
    EXPECT_EQ(program->getSampleCount(), 1);

    EXPECT_FALSE(editor->getFiles().repairProgramFile(folder.at("none.fxp").c_str()));
    // A failed repair must not leave a new file under the missing name.
    EXPECT_FALSE(std::filesystem::exists(folder.at("none.fxp")));

    // The repair warning comes before the file dialog, and 2 is its Cancel. No dialog is scripted
    // here, so the call has to end at the warning.
    alerts.answers = {2};
    EXPECT_FALSE(editor->getFiles().repairProgramFiles()) << "Cancel ends before the file dialog";
    EXPECT_EQ(alerts.messages.back(), EditorFileOperations::kRepairWarning);
}

TEST_F(EditorFileOpsTest, RepairFindsASampleMovedBesideItsFolderWithoutAsking)
{
    std::filesystem::create_directories(folder.at("old"));
    std::filesystem::create_directories(folder.at("new"));
    const std::string original = folder.at("old/tone.wav");
    testsupport::writeSineWave(original, 440.0, 256);
    sampler.addFileZone(program, original);
    const std::string fxp = folder.at("moved.fxp");
    ASSERT_TRUE(sampler.saveProgramFile(VstPath(fxp.c_str()), program));
    // Moved only after saving, so the program file still names old/tone.wav while the sample lies
    // in new. The missing-sample check is not skipped in this test, so an unrepaired path would
    // raise its question.
    std::filesystem::rename(original, folder.at("new/tone.wav"));

    EXPECT_TRUE(editor->getFiles().repairProgramFile(fxp.c_str()));
    EXPECT_TRUE(alerts.messages.empty()) << "the moved sample is found before any question";
    VstSamplerPatch* reread = sampler.getProgramPatch(5);
    // Loaded through the engine and into program 5, so the path examined is the one written in the
    // file, not one held by the current program or corrected by the editor.
    ASSERT_TRUE(sampler.loadProgramFile(VstPath(fxp.c_str()), reread, false));
    ASSERT_EQ(reread->getSampleCount(), 1);
    const VstPath* path = reread->getSample(0)->getSamplePath();
    ASSERT_NE(path, nullptr);
    EXPECT_TRUE(VstPath(folder.at("new/tone.wav").c_str()).pathEquals(*path)) << path->getString();

    // A sample that is nowhere to be found is still asked for, once, after
    // the repair.
    std::filesystem::remove(folder.at("new/tone.wav"));
    // Cancel on the search question does not make the repair fail; it still returns true.
    alerts.answers = {3};
    EXPECT_TRUE(editor->getFiles().repairProgramFile(fxp.c_str()));
    ASSERT_FALSE(alerts.messages.empty());
    EXPECT_NE(alerts.messages[0].find("could not be found (1 samples)"), std::string::npos) << alerts.messages[0];
}

TEST_F(EditorFileOpsTest, RepairRewritesEveryChosenFileAndRemembersTheFolder)
{
    editor->skipMissingCheck = true;
    sampler.addZone(program, 60, 61);
    std::vector<std::string> files = {folder.at("a.fxp"), folder.at("b.fxp")};
    std::vector<std::filesystem::file_time_type> before;
    for (const std::string& file : files)
    {
        ASSERT_TRUE(sampler.saveProgramFile(VstPath(file.c_str()), program));
        // Set back an hour for each file, so that the comparison after the repair can detect a
        // rewrite of every one.
        std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
        before.push_back(std::filesystem::last_write_time(file));
    }
    // While this object exists the repair warning arrives in its own alerts list, not in the
    // fixture's, and the repair goes on without a scripted answer. Both files are chosen in one
    // step, so one dialog is expected.
    filedialogtest::ScriptedDialogs dialogs;
    dialogs.steps.push_back(filedialogtest::ScriptedDialogs::choose(files));
    EXPECT_TRUE(editor->getFiles().repairProgramFiles());
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.alerts, std::vector<std::string>{EditorFileOperations::kRepairWarning});
    for (size_t k = 0; k < files.size(); ++k)
        EXPECT_GT(std::filesystem::last_write_time(files[k]), before[k]) << files[k];
    // Only the presence of a stored folder is checked; TearDown removes the key again.
    FNPath remembered;
    ASSERT_TRUE(remembered.loadDefaultPath(EditorFileOperations::kProgramFolderKey));
}

// ----- the external editor, the host and content -------------------------------------------------

TEST_F(EditorFileOpsTest, TheExternalEditorGetsTheSamplePathsAsArguments)
{
    EXPECT_FALSE(editor->findExternalEditor());
    // The blanks, the semicolon and the $(...) would be split or expanded if the path went through
    // a shell unquoted. The file itself is never created, since only the path matters.
    VstSample* zone = sampler.addFileZone(program, folder.at("my sample; $(echo x).wav"));
    EXPECT_FALSE(editor->editInExternalEditor(zone));

    const std::string record = folder.at("arguments.txt");
    const std::string script = folder.at("editor.sh");
    // The script writes one argument per line to a .part file and then renames it. Within one
    // folder the rename happens in a single step, so the loop below can't see the record half
    // written.
    testsupport::writeFileBytes(script, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + record + ".part\"\nmv \"" + record +
                                            ".part\" \"" + record + "\"\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    FDefaultPool::get()->setString(VexoraEditor::kExternalEditorGroup, VexoraEditor::kExternalEditorKey,
                                   script.c_str());
    ASSERT_TRUE(editor->findExternalEditor());
    EXPECT_STREQ(editor->getExternalEditor(), script.c_str());

    ASSERT_TRUE(editor->editInExternalEditor(zone));
    // The editor runs as a process of its own, so the record is awaited for up to 500 times 10 ms,
    // about 5 seconds, and the loop ends as soon as it appears.
    for (int32_t wait = 0; wait < 500 && !std::filesystem::exists(record); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // One line with the path unchanged proves that it arrived as a single argument.
    EXPECT_EQ(testsupport::readFileBytes(record), folder.at("my sample; $(echo x).wav") + "\n");

    // The selection stops at the first zone whose sample lies in a content
    // file, before anything is started for it.
    std::filesystem::remove(record);
    // Leaves the content zone as the selected one of the two, since the null zone passed below
    // means the selection.
    zone->zoneFlags &= ~VstSampleParameters::kSelected;
    VstSample* inContent = sampler.addFileZone(program, "archive://0123456789ABCDEF0123456789ABCDEF/a.wav");
    inContent->zoneFlags |= VstSampleParameters::kSelected;
    EXPECT_FALSE(editor->editInExternalEditor(nullptr));
    // A file that should not appear can't be waited for, so a wrongly started script gets 100 ms
    // to write its record.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(std::filesystem::exists(record));
}

TEST_F(EditorFileOpsTest, TheHostDocumentIsWellFormedAndBounded)
{
    // Holds each of the characters &, ", < and >, which have to be escaped in the document.
    VstSample* zone = sampler.addFileZone(program, "/samples/Grand & \"Soft\" <C4>.wav");
    std::string document;
    ASSERT_TRUE(VexoraEditor::buildHostDocument(zone, document));
    // rfind with position 0 can match at the start only, so a result of 0 means the document
    // begins with this text.
    EXPECT_EQ(document.rfind("<vst-xml version=\"1.0\"><originator>Vexora</originator>", 0), 0u);
    // The extra 1 is for the terminating zero, which counts towards the host's size limit.
    EXPECT_LE(document.size() + 1, VexoraEditor::kHostDocumentSize);
    const std::string file = folder.at("region.xml");
    testsupport::writeFileBytes(file, document);
    // Leaves the judgement to xmllint, which must be installed: if the shell can't find it, the
    // exit status isn't 0 and the check fails. The path is quoted for the shell.
    const std::string check = "xmllint --noout '" + file + "' 2>/dev/null";
    EXPECT_EQ(std::system(check.c_str()), 0) << document;
    EXPECT_TRUE(editor->editInHost(zone));

    // The largest zone (the longest path and name, all escaped, and every
    // trigger condition) fits the host's document...
    VstSample* large = sampler.addFileZone(program, "/" + std::string(VstPath::kMaxLength - 1, '"'));
    large->setName(std::string(63, '"').c_str());
    for (int32_t k = 0; k < VstSampleParameters::kPlayIfCount; ++k)
        large->playIf[k] = 1;
    ASSERT_TRUE(VexoraEditor::buildHostDocument(large, document));
    EXPECT_LT(document.size(), VexoraEditor::kHostDocumentSize);
    // ... and one that does not fit is refused, not cut.
    EXPECT_FALSE(VexoraEditor::buildHostDocument(large, document, document.size()));
    // The limit includes the terminating zero, so the document's own length is one too few and one
    // more is just enough. The length is taken from document again here, so the refused call
    // before must have left it at its full length.
    EXPECT_TRUE(VexoraEditor::buildHostDocument(large, document, document.size() + 1));
    EXPECT_FALSE(editor->editInHost(sampler.addZone(program, 1, 2))) << "a zone without a file has no region";
}

TEST_F(EditorFileOpsTest, ArchiveDependenciesCountZonesAndNameEachContentFileOnce)
{
    const std::string first = "archive://AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA/";
    const std::string second = "archive://BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB/";
    // Two of the zones go into a child folder, so the count is right only if the search goes down
    // into folders.
    VstSamplerPatch* sub = program->addChildFolder();
    ASSERT_NE(sub, nullptr);
    sampler.addFileZone(program, first + "a.wav");
    sampler.addFileZone(program, folder.at("own.wav"));
    sampler.addFileZone(sub, second + "b.wav");
    sampler.addFileZone(sub, first + "c.wav");
    // The list already holds one id, so it must be extended and not refilled. Three of the four
    // zones lie in archives, which gives 3; B is known already, and A is added once although a.wav
    // and c.wav both need it.
    std::vector<std::string> names{"BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB"};
    EXPECT_EQ(VexoraEditor::collectArchiveDependencies(program, names), 3);
    EXPECT_EQ(names,
              (std::vector<std::string>{"BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"}));
    EXPECT_EQ(VexoraEditor::collectArchiveDependencies(nullptr, names), 0);
}

TEST_F(EditorFileOpsTest, VersionManualAndContentInformation)
{
    std::string version;
    VexoraEditor::getVersionText(version);
    EXPECT_EQ(version, "2.3.2.459 - Built on Jul 16 2007");
    // The version has its own function; asked for as a resource text, it yields null.
    EXPECT_EQ(VexoraEditor::getResourceText(VexoraEditor::kVersionResource), nullptr);

    editor->showManual();
    EXPECT_EQ(editor->documents, std::vector<std::string>{"Orvelune_Manual.pdf"});

    // No content has been set up for this test, so the call fails and points the user to the menu
    // command.
    EXPECT_FALSE(editor->showContentInfo());
    EXPECT_EQ(alerts.messages, std::vector<std::string>{"Content File(s) not found! Please select \"Locate "
                                                        "Content\" in Context Menu."});
}

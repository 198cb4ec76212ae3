// The questions of the editor's actions, the memory warning, the titles of
// the missing-sample search and of the file operations are shown in the
// user's language: each text goes through its record of the editor's text
// table.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/messaging/fmessenger.h"
#include "editor/dialogs/vstmappingdialog.h"
#include "editor/main/editorfileoperations.h"
#include "editor/main/vexoraeditor.h"
#include "editor/tests/main/engineeditorfixture.h"
#include "editor/tests/startup/vexoratexttesthelpers.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/samplepool/vstsamplespool.h"
#include "engine/tests/sampler/samplerfixtures.h"
#include "engine/zones/keyvelocityrange.h"
#include "engine/zones/vstsample.h"
#include "gui/tests/filedialogs/scripteddialogs.h"
#include "gui/tests/shell/alertrecorder.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/fdefaults.h"
#include "platform/dialogs/platformalerts.h"
#include "plugin/memory/countedallocators.h"
#include "testsupport/filebytes.h"
#include "testsupport/tempfolder.h"

namespace
{

// Stands in for a translation: the expected texts carry it in front, so "Cancel" must arrive as
// "de:Cancel". A text shown without passing through the dictionary lacks the marker and fails the
// comparison.
constexpr const char* kGerman = "de:";

// The editor with its one-line text questions noted and answered: OK with
// an empty text for the first `accepted`, then cancelled.
class TextsEditor : public VexoraEditor
{
public:
    using VexoraEditor::VexoraEditor;
    // Notes title and prompt as one string, "title | prompt", before deciding the answer, so a
    // cancelled question is recorded as well. The third argument is ignored.
    bool askForText(const char* title, const char* prompt, const char*, FTypes::String& text) override
    {
        asked.push_back(std::string(title) + " | " + prompt);
        text = "";
        // The post-decrement compares first and counts afterwards: with 2 the answers are true,
        // true, false; with 0 the first question is already cancelled. The counter runs on below
        // zero, so it has to be set again before each command.
        return accepted-- > 0;
    }
    std::vector<std::string> asked;
    int32_t accepted = 0;
};

// Builds the expected form of a text from its English wording.
std::string german(const char* english)
{
    return std::string(kGerman) + english;
}

class EditorTextsTest : public EngineEditorSettingsFixture<samplertest::EngineSampler, TextsEditor>
{
protected:
    // The base fixture goes first, because the lines after it use the sampler and program it
    // provides. The zone is selected so that the commands on samples have something to work on.
    void SetUp() override
    {
        EngineEditorSettingsFixture::SetUp();
        dictionary.marker = kGerman;
        // Declines the questions by default. Commands such as Clear All therefore stop after
        // asking, and the program and zone are still there for the next case of a table.
        alerts.answer = platform::kAlertCancelItem;
        zone = sampler.addZone(program, 0, 127);
        sampler.setSelectedSample(zone);
    }
    void TearDown() override
    {
        // Messages still waiting for the controller are withdrawn while it exists; after the base
        // class's TearDown they could be delivered to an object that is gone.
        if (FMessenger* messenger = FMessenger::getGlobal())
            messenger->cancelPostedMessages(static_cast<CmObject*>(controller), nullptr);
        EngineEditorSettingsFixture::TearDown();
        // A choice about swapping extensions that a test leaves in the settings would change
        // whether the next search asks, so both keys are removed. The group may not exist, hence
        // the null check.
        for (const char* key : {"DontAskForExtensionSwap", "SearchWithExtensionSwap"})
            if (FDefaults* group = FDefaultPool::get()->getGroup("search", 0, false))
                group->remove(key);
    }

    vexoratexttest::FreshRecords records;
    vexoratexttest::CountingDictionary dictionary;
    // Receives the alerts until a test creates a ScriptedDialogs, which then takes them into its
    // own list.
    AlertRecorder alerts;
    orvtest::TempFolder folder{"orv_editortexts_"};
    VstSample* zone = nullptr;
};

}  // namespace

TEST_F(EditorTextsTest, ActionsAskTheirQuestionsInTheUsersLanguage)
{
    // Each row is a command, the number of text questions to accept, and what must have been shown
    // by the end. Buttons are noted as one string per alert, the labels joined by "|". Search and
    // Replace needs 2 accepted texts, since its Yes/No alert comes only after both.
    const struct
    {
        const char* category;
        const char* name;
        int32_t accepted;
        std::vector<std::string> asked;
        std::vector<std::string> messages;
        std::vector<std::string> buttons;
    } cases[] = {
        {"Global",
         "Clear All",
         0,
         {},
         {german("Are you sure you want to clear all Programs?")},
         {german("Clear All") + "|" + german("Cancel")}},
        {"Global",
         "Clear Current Program",
         0,
         {},
         {german("Are you sure you want to clear the current Program?")},
         {german("Clear Current") + "|" + german("Cancel")}},
        {"Sample",
         "Reset Parameters",
         0,
         {},
         {german("Are you sure you want to Reset Parameters?")},
         {german("Reset Parameters") + "|" + german("Cancel")}},
        {"Program",
         "Reset Parameters",
         0,
         {},
         {german("Are you sure you want to Reset Parameters?")},
         {german("Reset Parameters") + "|" + german("Cancel")}},
        {"Edit",
         "Delete",
         0,
         {},
         {german("Are you sure you want to delete selected Programs/Samples?")},
         {german("Delete") + "|" + german("Cancel")}},
        {"Sample", "Rename", 0, {german("Rename To...") + " | " + german("Sample Name")}, {}, {}},
        {"Program", "Rename", 0, {german("Rename To...") + " | " + german("Program Name")}, {}, {}},
        {"Program",
         "Search and Replace",
         2,
         {german("Search and Replace Characters in Filename...") + " | " + german("Search"),
          german("Search and Replace Characters in Filename...") + " | " + german("Replace By")},
         {german("Replace in Sample Name too?")},
         {german("Yes") + "|" + german("No")}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.category) + "/" + c.name);
        // The editor and the recorder serve all rows and append to their lists, so what the
        // previous row left is emptied first.
        editor->asked.clear();
        editor->accepted = c.accepted;
        alerts.messages.clear();
        alerts.buttons.clear();
        // The result is true even though the user cancels: it does not tell whether the action was
        // carried out.
        EXPECT_TRUE(editor->interpretCommand(c.category, c.name));
        EXPECT_EQ(editor->asked, c.asked);
        EXPECT_EQ(alerts.messages, c.messages);
        EXPECT_EQ(alerts.buttons, c.buttons);
    }
}

TEST_F(EditorTextsTest, TheMemoryWarningIsShownInTheUsersLanguage)
{
    // The flag is static and outlives this editor, so its value is kept and put back at the end.
    // The check in between is an EXPECT, which lets the test run on to that line when it fails.
    const bool shownBefore = VexoraEditor::wasMemoryWarningShown();
    VexoraEditor::setMemoryWarningShown(false);
    // Pretends that an allocation has failed, without using up any memory.
    countedmemory::outOfMemory.store(1);
    editor->updateStatus();
    // Delivers what updateStatus() has posted, as no event loop runs here to do it.
    FMessenger::getGlobal()->dispatchPosted();
    EXPECT_EQ(alerts.messages, std::vector<std::string>{german(VexoraEditor::kMemoryWarning)});
    VexoraEditor::setMemoryWarningShown(shownBefore);
}

TEST_F(EditorTextsTest, TheSearchForMissingSamplesIsTitledInTheUsersLanguage)
{
    filedialogtest::ScriptedDialogs user;
    zone->setName("Cello");
    // Cancelled at the choice of its folder.
    EXPECT_FALSE(editor->searchInDirectories(zone, true));
    // ASSERT rather than EXPECT, because the next line reads element 0.
    ASSERT_EQ(user.seen.size(), 1u);
    EXPECT_EQ(user.seen[0].options.message, german("Search \"Cello\" () in"));
    // Cancelling the folder ends the search before the question about extensions is reached.
    EXPECT_TRUE(user.alerts.empty());

    // In an empty folder, after the question about extensions.
    user.steps.push_back(filedialogtest::ScriptedDialogs::choose({folder.path().string()}));
    user.alertAnswers = {platform::kAlertCancelItem};
    EXPECT_FALSE(editor->searchInDirectories(zone, true));
    ASSERT_EQ(user.alerts.size(), 1u);
    EXPECT_EQ(user.alerts[0], german("Do you want to search with Swapping File Extension?\n(Use it when your "
                                     "exchange samples between Mac and PC)"));
}

TEST_F(EditorTextsTest, FileOperationsTitleTheirDialogsInTheUsersLanguage)
{
    filedialogtest::ScriptedDialogs user;
    sampler.renamePatch(program, "Keys");
    EditorFileOperations& files = editor->getFiles();
    const struct
    {
        const char* what;
        std::function<bool()> run;
        std::string title;
    } cases[] = {
        {"Load Folder", [&] { return files.loadProgramFiles(program, true); }, german("Load Folder(s)...")},
        {"Load Program", [&] { return files.loadProgramFiles(program, false); }, german("Load Program(s)...")},
        {"Save Program", [&] { return files.saveProgramFile(program, false, false); }, german("Save Program \"Keys\"")},
        {"Save Bank", [&] { return files.exportBank(false, false, false); }, german("Save Bank...")},
        {"Import Sample", [&] { return files.importSamples(program, KeyVelocityRange(48, 48, 0, 127), false); },
         german("Import Sample(s) into Keys")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Dialogs pile up in this list over the rows; emptied here, exactly one must be seen per
        // operation.
        user.seen.clear();
        // Cancelled at the file dialog.
        EXPECT_FALSE(c.run());
        ASSERT_EQ(user.seen.size(), 1u);
        EXPECT_EQ(user.seen[0].options.message, c.title);
    }

    // A file that is no program, loaded as a folder: the note names it.
    const std::string wave = folder.at("tone.wav");
    testsupport::writeFileBytes(wave, "not a program");
    user.steps.push_back(filedialogtest::ScriptedDialogs::choose({wave}));
    EXPECT_FALSE(files.loadProgramFiles(program, true));
    char note[256];
    // The marker comes before the whole pattern, and %s takes the bare file name, not the path in
    // the temporary folder.
    std::snprintf(note, sizeof note, german("Cannot Open the Orvelune Preset File:\n%s !").c_str(), "tone.wav");
    // Comparing the whole list also shows that the five cancelled operations raised no alert.
    EXPECT_EQ(user.alerts, std::vector<std::string>{note});
}

// The file operations' own alerts name their buttons through the records too:
// too many velocity layers, and a program whose samples could not be copied
// into an export.
TEST_F(EditorTextsTest, FileOperationAlertsNameTheirButtonsInTheUsersLanguage)
{
    filedialogtest::ScriptedDialogs user;
    // Installed after the scripted user: it answers the alerts.
    AlertRecorder buttons;
    buttons.answer = platform::kAlertCancelItem;
    const std::string wave = std::string(ORV_SOURCE_DIR) + "/editor/tests/data/files/tone.wav";
    const std::string out = folder.at("out");
    std::filesystem::create_directory(out);
    VstSamplerPatch* broken = sampler.getProgramPatch(1);
    // No file is ever written under this name, so copying the sample during the export fails.
    sampler.addFileZone(broken, folder.at("gone.wav"));
    sampler.renamePatch(broken, "Broken");
    EditorFileOperations& files = editor->getFiles();
    const KeyVelocityRange range(60, 60, 0, 127);
    const struct
    {
        const char* what;
        std::function<bool()> run;
        std::string buttons;
    } cases[] = {
        {"velocity layers",
         [&]
         {
             // One key with velocities 0 to 127 has room for 128 layers; 129 files are one too
             // many.
             return files.importFiles(program, std::vector<std::string>(129, wave), VstMappingDialog::kVelocity, &range,
                                      false, true, false);
         },
         german("Ok") + "|"},
        {"failed copy",
         [&]
         {
             // Queued only when this case runs, so that the export's folder dialog is the one to
             // use it.
             user.steps.push_back(filedialogtest::ScriptedDialogs::choose({out}));
             return files.exportBank(false, true, true);
         },
         german("Continue") + "|" + german("Stop")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        buttons.buttons.clear();
        EXPECT_FALSE(c.run());
        EXPECT_EQ(buttons.buttons, std::vector<std::string>{c.buttons});
    }
}

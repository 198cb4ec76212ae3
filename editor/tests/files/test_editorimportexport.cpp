// The editor's file types, sample import, program and bank export and the
// missing-sample search over a real engine, with sox-made audio files, file
// dialogs and alerts answered from a script and the mapping and import
// dialogs filled in by the test.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/containers/arrays/cmarray.h"
#include "base/containers/cmcontainer.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/fdefaults.h"
#include "browser/contentnodes/audiofilenode.h"
#include "browser/contentnodes/vstfilenode.h"
#include "browser/import/iimporteditor.h"
#include "browser/import/importitems.h"
#include "browser/import/importoptions.h"
#include "editor/dialogs/vstmappingdialog.h"
#include "editor/files/editorfiletypes.h"
#include "editor/main/editorfileoperations.h"
#include "editor/main/vexoraeditor.h"
#include "editor/tests/main/editorwindowfixture.h"
#include "editor/tests/main/engineeditorfixture.h"
#include "editor/tests/main/hostlesseditorsampler.h"
#include "editor/tests/startup/vexoratexttesthelpers.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/samplepool/vstsamplespool.h"
#include "engine/tests/sampler/samplerfixtures.h"
#include "engine/zones/keyvelocityrangestore.h"
#include "engine/zones/vstsample.h"
#include "gui/dialogs/udialogcontroller.h"
#include "gui/dialogs/umodaldialog.h"
#include "gui/keys/ukeycode.h"
#include "gui/progress/uprogressdialog.h"
#include "gui/shell/ucontroller.h"
#include "gui/tooltips/utooltipdisplay.h"
#include "gui/values/texts/ustringvalue.h"
#include "base/messaging/fmessage.h"
#include "platform/events/platforminput.h"
#include "gui/values/uvalue.h"
#include "gui/tests/filedialogs/scripteddialogs.h"
#include "gui/values/uvalue.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/paths/fnpath.h"
#include "io/progress/uprogresshook.h"
#include "io/resources/fresourcearchive.h"
#include "plugin/archives/archiveinfo.h"
#include "plugin/filesystem/fvstfilesystem.h"
#include "plugin/streams/ivstfilesystem.h"
#include "platform/events/platformeventloop.h"
#include "platform/files/platformfolders.h"
#include "platform/windows/platformscreens.h"
#include "testsupport/filebytes.h"
#include "testsupport/filesystem/fulldisk.h"
#include "testsupport/tempfolder.h"

namespace fs = std::filesystem;

namespace
{

// The std::string wrapper starts the concatenation, so the later additions are string operations
// and not pointer arithmetic. The path ends in a slash, so a fixture's bare name is appended
// directly, as in kFixtures + "tone.wav".
const std::string kFixtures = std::string(ORV_SOURCE_DIR) + "/editor/tests/data/files/";

// The editor with its modal dialogs filled in by the test instead of a
// user; each dialog's description name is recorded.
class ScriptedDialogEditor : public VexoraEditor
{
public:
    using VexoraEditor::update;
    using VexoraEditor::VexoraEditor;
    // The code is noted before the base class handles it, so codes keeps the order of arrival even
    // if the handling itself triggers further updates. A test that looks for one code clears the
    // list first, because opening the editor may already have filled it.
    void update(int32_t code) override
    {
        codes.push_back(code);
        VexoraEditor::update(code);
    }
    // The base class is deliberately not called: the script acts on the dialog's values and the
    // call returns at once, where a modal loop would wait for input. A null name or title is
    // recorded as empty text, since building a std::string from a null pointer is undefined.
    void runEditorDialog(UDialogController& dialog, const char* title) override
    {
        dialogs.push_back(dialog.getDescriptionName() ? dialog.getDescriptionName() : "");
        titles.push_back(title ? title : "");
        if (script)
            script(dialog);
    }
    // Records the comment offered to the user and answers with archiveInfoAccepted. The text is
    // taken before the answer is given, so a test that refuses the dialog can still check what was
    // offered. A null info leaves archiveComment as it was.
    bool editArchiveInfo(ArchiveInfo* info, const char* title) override
    {
        titles.push_back(title ? title : "");
        FString comment;
        if (info)
            archiveComment = info->getValue(comment, "Comment").text();
        return archiveInfoAccepted;
    }
    // Stays installed until it is replaced, so it also fills in later dialogs of the same test.
    // With no script set, a dialog is recorded and returns with its values untouched.
    std::function<void(UDialogController&)> script;
    bool archiveInfoAccepted = true;
    std::string archiveComment;
    std::vector<std::string> dialogs;
    std::vector<std::string> titles;
    std::vector<int32_t> codes;
};

// A group that comes back null is skipped, so the clean-up also works after a test that stored
// nothing in it.
void removeDefault(const char* group, const char* key)
{
    if (FDefaults* defaults = FDefaultPool::get()->getGroup(group, 0, false))
        defaults->remove(key);
}

// The value starts at -1 and is returned unchanged when the lookup stores nothing, so -1 reads as
// "not set". That keeps a missing setting apart from a stored 0, which
// ExtensionQuestionDecidesThePassesAndIsAskedAgain relies on.
int32_t storedDefault(const char* group, const char* key)
{
    int32_t value = -1;
    FDefaultPool::get()->getInt(group, key, &value);
    return value;
}

class EditorFilesTest : public EngineEditorSettingsFixture<samplertest::EngineSampler, ScriptedDialogEditor>
{
protected:
    void TearDown() override
    {
        // The fixture is taken down first, so a setting it stores on the way out is removed as
        // well. The defaults live in a pool reached through a static accessor and not in this
        // object, so without the removal below one test's choices would steer the dialogs of the
        // next.
        EngineEditorFixture::TearDown();
        for (const char* key : {"DontAskForExtensionSwap", "SearchWithExtensionSwap"})
            removeDefault("search", key);
        for (const char* key : {"LastMappingMode", "LastUseKeyRoot"})
            removeDefault("import", key);
        for (const char* key : {"exportBank", "exportArchive", "Save Program Path", "loadProgram"})
            removeDefault("Default Paths", key);
    }
    // count copies of the fixture file name under the temp folder.
    std::vector<std::string> audioFiles(int32_t count, const char* fixture = "tone.wav")
    {
        std::vector<std::string> files;
        for (int32_t i = 0; i < count; ++i)
        {
            // Names count from zero and take the fixture's extension: two copies of tone.wav
            // become s0.wav and s1.wav. The tests that compare folder listings or name a sample to
            // cut depend on exactly these names.
            const std::string path = folder.at("s" + std::to_string(i) + fs::path(fixture).extension().string());
            // Repeated calls in one test produce the same names again, and copy_file reports an
            // error for an existing target unless overwriting is allowed. The earlier copies are
            // therefore replaced, and both calls return the same paths.
            fs::copy_file(kFixtures + fixture, path, fs::copy_options::overwrite_existing);
            files.push_back(path);
        }
        return files;
    }
    // The ranges of the patch's zones in zone order.
    static std::vector<KeyVelocityRange> ranges(VstSamplerPatch* patch)
    {
        std::vector<KeyVelocityRange> result;
        for (int32_t i = 0; i < patch->getSampleCount(); ++i)
            result.push_back(KeyVelocityRangeStore(patch->getSample(i)).toKeyVelocityRange());
        // Sorted by low key and then by low velocity, not left in the order the program holds its
        // zones, so expected lists must be written in that order. Layers on one key come out from
        // soft to loud. Ranges that tie on both are equal in these tests, so their order does not
        // matter.
        std::sort(result.begin(), result.end(),
                  [](const KeyVelocityRange& a, const KeyVelocityRange& b)
                  { return a.lowKey != b.lowKey ? a.lowKey < b.lowKey : a.lowVelocity < b.lowVelocity; });
        return result;
    }
    // Searches the whole temp folder with its subfolders, so the test's own input files count too.
    // The extension is given with its dot, as path::extension() returns it.
    int32_t countFiles(const std::string& extension) const
    {
        int32_t count = 0;
        for (const auto& entry : fs::recursive_directory_iterator(folder.path()))
            if (entry.path().extension() == extension)
                ++count;
        return count;
    }

    // Plays the user for file dialogs and alerts. A test queues one step for each file dialog it
    // expects to be answered and sets alertAnswers for the questions; with no step left, a file
    // dialog counts as cancelled. The texts shown are collected in alerts.
    filedialogtest::ScriptedDialogs user;
    // Removed with the fixture object, which googletest destroys after TearDown, so the files
    // still exist while the editor and the engine are taken down.
    orvtest::TempFolder folder{"orv_editorfiles_"};
};

}  // namespace

// ----- file types --------------------------------------------------------------------------

TEST_F(EditorFilesTest, FileTypesRecogniseAudioProgramAndBankFiles)
{
    fs::copy_file(kFixtures + "tone.aif", folder.at("a.aif"));
    fs::copy_file(kFixtures + "tone.aifc", folder.at("a.aifc"));
    fs::copy_file(kFixtures + "tone.wav", folder.at("a.wav"));
    struct Case
    {
        std::string name;
        int32_t kind;
    };
    // The three audio names have real files behind them, while p.fxp and b.fxb are not created, so
    // those two must be recognised from the name alone.
    const Case cases[] = {{"a.aif", EditorFileTypes::kAiff},
                          {"a.aifc", EditorFileTypes::kAifc},
                          {"a.wav", EditorFileTypes::kWave},
                          {"p.fxp", EditorFileTypes::kProgram},
                          {"b.fxb", EditorFileTypes::kBank}};
    for (const Case& c : cases)
    {
        FNPath path;
        ASSERT_TRUE(path.fromNative(folder.at(c.name).c_str()));
        // Each name is tried against the whole range of kinds, so the test also fails when a type
        // matches too much: a.wav must match kWave and must not match kProgram or kAiff, for
        // example.
        for (int32_t kind = 0; kind < EditorFileTypes::kKindCount; ++kind)
        {
            // The AIFF and AIFC records share the DOS extension "aif", so
            // whether one family member matches the other depends on what
            // the path's type was read from (name or content).
            const auto aiffFamily = [](int32_t k)
            { return k == EditorFileTypes::kAiff || k == EditorFileTypes::kAifc; };
            // Only the cross match is left out. For a.aif the kAifc record is skipped, but the
            // match with kAiff is still required and the match with kWave still refused.
            if (kind != c.kind && aiffFamily(kind) && aiffFamily(c.kind))
                continue;
            EXPECT_EQ(path.getFileType().matches(EditorFileTypes::get(kind)), kind == c.kind)
                << c.name << " kind " << kind;
        }
    }
    // A Mac type code has four characters, so the trailing space in "REX " is part of the code.
    EXPECT_EQ(EditorFileTypes::get(EditorFileTypes::kRex).getMacType(), FFileType::codeFromText("REX "));
    EXPECT_STREQ(EditorFileTypes::get(EditorFileTypes::kSd2).getName().text(), "SoundDesigner II File");
    EXPECT_TRUE(EditorFileTypes::get(EditorFileTypes::kZeroX).getMimeType().isEmpty());
}

// ----- import -------------------------------------------------------------------------------

TEST_F(EditorFilesTest, ImportLaysTheFilesOutByMappingMode)
{
    struct Case
    {
        const char* what;
        int32_t mode;
        int32_t count;
        KeyVelocityRange start;
        std::vector<KeyVelocityRange> expected;
        // The cases that leave this out get one key per sample.
        int32_t keysPerSample = 1;
    };
    // For three velocity layers the tops are 127/3 = 42, 2*127/3 = 84 and 127, rounded down, and
    // each layer starts one above the last. Chromatic zones with three keys start at 60, 63 and
    // 66. From key 125 the second zone would start at 128, so it is held at 127 and is one key
    // wide. White keys from 64 go on to 65 and 67, passing over the black key 66. Chromatic layout
    // takes the low key of the start range and ignores its top.
    const Case cases[] = {
        {"velocity layers",
         VstMappingDialog::kVelocity,
         3,
         {60, 62, 0, 127},
         {{60, 62, 0, 42}, {60, 62, 43, 84}, {60, 62, 85, 127}}},
        {"chromatic",
         VstMappingDialog::kChromatic,
         3,
         {60, 64, 0, 127},
         {{60, 60, 0, 127}, {61, 61, 0, 127}, {62, 62, 0, 127}}},
        {"white keys",
         VstMappingDialog::kWhiteKeys,
         3,
         {64, 64, 0, 127},
         {{64, 64, 0, 127}, {65, 65, 0, 127}, {67, 67, 0, 127}}},
        {"stack", VstMappingDialog::kStack, 2, {48, 50, 0, 127}, {{48, 50, 0, 127}, {48, 50, 0, 127}}},
        {"chromatic, three keys per sample",
         VstMappingDialog::kChromatic,
         3,
         {60, 60, 0, 127},
         {{60, 62, 0, 127}, {63, 65, 0, 127}, {66, 68, 0, 127}},
         3},
        {"chromatic to the top key",
         VstMappingDialog::kChromatic,
         2,
         {125, 125, 0, 127},
         {{125, 127, 0, 127}, {127, 127, 0, 127}},
         3},
        {"white keys ignore the width",
         VstMappingDialog::kWhiteKeys,
         2,
         {64, 64, 0, 127},
         {{64, 64, 0, 127}, {65, 65, 0, 127}},
         3},
        {"no mapping keeps the range", -1, 2, {48, 50, 0, 127}, {{48, 50, 0, 127}, {48, 50, 0, 127}}},
    };
    for (const Case& c : cases)
    {
        // Emptied before each case, so that the zones counted and compared below come from this
        // import alone.
        program->removeAll(false);
        EXPECT_TRUE(editor->getFiles().importFiles(program, audioFiles(c.count), c.mode, &c.start, false, true, false,
                                                   c.keysPerSample))
            << c.what;
        const std::vector<KeyVelocityRange> got = ranges(program);
        // Has to stop the test and not just record a failure, because the loop below indexes
        // expected by the size of got.
        ASSERT_EQ(got.size(), c.expected.size()) << c.what;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i], c.expected[i]) << c.what << " zone " << i;
    }
    EXPECT_TRUE(user.alerts.empty());
}

TEST_F(EditorFilesTest, VelocityLayersRefuseMoreFilesThanVelocities)
{
    // The same path 129 times is enough, since the count is what matters: velocities run from 0 to
    // 127, which gives 128 layers at one velocity each, and one file is left over.
    const std::vector<std::string> files(129, kFixtures + "tone.wav");
    const KeyVelocityRange range(60, 60, 0, 127);
    EXPECT_FALSE(
        editor->getFiles().importFiles(program, files, VstMappingDialog::kVelocity, &range, false, true, false));
    // The refusal is for the import as a whole: the first 128 files are not brought in either, and
    // one alert gives the limit.
    EXPECT_EQ(program->getSampleCount(), 0);
    ASSERT_EQ(user.alerts.size(), 1u);
    EXPECT_NE(user.alerts[0].find("at most 128"), std::string::npos);
}

TEST_F(EditorFilesTest, ImportSampleAsksTheMappingAndRemembersIt)
{
    const std::vector<std::string> files = audioFiles(2);
    user.steps.push_back(filedialogtest::ScriptedDialogs::choose(files));
    editor->script = [](UDialogController& dialog)
    {
        // The cast to a reference throws std::bad_cast if another dialog comes up, so the test
        // fails there instead of setting values on the wrong dialog.
        auto& mapping = dynamic_cast<VstMappingDialog&>(dialog);
        mapping.getValue("stack")->setValueAndNotify(1);
        mapping.getValue("useRootKey")->setValueAndNotify(0);
    };
    EXPECT_TRUE(editor->getFiles().importSamples(program, KeyVelocityRange(48, 48, 0, 127), false));
    EXPECT_EQ(editor->dialogs, (std::vector<std::string>{"mappingDialog"}));
    EXPECT_EQ(program->getSampleCount(), 2);
    // The choice made in the dialog is written to the defaults, where the next mapping dialog can
    // start from it. TearDown removes both keys again.
    EXPECT_EQ(storedDefault("import", "LastMappingMode"), VstMappingDialog::kStack);
    EXPECT_EQ(storedDefault("import", "LastUseKeyRoot"), 0);

    // A cancelled mapping imports nothing.
    user.steps.push_back(filedialogtest::ScriptedDialogs::choose(files));
    editor->script = [](UDialogController& dialog)
    { dynamic_cast<VstMappingDialog&>(dialog).getValues().setValueByTag(VstMappingDialog::kCancel, 1); };
    EXPECT_FALSE(editor->getFiles().importSamples(program, KeyVelocityRange(48, 48, 0, 127), false));
    // Still the two zones of the first import. Using the same program again shows that a cancel
    // neither adds zones nor removes those already there.
    EXPECT_EQ(program->getSampleCount(), 2);
    // Cancelling the file dialog asks nothing more.
    EXPECT_FALSE(editor->getFiles().importSamples(program, KeyVelocityRange(48, 48, 0, 127), false));
    // One mapping dialog for the accepted import and one for the cancelled one. The third call has
    // no scripted step left, so it ends at the file dialog and adds no entry.
    EXPECT_EQ(editor->dialogs.size(), 2u);
}

// Browser items dropped on a program through the editor's own import face:
// with insert at target (a drop "into new Folder") every file goes into a
// new folder of the target and the program after it stays as it was;
// without it the files of programs fill the target and the following slot.
TEST_F(EditorFilesTest, DroppedFilesGoIntoNewFoldersOfTheTargetWhenInsertedThere)
{
    editor->instrumentStarted(true);
    IImportEditor* face = IImportEditor::forSampler(&sampler);
    ASSERT_NE(face, nullptr);
    const std::vector<std::string> waves = audioFiles(1);
    // Slot 10 lies apart from slots 2 and 3, which are cleared for every case. The program is
    // saved twice under different names, so a.fxp and b.fxp hold one zone each and the expected
    // counts can be read as numbers of files.
    VstSamplerPatch* source = sampler.getProgramPatch(10);
    sampler.addFileZone(source, waves[0]);
    std::vector<std::string> programs;
    for (const char* name : {"a.fxp", "b.fxp"})
    {
        programs.push_back(folder.at(name));
        ASSERT_TRUE(sampler.saveProgramFile(VstPath(programs.back().c_str()), source));
    }

    // Without insert, two programs fill two slots: a.fxp gives the target its one zone and b.fxp
    // gives the next slot one, with no folder made. One wave gives one zone in the target. With
    // insert, the two programs become two folders with one zone each and the wave becomes one
    // folder, while the target's own zones and the next slot stay at zero.
    const struct
    {
        bool insert;
        bool fxp;
        int32_t folders;      // new folders of the target, one zone each
        int32_t targetZones;  // the target's own zones
        int32_t nextZones;    // zones of the program after the target
    } cases[] = {
        {false, true, 0, 1, 1},
        {false, false, 0, 1, 0},
        {true, true, 2, 0, 0},
        {true, false, 1, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.insert ? "insert at target, " : "into the target, ") +
                     (c.fxp ? "two programs" : "one wave"));
        VstSamplerPatch* target = sampler.getProgramPatch(2);
        VstSamplerPatch* next = sampler.getProgramPatch(3);
        // Both slots are used again by each case, so what the case before left in them has to go
        // first. The name set on the next slot is a marker that shows whether the import touched
        // it.
        target->clear(true);
        next->clear(true);
        next->setName("Next");

        // The browser's nodes of the files, as a drag carries them.
        CmArray nodes;
        nodes.setOwnership(CmContainer::kShared);
        for (const std::string& file : c.fxp ? programs : waves)
        {
            auto* path = new FNPath(FNPath::FNPathFromNative(file.c_str(), FPath::kFile));
            // One branch is cast to the base class because the two node types are siblings: the
            // conditional operator finds no common pointer type for them by itself.
            BrowserNode* node =
                c.fxp ? static_cast<BrowserNode*>(new VstProgramNode(nullptr, path)) : new AudioFileNode(nullptr, path);
            // The array takes its own reference first, and then the one from creation is given up,
            // which leaves the array as the holder. In the other order the node would be gone
            // before it was added.
            nodes.add(node);
            node->decrementRefCount();
        }
        // The returned object already carries a reference for the caller; adopt takes that one
        // over without adding another, so it is released when items goes out of scope.
        CmRef<ImportItems> items = CmRef<ImportItems>::adopt(ImportItems::ImportItemsFromObjects(nodes));
        // As the list view's drop sets them: the command key replaces and
        // inserts at the target.
        ImportOptions options(&sampler);
        options.target = target;
        options.insertAtTarget = c.insert;
        options.merge = false;
        options.dropped = true;
        EXPECT_TRUE(items->performImport(options));

        // Must hold before the loop, which fetches the folders by index up to the expected number.
        ASSERT_EQ(target->getChildCount(), c.folders);
        for (int32_t k = 0; k < c.folders; ++k)
            EXPECT_EQ(target->getChild(k)->getTotalSampleCount(), 1) << "folder " << k;
        // getSampleCount leaves out zones in folders, which is why a target with two filled
        // folders is expected to give 0 here. For the next slot the total is used, so that a zone
        // hidden in a folder would show as well.
        EXPECT_EQ(target->getSampleCount(), c.targetZones);
        EXPECT_EQ(next->getTotalSampleCount(), c.nextZones);
        EXPECT_EQ(next->getChildCount(), 0);
        // Where a program is meant to land in the next slot its name may change with it, so the
        // marker is checked only when the slot should have been left alone.
        if (c.nextZones == 0)
        {
            EXPECT_STREQ(next->getNameText(), "Next");
        }
    }
    EXPECT_TRUE(user.alerts.empty()) << ::testing::PrintToString(user.alerts);
}

// ----- export -------------------------------------------------------------------------------

TEST_F(EditorFilesTest, SixteenChannelExportWithNothingLoadedWritesNoBank)
{
    // The played program's files are open from the engine's start on (an
    // empty program too): close them, so that no program is loaded.
    ASSERT_TRUE(program->areSamplesOpen());
    program->closeSampleFiles(false, false);
    const std::string out = folder.at("out");
    fs::create_directory(out);
    user.steps.push_back(filedialogtest::ScriptedDialogs::choose({out}));
    EXPECT_FALSE(editor->getFiles().exportBank(true, false, true));
    // Compared with the complete list, so a second alert would fail the test as well as a
    // different text.
    EXPECT_EQ(user.alerts, (std::vector<std::string>{"There was nothing to archive!"}));
    EXPECT_EQ(countFiles(".fxb"), 0);
}

TEST_F(EditorFilesTest, ExportNamesFilesSafelyAndCopiesASharedSampleOnce)
{
    const std::string sample = audioFiles(1).front();
    sampler.addFileZone(program, sample);
    // Both names would be trouble as file names: the slash would point into a subfolder and the
    // dots of the second program at the parent folder. The separators become underscores, giving
    // a_b_c.fxp, and the dots give way to the name Program.
    program->setName("a/b:c");
    VstSamplerPatch* second = sampler.getProgramPatch(1);
    sampler.addFileZone(second, sample);
    second->setName("..");
    const std::string out = folder.at("out");
    fs::create_directory(out);
    user.steps.push_back(filedialogtest::ScriptedDialogs::choose({out}));

    EXPECT_TRUE(editor->getFiles().exportBank(false, true, true));
    EXPECT_TRUE(fs::exists(out + "/a_b_c.fxp"));
    EXPECT_TRUE(fs::exists(out + "/Program.fxp")) << "a name of dots stays inside the folder";
    // The bank takes its name from the chosen folder, so exporting to "out" writes out.fxb inside
    // it.
    EXPECT_TRUE(fs::exists(out + "/out.fxb"));
    // Counted below the export folder only. countFiles would search the whole temp folder and also
    // count the original s0.wav, giving 2 for a correct export.
    int32_t copies = 0;
    for (const auto& entry : fs::recursive_directory_iterator(out))
        if (entry.path().extension() == ".wav")
            ++copies;
    EXPECT_EQ(copies, 1);
    EXPECT_TRUE(user.alerts.empty());
}

namespace
{

// The native file system, except that the copy of the file named cutName
// writes half of it and is then cancelled, as a user would mid-copy. The
// copies asked for are noted, and those that came without a progress.
class CancellingFileSystem : public IVstFileSystem
{
public:
    // Every request is noted before the decision to cut it, so copies holds the cancelled one too,
    // in the order asked for. Names other than cutName go through to the real copy.
    bool copyFile(const VstPath& source, const VstPath& destination, int32_t flags, UProgressHook* progress) override
    {
        char name[VstPath::kBufferSize] = {};
        source.getFileName(name);
        copies.push_back(name);
        withoutProgress += progress ? 0 : 1;
        if (cutName != name)
            return IVstFileSystem::copyFile(source, destination, flags, progress);
        // A real copy stopped halfway leaves its destination behind, so some bytes are written
        // here. Without them the tests could not tell whether the exporter clears up a partial
        // file.
        std::FILE* file = std::fopen(destination.getString(), "wb");
        if (file)
        {
            std::fputs("RIFF half", file);
            std::fclose(file);
        }
        // The return value alone would look like a failed copy, which brings up an alert in
        // FailedSampleCopyIsShownAndTheProgramLeftOut. Cancelling the progress is what marks this
        // one as the user's wish, and the tests then expect no alert.
        if (progress)
            progress->cancel();
        return false;
    }
    std::string cutName;
    std::vector<std::string> copies;
    int32_t withoutProgress = 0;
};

// Installs a file system for the scope.
struct ActiveFileSystemScope
{
    // Declare the scope after the file system it installs. Locals are destroyed in reverse order,
    // so the earlier file system is back in place before the installed object goes away.
    explicit ActiveFileSystemScope(IVstFileSystem* files) { setActiveFileSystem(files); }
    ~ActiveFileSystemScope() { setActiveFileSystem(previous); }
    // The initialiser runs before the constructor's body, so this holds the file system that was
    // active before the new one is set.
    IVstFileSystem* previous = getActiveFileSystem();
};

// The entries below folder, relative to it, sorted.
std::vector<std::string> entriesBelow(const std::string& folder)
{
    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        left.push_back(fs::relative(entry.path(), folder).string());
    // Directory iteration has no defined order, so the list is sorted for comparison. The order is
    // by character, which puts "Keys.fxp" before "Keys/s0.wav", because a dot sorts before a
    // slash. Folders are listed as entries of their own.
    std::sort(left.begin(), left.end());
    return left;
}

}  // namespace

TEST_F(EditorFilesTest, AnExportCancelledMidCopyLeavesNoPartialFiles)
{
    const std::vector<std::string> samples = audioFiles(2);
    sampler.addFileZone(program, samples[0]);
    sampler.addFileZone(program, samples[1]);
    program->setName("Cut");
    CancellingFileSystem cutting;
    // The second sample, s1.wav, is the one cut, so s0.wav has already been copied in full. The
    // clean-up therefore has to remove a finished copy as well as the half-written one.
    cutting.cutName = fs::path(samples[1]).filename().string();
    ActiveFileSystemScope scope(&cutting);
    const std::string out = folder.at("out");
    // First the program's folder does not exist and the export has to take away the one it made.
    // Then it is there with a file of the user's in it, and both must stay while the copies go.
    for (const bool folderThere : {false, true})
    {
        fs::remove_all(out);
        fs::create_directory(out);
        fs::create_directory(out + "/keep");
        if (folderThere)
        {
            fs::create_directory(out + "/Cut");
            std::FILE* own = std::fopen((out + "/Cut/own.txt").c_str(), "wb");
            ASSERT_NE(own, nullptr);
            std::fclose(own);
        }
        user.steps.push_back(filedialogtest::ScriptedDialogs::choose({out}));
        EXPECT_FALSE(editor->getFiles().exportBank(false, true, true));
        EXPECT_TRUE(user.alerts.empty()) << "a cancel asks nothing";
        const std::vector<std::string> expected =
            folderThere ? std::vector<std::string>{"Cut", "Cut/own.txt", "keep"} : std::vector<std::string>{"keep"};
        EXPECT_EQ(entriesBelow(out), expected) << "nothing of the cut copy, no program or bank file";
    }
}

TEST_F(EditorFilesTest, AProgramSavedWithItsSamplesCopiesThemBesideItOrLeavesNothingWhenCancelled)
{
    const std::vector<std::string> samples = audioFiles(2);
    sampler.addFileZone(program, samples[0]);
    sampler.addFileZone(program, samples[1]);
    program->setName("Keys");
    const std::string out = folder.at("out");
    CancellingFileSystem files;
    ActiveFileSystemScope scope(&files);

    // Each sample is copied into the folder named after the file, with the
    // progress dialog following the copies; the file names the copies.
    fs::create_directory(out);
    user.steps.push_back(filedialogtest::ScriptedDialogs::choose({out}, "Keys.fxp"));
    ASSERT_TRUE(editor->getFiles().saveProgramFile(program, true, true));
    ASSERT_EQ(files.copies.size(), 2u);
    EXPECT_EQ(files.withoutProgress, 0);
    EXPECT_EQ(entriesBelow(out), (std::vector<std::string>{"Keys", "Keys.fxp", "Keys/s0.wav", "Keys/s1.wav"}));
    // The saved file refers to the copies, but the program in memory must go on using the
    // originals in the temp folder. Otherwise saving a copy would quietly move the editor's
    // program to it.
    for (int32_t i = 0; i < 2; ++i)
        EXPECT_EQ(fs::path(program->getSample(i)->getSamplePath()->getString()).parent_path(), folder.path())
            << "the program in the editor keeps its own samples";
    // Loaded into another slot, so that the paths come from the saved file and not from the
    // program still in memory.
    VstSamplerPatch* reread = sampler.getProgramPatch(4);
    ASSERT_TRUE(sampler.loadProgramFile(VstPath((out + "/Keys.fxp").c_str()), reread, false));
    ASSERT_EQ(reread->getSampleCount(), 2);
    for (int32_t i = 0; i < 2; ++i)
        EXPECT_EQ(fs::path(reread->getSample(i)->getSamplePath()->getString()).parent_path(), fs::path(out) / "Keys");

    // Cancelled in the middle of the second copy: no program file, and of
    // the samples' folder only what was there before.
    files.cutName = files.copies[1];
    for (const bool folderThere : {false, true})
    {
        SCOPED_TRACE(folderThere);
        // Also clears the program file and the sample folder of the successful save, so anything
        // found afterwards was left by the cancelled one.
        fs::remove_all(out);
        fs::create_directory(out);
        if (folderThere)
        {
            fs::create_directory(out + "/Keys");
            std::FILE* own = std::fopen((out + "/Keys/own.txt").c_str(), "wb");
            ASSERT_NE(own, nullptr);
            std::fclose(own);
        }
        user.steps.push_back(filedialogtest::ScriptedDialogs::choose({out}, "Keys.fxp"));
        EXPECT_FALSE(editor->getFiles().saveProgramFile(program, true, true));
        EXPECT_TRUE(user.alerts.empty()) << "a cancel asks nothing";
        const std::vector<std::string> expected =
            folderThere ? std::vector<std::string>{"Keys", "Keys/own.txt"} : std::vector<std::string>{};
        EXPECT_EQ(entriesBelow(out), expected);
    }
}

TEST_F(EditorFilesTest, FailedSampleCopyIsShownAndTheProgramLeftOut)
{
    sampler.addFileZone(program, audioFiles(1).front());
    program->setName("Good");
    VstSamplerPatch* broken = sampler.getProgramPatch(1);
    // The file is not created, so the zone exists in the program but copying its sample fails.
    sampler.addFileZone(broken, folder.at("gone.wav"));
    broken->setName("Broken");
    const std::string out = folder.at("out");
    fs::create_directory(out);

    // Stopping leaves no bank.
    user.steps.push_back(filedialogtest::ScriptedDialogs::choose({out}));
    // Answer 2 stops the export and answer 1, used further down, goes on without the failed
    // program.
    user.alertAnswers = {2};
    EXPECT_FALSE(editor->getFiles().exportBank(false, true, true));
    ASSERT_EQ(user.alerts.size(), 1u);
    EXPECT_NE(user.alerts[0].find("\"Broken\""), std::string::npos);
    EXPECT_FALSE(fs::exists(out + "/out.fxb"));

    // Going on writes the bank without the broken program.
    user.alerts.clear();
    user.steps.push_back(filedialogtest::ScriptedDialogs::choose({out}));
    user.alertAnswers = {1};
    EXPECT_TRUE(editor->getFiles().exportBank(false, true, true));
    EXPECT_EQ(user.alerts.size(), 1u);
    ASSERT_TRUE(fs::exists(out + "/out.fxb"));
    EXPECT_FALSE(fs::exists(out + "/Broken.fxp"));

    VstSamplerPatch* reread = sampler.getProgramPatch(5);
    ASSERT_TRUE(sampler.loadBankFile(VstPath((out + "/out.fxb").c_str()), reread));
    // Counts programs that have zones instead of the bank's children, as empty programs in the
    // bank are no fault. The one with a zone must be "Good", which shows that "Broken" is missing
    // from the bank and not just from the separate files.
    int32_t withZones = 0;
    for (int32_t i = 0; i < reread->getChildCount(); ++i)
        if (reread->getChild(i)->getSampleCount() > 0)
        {
            ++withZones;
            EXPECT_STREQ(reread->getChild(i)->getNameText(), "Good");
        }
    EXPECT_EQ(withZones, 1);
}

// ----- content files ------------------------------------------------------------------------

// The file system that mounts content files, installed as the product does,
// with the platform's folders inside the test's folder: archives being
// written keep their new entries in native files in the temporary folder.
class ContentFileSystemScope
{
public:
    // The folder overrides are set before PlatformFolders starts, and the file system is installed
    // last, when the folders it works in are in place. Preferences get a subfolder of their own;
    // temporary files go straight into the test's folder, where the tests can see what is left
    // over.
    explicit ContentFileSystemScope(const orvtest::TempFolder& folder)
    {
        fs::create_directories(folder.at("Prefs"));
        PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, folder.at("Prefs").c_str());
        PlatformFolders::setFolderOverride(PlatformFolders::kTemporary, folder.path().c_str());
        PlatformFolders::start("OrveluneTests");
        FVstFileSystem::setGlobal(&files);
        setActiveFileSystem(&files);
    }
    // Undone from the top down: the file system is uninstalled before the folders stop, and the
    // overrides go last. The destructor's body runs before the members are destroyed, so neither
    // global still points at files by then. Unlike ActiveFileSystemScope it sets null and does not
    // bring back an earlier file system.
    ~ContentFileSystemScope()
    {
        setActiveFileSystem(nullptr);
        FVstFileSystem::setGlobal(nullptr);
        PlatformFolders::stop();
        PlatformFolders::setFolderOverride(PlatformFolders::kTemporary, nullptr);
        PlatformFolders::setFolderOverride(PlatformFolders::kPreferences, nullptr);
    }
    FNFileSystem native;
    FVstFileSystem files;
};

TEST_F(EditorFilesTest, ContentFileHoldsTheProgramItsSamplesAndItsDescription)
{
    ContentFileSystemScope content(folder);
    const std::vector<std::string> samples = audioFiles(2);
    sampler.addFileZone(program, samples[0]);
    sampler.addFileZone(program, samples[1]);
    program->setName("Keys");
    user.steps.push_back(filedialogtest::ScriptedDialogs::choose({folder.path().string()}, "Keys.kbw"));

    ASSERT_TRUE(editor->getFiles().exportArchive(false)) << ::testing::PrintToString(user.alerts);
    EXPECT_EQ(editor->archiveComment, "Created with Orvelune 2");
    // Success is reported through an alert as well, so one entry is expected here, where the other
    // exports expect none.
    EXPECT_EQ(user.alerts, (std::vector<std::string>{FVstFileSystem::kExportDoneText}));
    // The finished archive must be unmounted and its working file, named with a leading tilde,
    // gone. Only Keys.kbw itself remains.
    EXPECT_EQ(content.files.findMount("Keys"), nullptr);
    EXPECT_FALSE(fs::exists(folder.at("~Keys.kbw")));

    FNPath path(FPath::kFile);
    ASSERT_TRUE(path.fromNative(folder.at("Keys.kbw").c_str()));
    // Opened afresh from the file on disk, so the checks below see what was really written and not
    // what the export still held in memory.
    auto archive = CmRef<FResourceArchive>::adopt(createResourceArchive(&path));
    ASSERT_TRUE(archive && archive->open());
    // The program, the bank and the categories lie at the root. The samples go into a folder named
    // after their program, which would keep equal file names of two programs apart.
    for (const auto& [name, inside] :
         {std::pair{"Keys.fxp", "/"}, std::pair{"all.fxb", "/"}, std::pair{"patchcategories.bin", "/"},
          std::pair{"s0.wav", "/Samples/Keys/"}, std::pair{"s1.wav", "/Samples/Keys/"}})
    {
        FPath entry(name, inside, FPath::kFile);
        EXPECT_TRUE(archive->fileExists(entry)) << inside << name;
    }
    auto info = CmRef<ArchiveInfo>::adopt(ArchiveInfo::loadFromArchive(archive.get()));
    ASSERT_TRUE(info);
    FString comment;
    EXPECT_STREQ(info->getValue(comment, "Comment").text(), "Created with Orvelune 2");

    // The description offered is in the user's language.
    vexoratexttest::FreshRecords records;
    vexoratexttest::CountingDictionary dictionary;
    // The key is the text with its placeholder: the translation is looked up first and the number
    // filled in afterwards, so one entry serves for any version number.
    dictionary.translations["Created with Orvelune %d"] = "Erstellt mit Orvelune %d";
    // Refusing the description ends the export early, which is enough here: the fake dialog has
    // noted the comment before it answers, and no second archive has to be written.
    editor->archiveInfoAccepted = false;
    user.steps.push_back(filedialogtest::ScriptedDialogs::choose({folder.path().string()}, "Other.kbw"));
    EXPECT_FALSE(editor->getFiles().exportArchive(false));
    EXPECT_EQ(editor->archiveComment, "Erstellt mit Orvelune 2");
}

TEST_F(EditorFilesTest, UnfinishedContentFileLeavesNoFileAndKeepsAnOldOne)
{
    ContentFileSystemScope content(folder);
    struct Case
    {
        const char* what;
        bool sixteen;
        bool infoAccepted;
        std::vector<int32_t> answers;
    };
    // Three ways to end without a file: a sample that cannot be copied followed by the answer to
    // stop, a sixteen channel export with nothing loaded, and a refused description. The program's
    // only sample is missing throughout, so it serves the first case without further setup.
    const Case cases[] = {
        {"stopped at a failed sample copy", false, true, {2}},
        {"nothing loaded on a channel", true, true, {}},
        {"description cancelled", false, false, {}},
    };
    sampler.addFileZone(program, folder.at("gone.wav"));
    program->setName("Broken");
    const std::string target = folder.at("Old.kbw");
    for (const Case& c : cases)
    {
        {
            // Written again for each case, so a case that damaged the old file cannot spoil the
            // check of the next one. Its three bytes are what the size check below looks for.
            std::FILE* old = std::fopen(target.c_str(), "wb");
            ASSERT_TRUE(old);
            std::fputs("old", old);
            std::fclose(old);
        }
        editor->archiveInfoAccepted = c.infoAccepted;
        user.alertAnswers = c.answers;
        user.steps.push_back(filedialogtest::ScriptedDialogs::choose({folder.path().string()}, "Old.kbw"));
        EXPECT_FALSE(editor->getFiles().exportArchive(c.sixteen)) << c.what;
        EXPECT_EQ(fs::file_size(target), 3u) << c.what;
        EXPECT_FALSE(fs::exists(folder.at("~Old.kbw"))) << c.what;
        // The iterator is allocated for the caller, so the unique_ptr frees it. A null first entry
        // means that no archive is still mounted after the failure.
        std::unique_ptr<CmIterator> mounts(content.files.newArchiveIterator());
        EXPECT_EQ(mounts->next(), nullptr) << c.what;
    }
}

TEST_F(EditorFilesTest, ContentFileOnAFullDiskKeepsTheOldOneAndSaysSo)
{
    if (!orvtest::FullDisk::isAvailable())
        GTEST_SKIP() << "no /dev/full";
    ContentFileSystemScope content(folder);
    const std::vector<std::string> samples = audioFiles(2);
    sampler.addFileZone(program, samples[0]);
    sampler.addFileZone(program, samples[1]);
    program->setName("Keys");
    const std::string target = folder.at("Old.kbw");
    testsupport::writeFileBytes(target, "old");
    // The files under the folder (the file system's working folders may
    // stay).
    auto files = [&]
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(folder.path()))
            if (!entry.is_directory())
                names.push_back(entry.path().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    // Taken before the export, so it holds the samples and the old archive. Equality afterwards
    // shows that nothing was added and nothing lost, wherever below the folder the export keeps
    // its working files.
    const std::vector<std::string> before = files();

    user.steps.push_back(filedialogtest::ScriptedDialogs::choose({folder.path().string()}, "Old.kbw"));
    {
        // The full disk lasts for the export alone. The block ends before the old file is read
        // back and the folder is listed.
        orvtest::FullDisk disk;
        EXPECT_FALSE(editor->getFiles().exportArchive(false));
    }
    EXPECT_EQ(testsupport::readFileBytes(target), "old");
    EXPECT_EQ(files(), before) << "no half-written archive or entry is left";
    ASSERT_FALSE(user.alerts.empty()) << "the failure reaches the user";
    EXPECT_NE(user.alerts.back().find("Old.kbw"), std::string::npos) << user.alerts.back();
    std::unique_ptr<CmIterator> mounts(content.files.newArchiveIterator());
    EXPECT_EQ(mounts->next(), nullptr);
}

TEST_F(EditorFilesTest, SavedProgramLoadsBackAsAFolder)
{
    sampler.addFileZone(program, audioFiles(1).front());
    program->setName("Keys");
    user.steps.push_back(filedialogtest::ScriptedDialogs::choose({folder.path().string()}, "Keys.fxp"));
    // Saved without copying the samples, so the file refers to the original in the temp folder,
    // which must still be there when it is loaded below.
    EXPECT_TRUE(editor->getFiles().saveProgramFile(program, false, false));
    ASSERT_TRUE(fs::exists(folder.at("Keys.fxp")));
    ASSERT_FALSE(user.seen.empty());

    VstSamplerPatch* target = sampler.getProgramPatch(2);
    user.steps.push_back(filedialogtest::ScriptedDialogs::choose({folder.at("Keys.fxp")}));
    EXPECT_TRUE(editor->getFiles().loadProgramFiles(target, true));
    // The program arrives as a folder inside the target and not in its place. The assertion stops
    // the test if there is none, as the next line fetches it.
    ASSERT_EQ(target->getChildCount(), 1);
    EXPECT_EQ(target->getChild(0)->getSampleCount(), 1);

    // A file that is no program is reported and its new folder is left
    // there, empty.
    user.steps.push_back(filedialogtest::ScriptedDialogs::choose({audioFiles(1).front()}));
    EXPECT_FALSE(editor->getFiles().loadProgramFiles(target, true));
    ASSERT_EQ(target->getChildCount(), 2);
    EXPECT_EQ(target->getChild(0)->getSampleCount(), 1) << "the folder loaded before stays as it was";
    EXPECT_EQ(target->getChild(1)->getSampleCount(), 0);
    EXPECT_EQ(target->getChild(1)->getChildCount(), 0);
    ASSERT_FALSE(user.alerts.empty());
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix. The rest of the alert is left open.
    EXPECT_EQ(user.alerts.back().rfind("Cannot Open the Orvelune Preset File:\n", 0), 0u);
}

// ----- search -------------------------------------------------------------------------------

TEST_F(EditorFilesTest, ExtensionQuestionDecidesThePassesAndIsAskedAgain)
{
    // The zone below asks for tone.aif in a folder that does not exist, and the only candidate is
    // tone.wav. The name as it is finds nothing; with the extension swapped the search succeeds,
    // so the answer alone decides the result.
    fs::copy_file(kFixtures + "tone.wav", folder.at("tone.wav"));
    struct Case
    {
        int32_t answer;
        bool found;
    };
    // 2: "Standard Search" (the name as it is only); 1: swap extensions.
    for (const Case c : {Case{2, false}, Case{1, true}})
    {
        // The zone of the first case stays missing, so it has to go before the second case, or the
        // pool would still report a missing sample after a successful search.
        program->removeAll(false);
        VstSample* zone = sampler.addFileZone(program, folder.at("elsewhere/tone.aif"));
        user.steps.push_back(filedialogtest::ScriptedDialogs::choose({folder.path().string()}));
        user.alertAnswers = {c.answer};
        user.alerts.clear();
        EXPECT_EQ(editor->searchInDirectories(zone, true), c.found) << c.answer;
        ASSERT_EQ(user.alerts.size(), 1u);
        EXPECT_EQ(user.alerts[0].rfind("Do you want to search with Swapping File Extension?", 0), 0u);
        // The question's "don't ask again" setting is stored as 0, which is why the second case is
        // asked again. The search choice is not stored, so it still reads as -1.
        EXPECT_EQ(storedDefault("search", "DontAskForExtensionSwap"), 0);
        EXPECT_EQ(storedDefault("search", "SearchWithExtensionSwap"), -1) << "left as it was";
        EXPECT_EQ(sampler.getSamplesPool()->areSamplesMissing(), !c.found);
    }
}

namespace
{

// The native file system, except that at the search's first look for a
// file the user presses Escape in the progress dialog that is showing.
class AbortingSearchFileSystem : public IVstFileSystem
{
public:
    bool exists(const VstPath& path) override
    {
        // Lookups made before a progress dialog is showing pass through and leave the flag down,
        // so the key press waits for the first lookup made during the search.
        if (!aborted)
        {
            UView* shown = UController::get() ? UController::get()->getModalWindow() : nullptr;
            if (auto* dialog = cmCast<UProgressDialog>(shown))
            {
                // Set before the key is sent, so a lookup caused by handling the key would not
                // press Escape a second time.
                aborted = true;
                multiStep = dialog->isKindOf("UMultiStepProgressDialog");
                dialog->onKeyDown(UKeyCode(0, UModalDialog::kEscapeKey, 0));
            }
        }
        // The interrupted lookup still gets its true answer, so the file being looked for at that
        // moment can be found.
        return IVstFileSystem::exists(path);
    }
    bool aborted = false;
    bool multiStep = false;
};

}  // namespace

TEST_F(EditorFilesTest, CancellingTheSearchsProgressStopsThePassItInterrupts)
{
    // The standard pass only, without the extension question.
    FDefaultPool::get()->setInt("search", "DontAskForExtensionSwap", 1);
    FDefaultPool::get()->setInt("search", "SearchWithExtensionSwap", 0);
    const std::vector<std::string> files = audioFiles(2);
    std::vector<VstSample*> zones;
    for (const std::string& file : files)
    {
        // The zones point into a folder "moved" that is not created, while files of the same names
        // lie directly in the folder searched. Both would be found if the search ran to its end.
        zones.push_back(sampler.addFileZone(program, folder.at("moved/" + fs::path(file).filename().string())));
        zones.back()->flags2 |= VstSample::kFileOpened;
    }
    AbortingSearchFileSystem fileSystem;
    ActiveFileSystemScope scope(&fileSystem);
    user.steps.push_back(filedialogtest::ScriptedDialogs::choose({folder.path().string()}));
    EXPECT_FALSE(editor->searchInDirectories(zones.front(), true));
    EXPECT_TRUE(fileSystem.aborted);
    EXPECT_TRUE(fileSystem.multiStep) << "a bar for the passes and one for the pass under way";
    // Escape comes at the first zone's lookup, which is still answered, so that zone is given its
    // new path. The second is not reached and keeps "/moved/" in its path. Each comparison adds 0
    // or 1, which makes the sum 1; a 2 would mean the found file was dropped, a 0 that the cancel
    // was ignored.
    int32_t stillMissing = 0;
    for (VstSample* zone : zones)
        stillMissing += std::string(zone->getSamplePath()->getString()).find("/moved/") != std::string::npos;
    EXPECT_EQ(stillMissing, 1) << "the pass stops at the zone after the one it was looking for";
    EXPECT_TRUE(sampler.getSamplesPool()->areSamplesMissing());
    EXPECT_TRUE(user.alerts.empty());
}

// ----- the import face ----------------------------------------------------------------------

class EditorImportFaceTest : public vexoraskin::VexoraEditorWindowTest<HostlessEditorSampler, ScriptedDialogEditor>
{
protected:
    void SetUp() override
    {
        // The callback leaves the text it is given unchanged. The window itself is opened by each
        // test through openEditor.
        setUpEditorWindow([](std::string&) {});
    }
    orvtest::TempFolder folder{"orv_importface_"};
};

// A view whose tip is always the same text.
class HoverTipView : public UView
{
public:
    HoverTipView() : UView(FTypes::Rect(0, 0, 40, 40)) {}
    bool getTooltip(FTypes::String& out, const FTypes::Point&) override
    {
        out.assignCString("hover");
        return true;
    }
};

// The browser's info text of a selection replaces the tip the display was
// following: a later pointer move does not bring the old view's tip back.
TEST_F(EditorImportFaceTest, TheSelectionsInfoTextStaysAfterThePointerMoves)
{
    ASSERT_TRUE(openEditor());
    IImportEditor* face = IImportEditor::forSampler(sampler);
    ASSERT_NE(face, nullptr);
    auto* tips = cmCast<UToolTipDisplay>(editor->findSubController("tipDisplay", "UToolTipDisplay"));
    ASSERT_NE(tips, nullptr);
    ASSERT_NE(tips->getFixedRoot(), nullptr);
    CmRef<HoverTipView> hover = CmRef<HoverTipView>::adopt(new HoverTipView);
    // Puts the display into the state of following a view. The check that "hover" is shown
    // matters, because without it the test could pass with a display that had not picked the view
    // up.
    tips->showFor(tips->getFixedRoot(), FTypes::Point(5, 5), hover.get());
    ASSERT_STREQ(tips->getTipValue()->getString().text(), "hover");

    face->showToolTip("Contains 6 Folders");
    PlatformInputState moved;
    // Moved relative to the display's last known pointer, so the position is certain to differ
    // from it, whatever it was.
    moved.x = int32_t(tips->getLastPointer().x) + 7;
    moved.y = int32_t(tips->getLastPointer().y) + 3;
    PlatformInput::set(moved);
    // The message is delivered by hand, so the display looks at the new pointer position now and
    // the test need not wait for a timer.
    CmRef<FMessage> idle = CmRef<FMessage>::adopt(new FMessage("Idle"));
    tips->handleMessage(idle.get());
    // The input state is global, so the moved pointer is taken back before it can reach other
    // tests.
    PlatformInput::set({});
    EXPECT_STREQ(tips->getTipValue()->getString().text(), "Contains 6 Folders");
    // The display has also let go of the view, so there is nothing left from which the old tip
    // could be fetched again.
    EXPECT_EQ(tips->getView(), nullptr);
}

TEST_F(EditorImportFaceTest, BrowserImportsThroughTheFaceUntilTheEditorCloses)
{
    ASSERT_TRUE(openEditor());
    IImportEditor* face = IImportEditor::forSampler(sampler);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face, editor->getImportEditor());

    VstSamplerPatch* current = sampler->getProgramPatch(0);
    // The import below passes no program, so the zones are expected in the one made current here.
    sampler->setCurrentProgramPatch(current);
    ImportOptions options(sampler);
    options.range = KeyVelocityRangeStore(60, 60, 0, 127);
    editor->script = [](UDialogController& dialog)
    {
        auto& mapping = dynamic_cast<VstMappingDialog&>(dialog);
        mapping.getValue("stack")->setValueAndNotify(1);
    };
    ASSERT_TRUE(face->runMappingDialog(options));
    EXPECT_EQ(editor->dialogs, (std::vector<std::string>{"mappingDialog"}));
    // The dialog's "stack" choice has to come back in the options as the import's own mode, which
    // is a separate set of constants from the dialog's.
    EXPECT_EQ(options.mappingMode, ImportOptions::kMapOverlapping);

    // Created at full size and not grown afterwards, because the list passed to the import holds
    // pointers to these elements and a reallocation would leave them dangling.
    std::vector<FNPath> paths(2);
    for (size_t i = 0; i < paths.size(); ++i)
    {
        const std::string file = folder.at("t" + std::to_string(i) + ".wav");
        fs::copy_file(kFixtures + "tone.wav", file);
        ASSERT_TRUE(paths[i].fromNative(file.c_str()));
    }
    const FPath* list[] = {&paths[0], &paths[1]};
    // Drops the codes from opening the editor and the mapping dialog, so the kZonesImported found
    // below must come from this import.
    editor->codes.clear();
    EXPECT_TRUE(face->importFiles(nullptr, list, 2, options));
    EXPECT_EQ(current->getSampleCount(), 2);
    EXPECT_NE(std::find(editor->codes.begin(), editor->codes.end(), IImportEditor::kZonesImported),
              editor->codes.end());

    editor->close();
    // After the close the lookup must give null, so the browser cannot reach a closed editor. The
    // pointer fetched at the start is not used again from here on.
    EXPECT_EQ(IImportEditor::forSampler(sampler), nullptr);
}

// The import browser's commands on program files, over program files
// written by the sampler and a scripted user: the context-menu additions,
// the category assignment below a folder, the repair with and without
// copies, and the conversion of region XML files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "appframework/application/gselectionlist.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/object/cmref.h"
#include "gui/tests/startup/startuphookscope.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "browser/categories/categorymenus.h"
#include "browser/contentnodes/audiofilenode.h"
#include "browser/contentnodes/vstfilenode.h"
#include "browser/contentnodes/vstpathfromfnpath.h"
#include "browser/favorites/favoritesstate.h"
#include "browser/import/iimporteditor.h"
#include "browser/importbrowser/importcontroller.h"
#include "browser/nodes/foldernode.h"
#include "browser/nodes/noderef.h"
#include "browser/tests/archives/archivetesthelpers.h"
#include "browser/tests/contentnodes/contentnodetesthelpers.h"
#include "browser/tests/nodes/browsertesthelpers.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/sampler/programfileprobes.h"
#include "engine/tests/zones/zonefixtures.h"
#include "gui/menus/ucommandmenuitem.h"
#include "gui/menus/ucontextmenu.h"
#include "gui/filedialogs/ufileselector.h"
#include "gui/menus/umenu.h"
#include "gui/menus/umenuitem.h"
#include "gui/tests/filedialogs/scripteddialogs.h"
#include "io/paths/fnpath.h"
#include "platform/files/platformvolumes.h"
#include "plugin/streams/vstpath.h"
#include "testsupport/scopedenv.h"

namespace
{

namespace fs = std::filesystem;
using filedialogtest::ScriptedDialogs;

// Names the controller and also begins the names of the settings groups that TearDown removes, so
// both have to use the same text.
constexpr const char* kProgramCommandsTestName = "programCommandsTest";

// Reads in binary mode so that comparisons are byte for byte. A file that cannot be opened gives
// an empty string.
std::string programTestBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The editor's repair: loads the file into a new program and writes it back
// with the sampler's writer; records every path asked for.
class RepairingEditor final : public contentnodetest::QuietEditor
{
public:
    explicit RepairingEditor(VstSampler* sampler) : QuietEditor(sampler), owner(sampler) {}

    bool repairProgramFile(const FPath* path) override
    {
        FString text;
        path->getFullPath(text);
        // Recorded before any work is done, so a repair that fails still shows up in the list.
        repaired.push_back(text.text());
        CmRef<VstSamplerPatch> program = CmRef<VstSamplerPatch>::adopt(new VstSamplerPatch(owner, nullptr, nullptr));
        const VstPathFromFNPath file(*path);
        // The writer runs only if the load succeeded; a file that cannot be read is therefore not
        // overwritten by this call with an empty program.
        return owner->loadProgramFile(file, program.get(), false) && owner->saveProgramFile(file, program.get());
    }

    // Not owned; the sampler has to outlive the editor.
    VstSampler* owner;
    std::vector<std::string> repaired;
};

class ProgramCommandsTest : public archivetest::ArchiveFixture
{
protected:
    void SetUp() override
    {
        ArchiveFixture::SetUp();
        startuptables::acquireFileSelector();
        startuptables::runInitializer("FolderNode");
        fs::create_directories(scratch.at("home"));
        fs::create_directories(scratch.at("sys"));
        // The temporary stream closes at the end of the statement, which leaves an empty mount
        // table on disk before the next line names it.
        std::ofstream(scratch.at("mounts")) << "";
        PlatformVolumes::setMountTableOverride(scratch.at("mounts").c_str());
        PlatformVolumes::setSysRootOverride(scratch.at("sys").c_str());
        // Created last, when the folders, the initializers and the volume overrides are in place.
        controller = new ImportController(&sampler, kProgramCommandsTestName);
    }
    void TearDown() override
    {
        // Gives back the reference from new in SetUp, while the favorites tree and the volume
        // overrides are still there.
        static_cast<CmObject*>(controller)->release();
        releaseFavoritesTree();
        PlatformVolumes::setMountTableOverride(nullptr);
        PlatformVolumes::setSysRootOverride(nullptr);
        FDefaultPool* pool = FDefaultPool::get();
        // Removes the groups "programCommandsTest 0" to "programCommandsTest 6", and after the
        // loop the one without a number, so that settings do not carry over into the next test.
        for (int32_t index = 0; index <= 6; ++index)
            pool->removeGroup((std::string(kProgramCommandsTestName) + " " + std::to_string(index)).c_str(), 0);
        pool->removeGroup(kProgramCommandsTestName, 0);
        startuptables::releaseFileSelector();
        ArchiveFixture::TearDown();
    }

    // A program file of the sampler's writer with one named program.
    std::string writeProgram(const std::string& name)
    {
        const std::string path = scratch.at(name);
        // Creates missing parent folders, so a name such as "Kits/Sub/B.fxp" needs no preparation
        // by the test.
        fs::create_directories(fs::path(path).parent_path());
        CmRef<VstSamplerPatch> program = CmRef<VstSamplerPatch>::adopt(new VstSamplerPatch(&sampler, nullptr, "P"));
        EXPECT_TRUE(sampler.saveProgramFile(VstPath(path.c_str()), program.get())) << name;
        return path;
    }
    // Loads into a fresh program each time, so the answer does not depend on an earlier load.
    bool loads(const std::string& path)
    {
        CmRef<VstSamplerPatch> program = CmRef<VstSamplerPatch>::adopt(new VstSamplerPatch(&sampler, nullptr, nullptr));
        return sampler.loadProgramFile(VstPath(path.c_str()), program.get(), false);
    }
    CategoryPair categoryOf(const std::string& path)
    {
        // Starts at -5 so that a read that stores nothing cannot pass for category 0, which a
        // freshly written program reports.
        int16_t pair[2] = {-5, -5};
        accessProgramFileCategory(VstPath(path.c_str()), pair, false);
        return CategoryPair{pair[0], pair[1]};
    }
    BrowserNode* folderNode(const std::string& name)
    {
        return keep(new FolderNode(&root, browsertest::nativePath(scratch.at(name), FPath::kFolder)));
    }
    BrowserNode* programNode(const std::string& name)
    {
        return keep(new VstProgramNode(&root, browsertest::nativePath(scratch.at(name), FPath::kFile)));
    }
    BrowserNode* audioNode(const std::string& name)
    {
        return keep(new AudioFileNode(&root, browsertest::nativePath(scratch.at(name), FPath::kFile)));
    }
    // Takes over the first reference of a new node and returns the bare pointer, which stays valid
    // as long as the fixture keeps its list. Tests can thus pass nodes around without releasing
    // them.
    BrowserNode* keep(BrowserNode* node)
    {
        nodes.push_back(NodeRef<BrowserNode>::adopt(node));
        return node;
    }
    // The titles the import browser adds to the browser's menu for a
    // selection (the menu is built for its first node); the menu in kept.
    std::vector<std::string> addedTitles(const std::vector<BrowserNode*>& selected, CmRef<UContextMenu>* kept = nullptr)
    {
        GSelectionList selection;
        for (BrowserNode* node : selected)
            selection.add(node);
        CmRef<UContextMenu> plain = CmRef<UContextMenu>::adopt(new UContextMenu("", nullptr));
        // The qualified call bypasses the override and builds the menu of the base class alone.
        // The items that the import browser adds are then those past this menu's length: with 5
        // plain items and 8 in the full menu, the titles at 5, 6 and 7 are returned. This relies
        // on the additions coming after the inherited items.
        controller->BrowserController::buildContextMenu(plain.get(), nullptr, &selection, selected.front());
        CmRef<UContextMenu> menu = CmRef<UContextMenu>::adopt(new UContextMenu("", nullptr));
        controller->buildContextMenu(menu.get(), nullptr, &selection, selected.front());
        selection.clear();
        std::vector<std::string> titles;
        for (int32_t i = plain->getMenu()->countItems(); i < menu->getMenu()->countItems(); ++i)
            titles.push_back(menu->getMenu()->getItem(i)->getTitle());
        // Shares the full menu with the caller, so that its items can still be examined after this
        // function has dropped its own reference.
        if (kept)
            *kept = menu;
        return titles;
    }
    static CmLinkedList& listOf(CmLinkedList& list, const std::vector<BrowserNode*>& selected)
    {
        // The nodes belong to the fixture's list, so this one must not dispose of them. It is
        // returned by reference to allow filling it inside the call that uses it.
        list.setOwnership(CmContainer::kNotOwned);
        for (BrowserNode* node : selected)
            list.add(node);
        return list;
    }

    // Members are built in the order they are declared, so HOME already points into the scratch
    // directory when the sampler and the editor are constructed. The directory itself is only
    // created in SetUp.
    orvtest::ScopedEnv home{"HOME", scratch.at("home").c_str()};
    contentnodetest::ContentSampler sampler;
    // Has to follow the sampler, whose address it keeps.
    RepairingEditor editor{&sampler};
    ImportController* controller = nullptr;
    RootNode root{nullptr, "root"};
    // Declared after root, so the nodes are released before the parent they were created with is
    // destroyed.
    std::vector<NodeRef<BrowserNode>> nodes;
    ScriptedDialogs user;
};

TEST_F(ProgramCommandsTest, MenuAddsTheFolderCommandsAndRepairOnlyAfterANativeElement)
{
    fs::create_directories(scratch.at("Kits"));
    zonetest::writeWave(scratch.at("Piano.wav"), 100, 1);
    writeProgram("Piano.fxp");
    const std::string separator = UCommandMenuItem::kSeparatorTitle;
    struct Case
    {
        const char* name;
        std::vector<BrowserNode*> selected;
        std::vector<std::string> added;
    };
    // The order of the selection matters. An audio file ahead of the folder brings in the repair
    // command, although it is no program itself; the same two nodes the other way round give the
    // menu of the folder alone. The separator is expected only where a command follows it.
    const Case cases[] = {
        {"a plain audio file", {audioNode("Piano.wav")}, {}},
        {"a folder",
         {folderNode("Kits")},
         {separator, "Add to Favorites", "Convert Vexora XML Files to FXP Files", "Assign to Category"}},
        {"a native element before the folder",
         {audioNode("Piano.wav"), folderNode("Kits")},
         {separator, "Add to Favorites", "Convert Vexora XML Files to FXP Files", "Repair FXP Files",
          "Assign to Category"}},
        {"the walk stops at the folder",
         {folderNode("Kits"), audioNode("Piano.wav")},
         {separator, "Add to Favorites", "Convert Vexora XML Files to FXP Files", "Assign to Category"}},
        {"a program", {programNode("Piano.fxp")}, {separator, "Repair FXP Files", "Assign to Category"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(addedTitles(c.selected), c.added);
    }

    CmRef<UContextMenu> menu;
    addedTitles({folderNode("Kits")}, &menu);
    // Category sub-menus of sub-category items tagged category << 16 | sub.
    UMenu* categories = menu->getMenu()->getItem(menu->getMenu()->countItems() - 1)->getSubMenu();
    ASSERT_NE(categories, nullptr);
    // Index 1 is category 1. Its first item carries 1 << 16 | 0, which is one stride, and the next
    // one 1 << 16 | 1, one more than that.
    UMenu* second = categories->getItem(1)->getSubMenu();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->getItem(0)->getTag(), kCategoryMenuTagStride);
    EXPECT_EQ(second->getItem(1)->getTag(), kCategoryMenuTagStride + 1);
    EXPECT_EQ(std::string(second->getItem(0)->getTitle()), getSubCategoryName(CategoryPair{1, 0}, false));
}

TEST_F(ProgramCommandsTest, AssignToCategoryRewritesEveryProgramBelowAFolderAndCategoryNodes)
{
    // Programs at three depths, to show that the walk goes all the way down and does not end at
    // the direct children.
    const std::vector<std::string> below = {writeProgram("Kits/A.fxp"), writeProgram("Kits/Sub/B.fxp"),
                                            writeProgram("Kits/Sub/Deeper/C.fxp")};
    const std::string single = writeProgram("Single.fxp");
    const std::string outside = writeProgram("Outside.fxp");
    // A file of another type inside the folder; its bytes have to come through unchanged.
    std::ofstream(scratch.at("Kits/notes.txt")) << "not a program";
    CmLinkedList selection;
    // Mixes a folder and a single program, so both ways of reaching a file are covered by one
    // call.
    controller->assignToCategory(listOf(selection, {folderNode("Kits"), programNode("Single.fxp")}),
                                 CategoryPair{2, 3});
    for (const std::string& path : below)
    {
        EXPECT_EQ(categoryOf(path).category, 2) << path;
        EXPECT_EQ(categoryOf(path).subCategory, 3) << path;
        // The category is written into the existing file, so the rest of it must still load
        // afterwards.
        EXPECT_TRUE(loads(path)) << path;
    }
    EXPECT_EQ(categoryOf(single).category, 2);
    EXPECT_EQ(categoryOf(single).subCategory, 3);
    // Category 0 is what the writer left there; the file lies beside the folder and was not
    // selected.
    EXPECT_EQ(categoryOf(outside).category, 0) << "outside the selection";
    EXPECT_EQ(programTestBytes(scratch.at("Kits/notes.txt")), "not a program");
}

TEST_F(ProgramCommandsTest, RepairKeepsOldCopiesOnlyWhenAskedAndCancelChangesNothing)
{
    // The field taken names a file put there beforehand to block a copy name, and copy is the
    // expected copy, or null when none may appear. The answers are 1 for repair with copies, 2 for
    // repair without them and 3 for cancel.
    struct Case
    {
        const char* name;
        const char* file;
        const char* taken;
        int32_t answer;
        const char* copy;
    };
    // Each case has a folder of its own, so the entry counts do not mix. A copy gets the prefix
    // "old", and a number if that name is in use: oldPiano.fxp gives oldPiano-01.fxp. A file that
    // already has the prefix does not get a second one, but its own name is taken, so it also ends
    // at -01.
    const Case cases[] = {
        {"copy", "a/Piano.fxp", nullptr, 1, "a/oldPiano.fxp"},
        {"copy name taken", "b/Piano.fxp", "b/oldPiano.fxp", 1, "b/oldPiano-01.fxp"},
        {"an old file keeps its name", "c/oldPiano.fxp", nullptr, 1, "c/oldPiano-01.fxp"},
        {"continue", "d/Piano.fxp", nullptr, 2, nullptr},
        {"cancel", "e/Piano.fxp", nullptr, 3, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string file = writeProgram(c.file);
        // A byte past the program marks the file as it was before.
        std::ofstream(file, std::ios::app | std::ios::binary) << 'X';
        const std::string before = programTestBytes(file);
        if (c.taken)
            std::ofstream(scratch.at(c.taken)) << "taken";
        // Counted after the blocking file was written, so that file is included. In the second
        // case there are 2 entries now and 3 after the repair.
        const size_t entries = size_t(std::distance(fs::directory_iterator(fs::path(file).parent_path()), {}));
        // The editor and the scripted user live through the whole loop, so what the previous case
        // recorded has to go first.
        editor.repaired.clear();
        user.alertAnswers = {c.answer};
        user.alerts.clear();
        CmLinkedList selection;
        controller->repairProgramFiles(listOf(selection, {programNode(c.file)}));
        ASSERT_EQ(user.alerts.size(), 1u);
        // Searching backwards from position 0 can only match at the start, so this checks the
        // beginning of the text and leaves its ending open.
        EXPECT_EQ(user.alerts[0].rfind("Repair will overwrite the selected FXP files", 0), 0u);
        // After a cancel the editor must not have been called and the file must still have its
        // extra byte. The checks below expect a repair, so the loop moves on.
        if (c.answer == 3)
        {
            EXPECT_TRUE(editor.repaired.empty());
            EXPECT_EQ(programTestBytes(file), before);
            continue;
        }
        EXPECT_EQ(editor.repaired, std::vector<std::string>{file});
        EXPECT_NE(programTestBytes(file), before) << "rewritten by the current writer";
        EXPECT_TRUE(loads(file));
        const size_t now = size_t(std::distance(fs::directory_iterator(fs::path(file).parent_path()), {}));
        EXPECT_EQ(now, entries + (c.copy ? 1 : 0)) << "nothing deleted, one copy at most";
        if (c.copy)
        {
            // The copy still has the extra byte, which shows that it was taken before the editor
            // wrote the file.
            EXPECT_EQ(programTestBytes(scratch.at(c.copy)), before);
        }
    }
}

TEST_F(ProgramCommandsTest, RepairOfAFolderRepairsEveryProgramBelowItButNotTheCopies)
{
    const std::string a = writeProgram("Kits/A.fxp");
    const std::string b = writeProgram("Kits/Sub/B.fxp");
    // An audio file inside the folder that is also selected by itself; it must be neither repaired
    // nor copied.
    zonetest::writeWave(scratch.at("Kits/Sub/S.wav"), 100, 1);
    user.alertAnswers = {1};
    CmLinkedList selection;
    controller->repairProgramFiles(listOf(selection, {folderNode("Kits"), audioNode("Kits/Sub/S.wav")}));
    // Compares the whole list, so order counts too: A.fxp in the folder comes before B.fxp in the
    // subfolder. The new copies lie in the same folders, and one that was picked up by the walk
    // would appear here as an extra entry.
    EXPECT_EQ(editor.repaired, (std::vector<std::string>{a, b}));
    EXPECT_TRUE(fs::exists(scratch.at("Kits/oldA.fxp")));
    EXPECT_TRUE(fs::exists(scratch.at("Kits/Sub/oldB.fxp")));
    EXPECT_FALSE(fs::exists(scratch.at("Kits/Sub/oldS.wav")));

    // Without an editor nothing can be repaired: no question, no copies.
    IImportEditor::setForSampler(&sampler, nullptr);
    user.alerts.clear();
    // An answer is ready although no question is expected, so a wrongly shown alert would be
    // recorded and a wrongly started repair could go ahead and leave a copy.
    user.alertAnswers = {1};
    CmLinkedList again;
    controller->repairProgramFiles(listOf(again, {folderNode("Kits")}));
    IImportEditor::setForSampler(&sampler, &editor);
    EXPECT_TRUE(user.alerts.empty());
    // oldA.fxp exists from the first repair, so a further copy would have been given this name.
    EXPECT_FALSE(fs::exists(scratch.at("Kits/oldA-01.fxp")));
}

TEST_F(ProgramCommandsTest, ConvertWritesAProgramBesideEachRegionXmlFile)
{
    fs::create_directories(scratch.at("xml"));
    zonetest::writeWave(scratch.at("xml/violin.wav"), 1000, 1);
    // A region file with carriage returns as line ends and the full path of its wave, so the
    // sample can be found wherever the test runs from.
    std::ofstream(scratch.at("xml/Strings.xml"))
        << "<?xml version=\"1.0\"?>\r<vst-xml>\r<region>\r<filename>" << scratch.at("xml/violin.wav")
        << "</filename>\r</region>\r</vst-xml>\r";
    // The same structure, but without the XML declaration at the start.
    std::ofstream(scratch.at("xml/Bad.xml")) << "<vst-xml><region><filename>violin.wav</filename></region></vst-xml>";
    // Converts the same selection twice. The first run writes Strings.fxp; the second finds that
    // name in use and writes Strings-01.fxp instead of overwriting it.
    for (int32_t run = 0; run < 2; ++run)
    {
        // The unusable file is chosen together with the good one, so refusing it must not keep the
        // other from being converted.
        user.steps = {ScriptedDialogs::choose({scratch.at("xml/Strings.xml"), scratch.at("xml/Bad.xml")})};
        controller->convertXmlFiles();
    }
    for (const char* name : {"xml/Strings.fxp", "xml/Strings-01.fxp"})
    {
        SCOPED_TRACE(name);
        CmRef<VstSamplerPatch> program = CmRef<VstSamplerPatch>::adopt(new VstSamplerPatch(&sampler, nullptr, nullptr));
        ASSERT_TRUE(sampler.loadProgramFile(VstPath(scratch.at(name).c_str()), program.get(), false));
        // The one region has become one sample, so the result is more than an empty program that
        // happens to load.
        EXPECT_EQ(program->getTotalSampleCount(), 1);
    }
    EXPECT_FALSE(fs::exists(scratch.at("xml/Bad.fxp"))) << "no \"<?xml\": nothing written";
    // Two runs make two files; a third would mean that one run wrote twice.
    EXPECT_FALSE(fs::exists(scratch.at("xml/Strings-02.fxp")));

    // Nothing chosen: nothing written.
    user.steps = {};
    controller->convertXmlFiles();
    EXPECT_FALSE(fs::exists(scratch.at("xml/Strings-02.fxp")));
}

}  // namespace

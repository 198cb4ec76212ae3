// The plug-in file selector: what the host claims decides nothing about
// where requests go; open and save requests reach the toolkit's file dialogs
// with the selector's file types.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/filetypes/ffiletype.h"
#include "base/object/cmref.h"
#include "gui/filedialogs/ufileselector.h"
#include "gui/tests/filedialogs/scripteddialogs.h"
#include "gui/tests/startup/startuphookscope.h"
#include "io/paths/fnpath.h"
#include "plugin/adaptor/cplugin.h"
#include "plugin/effectbase/pluginfileselector.h"
#include "testsupport/tempfolder.h"

namespace
{

using filedialogtest::ScriptedDialogs;

// Answers canHostDo from a set of capabilities.
class CapablePlugIn : public CPlugIn
{
public:
    // Inside the initialiser's brackets the name means the parameter, so this moves the argument
    // into the member of the same name.
    explicit CapablePlugIn(std::set<std::string> capabilities)
        : CPlugIn(nullptr, 1, 0), capabilities(std::move(capabilities))
    {
    }
    int32_t canHostDo(const char* capability) override { return capabilities.count(capability) ? 1 : 0; }

private:
    std::set<std::string> capabilities;
};

// The host's own dialogs count as available when the host claims both opening and closing. One
// claim alone, a plain adaptor or a null plug-in gives false.
TEST(PlugInFileSelector, TheHostsSelectorNeedsBothCapabilities)
{
    CPlugIn adaptor(nullptr, 1, 0);
    EXPECT_FALSE(PlugInFileSelector(&adaptor, nullptr).hasHostFileSelector());
    EXPECT_FALSE(PlugInFileSelector(nullptr, nullptr).hasHostFileSelector());

    struct Case
    {
        std::set<std::string> capabilities;
        bool expected;
    } cases[] = {
        {{"openFileSelector"}, false},
        {{"closeFileSelector"}, false},
        {{"openFileSelector", "closeFileSelector"}, true},
    };
    for (const Case& test : cases)
    {
        CapablePlugIn plugIn(test.capabilities);
        EXPECT_EQ(PlugInFileSelector(&plugIn, nullptr).hasHostFileSelector(), test.expected)
            << test.capabilities.size();
    }
}

// Provides two file types, Bank at index 0 and Program at index 1, and one existing file to open.
// The file selector acquired in SetUp() has to be released in TearDown().
class PlugInFileSelectorDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        startuptables::acquireFileSelector();
        // The types below are made with new and nothing else in the fixture deletes them, so the
        // list has to own them.
        types->setOwnership(CmContainer::kOwned);
        types->append(new FFileType("Bank", "FXBK", "fxb"));
        types->append(new FFileType("Program", "FXPR", "fxp"));
        std::ofstream(folder.path() / "sounds.fxb") << "x";
    }
    void TearDown() override { startuptables::releaseFileSelector(); }

    orvtest::TempFolder folder;
    CmRef<CmLinkedList> types = CmRef<CmLinkedList>::adopt(new CmLinkedList);
    ScriptedDialogs dialogs;
};

// A request takes its scripted answer from dialogs.steps, which is filled just before the call,
// and leaves a record in dialogs.seen.
TEST_F(PlugInFileSelectorDialogs, RequestsReachTheToolkitDialogsWithTheTypes)
{
    CPlugIn adaptor(nullptr, 1, 0);
    PlugInFileSelector selector(&adaptor, types.get());
    ASSERT_FALSE(selector.hasHostFileSelector());
    FNPath start = FNPath::FNPathFromNative(folder.path().c_str(), FPath::kFolder);

    const std::string chosen = (folder.path() / "sounds.fxb").string();
    dialogs.steps.push_back(ScriptedDialogs::choose({chosen}));
    CmRef<FPath> opened = CmRef<FPath>::adopt(selector.chooseFileToOpen("Load Bank", &start));
    ASSERT_TRUE(opened);
    EXPECT_STREQ(opened->getName(), "sounds.fxb");
    ASSERT_EQ(dialogs.seen.size(), 1u);
    EXPECT_EQ(dialogs.seen[0].kind, platform::FileDialogKind::kOpen);
    EXPECT_EQ(dialogs.seen[0].options.message, "Load Bank");
    // Opening puts an entry for all readable files in front of the two types; the save dialog
    // further down lists the types alone.
    EXPECT_EQ(dialogs.seen[0].options.popUpItems,
              (std::vector<std::string>{UFileSelector::kAllReadableText, "Bank", "Program"}));

    dialogs.steps.push_back(ScriptedDialogs::choose({folder.path().string()}, "new.fxp"));
    // The last argument is an index into the type list, here 1 for Program, which fits the fxp
    // name that the script types in.
    CmRef<FPath> saved = CmRef<FPath>::adopt(selector.chooseFileToSave("Save Program", &start, 1));
    ASSERT_TRUE(saved);
    EXPECT_STREQ(saved->getName(), "new.fxp");
    ASSERT_EQ(dialogs.seen.size(), 2u);
    EXPECT_EQ(dialogs.seen[1].kind, platform::FileDialogKind::kSave);
    EXPECT_EQ(dialogs.seen[1].options.popUpItems, (std::vector<std::string>{"Bank", "Program"}));

    // A cancelled dialog chooses nothing.
    EXPECT_EQ(selector.chooseFileToOpen("Load Bank", &start), nullptr);
    EXPECT_EQ(dialogs.seen.size(), 3u);
    // The list still owns its types after the dialogs (no leak).
    EXPECT_EQ(types->getOwnership(), CmContainer::kOwned);
}

}  // namespace

// The multi-part Giga merge over part files written here, with a scripted
// user: the first part's name and head, the merged file against the parts
// laid end to end, the prompts and alerts, cancelling, an existing merged
// file, and the first part's node with its one menu item.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "browser/contentnodes/gigamerge.h"
#include "browser/contentnodes/multigigafilenode.h"
#include "browser/filetypes/browserfiletypes.h"
#include "browser/nodes/iimporthost.h"
#include "browser/nodes/noderef.h"
#include "browser/nodes/rootnode.h"
#include "browser/tests/archives/archivetesthelpers.h"
#include "browser/tests/nodes/browsertesthelpers.h"
#include "gui/filedialogs/ufileselector.h"
#include "gui/menus/umenu.h"
#include "gui/menus/umenuitem.h"
#include "gui/tests/filedialogs/scripteddialogs.h"
#include "gui/tests/startup/startuphookscope.h"
#include "io/filesystem/fnfilesystem.h"
#include "io/paths/fnpath.h"

namespace
{

namespace fs = std::filesystem;
using filedialogtest::ScriptedDialogs;

// Reads raw bytes without newline translation. A file that cannot be opened gives an empty string,
// so a missing merged file shows up as a failed comparison.
std::string gigaFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The temporary stream closes at the end of the statement, so the bytes are on file before the
// next line runs. An existing file is truncated.
void gigaWrite(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// A first part: "RIFF", the little-endian chunk size, then filler.
std::string gigaFirstPart(uint32_t riffSize, size_t length)
{
    std::string bytes = "RIFF";
    // Lowest byte first: a size of 100 is written as 64 00 00 00 in hex.
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(char((riffSize >> shift) & 0xFF));
    // The filler depends on the position and repeats every 23 bytes. The eight head bytes are
    // written in any case, so a length below 8 still gives 8 bytes.
    for (size_t i = bytes.size(); i < length; ++i)
        bytes.push_back(char('a' + i % 23));
    return bytes;
}

// The pattern repeats every 31 bytes, against 23 in a first part, and starts at seed. Parts with
// different seeds therefore differ from their first byte, and swapping them changes the merged
// bytes.
std::string gigaFiller(size_t length, char seed)
{
    std::string bytes(length, '\0');
    for (size_t i = 0; i < length; ++i)
        bytes[i] = char(seed + i % 31);
    return bytes;
}

// The import window's controller under the root: records the paths shown.
class ShowingHost final : public CmObject, public IImportHost
{
public:
    // One override serves both base classes. The cast picks the IImportHost part of the object,
    // whose address differs from that of the CmObject part; a plain this stored through void**
    // would lose that distinction.
    int32_t queryInterface(const FUID& iid, void** object) override
    {
        if (iid != IImportHost::iid)
            return CmObject::queryInterface(iid, object);
        *object = static_cast<IImportHost*>(this);
        return kResultOk;
    }
    // The constant 1 keeps no count, so releasing references never deletes the host, which the
    // test holds on the stack.
    int32_t addRef() override { return 1; }
    int32_t release() override { return 1; }
    VstSampler* getSampler() override { return nullptr; }
    void refreshSampleInfo() override {}
    bool showPath(FPath* path) override
    {
        FString text;
        path->getFullPath(text);
        // The text is copied, so the record stays valid after the caller's path is gone.
        shown.push_back(text.text());
        return true;
    }
    bool insertNode(BrowserNode*, BrowserNode*, bool) override { return false; }
    bool removeNode(BrowserNode*) override { return false; }
    void refreshNode(BrowserNode*) override {}
    bool hasChildEntries(BrowserNode*) override { return false; }

    std::vector<std::string> shown;
};

// Runs a merge against real files in a scratch folder while user plays the person at the dialogs.
// A test writes the parts, queues selector choices with script() and button answers in
// user.alertAnswers, calls merge(), then looks at the merged file, the recorded alerts and the
// selectors seen.
class GigaMergeTest : public archivetest::ArchiveFixture
{
protected:
    void SetUp() override
    {
        ArchiveFixture::SetUp();
        startuptables::acquireFileSelector();
        fs::create_directories(scratch.at("parts"));
        fs::create_directories(scratch.at("target"));
        // Both folders start at "parts", so a test that later finds "target" in one of them knows
        // the merge has moved it.
        target.fromNative(scratch.at("parts").c_str());
        source.fromNative(scratch.at("parts").c_str());
        // The context points at the fixture's own members, so folder changes made during a merge
        // can be read from target and source afterwards.
        context.targetFolder = &target;
        context.sourceFolder = &source;
    }
    void TearDown() override
    {
        startuptables::releaseFileSelector();
        ArchiveFixture::TearDown();
    }

    // Three parts of the set "Grand": 40000 bytes (more than one block), a
    // whole block, 1000 bytes; the first part's head counts them all.
    void writeThreeParts()
    {
        part2 = gigaFiller(GigaMerger::kBlockSize, 'A');
        part3 = gigaFiller(1000, 'k');
        // A RIFF size leaves out the 8 bytes of tag and size field, so the total of all three
        // parts is reduced by 8 here. openFirstPart adds them again.
        part1 = gigaFirstPart(uint32_t(40000 + part2.size() + part3.size() - 8), 40000);
        gigaWrite(scratch.at("parts/Grand_H1.gi!"), part1);
        gigaWrite(scratch.at("parts/Grand_H2.gi!"), part2);
        gigaWrite(scratch.at("parts/Grand_H3.gi!"), part3);
    }
    FPath* merge(const char* firstName)
    {
        CmRef<FNPath> first = CmRef<FNPath>::adopt(browsertest::nativePath(scratch.at(firstName), FPath::kFile));
        // On success the returned path is the one context.result holds, so it stays usable
        // although first is released on return.
        return mergeGigaFiles(context, first.get());
    }
    // The user: the target folder, then the parts named (none: cancel).
    void script(const std::vector<std::string>& parts)
    {
        // Assigning the list also drops steps left over from an earlier merge. The folder choice
        // comes first because the merge asks for the target before it asks for any part.
        user.steps = {ScriptedDialogs::choose({scratch.at("target")})};
        for (const std::string& part : parts)
            user.steps.push_back(ScriptedDialogs::choose({scratch.at(part)}));
    }
    std::string merged() { return gigaFileBytes(scratch.at("target/Grand.gig")); }

    FNPath target{FPath::kFolder};
    FNPath source{FPath::kFolder};
    GigaMergeContext context;
    // In alertAnswers, 1 goes ahead (continue, replace) and 2 declines. The answers are used in
    // the order in which the alerts appear.
    ScriptedDialogs user;
    std::string part1, part2, part3;
};

TEST_F(GigaMergeTest, FirstPartNamesAndHeadsGiveTheTotalOrARefusal)
{
    gigaWrite(scratch.at("parts/Set_H1.gi!"), gigaFirstPart(100, 16));
    // 0xFFFFFFF8 is 4294967288, and the 8 head bytes make it 4294967296. That sum would wrap to 0
    // in 32 bits.
    gigaWrite(scratch.at("parts/Set_H1.GI!"), gigaFirstPart(0xFFFFFFF8u, 16));
    gigaWrite(scratch.at("parts/Set_H2.gi!"), gigaFirstPart(100, 16));
    // Five bytes: the tag is complete but the size field is cut off after its first byte, so no
    // total can be read.
    gigaWrite(scratch.at("parts/Short_H1.gi!"), "RIFF\x01");
    // Nothing stands before the suffix. The name is still accepted, with an empty base name and a
    // total of 8 + 8 = 16, whereas "H1.gi!" without the underscore is refused.
    gigaWrite(scratch.at("parts/_H1.gi!"), gigaFirstPart(8, 16));
    struct Case
    {
        const char* name;
        int64_t result;
        const char* baseName;
    };
    // "Set_H1.Gi!", "Set.gig" and "H1.gi!" are never written, yet they give kBadName and not
    // kCannotRead: the name is judged before the file is opened. The suffix matches in all lower
    // or all upper case, but not mixed.
    const Case cases[] = {
        {"Set_H1.gi!", 108, "Set"},
        // The RIFF size is a 32-bit field; the total is not.
        {"Set_H1.GI!", 4294967296LL, "Set"},
        {"_H1.gi!", 16, ""},
        {"Set_H2.gi!", GigaMerger::kBadName, ""},
        {"Set_H1.Gi!", GigaMerger::kBadName, ""},
        {"Set.gig", GigaMerger::kBadName, ""},
        {"H1.gi!", GigaMerger::kBadName, ""},
        {"Missing_H1.gi!", GigaMerger::kCannotRead, ""},
        {"Short_H1.gi!", GigaMerger::kCannotRead, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GigaMerger merger;
        EXPECT_EQ(merger.openFirstPart(scratch.at(std::string("parts/") + c.name).c_str()), c.result);
        // A positive result is a total, and only then is there a base name to compare.
        if (c.result > 0)
        {
            EXPECT_EQ(merger.getBaseName(), c.baseName);
        }
    }
}

TEST_F(GigaMergeTest, ThreePartsMergeIntoTheirConcatenationAndTheNextSelectorStartsThere)
{
    writeThreeParts();
    script({"parts/Grand_H2.gi!", "parts/Grand_H3.gi!"});
    user.alertAnswers = {1};
    FPath* result = merge("parts/Grand_H1.gi!");
    ASSERT_NE(result, nullptr);
    // Comparing inside EXPECT_TRUE keeps a failure from printing tens of thousands of filler
    // bytes, as EXPECT_EQ would.
    EXPECT_TRUE(merged() == part1 + part2 + part3);
    EXPECT_EQ(result, context.result.get());
    FString text;
    result->getFullPath(text);
    EXPECT_EQ(std::string(text.text()), scratch.at("target/Grand.gig"));

    ASSERT_EQ(user.alerts.size(), 1u) << "the free-space prompt alone";
    const std::string prompt = user.alerts[0];
    // rfind with position 0 tests for a prefix. The free space depends on the machine, so the text
    // is checked only before and after that number.
    EXPECT_EQ(prompt.rfind("This file needs 0.1 MB free in the target Directory (", 0), 0u) << prompt;
    EXPECT_NE(prompt.find(" MB Free).\nDo you want to continue?"), std::string::npos) << prompt;
    // One selector for the target folder, then one each for parts 2 and 3; part 1 is passed in and
    // never asked for.
    ASSERT_EQ(user.seen.size(), 3u);
    EXPECT_EQ(user.seen[1].location, scratch.at("parts")) << "the part selector starts in the source folder";
    FString chosen;
    target.getFullPath(chosen);
    EXPECT_EQ(std::string(chosen.text()), scratch.at("target"));

    // The merged file's folder is where the next part selection starts.
    user.steps = {};
    // With no step queued the selector counts as cancelled, hence null. The call is still
    // recorded, and its start location is what matters here.
    EXPECT_EQ(chooseGigaPart(context, 1), nullptr);
    ASSERT_EQ(user.seen.size(), 4u);
    EXPECT_EQ(user.seen[3].location, scratch.at("target"));
}

TEST_F(GigaMergeTest, NeededMegabytesShowWithOneDecimal)
{
    // 3.5 MB in one part: 3670016 bytes.
    const std::string whole = gigaFirstPart(3670016 - 8, 3670016);
    // 3670016 / 1048576 is exactly 3.5; counting a megabyte as 1000000 bytes would show 3.7.
    gigaWrite(scratch.at("parts/Grand_H1.gi!"), whole);
    user.steps = {ScriptedDialogs::choose({scratch.at("target")})};
    user.alertAnswers = {2};
    EXPECT_EQ(merge("parts/Grand_H1.gi!"), nullptr);
    ASSERT_EQ(user.alerts.size(), 1u) << "Cancel in the prompt ends silently";
    EXPECT_EQ(user.alerts[0].rfind("This file needs 3.5 MB free", 0), 0u) << user.alerts[0];
    // The prompt comes before the merged file is created, so declining it leaves nothing behind.
    EXPECT_FALSE(fs::exists(scratch.at("target/Grand.gig")));
}

TEST_F(GigaMergeTest, FailuresShowTheirAlertsAndCancellingIsSilent)
{
    writeThreeParts();
    const std::string wrongName = "This is not the correct File, its name should be like this XXXX_H1.gi!";
    const std::string writeError = "Error during Writing : the merged file \"Grand.gig\" could not be written!";

    // A later part as the first: refused before any dialog.
    EXPECT_EQ(merge("parts/Grand_H2.gi!"), nullptr);
    EXPECT_EQ(user.alerts, std::vector<std::string>{wrongName});
    EXPECT_TRUE(user.seen.empty());

    // Cancelling the selector of part 3 keeps what was written so far.
    user.alerts.clear();
    // Only part 2 is queued, so the request for part 3 finds no step and is cancelled.
    script({"parts/Grand_H2.gi!"});
    user.alertAnswers = {1};
    EXPECT_EQ(merge("parts/Grand_H1.gi!"), nullptr);
    EXPECT_EQ(user.alerts.size(), 1u) << "only the prompt";
    EXPECT_TRUE(merged() == part1 + part2);
    EXPECT_EQ(context.result.get(), nullptr);

    // A part that cannot be opened is a writing error.
    user.alerts.clear();
    script({"parts/Grand_H2.gi!", "parts/Gone_H3.gi!"});
    // The second answer is for the replace question, which appears because the cancelled merge
    // above left its partial Grand.gig in place.
    user.alertAnswers = {1, 1};
    EXPECT_EQ(merge("parts/Grand_H1.gi!"), nullptr);
    ASSERT_EQ(user.alerts.size(), 3u) << "prompt, replace question, error";
    EXPECT_EQ(user.alerts[2], writeError);

    // A first part that holds the whole total already.
    user.alerts.clear();
    // The head gives 92 + 8 = 100 bytes, exactly this part's length, so nothing remains for a
    // second part. The merge reports a writing error, with the 100 bytes already in the merged
    // file.
    gigaWrite(scratch.at("parts/Whole_H1.gi!"), gigaFirstPart(92, 100));
    script({});
    user.alertAnswers = {1};
    EXPECT_EQ(merge("parts/Whole_H1.gi!"), nullptr);
    ASSERT_EQ(user.alerts.size(), 2u);
    EXPECT_EQ(user.alerts[1], "Error during Writing : the merged file \"Whole.gig\" could not be written!");
    EXPECT_EQ(gigaFileBytes(scratch.at("target/Whole.gig")).size(), 100u);

    // A merged file that cannot be created.
    user.alerts.clear();
    // Here the head promises 192 + 8 = 200 bytes and the part holds 100, so the set does need more
    // parts and the failure comes from opening the merged file.
    gigaWrite(scratch.at("parts/Block_H1.gi!"), gigaFirstPart(192, 100));
    // A folder with the merged file's name cannot be opened for writing. It also counts as
    // existing, so the replace question comes before the error.
    fs::create_directories(scratch.at("target/Block.gig"));
    script({});
    user.alertAnswers = {1, 1};
    EXPECT_EQ(merge("parts/Block_H1.gi!"), nullptr);
    ASSERT_EQ(user.alerts.size(), 3u) << "prompt, replace question, error";
    EXPECT_EQ(user.alerts[2], "Error during Opening : the merged file \"Block.gig\" could not be opened!");
}

TEST_F(GigaMergeTest, AnExistingMergedFileIsReplacedOnlyWhenTheUserSaysSo)
{
    writeThreeParts();
    gigaWrite(scratch.at("target/Grand.gig"), "keep me");
    script({"parts/Grand_H2.gi!", "parts/Grand_H3.gi!"});
    // Continue at the free-space prompt, then decline to replace.
    user.alertAnswers = {1, 2};
    EXPECT_EQ(merge("parts/Grand_H1.gi!"), nullptr);
    ASSERT_EQ(user.alerts.size(), 2u);
    EXPECT_NE(user.alerts[1].find("\"Grand.gig\" already exists"), std::string::npos) << user.alerts[1];
    EXPECT_TRUE(merged() == "keep me");

    user.alerts.clear();
    script({"parts/Grand_H2.gi!", "parts/Grand_H3.gi!"});
    user.alertAnswers = {1, 1};
    EXPECT_NE(merge("parts/Grand_H1.gi!"), nullptr);
    EXPECT_TRUE(merged() == part1 + part2 + part3);
}

TEST_F(GigaMergeTest, TheFirstPartsNodeOffersTheMergeAndShowsTheMergedFile)
{
    startuptables::runInitializer("VstFileNode");
    startuptables::runInitializer("MultiGigaFileNode");
    writeThreeParts();
    // Declared before root, so it is destroyed after it: root is given a plain pointer to the host
    // further down.
    ShowingHost host;
    RootNode root(nullptr, "root");
    FNPath path = FNPath::FNPathFromNative(scratch.at("parts/Grand_H1.gi!").c_str(), FPath::kFile);
    NodeRef<BrowserNode> made = NodeRef<BrowserNode>::adopt(FileNode::createNodeForPath(&root, path));
    // createNodeForPath chooses the class from the path; the cast checks that a "_H1.gi!" file got
    // the merging node.
    auto* node = cmCast<MultiGigaFileNode>(made.get());
    ASSERT_NE(node, nullptr);

    CmRef<UMenu> menu = CmRef<UMenu>::adopt(new UMenu("menu"));
    node->buildContextMenu(menu.get());
    ASSERT_EQ(menu->countItems(), 1);
    EXPECT_STREQ(menu->getItem(0)->getTitle(), "Merge multiple Giga files ...");

    CmRef<FMessage> select = CmRef<FMessage>::adopt(new FMessage("MenuSelect"));
    select->setInt("Tag", MultiGigaFileNode::kMergeTag);
    CmRef<FMessage> other = CmRef<FMessage>::adopt(new FMessage("MenuSelect"));
    other->setInt("Tag", 101);
    EXPECT_EQ(node->handleMessage(other.get()), 0);
    // The node claims its own tag with 1 even when no import controller is found, while a foreign
    // tag gives 0. The empty user.seen shows that no dialog was opened.
    EXPECT_EQ(node->handleMessage(select.get()), 1) << "outside an import browser: nothing done";
    EXPECT_TRUE(user.seen.empty());

    // From here on the node can find the host through the root, so the same message now starts the
    // merge.
    root.setObject("ImportController", &host, 0);
    // Settings never set: the dialogs start at the default folder.
    gigamerge::targetFolderSetting() = CmRef<FNPath>::adopt(new FNPath(FPath::kFolder));
    gigamerge::sourcePathSetting() = CmRef<FNPath>::adopt(new FNPath(FPath::kFolder));
    script({"parts/Grand_H2.gi!", "parts/Grand_H3.gi!"});
    user.alertAnswers = {1};
    EXPECT_EQ(node->handleMessage(select.get()), 1);
    EXPECT_TRUE(merged() == part1 + part2 + part3);
    EXPECT_EQ(host.shown, std::vector<std::string>{scratch.at("target/Grand.gig")});
    FString folder;
    gigamerge::sourcePathSetting()->getFullPath(folder);
    EXPECT_EQ(std::string(folder.text()), scratch.at("target")) << "the settings follow the merge";
    // The settings outlive the test, so they are replaced here to keep later tests from starting
    // in this scratch folder.
    gigamerge::targetFolderSetting() = CmRef<FNPath>::adopt(new FNPath);
    gigamerge::sourcePathSetting() = CmRef<FNPath>::adopt(new FNPath);
}

}  // namespace

// Program, bank and script nodes: the fxp and fxb head checks, the chunk
// scans with their versions and limits, names and icons of the program
// tree, the script test and the registration of the file types.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/containers/arrays/cmarray.h"
#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "browser/contentnodes/audiofilenode.h"
#include "browser/contentnodes/vstfilenode.h"
#include "browser/contentnodes/vstsamplenode.h"
#include "browser/filetypes/browserfiletypes.h"
#include "browser/import/importoptions.h"
#include "engine/categories/patchcategorynames.h"
#include "browser/tests/contentnodes/contentnodetesthelpers.h"
#include "browser/tests/nodes/browsertesthelpers.h"
#include "engine/tests/zones/zonefixtures.h"
#include "engine/zones/vstsample.h"
#include "gui/bitmaps/ubitmap.h"
#include "gui/icons/uicondict.h"
#include "gui/tests/startup/startuptables.h"
#include "testsupport/tempfolder.h"

using browsertest::nativePath;
using browsertest::NodeTypeScope;
using contentnodetest::Bytes;
using contentnodetest::fxbFile;
using contentnodetest::fxpFile;
using contentnodetest::programChunk;
using contentnodetest::sampleChunk;

namespace
{

// Checks the nodes made for program, bank and script files by writing such files into a temporary
// folder and listing what the nodes find in them. Some files are put together from bytes, so that
// a test can damage a single detail, and others are saved by a real sampler, so that writer and
// reader are held against each other. SetUp registers the file types first, because
// FileNode::createNodeForPath chooses a node by them. Nodes constructed directly on a path skip
// that choice and meet the content when they open or list it.
class ProgramNodesTest : public ::testing::Test
{
protected:
    // An ASSERT that fails here keeps the test body from running, so the bodies write into the
    // folder without checking it again.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        startuptables::runInitializer("VstFileNode");
    }

    // Returns the full path for use in a node. programListing passes the same name on every call,
    // so a write has to replace what the file held before.
    std::string write(const std::string& name, const Bytes& bytes)
    {
        samplefiletest::writeFile(folder.at(name), bytes.data);
        return folder.at(name);
    }
    // The names of the children the node lists.
    static std::vector<std::string> childNames(BrowserNode& node)
    {
        // The array owns the nodes put into it and frees them on return. The names leave as copied
        // strings, so callers never hold a node from here.
        CmArray children;
        children.setOwnership(CmContainer::kOwned);
        node.createChildren(children);
        return browsertest::nodeNames(children);
    }
    // Wraps the chunk in an intact fxp head, so an empty result comes from the chunk and not from
    // the head checks. The node has no parent, which shows that listing a program file needs
    // neither an import window nor a sampler.
    std::vector<std::string> programListing(const Bytes& chunk)
    {
        VstProgramNode node(nullptr, nativePath(write("listing.fxp", fxpFile(chunk)), 0));
        return childNames(node);
    }

    // Takes the bytes by value, so the caller's file stays as it was. The offset counts from 0 and
    // is not checked, so it must lie inside the data. Offset 3 with 'X' turns the leading "CcnK"
    // into "CcnX"; offset 9 with 'P' turns the bank tag "FBCh" at offset 8 into the program tag
    // "FPCh".
    static Bytes patched(Bytes bytes, size_t at, char value)
    {
        bytes.data[at] = uint8_t(value);
        return bytes;
    }

    orvtest::TempFolder folder;
    NodeTypeScope registrations;
};

// Sends each file down two routes that have to agree: the factory, which must refuse a bad head by
// returning no node, and a node constructed directly, which must refuse by returning no stream.
TEST_F(ProgramNodesTest, HeadsThatDoNotMatchGiveNoNodeAndNoStream)
{
    const Bytes program = programChunk(4110, "P", {}, {});
    struct Case
    {
        const char* name;
        Bytes file;
        bool bank;
        bool accepted;
    };
    // One intact file of each kind, followed by copies with one wrong tag each: the leading magic,
    // the kind and the plug-in id. The kind cases give a program file the bank tag and a bank file
    // the program tag, so the extension alone must not be enough to accept a file.
    const std::vector<Case> cases = {
        {"good.fxp", fxpFile(program), false, true},
        {"magic.fxp", fxpFile(program, "CcnX"), false, false},
        {"kind.fxp", fxpFile(program, "CcnK", "FBCh"), false, false},
        {"plugin.fxp", fxpFile(program, "CcnK", "FPCh", "ABCD"), false, false},
        {"good.fxb", fxbFile({program}), true, true},
        {"magic.fxb", patched(fxbFile({program}), 3, 'X'), true, false},
        {"kind.fxb", patched(fxbFile({program}), 9, 'P'), true, false},
        {"plugin.fxb", fxbFile({program}, true, "ABCD"), true, false},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        const std::string path = write(test.name, test.file);
        FNPath probe = FNPath::FNPathFromNative(path.c_str(), 0);
        // adopt takes over the reference that comes with the returned node, so nothing else here
        // has to release it. For a refused file the result is null and the NodeRef stays empty.
        NodeRef<BrowserNode> made = NodeRef<BrowserNode>::adopt(FileNode::createNodeForPath(nullptr, probe));
        EXPECT_EQ(made.get() != nullptr, test.accepted);
        // Constructing a node checks nothing that this test can see: the object exists for damaged
        // files too, and the refusal shows when the stream is opened. The cast on the first branch
        // gives both branches of the conditional a common pointer type.
        NodeRef<VstFileNode> node = NodeRef<VstFileNode>::adopt(
            test.bank ? static_cast<VstFileNode*>(new VstBankNode(nullptr, nativePath(path, 0)))
                      : new VstProgramNode(nullptr, nativePath(path, 0)));
        CmRef<VstFileStream> stream = node->openChunkStream();
        EXPECT_EQ(stream.get() != nullptr, test.accepted);
        if (stream)
            stream->close();
        // An accepted file must also get the node class of its own kind, since a bank opened as a
        // program would pass the null check above.
        if (made)
        {
            EXPECT_TRUE(test.bank ? cmCast<VstBankNode>(made.get()) != nullptr
                                  : cmCast<VstProgramNode>(made.get()) != nullptr);
        }
    }
}

// Covers how much of a chunk survives each kind of trouble. A refused version or an impossible
// count empties the whole listing, while an unknown tag or a cut keeps the entries read before it.
TEST_F(ProgramNodesTest, ChunkScansReadEachVersionAndStopAtDamage)
{
    const std::vector<Bytes> zones = {sampleChunk("s2"), sampleChunk("s1"), sampleChunk("s0")};
    Bytes truncated = fxpFile(programChunk(4110, "P", zones, {}));
    // Cut inside the last zone chunk, which the scan reads last.
    truncated.data.erase(truncated.data.end() - 50, truncated.data.end());
    struct Case
    {
        const char* name;
        Bytes chunk;
        std::vector<std::string> listed;
    };
    // The listing follows the order in the chunk, hence s2 before s0 in the expected names. The
    // 4108 case adds a sub-program with the same version, which must come after the zones. The
    // count 0x7FFFFFFF is the largest 32-bit signed value, and it must be refused although three
    // good zones follow it. A sub-program with an empty name is listed as "Default".
    const std::vector<Case> cases = {
        {"4105, one skipped value", programChunk(4105, "P", zones, {}), {"s2", "s1", "s0"}},
        {"4107, one skipped value", programChunk(4107, "P", zones, {}), {"s2", "s1", "s0"}},
        {"4108, two 16-bit sizes",
         programChunk(4108, "P", zones, {programChunk(4108, "Sub", {}, {})}),
         {"s2", "s1", "s0", "Sub"}},
        {"4104 is refused", programChunk(4104, "P", zones, {}), {}},
        {"empty name", programChunk(4110, "P", {}, {programChunk(4110, "", {}, {})}), {"Default"}},
        {"count past the stream", programChunk(4110, "P", zones, {}, 0x7FFFFFFF), {}},
        {"unknown zone tag", programChunk(4110, "P", {sampleChunk("s1"), Bytes().text("VxXX").zeros(60)}, {}), {"s1"}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(programListing(test.chunk), test.listed);
    }
    // The cut was made after fxpFile had wrapped the chunk, so the head is still intact and the
    // scan starts normally. It runs out of data in s0 and must keep s2 and s1, which were
    // complete.
    VstProgramNode cut(nullptr, nativePath(write("cut.fxp", truncated), 0));
    EXPECT_EQ(childNames(cut), (std::vector<std::string>{"s2", "s1"}));
}

// Here the sampler writes the file, so the order of the listing is checked against the real writer
// and not against a chunk arranged by the test.
TEST_F(ProgramNodesTest, ProgramWrittenBySamplerListsSamplesBackwardsThenSubPrograms)
{
    contentnodetest::ContentSampler sampler;
    VstSamplerPatch* program = sampler.getProgramPatch(0);
    for (const char* name : {"s0", "s1", "s2"})
        sampler.addZone(program, 0, 127)->setName(name);
    program->addChildFolder()->setName("Inner");
    const std::string path = folder.at("Grand Piano.fxp");
    ASSERT_TRUE(sampler.saveProgramFile(VstPath(path.c_str()), program));

    VstProgramNode node(nullptr, nativePath(path, 0));
    EXPECT_EQ(browsertest::nameOf(&node), "Grand Piano");
    EXPECT_STREQ(node.getTypeName(), "Vexora fxp");
    CmArray children;
    children.setOwnership(CmContainer::kOwned);
    node.createChildren(children);
    // This has to be an ASSERT: the lines below index children 0 and 3 and cast the first one
    // without a check.
    ASSERT_EQ(browsertest::nodeNames(children), (std::vector<std::string>{"s2", "s1", "s0", "Inner"}));
    // The node carries the zone's index in the program, not its place in the listing. The zones
    // were added as s0, s1, s2, so the first child, s2, has index 2. Looking up the zone by the
    // child's place 0 would give s0 instead.
    EXPECT_EQ(static_cast<VstSampleNode*>(children.at(0))->getZoneIndex(), 2);
    // The program chunk lies behind the fxp head, so a position of 0 would mean that it was never
    // found.
    EXPECT_GT(node.getChunkPosition(), 0);
    // The sub-program lists its own children from its chunk.
    auto* inner = cmCast<VstPatchNode>(children.at(3));
    ASSERT_NE(inner, nullptr);
    // A sub-program is a plain patch node. The entries of a bank are VstPatchProgramNode objects,
    // as the bank test below shows, and code that casts to tell them apart relies on this.
    EXPECT_EQ(cmCast<VstPatchProgramNode>(inner), nullptr);
    EXPECT_TRUE(childNames(*inner).empty());

    // The switch is static and so acts on all program nodes in the process, including this one,
    // which has already listed its children. It must be set back before the test ends, or later
    // tests would find empty programs; the checks in between are EXPECTs, so a failure still
    // reaches the reset.
    VstProgramNode::setExpansionDisabled(true);
    EXPECT_FALSE(node.hasChildrenAt(0));
    EXPECT_TRUE(childNames(node).empty());
    VstProgramNode::setExpansionDisabled(false);
    EXPECT_TRUE(node.hasChildrenAt(0));
}

// Both banks hold the same two programs and differ in the global chunk alone, so the empty listing
// of the second one can be put down to its absence.
TEST_F(ProgramNodesTest, BankListsItsProgramsOnlyAfterItsGlobalChunk)
{
    const Bytes first = programChunk(4110, "First", {sampleChunk("a")}, {});
    const Bytes second = programChunk(4110, "Second", {}, {});
    VstBankNode bank(nullptr, nativePath(write("Bank One.fxb", fxbFile({first, second})), 0));
    EXPECT_EQ(browsertest::nameOf(&bank), "Bank One");
    // Declared after the bank, so the child nodes are destroyed before the parent they belong to.
    CmArray children;
    children.setOwnership(CmContainer::kOwned);
    bank.createChildren(children);
    ASSERT_EQ(browsertest::nodeNames(children), (std::vector<std::string>{"First", "Second"}));
    auto* program = cmCast<VstPatchProgramNode>(children.at(0));
    ASSERT_NE(program, nullptr);
    // The program's own child is found through the bank's file, since no separate file was written
    // for the program.
    EXPECT_EQ(childNames(*program), std::vector<std::string>{"a"});

    VstBankNode bare(nullptr, nativePath(write("bare.fxb", fxbFile({first, second}, false)), 0));
    EXPECT_TRUE(childNames(bare).empty());
    // A name whose last dot starts a text with a space keeps it.
    VstBankNode spaced(nullptr, nativePath(write("v1. final.fxb", fxbFile({first})), 0));
    // Once ".fxb" is gone, the last dot is followed by " final". Taking that for a second
    // extension would shorten the name to "v1".
    EXPECT_EQ(browsertest::nameOf(&spaced), "v1. final");
}

// A ".txt" name says nothing about the content, so a script has to be recognised by how its text
// begins.
TEST_F(ProgramNodesTest, ScriptFilesAreKnownByTheirFirstWords)
{
    const std::string script = folder.at("kit.txt");
    const std::string other = folder.at("notes.txt");
    samplefiletest::writeFile(script, Bytes().text("vst samples,Kit,samples,x,\n").data);
    samplefiletest::writeFile(other, Bytes().text("shopping list: eggs, milk\n").data);
    FNPath scriptPath = FNPath::FNPathFromNative(script.c_str(), 0);
    FNPath otherPath = FNPath::FNPathFromNative(other.c_str(), 0);
    // Both paths claim to be scripts before the factory sees them. The different results below
    // therefore come from the content and not from the type set here.
    scriptPath.setFileType(browserfiletypes::scriptFile());
    otherPath.setFileType(browserfiletypes::scriptFile());

    NodeRef<BrowserNode> made = NodeRef<BrowserNode>::adopt(FileNode::createNodeForPath(nullptr, scriptPath));
    ASSERT_NE(cmCast<RZ9ScriptNode>(made.get()), nullptr);
    EXPECT_STREQ(made->getTypeName(), "RZ9/RZ5 Script");
    // A script node keeps its extension in the name, unlike the program and bank nodes, which drop
    // theirs.
    EXPECT_EQ(browsertest::nameOf(made.get()), "kit.txt");
    EXPECT_EQ(FileNode::createNodeForPath(nullptr, otherPath), nullptr);
    // The refusal also changes the path that was passed in: its type no longer says script. The
    // next call gets the path in this state and makes no node either.
    EXPECT_STREQ(otherPath.getFileType().getExtension().text(), "???");
    EXPECT_EQ(FileNode::createNodeUnchecked(nullptr, otherPath), nullptr);

    // The words and the comma make 12 characters. With a length of 10 the text ends at "vst
    // sample" and must not match, although the array itself goes on, so the detection has to
    // respect the length it is given.
    const uint8_t head[] = "vst samples,";
    EXPECT_EQ(browserfiletypes::detectScript(head, 12), &browserfiletypes::scriptFile());
    EXPECT_EQ(browserfiletypes::detectScript(head, 10), nullptr);
}

// Compares addresses, because each type is a single shared object. A type registered twice would
// make the collected list longer than the expected one, so this comparison catches duplicates as
// well as a wrong order.
TEST_F(ProgramNodesTest, StartUpRegistersTheNineTypesInOrderOnce)
{
    // SetUp ran the hook already; a second start changes nothing.
    startuptables::runInitializer("VstFileNode");
    CmArray& entries = FileNode::getNodeTypes();
    const std::vector<const FFileType*> order = {
        &browserfiletypes::effectBank(), &browserfiletypes::effectProgram(), &browserfiletypes::scriptFile(),
        &browserfiletypes::waveFile(),   &browserfiletypes::aiffFile(),      &browserfiletypes::aifcFile(),
        &browserfiletypes::rexFile(),    &browserfiletypes::rex2File(),      &browserfiletypes::soundDesignerFile()};
    std::vector<const FFileType*> registered;
    for (int32_t k = 0; k < entries.getCount(); ++k)
    {
        const FFileType* type = static_cast<FileTypeDesc*>(entries.at(k))->getFileType();
        // The list is shared and may hold types from elsewhere. Those are skipped, and the order
        // among the nine is kept.
        if (std::find(order.begin(), order.end(), type) != order.end())
            registered.push_back(type);
    }
    EXPECT_EQ(registered, order);
    EXPECT_EQ(FFileType::countRegistrations(&browserfiletypes::effectBank()), 1);
    // Scripts have an entry among the node types but none under their file type. Their detection
    // function is registered in its place, as the next line checks.
    EXPECT_EQ(FFileType::countRegistrations(&browserfiletypes::scriptFile()), 0);
    EXPECT_EQ(FFileType::countRegistrations(&browserfiletypes::detectScript), 1);
    // An ".aif" file is an AIFF file first.
    FNPath aif = FNPath::FNPathFromNative(folder.at("x.aif").c_str(), 0);
    // No file is written under this name, so the match rests on the extension.
    EXPECT_TRUE(browserfiletypes::aiffFile().matches(aif.getFileType()));
}

// Saves category 13, changes it to 3 through the interface and reads it back with a fresh node.
TEST_F(ProgramNodesTest, CategoriesAreCachedReadAndWrittenInTheFile)
{
    contentnodetest::ContentSampler sampler;
    VstSamplerPatch* program = sampler.getProgramPatch(0);
    sampler.addZone(program, 0, 127);
    program->category = 13;
    program->subCategory = 0;
    const std::string path = folder.at("cat.fxp");
    ASSERT_TRUE(sampler.saveProgramFile(VstPath(path.c_str()), program));

    VstProgramNode node(nullptr, nativePath(path, 0));
    CmRef<ICategoryNode> face = cmQuery<ICategoryNode>(static_cast<CmObject*>(&node));
    ASSERT_NE(face.get(), nullptr);
    int16_t category = 0;
    int16_t subCategory = 0;
    EXPECT_TRUE(face->getCategory(category, subCategory));
    EXPECT_EQ(category, 13);
    EXPECT_TRUE(face->setCategory(3, 0));
    face = nullptr;
    // The first node could answer from what it remembers. A second node on the same path knows
    // nothing of the change, so the 3 it reports must have been written to the file.
    VstProgramNode reread(nullptr, nativePath(path, 0));
    EXPECT_TRUE(reread.getCategory(category, subCategory));
    EXPECT_EQ(category, 3);
    FString info;
    EXPECT_TRUE(reread.getInfoText(info));
    const CategoryPair pair{3, 0};
    // The name is appended to a std::string below, which must not be given a null pointer.
    ASSERT_NE(getSubCategoryName(pair, false), nullptr);
    EXPECT_NE(
        std::string(info.text())
            .find(std::string("\nCategory: ") + getCategoryName(pair, false) + " - " + getSubCategoryName(pair, false)),
        std::string::npos)
        << info.text();
    // Plain program nodes do not answer the category interface.
    VstPatchNode inner(&node, "inner");
    // The class has a getCategory method of its own that returns false, so callers have to ask for
    // the interface to learn whether a node has a category.
    EXPECT_EQ(cmQuery<ICategoryNode>(static_cast<CmObject*>(&inner)).get(), nullptr);
    EXPECT_FALSE(inner.getCategory(category, subCategory));
}

// Nodes below the window's root can load with its sampler. The same script node without a parent
// lists nothing.
TEST_F(ProgramNodesTest, ScriptsAndBanksLoadIntoTheImportWindowsSampler)
{
    contentnodetest::ContentSampler sampler;
    contentnodetest::ImportRoot window(&sampler);
    const std::string text = folder.at("Kit.txt");
    // No kick.wav is written, so the zone must be listed from the script line even though its
    // sample is missing.
    samplefiletest::writeFile(
        text, Bytes().text("vst samples,Kit,samples,x,\n1,0,0,60,Kick,kick.wav,0,0,0,0,1,1,0,0,\n").data);
    RZ9ScriptNode script(&window.root, nativePath(text, 0));
    EXPECT_EQ(childNames(script), std::vector<std::string>{"Kick"});
    ASSERT_NE(script.getProgram(), nullptr);
    EXPECT_STREQ(script.getProgram()->getSample(0)->name(), "Kick");
    // A script is text and has no chunk, so there is no stream even though the program was loaded.
    EXPECT_FALSE(script.openChunkStream());
    // Outside the import window nothing is loaded.
    RZ9ScriptNode outside(nullptr, nativePath(text, 0));
    EXPECT_TRUE(childNames(outside).empty());

    // A bank written by the sampler loads as the sampler's bank.
    sampler.getProgramPatch(0)->setName("Banked");
    sampler.addZone(sampler.getProgramPatch(0), 0, 127);
    const std::string bankPath = folder.at("all.fxb");
    ASSERT_TRUE(sampler.saveBankFile(VstPath(bankPath.c_str()), nullptr));
    // A second sampler, different from the window's, is the target of the import. The name
    // "Banked" found in it later must therefore have come through the import.
    contentnodetest::ContentSampler other;
    VstBankNode bank(&window.root, nativePath(bankPath, 0));
    CmArray programs;
    programs.setOwnership(CmContainer::kOwned);
    bank.createChildren(programs);
    ASSERT_GE(programs.getCount(), 1);
    auto* banked = cmCast<VstPatchProgramNode>(programs.at(0));
    ASSERT_NE(banked, nullptr);
    EXPECT_EQ(browsertest::nameOf(banked), "Banked");
    // Its program is read from the bank on demand, once.
    VstSamplerPatch* loaded = banked->loadProgram();
    ASSERT_NE(loaded, nullptr);
    EXPECT_STREQ(loaded->getNameText(), "Banked");
    EXPECT_EQ(loaded->getSampleCount(), 1);
    EXPECT_EQ(banked->loadProgram(), loaded);
    CmArray items;
    // The bank is a local object, so the array must not own it and delete it.
    items.setOwnership(CmContainer::kShared);
    items.add(&bank);
    CmArray passedOn;
    ImportOptions options(&other);
    EXPECT_TRUE(bank.importItems(items, passedOn, options));
    items.removeAll();
    EXPECT_STREQ(other.getProgramPatch(0)->getNameText(), "Banked");
    // The list is empty by now, and an import that finds nothing to do reports false.
    EXPECT_FALSE(bank.importItems(items, passedOn, options));
}

// The programs are saved with a sample under Old/Lib, and the whole tree is then renamed to
// Moved/New. The stored sample path no longer exists, but the sample still has the same place
// relative to the bank and program files, and loading has to find it from there.
TEST_F(ProgramNodesTest, AProgramOfABankMovedWithItsSamplesFindsThemBesideIt)
{
    namespace fs = std::filesystem;
    fs::create_directories(folder.at("Old/Lib/Samples"));
    zonetest::writeWave(folder.at("Old/Lib/Samples/low.wav"), 600, 1);
    contentnodetest::ContentSampler sampler;
    sampler.addFileZone(sampler.getProgramPatch(0), folder.at("Old/Lib/Samples/low.wav"));
    sampler.getProgramPatch(0)->setName("Low");
    ASSERT_TRUE(sampler.saveBankFile(VstPath(folder.at("Old/Lib/Piano.fxb").c_str()), nullptr));
    ASSERT_TRUE(sampler.saveProgramFile(VstPath(folder.at("Old/Lib/Low.fxp").c_str()), sampler.getProgramPatch(0)));
    // The rename does not create missing parent folders, so Moved has to exist first.
    fs::create_directories(folder.at("Moved"));
    fs::rename(folder.at("Old"), folder.at("Moved/New"));

    contentnodetest::ContentSampler other;
    contentnodetest::ImportRoot window(&other);
    // The bank's first program, and the program file's own program.
    VstBankNode bank(&window.root, nativePath(folder.at("Moved/New/Lib/Piano.fxb"), 0));
    VstProgramNode file(&window.root, nativePath(folder.at("Moved/New/Lib/Low.fxp"), 0));
    CmArray programs;
    programs.setOwnership(CmContainer::kOwned);
    bank.createChildren(programs);
    ASSERT_GE(programs.getCount(), 1);
    CmArray samples;
    samples.setOwnership(CmContainer::kOwned);
    file.createChildren(samples);
    // Runs the same checks on a program that belongs to a bank and on a program that is a file
    // itself. The cast of the bank's child can fail, which is why the loop starts with a null
    // check.
    for (VstPatchNode* node : {cmCast<VstPatchNode>(programs.at(0)), static_cast<VstPatchNode*>(&file)})
    {
        ASSERT_NE(node, nullptr);
        SCOPED_TRACE(browsertest::nameOf(node));
        ASSERT_NE(node->getRootPath(), nullptr) << "the path the file was saved at";
        VstSamplerPatch* loaded = node->loadProgram();
        ASSERT_NE(loaded, nullptr);
        ASSERT_EQ(loaded->getSampleCount(), 1);
        // The zone must hold the new full path, not the one it was saved with.
        EXPECT_STREQ(loaded->getSample(0)->getSamplePath()->getString(),
                     folder.at("Moved/New/Lib/Samples/low.wav").c_str());
    }
}

}  // namespace

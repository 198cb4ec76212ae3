// Zero-X nodes: a groove file lists its slices, each slice's zone lies on
// its key and marker range, previews from its start whatever the position,
// and selections of slices and groove files import through the Zero-X
// import in rounds.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/containers/arrays/cmarray.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/filetypes/ffiletype.h"
#include "base/object/cmcast.h"
#include "browser/contentnodes/zeroxnodes.h"
#include "browser/filetypes/browserfiletypes.h"
#include "browser/import/importitems.h"
#include "browser/import/importoptions.h"
#include "browser/nodes/noderef.h"
#include "browser/nodes/sampleinfo.h"
#include "browser/tests/contentnodes/contentnodetesthelpers.h"
#include "browser/tests/contentnodes/zeroxtesthelpers.h"
#include "browser/tests/nodes/browsertesthelpers.h"
#include "engine/import/zeroxfile.h"
#include "engine/tests/zones/zonefixtures.h"
#include "engine/zones/vstsample.h"
#include "gui/tests/startup/startuptables.h"
#include "testsupport/tempfolder.h"

using browsertest::nativePath;
using zeroxtest::Groove;

namespace
{

// Lists, previews and imports the slices of generated groove files that all refer to one wave
// file, beat.wav. A groove node reads its markers and makes a slice node for each pair of
// neighbours, and a slice's zone is made through the sampler of the import window above it.
// Because the wave's sample values equal their frame numbers, rendered sound shows where a slice
// began.
class ZeroXNodesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // The 4000 frames reach as far as the highest marker used in these tests, so no slice lies
        // beyond the end of the wave.
        zonetest::writeWave(folder.at("beat.wav"), 4000, 1);
    }

    std::string groove(const std::string& name, const Groove& groove)
    {
        // The caller's groove is constant, so the wave path is set in a copy. The tests can leave
        // that path empty because it is filled in here. Writing a name a second time replaces the
        // file, which the test of a groove that fails to load relies on.
        Groove written = groove;
        written.wavePath = folder.at("beat.wav");
        zeroxtest::writeGroove(folder.at(name), written);
        return folder.at(name);
    }

    // The groove file's node and its slice nodes.
    struct Listed
    {
        NodeRef<ZeroXFileNode> file;
        // Declared after the file node, so the slices are destroyed before their parent.
        CmArray slices;
    };
    void list(Listed& listed, const std::string& path)
    {
        listed.file = NodeRef<ZeroXFileNode>::adopt(new ZeroXFileNode(&window.root, nativePath(path, 0)));
        listed.slices.setOwnership(CmContainer::kOwned);
        listed.file->createChildren(listed.slices);
    }
    static ZeroXSliceNode* slice(Listed& listed, int32_t index)
    {
        // Gives null for a node of another class, which the callers check where the class is in
        // question.
        return cmCast<ZeroXSliceNode>(listed.slices.at(index));
    }

    orvtest::TempFolder folder;
    contentnodetest::ContentSampler sampler;
    contentnodetest::ImportRoot window{&sampler};
};

TEST_F(ZeroXNodesTest, FiveMarkersGiveFourSlicesNamedAfterTheirMarkers)
{
    Listed listed;
    list(listed, groove("Beat.zgr", {{0, 800, 1600, 2400, 3200}, {"Kick", "", "Hat"}, "", -1}));
    EXPECT_STREQ(listed.file->getClassName(), "ZeroXFileNode");
    EXPECT_TRUE(listed.file->isKindOf("FileNode"));
    EXPECT_EQ(listed.file->getChildDepth(), BrowserNode::kNoGrandchildren);
    ASSERT_EQ(listed.slices.getCount(), 4);
    // A marker without a name takes the groove's name and its number counted from 1. Index 1 has
    // an empty name and becomes "Beat 2"; index 3 has none in the list and becomes "Beat 4". The
    // fifth marker only ends the last slice.
    const char* const names[] = {"Kick", "Beat 2", "Hat", "Beat 4"};
    for (int32_t k = 0; k < 4; ++k)
    {
        ZeroXSliceNode* node = slice(listed, k);
        ASSERT_NE(node, nullptr);
        EXPECT_STREQ(node->getName().text(), names[k]);
        EXPECT_EQ(node->getSliceIndex(), k);
        EXPECT_EQ(node->getParent(), listed.file.get());
        EXPECT_EQ(node->getChildDepth(), BrowserNode::kLeaf);
        EXPECT_STREQ(node->getTypeName(), "Sample");
    }
    EXPECT_TRUE(slice(listed, 0)->isKindOf("BrowserNode"));

    // Fewer than two markers give no slice; a groove that does not load
    // gives none either and is read again next time.
    const std::string path = folder.at("Later.zgr");
    // Three bytes are no groove, so the first listing fails to load the file.
    samplefiletest::writeFile(path, {1, 2, 3});
    Listed later;
    list(later, path);
    EXPECT_EQ(later.slices.getCount(), 0);
    groove("Later.zgr", {{100}, {}, "", -1});
    // The same node lists again after the file was replaced. One marker still gives no slice, so
    // the marker count checked below is what proves that the file was read anew.
    later.file->createChildren(later.slices);
    EXPECT_EQ(later.slices.getCount(), 0);
    ASSERT_NE(later.file->getZeroXFile(), nullptr);
    EXPECT_EQ(later.file->getZeroXFile()->getMarkerCount(), 1);
}

TEST_F(ZeroXNodesTest, SliceZonesLieOnBaseKeyPlusIndexBetweenTheirMarkers)
{
    struct Case
    {
        int32_t baseKey;
        int32_t key;
    };
    // Slice 2 lies on the base key plus 2. With -1 the groove sets no base key and 36 is used,
    // which gives 38; with 48 the key is 50.
    for (const Case& c : {Case{-1, 38}, Case{48, 50}})
    {
        SCOPED_TRACE(c.baseKey);
        Listed listed;
        list(listed, groove("Keys.zgr", {{0, 800, 1600, 2400, 3200}, {}, "", c.baseKey}));
        ASSERT_EQ(listed.slices.getCount(), 4);
        VstSample* zone = slice(listed, 2)->getZone();
        ASSERT_NE(zone, nullptr);
        EXPECT_EQ(slice(listed, 2)->getZone(), zone) << "made once";
        const KeyVelocityRange range = zone->getRange();
        EXPECT_EQ(range.lowKey, c.key);
        EXPECT_EQ(range.highKey, c.key);
        EXPECT_EQ(zone->rootKey, c.key);
        EXPECT_EQ(zone->getSampleStart(), 1600.0);
        // The next marker is the end of the zone and does not belong to it, so the information
        // shows 2399 as the last frame.
        EXPECT_EQ(zone->getSampleEnd(), 2400.0);
        // The zone belongs to no program. It serves the preview and the information until an
        // import puts slices into one.
        EXPECT_EQ(zone->getOwnerPatch(), nullptr);

        SampleInfo info;
        ASSERT_TRUE(slice(listed, 2)->getSampleInfo(info));
        EXPECT_EQ(info.channels, 1);
        EXPECT_EQ(info.rangeStart, 1600u);
        EXPECT_EQ(info.rangeEnd, 2399u);
        EXPECT_FALSE(info.loopOn);
    }

    // Outside the import window, or without the wave file, there is no zone.
    RootNode plain(nullptr, "plain");
    ZeroXFileNode outside(&plain, nativePath(folder.at("Keys.zgr"), 0));
    // Built by hand, because the point is the zone and not the listing: the groove is given to the
    // slice directly, and the zone is still refused for want of an import window.
    ZeroXSliceNode orphan(&outside, outside.getZeroXFile(), 0);
    SampleInfo info;
    EXPECT_EQ(orphan.getZone(), nullptr);
    EXPECT_FALSE(orphan.getSampleInfo(info));
    EXPECT_FALSE(orphan.startPreview(&sampler, 0.0, 1.0f, false));
    // Done last, as the cases above need the wave. The slices are still listed, since their
    // markers are in the groove file, but none can make its zone.
    std::filesystem::remove(folder.at("beat.wav"));
    Listed lost;
    list(lost, folder.at("Keys.zgr"));
    ASSERT_EQ(lost.slices.getCount(), 4);
    EXPECT_EQ(slice(lost, 0)->getZone(), nullptr);
}

TEST_F(ZeroXNodesTest, PreviewStartsAtTheSliceWhateverThePosition)
{
    Listed listed;
    list(listed, groove("Play.zgr", {{0, 800, 1600, 2400, 3200}, {}, "", -1}));
    ZeroXSliceNode* node = slice(listed, 2);
    // Position 0.7 of this slice of 800 frames would be frame 2160. The slice has to start at 1600
    // regardless.
    ASSERT_TRUE(node->startPreview(&sampler, 0.7, 0.5f, false));
    EXPECT_EQ(node->getZone()->getSampleStart(), 1600.0);
    // The fixture's frame f holds f; the gain is the volume cubed.
    const std::vector<float> played = contentnodetest::renderLeft(sampler, 4);
    for (int32_t f = 0; f < 4; ++f)
        EXPECT_NEAR(played[size_t(f)], 0.125f * float(1600 + f) / 32768.0f, 1e-7f) << f;
    // Playback ends while the slice node that supplied the zone still exists.
    sampler.stopPreview();
}

// A slice node imports the slices of its own groove and hands the rest to the next round, while a
// groove node imports whole files. Each part reads the results from the same target program, which
// is emptied between them.
TEST_F(ZeroXNodesTest, SelectedSlicesImportPerGrooveAndGroovesImportWhole)
{
    Listed a;
    Listed b;
    list(a, groove("A.zgr", {{0, 800, 1600, 2400, 3200}, {"a0", "a1", "a2", "a3"}, "", -1}));
    list(b, groove("B.zgr", {{0, 2000, 4000}, {"b0"}, "", 60}));
    VstSamplerPatch* target = sampler.getProgramPatch(0);
    ImportOptions options(&sampler);
    options.target = target;

    // Slice 1 of A imports slices 1 and 3 of A and passes B's slice on.
    CmLinkedList selection;
    // Selected in the order a3, b0, a1 on purpose: the import must follow the order in the groove,
    // so a1 comes out before a3.
    selection.append(slice(a, 3));
    selection.append(slice(b, 0));
    selection.append(slice(a, 1));
    CmArray passedOn;
    EXPECT_TRUE(slice(a, 1)->importItems(selection, passedOn, options));
    ASSERT_EQ(passedOn.getCount(), 1);
    EXPECT_EQ(passedOn.at(0), slice(b, 0));
    passedOn.removeAll();
    ASSERT_EQ(target->getSampleCount(), 2);
    EXPECT_STREQ(target->getSample(0)->name(), "a1");
    // Slices keep the key of their index even when others are left out. Indexes 1 and 3 land on 36
    // + 1 = 37 and 36 + 3 = 39, with a gap between them.
    EXPECT_EQ(target->getSample(0)->getRange().lowKey, 37);
    EXPECT_STREQ(target->getSample(1)->name(), "a3");
    EXPECT_EQ(target->getSample(1)->getRange().lowKey, 39);
    char name[VstSamplerPatch::kNameSize] = {};
    target->getName(name);
    EXPECT_STREQ(name, "A");
    // Nothing of its groove among the items: nothing imported.
    CmLinkedList others;
    others.append(slice(b, 0));
    // The foreign slice is passed on even though the result is false, so a caller must look at the
    // passed-on items in either case.
    EXPECT_FALSE(slice(a, 0)->importItems(others, passedOn, options));
    EXPECT_EQ(passedOn.getCount(), 1);
    passedOn.removeAll();

    // The import rounds: A's slices, then B's slice on its own round, added.
    target->removeAll(false);
    // The selection still holds the three slices from above. The returned object is counted and
    // has to be released by hand after the import.
    ImportItems* rounds = ImportItems::ImportItemsFromObjects(selection);
    ASSERT_NE(rounds, nullptr);
    EXPECT_TRUE(rounds->performImport(options));
    rounds->decrementRefCount();
    std::vector<std::string> names;
    for (int32_t k = 0; k < target->getSampleCount(); ++k)
        names.push_back(target->getSample(k)->name());
    // The slice of B is imported in the second round but stands first in the program, and the
    // slices from the first round stay.
    EXPECT_EQ(names, (std::vector<std::string>{"b0", "a1", "a3"}));
    EXPECT_EQ(target->getSample(0)->getRange().lowKey, 60);
    selection.removeAll();

    // Groove file nodes import whole and pass the rest on; true even when
    // none was a groove file.
    target->removeAll(false);
    CmLinkedList files;
    files.append(b.file.get());
    files.append(slice(a, 0));
    // Called on A's node with B's file in the list: what is imported depends on the list and not
    // on the node asked. The two samples are B's two slices, and A's slice is passed on.
    EXPECT_TRUE(a.file->importItems(files, passedOn, options));
    EXPECT_EQ(passedOn.getCount(), 1);
    EXPECT_EQ(target->getSampleCount(), 2);
    passedOn.removeAll();
    CmLinkedList none;
    none.append(slice(a, 0));
    // Unlike a slice node, a groove node reports true when it found nothing to import, so its
    // result does not tell whether the program changed.
    EXPECT_TRUE(a.file->importItems(none, passedOn, options));
    EXPECT_EQ(target->getSampleCount(), 2);
    files.removeAll();
    none.removeAll();
    others.removeAll();
    passedOn.removeAll();
}

// Runs the hook for the other types first, then the groove hook twice, and looks for duplicates
// both in the file type registrations and in the list of node types.
TEST_F(ZeroXNodesTest, StartUpRegistersGrooveFilesOnceAfterTheOtherTypes)
{
    startuptables::runInitializer("VstFileNode");
    startuptables::runInitializer("ZeroXFileNode");
    startuptables::runInitializer("ZeroXFileNode");
    const FFileType& type = browserfiletypes::zeroXFile();
    EXPECT_EQ(FFileType::countRegistrations(&type), 1);
    CmArray& entries = FileNode::getNodeTypes();
    int32_t found = 0;
    for (int32_t k = 0; k < entries.getCount(); ++k)
        if (static_cast<FileTypeDesc*>(entries.at(k))->getFileType() == &type)
            ++found;
    EXPECT_EQ(found, 1);
    FNPath path = FNPath::FNPathFromNative(groove("Typed.zgr", {{0, 100}, {}, "", -1}).c_str(), 0);
    // Goes through the factory with a real groove file, to show that the registered entry leads to
    // the right node class and type name.
    NodeRef<BrowserNode> node = NodeRef<BrowserNode>::adopt(FileNode::createNodeForPath(&window.root, path));
    ASSERT_NE(cmCast<ZeroXFileNode>(node.get()), nullptr);
    EXPECT_STREQ(node->getTypeName(), "Zero-X Groove File");
}

}  // namespace

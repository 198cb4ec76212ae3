// The program tree node: zone order, children, programs, paths, the
// post-order zone walk, removal and reset, flags and the racks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/object/cmref.h"
#include "effects/racks/vseffectslots.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/samplepool/vstsamplespool.h"
#include "engine/tests/programs/patchfixtures.h"
#include "engine/voices/voicegroup.h"
#include "engine/zones/vstsample.h"
#include "plugin/streams/vstpath.h"

namespace
{

using patchtest::TestSampler;
using patchtest::walk;

// The insertion rule: addSample reads the zone's sortIndex as the wanted position, then renumbers
// the whole list, so afterwards sortIndex equals the position. Each zone's name keeps the index it
// asked for, which is how the walk can still show where every zone ended up.
TEST(VstSamplerPatch, ZoneOrderAndLimits)
{
    TestSampler sampler;
    VstSamplerPatch* program = sampler.addProgram("Piano");
    std::vector<VstSample*> zones;
    for (int32_t index : {5, 1, 3, 0, 1})
    {
        VstSample* zone = sampler.pool->createSample(program);
        zone->sortIndex = index;
        zone->setName(std::to_string(index).c_str());
        program->addSample(zone);
        zones.push_back(zone);
    }
    // Adding a zone that is already in the list changes nothing: the count stays at 5.
    program->addSample(zones[0]);
    ASSERT_EQ(program->getSampleCount(), 5);
    // 5, 1, 3 are appended (each at or above the count); 0 goes first; the
    // second 1 goes before the zone then numbered 1.
    EXPECT_EQ(walk(program), "0 1 5 1 3 ");
    for (int32_t k = 0; k < 5; ++k)
        EXPECT_EQ(program->getSample(k)->sortIndex, k);
    // Both ends are checked: index 5 is one past the last zone and -1 is below the first, and each
    // answers null.
    EXPECT_EQ(program->getSample(5), nullptr);
    EXPECT_EQ(program->getSample(-1), nullptr);
    // Removal with true also gives the zone back to the pool, whose count falls from 5 to 4 along
    // with the program's. The pointer in zones[2] must not be used after this.
    program->removeSample(zones[2], true);
    EXPECT_EQ(program->getSampleCount(), 4);
    EXPECT_EQ(sampler.pool->getZoneCount(), 4);
}

// Builds root > Piano > (Folder 1 > Folder 1, Folder 2) and uses this one tree for lookups, paths,
// walks and removal. The steps build on each other: renames change which paths match, and the
// removals at the end rely on the zones added before them.
TEST(VstSamplerPatch, TreeProgramsPathsAndWalk)
{
    TestSampler sampler;
    VstSamplerPatch* piano = sampler.addProgram("Piano");
    VstSamplerPatch* layer1 = piano->addChildFolder();
    VstSamplerPatch* layer2 = piano->addChildFolder();
    VstSamplerPatch* deep = layer1->addChildFolder();
    // The default name counts within the parent only, so layer2 is "Folder 2" while deep, the
    // first child of layer1, is "Folder 1" just like its parent.
    EXPECT_STREQ(layer2->getNameText(), "Folder 2");
    layer2->setName("Layer 2");

    // getProgram climbs to the node just below the root, however deep it starts. A program answers
    // itself, and so does the root, which has no program above it.
    EXPECT_EQ(deep->getProgram(), piano);
    EXPECT_EQ(piano->getProgram(), piano);
    EXPECT_EQ(sampler.root->getProgram(), sampler.root.get());
    EXPECT_TRUE(piano->containsChild(deep, true));
    EXPECT_FALSE(piano->containsChild(deep, false));
    EXPECT_EQ(piano->getChild(2), nullptr);

    // The path begins with the program's name; the root is left out.
    VstPath path;
    deep->getPath(path);
    EXPECT_STREQ(path.getString(), "Piano/Folder 1/Folder 1");
    // A path may start with the searching patch's own name or directly with a child's name, and
    // the empty part in "Piano//Folder 1" is skipped. "Other" is neither the own name nor a child,
    // so it finds nothing, and "Layer 2/None" answers null rather than the part that did match.
    const struct
    {
        VstSamplerPatch* from;
        const char* path;
        VstSamplerPatch* want;
    } finds[] = {
        {piano, "Piano/Layer 2", layer2},  {piano, "Layer 2", layer2},       {piano, "Piano//Folder 1/Folder 1", deep},
        {piano, "Other/Layer 2", nullptr}, {piano, "Layer 2/None", nullptr},
    };
    for (const auto& f : finds)
        EXPECT_EQ(f.from->findPatchByPath(f.path), f.want) << f.path;
    // A patch named "Default" accepts a foreign first part in place of its own name, so
    // "Anything/Layer 2" now resolves where "Other/Layer 2" failed under the name "Piano".
    piano->setName("Default");
    EXPECT_EQ(piano->findPatchByPath("Anything/Layer 2"), layer2);

    // The zones are added in a different order from the one expected, so the result shows tree
    // order: the deepest folder d1, its parent's a1, then b1 and b2, and the program's own p1
    // last.
    sampler.addZone(piano, "p1");
    sampler.addZone(deep, "d1");
    sampler.addZone(layer1, "a1");
    sampler.addZone(layer2, "b1");
    sampler.addZone(layer2, "b2");
    EXPECT_EQ(walk(piano), "d1 a1 b1 b2 p1 ");
    EXPECT_EQ(walk(layer2), "b1 b2 ");
    EXPECT_EQ(walk(sampler.root.get()), "d1 a1 b1 b2 p1 ");

    // Zones reach their program's voice groups.
    VstSample* zone = deep->getSample(0);
    // The zone stores only a group number. The group itself is looked up in the program two levels
    // up, not in the folder that holds the zone; its 16 voices are the default limit, and group
    // number 16 is already out of range.
    zone->voiceGroup = 4;
    EXPECT_EQ(zone->getVoiceGroup(), piano->getVoiceGroup(4));
    EXPECT_EQ(zone->getVoiceCount(), 16);
    EXPECT_EQ(piano->getVoiceGroup(16), nullptr);

    // The root refuses to give up a program, so its child count stays 1. A folder does go, and
    // takes its subtree along: both a1 and d1 vanish from the walk.
    sampler.root->removeChild(piano);
    EXPECT_EQ(sampler.root->getChildCount(), 1);
    piano->removeChild(layer1);
    EXPECT_EQ(walk(piano), "b1 b2 p1 ");
}

TEST(VstSamplerPatch, TablesAreBoundedAndFoldersNumberedByCount)
{
    TestSampler sampler;
    VstSamplerPatch* program = sampler.addProgram("Piano");
    for (int32_t k = 0; k < VstSamplerPatch::kMaxSamples; ++k)
        sampler.addZone(program, "z");
    // The zone is made without a patch because the full table will refuse it. Since addSample does
    // not take it, the test has to hand it back to the pool itself.
    VstSample* extra = sampler.pool->createSample(nullptr);
    program->addSample(extra);
    EXPECT_EQ(program->getSampleCount(), VstSamplerPatch::kMaxSamples);
    EXPECT_EQ(program->indexOfSample(extra), -1);
    sampler.pool->destroySample(extra);

    VstSamplerPatch* first = program->addChildFolder();
    VstSamplerPatch* second = program->addChildFolder();
    EXPECT_STREQ(first->getNameText(), "Folder 1");
    EXPECT_STREQ(second->getNameText(), "Folder 2");
    EXPECT_EQ(first->getRoot(), sampler.root.get());
    // Folder names are not unique. With the first folder gone the count is 1, so the next one is
    // called "Folder 2" although second already has that name. Code that finds folders by name has
    // to allow for this.
    program->removeChild(first);
    EXPECT_STREQ(program->addChildFolder()->getNameText(), "Folder 2");
    while (program->getChildCount() < VstSamplerPatch::kMaxChildren)
        ASSERT_NE(program->addChildFolder(), nullptr);
    // A full child table makes addChildFolder answer null, so callers must check the result before
    // using it.
    EXPECT_EQ(program->addChildFolder(), nullptr);

    // A new folder takes the key-zone and wave view states of its parent.
    VstSamplerPatch* folder = second;
    folder->viewStates[0].zoomX = 0.125;
    folder->viewStates[1].positionY = 0.5;
    // View state 2 is not inherited: the inner folder keeps the default zoom of 1.0 instead of
    // taking 3.0.
    folder->viewStates[2].zoomX = 3.0;
    VstSamplerPatch* inner = folder->addChildFolder();
    EXPECT_EQ(inner->viewStates[0].zoomX, 0.125);
    EXPECT_EQ(inner->viewStates[1].positionY, 0.5);
    EXPECT_EQ(inner->viewStates[2].zoomX, 1.0);
}

TEST(VstSamplerPatch, ChildQueriesAndTreeIndexes)
{
    TestSampler sampler;
    VstSamplerPatch* program = sampler.addProgram("Piano");
    VstSamplerPatch* a = program->addChildFolder();
    VstSamplerPatch* b = program->addChildFolder();
    VstSamplerPatch* deep = b->addChildFolder();
    EXPECT_EQ(program->getNextChild(a), b);
    EXPECT_EQ(program->getNextChild(b), nullptr);
    // deep is a grandchild, not a direct child of program. A node that is not among the children
    // gives the first child, not null.
    EXPECT_EQ(program->getNextChild(deep), a);

    EXPECT_EQ(program->findSelectedChild(), nullptr);
    // The return value tells whether the flag changed, so setting it a second time answers false.
    EXPECT_TRUE(deep->setFolderSelected(true));
    EXPECT_FALSE(deep->setFolderSelected(true));
    EXPECT_EQ(program->findSelectedChild(), deep);
    // With both b and deep selected, the search meets the parent first. Folders are thus searched
    // from the top down, while the zone walk visits children before their parent.
    b->setFolderSelected(true);
    EXPECT_EQ(program->findSelectedChild(), b);

    sampler.addZone(program, "p0");
    sampler.addZone(a, "a0");
    sampler.addZone(deep, "d0");
    sampler.addZone(deep, "d1");
    EXPECT_EQ(program->getTotalSampleCount(), 4);
    // Children first, depth first, then the own zones.
    const char* order[] = {"a0", "d0", "d1", "p0"};
    for (int32_t k = 0; k < 4; ++k)
    {
        // Each call gets a fresh copy of the index, so the loop counter stays intact whatever the
        // call does to its argument.
        int32_t index = k;
        VstSample* zone = program->getSampleInTree(index);
        ASSERT_NE(zone, nullptr) << k;
        EXPECT_STREQ(zone->name(), order[k]);
    }
    int32_t past = 4;
    EXPECT_EQ(program->getSampleInTree(past), nullptr);
    // With true the search goes down into the folders and finds d0 in deep. With false only b's
    // own zones count, and it has none.
    EXPECT_STREQ(b->getFirstSample(true)->name(), "d0");
    EXPECT_EQ(b->getFirstSample(false), nullptr);

    // The key-switch step is the program's, from any node of it.
    deep->setKeySwitchStep(3);
    EXPECT_EQ(program->getKeySwitchStep(), 3);
    EXPECT_EQ(a->getKeySwitchStep(), 3);

    // A replaced child is handed back; the new one joins the tree.
    CmRef<VstSamplerPatch> loose = CmRef<VstSamplerPatch>::adopt(new VstSamplerPatch(&sampler, nullptr, "Loose"));
    // replaceChild returns the old child together with the reference the tree held, so it is
    // adopted here and released at the end of the test.
    CmRef<VstSamplerPatch> old = CmRef<VstSamplerPatch>::adopt(program->replaceChild(0, loose.get()));
    // The tree now points to the new child, but loose still owns the only reference. This adds the
    // one that belongs to the tree; without it both owners would release the same reference.
    loose->incrementRefCount();
    EXPECT_EQ(old.get(), a);
    EXPECT_EQ(loose->getParent(), program);
    EXPECT_EQ(loose->getRoot(), sampler.root.get());
    // Only positions 0 and 1 exist, so position 2 replaces nothing and there is no old child to
    // hand back.
    EXPECT_EQ(program->replaceChild(2, loose.get()), nullptr);
}

TEST(VstSamplerPatch, ImportTargetsAreThePatchesThatAcceptZones)
{
    TestSampler sampler;
    VstSamplerPatch* empty = sampler.addProgram("Empty");
    VstSamplerPatch* folders = sampler.addProgram("Folders");
    VstSamplerPatch* layers = sampler.addProgram("Layers");
    // A program laid out in folders: its zones belong in the folders.
    VstSamplerPatch* outer = folders->addChildFolder();
    VstSamplerPatch* inner = outer->addChildFolder();
    VstSamplerPatch* second = folders->addChildFolder();
    // A program with zones of its own beside its folders.
    sampler.addZone(layers, "piano");
    VstSamplerPatch* layer = layers->addChildFolder();
    sampler.addZone(layer, "noise");

    // A patch accepts zones when it is not the root, has room in its table, and either holds zones
    // already or has no folders. So outer, with a folder and no zones, refuses, while layers
    // accepts through its own zone despite its folder.
    EXPECT_FALSE(sampler.root->acceptsZones());
    EXPECT_TRUE(empty->acceptsZones());
    EXPECT_FALSE(folders->acceptsZones());
    EXPECT_FALSE(outer->acceptsZones());
    EXPECT_TRUE(inner->acceptsZones());
    EXPECT_TRUE(layers->acceptsZones());
    EXPECT_TRUE(layer->acceptsZones());

    // Depth first: the folder below the first folder comes before the
    // second folder; the patch itself is never the answer.
    EXPECT_EQ(folders->findChildAcceptingZones(), inner);
    // layers accepts zones itself, yet the answer is its folder, because only the nodes below are
    // considered. For the same reason a patch without children answers null.
    EXPECT_EQ(layers->findChildAcceptingZones(), layer);
    EXPECT_EQ(empty->findChildAcceptingZones(), nullptr);
    EXPECT_EQ(inner->findChildAcceptingZones(), nullptr);
    EXPECT_EQ(sampler.root->findChildAcceptingZones(), empty);

    // A full zone table takes no more; the next folder does.
    for (int32_t k = 0; k < VstSamplerPatch::kMaxSamples; ++k)
        sampler.addZone(inner, "z");
    EXPECT_FALSE(inner->acceptsZones());
    // With inner full and outer still refusing, the same search moves on to the second folder.
    EXPECT_EQ(folders->findChildAcceptingZones(), second);
}

TEST(VstSamplerPatch, FlagsAndRacksMadeOnDemand)
{
    TestSampler sampler;
    VstSamplerPatch* program = sampler.addProgram("Piano");
    VstSamplerPatch* folder = program->addChildFolder();
    // The second argument decides whether the folders below follow. Expanding reaches the child,
    // hiding stays on the program, and each has its own bit, so the program's viewFlags hold both.
    program->setExpanded(true, true);
    program->setHidden(true, false);
    EXPECT_TRUE(folder->isExpanded());
    EXPECT_FALSE(folder->isHidden());
    EXPECT_EQ(program->viewFlags, VstSamplerPatch::kHiddenFlag | VstSamplerPatch::kExpandedFlag);
    folder->setZoneViewFlag(true, false);
    EXPECT_TRUE(folder->getZoneViewFlag());
    program->setExpanded(false, true);
    EXPECT_FALSE(folder->isExpanded());

    // These getters make their object only when asked with true. With false they just look, so
    // null means that nothing has been made yet.
    EXPECT_EQ(folder->getAlternate(false), nullptr);
    EXPECT_NE(folder->getAlternate(true), nullptr);
    EXPECT_EQ(folder->getPitchPattern(false), nullptr);
    EXPECT_NE(folder->getPitchPattern(true), nullptr);
    EXPECT_EQ(folder->getSendEffectSlots(false), nullptr);
    VsEffectSlots* sends = folder->getSendEffectSlots(true);
    ASSERT_NE(sends, nullptr);
    EXPECT_EQ(sends->getSendCount(), 0);

    // An empty patch shows no insert rack unless forced.
    VsEffectSlots* inserts = folder->getInsertEffectSlots(true, false);
    ASSERT_NE(inserts, nullptr);
    // A new insert rack has four slots and four sends, with output 0 assigned and output 1
    // unassigned, unlike the send rack, which begins without sends.
    EXPECT_EQ(inserts->getSlotCount(), 4);
    EXPECT_EQ(inserts->getSendCount(), 4);
    EXPECT_EQ(inserts->getOutputAssignment(0), 0);
    EXPECT_EQ(inserts->getOutputAssignment(1), VsEffectSlots::kNoOutput);
    // The rack exists by now, but the folder has no zones, so a plain lookup hides it. Forcing
    // returns the same object, and adding one zone makes it visible without force.
    EXPECT_EQ(folder->getInsertEffectSlots(false, false), nullptr);
    EXPECT_EQ(folder->getInsertEffectSlots(false, true), inserts);
    sampler.addZone(folder, "z");
    EXPECT_EQ(folder->getInsertEffectSlots(false, false), inserts);
}

// Sets values away from their defaults, then shows which ones clear and deleteZones reset and
// which they leave. The two programs added first put Piano in the third slot, which decides its
// later name.
TEST(VstSamplerPatch, ClearAndDeleteZonesKeepOrResetWhatTheySay)
{
    TestSampler sampler;
    sampler.addProgram("Organ");
    sampler.addProgram("Strings");
    VstSamplerPatch* program = sampler.addProgram("Piano");
    program->addChildFolder();
    sampler.addZone(program, "z");
    program->getAlternate(true);
    program->category = 7;
    program->subCategory = 2;
    program->viewFlags = VstSamplerPatch::kExpandedFlag;
    program->volume = 0.5f;
    program->viewStates[0].zoomX = 9.0;
    program->viewStates[5].zoomX = 9.0;
    program->getVoiceGroup(3)->maxVoices = 2;
    program->getVoiceGroup(3)->stealMode = 0;

    // clear empties the patch and resets name, volume, view state 0 and each group's voice limit.
    // View state 5, the steal mode, the category and the view flags survive, so callers who want
    // those reset must do it themselves.
    program->clear(false);
    EXPECT_EQ(program->getSampleCount(), 0);
    EXPECT_EQ(program->getChildCount(), 0);
    EXPECT_EQ(program->getAlternate(false), nullptr);
    EXPECT_STREQ(program->getNameText(), "Default");
    EXPECT_EQ(program->volume, 1.0f);
    EXPECT_EQ(program->viewStates[0].zoomX, 0.5);
    EXPECT_EQ(program->viewStates[5].zoomX, 9.0);
    EXPECT_EQ(program->getVoiceGroup(3)->maxVoices, 16);
    EXPECT_EQ(program->getVoiceGroup(3)->stealMode, 0);
    EXPECT_EQ(program->category, 7);
    EXPECT_EQ(program->viewFlags, VstSamplerPatch::kExpandedFlag);

    // Deleting everything of a slot names it after its position.
    sampler.addZone(program, "z");
    program->getInsertEffectSlots(true, false)->setSendLevel(0, 0.5f);
    program->deleteZones(false);
    EXPECT_STREQ(program->getNameText(), "Program 3");
    // Exactly one rename is announced. The earlier clear also changed the name, to "Default", but
    // reported nothing to the sampler.
    EXPECT_EQ(sampler.renames, std::vector<std::string>{"Program 3"});
    // deleteZones goes further than clear and resets the category, but the subcategory keeps its
    // 2.
    EXPECT_EQ(program->category, 0);
    EXPECT_EQ(program->subCategory, 2);
    EXPECT_GT(sampler.changes, 0);

    // An unparented patch becomes "Default".
    CmRef<VstSamplerPatch> loose = CmRef<VstSamplerPatch>::adopt(new VstSamplerPatch(&sampler, nullptr, "Loose"));
    // Without a parent there is no slot position to build a name from.
    loose->deleteZones(false);
    EXPECT_STREQ(loose->getNameText(), "Default");
}

TEST(VstSamplerPatch, SelectedZonesAndFoldersAreDeletedButNoProgramSlot)
{
    TestSampler sampler;
    VstSamplerPatch* program = sampler.addProgram("Piano");
    VstSamplerPatch* keep = program->addChildFolder();
    VstSamplerPatch* drop = program->addChildFolder();
    VstSample* z1 = sampler.addZone(program, "z1");
    sampler.addZone(program, "z2");
    VstSample* z3 = sampler.addZone(program, "z3");
    VstSample* k1 = sampler.addZone(keep, "k1");
    sampler.addZone(keep, "k2");
    sampler.addZone(drop, "d1");
    // z1 and z3 lie on both sides of z2, so removal has to cope with positions that shift as zones
    // go; k1 sits in a folder that itself stays.
    for (VstSample* zone : {z1, z3, k1})
        zone->zoneFlags |= VstSampleParameters::kSelected;
    drop->setFolderSelected(true);
    // The sampler also points to k1 as its current zone. That pointer must be cleared when the
    // zone is freed, or it would refer to a zone that is gone.
    sampler.selected = k1;

    program->removeSelected(true);
    EXPECT_EQ(patchtest::ownZones(program), "z2 ");
    EXPECT_EQ(patchtest::ownZones(keep), "k2 ");
    // The selected folder goes with everything in it, d1 included, though d1 was not selected. Six
    // zones minus z1, z3, k1 and d1 leaves the two counted in the pool.
    EXPECT_EQ(program->getChildCount(), 1);
    EXPECT_EQ(sampler.selected, nullptr);
    EXPECT_GE(sampler.keyTableDrops, 1);
    EXPECT_GE(sampler.refreshes, 3);
    EXPECT_EQ(sampler.pool->getZoneCount(), 2);

    // The program slots stay whatever is asked of the root.
    program->setFolderSelected(true);
    sampler.root->deleteSelectedChildren(true);
    sampler.root->removeChild(program);
    EXPECT_EQ(sampler.root->getChildCount(), 1);

    // Freeing every zone frees the selected one last and unselects it.
    sampler.selected = program->getSample(0);
    // Only the program's own zones are freed: the one left in the pool is k2 in the folder.
    program->removeAllSamples(false);
    EXPECT_EQ(sampler.selected, nullptr);
    EXPECT_EQ(sampler.pool->getZoneCount(), 1);
}

}  // namespace

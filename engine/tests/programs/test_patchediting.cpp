// The key-zone commands of the program tree: layout, selection, mute and
// solo, order, splits and one folder per zone.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/programs/vstsamplerpatch.h"
#include "engine/tests/programs/patchfixtures.h"
#include "engine/zones/vstsample.h"

namespace
{

using patchtest::ownZones;
using patchtest::TestSampler;

// Counts the command frame the tree asks of the engine.
struct CommandSampler : TestSampler
{
    // Snapshots and locks are running totals, while depth is the number of locks still open. A
    // balanced command brings depth back to 0, and a value above 0 means that the zone lists are
    // closed to others at that moment.
    int32_t snapshots = 0;
    int32_t locks = 0;
    int32_t depth = 0;
    int32_t changesWhileLocked = 0;
    void takeUndoSnapshot(VstSamplerPatch*) override { ++snapshots; }
    void lockZoneEdits() override
    {
        ++locks;
        ++depth;
    }
    void unlockZoneEdits() override { --depth; }
    void patchChanged(VstSamplerPatch* patch, bool reload) override
    {
        // Looks at depth at the time of the call, so a patchChanged that comes after the unlock is
        // not counted. The base class still gets the call.
        changesWhileLocked += depth > 0 ? 1 : 0;
        TestSampler::patchChanged(patch, reload);
    }
};

struct Range
{
    int32_t lowKey, highKey, lowVelocity, highVelocity;
    // Compares all four limits. EXPECT_EQ needs it to compare whole vectors of ranges.
    bool operator==(const Range&) const = default;
};

// Lets a failed comparison print readable ranges, for example 60..61/0..127. It has to be in the
// namespace of Range for the test library to find it.
std::ostream& operator<<(std::ostream& out, const Range& r)
{
    return out << r.lowKey << ".." << r.highKey << "/" << r.lowVelocity << ".." << r.highVelocity;
}

// Adds the zone first and then sets its range, replacing whatever the fixture gave it. The
// selection bit is or-ed in, so other flags are kept.
VstSample* addRanged(TestSampler& sampler, VstSamplerPatch* patch, const Range& r, bool selected, const char* name)
{
    VstSample* zone = sampler.addZone(patch, name);
    zone->setRange(KeyVelocityRange(r.lowKey, r.highKey, r.lowVelocity, r.highVelocity));
    if (selected)
        zone->zoneFlags |= VstSampleParameters::kSelected;
    return zone;
}

// Lists the patch's own zones in list order, without those of its folders. A comparison with it
// therefore checks the order as well as the limits.
std::vector<Range> ranges(const VstSamplerPatch* patch)
{
    std::vector<Range> out;
    for (int32_t k = 0; k < patch->getSampleCount(); ++k)
    {
        const VstSample* z = patch->getSample(k);
        out.push_back({z->lowKey, z->highKey, z->lowVelocity, z->highVelocity});
    }
    return out;
}

struct LayoutCase
{
    const char* name;
    std::vector<Range> zones;
    // Needs one entry for each zone, because the test indexes it with the zone's position.
    std::vector<bool> selected;
    std::function<void(VstSamplerPatch*)> command;
    // In list order after the command. Sorting moves zones and splitting adds some, so an entry
    // need not belong to the zone at the same position above.
    std::vector<Range> expected;
};

TEST(PatchEditing, LayoutCommandsPlaceTheSelectedZones)
{
    // The lambda captures the array by value, so the stored command has its own copy of the two
    // keys.
    const int32_t keys[2] = {10, 20};
    // Some results need explaining. An unselected zone uses up no place in a chromatic layout, so
    // the third zone gets 127 right after 126. Three velocity layers end at 127 * k / 3 rounded
    // down: 42, 84 and 127. Filling gives the whole gap 46..49 to the lower zone, while expanding
    // shares it, up to 47 and from 48. A split puts the new upper part at the front of the list
    // and leaves the lower part in place.
    const std::vector<LayoutCase> cases = {
        {"chromatic from 60, width 2",
         {{0, 0, 0, 127}, {5, 9, 0, 127}, {100, 127, 0, 127}},
         {true, true, true},
         [](VstSamplerPatch* p) { p->mapChromatic(60, 2, true); },
         {{60, 61, 0, 127}, {62, 63, 0, 127}, {64, 65, 0, 127}}},
        {"chromatic width 0 counts as 1, unselected stays",
         {{0, 0, 0, 127}, {3, 3, 0, 127}, {0, 0, 0, 127}},
         {true, false, true},
         [](VstSamplerPatch* p) { p->mapChromatic(126, 0, true); },
         {{126, 126, 0, 127}, {3, 3, 0, 127}, {127, 127, 0, 127}}},
        {"white keys from 60",
         {{0, 0, 0, 127}, {0, 0, 0, 127}, {0, 0, 0, 127}, {0, 0, 0, 127}},
         {true, true, true, true},
         [](VstSamplerPatch* p) { p->mapOnWhiteKeys(60, true); },
         {{60, 60, 0, 127}, {62, 62, 0, 127}, {64, 64, 0, 127}, {65, 65, 0, 127}}},
        {"black keys from 61",
         {{0, 0, 0, 127}, {0, 0, 0, 127}, {0, 0, 0, 127}, {0, 0, 0, 127}},
         {true, true, true, true},
         [](VstSamplerPatch* p) { p->mapOnBlackKeys(61, true); },
         {{61, 61, 0, 127}, {63, 63, 0, 127}, {66, 66, 0, 127}, {68, 68, 0, 127}}},
        {"velocity over three zones",
         {{0, 0, 5, 6}, {0, 0, 5, 6}, {0, 0, 5, 6}},
         {true, true, true},
         [keys](VstSamplerPatch* p) { p->mapVelocity(keys, true); },
         {{10, 20, 0, 42}, {10, 20, 43, 84}, {10, 20, 85, 127}}},
        {"fill gaps by pitch",
         {{40, 45, 0, 127}, {50, 55, 0, 127}},
         {true, true},
         [](VstSamplerPatch* p) { p->fillGaps(0, true); },
         {{0, 49, 0, 127}, {50, 127, 0, 127}}},
        {"the up step never looks at key 127",
         {{100, 110, 0, 127}, {127, 127, 0, 127}},
         {true, false},
         [](VstSamplerPatch* p) { p->fillGaps(0, true); },
         {{0, 127, 0, 127}, {127, 127, 0, 127}}},
        {"the down step sees key 0",
         {{5, 10, 0, 127}, {0, 0, 0, 127}},
         {true, false},
         [](VstSamplerPatch* p) { p->fillGaps(0, true); },
         {{1, 127, 0, 127}, {0, 0, 0, 127}}},
        {"fill gaps by velocity",
         {{40, 45, 10, 20}, {40, 45, 60, 70}},
         {true, true},
         [](VstSamplerPatch* p) { p->fillGaps(1, true); },
         {{40, 45, 0, 59}, {40, 45, 60, 127}}},
        {"expand",
         {{40, 45, 0, 127}, {50, 55, 0, 127}},
         {true, true},
         [](VstSamplerPatch* p) { p->expandKeyRanges(true); },
         {{0, 47, 0, 127}, {48, 127, 0, 127}}},
        {"sort by pitch, then low velocity",
         {{60, 60, 0, 127}, {40, 40, 64, 127}, {50, 50, 0, 127}, {40, 40, 0, 63}},
         {false, false, false, false},
         [](VstSamplerPatch* p) { p->reorderZones(); },
         {{40, 40, 0, 63}, {40, 40, 64, 127}, {50, 50, 0, 127}, {60, 60, 0, 127}}},
        {"split at 64; a zone starting there stays whole",
         {{60, 70, 0, 127}, {64, 70, 0, 127}},
         {false, false},
         [](VstSamplerPatch* p) { p->splitSamples(64, 0, 0, true); },
         {{64, 70, 0, 127}, {60, 63, 0, 127}, {64, 70, 0, 127}}},
        {"split by velocity",
         {{60, 70, 0, 127}},
         {false},
         [](VstSamplerPatch* p) { p->splitSamples(0, 100, 2, true); },
         {{60, 70, 100, 127}, {60, 70, 0, 99}}},
    };
    // Each case gets a sampler of its own, so selection and order cannot carry over. The command
    // runs once all zones are in place, because the layouts depend on the neighbours.
    for (const LayoutCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestSampler sampler;
        VstSamplerPatch* program = sampler.addProgram("P");
        for (size_t k = 0; k < c.zones.size(); ++k)
            addRanged(sampler, program, c.zones[k], c.selected[k], "z");
        c.command(program);
        EXPECT_EQ(ranges(program), c.expected);
    }
}

TEST(PatchEditing, ChildFoldersStartTheirLayoutAtTheSameKeyUnderOneSnapshotAndGate)
{
    CommandSampler sampler;
    VstSamplerPatch* program = sampler.addProgram("P");
    VstSamplerPatch* folder = program->addChildFolder();
    addRanged(sampler, program, {0, 0, 0, 127}, true, "a");
    addRanged(sampler, folder, {0, 0, 0, 127}, true, "b");
    addRanged(sampler, folder, {0, 0, 0, 127}, true, "c");
    program->mapChromatic(60, 2, true);
    // Its own zone takes 60..61, and the folder below starts at 60 again instead of going on at
    // 62. Inside the folder the zones do follow each other.
    EXPECT_EQ(ranges(program), (std::vector<Range>{{60, 61, 0, 127}}));
    EXPECT_EQ(ranges(folder), (std::vector<Range>{{60, 61, 0, 127}, {62, 63, 0, 127}}));
    // The folder is laid out by the same command, yet undo and lock are requested once for the
    // whole tree. A snapshot for each folder would split one user action into several undo steps.
    EXPECT_EQ(sampler.snapshots, 1);
    EXPECT_EQ(sampler.locks, 1);
    EXPECT_EQ(sampler.depth, 0);
    // Exactly one change notice has to arrive while the lock is held. If it came after the unlock,
    // others could see new ranges with old zone lists.
    EXPECT_EQ(sampler.changesWhileLocked, 1) << "the zone lists are rebuilt before the gate opens";

    // A child's call (no snapshot) leaves the frame to its caller.
    folder->mapChromatic(30, 1, false);
    EXPECT_EQ(sampler.snapshots, 1);
    EXPECT_EQ(sampler.locks, 1);
}

TEST(PatchEditing, MapVelocityAbove128ZonesDoesNothing)
{
    TestSampler sampler;
    VstSamplerPatch* program = sampler.addProgram("P");
    // One zone more than there are velocity values from 0 to 127, so they could not all have a
    // layer of their own.
    for (int32_t k = 0; k < 129; ++k)
        addRanged(sampler, program, {1, 2, 30, 40}, true, "z");
    const int32_t keys[2] = {10, 20};
    program->mapVelocity(keys, true);
    // The keys are checked too: the command must give up before it writes anything, not after
    // setting 10..20.
    for (const Range& r : ranges(program))
        ASSERT_EQ(r, (Range{1, 2, 30, 40}));
}

TEST(PatchEditing, RectangleSelectionTestsVelocityInclusivelyOrStrictly)
{
    TestSampler sampler;
    VstSamplerPatch* program = sampler.addProgram("P");
    // Low velocity 80 meets the rectangle's high velocity 80.
    VstSample* edge = addRanged(sampler, program, {60, 62, 80, 127}, false, "edge");
    VstSample* inside = addRanged(sampler, program, {60, 62, 10, 20}, false, "inside");
    VstSample* outside = addRanged(sampler, program, {90, 92, 10, 20}, true, "outside");

    // The test includes the limits here, so edge counts as hit although it shares just velocity 80
    // with the rectangle. The outside zone was selected before and is left alone, which makes
    // three.
    EXPECT_TRUE(program->selectSamplesInRect(50, 70, 0, 80, true));
    EXPECT_EQ(program->countSelectedSamples(), 3);
    EXPECT_TRUE(edge->zoneFlags & VstSampleParameters::kSelected);

    // With the same rectangle the comparison is strict: 80 is not below 80, so edge falls outside
    // and loses its selection.
    program->selectOnlySamplesInRect(50, 70, 0, 80, true);
    EXPECT_FALSE(edge->zoneFlags & VstSampleParameters::kSelected);
    EXPECT_TRUE(inside->zoneFlags & VstSampleParameters::kSelected);
    EXPECT_FALSE(outside->zoneFlags & VstSampleParameters::kSelected) << "zones outside take the opposite";

    // Hidden folders are passed over when selecting.
    VstSamplerPatch* hidden = program->addChildFolder();
    VstSample* hiddenZone = addRanged(sampler, hidden, {60, 62, 10, 20}, false, "h");
    hidden->setHidden(true, false);
    program->selectAll();
    EXPECT_FALSE(hiddenZone->zoneFlags & VstSampleParameters::kSelected);
    EXPECT_FALSE(hidden->isFolderSelected());
    program->invertSampleSelection();
    // selectAll had selected the three visible zones and passed over the hidden one. Inverting
    // reaches hidden folders as well, so the three are cleared and the hidden zone is the one
    // counted.
    EXPECT_EQ(program->countSelectedSamples(), 1);
}

TEST(PatchEditing, SoloMutesTheOthersThenUnmutesAll)
{
    TestSampler sampler;
    VstSamplerPatch* program = sampler.addProgram("P");
    VstSample* a = addRanged(sampler, program, {0, 1, 0, 127}, false, "a");
    VstSample* b = addRanged(sampler, program, {0, 1, 0, 127}, false, "b");
    VstSample* c = addRanged(sampler, program, {0, 1, 0, 127}, false, "c");
    // Without a zone the command must change nothing, not mute the whole program.
    program->toggleSolo(nullptr);
    EXPECT_FALSE(program->hasMutedSamples());
    program->toggleSolo(b);
    // Bit 0 of muteWord is the mute state; the tests mask it so that other bits in the word do not
    // matter.
    EXPECT_EQ(a->muteWord & 1u, 1u);
    EXPECT_EQ(b->muteWord & 1u, 0u);
    EXPECT_EQ(c->muteWord & 1u, 1u);
    // The same call a second time finds the others muted already and releases them all, so no
    // separate solo state has to be kept.
    program->toggleSolo(b);
    EXPECT_FALSE(program->hasMutedSamples());

    // Mute of the selection: sub-folders follow whole.
    VstSamplerPatch* folder = program->addChildFolder();
    VstSample* d = addRanged(sampler, folder, {0, 1, 0, 127}, false, "d");
    a->zoneFlags |= VstSampleParameters::kSelected;
    program->setSamplesMuted(true, true);
    EXPECT_EQ(a->muteWord & 1u, 1u);
    EXPECT_EQ(b->muteWord & 1u, 0u);
    // The zone d is not selected. It is muted because its folder follows the command as a whole,
    // while among the program's own zones the selection decides, as b shows.
    EXPECT_EQ(d->muteWord & 1u, 1u);
}

TEST(PatchEditing, TriggerModeAndVoiceLimitReachTheSubtree)
{
    struct Setter
    {
        const char* name;
        std::function<void(VstSamplerPatch*, int32_t, bool)> set;
        std::function<int32_t(const VstSample*)> read;
    };
    // Both setters have the same signature and the same rules, so one table runs them through the
    // same checks; only the field that is read back differs.
    const Setter setters[] = {
        {"trigger mode", [](VstSamplerPatch* p, int32_t v, bool only) { p->setTriggerModeRecursive(v, only); },
         [](const VstSample* z) { return z->legato; }},
        {"voice limit", [](VstSamplerPatch* p, int32_t v, bool only) { p->setVoiceLimitRecursive(v, only); },
         [](const VstSample* z) { return z->voicesPerKey; }},
    };
    for (const Setter& setter : setters)
        for (const bool selectedOnly : {true, false})
        {
            SCOPED_TRACE(std::string(setter.name) + (selectedOnly ? ", selected only" : ", all"));
            TestSampler sampler;
            VstSamplerPatch* program = sampler.addProgram("P");
            VstSamplerPatch* folder = program->addChildFolder();
            // Selected and unselected zones alternate, and the check below relies on it: even
            // positions are the selected ones, in the program and in the folder.
            VstSample* zones[] = {addRanged(sampler, program, {0, 1, 0, 127}, true, "own selected"),
                                  addRanged(sampler, program, {0, 1, 0, 127}, false, "own"),
                                  addRanged(sampler, folder, {0, 1, 0, 127}, true, "inner selected"),
                                  addRanged(sampler, folder, {0, 1, 0, 127}, false, "inner")};
            // Read before the command, so that zones it must not reach are compared with their own
            // earlier value and not with an assumed default.
            const int32_t before[4] = {setter.read(zones[0]), setter.read(zones[1]), setter.read(zones[2]),
                                       setter.read(zones[3])};
            setter.set(program, 2, selectedOnly);
            for (int32_t k = 0; k < 4; ++k)
            {
                const bool reached = !selectedOnly || k % 2 == 0;
                EXPECT_EQ(setter.read(zones[k]), reached ? 2 : before[k]) << zones[k]->name();
            }
        }
}

TEST(PatchEditing, OrderCommands)
{
    TestSampler sampler;
    VstSamplerPatch* program = sampler.addProgram("P");
    for (const char* name : {"b", "B", "a", "ab", "a"})
        sampler.addZone(program, name);
    // The upper-case "B" comes first because its byte value is below that of the lower-case
    // letters, and "a" comes before "ab" as the shorter of two equal beginnings.
    program->sortSamplesByName();
    EXPECT_EQ(ownZones(program), "B a a ab b ") << "byte-wise and case-sensitive";

    program->moveSampleToBack(program->getSample(0));
    EXPECT_EQ(ownZones(program), "a a ab b B ");
    // The position is counted in the list after the move: "B" leaves the end and stands at index
    // 1, and the zones from there on move up by one.
    program->moveSample(program->getSample(4), 1);
    EXPECT_EQ(ownZones(program), "a B a ab b ");
    program->moveSample(nullptr, 0);
    // A null zone is ignored and the list stays as it was. The stored sortIndex has to agree with
    // the zone's position after the moves.
    EXPECT_EQ(program->getSample(2)->sortIndex, 2);
}

TEST(PatchEditing, FolderPerSampleMovesEachSelectedZoneIntoAFolderOfItsName)
{
    TestSampler sampler;
    VstSamplerPatch* program = sampler.addProgram("P");
    // Created before the command, so it stays child 0 and the new folders follow from index 1.
    VstSamplerPatch* old = program->addChildFolder();
    addRanged(sampler, program, {0, 0, 0, 127}, true, "one");
    addRanged(sampler, program, {0, 0, 0, 127}, false, "stay");
    addRanged(sampler, program, {0, 0, 0, 127}, true, "two");
    addRanged(sampler, old, {0, 0, 0, 127}, true, "inner");
    program->createFolderPerSample();
    EXPECT_EQ(ownZones(program), "stay ");
    ASSERT_EQ(program->getChildCount(), 3);
    EXPECT_STREQ(program->getChild(1)->getNameText(), "two") << "zones are taken from the last";
    EXPECT_STREQ(program->getChild(2)->getNameText(), "one");
    // The zone sits directly in its new folder. The command must not go into folders it has just
    // made, or it would wrap the zone again.
    EXPECT_EQ(ownZones(program->getChild(2)), "one ");
    ASSERT_EQ(old->getChildCount(), 1);
    // A selected zone in an existing folder gets its new folder inside that folder, not at the top
    // of the program.
    EXPECT_EQ(ownZones(old->getChild(0)), "inner ");
}

TEST(PatchEditing, RootKeysCrossfadesAndQueries)
{
    TestSampler sampler;
    VstSamplerPatch* program = sampler.addProgram("P");
    VstSample* a = addRanged(sampler, program, {40, 47, 20, 90}, true, "a");
    VstSample* b = addRanged(sampler, program, {50, 60, 0, 127}, false, "b");
    // For the keys 40..47, mode 0 gives the lowest, mode 1 the middle, 87 / 2 rounded down to 43,
    // and mode 2 the highest. The value 7 is outside these and gives the same result as 2.
    const struct
    {
        int32_t mode, root;
    } roots[] = {{0, 40}, {1, 43}, {2, 47}, {7, 47}};
    for (const auto& r : roots)
    {
        program->setRootKeys(r.mode, false);
        EXPECT_EQ(a->rootKey, r.root) << "mode " << r.mode;
    }
    // The fade points are taken from the ends of the zone's own velocity range, 20 and 90. The
    // toggle that follows finds them set and clears the upper one to 0.
    program->setVelocityCrossfade(true, true);
    EXPECT_EQ(a->velocityFadeLow(), 20);
    EXPECT_EQ(a->velocityFadeHigh(), 90);
    program->toggleVelocityCrossfade(a);
    EXPECT_EQ(a->velocityFadeHigh(), 0);
    program->togglePitchCrossfade(b);
    EXPECT_LT(b->keyFadeLow(), b->keyFadeHigh());

    // Starts as an inverted, empty extent. The zones 40..47 and 50..60 then give 40..60, with the
    // gap between them ignored.
    int32_t low = 127, high = 0;
    program->getKeyExtent(low, high);
    EXPECT_EQ(low, 40);
    EXPECT_EQ(high, 60);

    int32_t count = 0;
    // Without an array to fill, the matching zone itself is returned. Key 55 lies in b alone, so
    // the count is 1.
    EXPECT_EQ(program->findSamplesAtKey(55, count, nullptr, 0, false), b);
    EXPECT_EQ(count, 1);
    VstSample* found[1] = {};
    addRanged(sampler, program, {55, 55, 0, 127}, false, "c");
    // Set back to 0 so that the second search starts without the match counted by the first.
    count = 0;
    // The array has room for one zone. The first match in list order, b, is stored, and c, which
    // also covers key 55, is handed back instead of being written past the end.
    VstSample* overflow = program->findSamplesAtKey(55, count, found, 1, false);
    EXPECT_EQ(found[0], b);
    EXPECT_STREQ(overflow->name(), "c") << "the zone that did not fit comes back";
}

}  // namespace

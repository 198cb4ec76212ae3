// The Zero-X slice import: slice keys from the base key, velocity layers of
// big grooves, the slice list, what happens to the target's name and zones,
// and grooves or wave files that cannot be used.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/import/zeroximport.h"
#include "browser/tests/contentnodes/zeroxtesthelpers.h"
#include "engine/programs/vstsamplerpatch.h"
#include "engine/tests/import/importfixtures.h"
#include "engine/tests/samples/samplefilebytes.h"
#include "engine/zones/keyvelocityrangestore.h"
#include "engine/zones/vstsample.h"
#include "gui/tests/shell/alertrecorder.h"
#include "io/paths/fnpath.h"

using zeroxtest::Groove;

namespace
{

// One zone as the tests compare it.
struct SliceZone
{
    std::string name;
    int32_t key;
    int32_t lowVelocity;
    int32_t highVelocity;
    double start;
    double end;

    bool operator==(const SliceZone&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SliceZone& zone)
{
    return out << "{" << zone.name << " key " << zone.key << " vel " << zone.lowVelocity << ".." << zone.highVelocity
               << " " << zone.start << ".." << zone.end << "}";
}

class ZeroXImportTest : public ::testing::Test
{
protected:
    ZeroXImportTest() { zonetest::writeWave(rig.folder.at("beat.wav"), 4000, 1); }

    // Writes the groove as name in the rig's folder; its wave file is
    // beat.wav beside it unless the groove names one.
    std::string groove(const std::string& name, Groove groove)
    {
        if (groove.wavePath.empty())
            groove.wavePath = rig.folder.at("beat.wav");
        zeroxtest::writeGroove(rig.folder.at(name), groove);
        return rig.folder.at(name);
    }

    // Imports the groove at path into the rig's program; the key counter
    // afterwards.
    int32_t import(const std::string& path, bool add, const std::vector<int32_t>* slices = nullptr)
    {
        CmTArray<int32_t> list(0, 10);
        if (slices)
            for (int32_t slice : *slices)
                list.add(slice);
        KeyVelocityRangeStore range(36, 36, 0, 127);
        int32_t keyCounter = -100;
        importZeroXSlices(keyCounter, path.c_str(), rig.program, &rig.sampler, range, add, slices ? &list : nullptr);
        return keyCounter;
    }

    std::vector<SliceZone> zones() const
    {
        std::vector<SliceZone> found;
        for (int32_t k = 0; k < rig.program->getSampleCount(); ++k)
        {
            const VstSample* zone = rig.program->getSample(k);
            const KeyVelocityRange range = zone->getRange();
            EXPECT_EQ(range.lowKey, range.highKey);
            EXPECT_EQ(zone->rootKey, range.lowKey) << "a slice sounds at its own pitch";
            found.push_back({zone->name(), range.lowKey, range.lowVelocity, range.highVelocity, zone->getSampleStart(),
                             zone->getSampleEnd()});
        }
        return found;
    }

    std::string programName() const { return rig.program->getNameText(); }

    importtest::ImportRig rig;
};

TEST_F(ZeroXImportTest, ThreeMarkersGiveTwoSelectedZonesFromKey36)
{
    const std::string path = groove("Loop.zgr", {{0, 1500, 3000}, {"Kick", "Snare"}, "", -1});
    EXPECT_EQ(import(path, false), 38);
    EXPECT_EQ(zones(),
              (std::vector<SliceZone>{{"Kick", 36, 0, 127, 0.0, 1500.0}, {"Snare", 37, 0, 127, 1500.0, 3000.0}}));
    EXPECT_EQ(programName(), "Loop");
    for (int32_t k = 0; k < rig.program->getSampleCount(); ++k)
    {
        EXPECT_TRUE(rig.program->getSample(k)->zoneFlags & VstSampleParameters::kSelected) << k;
        EXPECT_TRUE(rig.program->getSample(k)->isLoaded()) << "the program opens its zones again";
    }
    EXPECT_EQ(rig.sampler.selected, rig.program->getSample(1));
    EXPECT_EQ(rig.sampler.changes, 1);
}

// Without add the target is emptied and renamed; with add a target that
// has zones keeps them and its name, an empty one takes the groove's name.
TEST_F(ZeroXImportTest, AddKeepsOrEmptiesTheTargetAndNamesIt)
{
    const std::string path = groove("Loop.zgr", {{0, 1000, 2000}, {}, "", -1});
    struct Case
    {
        bool add;
        bool hadZone;
        int32_t zoneCount;
        const char* name;
    };
    for (const Case& c : {Case{false, true, 2, "Loop"}, Case{true, true, 3, "Program 1"}, Case{true, false, 2, "Loop"}})
    {
        SCOPED_TRACE(std::to_string(c.add) + " " + std::to_string(c.hadZone));
        rig.program->removeAll(false);
        rig.program->setName("Program 1");
        if (c.hadZone)
            rig.sampler.addZone(rig.program, "old");
        import(path, c.add);
        EXPECT_EQ(rig.program->getSampleCount(), c.zoneCount);
        EXPECT_EQ(programName(), c.name);
        EXPECT_STREQ(rig.program->getSample(0)->name(), "Loop 1") << "the reader names unnamed markers after the file";
    }
}

TEST_F(ZeroXImportTest, ChosenSlicesKeepTheKeysOfTheirPlaceInTheGroove)
{
    struct Case
    {
        int32_t baseKey;
        std::vector<int32_t> slices;
        std::vector<int32_t> keys;
        int32_t counter;
    };
    const Case cases[] = {{-1, {1, 3}, {37, 39}, 40},
                          {48, {3, 1}, {49, 51}, 52},
                          {126, {0, 3}, {126, 1}, 130},
                          {-1, {1}, {37}, 40},
                          {-1, {7, -1}, {}, 40}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.baseKey);
        const std::string path = groove("Five.zgr", {zeroxtest::evenMarkers(5, 500), {}, "", c.baseKey});
        EXPECT_EQ(import(path, false, &c.slices), c.counter);
        std::vector<int32_t> keys;
        for (const SliceZone& zone : zones())
            keys.push_back(zone.key);
        EXPECT_EQ(keys, c.keys);
    }
}

// 130 markers: two layers 63 high, the second starting 64 above the first
// when the keys wrap from 127 to 0.
TEST_F(ZeroXImportTest, MoreThan128SlicesGoIntoVelocityLayers)
{
    const std::string path = groove("Big.zgr", {zeroxtest::evenMarkers(130, 20), {}, "", -1});
    EXPECT_EQ(import(path, false), 36 + 129);
    const std::vector<SliceZone> made = zones();
    ASSERT_EQ(made.size(), 129u);
    struct Expected
    {
        size_t slice;
        int32_t key;
        int32_t low;
        int32_t high;
    };
    for (const Expected& e :
         {Expected{0, 36, 0, 63}, Expected{91, 127, 0, 63}, Expected{92, 0, 64, 127}, Expected{128, 36, 64, 127}})
    {
        SCOPED_TRACE(e.slice);
        EXPECT_EQ(made[e.slice].key, e.key);
        EXPECT_EQ(made[e.slice].lowVelocity, e.low);
        EXPECT_EQ(made[e.slice].highVelocity, e.high);
        EXPECT_EQ(made[e.slice].start, double(20 * e.slice));
    }
}

TEST_F(ZeroXImportTest, UnusableGroovesAndWaveFilesChangeNothingOrUseNoKey)
{
    rig.sampler.addZone(rig.program, "old");
    // A wave path that is no audio file: every zone is dropped and no key
    // is used; the target was emptied and named already.
    samplefiletest::writeFile(rig.folder.at("text.wav"), std::vector<uint8_t>(100, 'x'));
    const std::string noAudio = groove("NoAudio.zgr", {{0, 100, 200}, {}, rig.folder.at("text.wav"), -1});
    {
        AlertRecorder alerts;
        EXPECT_EQ(import(noAudio, false), 36);
        EXPECT_TRUE(alerts.messages.empty());
    }
    EXPECT_TRUE(zones().empty());
    EXPECT_EQ(programName(), "NoAudio");

    // Nothing at all happens for a groove that does not load or whose wave
    // file is missing (the reader says so).
    rig.sampler.addZone(rig.program, "old");
    const std::string missingWave = groove("Lost.zgr", {{0, 100, 200}, {}, rig.folder.at("gone/lost.wav"), -1});
    samplefiletest::writeFile(rig.folder.at("Broken.zgr"), std::vector<uint8_t>{51, 0, 0, 0, 'Z'});
    for (const std::string& path : {missingWave, rig.folder.at("Broken.zgr"), rig.folder.at("absent.zgr")})
    {
        SCOPED_TRACE(path);
        AlertRecorder alerts;
        EXPECT_EQ(import(path, false), -100);
        EXPECT_EQ(rig.program->getSampleCount(), 1);
        EXPECT_EQ(programName(), "NoAudio");
        EXPECT_EQ(alerts.messages.size(), path == missingWave ? 1u : 0u);
    }
    EXPECT_EQ(rig.sampler.changes, 1);

    // A path that is not a native one is not read.
    int32_t counter = 0;
    KeyVelocityRangeStore range;
    importZeroXSlices(counter, static_cast<FPath*>(nullptr), rig.program, &rig.sampler, range, false, nullptr);
    EXPECT_EQ(counter, 0);
}

}  // namespace

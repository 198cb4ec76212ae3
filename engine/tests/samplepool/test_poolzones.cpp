// The pool's zone side: shared paths of zones, walks that reload zones
// after a preload change, the missing-zone queries and relinking by
// reference and by searching a folder tree.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/programs/vstsamplerpatch.h"
#include "engine/tests/zones/zonefixtures.h"
#include "testsupport/tempfolder.h"

using namespace zonetest;

namespace
{

// Checks that a samples pool shares paths between zones, counts zones whose files are missing, and
// relinks them. The fixture ties one pool to one active program: each zone is made in the pool and
// then handed to the program, so both sides know it. The tests bring zones into a state by opening
// or closing them, mostly against files in a temporary folder, and then query the pool. Without a
// file check the counts rest on that state, so a failed open has to come before a zone counts as
// missing.
struct PoolWithProgram
{
    CmRef<VstSamplesPool> pool = makePool();
    CmRef<VstSamplerPatch> program = CmRef<VstSamplerPatch>::adopt(new VstSamplerPatch(nullptr, nullptr, "Piano"));

    PoolWithProgram() { pool->setActivePatch(program.get()); }
    // Lets go of the program while the pool still exists. The member order gives the same
    // sequence, so program has to stay declared after pool.
    ~PoolWithProgram() { program = CmRef<VstSamplerPatch>(); }
    VstSample* add(const std::string& path)
    {
        VstSample* zone = zoneOn(pool.get(), path);
        program->addSample(zone);
        return zone;
    }
};

TEST(PoolZones, ZonesShareOnePathObject)
{
    PoolWithProgram p;
    VstSample* a = p.add("/lib/a.wav");
    VstSample* b = p.add("/lib/a.wav");
    // Compares addresses, not text: both zones must hold the very same path object.
    EXPECT_EQ(a->getSamplePath(), b->getSamplePath());
    EXPECT_EQ(p.pool->getPathCount(), 1);
    EXPECT_EQ(p.pool->getZoneCount(), 2);
    p.program->removeSample(a, true);
    // b still holds the path, so removing a leaves the entry; it goes with the last zone, below.
    EXPECT_EQ(p.pool->getPathCount(), 1);
    EXPECT_STREQ(b->getSamplePath()->getString(), "/lib/a.wav");
    p.program->removeSample(b, true);
    EXPECT_EQ(p.pool->getPathCount(), 0);
}

TEST(PoolZones, OnlyZonesWhoseFileCouldNotBeOpenedCountAsMissing)
{
    orvtest::TempFolder folder;
    // Bits, so that a case can join them: the last one writes the file and deletes it again (1 | 4
    // = 5).
    enum Step
    {
        kWrite = 1,
        kUnloadOnRequest = 2,
        kDeleteAfter = 4
    };
    const struct
    {
        const char* what;
        int32_t steps;
        bool missing;
    } cases[] = {
        {"loaded and present", kWrite, false},
        {"opened and missing", 0, true},
        {"unloaded on request", kUnloadOnRequest, false},
        {"loaded, then its file deleted", kWrite | kDeleteAfter, false},
    };
    // Gathers the zones of all four cases in one pool, to check at the end that neighbours in
    // other states don't change the count.
    PoolWithProgram all;
    for (const auto& c : cases)
    {
        const std::string file = folder.at(std::string(c.what) + ".wav");
        if (c.steps & kWrite)
            writeWave(file, 1000, 1);
        PoolWithProgram p;
        for (PoolWithProgram* pool : {&p, &all})
        {
            VstSample* zone = pool->add(file);
            // The open has to succeed exactly when the file was written. The failure is what marks
            // a zone as missing.
            EXPECT_EQ(zone->openSampleFile(false), (c.steps & kWrite) != 0) << c.what;
            // Here the open has failed already; closing on request takes the zone out of the
            // missing count again, hence the expected 0.
            if (c.steps & kUnloadOnRequest)
                zone->closeSampleFile(true);
        }
        // Deleted only after both pools have opened it: a loaded zone doesn't count as missing,
        // even with the file check on.
        if (c.steps & kDeleteAfter)
            std::filesystem::remove(file);
        for (bool checkFiles : {false, true})
            EXPECT_EQ(p.pool->countMissingZones(checkFiles), c.missing ? 1 : 0) << c.what << " " << checkFiles;
        // Despite its name the query counts just the program's missing zones: a loaded zone gives
        // 0.
        EXPECT_EQ(p.pool->countZonesOfProgram(p.program.get()), c.missing ? 1 : 0) << c.what;
    }
    // Together, with the file checks on and off: only the missing one.
    EXPECT_EQ(all.pool->countMissingZones(false), 1);
    EXPECT_EQ(all.pool->countMissingZones(true), 1);
    EXPECT_TRUE(all.pool->hasZoneOfProgram(all.program.get()));
}

TEST(PoolZones, PreloadChangeReloadsZonesAndQueriesCountMissingOnes)
{
    orvtest::TempFolder folder;
    writeWave(folder.at("a.wav"), 1000, 1);
    PoolWithProgram p;
    VstSample* present = p.add(folder.at("a.wav"));
    VstSample* missing = p.add(folder.at("gone.wav"));
    // Never opened, and its file doesn't exist: only the query that checks files, the one with
    // true, counts it.
    VstSample* idle = p.add(folder.at("idle.wav"));
    ASSERT_TRUE(present->openSampleFile(false));
    EXPECT_FALSE(missing->openSampleFile(false));
    EXPECT_EQ(p.pool->countMissingZones(false), 1);  // gone.wav
    EXPECT_EQ(p.pool->countMissingZones(true), 2);   // gone.wav and idle.wav
    EXPECT_EQ(p.pool->countZonesOfProgram(p.program.get()), 1);
    EXPECT_EQ(p.pool->countZonesOfProgram(nullptr), 0);
    // After a close on request the idle zone is left out even with the file check, so the count
    // drops from 2 to 1.
    idle->closeSampleFile(true);
    EXPECT_EQ(p.pool->countMissingZones(true), 1);

    const struct
    {
        double asked, want;
    } times[] = {{0.05, 0.1}, {90.0, 60.0}};
    for (const auto& t : times)
    {
        // Set anew in each round, since the reload before has already cut it to the file's 1000
        // frames. An end still at 5000 would show that no reload took place.
        present->getLoop(0)->end = 5000;  // a reload fits it to the file
        EXPECT_DOUBLE_EQ(p.pool->setPreloadTime(t.asked, false), t.want);
        EXPECT_EQ(present->getLoop(0)->end, 1000);
    }
}

TEST(PoolZones, RelinksByReference)
{
    orvtest::TempFolder folder;
    const std::string root = folder.path().string();
    std::filesystem::create_directories(root + "/New/Lib/Piano");
    writeWave(root + "/New/Lib/Piano/A.wav", 100, 1);
    PoolWithProgram p;
    VstSample* zone = p.add(root + "/Old/Lib/Piano/A.wav");
    VstSample* other = p.add("/Elsewhere/B.wav");
    zone->openSampleFile(false);  // marks the zone as opened although the file is missing
    // Neither ref.wav nor x.wav is ever written: the pair only shows how the folder changed, from
    // Old/Lib/Piano to New/Lib/Piano.
    const VstPath reference((root + "/Old/Lib/Piano/ref.wav").c_str());
    const VstPath base((root + "/New/Lib/Piano/x.wav").c_str());
    EXPECT_TRUE(p.pool->relinkByReference(&base, &reference, nullptr, nullptr, 0, false, nullptr));
    EXPECT_STREQ(zone->getSamplePath()->getString(), (root + "/New/Lib/Piano/A.wav").c_str());
    EXPECT_STREQ(other->getSamplePath()->getString(), "/Elsewhere/B.wav");
    // Without a base path there is nothing to relink to, and the call reports false.
    EXPECT_FALSE(p.pool->relinkByReference(nullptr, &reference, nullptr, nullptr, 0, false, nullptr));
}

TEST(PoolZones, FindsMissingSamplesInAFolderTree)
{
    orvtest::TempFolder folder;
    const std::string root = folder.path().string();
    std::filesystem::create_directories(root + "/Lib/Other");
    std::filesystem::create_directories(root + "/Lib/Piano/Soft");
    writeWave(root + "/Lib/Piano/Soft/A.wav", 100, 1);
    const struct
    {
        const char* what;
        bool withMissingB;
        bool cancel;
        // The search's result, apart from relinked: with B.wav nowhere it is false, yet A.wav
        // still gets its new path.
        bool found;
        bool relinked;
    } cases[] = {
        {"two levels down", false, false, true, true},
        {"cancelled", false, true, false, false},
        {"one file nowhere", true, false, false, true},
    };
    for (const auto& c : cases)
    {
        // A new pool for each case, as a relinked zone would no longer start from its old path.
        PoolWithProgram p;
        VstSample* zone = p.add("/Old/Lib/Piano/A.wav");
        zone->openSampleFile(false);  // opened although missing: a candidate
        if (c.withMissingB)
            p.add("/Old/B.wav")->openSampleFile(false);
        const VstPath start(root.c_str());
        // The cancel flag goes in by address and is set before the search starts, so the cancelled
        // case must leave the path as it was.
        EXPECT_EQ(p.pool->loadSamplesFromFolder(start, &c.cancel, 0, false, nullptr), c.found) << c.what;
        EXPECT_STREQ(zone->getSamplePath()->getString(),
                     c.relinked ? (root + "/Lib/Piano/Soft/A.wav").c_str() : "/Old/Lib/Piano/A.wav")
            << c.what;
    }
}

}  // namespace

// REX slice import: one zone per slice on consecutive keys, velocity layers
// beyond 128 slices, and files that are not sliced AIFF-C loops.

#include <gtest/gtest.h>

#include <string>

#include "engine/import/rexsliceimport.h"
#include "engine/tests/import/importfixtures.h"
#include "plugin/streams/vstpath.h"

using namespace importtest;

TEST(RexSliceImport, SixteenSlicesGoToConsecutiveKeysFromThePasteKey)
{
    ImportRig rig;
    KeyVelocityRangeStore range(60, 60, 0, 127);
    const VstPath path(fixture("slices16.rx2").c_str());
    // The return value is the number of slices imported, and 0 means that nothing was.
    ASSERT_EQ(importRexSlices(path, rig.program, &rig.sampler, range, false), 16);
    ASSERT_EQ(rig.program->getSampleCount(), 16);
    // The program takes the file's name without its extension.
    EXPECT_STREQ(rig.program->getNameText(), "slices16");
    for (int32_t k = 0; k < 16; ++k)
    {
        SCOPED_TRACE(k);
        const VstSample& zone = *rig.program->getSample(k);
        EXPECT_EQ(std::string(zone.name()), "slices16 " + std::to_string(k + 1));
        EXPECT_EQ(zone.lowKey, 60 + k);
        EXPECT_EQ(zone.highKey, 60 + k);
        EXPECT_EQ(zone.lowVelocity, 0);
        EXPECT_EQ(zone.highVelocity, 127);
        // Slice k starts at frame 100 k and is 100 - k frames long.
        EXPECT_EQ(zone.getSampleStart(), 100.0 * k);
        // The end is the last frame of the slice, not one past it: slice 3 starts at 300, is 97
        // frames long and ends at 396.
        EXPECT_EQ(zone.getSampleEnd(), 100.0 * k + (100 - k) - 1);
        // A zone only refers to its part of the loop file by path and frame range; importing does
        // not load the audio.
        EXPECT_FALSE(zone.isLoaded());
        EXPECT_STREQ(zone.getSamplePath()->getString(), path.getString());
    }
}

TEST(RexSliceImport, WithoutAPasteKeyTheFirstSliceGoesToKey36)
{
    ImportRig rig;
    rig.sampler.addZone(rig.program, "kept");
    KeyVelocityRangeStore range;
    ASSERT_EQ(importRexSlices(VstPath(fixture("slices16.rx2").c_str()), rig.program, &rig.sampler, range, true), 16);
    // The key chosen by default is written back into the caller's range.
    EXPECT_EQ(range.lowKey(), 36);
    EXPECT_EQ(rig.program->getSampleCount(), 17);
    // The zone that was there before keeps index 0, so the slices follow from index 1.
    EXPECT_EQ(rig.program->getSample(1)->lowKey, 36);
    EXPECT_STREQ(rig.program->getSample(0)->name(), "kept");
}

TEST(RexSliceImport, TwoHundredSlicesMakeTwoVelocityLayers)
{
    ImportRig rig;
    KeyVelocityRangeStore range(0, 0, 0, 127);
    ASSERT_EQ(importRexSlices(VstPath(fixture("slices200.rex").c_str()), rig.program, &rig.sampler, range, false), 200);
    for (int32_t k = 0; k < 200; ++k)
    {
        SCOPED_TRACE(k);
        const VstSample& zone = *rig.program->getSample(k);
        // Keys start again at 0 after 127, and the second round takes the upper velocities: slice
        // 130 lies on key 2 at velocities 64 to 127. With 200 slices, keys 0 to 71 carry both
        // layers, while keys 72 to 127 have only the lower one, 0 to 63.
        EXPECT_EQ(zone.lowKey, k % 128);
        EXPECT_EQ(zone.lowVelocity, k < 128 ? 0 : 64);
        EXPECT_EQ(zone.highVelocity, k < 128 ? 63 : 127);
    }
}

TEST(RexSliceImport, FilesThatAreNoSlicedLoopsChangeNothing)
{
    const char* const files[] = {"wave.rx2", "missing.rex"};
    for (const char* file : files)
    {
        SCOPED_TRACE(file);
        // A new rig for each file keeps one failed import from hiding what the other changed.
        ImportRig rig;
        rig.sampler.addZone(rig.program, "kept");
        KeyVelocityRangeStore range(60, 60, 0, 127);
        EXPECT_EQ(importRexSlices(VstPath(fixture(file).c_str()), rig.program, &rig.sampler, range, false), 0);
        EXPECT_EQ(patchtest::ownZones(rig.program), "kept ");
        // The name must survive as well, so the program may be renamed only once the file has
        // proved to be a sliced loop.
        EXPECT_STREQ(rig.program->getNameText(), "Program 1");
    }
}

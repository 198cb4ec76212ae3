// VstPathMap: lookups by path text, and who holds the mapped paths.

#include <gtest/gtest.h>

#include "base/object/cmref.h"
#include "plugin/paths/vstpathmap.h"
#include "plugin/streams/vstpath.h"

namespace
{

TEST(VstPathMap, LookupFindsACopyRecordedForThePath)
{
    VstPathMap map;
    VstPath a("/old/a.wav");
    VstPath b("/new/a.wav");
    EXPECT_EQ(map.lookup(a), nullptr);
    // Both paths live on the stack, so the map stores its own copy of b instead of a reference to
    // it.
    EXPECT_TRUE(map.addCopy(a, b));
    // A different object with the same text finds the entry, so keys match by text, not by
    // address.
    VstPath* mapped = map.lookup(VstPath("/old/a.wav"));
    ASSERT_NE(mapped, nullptr);
    EXPECT_TRUE(mapped->pathEquals(b));
    EXPECT_NE(mapped, &b);
    // The map holds the only reference and lookup adds none, so the caller must not release the
    // result.
    EXPECT_EQ(mapped->getRefCount(), 1);
    EXPECT_EQ(map.lookup(VstPath("/old/b.wav")), nullptr);
    EXPECT_EQ(map.lookup(VstPath()), nullptr);
}

TEST(VstPathMap, EntriesHoldAReferenceUntilCleared)
{
    CmRef<VstPath> target = CmRef<VstPath>::adopt(new VstPath("/new/shared.wav"));
    {
        VstPathMap map;
        // The key is a temporary that is gone after this statement; only the target is shared.
        EXPECT_TRUE(map.add(VstPath("/one.wav"), target.get()));
        EXPECT_TRUE(map.add(VstPath("/two.wav"), target.get()));
        // One reference is the test's own and each of the two entries adds one, even for the same
        // target.
        EXPECT_EQ(target->getRefCount(), 3);
        EXPECT_EQ(map.lookup(VstPath("/two.wav")), target.get());
        map.clear();
        EXPECT_EQ(map.getCount(), 0);
        EXPECT_EQ(target->getRefCount(), 1);
        // Leaves one entry in place so that the map's destructor has something to release.
        EXPECT_TRUE(map.add(VstPath("/three.wav"), target.get()));
    }
    // The map's destruction gives its reference back.
    EXPECT_EQ(target->getRefCount(), 1);
}

}  // namespace

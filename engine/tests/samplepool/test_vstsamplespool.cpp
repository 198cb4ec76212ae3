// VstSamplesPool: shared paths, the stream count setting, the preload time
// limits and the extension swap of the relink search.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/object/cmref.h"
#include "engine/samplepool/vstsamplespool.h"
#include "engine/streaming/afilestreamer.h"
#include "plugin/streams/vstpath.h"

namespace
{

// Checks the pool's settings and path bookkeeping without any zones or sample files. Paths are
// counted by acquire and release, and the stream count and preload time are limited by the pool
// and passed on to its streamer. The extension swap is a static function and needs no pool.
TEST(VstSamplesPool, SharesEqualPathsAndUnlinksTheLastOne)
{
    CmRef<VstSamplesPool> pool = CmRef<VstSamplesPool>::adopt(new VstSamplesPool(nullptr, nullptr));
    const VstPath a("/samples/a.wav");
    const VstPath same("/samples/a.wav");
    VstPath* first = pool->acquirePath(&a, false);
    VstPath* second = pool->acquirePath(&same, false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    // One reference per acquire; the pool's own entry adds none, so the second release of this
    // path removes it.
    EXPECT_EQ(first->getRefCount(), 2);
    EXPECT_EQ(pool->getPathCount(), 1);
    EXPECT_EQ(pool->acquirePath(nullptr, false), nullptr);
    // With true, a null path yields an entry of its own, which must be released like the others.
    VstPath* empty = pool->acquirePath(nullptr, true);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(pool->getPathCount(), 2);
    pool->releasePath(empty);
    pool->releasePath(second);
    EXPECT_EQ(pool->getPathCount(), 1);
    pool->releasePath(first);
    EXPECT_EQ(pool->getPathCount(), 0);
}

TEST(VstSamplesPool, StreamCountAndPreloadSettings)
{
    CmRef<VstSamplesPool> pool = CmRef<VstSamplesPool>::adopt(new VstSamplesPool(nullptr, nullptr));
    AFileStreamer* streamer = pool->getStreamer();
    pool->setStreamCount(200, false);
    EXPECT_EQ(streamer->getStreamCount(), 200);
    streamer->setStreamCount(30);  // behind the pool's back
    // The pool compares with its own remembered 200 and leaves the streamer at 30; only the forced
    // call below reaches it.
    pool->setStreamCount(200, false);
    EXPECT_EQ(streamer->getStreamCount(), 30);
    pool->setStreamCount(200, true);
    EXPECT_EQ(streamer->getStreamCount(), 200);
    pool->setStreamCount(3, false);
    EXPECT_EQ(pool->getStreamCount(), 16);

    const struct
    {
        double asked, want;
    } times[] = {{0.05, 0.1}, {90.0, 60.0}, {2.0, 2.0}};
    for (const auto& t : times)
        EXPECT_DOUBLE_EQ(pool->setPreloadTime(t.asked, false), t.want) << t.asked;
    // Follows from the last row, so 2.0 has to stay last: 2.0 s * 44100 = 88200 frames. The
    // minimum is the lower limit, 0.1 s * 44100 = 4410.
    EXPECT_EQ(streamer->getPreloadFrames(), 88200);
    EXPECT_EQ(streamer->getMinPreloadFrames(), 4410);
}

TEST(VstSamplesPool, SwapsExtensionsByMode)
{
    const struct
    {
        const char* name;
        // 1 swaps wav and aif, 2 strips the extension, 3 sets aif, 4 sets wav and 0 changes
        // nothing. Too short an ending is no extension: "k.w" becomes "k.w.wav".
        int32_t mode;
        const char* want;
    } cases[] = {
        {"kick.wav", 1, "kick.aif"}, {"kick.aiff", 1, "kick.wav"}, {"kick.aif", 1, "kick.wav"},
        {"kick", 1, "kick"},         {"kick", 4, "kick.wav"},      {"kick", 3, "kick.aif"},
        {"kick.wav", 2, "kick"},     {"kick.wav", 3, "kick.aif"},  {"kick.aif", 4, "kick.wav"},
        {"kick.wav", 0, "kick.wav"}, {"a.wav", 4, "a.wav"},        {"k.w", 4, "k.w.wav"},
    };
    for (const auto& c : cases)
    {
        // The swap works in place and can lengthen the name ("kick" to "kick.wav"), so the buffer
        // needs room beyond the text.
        char name[VstPath::kBufferSize] = {};
        std::strcpy(name, c.name);
        VstSamplesPool::swapExtension(name, c.mode);
        EXPECT_STREQ(name, c.want) << c.name << " mode " << c.mode;
    }
}

}  // namespace

// The tempo map: ticks to frames through tempo changes, and the beat, tempo,
// signature and downbeat a host reports at a time.

#include <gtest/gtest.h>

#include "tools/host/tempomap.h"

TEST(TempoMap, TurnsTicksIntoFramesThroughTempoChanges)
{
    // 480 ticks per quarter, 120 beats per minute, then 60 from tick 960.
    const TempoMap map(480, {{0, 500000}, {960, 1000000}}, {});
    struct Case
    {
        uint64_t tick;
        double seconds;
        int64_t frame;  // at 44100 Hz
    } cases[] = {{0, 0.0, 0}, {480, 0.5, 22050}, {960, 1.0, 44100}, {1440, 2.0, 88200}, {1441, 2.0 + 1.0 / 480, 88292}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tick);
        EXPECT_DOUBLE_EQ(map.secondsAtTick(c.tick), c.seconds);
        EXPECT_EQ(map.frameAtTick(c.tick, 44100.0), c.frame);
    }
    // The note at tick 1440 lies in block 172 of 512 frames, 136 frames in.
    EXPECT_EQ(map.frameAtTick(1440, 44100.0) / 512, 172);
    EXPECT_EQ(map.frameAtTick(1440, 44100.0) % 512, 136);

    EXPECT_DOUBLE_EQ(map.beatAtSeconds(1.5), 2.5);
    EXPECT_DOUBLE_EQ(map.secondsAtBeat(2.5), 1.5);
    EXPECT_DOUBLE_EQ(map.tempoAtSeconds(0.99), 120.0);
    EXPECT_DOUBLE_EQ(map.tempoAtSeconds(1.0), 60.0);
}

TEST(TempoMap, WithoutEventsPlaysAt120In44)
{
    const TempoMap map(96, {}, {});
    EXPECT_DOUBLE_EQ(map.secondsAtTick(96), 0.5);
    const TempoMap::Signature signature = map.signatureAtBeat(9.5);
    EXPECT_EQ(signature.numerator, 4u);
    EXPECT_EQ(signature.denominator, 4u);
    EXPECT_DOUBLE_EQ(signature.downBeat, 8.0);
}

TEST(TempoMap, CountsBarsFromEachSignatureChange)
{
    // 3/4 from the start, 6/8 from beat 6 (tick 576 at 96 per quarter).
    const TempoMap map(96, {}, {{0, 3, 4}, {576, 6, 8}});
    struct Case
    {
        double beat;
        uint32_t numerator, denominator;
        double downBeat;
    } cases[] = {{0.0, 3, 4, 0.0}, {2.9, 3, 4, 0.0},  {3.0, 3, 4, 3.0}, {5.5, 3, 4, 3.0},
                 {6.0, 6, 8, 6.0}, {8.99, 6, 8, 6.0}, {9.0, 6, 8, 9.0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.beat);
        const TempoMap::Signature signature = map.signatureAtBeat(c.beat);
        EXPECT_EQ(signature.numerator, c.numerator);
        EXPECT_EQ(signature.denominator, c.denominator);
        EXPECT_DOUBLE_EQ(signature.downBeat, c.downBeat);
    }
}

/*
 * Drives a stereo delay line frame by frame and checks when its input comes out again, and with
 * what values. An impulse of opposite sign per channel goes in and the sounding frames are
 * collected, so one expected entry proves both the delay and the lack of stray copies. A new delay
 * starts a crossfade that processed frames run down. Tests that measure an exact delay therefore
 * first feed silence, clear the line or end the crossfade.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "effects/ambience/predelay.h"

namespace
{

// Feeds frames through the line (an impulse of 1 on the left at frame
// `impulseAt`, -1 on the right, silence otherwise) and returns the frames at
// which the left output is not 0, with their values.
struct Echo
{
    int32_t frame;
    float left;
    float right;
};

std::vector<Echo> echoes(Predelay& line, int32_t frames, int32_t impulseAt)
{
    std::vector<Echo> found;
    for (int32_t i = 0; i < frames; ++i)
    {
        const float x = i == impulseAt ? 1.0f : 0.0f;
        float y0 = 0.0f;
        float y1 = 0.0f;
        // The right side gets the negated sample, so swapped or mixed channels show as a wrong
        // sign.
        line.process(x, -x, y0, y1);
        // Sound on either side records the frame, so a stray sample on the right alone also raises
        // the count.
        if (y0 != 0.0f || y1 != 0.0f)
            found.push_back({i, y0, y1});
    }
    return found;
}

void feedSilence(Predelay& line, int32_t frames)
{
    float y0 = 0.0f;
    float y1 = 0.0f;
    for (int32_t i = 0; i < frames; ++i)
        line.process(0.0f, 0.0f, y0, y1);
}

TEST(Predelay, WithoutDelayTheInputComesOutInTheSameCall)
{
    auto line = std::make_unique<Predelay>(44100.0f);
    // A negative delay is stored as 0, and the line then passes samples straight through.
    line->setDelayMs(-5.0f);
    EXPECT_EQ(line->delayMs(), 0.0f);
    const float values[][2] = {{0.5f, -0.25f}, {1.0f, 0.0f}, {-3.0f, 7.0f}};
    for (const auto& v : values)
    {
        float y0 = 0.0f;
        float y1 = 0.0f;
        line->process(v[0], v[1], y0, y1);
        EXPECT_EQ(y0, v[0]);
        EXPECT_EQ(y1, v[1]);
    }
}

TEST(Predelay, AChangeCrossfadesAndThenDelaysExactly)
{
    auto line = std::make_unique<Predelay>(44100.0f);
    feedSilence(*line, 1000);
    line->setDelayMs(500.0f);
    EXPECT_EQ(line->crossfadeSamplesLeft(), 1103);  // trunc(25 ms) + 1
    feedSilence(*line, 1103);
    EXPECT_EQ(line->crossfadeSamplesLeft(), 0);
    // 500 ms at 44100 Hz are 22050 frames. The impulse enters at frame 10 of this run, so 30000
    // frames reach well past its return at 22060.
    const std::vector<Echo> found = echoes(*line, 30000, 10);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].frame, 10 + 22050);
    EXPECT_EQ(found[0].left, 1.0f);
    EXPECT_EQ(found[0].right, -1.0f);
}

TEST(Predelay, TheCrossfadeIsEqualPower)
{
    // The same steady signal on both read positions: sqrt(x) + sqrt(1 - x)
    // rises from 1 to sqrt 2 half way and falls back to 1.
    auto line = std::make_unique<Predelay>(48000.0f);
    float y0 = 0.0f;
    float y1 = 0.0f;
    // 2000 frames of 1 reach back further than the 480 frames of a 10 ms delay, so both read
    // positions see the same signal throughout the crossfade.
    for (int32_t i = 0; i < 2000; ++i)
        line->process(1.0f, 1.0f, y0, y1);
    line->setDelayMs(10.0f);
    std::vector<float> faded;
    while (line->crossfadeSamplesLeft() > 0)
    {
        line->process(1.0f, 1.0f, y0, y1);
        faded.push_back(y0);
    }
    ASSERT_EQ(faded.size(), 1201u);  // trunc(25 ms at 48 kHz) + 1
    EXPECT_EQ(faded.front(), 1.0f);
    // Of 1201 samples, number 600 lies half way: sqrt(0.5) + sqrt(0.5) is 1.4142.
    EXPECT_NEAR(faded[600], std::sqrt(2.0f), 1e-5f);
    for (float y : faded)
    {
        EXPECT_GE(y, 1.0f - 1e-6f);
        EXPECT_LE(y, std::sqrt(2.0f) + 1e-6f);
    }
}

TEST(Predelay, AChangeDuringACrossfadeWaitsForItsEnd)
{
    auto line = std::make_unique<Predelay>(44100.0f);
    line->setDelayMs(500.0f);
    feedSilence(*line, 100);
    line->setDelayMs(250.0f);
    // The new delay is reported at once, although the line is still fading to the old one. 100 of
    // 1103 frames have passed, so 1003 are left.
    EXPECT_EQ(line->delayMs(), 250.0f);
    EXPECT_EQ(line->crossfadeSamplesLeft(), 1003) << "the running crossfade goes on";
    feedSilence(*line, 1003);
    EXPECT_EQ(line->crossfadeSamplesLeft(), 1103) << "the second change starts its own";
    feedSilence(*line, 1103);
    const std::vector<Echo> found = echoes(*line, 20000, 0);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].frame, 11025);
}

TEST(Predelay, ClearJumpsToTheDelayAndLongDelaysStopAtTheRing)
{
    const struct
    {
        // Delays are cut to whole frames: 2972.1 ms times 44.1 is 131069.6 and gives 131069. From
        // 131071 on the length stops growing, so 3000 ms (132300 frames) and 1e9 ms end at the
        // same place.
        float ms;
        int32_t frames;
    } cases[] = {{100.0f, 4410}, {2972.0f, 131065}, {2972.1f, 131069}, {3000.0f, 131071}, {1e9f, 131071}};
    for (const auto& c : cases)
    {
        auto line = std::make_unique<Predelay>(44100.0f);
        feedSilence(*line, 77);
        line->setDelayMs(c.ms);
        line->clear();
        EXPECT_EQ(line->crossfadeSamplesLeft(), 0) << c.ms;
        // 140000 frames leave room for the longest case, which returns at frame 131076.
        const std::vector<Echo> found = echoes(*line, 140000, 5);
        ASSERT_EQ(found.size(), 1u) << c.ms;
        EXPECT_EQ(found[0].frame, 5 + c.frames) << c.ms;
        EXPECT_EQ(found[0].left, 1.0f);
    }
}

TEST(Predelay, EndCrossfadeStaysAtTheNewPosition)
{
    auto line = std::make_unique<Predelay>(44100.0f);
    line->setDelayMs(1.0f);
    line->endCrossfade();
    EXPECT_EQ(line->crossfadeSamplesLeft(), 0);
    const std::vector<Echo> found = echoes(*line, 200, 3);
    ASSERT_EQ(found.size(), 1u);
    // 1 ms is 44.1 frames, cut to 44.
    EXPECT_EQ(found[0].frame, 3 + 44);
}

}  // namespace

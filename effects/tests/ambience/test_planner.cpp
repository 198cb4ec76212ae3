/*
 * Tests how room size, head count, seed and decay times become head positions, output vectors and
 * filter coefficients, and how a second planner hides a change of layout behind a fade. Layouts
 * are read from the planner itself, while what it sends on is caught by a RecordingWorker, usually
 * cleared with forget() before the step under test. Filter glides and default fades last 20 ms,
 * which is 882 samples at 44100 Hz. A fade runs on through advance() or is cut short by
 * finishFade().
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "effects/ambience/clickfreeplanner.h"
#include "effects/ambience/planner.h"
#include "effects/tests/ambience/test_ambience_helpers.h"

namespace
{

using ambiencetest::RecordingWorker;

bool isPrime(int32_t n)
{
    if (n < 2)
        return false;
    // A divisor above the square root has a partner below it, so the search may stop there; for
    // 133633 the last one tried is 365.
    for (int32_t d = 2; d * d <= n; ++d)
    {
        if (n % d == 0)
            return false;
    }
    return true;
}

std::vector<int32_t> positionsOf(const Planner& planner)
{
    return {planner.positions(), planner.positions() + planner.heads()};
}

TEST(Planner, RoomSizeIsTheNextPrimeUpToTheLargestBuffer)
{
    struct Case
    {
        float sampleRate;
        float roomMs;
        int32_t pairs;
        int32_t size;
    };
    // The size starts as milliseconds times samples per millisecond times heads: 12 ms at 96000 Hz
    // with 58 pairs is 12 x 96 x 116 = 133632, and the next prime is 133633. With 192 ms, 192000
    // Hz and 128 heads the product is exactly the cap of 4718592. 1e12 ms goes far beyond the
    // range of int32_t and must still end at the cap.
    const Case cases[] = {
        {44100.0f, 1.0f, 1, 89},  // the constructor's layout: 88 raised to the next prime
        {44100.0f, 12.0f, 58, 61403},     {96000.0f, 12.0f, 58, 133633},
        {192000.0f, 192.0f, 64, 4718592},  // the largest room is not raised to a prime
        {192000.0f, 300.0f, 64, 4718592}, {192000.0f, 1e12f, 64, 4718592},
        {44100.0f, 0.0f, 3, 7},   // at least one sample per head, then prime
        {44100.0f, 0.01f, 1, 2},  // sizes up to 3 stay as they are
    };
    for (const Case& c : cases)
    {
        Planner planner(c.sampleRate, nullptr);
        planner.setRoomSize(c.roomMs);
        planner.setHeadPairs(c.pairs);
        EXPECT_EQ(planner.size(), c.size) << c.sampleRate << " Hz, " << c.roomMs << " ms, " << c.pairs << " pairs";
        if (c.size > 3 && c.size < Worker::kMaxSize)
        {
            EXPECT_TRUE(isPrime(planner.size()));
        }
    }
}

TEST(Planner, HeadPairsAreClampedToTwoAndOneHundredTwentyEightHeads)
{
    const struct
    {
        int32_t pairs;
        int32_t heads;
    } cases[] = {{0, 2}, {-5, 2}, {1, 2}, {2, 4}, {58, 116}, {64, 128}, {65, 128}, {100, 128}};
    for (const auto& c : cases)
    {
        Planner planner(44100.0f, nullptr);
        // A planner starts with 2 heads, so without this detour the rows that expect 2 would pass
        // even if the call did nothing.
        planner.setHeadPairs(7);
        planner.setHeadPairs(c.pairs);
        EXPECT_EQ(planner.heads(), c.heads) << c.pairs;
        EXPECT_EQ(planner.headPairs(), c.heads / 2) << c.pairs;
    }
}

TEST(Planner, LayoutIsReproducibleAndTheSeedMovesOnlyThePositions)
{
    auto plan = [](int32_t seed)
    {
        auto planner = std::make_unique<Planner>(44100.0f, nullptr);
        planner->setRoomSize(12.0f);
        planner->setHeadPairs(58);
        planner->setSeed(seed);
        return planner;
    };
    const auto first = plan(100);
    const auto again = plan(100);
    const auto other = plan(101);
    EXPECT_EQ(positionsOf(*first), positionsOf(*again));
    EXPECT_TRUE(std::equal(first->order(), first->order() + 116, again->order()));
    EXPECT_EQ(other->size(), first->size());
    EXPECT_NE(positionsOf(*other), positionsOf(*first));
    // Negative seeds are as good as any (the generator wraps in 32 bits).
    EXPECT_EQ(positionsOf(*plan(-7)), positionsOf(*plan(-7)));
}

TEST(Planner, EveryHeadIsInsideDistinctAndOrderNamesTheNextHeadAbove)
{
    // The third row is the crowded one: 0.05 ms gives about 282 samples for 128 heads, so
    // positions drawn independently would be very likely to collide.
    const struct
    {
        float roomMs;
        int32_t pairs;
        int32_t seed;
    } cases[] = {{1.0f, 1, 1000}, {12.0f, 58, 100}, {0.05f, 64, 5}, {40.0f, 64, -3}, {3.0f, 7, 0}};
    for (const auto& c : cases)
    {
        Planner planner(44100.0f, nullptr);
        planner.setRoomSize(c.roomMs);
        planner.setHeadPairs(c.pairs);
        planner.setSeed(c.seed);
        const int32_t h = planner.heads();
        const int32_t n = planner.size();
        std::vector<int32_t> sorted = positionsOf(planner);
        std::sort(sorted.begin(), sorted.end());
        ASSERT_TRUE(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end()) << c.roomMs;
        ASSERT_GE(sorted.front(), 0);
        ASSERT_LT(sorted.back(), n);
        for (int32_t j = 0; j < h; ++j)
        {
            // The next position above in sorted order, the lowest after the
            // highest.
            const int32_t p = planner.positions()[j];
            // upper_bound steps past p itself. With positions 5, 40 and 12, the head at 5 must
            // name the one at 12, and the head at 40 wraps round to the one at 5.
            const auto above = std::upper_bound(sorted.begin(), sorted.end(), p);
            const int32_t expected = above == sorted.end() ? sorted.front() : *above;
            EXPECT_EQ(planner.positions()[planner.order()[j]], expected) << "head " << j << ", " << c.roomMs;
        }
    }
}

TEST(Planner, OutputVectorsHaveTheRoomGainAndPointAtTheNeighboursSide)
{
    Planner planner(48000.0f, nullptr);
    planner.setRoomSize(12.0f);
    planner.setHeadPairs(32);
    const int32_t n = planner.size();
    // n / (32 x 48000) is the room's length in seconds divided by its pairs, about 0.024 here, so
    // g0 is about 4 x 0.155 = 0.62.
    const float g0 = 4.0f * std::sqrt(static_cast<float>(n) / (32.0f * 48000.0f));
    const double maxTurn = std::numbers::pi / 16.0 + 1e-6;  // 11.25 degrees
    int32_t turnedLeft = 0;
    for (int32_t j = 0; j < planner.heads(); ++j)
    {
        const double a = planner.tapA()[j];
        const double b = planner.tapB()[j];
        EXPECT_NEAR(std::hypot(a, b), g0, 1e-5 * g0);
        // The angle from the axis of the neighbour's side: A for even, B for
        // odd neighbours.
        const double turn = planner.order()[j] % 2 == 0 ? std::atan2(b, a) : std::atan2(-a, b);
        EXPECT_LE(std::fabs(turn), maxTurn) << j;
        // Both forms of the angle count a counterclockwise turn as positive and give 0 on their
        // own axis, (1, 0) for A and (0, 1) for B, so one counter serves both. The checks after
        // the loop ask that turns go both ways.
        turnedLeft += turn > 0.0 ? 1 : 0;
    }
    EXPECT_GT(turnedLeft, 0);
    EXPECT_LT(turnedLeft, planner.heads());
}

// The gain of the worker's filter stage (s' = c1 s + g x, y = (c1 + c2) s + g x)
// at a fraction f of the sample rate.
double stageGain(float g, float c1, float c2, double f)
{
    // From the recurrence, s / x = g zInv / (1 - c1 zInv); put into y, this gives g (1 + c2 zInv)
    // / (1 - c1 zInv). The absolute value drops the sign, so an inverting stage has to be checked
    // on its gain directly.
    const std::complex<double> zInv = std::polar(1.0, -2.0 * std::numbers::pi * f);
    return std::abs(static_cast<double>(g) * (1.0 + static_cast<double>(c2) * zInv) /
                    (1.0 - static_cast<double>(c1) * zInv));
}

TEST(Planner, FiltersDecayEachGapAsTheTimesAndMultipliersAsk)
{
    const float sr = 44100.0f;
    RecordingWorker worker;
    Planner planner(sr, &worker);
    planner.setRoomSize(5.0f);
    planner.setHeadPairs(8);
    planner.setTime(2000.0f);
    planner.setLowTimeMult(2.0f);
    planner.setHighTimeMult(0.25f);
    planner.setLowCrossover(200.0f);
    planner.setHighCrossover(4000.0f);
    ASSERT_EQ(worker.filterGlide, static_cast<int32_t>(0.02f * sr));
    const int32_t h = planner.heads();
    const int32_t n = planner.size();
    for (int32_t k = 0; k < h; ++k)
    {
        // Head k writes what the head below it meets after the gap: one pass
        // of gap + 1 samples decays by 60 dB per T (times the multiplier) in
        // that band, times 1/sqrt 2 for the pair rotation's gain.
        const int32_t below =
            static_cast<int32_t>(std::find(planner.order(), planner.order() + h, k) - planner.order());
        // order()[below] is k, so below is the head just under k. For the lowest head that is the
        // highest one, and the difference turns negative: at 30, with 980 below it in a room of
        // 1000, -950 + 1000 gives a gap of 50.
        int32_t gap = planner.positions()[k] - planner.positions()[below];
        if (gap <= 0)
            gap += n;
        const double seconds = (gap + 1) / static_cast<double>(sr);
        // 60 dB is a factor of 0.001. For a gap of 440, one pass takes 441 samples or 10 ms; with
        // a time of 2000 ms that is 0.001^0.005 = 0.966, and 0.683 after the division by sqrt 2.
        auto pass = [&](double timeMs) { return std::pow(0.001, seconds * 1000.0 / timeMs) / std::sqrt(2.0); };
        auto gainAt = [&](double f)
        {
            return stageGain(worker.lowGain[k], worker.lowC1[k], worker.lowC2[k], f) *
                   stageGain(worker.highGain[k], worker.highC1[k], worker.highC2[k], f);
        };
        EXPECT_NEAR(gainAt(0.0), pass(4000.0), 1e-4 * pass(4000.0)) << k;
        EXPECT_NEAR(gainAt(0.5), pass(500.0), 1e-4 * pass(500.0)) << k;
        // 1000 Hz lies between the crossovers at 200 and 4000 Hz, where both shelves still have
        // some effect, hence 5 percent here against 0.01 percent at the two ends.
        EXPECT_NEAR(gainAt(1000.0 / sr), pass(2000.0), 0.05 * pass(2000.0)) << k;
        EXPECT_LT(worker.highGain[k], 0.0f) << "one pass inverts";
    }
    const auto& last = worker.gains.back();
    // The input gain falls with the square roots of the time and of the pair count: sqrt(0.5) /
    // sqrt(8) = 0.25.
    EXPECT_FLOAT_EQ(last.in, std::sqrt(1000.0f / 2000.0f) / std::sqrt(8.0f));
    EXPECT_EQ(last.out, 1.0f);
    EXPECT_EQ(last.glide, 882);
}

TEST(Planner, HoldFreezesTheRoomWithoutDecayOrInput)
{
    RecordingWorker worker;
    Planner planner(44100.0f, &worker);
    planner.setHeadPairs(4);
    worker.forget();
    planner.setHold(true);
    ASSERT_EQ(worker.filterCalls, 1);
    ASSERT_EQ(worker.gains.size(), 1u);
    EXPECT_EQ(worker.gains[0].in, 0.0f);
    EXPECT_EQ(worker.gains[0].out, 1.0f);
    EXPECT_EQ(worker.gains[0].glide, 882);
    for (int32_t k = 0; k < 8; ++k)
    {
        // Both stages plain gains whose product is -1/sqrt 2: with the
        // rotation's sqrt 2 every pass keeps its energy.
        EXPECT_FLOAT_EQ(worker.lowGain[k] * worker.highGain[k], -0.70710677f);
        EXPECT_EQ(worker.lowC1[k], 0.0f);
        EXPECT_EQ(worker.lowC2[k], 0.0f);
        EXPECT_EQ(worker.highC1[k], 0.0f);
        EXPECT_EQ(worker.highC2[k], 0.0f);
    }
    // Held: changes are stored but glide nothing, and reset keeps the sound.
    worker.forget();
    planner.setTime(900.0f);
    planner.setLowCrossover(100.0f);
    planner.reset();
    EXPECT_EQ(worker.filterCalls, 0);
    EXPECT_TRUE(worker.gains.empty());
    EXPECT_EQ(worker.clears, 0);
    EXPECT_EQ(planner.time(), 900.0f);
    planner.setHold(false);
    EXPECT_EQ(worker.filterCalls, 1);
    ASSERT_EQ(worker.gains.size(), 1u);
    // Releasing hold programs the 900 ms stored while held: sqrt(1000 / 900) / sqrt(4) is about
    // 0.527.
    EXPECT_FLOAT_EQ(worker.gains[0].in, std::sqrt(1000.0f / 900.0f) / 2.0f);
    planner.reset();
    EXPECT_EQ(worker.clears, 1);
}

TEST(Planner, SettersStoreTheirValuesAndProgramWhatTheyChange)
{
    struct Case
    {
        const char* name;
        void (*apply)(Planner&);
        bool newLayout;
        bool filters;
        bool gains;
    };
    // The "same" rows repeat what a new planner starts with: 1 ms, 2 heads (-1 pairs is clamped to
    // 1) and 1500 ms. A new layout changes the gaps between heads, so it brings new filters too. A
    // new time also alters the input gain, while crossovers and multipliers touch the filters
    // only. A high crossover of 0 or less is ignored.
    const Case cases[] = {
        {"room", [](Planner& p) { p.setRoomSize(7.0f); }, true, true, true},
        {"same room", [](Planner& p) { p.setRoomSize(1.0f); }, false, false, false},
        {"pairs", [](Planner& p) { p.setHeadPairs(3); }, true, true, true},
        {"same heads", [](Planner& p) { p.setHeadPairs(-1); }, false, false, false},
        {"seed", [](Planner& p) { p.setSeed(1); }, true, true, true},
        {"time", [](Planner& p) { p.setTime(800.0f); }, false, true, true},
        {"low crossover", [](Planner& p) { p.setLowCrossover(90.0f); }, false, true, false},
        {"low mult", [](Planner& p) { p.setLowTimeMult(1.5f); }, false, true, false},
        {"high crossover", [](Planner& p) { p.setHighCrossover(3000.0f); }, false, true, false},
        {"zero high crossover", [](Planner& p) { p.setHighCrossover(0.0f); }, false, false, false},
        {"negative high crossover", [](Planner& p) { p.setHighCrossover(-10.0f); }, false, false, false},
        {"high mult", [](Planner& p) { p.setHighTimeMult(0.8f); }, false, true, false},
        {"same time", [](Planner& p) { p.setTime(1500.0f); }, false, false, false},
    };
    for (const Case& c : cases)
    {
        RecordingWorker worker;
        Planner planner(44100.0f, &worker);
        worker.forget();
        c.apply(planner);
        EXPECT_EQ(worker.layouts, c.newLayout ? 1 : 0) << c.name;
        EXPECT_EQ(worker.clears, c.newLayout ? 1 : 0) << c.name;
        EXPECT_EQ(worker.filterCalls, c.filters ? 1 : 0) << c.name;
        EXPECT_EQ(!worker.gains.empty(), c.gains) << c.name;
    }

    // Without a worker the setters must still store their values, and the change of sample rate at
    // the end must leave them in place.
    Planner planner(44100.0f, nullptr);
    planner.setRoomSize(7.0f);
    planner.setHeadPairs(3);
    planner.setSeed(1);
    planner.setTime(800.0f);
    planner.setLowCrossover(90.0f);
    planner.setLowTimeMult(1.5f);
    planner.setHighCrossover(3000.0f);
    planner.setHighCrossover(0.0f);
    planner.setHighTimeMult(0.8f);
    planner.setDiffusion(700.0f);
    planner.setSampleRate(48000.0f);
    EXPECT_EQ(planner.roomSize(), 7.0f);
    EXPECT_EQ(planner.headPairs(), 3);
    EXPECT_EQ(planner.seed(), 1);
    EXPECT_EQ(planner.time(), 800.0f);
    EXPECT_EQ(planner.lowCrossover(), 90.0f);
    EXPECT_EQ(planner.lowTimeMult(), 1.5f);
    EXPECT_EQ(planner.highCrossover(), 3000.0f);
    EXPECT_EQ(planner.highTimeMult(), 0.8f);
    EXPECT_EQ(planner.diffusion(), 700.0f);
    EXPECT_EQ(planner.sampleRate(), 48000.0f);
    EXPECT_FALSE(planner.hold());
}

TEST(Planner, DiffusionIsTheAllPassCoefficientOfItsCorner)
{
    const struct
    {
        float hz;
        float ratio;  // the corner as a fraction of 44100 Hz, capped
    } cases[] = {{0.0f, 0.0f}, {4410.0f, 0.1f}, {11025.0f, 0.25f}, {30000.0f, 0.49f}};
    for (const auto& c : cases)
    {
        RecordingWorker worker;
        Planner planner(44100.0f, &worker);
        planner.setDiffusion(c.hz);
        // A corner of 0 makes k 0 and the coefficient 1; at 0.1 of the rate k is 0.325, giving
        // 0.51; at a quarter it is 1, giving 0. Past half the rate the tangent would change sign,
        // so 30000 Hz, 0.68 of the rate, is held at 0.49.
        const double k = std::tan(std::numbers::pi * c.ratio);
        EXPECT_NEAR(worker.diffusion, (1.0 - k) / (1.0 + k), 1e-5) << c.hz;
    }
}

// Starts each test from a settled room of 12 ms and 16 heads. Both setters in the constructor ask
// for a new layout, which this planner puts off until a fade ends, so finishFade() forces it and
// forget() then wipes the calls this caused.
class ClickFreePlannerTest : public ::testing::Test
{
protected:
    ClickFreePlannerTest()
    {
        planner.setRoomSize(12.0f);
        planner.setHeadPairs(8);
        planner.finishFade();
        worker.forget();
    }

    // The positions the fixture's room has with a seed, planned directly.
    static std::vector<int32_t> layoutWithSeed(int32_t seed)
    {
        // The plain planner lays out at once, so it gives the expected positions without a fade.
        // Its room size and pairs must match the fixture's constructor.
        Planner direct(44100.0f, nullptr);
        direct.setRoomSize(12.0f);
        direct.setHeadPairs(8);
        direct.setSeed(seed);
        return positionsOf(direct);
    }

    // Advances in chunks of 64 until the fade has run out; the chunks taken.
    int32_t runFade()
    {
        int32_t chunks = 0;
        // The chunk limit ends the loop if the fade never runs out, so a broken fade fails a check
        // instead of hanging.
        while (planner.samplesLeft() > 0 && chunks < 1000)
        {
            planner.advance(64);
            ++chunks;
        }
        return chunks;
    }

    // Declared before the planner, which is given its address: members are built in this order and
    // destroyed in reverse, so the worker outlives the planner.
    RecordingWorker worker;
    ClickFreePlanner planner{44100.0f, &worker};
};

TEST_F(ClickFreePlannerTest, AReplanFadesOutAndLaysOutAtTheEndOfTheLastChunk)
{
    const std::vector<int32_t> before = positionsOf(planner);
    planner.setSeed(77);
    ASSERT_EQ(worker.gains.size(), 1u);
    EXPECT_EQ(worker.gains[0].in, 0.0f);
    EXPECT_EQ(worker.gains[0].out, 0.0f);
    EXPECT_EQ(worker.gains[0].glide, 882);
    EXPECT_EQ(planner.samplesLeft(), 882);
    EXPECT_EQ(positionsOf(planner), before);

    // Filter and gain changes during the fade are dropped.
    planner.setTime(700.0f);
    planner.setLowCrossover(80.0f);
    EXPECT_EQ(worker.filterCalls, 0);
    EXPECT_EQ(worker.gains.size(), 1u);

    // 13 chunks are 832 samples, still short of 882, so no layout may happen yet.
    for (int32_t chunk = 1; chunk <= 13; ++chunk)
        planner.advance(64);
    EXPECT_EQ(worker.layouts, 0);
    planner.advance(64);  // 896 >= 882
    EXPECT_EQ(worker.layouts, 1);
    EXPECT_EQ(planner.samplesLeft(), 0);
    EXPECT_NE(positionsOf(planner), before);
    // The new layout rises with the values stored during the fade.
    EXPECT_EQ(worker.filterCalls, 1);
    EXPECT_FLOAT_EQ(worker.gains.back().in, std::sqrt(1000.0f / 700.0f) / std::sqrt(8.0f));
    EXPECT_EQ(worker.gains.back().glide, 882);
    planner.advance(64);
    EXPECT_EQ(worker.layouts, 1);
}

TEST_F(ClickFreePlannerTest, WithHoldOnAReplanWaitsForHoldOff)
{
    planner.setHold(true);
    worker.forget();
    const std::vector<int32_t> before = positionsOf(planner);
    planner.setSeed(55);
    EXPECT_TRUE(planner.pending());
    EXPECT_EQ(planner.samplesLeft(), 0);
    EXPECT_TRUE(worker.gains.empty());
    EXPECT_EQ(worker.layouts, 0);
    EXPECT_EQ(runFade(), 0);
    EXPECT_EQ(positionsOf(planner), before);

    planner.setHold(false);
    EXPECT_FALSE(planner.pending());
    // The waiting request starts a full fade only now, and 882 / 64 rounds up to 14 chunks.
    EXPECT_EQ(planner.samplesLeft(), 882);
    EXPECT_EQ(runFade(), 14);
    EXPECT_EQ(worker.layouts, 1);
    runFade();
    EXPECT_EQ(worker.layouts, 1);

    EXPECT_EQ(positionsOf(planner), layoutWithSeed(55));
}

TEST_F(ClickFreePlannerTest, TwoReplansWithinTheFadeGiveOneNewLayout)
{
    planner.setSeed(11);
    planner.advance(441);  // 10 ms
    planner.setSeed(12);
    // Only 441 samples were left before the second request. The restart programs the gains again,
    // which makes two gain calls but a single layout, with the later seed.
    EXPECT_EQ(planner.samplesLeft(), 882) << "the second request restarts the fade";
    EXPECT_EQ(worker.gains.size(), 2u);
    runFade();
    EXPECT_EQ(worker.layouts, 1);

    EXPECT_EQ(positionsOf(planner), layoutWithSeed(12));
}

TEST_F(ClickFreePlannerTest, FinishFadeLaysOutAtOnceAndOnlyDuringAFade)
{
    // No fade is running here, so the call must not lay out again.
    planner.finishFade();
    EXPECT_EQ(worker.layouts, 0);
    planner.setHeadPairs(9);
    planner.advance(100);
    planner.finishFade();
    EXPECT_EQ(worker.layouts, 1);
    EXPECT_EQ(worker.heads, 18);
    EXPECT_EQ(planner.samplesLeft(), 0);
    planner.setFadeMs(0.001f);
    planner.setSeed(3);
    // 0.001 ms at 44100 Hz is about 0.04 samples; cut to 0, it would look like no fade at all.
    EXPECT_EQ(planner.samplesLeft(), 1) << "a fade lasts at least one sample";
}

}  // namespace

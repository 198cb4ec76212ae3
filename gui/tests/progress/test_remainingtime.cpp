// The remaining-time estimate: the three line forms with the untranslated
// texts, the coarsening of early estimates, the hysteresis against the last
// shown value, the settling half second and the restart at a fraction of 0.

#include <gtest/gtest.h>

#include <string>

#include "gui/progress/uremainingtime.h"

namespace
{

std::string lineOf(uint32_t seconds)
{
    FString line;
    URemainingTime::format(seconds, line);
    return line.text();
}

TEST(RemainingTime, LineFormsAndCoarsening)
{
    struct Case
    {
        uint32_t seconds;
        const char* line;
    };
    const Case lines[] = {
        {3725, "Estimated Time Remaining: 1hour 02minutes"},
        {125, "Estimated Time Remaining: 2minutes 05sec"},
        {45, "Estimated Time Remaining: 45sec"},
        {0, "Estimated Time Remaining: 0sec"},
        {60, "Estimated Time Remaining: 1minutes 00sec"},
        {3600, "Estimated Time Remaining: 1hour 00minutes"},
    };
    for (const Case& c : lines)
        EXPECT_EQ(lineOf(c.seconds), c.line) << c.seconds;

    // remaining = elapsed / f + 0.5 - elapsed, truncated, then coarsened.
    struct Estimate
    {
        double fraction;
        uint32_t seconds;  // wanted before coarsening
        uint32_t shown;
    };
    const Estimate estimates[] = {
        {0.005, 187, 180}, {0.02, 187, 185}, {0.5, 187, 187},  {0.005, 57, 57},
        {0.009, 61, 60},   {0.01, 187, 185}, {0.03, 187, 187}, {1.0, 0, 0},
    };
    for (const Estimate& e : estimates)
    {
        // elapsed x (1 / f - 1) = seconds: the estimate before truncation
        // is seconds + 0.5.
        const double elapsed = e.fraction < 1 ? e.seconds * e.fraction / (1 - e.fraction) : 10.0;
        EXPECT_EQ(URemainingTime::estimate(elapsed, e.fraction), e.shown) << e.fraction << " " << e.seconds;
    }
    EXPECT_EQ(URemainingTime::estimate(10, 2.0), 0u) << "fractions above 1 count as 1";
    EXPECT_EQ(URemainingTime::estimate(1e10, 0.5), URemainingTime::kNothingShown) << "2^32 s or more";
}

TEST(RemainingTime, SettlesThenShowsFallingEstimatesAndOnlyClearlyRisingOnes)
{
    URemainingTime estimate;
    estimate.restart(1000);
    FString line;
    EXPECT_FALSE(estimate.update(0.9, 1499, line)) << "less than half a second after the start";
    // Half done after 100 s: 100 s left.
    ASSERT_TRUE(estimate.update(0.5, 101000, line));
    EXPECT_EQ(estimate.getLastShown(), 100u);
    EXPECT_STREQ(line.text(), "Estimated Time Remaining: 1minutes 40sec");

    // Elapsed 100 s with the fraction chosen for the wanted estimate.
    auto feed = [&](uint32_t seconds) { return estimate.update(100.0 / (100.0 + seconds), 101000, line); };
    EXPECT_FALSE(feed(100)) << "the same value";
    EXPECT_FALSE(feed(104)) << "a rise of 4 s";
    EXPECT_FALSE(feed(105)) << "a rise of exactly 5 s";
    EXPECT_TRUE(feed(106));
    EXPECT_EQ(estimate.getLastShown(), 106u);
    EXPECT_TRUE(feed(99)) << "a fall always shows";
    EXPECT_EQ(estimate.getLastShown(), 99u);

    // Large estimates need a rise of more than 1 %.
    estimate.restart(0);
    ASSERT_TRUE(estimate.update(0.5, 1000000, line));  // 1000 s
    EXPECT_EQ(estimate.getLastShown(), 1000u);
    EXPECT_FALSE(estimate.update(1000.0 / 2010.0, 1000000, line)) << "1010 s: a rise of 10 s is 1 %";
    EXPECT_TRUE(estimate.update(1000.0 / 2012.0, 1000000, line));
}

TEST(RemainingTime, AZeroFractionRestartsTheClock)
{
    URemainingTime estimate;
    estimate.restart(0);
    FString line;
    EXPECT_FALSE(estimate.update(0.0, 50000, line));
    EXPECT_EQ(estimate.getStartTime(), 50000u);
    EXPECT_FALSE(estimate.update(0.5, 50400, line)) << "the settling time counts from the restart";
    EXPECT_TRUE(estimate.update(0.5, 60000, line));
    EXPECT_STREQ(line.text(), "Estimated Time Remaining: 10sec");
}

}  // namespace

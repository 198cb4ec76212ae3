// The load meter against a clock the test sets.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "plugin/system/loadmeter.h"
#include "plugin/system/uptime.h"

namespace
{

// Kept at file scope so that fakeClock, a plain function without parameters, can reach it.
double fakeNow = 0.0;

double fakeClock()
{
    return fakeNow;
}

class LoadMeterTest : public ::testing::Test
{
protected:
    // The source in use before is kept and put back by TearDown, so the fake clock does not
    // outlast the test.
    void SetUp() override { previous = setUptimeSource(&fakeClock); }
    void TearDown() override { setUptimeSource(previous); }

    UptimeSource previous = nullptr;
};

TEST_F(LoadMeterTest, LoadIsTheShareOfOneBlocksDuration)
{
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    // A block of 1024 samples at 44100 Hz lasts about 23.22 ms, so 5.8 ms gives 0.2498. NaN is
    // handled like a too long interval and must not reach the peak.
    struct Case
    {
        double elapsed;  // nanoseconds
        double expected;
        double peakAfter;
    } cases[] = {
        {11.6e6, 0.49957, 0.49957},                       // 44100 / 1024 x 0.0116 s
        {5.8e6, 0.24979, 0.49957},                        // below the peak: the peak stays
        {23.2e6, 0.99914, 0.99914}, {1e9, 0.0, 0.99914},  // one second or more: 0, the peak stays
        {2.5e9, 0.0, 0.99914},      {kNaN, 0.0, 0.99914},
    };
    // One meter serves all the rows, so the peak carries over and their order matters.
    LoadMeter meter;
    EXPECT_EQ(meter.blockSize, 1024);
    EXPECT_EQ(meter.sampleRate, 44100.0);
    for (const Case& c : cases)
    {
        fakeNow = 1000.0;
        meterBegin(meter, 1024);
        fakeNow = 1000.0 + c.elapsed;
        EXPECT_NEAR(meterEnd(meter), c.expected, 1e-4) << c.elapsed;
        EXPECT_NEAR(meter.peakLoad, c.peakAfter, 1e-4) << c.elapsed;
    }
}

TEST_F(LoadMeterTest, AverageOfTheAccumulatedIntervals)
{
    LoadMeter meter;
    int32_t count = -1;
    // Without intervals the average is 0, not a division by zero.
    EXPECT_EQ(meterAverage(meter, count), 0.0);
    EXPECT_EQ(count, 0);

    for (double elapsed : {2e6, 4e6, 9e6})
    {
        fakeNow = 50.0;
        meterBegin(meter, 512);
        fakeNow = 50.0 + elapsed;
        meterAccumulate(meter);
    }
    EXPECT_EQ(meter.blockSize, 512);
    // (2 + 4 + 9) / 3 = 5 million nanoseconds.
    EXPECT_DOUBLE_EQ(meterAverage(meter, count), 5e6);
    EXPECT_EQ(count, 3);

    // getTimeNow reads the same clock.
    fakeNow = 123.0;
    double now = 0.0;
    getTimeNow(now);
    EXPECT_EQ(now, 123.0);
}

TEST(Uptime, MonotonicClockAdvances)
{
    const double first = getUptimeNanoseconds();
    double second = first;
    // Two readings may be equal when the clock is coarse, so the loop runs until the value
    // changes.
    while (second == first)
        second = getUptimeNanoseconds();
    EXPECT_GT(first, 0.0);
    EXPECT_GT(second, first);
}

}  // namespace

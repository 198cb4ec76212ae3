/*
 * Measures intervals between two readings of the engine clock, with all state in the caller's
 * LoadMeter. A measurement starts with meterBegin; then meterEnd rates the interval against the
 * block's duration, or meterAccumulate adds it to the sum that meterAverage divides.
 */
#include "plugin/system/loadmeter.h"

#include <cmath>

#include "plugin/system/uptime.h"

namespace
{

constexpr double kNanosecondsPerSecond = 1e9;

}  // namespace

void meterBegin(LoadMeter& meter, int32_t blockSize)
{
    meter.startTime = getUptimeNanoseconds();
    meter.blockSize = blockSize;
}

void meterAccumulate(LoadMeter& meter)
{
    // The start time is not moved, so a second call without meterBegin counts the first stretch
    // again.
    meter.endTime = getUptimeNanoseconds();
    meter.total += meter.endTime - meter.startTime;
    meter.count += 1;
}

double meterEnd(LoadMeter& meter)
{
    meter.endTime = getUptimeNanoseconds();
    const double elapsed = meter.endTime - meter.startTime;
    // The negated test also catches a not-a-number time; a block size of 0
    // would divide by zero.
    if (!(elapsed < kNanosecondsPerSecond) || meter.blockSize <= 0)
        return 0.0;
    // With 480 frames at 48000 per second a block lasts 10 ms, so 2,500,000 ns give 100 x
    // 2,500,000 / 1e9 = 0.25.
    const double load = meter.sampleRate / double(meter.blockSize) * elapsed / kNanosecondsPerSecond;
    if (std::isnan(load))
        return 0.0;
    if (load > meter.peakLoad)
        meter.peakLoad = load;
    return load;
}

double meterAverage(const LoadMeter& meter, int32_t& count)
{
    count = meter.count;
    return meter.count > 0 ? meter.total / double(meter.count) : 0.0;
}

#pragma once
// LoadMeter: how much of a block's real-time duration the processing of the
// block takes. Times are nanoseconds of getUptimeNanoseconds; a load of 1.0
// means the whole duration of one block at the meter's sample rate was used.
// The meter functions allocate nothing and take no lock, so the render path
// may call them.

#include <cstdint>

struct LoadMeter
{
    double startTime = 0.0;
    double endTime = 0.0;
    double total = 0.0;     // accumulated nanoseconds
    double peakLoad = 0.0;  // the highest load meterEnd measured
    int32_t count = 0;      // intervals accumulated into total
    int32_t blockSize = 1024;
    double sampleRate = 44100.0;
};

// startTime := now, blockSize := blockSize.
void meterBegin(LoadMeter& meter, int32_t blockSize);
// endTime := now; adds the time since meterBegin to total and counts it.
void meterAccumulate(LoadMeter& meter);
// The load of the time since meterBegin: sampleRate / blockSize x elapsed
// seconds, raising peakLoad. An elapsed time of one second or more (or not a
// number, or a block size of 0 or less) gives 0 and leaves peakLoad.
double meterEnd(LoadMeter& meter);
// count := the meter's count; total / count, or 0 when count is 0 or less.
double meterAverage(const LoadMeter& meter, int32_t& count);

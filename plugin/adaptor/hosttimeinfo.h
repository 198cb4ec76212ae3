#pragma once
// The host timing record that CPlugIn::getHostTiming fills,
// laid out as the VST 2 timing record, in the host's byte order.

#include <cstdint>

struct HostTimeInfo
{
    double samplePos = 0.0;  // current sample in the timeline
    double sampleRate = 0.0;
    double nanoSeconds = 0.0;  // system time; always 0
    double ppqPos = 0.0;       // musical position in quarter notes
    double tempo = 0.0;        // beats per minute
    double barStartPos = 0.0;  // last bar start in quarter notes
    double cycleStartPos = 0.0;
    double cycleEndPos = 0.0;
    int32_t timeSigNumerator = 0;
    int32_t timeSigDenominator = 0;
    int32_t smpteOffset = 0;
    int32_t smpteFrameRate = 0;
    int32_t samplesToNextClock = 0;  // samples to the next beat
    int32_t flags = 0;               // kHostTime* bits
};
static_assert(sizeof(HostTimeInfo) == 88, "HostTimeInfo is laid out as the VST 2 timing record");

inline constexpr int32_t kHostTimeTransportChanged = 1;
inline constexpr int32_t kHostTimeTransportPlaying = 2;
inline constexpr int32_t kHostTimeTransportCycleActive = 4;
inline constexpr int32_t kHostTimePpqPosValid = 0x200;
inline constexpr int32_t kHostTimeTempoValid = 0x400;
inline constexpr int32_t kHostTimeBarsValid = 0x800;
inline constexpr int32_t kHostTimeTimeSigValid = 0x2000;
inline constexpr int32_t kHostTimeClockValid = 0x8000;

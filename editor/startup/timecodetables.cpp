/*
 * Turns a frame-rate entry into sub-frame counts per second, minute and hour, and cuts a sub-frame
 * count into a clock position with them. The counts are worked out from kFrameRates at compile
 * time and only read later. The public functions check the entry number first, so a bad one gives
 * 0 or an all-zero position instead of a read outside the arrays.
 */
#include "editor/startup/timecodetables.h"

#include <array>
#include <cstddef>

namespace
{

// The hourly counts stored already: the fractional rates. 0 = rate x 288000.
constexpr int64_t kTimeCodeFixedHours[TimeCode::kRateCount] = {0, 0,       8631360, 0,        8631360,
                                                               0, 6905040, 7192800, 17262720, 0};

struct TimeCodeTables
{
    std::array<int64_t, TimeCode::kRateCount> perSecond{};
    std::array<int64_t, TimeCode::kRateCount> perMinute{};
    std::array<int64_t, TimeCode::kRateCount> perHour{};
};

constexpr TimeCodeTables makeTimeCodeTables()
{
    TimeCodeTables tables;
    for (int32_t i = 0; i < TimeCode::kRateCount; ++i)
    {
        const int64_t rate = TimeCode::kFrameRates[i];
        tables.perSecond[std::size_t(i)] = rate * 80;
        tables.perMinute[std::size_t(i)] = rate * 4800;
        // A stored 0 picks the product: entry 3 gets 30 x 288000 = 8640000, while entry 2 takes
        // the stored 8631360.
        tables.perHour[std::size_t(i)] = kTimeCodeFixedHours[i] ? kTimeCodeFixedHours[i] : rate * 288000;
    }
    return tables;
}

}  // namespace

namespace TimeCode
{

constexpr int32_t kFrameRates[kRateCount] = {24, 25, 30, 30, 30, 30, 24, 25, 60, 60};

namespace
{
// constinit has the table ready before any static constructor runs.
constinit const TimeCodeTables timeCodeTables = makeTimeCodeTables();

bool isTimeCodeRate(int32_t rate)
{
    return rate >= 0 && rate < kRateCount;
}
}  // namespace

int64_t subFramesPerSecond(int32_t rate)
{
    return isTimeCodeRate(rate) ? timeCodeTables.perSecond[std::size_t(rate)] : 0;
}

int64_t subFramesPerMinute(int32_t rate)
{
    return isTimeCodeRate(rate) ? timeCodeTables.perMinute[std::size_t(rate)] : 0;
}

int64_t subFramesPerHour(int32_t rate)
{
    return isTimeCodeRate(rate) ? timeCodeTables.perHour[std::size_t(rate)] : 0;
}

Position split(int64_t subFrames, int32_t rate)
{
    Position out;
    if (!isTimeCodeRate(rate))
        return out;
    int64_t rest = subFrames > 0 ? subFrames : 0;
    const int64_t hour = timeCodeTables.perHour[std::size_t(rate)];
    const int64_t minute = timeCodeTables.perMinute[std::size_t(rate)];
    const int64_t second = timeCodeTables.perSecond[std::size_t(rate)];
    // Largest unit first, each step working on the remainder of the one before. At entry 2,
    // 8631359 gives 0 h, 59 min, 56 s, 11 frames and 79 sub-frames; one more starts hour 1,
    // because the stored hour is shorter than 60 of its minutes.
    out.hours = int32_t((rest / hour) % 24);
    rest %= hour;
    out.minutes = int32_t(rest / minute);
    rest %= minute;
    out.seconds = int32_t(rest / second);
    rest %= second;
    out.frames = int32_t(rest / kSubFramesPerFrame);
    out.subFrames = int32_t(rest % kSubFramesPerFrame);
    return out;
}

}  // namespace TimeCode

#pragma once
// The time-code tables of the editor: ten frame-rate entries and, per entry,
// the number of sub-frames (80 per frame) in a second, a minute and an hour.
// Entries in order: 24, 25, 29.97, 30, 29.97 drop-frame, 30 drop-frame,
// 23.976, 24.975, 59.94 and 60 frames per second. The per-second and
// per-minute counts use the whole rate; the hourly counts of the fractional
// rates are the exact counts (29.97: 8631360, 23.976: 6905040, 24.975:
// 7192800, 59.94: 17262720), the others rate x 288000.
//
// The tables are filled when the bundle loads and only read afterwards.

#include <cstdint>

namespace TimeCode
{

inline constexpr int32_t kRateCount = 10;
inline constexpr int32_t kSubFramesPerFrame = 80;

// Whole frames per second of each entry.
extern const int32_t kFrameRates[kRateCount];

// Sub-frames per second, minute and hour of an entry; 0 outside the table.
int64_t subFramesPerSecond(int32_t rate);
int64_t subFramesPerMinute(int32_t rate);
int64_t subFramesPerHour(int32_t rate);

struct Position
{
    int32_t hours = 0;  // 0 ... 23
    int32_t minutes = 0;
    int32_t seconds = 0;
    int32_t frames = 0;
    int32_t subFrames = 0;  // 0 ... 79
};

// Splits a sub-frame count (negative counts as 0) into hours modulo 24,
// minutes, seconds, frames and sub-frames at the entry's rate; all zero for
// an entry outside the table.
Position split(int64_t subFrames, int32_t rate);

}  // namespace TimeCode

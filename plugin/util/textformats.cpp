/*
 * Writes version and size texts into caller buffers through snprintf, which cuts them to fit, and
 * packs a version into one word.
 */
#include "plugin/util/textformats.h"

#include <cstdio>

namespace
{
const char* const kStageNames[] = {"Release", "Alpha", "Beta", "RC", "PreRelease"};
constexpr int32_t kLastStage = 4;
const char* const kByteUnits[] = {"Bytes", "KB", "MB", "GB"};
constexpr int32_t kGigabytes = 3;
}  // namespace

bool formatVersion(int32_t major, int32_t minor, int32_t sub, int32_t build, int32_t stage, char* buffer, int32_t size)
{
    if (!buffer || size <= 0 || stage < 0 || stage > kLastStage)
        return false;
    if (stage == 0)
        std::snprintf(buffer, size_t(size), "%d.%d.%d.%d", major, minor, sub, build);
    else
        std::snprintf(buffer, size_t(size), "%d.%d.%d.%d %s", major, minor, sub, build, kStageNames[stage]);
    return true;
}

uint32_t packVersion(int32_t major, int32_t minor, int32_t sub, int32_t build, int32_t stage)
{
    return (uint32_t(stage) & 7) << 29 | (uint32_t(major) & 0x1F) << 24 | (uint32_t(minor) & 0xFF) << 16 |
           (uint32_t(sub) & 0xFF) << 8 | (uint32_t(build) & 0xFF);
}

void formatByteSize(char* buffer, double bytes)
{
    if (!buffer)
        return;
    int32_t unit = 0;
    // Exactly 1024 stays "1024 Bytes", while 1536 becomes 1.5 and prints as "2 KB". The unit limit
    // keeps the index inside the table.
    while (bytes > 1024.0 && unit < kGigabytes)
    {
        bytes /= 1024.0;
        ++unit;
    }
    if (unit == kGigabytes)
        std::snprintf(buffer, kByteSizeTextSize, "%.2f %s", bytes, kByteUnits[unit]);
    else
        std::snprintf(buffer, kByteSizeTextSize, "%d %s", int32_t(bytes + 0.5), kByteUnits[unit]);
}

#pragma once
// Version and byte-size texts of the sampler and its editor.

#include <cstdint>

// Bytes a formatByteSize buffer holds.
constexpr int32_t kByteSizeTextSize = 32;

// "major.minor.sub.build" for stage 0, else followed by a space and the
// stage's name (1 "Alpha", 2 "Beta", 3 "RC", 4 "PreRelease"); at most size
// bytes with the terminator. True; false (nothing written) for a stage
// outside 0 to 4 or a buffer without room.
bool formatVersion(int32_t major, int32_t minor, int32_t sub, int32_t build, int32_t stage, char* buffer, int32_t size);
// stage (3 bits) << 29 | major (5 bits) << 24 | minor << 16 | sub << 8 |
// build, each cut to its bits.
uint32_t packVersion(int32_t major, int32_t minor, int32_t sub, int32_t build, int32_t stage);

// bytes in the largest unit of Bytes, KB, MB and GB that keeps the number
// above 1024 (at most three divisions by 1024): "%d %s" rounded half up for
// the first three, "%.2f GB" for gigabytes. buffer holds kByteSizeTextSize
// bytes.
void formatByteSize(char* buffer, double bytes);

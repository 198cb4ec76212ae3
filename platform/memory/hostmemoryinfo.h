#pragma once
// HostMemoryInfo: the machine's memory figures, in bytes.
//
// On Linux the figures come from sysconf (page size, physical pages) and
// /proc/meminfo (MemTotal, MemFree, MemAvailable). "available" is what can
// be given to a program without swapping: MemAvailable, the free memory
// plus the cache and reclaimable memory the kernel can give back. The kernel
// counts its own reserves out of MemAvailable, so it can fall below MemFree;
// available is then raised to free, keeping available >= free.

#include <cstdint>

class HostMemoryInfo
{
public:
    // Physical memory after queryHostMemory; MemTotal after
    // queryHostMemoryStatistics.
    uint64_t total = 0;
    uint64_t free = 0;
    // Equal to total after queryHostMemoryStatistics.
    uint64_t totalAgain = 0;
    uint64_t available = 0;
    uint64_t pageSize = 0;
    // (total - free) / total.
    float fractionNotFree = 0.0f;
    // (total - available) / total: memory that programs hold.
    float fractionInUse = 0.0f;

    // Zeroes every field, then sets the page size and the physical memory
    // size (total stays 0 when the host does not tell).
    void queryHostMemory();
    // Reads the statistics of the running system; when they cannot be read
    // nothing changes. Always true.
    bool queryHostMemoryStatistics();
    // The same from a file in the /proc/meminfo format.
    bool queryHostMemoryStatistics(const char* memInfoPath);
};

/*
 * Fills the memory figures from two sources: sysconf gives the page size and physical memory, and
 * a meminfo text gives total, free and available. The text is parsed into a local MemInfo first,
 * and the fields are written only once that has succeeded. The statistics query leaves pageSize
 * alone, so that figure comes from queryHostMemory.
 */
#include "platform/memory/hostmemoryinfo.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace
{

// The figures of /proc/meminfo that are used, in bytes.
struct MemInfo
{
    uint64_t total = 0;
    uint64_t free = 0;
    uint64_t available = 0;
    bool hasTotal = false;
    bool hasFree = false;
    bool hasAvailable = false;
};

// One "Name:   value kB" line; true when it names key and holds a number.
bool readKilobytes(const char* line, const char* key, uint64_t& bytes)
{
    const size_t keyLength = std::strlen(key);
    // The colon check makes the match exact, so a longer name that merely begins with key is
    // turned down.
    if (std::strncmp(line, key, keyLength) != 0 || line[keyLength] != ':')
        return false;
    unsigned long long kilobytes = 0;
    if (std::sscanf(line + keyLength + 1, "%llu", &kilobytes) != 1)
        return false;
    // A value past 2^54 kB would pass the 64-bit byte count: no such machine.
    constexpr unsigned long long kLargest = ~0ull / 1024u;
    // The cap is 2^54 - 1 kB, so the largest result is 2^64 - 1024 bytes and the product cannot
    // wrap.
    bytes = uint64_t(kilobytes > kLargest ? kLargest : kilobytes) * 1024u;
    return true;
}

bool readMemInfo(const char* path, MemInfo& info)
{
    std::FILE* file = std::fopen(path, "r");
    if (!file)
        return false;
    char line[256];
    while (std::fgets(line, sizeof line, file))
    {
        if (readKilobytes(line, "MemTotal", info.total))
            info.hasTotal = true;
        else if (readKilobytes(line, "MemFree", info.free))
            info.hasFree = true;
        else if (readKilobytes(line, "MemAvailable", info.available))
            info.hasAvailable = true;
    }
    std::fclose(file);
    // MemAvailable may be missing, but a zero total is refused because the fractions divide by it.
    return info.hasTotal && info.hasFree && info.total > 0;
}

}  // namespace

void HostMemoryInfo::queryHostMemory()
{
    *this = HostMemoryInfo();
    const long page = sysconf(_SC_PAGESIZE);
    if (page > 0)
        pageSize = uint64_t(page);
    const long pages = sysconf(_SC_PHYS_PAGES);
    if (page > 0 && pages > 0)
        total = uint64_t(pages) * pageSize;
}

bool HostMemoryInfo::queryHostMemoryStatistics()
{
    return queryHostMemoryStatistics("/proc/meminfo");
}

bool HostMemoryInfo::queryHostMemoryStatistics(const char* memInfoPath)
{
    MemInfo info;
    if (!memInfoPath || !readMemInfo(memInfoPath, info))
        return true;
    total = info.total;
    totalAgain = info.total;
    free = info.free < info.total ? info.free : info.total;
    // Kernels before 3.14 have no MemAvailable: only free memory is sure.
    available = info.hasAvailable ? info.available : free;
    // free is already capped at total, so these two steps leave free <= available <= total.
    if (available < free)
        available = free;
    if (available > total)
        available = total;
    // With total 1000, free 250 and available 600 the fractions are 0.75 and 0.4.
    fractionNotFree = float(double(total - free) / double(total));
    fractionInUse = float(double(total - available) / double(total));
    return true;
}

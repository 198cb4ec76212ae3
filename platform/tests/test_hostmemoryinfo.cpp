// The host memory figures: the physical size and page size from the host,
// the statistics from the meminfo format, and their invariants.

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "platform/memory/hostmemoryinfo.h"
#include "testsupport/tempfolder.h"

namespace
{

TEST(HostMemoryInfo, QueryHostMemoryGivesThePhysicalSizeAndNothingElse)
{
    HostMemoryInfo info;
    // Nonzero values put in beforehand show that the query resets the statistics instead of
    // leaving old ones.
    info.free = 5;
    info.fractionInUse = 0.5f;
    info.queryHostMemory();
    EXPECT_EQ(info.pageSize, uint64_t(sysconf(_SC_PAGESIZE)));
    EXPECT_EQ(info.total, uint64_t(sysconf(_SC_PHYS_PAGES)) * info.pageSize);
    EXPECT_GT(info.total, 0u);
    EXPECT_EQ(info.free, 0u);
    EXPECT_EQ(info.available, 0u);
    EXPECT_EQ(info.fractionNotFree, 0.0f);
    EXPECT_EQ(info.fractionInUse, 0.0f);

    ASSERT_TRUE(info.queryHostMemoryStatistics());
    EXPECT_GT(info.total, 0u);
    EXPECT_EQ(info.totalAgain, info.total);
    EXPECT_GT(info.available, 0u);
    // Available memory is never less than free memory, so the share in use, taken from available,
    // cannot exceed the share that is not free.
    EXPECT_GE(info.available, info.free);
    EXPECT_LE(info.fractionInUse, info.fractionNotFree);
}

TEST(HostMemoryInfo, StatisticsComeFromMemTotalMemFreeAndMemAvailable)
{
    orvtest::TempFolder folder;
    ASSERT_TRUE(folder.isValid());
    struct Case
    {
        const char* what;
        const char* text;
        uint64_t total, free, available;
    };
    // The figures are in units of 1024 bytes, so 1000 kB gives 1024000. Available is raised to
    // free when it is missing or smaller: 300 kB free against 200 kB available gives 307200 for
    // both. The order of the lines does not matter.
    const Case cases[] = {
        {"all three", "MemTotal:  1000 kB\nMemFree:  100 kB\nMemAvailable:  600 kB\nCached:  400 kB\n", 1024000, 102400,
         614400},
        {"no MemAvailable", "MemTotal: 1000 kB\nMemFree: 250 kB\n", 1024000, 256000, 256000},
        {"MemAvailable below MemFree", "MemFree: 300 kB\nMemAvailable: 200 kB\nMemTotal: 1000 kB\n", 1024000, 307200,
         307200},
        // Unusable statistics change nothing.
        {"no MemTotal", "MemFree: 300 kB\nMemAvailable: 200 kB\n", 7, 7, 7},
        {"garbage", "MemTotal: lots\nMemFree: 1 kB\n", 7, 7, 7},
    };
    for (const Case& c : cases)
    {
        const std::string path = folder.at("meminfo");
        std::ofstream(path) << c.text;
        HostMemoryInfo info;
        // The 7 marks fields that were not written.
        info.total = info.free = info.available = 7;
        // The result is true for unusable text as well, so it does not tell whether the figures
        // were updated.
        EXPECT_TRUE(info.queryHostMemoryStatistics(path.c_str()));
        EXPECT_EQ(info.total, c.total) << c.what;
        EXPECT_EQ(info.free, c.free) << c.what;
        EXPECT_EQ(info.available, c.available) << c.what;
    }

    HostMemoryInfo info;
    info.total = 7;
    // A file that cannot be opened counts as unusable statistics too: the call succeeds and the
    // old total stays.
    EXPECT_TRUE(info.queryHostMemoryStatistics(folder.at("missing").c_str()));
    EXPECT_EQ(info.total, 7u);

    std::ofstream(folder.at("meminfo")) << "MemTotal: 1000 kB\nMemFree: 250 kB\nMemAvailable: 500 kB\n";
    ASSERT_TRUE(info.queryHostMemoryStatistics(folder.at("meminfo").c_str()));
    // (1000 - 250) / 1000 is 0.75, and with 500 available the share in use is 0.5. Both are exact
    // in binary, so comparing for equality works.
    EXPECT_EQ(info.fractionNotFree, 0.75f);
    EXPECT_EQ(info.fractionInUse, 0.5f);
}

}  // namespace

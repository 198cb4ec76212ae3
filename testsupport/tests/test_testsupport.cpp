// The shared test helpers: each puts back exactly what it changed.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <time.h>

#include <atomic>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/allocationcounter.h"
#include "testsupport/commalocale.h"
#include "testsupport/scopedenv.h"
#include "testsupport/scopedtimezone.h"
#include "testsupport/tempfolder.h"
// The one source of this executable that replaces operator new for counting.
#include "testsupport/countingoperatornew.h"

namespace
{

namespace fs = std::filesystem;
using orvtest::CommaLocale;
using orvtest::ScopedEnv;
using orvtest::ScopedLocale;
using orvtest::ScopedTimeZone;
using orvtest::TempFolder;

constexpr const char* kName = "ORV_TESTSUPPORT_VARIABLE";

// Keeps an unset variable apart from one set to an empty text, which the "empty over set" case
// depends on.
std::optional<std::string> variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

TEST(ScopedEnv, SetsOrUnsetsAndPutsBackTheOldValueOrItsAbsence)
{
    // before is the state around the scope and inside the state it sets; nullopt means unset in
    // both.
    struct Case
    {
        const char* label;
        std::optional<std::string> before;
        std::optional<std::string> inside;
    } cases[] = {
        {"set over unset", std::nullopt, "inner"}, {"set over set", "outer", "inner"},
        {"unset over set", "outer", std::nullopt}, {"unset over unset", std::nullopt, std::nullopt},
        {"empty over set", "outer", ""},
    };
    // Each row runs twice, once through the optional constructor and once through the C-string
    // one, and the old state is checked after each.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        if (c.before)
            ::setenv(kName, c.before->c_str(), 1);
        else
            ::unsetenv(kName);
        {
            ScopedEnv scope(kName, c.inside);
            EXPECT_EQ(variable(kName), c.inside);
        }
        EXPECT_EQ(variable(kName), c.before);
        {
            ScopedEnv scope(kName, c.inside ? c.inside->c_str() : nullptr);  // the C-string form
            EXPECT_EQ(variable(kName), c.inside);
        }
        EXPECT_EQ(variable(kName), c.before);
    }
    ::unsetenv(kName);
}

TEST(ScopedEnv, NestedScopesUnwindInOrder)
{
    ::unsetenv(kName);
    {
        ScopedEnv outer(kName, "outer");
        {
            ScopedEnv inner(kName, "inner");
            // A scope on a different variable, LC_ALL, which must leave the value set by inner
            // alone.
            ScopedLocale locale("C");
            EXPECT_EQ(variable(kName), std::optional<std::string>("inner"));
        }
        EXPECT_EQ(variable(kName), std::optional<std::string>("outer"));
    }
    EXPECT_EQ(variable(kName), std::nullopt);
}

TEST(TempFolder, IsAFreshFolderRemovedWithItsContent)
{
    fs::path kept;
    {
        TempFolder first("orv_support_");
        TempFolder second;
        ASSERT_TRUE(first.isValid());
        ASSERT_TRUE(second.isValid());
        EXPECT_NE(first.path(), second.path());
        EXPECT_TRUE(fs::is_directory(first.path()));
        EXPECT_TRUE(fs::is_empty(first.path()));
        EXPECT_EQ(first.path().parent_path(), fs::temp_directory_path());
        EXPECT_TRUE(first.path().filename().string().starts_with("orv_support_"));
        // at() just joins text; neither the folder nor the file exists until the next two
        // statements make them.
        EXPECT_EQ(first.at("a/b.txt"), (first.path() / "a" / "b.txt").string());
        fs::create_directories(first.at("a"));
        std::ofstream(first.at("a/b.txt")) << "x";
        // Copied out because first, and the path it holds, end with this block.
        kept = first.path();
    }
    EXPECT_FALSE(fs::exists(kept));
}

TEST(TempFolder, IsInvalidWhenTheTemporaryFolderCannotHoldIt)
{
    // temp_directory_path reports an error for a TMPDIR that is no folder, so the constructor
    // returns before mkdtemp. TMPDIR comes back after folder is destroyed, as tmp was declared
    // first.
    ScopedEnv tmp("TMPDIR", "/proc/self/no-such-folder");
    TempFolder folder;
    EXPECT_FALSE(folder.isValid());
    EXPECT_TRUE(folder.path().empty());
}

// Namespace-scope state, since Reread is a plain function pointer and a capturing lambda does not
// convert to one.
int rereads = 0;
std::optional<std::string> zoneAtReread;

void countReread()
{
    ++rereads;
    // Noting TZ at the moment of the callback lets the test prove the order: set or restored
    // first, re-read second.
    zoneAtReread = variable("TZ");
}

TEST(ScopedTimeZone, SetsTzRereadsItAndRereadsAgainOnceItIsBack)
{
    // Gives the test a known old value whatever TZ the machine has.
    ScopedEnv outer("TZ", "Europe/Berlin");
    // Starts from zero even when the test is repeated in one process.
    rereads = 0;
    {
        ScopedTimeZone zone("Asia/Tokyo", countReread);
        EXPECT_EQ(rereads, 1);
        EXPECT_EQ(zoneAtReread, std::optional<std::string>("Asia/Tokyo"));
        const time_t epoch = 0;
        struct tm local = {};
        ASSERT_NE(::localtime_r(&epoch, &local), nullptr);
        // Time 0 is midnight UTC and Tokyo is nine hours ahead, hence 9. localtime_r need not read
        // TZ by itself, so this checks the tzset call.
        EXPECT_EQ(local.tm_hour, 9);  // the C library follows at once
    }
    // One call on entry and one on exit; Berlin in the next check shows that TZ was back before
    // the second.
    EXPECT_EQ(rereads, 2);
    EXPECT_EQ(zoneAtReread, std::optional<std::string>("Europe/Berlin"));
    {
        ScopedTimeZone zone("UTC");  // no re-read function
        EXPECT_EQ(variable("TZ"), std::optional<std::string>("UTC"));
    }
    // Still 2, as a zone without a callback runs tzset alone.
    EXPECT_EQ(rereads, 2);
    EXPECT_EQ(variable("TZ"), std::optional<std::string>("Europe/Berlin"));
}

TEST(CommaLocale, SwitchesToADecimalCommaAndPutsTheLocaleAndLocpathBack)
{
    // Copied into a string because a later setlocale call may overwrite the text it returned.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    const std::optional<std::string> locpath = variable("LOCPATH");
    {
        CommaLocale comma;
        // The skip leaves the whole test, so the two checks after the block do not run either.
        if (!comma.active())
            GTEST_SKIP() << "no comma-decimal locale available";
        char text[16];
        std::snprintf(text, sizeof(text), "%.1f", 2.5);
        EXPECT_STREQ(text, "2,5");
    }
    EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), before);
    EXPECT_EQ(variable("LOCPATH"), locpath);
}

// Allocations through calls the compiler may not leave out.
void allocateAndFree(size_t times)
{
    for (size_t index = 0; index < times; ++index)
        ::operator delete(::operator new(16));
}

TEST(AllocationCounter, CountsThisThreadsAllocationsDuringItsLife)
{
    ASSERT_TRUE(orvtest::AllocationCounter::isInstalled());
    // Another thread allocates while the counters run; it is not counted.
    std::atomic<int> step{0};
    // Started before either counter exists, because starting a thread may itself allocate on this
    // thread.
    std::thread other(
        [&step]
        {
            while (step.load() != 1)
                std::this_thread::yield();
            allocateAndFree(5);
            step.store(2);
        });
    allocateAndFree(2);  // before any counter: counted by none
    // The counts are checked once counting is over: a check may allocate.
    size_t innerCount = 0;
    size_t innerAfterStop = 0;
    size_t outerCount = 0;
    size_t outerAfterStop = 0;
    {
        orvtest::AllocationCounter outer;
        allocateAndFree(3);
        {
            orvtest::AllocationCounter inner;
            allocateAndFree(1);
            auto array = std::make_unique<int[]>(4);
            // Setting step to 1 lets the other thread allocate, and waiting for 2 holds this one
            // until it is done, so the five foreign allocations fall within the life of both
            // counters.
            step.store(1);
            while (step.load() != 2)
                std::this_thread::yield();
            innerCount = inner.stop();
            allocateAndFree(4);  // after stop: not counted by inner
            innerAfterStop = inner.count();
        }
        outerCount = outer.stop();
        allocateAndFree(1);
        outerAfterStop = outer.count();
    }
    // One from allocateAndFree and one from the array.
    EXPECT_EQ(innerCount, 2u);
    EXPECT_EQ(innerAfterStop, 2u);
    // Three before inner, the two inner saw, and the four made after inner stopped, which outer
    // still counts. The single allocation after outer.stop() is left out, as the next check
    // confirms.
    EXPECT_EQ(outerCount, 3u + 2u + 4u);
    EXPECT_EQ(outerAfterStop, outerCount);
    other.join();
}

TEST(AllocationCounter, CountsEveryFormOfOperatorNew)
{
    // Five allocations follow, one per form: plain, array, nothrow, aligned and aligned array.
    // Each is freed through a delete that fits it, and the frees must not add to the count.
    orvtest::AllocationCounter counter;
    ::operator delete(::operator new(8));
    ::operator delete[](::operator new[](8));
    ::operator delete(::operator new(8, std::nothrow));
    ::operator delete(::operator new(64, std::align_val_t(64)), std::align_val_t(64));
    ::operator delete[](::operator new[](64, std::align_val_t(128)), std::align_val_t(128));
    EXPECT_EQ(counter.stop(), 5u);
}

}  // namespace

// The shared test helpers: each puts back exactly what it changed.

#include <gtest/gtest.h>

#include <stdlib.h>
#include <time.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "testsupport/commalocale.h"
#include "testsupport/scopedenv.h"
#include "testsupport/scopedtimezone.h"
#include "testsupport/tempfolder.h"

namespace
{

namespace fs = std::filesystem;
using orvtest::CommaLocale;
using orvtest::ScopedEnv;
using orvtest::ScopedLocale;
using orvtest::ScopedTimeZone;
using orvtest::TempFolder;

constexpr const char* kName = "ORV_TESTSUPPORT_VARIABLE";

std::optional<std::string> variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

TEST(ScopedEnv, SetsOrUnsetsAndPutsBackTheOldValueOrItsAbsence)
{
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
        EXPECT_EQ(first.at("a/b.txt"), (first.path() / "a" / "b.txt").string());
        fs::create_directories(first.at("a"));
        std::ofstream(first.at("a/b.txt")) << "x";
        kept = first.path();
    }
    EXPECT_FALSE(fs::exists(kept));
}

TEST(TempFolder, IsInvalidWhenTheTemporaryFolderCannotHoldIt)
{
    ScopedEnv tmp("TMPDIR", "/proc/self/no-such-folder");
    TempFolder folder;
    EXPECT_FALSE(folder.isValid());
    EXPECT_TRUE(folder.path().empty());
}

int rereads = 0;
std::optional<std::string> zoneAtReread;

void countReread()
{
    ++rereads;
    zoneAtReread = variable("TZ");
}

TEST(ScopedTimeZone, SetsTzRereadsItAndRereadsAgainOnceItIsBack)
{
    ScopedEnv outer("TZ", "Europe/Berlin");
    rereads = 0;
    {
        ScopedTimeZone zone("Asia/Tokyo", countReread);
        EXPECT_EQ(rereads, 1);
        EXPECT_EQ(zoneAtReread, std::optional<std::string>("Asia/Tokyo"));
        const time_t epoch = 0;
        struct tm local = {};
        ASSERT_NE(::localtime_r(&epoch, &local), nullptr);
        EXPECT_EQ(local.tm_hour, 9);  // the C library follows at once
    }
    EXPECT_EQ(rereads, 2);
    EXPECT_EQ(zoneAtReread, std::optional<std::string>("Europe/Berlin"));
    {
        ScopedTimeZone zone("UTC");  // no re-read function
        EXPECT_EQ(variable("TZ"), std::optional<std::string>("UTC"));
    }
    EXPECT_EQ(rereads, 2);
    EXPECT_EQ(variable("TZ"), std::optional<std::string>("Europe/Berlin"));
}

TEST(CommaLocale, SwitchesToADecimalCommaAndPutsTheLocaleAndLocpathBack)
{
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    const std::optional<std::string> locpath = variable("LOCPATH");
    {
        CommaLocale comma;
        if (!comma.active())
            GTEST_SKIP() << "no comma-decimal locale available";
        char text[16];
        std::snprintf(text, sizeof(text), "%.1f", 2.5);
        EXPECT_STREQ(text, "2,5");
    }
    EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), before);
    EXPECT_EQ(variable("LOCPATH"), locpath);
}

}  // namespace

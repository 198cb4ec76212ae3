/*
 * Checks how times are turned into text and back, how UTC records become stored times, and how
 * durations are written in words. Formatting and parsing depend on both zone and locale, so those
 * tests set the two before any call. Formatting shows local time, parsing puts a time of day on
 * the epoch day, and the UTC conversion keeps the date. Duration text depends on neither, but its
 * unit words pass through a replaceable language service shared by the program, which the last
 * test swaps and puts back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/text/ulanguageinfo.h"
#include "base/values/cmtime.h"
#include "base/values/durationtext.h"
#include "platform/text/cfstring.h"
#include "platform/time/cftimezone.h"
#include "platform/time/utcdatetime.h"
#include "testsupport/scopedenv.h"
#include "testsupport/scopedtimezone.h"

using orvtest::ScopedLocale;
using orvtest::ScopedTimeZone;

namespace
{

// Takes standard time, so a July time in New York or Berlin is formatted one hour later than the
// hour given here.
CmTime standard(int32_t day, int32_t month, int32_t year, int32_t hour, int32_t minute = 0, int32_t second = 0)
{
    return CmTime::CmTimeRaw(CmDate(day, month, year), hour, minute, second);
}

// True when the text has a Mac Roman form.
bool convertsToMacRoman(const FString& text)
{
    CFStringRef string = CFStringCreateWithCString(text.text(), kCFStringEncodingMacRoman);
    char buffer[256];
    // The converted text and its terminator must fit into the buffer; a longer text counts as not
    // convertible.
    const bool converts = string && CFStringGetCString(string, buffer, sizeof buffer, kCFStringEncodingMacRoman);
    CFRelease(string);
    return converts;
}

// Splits the count into the record's upper 16 and lower 32 bits. For 1 July 2045 12:00 UTC the
// count is 4465368000, which gives 1 and 170400704. The fraction is in units of 1/65536 second.
UTCDateTime recordOf(int64_t secondsSince1904, uint16_t fraction = 0)
{
    return UTCDateTime{uint16_t(secondsSince1904 >> 32), uint32_t(secondsSince1904), fraction};
}

// Seconds from 1 January 1904 to 1 January 1970, both UTC.
constexpr int64_t k1904To1970 = 2082844800;

}  // namespace

// ----- time text -----------------------------------------------------------------------

TEST(CmTimeText, FormatsTheLocalTimeOfDay)
{
    ScopedTimeZone zone("America/New_York", CFTimeZoneResetSystem);
    ScopedLocale locale("en_US");
    struct Case
    {
        CmTime time;
        bool withSeconds;
        const char* text;
    };
    const Case cases[] = {
        {standard(1, 7, 1990, 14, 30, 5), true, "3:30:05 PM"},  // daylight time
        {standard(1, 7, 1990, 14, 30, 5), false, "3:30 PM"},
        {standard(1, 1, 1990, 14, 30, 5), true, "2:30:05 PM"},
        {standard(1, 7, 2040, 0, 0, 0), false, "1:00 AM"},
        {CmTime(9, 5, 0), false, "9:05 AM"},  // a time of day on the epoch day
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        FString text;
        EXPECT_TRUE(c.time.formatText(text, c.withSeconds));
        EXPECT_STREQ(text.text(), c.text);
        EXPECT_TRUE(convertsToMacRoman(text));
    }
    // This guard overrides the outer en_US one. They are undone in reverse order, so the outer
    // guard restores the locale that was set before the test.
    ScopedLocale german("de_DE");
    FString text;
    standard(1, 7, 1990, 14, 30, 5).formatText(text, true);
    EXPECT_STREQ(text.text(), "15:30:05");
}

// A text without a date gives a count below one day: 3:45:30 PM is 15 * 3600 + 45 * 60 + 30 =
// 56730. The starting value of -7 lies outside that range, so a parse that stored nothing would
// show.
TEST(CmTimeText, ATimeOfDayReadsOntoTheEpochDay)
{
    ScopedTimeZone zone("Europe/Berlin", CFTimeZoneResetSystem);
    ScopedLocale locale("en_US");
    struct Case
    {
        const char* text;
        int64_t seconds;
    };
    const Case cases[] = {
        {"3:45 PM", 15 * 3600 + 45 * 60},          // short
        {"3:45:30 PM", 15 * 3600 + 45 * 60 + 30},  // medium
        {"12:00 AM", 0},
        {"11:59:59 PM", 86399},
        {"3:45:30 PM GMT+1", 15 * 3600 + 45 * 60 + 30},  // long, in the zone's own offset
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        CmTime time(-7);
        EXPECT_TRUE(time.parse(FString(c.text)));
        EXPECT_EQ(time.getSeconds(), c.seconds);
        EXPECT_LT(time.getSeconds(), 86400);
    }
}

// Only the hour and minute are compared, because the text has no seconds and no date. 14:07:05
// stored in July is written as 15:07 local time and read onto the epoch day, where no daylight
// saving applies, yet both sides give hour 15.
TEST(CmTimeText, AFormattedTimeReadsBackToItsHourAndMinute)
{
    ScopedTimeZone zone("America/New_York", CFTimeZoneResetSystem);
    for (const char* name : {"en_US", "de_DE", "fr_FR", "ja_JP"})
    {
        SCOPED_TRACE(name);
        ScopedLocale locale(name);
        for (const CmTime& time :
             {standard(1, 7, 1990, 14, 7, 5), standard(1, 1, 2013, 0, 59, 59), standard(3, 3, 2040, 11, 0, 0)})
        {
            FString text;
            time.formatText(text, false);
            // For Japanese only the round trip is required, not a Mac Roman form.
            if (std::strcmp(name, "ja_JP") != 0)
            {
                EXPECT_TRUE(convertsToMacRoman(text)) << text.text();
            }
            CmTime read;
            ASSERT_TRUE(read.parse(text)) << text.text();
            EXPECT_EQ(read.hour(), time.hour());
            EXPECT_EQ(read.minute(), time.minute());
        }
    }
}

// The whole text has to be a time: a valid start such as "3:45 PM" followed by another word fails,
// and so does a date. After each failure the old value must still be there, which lets one object
// serve all the cases.
TEST(CmTimeText, ParseLeavesTheTimeWhenNoStyleReadsTheText)
{
    ScopedTimeZone zone("UTC", CFTimeZoneResetSystem);
    ScopedLocale locale("en_US");
    CmTime time(12345);
    for (const char* text : {"", "noon", "25:00 PM", "3:45 PM tomorrow", "1/1/00"})
    {
        SCOPED_TRACE(text);
        EXPECT_FALSE(time.parse(FString(text)));
        EXPECT_EQ(time.getSeconds(), 12345);
    }
}

// ----- UTC date-time ------------------------------------------------------------------------

TEST(CmTimeText, UTCDateTimesBecomeLocalClockTimes)
{
    ScopedTimeZone zone("Europe/Berlin", CFTimeZoneResetSystem);
    struct Case
    {
        const char* name;
        UTCDateTime record;
        CmTime expected;
    };
    // 15 July 2013 09:41:17.75 UTC is 11:41:17 summer time, 10:41:17 standard.
    const int64_t summer = k1904To1970 + 1373881277;
    // 1 July 2045 12:00 UTC, beyond the unsigned 32-bit range of CmTime.
    const int64_t later = k1904To1970 + 2382523200;
    // The fraction 0xC000 is 0.75 second and is dropped, not rounded up, so 17.75 becomes 17.
    // Summer and winter both store UTC plus one hour, because the summer hour is left out of the
    // stored time.
    const Case cases[] = {
        {"summer", recordOf(summer, 0xC000), standard(15, 7, 2013, 10, 41, 17)},
        {"winter", recordOf(summer - 180 * 86400), standard(16, 1, 2013, 10, 41, 17)},
        {"after 2037", recordOf(later), standard(1, 7, 2045, 13)},
        {"1904", recordOf(0), standard(1, 1, 1904, 1)},
        // The epoch day keeps its date: only a parsed text means a time alone.
        {"1 January 1970", recordOf(k1904To1970 + 12 * 3600 + 34 * 60 + 56), standard(1, 1, 1970, 13, 34, 56)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CmTime time;
        EXPECT_TRUE(time.setFromUTCDateTime(&c.record));
        EXPECT_EQ(time.getSeconds(), c.expected.getSeconds());
    }
    CmTime later2045;
    const UTCDateTime record = recordOf(later);
    later2045.setFromUTCDateTime(&record);
    EXPECT_GT(later2045.getSeconds(), int64_t(UINT32_MAX));
    // Stored as 13:00 standard time, shown as 14:00 in summer.
    EXPECT_EQ(later2045.hour(), 14);

    // A null record fails and leaves the time as it was.
    CmTime unchanged(5);
    EXPECT_FALSE(unchanged.setFromUTCDateTime(nullptr));
    EXPECT_EQ(unchanged.getSeconds(), 5);
}

// ----- duration text ------------------------------------------------------------------------

TEST(DurationText, WritesHoursMinutesAndSeconds)
{
    struct Case
    {
        uint64_t seconds;
        bool dropSeconds;
        const char* text;
    };
    // Parts that are zero are left out, and a unit is singular only for exactly 1. Up to and
    // including 60 the text stays in seconds; minutes start at 61. Hours are not turned into days.
    // The last case does not fit into 32 bits: 1193046 * 3600 + 28 * 60 + 16 = 4294967296.
    const Case cases[] = {
        {45, false, "45 seconds"},
        {1, false, "1 second"},
        {0, false, "0 seconds"},
        {60, false, "60 seconds"},
        {61, false, "1 minute, 1 second"},
        {120, false, "2 minutes"},
        {3600, false, "1 hour"},
        {3661, true, "1 hour, 1 minute"},
        {3661, false, "1 hour, 1 minute, 1 second"},
        {3601, true, "1 hour"},
        {3601, false, "1 hour, 1 second"},
        {7322, false, "2 hours, 2 minutes, 2 seconds"},
        {90000, false, "25 hours"},
        {119, true, "1 minute, 59 seconds"},  // no hours: the seconds stay
        {uint64_t(UINT32_MAX) + 1, false, "1193046 hours, 28 minutes, 16 seconds"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // The old content must be replaced, not added to.
        FString text("old");
        formatDurationText(text, c.seconds, c.dropSeconds);
        EXPECT_STREQ(text.text(), c.text);
    }
    FString text;
    CmTime(3661).durationText(text, true);
    EXPECT_STREQ(text.text(), "1 hour, 1 minute");
    // A negative count is written as zero; converted straight to unsigned it would become a huge
    // number of hours.
    CmTime(-30).durationText(text, false);
    EXPECT_STREQ(text.text(), "0 seconds");
}

namespace
{

// Translates the six unit words by exact match and returns any other text unchanged. The returned
// words are string literals, so they stay valid after the service object is gone.
class GermanUnits : public ILanguageService
{
public:
    int32_t getLanguage() override { return 2; }
    int32_t detectSystemLanguage() override { return 2; }
    const char* lookupTranslation(const char* text) override
    {
        static const char* const table[][2] = {{"hour", "Stunde"},     {"hours", "Stunden"},  {"minute", "Minute"},
                                               {"minutes", "Minuten"}, {"second", "Sekunde"}, {"seconds", "Sekunden"}};
        for (const auto& entry : table)
        {
            if (std::strcmp(entry[0], text) == 0)
                return entry[1];
        }
        return text;
    }
};

}  // namespace

// The unit words are static members shared with the other tests, so they are copied first and put
// back at the end. The checks use EXPECT and not ASSERT, so a mismatch does not skip the
// restoring.
TEST(DurationText, UnitWordsGoThroughTheTranslationHook)
{
    UTranslatableText* const records[] = {&CmTime::hourText,    &CmTime::hoursText,  &CmTime::minuteText,
                                          &CmTime::minutesText, &CmTime::secondText, &CmTime::secondsText};
    UTranslatableText saved[6];
    for (int i = 0; i < 6; i++)
        saved[i] = *records[i];

    GermanUnits german;
    // The service lives on this test's stack, so the previous one has to be set again before the
    // function returns, or the program would keep a dangling pointer.
    ILanguageService* previous = ULanguageInfo::setService(&german);
    FString text;
    formatDurationText(text, 7261, false);
    // Singular and plural are looked up as separate words: 7261 is 2 hours, 1 minute and 1 second,
    // which needs "hours", "minute" and "second".
    EXPECT_STREQ(text.text(), "2 Stunden, 1 Minute, 1 Sekunde");
    formatDurationText(text, 3720, false);
    EXPECT_STREQ(text.text(), "1 Stunde, 2 Minuten");
    formatDurationText(text, 5, false);
    EXPECT_STREQ(text.text(), "5 Sekunden");
    ULanguageInfo::setService(previous);

    for (int i = 0; i < 6; i++)
        *records[i] = saved[i];
}

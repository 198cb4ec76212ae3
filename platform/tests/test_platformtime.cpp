/*
 * Checks time zones, calendar dates, locales, date formatting and UTC records, all built around
 * CFAbsoluteTime, the seconds since the start of 2001 in UTC. Expected instants mostly come from a
 * separate calculation with the C library. Zone and locale are process-wide settings, held by
 * scoped objects that must be in place before a system zone or formatter is fetched. The zone
 * guard is given CFTimeZoneResetSystem so that the library takes up the change.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/time/cfdateformatter.h"
#include "platform/time/cflocale.h"
#include "platform/time/cftimezone.h"
#include "platform/time/utcdatetime.h"
#include "testsupport/scopedenv.h"
#include "testsupport/scopedtimezone.h"

using orvtest::ScopedEnv;
using orvtest::ScopedLocale;
using orvtest::ScopedTimeZone;

namespace
{

// One deleter serves strings, formatters and locales. A unique_ptr does not call its deleter for
// null, so a failed creation never reaches CFRelease.
struct Releaser
{
    template<typename T>
    void operator()(T* object) const
    {
        CFRelease(object);
    }
};
using OwnedString = std::unique_ptr<const OrvCFString, Releaser>;
using OwnedFormatter = std::unique_ptr<const OrvCFDateFormatter, Releaser>;
using OwnedLocale = std::unique_ptr<const OrvCFLocale, Releaser>;

// The narrowing casts do no range check on the calendar, so month 13 arrives unchanged for the
// test that needs it.
CFGregorianDate dateOf(int32_t year, int month, int day, int hour = 0, int minute = 0, double second = 0)
{
    return {year, int8_t(month), int8_t(day), int8_t(hour), int8_t(minute), second};
}

// Seconds from 2001 to the UTC date, computed apart from the code under test.
CFAbsoluteTime utc(int32_t year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    std::tm fields{};
    // The C library counts years from 1900 and months from 0.
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    // timegm reads the fields as UTC whatever zone the test has set, and counts from 1970.
    // Subtracting the distance to 2001 makes utc(2001, 1, 1) exactly 0.
    return double(timegm(&fields)) - kCFAbsoluteTimeIntervalSince1970;
}

// A missing string gives a marker and not an empty text, because empty is a valid result for a
// formatter without styles.
std::string utf8(CFStringRef string)
{
    char buffer[512];
    if (!string || !CFStringGetCString(string, buffer, sizeof buffer, kCFStringEncodingUTF8))
        return "<none>";
    return buffer;
}

// A new formatter is made for each call, so it takes the locale and zone in force at that moment.
std::string format(CFDateFormatterStyle dateStyle, CFDateFormatterStyle timeStyle, CFAbsoluteTime time)
{
    OwnedFormatter formatter(CFDateFormatterCreate(nullptr, dateStyle, timeStyle));
    OwnedString text(CFDateFormatterCreateStringWithAbsoluteTime(formatter.get(), time));
    return utf8(text.get());
}

// The time is passed straight through, so callers can check that a failed read leaves their value
// alone.
bool parse(CFDateFormatterStyle dateStyle, CFDateFormatterStyle timeStyle, const char* text, CFAbsoluteTime* time)
{
    OwnedFormatter formatter(CFDateFormatterCreate(nullptr, dateStyle, timeStyle));
    OwnedString string(CFStringCreateWithCString(text, kCFStringEncodingUTF8));
    return CFDateFormatterGetAbsoluteTimeFromString(formatter.get(), string.get(), time);
}

void expectDate(const CFGregorianDate& date, int32_t year, int month, int day, int hour, int minute, double second)
{
    EXPECT_EQ(date.year, year);
    EXPECT_EQ(date.month, month);
    EXPECT_EQ(date.day, day);
    EXPECT_EQ(date.hour, hour);
    EXPECT_EQ(date.minute, minute);
    EXPECT_DOUBLE_EQ(date.second, second);
}

}  // namespace

// ----- calendar dates and the system zone ------------------------------------

TEST(CFTimeZone, ConvertsCalendarDatesInTheSystemZoneAndInUTC)
{
    ScopedTimeZone zone("America/New_York", CFTimeZoneResetSystem);
    CFTimeZoneRef system = CFTimeZoneCopySystem();
    struct Case
    {
        const char* name;
        CFGregorianDate date;
        CFTimeZoneRef zone;
        CFAbsoluteTime expected;
    };
    // A null zone means UTC. New York noon is 17:00 UTC in winter (12 + 5) and 16:00 in summer (12
    // + 4). On 10 March 2013 clocks jumped from 2:00 to 3:00, so 2:30 is taken with the winter
    // offset: 7:30 UTC, which is 3:30 in summer time.
    const Case cases[] = {
        {"the reference instant", dateOf(2001, 1, 1), nullptr, 0},
        {"the C library's epoch", dateOf(1970, 1, 1), nullptr, -kCFAbsoluteTimeIntervalSince1970},
        {"a fraction is kept", dateOf(2001, 1, 1, 0, 0, 1.25), nullptr, 1.25},
        {"winter is five hours behind", dateOf(1990, 1, 15, 12), system, utc(1990, 1, 15, 17)},
        {"summer is four hours behind", dateOf(1990, 7, 1, 12), system, utc(1990, 7, 1, 16)},
        {"after 2038", dateOf(2040, 7, 1, 12), system, utc(2040, 7, 1, 16)},
        {"before 1901", dateOf(1890, 6, 1, 12), system, utc(1890, 6, 1, 17)},
        {"a skipped hour reads as the hour after", dateOf(2013, 3, 10, 2, 30), system, utc(2013, 3, 10, 7, 30)},
        {"month 13 carries into the next year", dateOf(1999, 13, 1), nullptr, utc(2000, 1, 1)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(CFGregorianDateGetAbsoluteTime(c.date, c.zone), c.expected);
    }
    // The cases hold this pointer, so it can be released only after the loop.
    CFRelease(system);
}

TEST(CFTimeZone, ReadsTheCalendarDateOfAnInstant)
{
    ScopedTimeZone zone("Australia/Sydney", CFTimeZoneResetSystem);
    CFTimeZoneRef system = CFTimeZoneCopySystem();
    // Sydney has its summer in January: 1:02:03 UTC reads as 12:02:03 at eleven hours ahead, and
    // as 11:02:03 in July at ten. The added half second shows up in the seconds field.
    expectDate(CFAbsoluteTimeGetGregorianDate(utc(2013, 1, 15, 1, 2, 3) + 0.5, system), 2013, 1, 15, 12, 2, 3.5);
    expectDate(CFAbsoluteTimeGetGregorianDate(utc(2013, 7, 15, 1, 2, 3), system), 2013, 7, 15, 11, 2, 3);
    expectDate(CFAbsoluteTimeGetGregorianDate(utc(2045, 12, 31, 23, 59, 59), nullptr), 2045, 12, 31, 23, 59, 59);
    // This is one second before 1970. C time functions also use -1 as their error value, so it
    // must still be treated as an ordinary instant.
    expectDate(CFAbsoluteTimeGetGregorianDate(-1.0 - kCFAbsoluteTimeIntervalSince1970, nullptr), 1969, 12, 31, 23, 59,
               59);
    // A value that is not a number has no date, and all fields come back as zero.
    expectDate(CFAbsoluteTimeGetGregorianDate(NAN, system), 0, 0, 0, 0, 0, 0);
    CFRelease(system);
}

TEST(CFTimeZone, ResetTakesTheNewZoneForCalendarAndFormatters)
{
    ScopedLocale locale("en_US");
    // The same instant is read in both zones: 12:00 in UTC and 21:00 in Tokyo, nine hours ahead.
    // The inner blocks end the first zone guard before the second one begins.
    const CFAbsoluteTime noonUTC = utc(2013, 7, 15, 12);
    {
        ScopedTimeZone zone("UTC", CFTimeZoneResetSystem);
        EXPECT_EQ(CFAbsoluteTimeGetGregorianDate(noonUTC, CFTimeZoneCopySystem()).hour, 12);
        EXPECT_EQ(format(kCFDateFormatterNoStyle, kCFDateFormatterShortStyle, noonUTC), "12:00 PM");
    }
    {
        ScopedTimeZone zone("Asia/Tokyo", CFTimeZoneResetSystem);
        EXPECT_EQ(CFAbsoluteTimeGetGregorianDate(noonUTC, CFTimeZoneCopySystem()).hour, 21);
        EXPECT_EQ(format(kCFDateFormatterNoStyle, kCFDateFormatterShortStyle, noonUTC), "9:00 PM");
    }
}

// ----- locale ------------------------------------------------------------------

TEST(CFLocale, TakesTheTimeLocaleFromTheEnvironment)
{
    struct Case
    {
        const char* all;
        const char* time;
        const char* lang;
        const char* expected;
    };
    // LC_ALL wins over LC_TIME, and LC_TIME over LANG; an empty value is passed over like a
    // missing one. Anything from the dot or at sign on is cut, so "de_DE.UTF-8@euro" becomes
    // "de_DE". C, POSIX and no setting at all give en_US_POSIX.
    const Case cases[] = {
        {"de_DE.UTF-8@euro", "fr_FR", "ja_JP", "de_DE"}, {"", "fr_FR.UTF-8", "ja_JP", "fr_FR"},
        {nullptr, nullptr, "ja_JP.eucJP", "ja_JP"},      {"C", "fr_FR", nullptr, "en_US_POSIX"},
        {nullptr, nullptr, "POSIX", "en_US_POSIX"},      {nullptr, nullptr, nullptr, "en_US_POSIX"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        ScopedEnv all("LC_ALL", c.all);
        ScopedEnv time("LC_TIME", c.time);
        ScopedEnv lang("LANG", c.lang);
        OwnedLocale locale(CFLocaleCopyCurrent());
        EXPECT_STREQ(OrvCFLocaleGetName(locale.get()), c.expected);
    }
}

// ----- formatting and reading ----------------------------------------------------

TEST(CFDateFormatter, FormatsEachStyleInTheCurrentLocale)
{
    ScopedTimeZone zone("America/New_York", CFTimeZoneResetSystem);
    // Built from New York local time, so the formatted texts show 15:30:05 without any shift.
    const CFAbsoluteTime newYear =
        CFGregorianDateGetAbsoluteTime(dateOf(2000, 1, 1, 15, 30, 5), CFTimeZoneCopySystem());
    struct Case
    {
        const char* locale;
        CFDateFormatterStyle dateStyle;
        CFDateFormatterStyle timeStyle;
        const char* expected;
    };
    // The long time style adds the zone to the medium one. Style numbers outside the known range
    // behave like no style and give an empty text.
    const Case cases[] = {
        {"en_US", kCFDateFormatterShortStyle, kCFDateFormatterNoStyle, "1/1/00"},
        {"en_US", kCFDateFormatterMediumStyle, kCFDateFormatterNoStyle, "Jan 1, 2000"},
        {"en_US", kCFDateFormatterLongStyle, kCFDateFormatterNoStyle, "January 1, 2000"},
        {"en_US", kCFDateFormatterFullStyle, kCFDateFormatterNoStyle, "Saturday, January 1, 2000"},
        {"de_DE", kCFDateFormatterShortStyle, kCFDateFormatterNoStyle, "01.01.00"},
        // The narrow no-break space of the locale data comes out as a space.
        {"en_US", kCFDateFormatterNoStyle, kCFDateFormatterShortStyle, "3:30 PM"},
        {"en_US", kCFDateFormatterNoStyle, kCFDateFormatterMediumStyle, "3:30:05 PM"},
        {"en_US", kCFDateFormatterNoStyle, kCFDateFormatterLongStyle, "3:30:05 PM EST"},
        {"de_DE", kCFDateFormatterNoStyle, kCFDateFormatterMediumStyle, "15:30:05"},
        {"en_US", kCFDateFormatterNoStyle, kCFDateFormatterNoStyle, ""},
        {"en_US", CFDateFormatterStyle(9), CFDateFormatterStyle(-3), ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.locale << " " << c.dateStyle << "/" << c.timeStyle);
        // The locale has to be set before format creates its formatter.
        ScopedLocale locale(c.locale);
        EXPECT_EQ(format(c.dateStyle, c.timeStyle, newYear), c.expected);
    }
}

TEST(CFDateFormatter, ReadsBackWhatItWritesInEveryTimeStyle)
{
    ScopedTimeZone zone("Europe/Berlin", CFTimeZoneResetSystem);
    // This is 11:41:17 in Berlin. The odd seconds make any loss in the round trip visible.
    const CFAbsoluteTime summer = utc(2013, 7, 15, 9, 41, 17);
    for (const char* name : {"en_US", "de_DE", "fr_FR"})
    {
        ScopedLocale locale(name);
        // The short time style is left out because it writes no seconds, so the 17 could not be
        // read back.
        for (CFDateFormatterStyle style :
             {kCFDateFormatterMediumStyle, kCFDateFormatterLongStyle, kCFDateFormatterFullStyle})
        {
            SCOPED_TRACE(testing::Message() << name << " style " << style);
            const std::string text = format(kCFDateFormatterShortStyle, style, summer);
            CFAbsoluteTime read = 0;
            ASSERT_TRUE(parse(kCFDateFormatterShortStyle, style, text.c_str(), &read)) << text;
            EXPECT_DOUBLE_EQ(read, summer) << text;
        }
    }
}

TEST(CFDateFormatter, FieldsTheTextLacksComeFromTheFirstDayOf1970)
{
    ScopedTimeZone zone("America/New_York", CFTimeZoneResetSystem);
    ScopedLocale locale("en_US");
    CFTimeZoneRef system = CFTimeZoneCopySystem();
    CFAbsoluteTime read = 0;
    ASSERT_TRUE(parse(kCFDateFormatterNoStyle, kCFDateFormatterShortStyle, "3:45 PM", &read));
    // A time without a date falls on 1 January 1970 in the system zone, not in UTC.
    expectDate(CFAbsoluteTimeGetGregorianDate(read, system), 1970, 1, 1, 15, 45, 0);
    // The plain space and the locale's own narrow no-break space both read.
    ASSERT_TRUE(parse(kCFDateFormatterNoStyle, kCFDateFormatterShortStyle, "3:45\u202FPM", &read));
    expectDate(CFAbsoluteTimeGetGregorianDate(read, system), 1970, 1, 1, 15, 45, 0);
    // Spaces around the text are allowed. The year 00 is read as 2000, a leap year, so 29 February
    // is valid, and the missing time becomes midnight.
    ASSERT_TRUE(parse(kCFDateFormatterShortStyle, kCFDateFormatterNoStyle, " 2/29/00 ", &read));
    expectDate(CFAbsoluteTimeGetGregorianDate(read, system), 2000, 2, 29, 0, 0, 0);
}

TEST(CFDateFormatter, RejectsTextsThatAreNotWhollyADate)
{
    ScopedTimeZone zone("UTC", CFTimeZoneResetSystem);
    ScopedLocale locale("en_US");
    const std::string longText(5000, '1');
    // Each text is tried both as a date and as a time. Among the near misses, 30 February does not
    // exist, hour 13 does not go with PM, "3:45" lacks its PM and "3:45pm" lacks the space before
    // it.
    for (const char* text :
         {"", "   ", "hello", "1/1/00 and more", "13:45 PM", "2/30/00", "3:45", "3:45pm", longText.c_str()})
    {
        SCOPED_TRACE(std::string(text).substr(0, 20));
        // The value 42 has to survive, which shows that a failed read does not write its result.
        CFAbsoluteTime read = 42;
        EXPECT_FALSE(parse(kCFDateFormatterShortStyle, kCFDateFormatterNoStyle, text, &read));
        EXPECT_FALSE(parse(kCFDateFormatterNoStyle, kCFDateFormatterShortStyle, text, &read));
        EXPECT_EQ(read, 42);
    }
    CFAbsoluteTime read = 42;
    // The text is a valid short date, but a formatter with neither style has no pattern to read it
    // by.
    EXPECT_FALSE(parse(kCFDateFormatterNoStyle, kCFDateFormatterNoStyle, "1/1/00", &read));
    EXPECT_FALSE(CFDateFormatterGetAbsoluteTimeFromString(nullptr, nullptr, &read));
    EXPECT_EQ(read, 42);
}

// ----- UTC date-time records -------------------------------------------------------

TEST(UTCDateTime, ConvertsToAndFromAbsoluteTime)
{
    struct Case
    {
        UTCDateTime record;
        CFAbsoluteTime time;
    };
    // A record's time is high * 2^32 + low + fraction / 65536, less the 3061152000 seconds between
    // its zero and 2001. So low 3061152000 with fraction 0x8000 gives 0.5, and high 1 with low 0
    // is the first second the low part cannot hold.
    const Case cases[] = {
        {{0, 0, 0}, -3061152000.0},
        {{0, 3061152000u, 0}, 0},
        {{0, 3061152000u, 0x8000}, 0.5},
        {{0, 0xFFFFFFFFu, 0}, 4294967295.0 - 3061152000.0},
        {{1, 0, 0}, 4294967296.0 - 3061152000.0},  // 2040: past the low part
        {{0x1234, 0x56789ABCu, 0x4000}, 20015998343868.0 - 3061152000.0 + 0.25},
        {{0, 3061152000u, 0xFFFF}, 65535.0 / 65536.0},
        {{0xFFFF, 0xFFFFFFFFu, 0}, 281474976710655.0 - 3061152000.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.time);
        CFAbsoluteTime time = 1;
        ASSERT_EQ(UCConvertUTCDateTimeToCFAbsoluteTime(&c.record, &time), noErr);
        EXPECT_DOUBLE_EQ(time, c.time);
        // The nines make a field that was not written stand out in the comparisons.
        UTCDateTime back{9, 9, 9};
        ASSERT_EQ(UCConvertCFAbsoluteTimeToUTCDateTime(c.time, &back), noErr);
        EXPECT_EQ(back.highSeconds, c.record.highSeconds);
        EXPECT_EQ(back.lowSeconds, c.record.lowSeconds);
        EXPECT_EQ(back.fraction, c.record.fraction);
    }
}

TEST(UTCDateTime, RefusesNullsAndInstantsOutsideTheRecord)
{
    UTCDateTime record{1, 2, 3};
    CFAbsoluteTime time = 7;
    EXPECT_EQ(UCConvertUTCDateTimeToCFAbsoluteTime(nullptr, &time), paramErr);
    EXPECT_EQ(UCConvertUTCDateTimeToCFAbsoluteTime(&record, nullptr), paramErr);
    EXPECT_EQ(time, 7);
    // The first value lies half a second before the record's zero, the second one second past the
    // largest count of 2^48 - 1. NaN compares false with either limit, so it gets through a check
    // that only looks for values too small or too large.
    for (CFAbsoluteTime outside : {-3061152000.5, 281474976710656.0 - 3061152000.0, double(NAN)})
    {
        SCOPED_TRACE(outside);
        EXPECT_EQ(UCConvertCFAbsoluteTimeToUTCDateTime(outside, &record), paramErr);
        // A refused conversion must leave all three fields as they were.
        EXPECT_EQ(record.highSeconds, 1);
        EXPECT_EQ(record.lowSeconds, 2u);
        EXPECT_EQ(record.fraction, 3);
    }
    EXPECT_EQ(UCConvertCFAbsoluteTimeToUTCDateTime(0, nullptr), paramErr);
}

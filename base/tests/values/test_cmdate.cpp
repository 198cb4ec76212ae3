/*
 * Checks a date value that is held as one day number, with 0 standing for an invalid date. The
 * tests convert between that number and day, month, year, names and day of the year, then move and
 * change dates, and go on to the object and interface side, text in a fixed locale and time zone,
 * and the archived bytes. Most expectations are tables of cases, each traced so that a failure
 * names its input. Tests that depend on the zone or the locale set it through scoped objects
 * first, since formatting, parsing and today's date rest on that shared state.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "base/hostclasses/fhostclasses.h"
#include "base/streams/farchive.h"
#include "base/streams/fmemorystream.h"
#include "base/values/cmdate.h"
#include "platform/time/cftimezone.h"
#include "testsupport/scopedenv.h"
#include "testsupport/scopedtimezone.h"

using orvtest::ScopedLocale;
using orvtest::ScopedTimeZone;

namespace
{

// The archive base over a memory stream, for the value's own bytes; no
// object is ever written through it.
class PlainArchive : public FArchive
{
public:
    using FArchive::FArchive;
    using FArchive::readObject;
    using FArchive::writeObject;
    // Objects and classes are refused in both directions. Overriding these names would hide the
    // base's other overloads, which the using lines above bring back.
    bool writeObject(CmObject*, bool) override { return false; }
    CmObject* readObject(const char*, bool) override { return nullptr; }
    bool writeClass(FClassRecord*) override { return false; }
    FClassRecord* readClass() override { return nullptr; }
};

// Copies the stream's contents into a vector, so that they can be compared with a literal list of
// bytes.
std::vector<uint8_t> bytesOf(const FMemoryStream& stream)
{
    return std::vector<uint8_t>(stream.getData(), stream.getData() + stream.getSize());
}

// 1 January 2000, a Saturday.
constexpr uint32_t kNewYear2000 = 2451545;

}  // namespace

// ----- day numbers ------------------------------------------------------------------

TEST(CmDate, JulianDaysMatchTheProlepticGregorianCalendar)
{
    // Expected values: python's date(y, m, d).toordinal() + 1721425, with the
    // day of the year from its timetuple().
    struct Case
    {
        int32_t day, month, year;  // as given to julianDay
        uint32_t dayNumber;
        int32_t calendarYear;  // the year it reads back as
        int32_t dayOfYear;     // 0: not asked (years 1..100 count as 1901..2000 there)
    };
    // The table mixes leap rules with short years. 1600, 2000 and 2400 have a 29 February and 1900
    // has none, so 1 March is day 31 + 29 + 1 = 61 in 1600 but day 60 in 1900. A year below 100
    // counts from 1900, so 99 reads back as 1999 and 1 as 1901, while 100 stays the year 100.
    const Case cases[] = {
        {1, 1, 2000, 2451545, 2000, 1},     {1, 1, 1901, 2415386, 1901, 1},     {1, 1, 99, 2451180, 1999, 1},
        {29, 2, 2000, 2451604, 2000, 60},   {28, 2, 1900, 2415079, 1900, 59},   {1, 3, 1900, 2415080, 1900, 60},
        {31, 12, 1999, 2451544, 1999, 365}, {15, 10, 1582, 2299161, 1582, 288}, {1, 3, 1600, 2305508, 1600, 61},
        {29, 2, 2400, 2597701, 2400, 60},   {7, 2, 2037, 2465097, 2037, 38},    {1, 1, 100, 1757585, 100, 0},
        {31, 12, 9999, 5373484, 9999, 365}, {1, 1, 2100, 2488070, 2100, 1},     {31, 1, 1, 2415416, 1901, 31},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.day << "." << c.month << "." << c.year);
        EXPECT_EQ(CmDate::julianDay(c.day, c.month, c.year), c.dayNumber);
        const CmDate date(c.dayNumber);
        EXPECT_EQ(date.day(), c.day);
        EXPECT_EQ(date.month(), c.month);
        EXPECT_EQ(date.year(), c.calendarYear);
        if (c.dayOfYear)
        {
            EXPECT_EQ(date.dayOfYear(), c.dayOfYear);
        }
        // The constructor must follow the same year rule as julianDay, so it gets the year as
        // written in the table.
        EXPECT_EQ(CmDate(c.day, c.month, c.year).getDayNumber(), c.dayNumber);
    }
}

TEST(CmDate, InvalidDatesGiveDayNumberZero)
{
    struct Case
    {
        int32_t day, month, year;
    };
    const Case cases[] = {{29, 2, 1900}, {31, 4, 2001}, {0, 5, 2001},  {1, 13, 2001},
                          {1, 0, 2001},  {-1, 1, 2001}, {32, 1, 2001}, {29, 2, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.day << "." << c.month << "." << c.year);
        // isValidDate is given the full year here, because julianDay adds the 1900 itself: 29.2.1
        // is asked as 29 February 1901, which was no leap year.
        EXPECT_FALSE(CmDate::isValidDate(c.day, c.month, c.year < 100 ? c.year + 1900 : c.year));
        EXPECT_EQ(CmDate::julianDay(c.day, c.month, c.year), 0u);
        EXPECT_EQ(CmDate(c.day, c.month, c.year).getDayNumber(), 0u);
    }
    // An unknown month name and a null one end like an impossible day, with day number 0.
    EXPECT_EQ(CmDate(1, "Smarch", 2001).getDayNumber(), 0u);
    EXPECT_EQ(CmDate(1, nullptr, 2001).getDayNumber(), 0u);
    EXPECT_EQ(CmDate::CmDateFromMonthName(29, "february", 2000).getDayNumber(), 2451604u);
}

TEST(CmDate, DayOfYearConstructorCountsFromTheYearOrTheEpochDay)
{
    struct Case
    {
        int32_t dayOfYear, year;
        uint32_t dayNumber;
    };
    // Years 1 to 100 mean 1901 to 2000 here, so 100 is the year 2000, unlike in julianDay. Year 0
    // counts on from the epoch day 2415386, so day 10 gives 2415396. A day past the end of the
    // year is not refused but runs on: 367 of 2000 is 1 January 2001.
    const Case cases[] = {
        {1, 2000, 2451545}, {60, 2000, 2451604},  {0, 0, 2415386},      {1, 1, 2415386},
        {1, 100, 2451545},  {366, 2000, 2451910}, {367, 2000, 2451911}, {10, 0, 2415396},
        {1, 1901, 2415386}, {1, 101, 1757950},  // the year 101 is itself, not 2001
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.dayOfYear << " of " << c.year);
        EXPECT_EQ(CmDate::CmDateFromDayOfYear(c.dayOfYear, c.year).getDayNumber(), c.dayNumber);
    }
}

TEST(CmDate, NamesAndMonthStarts)
{
    const CmDate newYear(kNewYear2000);
    EXPECT_STREQ(newYear.weekdayName(), "Saturday");
    EXPECT_STREQ(newYear.monthName(), "January");
    EXPECT_STREQ(CmDate(CmDate::kEpochDayNumber).weekdayName(), "Tuesday");
    EXPECT_STREQ(CmDate(6, 2, 2037).monthName(), "February");
    EXPECT_STREQ(CmDate(6, 2, 2037).weekdayName(), "Friday");
    EXPECT_STREQ(CmDate(31, 12, 1999).monthName(), "December");

    EXPECT_TRUE(newYear.isLeapYear());
    EXPECT_FALSE(CmDate(1, 1, 1900).isLeapYear());
    // The result is a day of the year, not a day number: February starts on 31 + 1 = 32, March on
    // 31 + 29 + 1 = 61 in a leap year and on 60 otherwise.
    EXPECT_EQ(newYear.firstDayOfMonth(2), 32);
    EXPECT_EQ(newYear.firstDayOfMonth(3), 61);
    EXPECT_EQ(newYear.firstDayOfMonth(12), 336);
    EXPECT_EQ(CmDate(1, 1, 2001).firstDayOfMonth(3), 60);
    // A month outside 1 to 12 gives 0, which is no day of a year.
    EXPECT_EQ(newYear.firstDayOfMonth(0), 0);
    EXPECT_EQ(newYear.firstDayOfMonth(13), 0);
    EXPECT_EQ(CmDate(20, 10, 2004).firstDayOfThisMonth(), 275);
    EXPECT_EQ(CmDate::daysInMonth(2, 2000), 29);
    // 2100 divides by 100 but not by 400, so its February has 28 days.
    EXPECT_EQ(CmDate::daysInMonth(2, 2100), 28);
    EXPECT_EQ(CmDate::daysInMonth(13, 2000), 0);
}

TEST(CmDate, NamesAreReadInAnyCaseButOnlyWhole)
{
    struct Case
    {
        const char* name;
        int32_t month, weekday;
    };
    // Each name is tried both as a month and as a weekday, and 0 means no match. Weekdays count
    // from Monday as 1 to Sunday as 7. "Mar" fails as a mere beginning and "mondays" for its extra
    // letter, while "May" is a whole name.
    const Case cases[] = {
        {"march", 3, 0},   {"Mar", 0, 0}, {"DECEMBER", 12, 0}, {"sunday", 0, 7}, {"Monday", 0, 1},
        {"mondays", 0, 0}, {"", 0, 0},    {nullptr, 0, 0},     {"May", 5, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        EXPECT_EQ(CmDate::monthFromName(c.name), c.month);
        EXPECT_EQ(CmDate::weekdayFromName(c.name), c.weekday);
    }
}

// ----- calendar operations -------------------------------------------------------------

TEST(CmDate, PreviousWeekdayIsStrictlyEarlier)
{
    const CmDate monday(3, 1, 2000);
    struct Case
    {
        int32_t weekday;
        uint32_t expected;
    };
    // Counted back from Monday, 3 January 2000. Asking for a Monday must not return the same day,
    // so it goes back to 27 December. A weekday outside 1 to 7 gives the invalid date.
    const Case cases[] = {
        {1, CmDate::julianDay(27, 12, 1999)},  // Monday: a whole week back
        {7, CmDate::julianDay(2, 1, 2000)},    // Sunday: the day before
        {6, CmDate::julianDay(1, 1, 2000)},   {2, CmDate::julianDay(28, 12, 1999)}, {8, 0}, {0, 0}, {-1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.weekday);
        EXPECT_EQ(monday.previousWeekday(c.weekday).getDayNumber(), c.expected);
    }
    // From Tuesday the 4th, Monday is just one day back.
    EXPECT_EQ(CmDate(4, 1, 2000).previousWeekday(1).getDayNumber(), monday.getDayNumber());
    EXPECT_EQ(monday.previousWeekdayByName("SATURDAY").getDayNumber(), kNewYear2000);
    // Names go through the same whole-word rule, so an abbreviation gives day number 0.
    EXPECT_EQ(monday.previousWeekdayByName("Sat").getDayNumber(), 0u);
}

TEST(CmDate, SettersCheckTheDayAgainstTheMonth)
{
    // setMonth refuses only a month outside 1 to 12 and does not shorten the day to fit. setYear
    // and setDay, by contrast, return false and keep the old date when the day would not exist.
    CmDate date(31, 1, 2001);
    EXPECT_TRUE(date.setMonth(2));  // no 31 February: the date becomes invalid
    EXPECT_EQ(date.getDayNumber(), 0u);

    CmDate leapDay(29, 2, 2000);
    EXPECT_FALSE(leapDay.setYear(2001));
    EXPECT_EQ(leapDay.getDayNumber(), 2451604u);
    // A short year counts from 1900 here too, and 1904 is a leap year, so 29 February may stay.
    EXPECT_TRUE(leapDay.setYear(4));  // 1904
    EXPECT_EQ(leapDay.getDayNumber(), CmDate::julianDay(29, 2, 1904));

    CmDate february(10, 2, 2001);
    EXPECT_FALSE(february.setDay(30));
    EXPECT_FALSE(february.setDay(0));
    EXPECT_EQ(february.getDayNumber(), CmDate::julianDay(10, 2, 2001));
    EXPECT_TRUE(february.setDay(28));
    EXPECT_EQ(february.getDayNumber(), CmDate::julianDay(28, 2, 2001));
    EXPECT_FALSE(february.setMonth(13));
    EXPECT_FALSE(february.setMonth(0));
    EXPECT_TRUE(february.setMonth(12));
    EXPECT_EQ(february.getDayNumber(), CmDate::julianDay(28, 12, 2001));
}

// ----- object and interface -------------------------------------------------------------

TEST(CmDate, EqualityOrderAndHashFollowTheDayNumber)
{
    const CmDate a(kNewYear2000);
    const CmDate b(kNewYear2000);
    const CmDate later(kNewYear2000 + 1);
    const CmObject plain;
    EXPECT_TRUE(a.isEqual(b));
    EXPECT_FALSE(a.isEqual(later));
    // An object of another class is unequal, not an error.
    EXPECT_FALSE(a.isEqual(plain));
    EXPECT_EQ(a.compare(b), 0);
    EXPECT_EQ(a.compare(later), -1);
    EXPECT_EQ(later.compare(a), 1);
    // Taken as a signed number this value would be -1 and sort before every real date.
    EXPECT_EQ(CmDate(0xFFFFFFFFu).compare(a), 1);  // unsigned order
    // The day number modulo the table size: 2451545 % 1000 = 545. A size of 0 gives 0 instead of
    // dividing by it.
    EXPECT_EQ(a.hash(1000), kNewYear2000 % 1000);
    EXPECT_EQ(a.hash(0), 0u);

    // The clone comes with one count that belongs to the caller, hence the release at the end.
    CmObject* copy = a.clone();
    EXPECT_STREQ(copy->getClassName(), "CmDate");
    EXPECT_TRUE(copy->isKindOf("CmObject"));
    // isClass wants the exact class, while isKindOf accepts a base class as well.
    EXPECT_FALSE(copy->isClass("CmObject"));
    EXPECT_TRUE(copy->isEqual(a));
    EXPECT_EQ(copy->getRefCount(), 1);
    copy->release();
}

TEST(CmDate, AnswersIDateWithOneCount)
{
    CmDate* date = new CmDate(29, 2, 2000);
    IDate* face = nullptr;
    ASSERT_EQ(date->queryInterface(IDate::iid, reinterpret_cast<void**>(&face)), kResultOk);
    // The object has more than one base, so the pointer is compared with its IDate part and not
    // with the start of the object.
    ASSERT_EQ(face, static_cast<IDate*>(date));
    // A successful query adds a count that the caller must give back; the face and the object
    // share one counter.
    EXPECT_EQ(date->getRefCount(), 2);

    int32_t day = 0, month = 0, year = 0;
    EXPECT_EQ(face->getDay(&day), kResultOk);
    EXPECT_EQ(face->getMonth(&month), kResultOk);
    EXPECT_EQ(face->getYear(&year), kResultOk);
    EXPECT_EQ(day, 29);
    EXPECT_EQ(month, 2);
    EXPECT_EQ(year, 2000);
    EXPECT_EQ(face->getDay(nullptr), kInvalidArgument);

    void* unknown = nullptr;
    EXPECT_EQ(face->queryInterface(FUnknown::iid, &unknown), kResultOk);
    // Asking the IDate face for FUnknown leads back to the CmObject side. This query is the third
    // count, so addRef below gives 4 and release 3.
    EXPECT_EQ(unknown, static_cast<CmObject*>(date));
    EXPECT_EQ(face->addRef(), 4);
    EXPECT_EQ(face->release(), 3);
    EXPECT_EQ(face->queryInterface(FUID(1, 2, 3, 4), &unknown), kNoInterface);
    // A failed query clears the pointer and adds no count.
    EXPECT_EQ(unknown, nullptr);
    // Two releases, one for the IDate query and one for the FUnknown query, bring the count from 3
    // back to 1.
    face->release();
    face->release();
    EXPECT_EQ(date->getRefCount(), 1);
    date->release();
}

TEST(CmDate, IsOfferedAsAHostClassUnderIDate)
{
    // The classes have to be registered before findClass can find one by its interface id.
    FHostClasses::runRegistrations();
    FUnknown* unknown = FHostClasses::findClass(IDate::iid.getBytes());
    ASSERT_NE(unknown, nullptr);
    IDate* face = nullptr;
    ASSERT_EQ(unknown->queryInterface(IDate::iid, reinterpret_cast<void**>(&face)), kResultOk);
    EXPECT_EQ(static_cast<FUnknown*>(face), unknown);  // the factory hands out the IDate face
    // Starts at a value no date has, so the check shows that getDay really wrote to it.
    int32_t day = -1;
    EXPECT_EQ(face->getDay(&day), kResultOk);
    EXPECT_EQ(day, CmDate(0u).day());  // a new date: day number 0
    face->release();
    // The query's count went with `face`; this gives back the one from findClass, and 0 shows that
    // it was the last.
    EXPECT_EQ(unknown->release(), 0);
}

TEST(CmDate, SetToTodayTakesTheLocalCalendarDay)
{
    ScopedTimeZone zone("Pacific/Kiritimati", CFTimeZoneResetSystem);  // UTC+14: often a day ahead of UTC
    for (int attempt = 0; attempt < 3; attempt++)
    {
        // The clock is read before and after, and the result is compared only if both readings
        // agree. Otherwise midnight might have fallen between them, and the loop tries again.
        const time_t before = time(nullptr);
        CmDate date;
        static_cast<IDate&>(date).setToToday();
        const time_t after = time(nullptr);
        std::tm local{};
        localtime_r(&before, &local);
        if (before != after)
            continue;  // the second changed; the day might have too
        // localtime_r counts months from 0 and years from 1900, hence the + 1 and + 1900.
        EXPECT_EQ(date.getDayNumber(), CmDate::julianDay(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900));
        return;
    }
}

// ----- text ---------------------------------------------------------------------------

namespace
{

// A date whose text is longer than IDate's buffer.
class LongTextDate : public CmDate
{
public:
    using CmDate::CmDate;
    bool formatText(FString& out, int32_t style) const override
    {
        out = FString(int32_t(200 + style), 'x');
        return true;
    }
};

}  // namespace

TEST(CmDate, IDateFormatCutsTheTextToTheBuffer)
{
    LongTextDate date(kNewYear2000);
    // Eight marked bytes follow the real buffer, so that a write past its end would show.
    char buffer[IDate::kFormatBufferSize + 8];
    std::memset(buffer, '#', sizeof buffer);
    IDate& face = date;
    EXPECT_EQ(face.format(0, buffer), kResultOk);
    // 127 characters and the closing zero fill the 128 bytes. Cutting the text still counts as
    // success.
    EXPECT_EQ(std::strlen(buffer), size_t(IDate::kFormatBufferSize - 1));
    EXPECT_EQ(buffer[IDate::kFormatBufferSize], '#');  // nothing beyond the 128 bytes
    EXPECT_EQ(face.format(0, nullptr), kInvalidArgument);
}

TEST(CmDate, FormatsAndReadsTheCurrentLocale)
{
    // New York lies behind UTC, so a day taken as midnight UTC and printed in local time would
    // come out as 31 December 1999.
    ScopedTimeZone zone("America/New_York", CFTimeZoneResetSystem);
    ScopedLocale locale("en_US");
    CmDate newYear(kNewYear2000);
    struct Case
    {
        int32_t style;
        const char* text;
    };
    // Style 7 is not one of the others and gives the same text as style 0.
    const Case cases[] = {{0, "1/1/00"}, {1, "Jan 1, 2000"}, {2, "January 1, 2000"}, {7, "1/1/00"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.style);
        FString text;
        EXPECT_TRUE(newYear.formatText(text, c.style));
        EXPECT_STREQ(text.text(), c.text);
        char buffer[IDate::kFormatBufferSize];
        EXPECT_EQ(static_cast<IDate&>(newYear).format(c.style, buffer), kResultOk);
        EXPECT_STREQ(buffer, c.text);
    }

    // Style 0 reads back to the same day, inside the two-digit-year window.
    for (uint32_t dayNumber : {kNewYear2000, CmDate::julianDay(29, 2, 1960), CmDate::julianDay(31, 12, 2030)})
    {
        SCOPED_TRACE(dayNumber);
        FString text;
        CmDate(dayNumber).formatText(text, 0);
        CmDate read;
        EXPECT_TRUE(read.parse(text.text()));
        EXPECT_EQ(read.getDayNumber(), dayNumber);
    }
}

TEST(CmDate, ParseLeavesTheDateWhenTheTextIsNoShortDate)
{
    ScopedTimeZone zone("UTC", CFTimeZoneResetSystem);
    ScopedLocale locale("de_DE");
    CmDate date(kNewYear2000);
    // One text has the wrong separators for German, one names a day February never has, one is a
    // weekday, one is empty and one has characters after a good date. A null text is refused in
    // the same way.
    for (const char* text : {"1/1/00", "30.02.00", "Samstag", "", "01.01.00 x", static_cast<const char*>(nullptr)})
    {
        SCOPED_TRACE(text ? text : "(null)");
        EXPECT_FALSE(date.parse(text));
        EXPECT_EQ(date.getDayNumber(), kNewYear2000);
    }
    // The earlier failures leave no trace: a German short date is still read, with 04 as 2004.
    EXPECT_TRUE(date.parse("29.02.04"));
    EXPECT_EQ(date.getDayNumber(), CmDate::julianDay(29, 2, 2004));
}

// ----- archive form ---------------------------------------------------------------------

TEST(CmDate, ArchiveFormIsTheDayNumberInTheStreamsOrder)
{
    FMemoryStream* stream = new FMemoryStream;
    // With this flag the number is written high byte first: 2451545 is 0x00256859, which gives the
    // bytes 00 25 68 59 expected below.
    stream->setSwapFlag(1);
    {
        // The writing archive gets a block of its own, so it is gone before the stream's bytes are
        // looked at.
        PlainArchive archive(stream, true);
        CmDate date(kNewYear2000);
        EXPECT_TRUE(date.writeToArchive(archive));
    }
    EXPECT_EQ(bytesOf(*stream), (std::vector<uint8_t>{0x00, 0x25, 0x68, 0x59}));

    // Writing left the position at the end; reading has to start from the first byte.
    stream->rewind();
    PlainArchive reader(stream, false);
    CmDate read;
    EXPECT_TRUE(read.readFromArchive(reader));
    EXPECT_EQ(read.getDayNumber(), kNewYear2000);

    // Nothing left: a short read stores 0.
    CmDate failed(kNewYear2000);
    // `failed` began as a valid date, so the 0 checked next can only come from this read.
    EXPECT_FALSE(failed.readFromArchive(reader));
    EXPECT_EQ(failed.getDayNumber(), 0u);
    stream->release();
}

/*
 * Holds a calendar date as a single unsigned day number and computes day, month, year and weekday
 * from it on request. julianDay turns calendar parts into that number and gives 0 for a date that
 * does not exist; calendarDate is the way back. The setters split the number, replace one part and
 * join the parts again. Comparison, hashing and storage use the number alone, while text goes
 * through Core Foundation with the current locale and the system time zone.
 */
#include "base/values/cmdate.h"

#include <cstring>
#include <ctime>

#include "base/attributes/fattributes.h"
#include "base/hostclasses/fhostclasses.h"
#include "base/hostclasses/fhostclassregistrar.h"
#include "base/streams/farchive.h"
#include "base/streams/fstream.h"
#include "platform/time/cfdateformatter.h"

CM_DEFINE_CLASS(CmDate, CmObject)

constinit const FUID IDate::iid(0xC7C3FC58, 0x10D14FD0, 0x923DBFF3, 0x6627C573);

namespace
{

// Algorithm 199 counts from 1 March of year 0 of its own reckoning.
constexpr uint32_t kAlgorithmBase = 1721119;
// Day 0 of year 0 in the day-of-year form: J of 1 January y + 1 is
// 146097 (y div 100) div 4 + 1461 (y mod 100) div 4 + 1721425 + 1.
constexpr uint32_t kDayOfYearBase = 1721425;

constexpr int32_t kDaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// The day of the year on which each month of a common year begins, 1 January being 1;
// firstDayOfMonth adds the leap day.
constexpr int32_t kFirstDayOfMonth[12] = {1, 32, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};

constexpr const char* kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
// Monday comes first because a day number divisible by 7 falls on a Monday.
constexpr const char* kWeekdayNames[7] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
// The keys are in capitals because nameIndex converts the given name to capitals before comparing.
constexpr const char* kMonthKeys[12] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                        "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
constexpr const char* kWeekdayKeys[7] = {"MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY", "SUNDAY"};

struct CalendarDate
{
    int32_t day;
    int32_t month;
    int32_t year;
};

// The inverse of Algorithm 199, in unsigned arithmetic; the month always
// lies in 1..12 and the day in 1..31, whatever the day number.
CalendarDate calendarDate(uint32_t dayNumber)
{
    // Counted in quarter days, so that the average century of 146097 / 4 days stays a whole
    // number. For 1 January 2000, day number 2451545, a is 2921704, c is 19 and r is 145860.
    const uint32_t a = 4u * (dayNumber - kAlgorithmBase);
    const uint32_t c = (a - 1u) / 146097u;
    const uint32_t r = (a - 1u - 146097u * c) & ~3u;
    const uint32_t y = (r + 3u) / 1461u;
    // The bracket is the day within a year that starts in March, 307 in the example. Five months
    // from March on have 153 days, so e = 1532 gives month k = 10 with rest 2, which makes day 1.
    const uint32_t e = 5u * ((r + 7u - 1461u * y) / 4u) - 3u;
    const uint32_t k = e / 153u;
    CalendarDate date;
    date.day = int32_t((e % 153u + 5u) / 5u);
    // Values of k above 9 are January and February, which belong to the next calendar year: k = 10
    // gives month 1, and 1900 + 99 + 1 gives 2000.
    date.month = int32_t(k > 9u ? k - 9u : k + 3u);
    date.year = int32_t(100u * c + y + (k > 9u ? 1u : 0u));
    return date;
}

// Days before 1 January of year y + 1 in the day-of-year form.
uint32_t yearBase(uint32_t y)
{
    return (146097u * (y / 100u)) / 4u + (1461u * (y % 100u)) / 4u + kDayOfYearBase;
}

// Gives the position counted from 1, with 0 for null or an unknown name. ASCII case is ignored,
// but abbreviations such as "Jan" do not match.
int32_t nameIndex(const char* name, const char* const* keys, int32_t count)
{
    if (!name)
        return 0;
    FString upper(name);
    upper.toUpperAscii();
    for (int32_t i = 0; i < count; i++)
    {
        if (upper.compareCString(keys[i], 0) == 0)
            return i + 1;
    }
    return 0;
}

CFDateFormatterStyle dateStyleOf(int32_t style)
{
    switch (style)
    {
        case 1:
            return kCFDateFormatterMediumStyle;
        case 2:
            return kCFDateFormatterLongStyle;
        default:
            return kCFDateFormatterShortStyle;
    }
}

// The host class: a new date (day number 0) behind its IDate face; the caller holds
// the one reference.
FUnknown* createIDate()
{
    return static_cast<IDate*>(new CmDate);
}

void registerCmDateHostClass()
{
    FHostClasses::addClass(IDate::iid, &createIDate);
}

FHostClassRegistrar dateHostClassRegistrar(&registerCmDateHostClass);

}  // namespace

CmDate CmDate::CmDateFromDayOfYear(int32_t dayOfYear, int32_t year)
{
    // The day is not checked against the year's length: day 0 of 2000 gives 31 December 1999, and
    // day 366 of 2001 gives 1 January 2002. A negative day wraps as unsigned and so counts
    // backwards.
    const uint32_t n = uint32_t(dayOfYear);
    if (year == 0)
        return CmDate(n + kEpochDayNumber);
    // Years 1 to 100 mean 1901 to 2000, so 100 becomes y = 1999. Other years are taken in full and
    // only reduced by one, as yearBase expects.
    const uint32_t y = (year >= 1 && year <= 100) ? uint32_t(year) + 1899u : uint32_t(year) - 1u;
    return CmDate(yearBase(y) + n);
}

// ----- FUnknown and IDate ------------------------------------------------------

int32_t CmDate::queryInterface(const FUID& iid, void** object)
{
    if (!object)
        return kInvalidArgument;
    if (iid == IDate::iid)
    {
        // The caller receives a reference of its own. The cast below is needed because the IDate
        // part may lie at a different address from the object itself.
        addRef();
        *object = static_cast<IDate*>(this);
        return kResultOk;
    }
    return CmObject::queryInterface(iid, object);
}

int32_t CmDate::getDay(int32_t* value)
{
    if (!value)
        return kInvalidArgument;
    *value = day();
    return kResultOk;
}

int32_t CmDate::getMonth(int32_t* value)
{
    if (!value)
        return kInvalidArgument;
    *value = month();
    return kResultOk;
}

int32_t CmDate::getYear(int32_t* value)
{
    if (!value)
        return kInvalidArgument;
    *value = year();
    return kResultOk;
}

int32_t CmDate::setToToday()
{
    time_t now = time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local))
    {
        now = 1;
        localtime_r(&now, &local);
    }
    // tm_mon counts from 0 and tm_year from 1900, so January 2000 arrives as 0 and 100.
    dayNumber = julianDay(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
    return kResultOk;
}

int32_t CmDate::format(int32_t style, char* buffer)
{
    if (!buffer)
        return kInvalidArgument;
    FString text;
    if (!formatText(text, style))
        return kResultFalse;
    const int32_t length = text.length();
    const int32_t kept = length < kFormatBufferSize - 1 ? length : kFormatBufferSize - 1;
    if (kept > 0)
        std::memcpy(buffer, text.text(), size_t(kept));
    buffer[kept] = '\0';
    // Written even for a short text, so the caller's buffer must have the full kFormatBufferSize
    // bytes; longer text is cut to fit.
    buffer[kFormatBufferSize - 1] = '\0';
    return kResultOk;
}

// ----- CmObject ------------------------------------------------------------------

bool CmDate::isEqual(const CmObject& other) const
{
    if (other.isKindOf("CmDate"))
        return static_cast<const CmDate&>(other).dayNumber == dayNumber;
    return CmObject::isEqual(other);
}

int32_t CmDate::compare(const CmObject& other) const
{
    if (!other.isKindOf("CmDate"))
        return CmObject::compare(other);
    const uint32_t theirs = static_cast<const CmDate&>(other).dayNumber;
    // The numbers are compared, not subtracted, since an unsigned difference can exceed the signed
    // result's range.
    if (theirs == dayNumber)
        return 0;
    return theirs < dayNumber ? 1 : -1;
}

uint32_t CmDate::hash(uint32_t size) const
{
    return size ? dayNumber % size : 0;
}

bool CmDate::writeToArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    return stream && stream->writeUInt32(dayNumber);
}

bool CmDate::readFromArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    uint32_t value = 0;
    const bool read = stream && stream->readUInt32(value);
    // The date is overwritten even when the read fails, and becomes 0 when there is no stream;
    // readFromAttributes keeps the old date on failure.
    dayNumber = value;
    return read;
}

bool CmDate::writeToAttributes(FAttributes& attributes)
{
    // Stored as 64 bits so that day numbers above the signed 32-bit range stay positive.
    return attributes.setInt64("Julian", dayNumber);
}

bool CmDate::readFromAttributes(FAttributes& attributes)
{
    uint32_t value = 0;
    if (!attributes.getUInt32("Julian", &value))
        return false;
    dayNumber = value;
    return true;
}

// ----- calendar -------------------------------------------------------------------

int32_t CmDate::day() const
{
    return calendarDate(dayNumber).day;
}

int32_t CmDate::month() const
{
    return calendarDate(dayNumber).month;
}

int32_t CmDate::year() const
{
    return calendarDate(dayNumber).year;
}

bool CmDate::isLeapYear() const
{
    return isLeap(year());
}

int32_t CmDate::dayOfYear() const
{
    uint32_t y = uint32_t(year()) - 1u;
    if (int32_t(y) < 100)
        y += 1900u;
    return int32_t(dayNumber - yearBase(y));
}

int32_t CmDate::firstDayOfMonth(int32_t m) const
{
    if (m < 1 || m > 12)
        return 0;
    return kFirstDayOfMonth[m - 1] + (m >= 3 && isLeapYear() ? 1 : 0);
}

const char* CmDate::monthName() const
{
    return kMonthNames[month() - 1];
}

const char* CmDate::weekdayName() const
{
    return kWeekdayNames[dayNumber % 7u];
}

bool CmDate::setDay(int32_t d)
{
    const CalendarDate date = calendarDate(dayNumber);
    if (d < 1 || d > daysInMonth(date.month, date.year))
        return false;
    dayNumber = julianDay(d, date.month, date.year);
    return true;
}

bool CmDate::setMonth(int32_t m)
{
    if (m < 1 || m > 12)
        return false;
    const CalendarDate date = calendarDate(dayNumber);
    dayNumber = julianDay(date.day, m, date.year);
    return true;
}

bool CmDate::setYear(int32_t y)
{
    if (y < 100)
        y += 1900;
    const CalendarDate date = calendarDate(dayNumber);
    // Moving 29 February to a common year is refused, and the date stays as it was.
    if (date.day > daysInMonth(date.month, y))
        return false;
    dayNumber = julianDay(date.day, date.month, y);
    return true;
}

CmDate CmDate::previousWeekday(int32_t weekday) const
{
    if (weekday < 1 || weekday > 7)
        return CmDate();
    const int32_t today = int32_t(dayNumber % 7u);  // 0 = Monday
    // The step back is 1 to 7 days, so the result is never the date itself. From a Saturday (today
    // = 5), asking for Friday (5) gives 1 and asking for Saturday (6) gives 7.
    const uint32_t back = uint32_t((today - weekday + 7) % 7 + 1);
    return CmDate(dayNumber - back);
}

// ----- text --------------------------------------------------------------------------

bool CmDate::formatText(FString& out, int32_t style) const
{
    const CalendarDate date = calendarDate(dayNumber);
    CFTimeZoneRef zone = CFTimeZoneCopySystem();
    // A date has no time of day, so midnight in the system time zone stands for it; another zone
    // could make the formatter print a neighbouring day.
    const CFAbsoluteTime midnight =
        CFGregorianDateGetAbsoluteTime(CFGregorianDate{date.year, int8_t(date.month), int8_t(date.day), 0, 0, 0}, zone);
    CFRelease(zone);

    CFLocaleRef locale = CFLocaleCopyCurrent();
    CFDateFormatterRef formatter = CFDateFormatterCreate(locale, dateStyleOf(style), kCFDateFormatterNoStyle);
    CFStringRef text = CFDateFormatterCreateStringWithAbsoluteTime(formatter, midnight);
    out.fromCFString(text, FString::kDefaultEncodingCode);
    CFRelease(text);
    CFRelease(formatter);
    CFRelease(locale);
    return true;
}

bool CmDate::parse(const char* text)
{
    CFStringRef string = FString(text).toCFString(FString::kDefaultEncodingCode);
    if (!string)
        return false;
    CFLocaleRef locale = CFLocaleCopyCurrent();
    // The text must follow the short date style of the current locale; if it does not, the date is
    // left unchanged.
    CFDateFormatterRef formatter = CFDateFormatterCreate(locale, kCFDateFormatterShortStyle, kCFDateFormatterNoStyle);
    CFAbsoluteTime instant = 0;
    const bool read = CFDateFormatterGetAbsoluteTimeFromString(formatter, string, &instant);
    CFRelease(formatter);
    CFRelease(locale);
    CFRelease(string);
    if (!read)
        return false;

    CFTimeZoneRef zone = CFTimeZoneCopySystem();
    const CFGregorianDate date = CFAbsoluteTimeGetGregorianDate(instant, zone);
    CFRelease(zone);
    dayNumber = julianDay(date.day, date.month, date.year);
    return true;
}

// ----- static helpers ------------------------------------------------------------------

bool CmDate::isLeap(int32_t y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int32_t CmDate::daysInMonth(int32_t m, int32_t y)
{
    if (m < 1 || m > 12)
        return 0;
    return kDaysInMonth[m - 1] + (m == 2 && isLeap(y) ? 1 : 0);
}

bool CmDate::isValidDate(int32_t d, int32_t m, int32_t y)
{
    return d >= 1 && m >= 1 && m <= 12 && d <= daysInMonth(m, y);
}

uint32_t CmDate::julianDay(int32_t d, int32_t m, int32_t y)
{
    // Years below 100 count from 1900, so 99 means 1999; this comes before the check because 29
    // February depends on the full year.
    if (y < 100)
        y += 1900;
    if (!isValidDate(d, m, y))
        return 0;
    uint32_t year = uint32_t(y);
    uint32_t shifted = uint32_t(m);  // months counted from March
    if (shifted > 2u)
    {
        shifted -= 3u;
    }
    else
    {
        // January and February become months 10 and 11 of the year before, which puts the leap day
        // at the year's end, where it shifts no later month.
        shifted += 9u;
        year -= 1u;
    }
    // The term with 153 gives the days before the month, 0, 31, 61 and so on from March. For 1
    // January 2000 the sum is 693960 + 36159 + 306 + 1 + 1721119 = 2451545.
    return (146097u * (year / 100u)) / 4u + (1461u * (year % 100u)) / 4u + (153u * shifted + 2u) / 5u + uint32_t(d) +
           kAlgorithmBase;
}

int32_t CmDate::monthFromName(const char* name)
{
    return nameIndex(name, kMonthKeys, 12);
}

int32_t CmDate::weekdayFromName(const char* name)
{
    return nameIndex(name, kWeekdayKeys, 7);
}

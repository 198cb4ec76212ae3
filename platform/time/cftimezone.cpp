#include "platform/time/cftimezone.h"

#include <cmath>
#include <ctime>

#include <unicode/timezone.h>

struct OrvCFTimeZone
{
};

namespace
{

const OrvCFTimeZone systemZone;

// time_t is 64 bits here; the C library's tm_year is an int, so the years it
// can hold bound what converts.
static_assert(sizeof(time_t) == 8, "instants beyond 2038 need a 64-bit time_t");

constexpr double kLargestSeconds = 9.0e15;  // well inside time_t and double's integers

}  // namespace

CFTimeZoneRef CFTimeZoneCopySystem()
{
    return &systemZone;
}

void CFTimeZoneResetSystem()
{
    tzset();
    icu::TimeZone::adoptDefault(icu::TimeZone::detectHostTimeZone());
}

void CFRelease(CFTimeZoneRef) {}

CFAbsoluteTime CFGregorianDateGetAbsoluteTime(CFGregorianDate date, CFTimeZoneRef zone)
{
    if (!std::isfinite(date.second) || std::fabs(date.second) > 2.0e9)
        return 0;
    const double whole = std::floor(date.second);
    const int64_t year = int64_t(date.year) - 1900;
    if (year < INT32_MIN)
        return 0;

    std::tm fields{};
    fields.tm_year = int(year);
    fields.tm_mon = date.month - 1;
    fields.tm_mday = date.day;
    fields.tm_hour = date.hour;
    fields.tm_min = date.minute;
    fields.tm_sec = int(whole);
    fields.tm_isdst = -1;
    // mktime and timegm answer -1 both for an error and for the second before
    // 1970; the weekday, which they fill in only on success, tells them apart.
    fields.tm_wday = -1;
    const time_t seconds = zone ? mktime(&fields) : timegm(&fields);
    if (fields.tm_wday < 0)
        return 0;
    return double(seconds) - kCFAbsoluteTimeIntervalSince1970 + (date.second - whole);
}

CFGregorianDate CFAbsoluteTimeGetGregorianDate(CFAbsoluteTime time, CFTimeZoneRef zone)
{
    CFGregorianDate date{};
    const double whole = std::floor(time);
    if (!std::isfinite(whole) || std::fabs(whole) > kLargestSeconds)
        return date;
    const time_t seconds = time_t(whole + kCFAbsoluteTimeIntervalSince1970);
    std::tm fields{};
    if (!(zone ? localtime_r(&seconds, &fields) : gmtime_r(&seconds, &fields)))
        return date;
    date.year = fields.tm_year + 1900;
    date.month = int8_t(fields.tm_mon + 1);
    date.day = int8_t(fields.tm_mday);
    date.hour = int8_t(fields.tm_hour);
    date.minute = int8_t(fields.tm_min);
    date.second = fields.tm_sec + (time - whole);
    return date;
}

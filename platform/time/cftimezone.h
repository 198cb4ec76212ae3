#pragma once
// Absolute times, Gregorian calendar dates and the system time zone, with the
// Core Foundation calls our code makes.
//
// An absolute time counts seconds (with a fraction) from 1 January 2001
// 00:00:00 UTC. The system time zone is the C library's: the zone named by TZ
// (or the machine's default) in its zone database, read with a 64-bit time_t,
// so instants after 2038 and before 1970 convert like any other.
//
// Date formatters (cfdateformatter.h) format in ICU's default zone. Whoever
// changes TZ at run time calls CFTimeZoneResetSystem afterwards, which re-reads
// the zone for both the C library and ICU.

#include <cstdint>

using CFAbsoluteTime = double;

// Seconds from 1 January 1970 to 1 January 2001, both UTC.
inline constexpr CFAbsoluteTime kCFAbsoluteTimeIntervalSince1970 = 978307200.0;

// A calendar date and clock time; month 1..12, day 1..31, hour 0..23.
struct CFGregorianDate
{
    int32_t year;
    int8_t month;
    int8_t day;
    int8_t hour;
    int8_t minute;
    double second;
};

struct OrvCFTimeZone;
using CFTimeZoneRef = const OrvCFTimeZone*;

// The system time zone. The object is shared and lives as long as the
// process; CFRelease of it does nothing. A null zone in the calls below
// means UTC.
CFTimeZoneRef CFTimeZoneCopySystem();

// Re-reads the system zone after TZ changed: the C library's (tzset) and
// ICU's default zone, so that formatters and calendar conversions agree.
void CFTimeZoneResetSystem();

void CFRelease(CFTimeZoneRef zone);

// The instant at which the zone's clocks show the date. Fields out of range
// carry over (month 13 is January of the next year). A clock time that the
// zone skips (the hour lost when daylight saving starts) is read with the
// offset in force before the change, so 02:30 on such a day is 03:30; a time
// that occurs twice is one of the two. The fraction of the second is kept.
// Returns 0 (1 January 2001 UTC) for a year the C library cannot represent.
CFAbsoluteTime CFGregorianDateGetAbsoluteTime(CFGregorianDate date, CFTimeZoneRef zone);

// The zone's calendar date and clock time at the instant; the second keeps
// the fraction. An instant the C library cannot represent gives an all-zero
// date.
CFGregorianDate CFAbsoluteTimeGetGregorianDate(CFAbsoluteTime time, CFTimeZoneRef zone);

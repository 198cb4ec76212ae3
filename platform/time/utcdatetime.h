#pragma once
// The platform's UTC date-time record, in which file systems report dates,
// and its conversions to and from absolute time.
//
// The record counts seconds from 1 January 1904 00:00:00 UTC as a 48-bit
// number split into a 16-bit high and a 32-bit low part, plus a 16-bit
// fraction of a second in units of 1/65536 s.

#include <cstdint>

#include "platform/time/cftimezone.h"

using OSStatus = int32_t;

inline constexpr OSStatus noErr = 0;
inline constexpr OSStatus paramErr = -50;

struct UTCDateTime
{
    uint16_t highSeconds;
    uint32_t lowSeconds;
    uint16_t fraction;
};

// Seconds from 1 January 1904 to 1 January 2001, both UTC.
inline constexpr int64_t kUTCDateTimeIntervalTo2001 = 3061152000;

// noErr and *time set; paramErr for a null argument.
OSStatus UCConvertUTCDateTimeToCFAbsoluteTime(const UTCDateTime* dateTime, CFAbsoluteTime* time);

// The record of the instant, the fraction rounded down; paramErr, record
// unchanged, for a null argument or an instant before 1904 or beyond the
// record's 48 bits of seconds.
OSStatus UCConvertCFAbsoluteTimeToUTCDateTime(CFAbsoluteTime time, UTCDateTime* dateTime);

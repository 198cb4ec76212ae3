#pragma once
// Locale date and time texts, with the Core Foundation formatter calls our
// code makes; backed by ICU's DateFormat.
//
// A formatter writes and reads the locale's pattern for a date style and a
// time style, in ICU's default time zone (see CFTimeZoneResetSystem). Texts
// come out with the narrow no-break space (U+202F) and the no-break space
// (U+00A0) turned into plain spaces: recent locale data puts U+202F before
// "AM"/"PM", and the program's 8-bit encodings have no form for it. The
// formatter's pattern has plain spaces in their place, so the texts it writes
// read back. Reading is strict: every field in its range ("13:45 PM" and
// "2/30/00" are no times or dates) and the pattern's literals as written.

#include "platform/text/cfstring.h"
#include "platform/time/cflocale.h"
#include "platform/time/cftimezone.h"

enum CFDateFormatterStyle : CFIndex
{
    kCFDateFormatterNoStyle = 0,
    kCFDateFormatterShortStyle = 1,
    kCFDateFormatterMediumStyle = 2,
    kCFDateFormatterLongStyle = 3,
    kCFDateFormatterFullStyle = 4,
};

struct OrvCFDateFormatter;
using CFDateFormatterRef = const OrvCFDateFormatter*;

// A new formatter (caller releases) for the locale (null: the current
// locale) with the two styles; a style outside the list counts as none. With
// both styles none, it formats the empty text and reads nothing. Null when
// ICU cannot build it.
CFDateFormatterRef CFDateFormatterCreate(CFLocaleRef locale, CFDateFormatterStyle dateStyle,
                                         CFDateFormatterStyle timeStyle);

void CFRelease(CFDateFormatterRef formatter);

// A new string (caller releases) with the text of the instant; null for a
// null formatter.
CFStringRef CFDateFormatterCreateStringWithAbsoluteTime(CFDateFormatterRef formatter, CFAbsoluteTime time);

// Reads the whole text (white space around it allowed) in the formatter's
// pattern. Fields the pattern lacks take their values from 1 January 1970
// 00:00:00 in the formatter's zone, so a text with only a time of day gives
// that time on that day. True and *time set when the text was read; false,
// *time unchanged, otherwise (also for a null argument and for a text of
// more than 4096 UTF-16 units, which no date needs).
bool CFDateFormatterGetAbsoluteTimeFromString(CFDateFormatterRef formatter, CFStringRef string, CFAbsoluteTime* time);

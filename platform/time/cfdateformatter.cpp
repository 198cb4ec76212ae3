/*
 * Converts between absolute times and locale text through one ICU DateFormat, built at creation
 * and used for both directions. Creation rewrites the pattern's no-break spaces and turns lenient
 * parsing off; writing and reading rely on both having been done. A formatter without a DateFormat
 * is valid and is checked for before each use.
 */
#include "platform/time/cfdateformatter.h"

#include <memory>
#include <vector>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/parsepos.h>
#include <unicode/smpdtfmt.h>
#include <unicode/unistr.h>

struct OrvCFDateFormatter
{
    // Null when both styles are none.
    std::unique_ptr<icu::DateFormat> format;
};

namespace
{

// ICU numbers its styles differently (short is 1 here but 3 there), so the values are mapped
// rather than cast.
icu::DateFormat::EStyle icuStyle(CFDateFormatterStyle style)
{
    switch (style)
    {
        case kCFDateFormatterShortStyle:
            return icu::DateFormat::kShort;
        case kCFDateFormatterMediumStyle:
            return icu::DateFormat::kMedium;
        case kCFDateFormatterLongStyle:
            return icu::DateFormat::kLong;
        case kCFDateFormatterFullStyle:
            return icu::DateFormat::kFull;
        default:
            return icu::DateFormat::kNone;
    }
}

constexpr double kMillisecondsPerSecond = 1000.0;

// The no-break spaces of the locale data become plain spaces.
void replaceNoBreakSpaces(icu::UnicodeString& text)
{
    text.findAndReplace(icu::UnicodeString(char16_t(0x202F)), icu::UnicodeString(u' '));
    text.findAndReplace(icu::UnicodeString(char16_t(0x00A0)), icu::UnicodeString(u' '));
}

// No date or time text comes near this; anything longer is not read.
constexpr CFIndex kLongestText = 4096;

}  // namespace

CFDateFormatterRef CFDateFormatterCreate(CFLocaleRef locale, CFDateFormatterStyle dateStyle,
                                         CFDateFormatterStyle timeStyle)
{
    auto formatter = std::make_unique<OrvCFDateFormatter>();
    const icu::DateFormat::EStyle date = icuStyle(dateStyle);
    const icu::DateFormat::EStyle time = icuStyle(timeStyle);
    if (date == icu::DateFormat::kNone && time == icu::DateFormat::kNone)
        return formatter.release();

    // Set only when no locale was passed, so the release below frees just our own copy and never
    // the caller's. The ICU locale must be built before that release, since the name belongs to
    // the copy.
    CFLocaleRef current = locale ? nullptr : CFLocaleCopyCurrent();
    const icu::Locale icuLocale(OrvCFLocaleGetName(locale ? locale : current));
    CFRelease(current);
    formatter->format.reset(icu::DateFormat::createDateTimeInstance(date, time, icuLocale));
    if (!formatter->format)
        return nullptr;
    // Plain spaces in the pattern itself, so that texts written with them
    // read back. Reading is strict: fields in range, literals as written.
    if (auto* simple = dynamic_cast<icu::SimpleDateFormat*>(formatter->format.get()))
    {
        // Only SimpleDateFormat exposes its pattern, hence the cast; any other DateFormat keeps
        // its own.
        icu::UnicodeString pattern;
        simple->toPattern(pattern);
        replaceNoBreakSpaces(pattern);
        simple->applyPattern(pattern);
    }
    formatter->format->setLenient(false);
    return formatter.release();
}

void CFRelease(CFDateFormatterRef formatter)
{
    delete formatter;
}

CFStringRef CFDateFormatterCreateStringWithAbsoluteTime(CFDateFormatterRef formatter, CFAbsoluteTime time)
{
    if (!formatter)
        return nullptr;
    icu::UnicodeString text;
    // ICU counts milliseconds from 1970, while absolute time counts seconds from 2001, so time 0
    // is passed as 978307200000.
    if (formatter->format)
        formatter->format->format((time + kCFAbsoluteTimeIntervalSince1970) * kMillisecondsPerSecond, text);
    replaceNoBreakSpaces(text);  // the zone and month names may hold them too
    return CFStringCreateWithCharacters(text.getBuffer(), text.length());
}

bool CFDateFormatterGetAbsoluteTimeFromString(CFDateFormatterRef formatter, CFStringRef string, CFAbsoluteTime* time)
{
    if (!formatter || !formatter->format || !string || !time)
        return false;
    const CFIndex length = CFStringGetLength(string);
    if (length > kLongestText)
        return false;
    // The extra unit keeps the buffer non-empty for an empty string.
    std::vector<UniChar> units(size_t(length) + 1);
    CFIndex used = 0;
    CFStringGetBytes(string, kCFStringEncodingUnicode, 0, reinterpret_cast<uint8_t*>(units.data()),
                     length * CFIndex(sizeof(UniChar)), &used);
    // The count used is in bytes, so it is halved to get UTF-16 units.
    icu::UnicodeString text(units.data(), int32_t(used / CFIndex(sizeof(UniChar))));
    text.trim();
    if (text.isEmpty())
        return false;

    // Parsing may stop early without an error, so the end position must also match the length:
    // "3:45 PM x" would stop at 7 of 9 and is refused. Trailing white space would fail the same
    // test, which is why the text is trimmed first.
    icu::ParsePosition position(0);
    const UDate parsed = formatter->format->parse(text, position);
    if (position.getErrorIndex() >= 0 || position.getIndex() != text.length())
        return false;
    *time = parsed / kMillisecondsPerSecond - kCFAbsoluteTimeIntervalSince1970;
    return true;
}

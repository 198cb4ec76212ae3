/*
 * Writes quantities as display text, each kind with its own formatter. formatUnit and
 * formatUnitText choose the formatter from a unit type and lean on each other: dates and durations
 * are built as an FString and copied to the buffer, while the other types are built in a buffer
 * and copied to the FString. Buffer output goes through formatInto, which bounds and terminates
 * it. makeCopyName stands apart and derives the next name from the last copy word and the number
 * behind it.
 */
#include "gui/format/unittext.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>

#include "base/attributes/ftextnumbers.h"
#include "base/text/textof.h"
#include "base/values/cmtime.h"
#include "base/values/durationtext.h"
#include "io/console/consolelocale.h"

UTranslatableText UnitWords::bytes = {"Bytes"};
UTranslatableText UnitWords::kilobytes = {"KB"};
UTranslatableText UnitWords::megabytes = {"MB"};
UTranslatableText UnitWords::gigabytes = {"GB"};
UTranslatableText UnitWords::mono = {"Mono"};
UTranslatableText UnitWords::stereo = {"Stereo"};
UTranslatableText UnitWords::channels = {"Channels"};
UTranslatableText UnitWords::copy = {"Copy"};

namespace
{

// snprintf in the "C" locale into the caller's buffer.
__attribute__((format(printf, 3, 4))) void formatInto(char* buffer, int32_t size, const char* format, ...)
{
    if (!buffer || size <= 0)
        return;
    const consolelocale::Scope cLocale;
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, size_t(size), format, arguments);
    va_end(arguments);
}

// Zero takes the plural, as does every count but 1.
const char* timeWord(uint32_t count, UTranslatableText& singular, UTranslatableText& plural)
{
    return getTranslatedText(count == 1 ? singular : plural);
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

}  // namespace

void formatChannels(char* buffer, int32_t size, int32_t count)
{
    if (count == 1)
        formatInto(buffer, size, "%s", getTranslatedText(UnitWords::mono));
    else if (count == 2)
        formatInto(buffer, size, "%s", getTranslatedText(UnitWords::stereo));
    else
        formatInto(buffer, size, "%d %s", int(count), getTranslatedText(UnitWords::channels));
}

void formatSizeText(char* buffer, int32_t size, double bytes)
{
    // Exactly 1024 still counts as bytes, and a fraction of a byte is dropped; 1536 goes on to
    // become 1.50 KB.
    if (bytes <= 1024.0)
    {
        formatInto(buffer, size, "%d %s", int(bytes), getTranslatedText(UnitWords::bytes));
        return;
    }
    double amount = bytes / 1024.0;
    UTranslatableText* unit = &UnitWords::kilobytes;
    // The comparison is strict, so 1048576 bytes show as 1024.00 KB and one byte more moves on to
    // MB.
    if (amount > 1024.0)
    {
        amount /= 1024.0;
        unit = &UnitWords::megabytes;
        if (amount > 1024.0)
        {
            amount /= 1024.0;
            unit = &UnitWords::gigabytes;
        }
    }
    formatInto(buffer, size, "%.2f %s", amount, getTranslatedText(*unit));
}

void formatDuration(FString& out, uint32_t seconds, bool dropSeconds)
{
    formatDurationText(out, seconds, dropSeconds);
}

void formatClockTime(char* buffer, int32_t size, uint32_t seconds, bool padded, int32_t unitMode)
{
    // 3725 seconds split into 1, 2 and 5, shown as 1:02:05; the first non-zero field picks the
    // layout and the unit.
    const uint32_t hours = seconds / 3600;
    const uint32_t minutes = seconds % 3600 / 60;
    const uint32_t rest = seconds % 60;
    const char* unit = "";
    if (hours != 0)
    {
        formatInto(buffer, size, padded ? "%.2u:%.2u:%.2u" : "%u:%.2u:%.2u", hours, minutes, rest);
        unit = unitMode == 2 ? timeWord(hours, CmTime::hourText, CmTime::hoursText) : "h";
    }
    else if (minutes != 0)
    {
        formatInto(buffer, size, padded ? "%.2u:%.2u" : "%u:%.2u", minutes, rest);
        unit = unitMode == 2 ? timeWord(minutes, CmTime::minuteText, CmTime::minutesText) : "m";
    }
    else
    {
        formatInto(buffer, size, padded ? "%.2u" : "%u", rest);
        unit = unitMode == 2 ? timeWord(rest, CmTime::secondText, CmTime::secondsText) : "s";
    }
    // formatInto leaves a null or zero-sized buffer untouched, so strlen must not run on it.
    if (unitMode == 0 || !buffer || size <= 0)
        return;
    // The clock text is terminated within size, so at least one byte remains for the terminator;
    // 1:02:05 in 32 bytes leaves 25.
    const size_t length = std::strlen(buffer);
    formatInto(buffer + length, int32_t(size_t(size) - length), " %s", unit);
}

void formatClockTimeFull(char* buffer, int32_t size, uint32_t seconds, bool padded)
{
    formatInto(buffer, size, padded ? "%.2u:%.2u:%.2u" : "%u:%.2u:%.2u", seconds / 3600, seconds % 3600 / 60,
               seconds % 60);
}

void formatDateTime(FString& out, int32_t seconds)
{
    // The cast to unsigned comes before the widening, so -1 becomes 4294967295 seconds instead of
    // a negative time.
    const CmTime time{int64_t(uint32_t(seconds))};
    FString clock;
    time.localDate().formatText(out, 0);
    time.formatText(clock, false);
    out.appendCString(" ");
    out.appendString(clock);
}

void formatUnit(char* buffer, int32_t size, int64_t value, int32_t type)
{
    if (!buffer || size <= 0)
        return;
    // Set before the switch because the default case writes nothing.
    buffer[0] = '\0';
    switch (type)
    {
        case kUnitPlainNumber:
            formatInto(buffer, size, "%lld", static_cast<long long>(value));
            break;
        case kUnitSampleRate:
            formatInto(buffer, size, "%.3f kHz", double(float(value) / 1000.0f));
            break;
        case kUnitChannels:
            formatChannels(buffer, size, static_cast<int32_t>(value));
            break;
        case kUnitBitDepth:
            if (value == 32)
                formatInto(buffer, size, "32 bit float");
            else
                formatInto(buffer, size, "%lld bit", static_cast<long long>(value));
            break;
        case kUnitBitRate:
            // Integer division drops the remainder, so 128500 shows as 128 kBit/s.
            formatInto(buffer, size, "%lld kBit/s", static_cast<long long>(value / 1000));
            break;
        case kUnitByteSize:
            formatSizeText(buffer, size, double(value));
            break;
        case kUnitDateTime:
        case kUnitDuration:
        {
            FString text;
            // formatUnitText handles these two types itself, so this call does not come back here.
            formatUnitText(text, value, type);
            formatInto(buffer, size, "%s", textOf(text));
            break;
        }
        default:
            break;
    }
}

void formatUnitText(FString& out, int64_t value, int32_t type)
{
    if (type == kUnitDateTime)
    {
        formatDateTime(out, static_cast<int32_t>(value));
        return;
    }
    if (type == kUnitDuration)
    {
        formatDuration(out, static_cast<uint32_t>(value), true);
        return;
    }
    char text[32];
    formatUnit(text, sizeof(text), value, type);
    out.assignCString(text);
}

void makeCopyName(FString& name)
{
    const char* word = getTranslatedText(UnitWords::copy);
    // The last match counts, so an earlier occurrence of the word stays part of the stem. In
    // "Piano Copy 7" the word is found at 6, cut moves back to 5, and 7 leads to 8.
    const int32_t found = name.findLastCString(word);
    if (found < 0)
    {
        FString result;
        result.printf("%s %s", textOf(name), word);
        name = result;
        return;
    }
    int32_t cut = found;
    // Blanks before the word are trimmed because the format adds its own space.
    while (cut > 0 && isBlank(name[cut - 1]))
        --cut;
    // The number after the word: "%ld" after blanks, 0 when there is none.
    const int64_t number = textToInt64(name.text() + found + int32_t(std::strlen(word)));
    // A word with no number, or with 0, is followed by 2; the largest 64-bit number is kept, since
    // adding 1 would overflow.
    int64_t next = 2;
    if (number != 0)
        next = number < std::numeric_limits<int64_t>::max() ? number + 1 : number;
    const FString stem(name.text(), cut);
    FString result;
    result.printf("%s %s %lld", textOf(stem), word, static_cast<long long>(next));
    name = result;
}

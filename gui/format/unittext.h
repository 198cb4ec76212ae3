#pragma once
// The texts the toolkit shows for quantities: sample rates, channel counts,
// bit depths, bit rates, byte sizes, dates, durations and clock times, and
// the name of a copy. The words are translatable texts, read in the user's
// language each time they are used; numbers are written in the "C" locale.
// Buffers are the caller's, size bytes long; a text is cut to fit and always
// terminated (when size is above 0).

#include <cstdint>

#include "base/text/fstring.h"
#include "base/text/ulanguageinfo.h"

// The unit types of formatUnit.
enum : int32_t
{
    kUnitPlainNumber = -1,
    kUnitSampleRate = 0,  // Hz, shown in kHz
    kUnitChannels = 1,
    kUnitBitDepth = 2,
    kUnitBitRate = 3,  // bit/s, shown in kBit/s
    kUnitByteSize = 4,
    kUnitDateTime = 5,  // CmTime seconds, unsigned 32 bits (1901 to 2037)
    kUnitDuration = 6,  // seconds
};

// The translatable words of these texts (the time words are CmTime's).
struct UnitWords
{
    static UTranslatableText bytes;
    static UTranslatableText kilobytes;
    static UTranslatableText megabytes;
    static UTranslatableText gigabytes;
    static UTranslatableText mono;
    static UTranslatableText stereo;
    static UTranslatableText channels;
    static UTranslatableText copy;
};

// "Mono", "Stereo" or "<count> Channels".
void formatChannels(char* buffer, int32_t size, int32_t count);
// Up to 1024: "<n> Bytes"; above, divided by 1024 until it is at most 1024
// (or GB is reached): "%.2f KB", "MB" or "GB".
void formatSizeText(char* buffer, int32_t size, double bytes);
// The seconds as words ("1 hour, 1 minute, 1 second"); with dropSeconds the
// seconds are left out once there are hours.
void formatDuration(FString& out, uint32_t seconds, bool dropSeconds);
// "h:mm:ss", "m:ss" or "s" by the leading field (each field two digits when
// padded); a unitMode other than 0 appends the unit of the leading field:
// 2 the word ("hours", singular for 1), any other the letter h, m or s.
void formatClockTime(char* buffer, int32_t size, uint32_t seconds, bool padded, int32_t unitMode);
// Always hours, minutes and seconds.
void formatClockTimeFull(char* buffer, int32_t size, uint32_t seconds, bool padded);
// The local date (short style), a space and the time of day without seconds
// of a time whose seconds since 1901 are the 32 bits of `seconds`, unsigned.
void formatDateTime(FString& out, int32_t seconds);
// The value as text of a unit type; an unknown type gives "".
void formatUnit(char* buffer, int32_t size, int64_t value, int32_t type);
// formatUnit through a 32-byte text (date-times and durations whole).
void formatUnitText(FString& out, int64_t value, int32_t type);
// The name of a copy of something named name: "Piano" -> "Piano Copy",
// "Piano Copy" -> "Piano Copy 2", "Piano Copy 7" -> "Piano Copy 8".
void makeCopyName(FString& name);

#pragma once
// CmTime: a point in local time, held as seconds since 1 January 1901
// 00:00:00 local standard time (Julian day CmDate::kEpochDayNumber).
//
// The stored seconds are always standard time. Daylight saving is applied
// when a value is shown (localTime, hour, minute, localDate, the text) and
// taken off when a value comes from a local clock (setToNow, CmTimeLocal,
// parse); the shift is 3600 s. Whether an instant is in daylight saving is
// the C library's answer for the system zone (TZ), for any year.
//
// The seconds are a signed 64-bit count: instants before 1901 are negative,
// and the count runs on past February 2037. The stored forms keep their
// layout: the archive holds an unsigned 32-bit count (1901 to 2037), the
// attribute "Seconds" a 64-bit one.

#include <cstdint>

#include "base/object/cmobject.h"
#include "base/text/fstring.h"
#include "base/text/ulanguageinfo.h"
#include "base/values/cmdate.h"
#include "base/values/itime.h"

struct UTCDateTime;

class CmTime : public CmObject, public ITime
{
    CM_DECLARE_CLASS(CmTime, CmObject)
public:
    static constexpr int64_t kSecondsPerDay = 86400;
    static constexpr int64_t kDaylightSavingShift = 3600;

    // ----- construction (every object starts with count 1) -----------------
    CmTime() = default;
    explicit CmTime(int64_t seconds) : seconds(seconds) {}
    // A time of day on the epoch day: 3600 hour + 60 minute + second.
    CmTime(int32_t hour, int32_t minute, int32_t second);
    // CmTimeFromDateAndTime.
    CmTime(const CmDate& date, const CmTime& time);
    CmTime(const CmTime& other) : CmObject(other), ITime(), seconds(other.seconds) {}
    CmTime& operator=(const CmTime& other)
    {
        seconds = other.seconds;
        return *this;
    }

    static CmTime CmTimeFromHMS(int32_t hour, int32_t minute, int32_t second) { return CmTime(hour, minute, second); }
    // The date's day and the clock time taken as standard time, no daylight
    // saving: 86400 (day number - epoch day) + 3600 hour + 60 minute + second.
    static CmTime CmTimeRaw(const CmDate& date, int32_t hour, int32_t minute, int32_t second);
    // The date and the local clock time: the raw value, 3600 less when the
    // system zone's clocks are in daylight saving at that local time.
    static CmTime CmTimeLocal(const CmDate& date, int32_t hour, int32_t minute, int32_t second);
    // CmTimeLocal of the date with the hour and minute of the other time's
    // local time and the second of its stored seconds.
    static CmTime CmTimeFromDateAndTime(const CmDate& date, const CmTime& time) { return CmTime(date, time); }

    int64_t getSeconds() const { return seconds; }
    void setSeconds(int64_t value) { seconds = value; }

    // ----- FUnknown: one count for both faces --------------------------------
    // ITime's identifier: the ITime face with a reference; any other as
    // CmObject answers it.
    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override { return CmObject::addRef(); }
    int32_t release() override { return CmObject::release(); }

    // ----- ITime ---------------------------------------------------------------
    int32_t getHour(int32_t* hour) override;
    int32_t getMinute(int32_t* minute) override;
    int32_t getSecond(int32_t* second) override;
    int32_t setToNow() override;
    int32_t getDate(FUnknown* date) override;

    // ----- CmObject --------------------------------------------------------------
    // Equal seconds for another time, identity otherwise.
    bool isEqual(const CmObject& other) const override;
    // For another time: 0 equal, 1 when the other's seconds are fewer, -1
    // when more; CmObject's order otherwise.
    int32_t compare(const CmObject& other) const override;
    // The seconds (as unsigned 64 bits) modulo size; 0 for size 0.
    uint32_t hash(uint32_t size) const override;
    // The seconds as an unsigned 32-bit value through the archive's stream.
    // Writing fails, writing nothing, for a value outside 0..4294967295 (the
    // layout cannot hold it). A failed read stores 0 and answers false.
    bool writeToArchive(FArchive& archive) override;
    bool readFromArchive(FArchive& archive) override;
    // The 64-bit integer attribute "Seconds", the whole count. Reading fails,
    // time unchanged, without the attribute.
    bool writeToAttributes(FAttributes& attributes) override;
    bool readFromAttributes(FAttributes& attributes) override;

    // ----- local and raw fields ----------------------------------------------
    // Of the local time.
    int32_t hour() const;
    int32_t minute() const;
    // Of the stored standard time.
    int32_t rawHour() const;
    int32_t rawMinute() const;
    int32_t rawSecond() const;
    // A copy with 3600 s added when daylight saving applies.
    CmTime localTime() const;
    // The calendar day of the local time.
    CmDate localDate() const;
    // Whether the system zone's clocks are in daylight saving at this instant.
    bool isDaylightSaving() const;
    // The first instant of daylight saving, and the first after it, in the
    // system zone's year, as stored standard time; 0 seconds when the zone
    // has no such change that year. South of the equator the start lies
    // after the end.
    static CmTime daylightSavingStart(int32_t year);
    static CmTime daylightSavingEnd(int32_t year);

    // ----- text ----------------------------------------------------------------
    // Reads a time in the current locale's time styles short, medium, long
    // and full, the first that reads it. A text with only a time of day gives
    // that time on the epoch day (below 86400, no daylight saving); a text
    // with a date gives CmTimeLocal of its date and clock time (fractions of
    // a second dropped). False, time unchanged, when no style reads it.
    bool parse(const FString& text);
    // The instant in the system zone's calendar, as CmTimeLocal of its date
    // and clock time; false, time unchanged, for null.
    bool setFromUTCDateTime(const UTCDateTime* dateTime);
    // The local time of day in the current locale's medium (with seconds) or
    // short time style, in the program encoding. True.
    bool formatText(FString& out, bool withSeconds) const;
    // The stored seconds as a duration (formatDurationText); a negative count
    // reads as 0.
    void durationText(FString& out, bool dropSeconds) const;

    // The unit words of duration texts, translated once on first use.
    static UTranslatableText hourText;
    static UTranslatableText hoursText;
    static UTranslatableText minuteText;
    static UTranslatableText minutesText;
    static UTranslatableText secondText;
    static UTranslatableText secondsText;

private:
    int64_t seconds = 0;
};

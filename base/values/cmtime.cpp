/*
 * Keeps a time as a signed count of standard-time seconds from 1 January 1901 and converts between
 * that count, the system zone's clock fields, locale text, stored forms and durations. Values read
 * from a local clock pass through code that takes the daylight saving hour off before storing, and
 * the local getters and formatText add it back through localSeconds. The C library is asked about
 * daylight saving on each conversion, so nothing about it is stored and a changed system zone
 * alters what a stored value shows. Core Foundation reads and writes the texts. Static objects
 * register the ITime host class.
 */
#include "base/values/cmtime.h"

#include <cmath>
#include <ctime>

#include "base/attributes/fattributes.h"
#include "base/hostclasses/fhostclasses.h"
#include "base/hostclasses/fhostclassregistrar.h"
#include "base/streams/farchive.h"
#include "base/streams/fstream.h"
#include "base/values/durationtext.h"
#include "platform/time/cfdateformatter.h"
#include "platform/time/utcdatetime.h"

CM_DEFINE_CLASS(CmTime, CmObject)

constinit const FUID ITime::iid(0xAB108A08, 0x4C06492A, 0xB99ED679, 0x43466024);

// constinit makes these six texts constant-initialised, so they are ready before any dynamic
// initialiser runs, whatever the order of source files.
constinit UTranslatableText CmTime::hourText = {"hour"};
constinit UTranslatableText CmTime::hoursText = {"hours"};
constinit UTranslatableText CmTime::minuteText = {"minute"};
constinit UTranslatableText CmTime::minutesText = {"minutes"};
constinit UTranslatableText CmTime::secondText = {"second"};
constinit UTranslatableText CmTime::secondsText = {"seconds"};

namespace
{

constexpr int64_t kSecondsPerHour = 3600;
constexpr int64_t kSecondsPerMinute = 60;
// tm_mday is an int; day counts beyond it are outside the zone database.
constexpr int64_t kLargestDayCount = INT32_MAX - 1;

// Rounds towards minus infinity where C++ division rounds towards zero. For -1 and 86400, the
// plain quotient is 0 with remainder -1, so the result becomes -1: the second before the epoch
// belongs to the previous day.
int64_t floorDiv(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Partner of floorDiv: for a positive divisor the result lies in 0..b-1. -1 modulo 86400 gives
// 86399, which is 23:59:59, not a negative clock field.
int64_t floorMod(int64_t a, int64_t b)
{
    const int64_t r = a % b;
    return (r != 0 && (r < 0) != (b < 0)) ? r + b : r;
}

int64_t rawSeconds(uint32_t dayNumber, int64_t hour, int64_t minute, int64_t second)
{
    // Both day numbers are unsigned 32-bit, so they are widened before subtracting; otherwise a
    // day before 1901 would wrap to a huge count. Day 2415387 at 01:02:03 gives 86400 + 3723 =
    // 90123. An invalid date (day number 0) is not refused and yields a large negative count.
    return (int64_t(dayNumber) - int64_t(CmDate::kEpochDayNumber)) * CmTime::kSecondsPerDay + hour * kSecondsPerHour +
           minute * kSecondsPerMinute + second;
}

// The instant at which the system zone's clocks show the seconds (counted
// like CmTime's) read as standard time (isdst 0) or as a clock time (isdst
// -1). False when the C library cannot place it.
bool instantOf(int64_t seconds, int isdst, time_t& instant)
{
    // Splitting with floor keeps the second of the day at 0..86399 for negative counts too. The
    // limit on days keeps 1 + days within an int, since overflow there would be undefined.
    const int64_t days = floorDiv(seconds, CmTime::kSecondsPerDay);
    if (days < -kLargestDayCount || days > kLargestDayCount)
        return false;
    std::tm fields{};
    fields.tm_year = 1;  // 1901; mktime carries the day count into the date
    fields.tm_mday = int(1 + days);
    // The whole time of day goes in as seconds, up to 86399; mktime normalises it into hours and
    // minutes.
    fields.tm_sec = int(floorMod(seconds, CmTime::kSecondsPerDay));
    fields.tm_isdst = isdst;
    // mktime answers -1 for errors and for a valid instant alike; it fills
    // the weekday only on success.
    fields.tm_wday = -1;
    instant = mktime(&fields);
    return fields.tm_wday >= 0;
}

bool isDaylightSavingInstant(time_t instant)
{
    std::tm fields{};
    // tm_isdst is negative when the zone information is unavailable; that counts as no daylight
    // saving, as does a failed conversion.
    return localtime_r(&instant, &fields) && fields.tm_isdst > 0;
}

// The seconds of a local clock time with daylight saving taken off.
int64_t standardOfLocalClock(int64_t raw)
{
    // With isdst -1, mktime decides which side of a change the clock reading falls on, including
    // an hour the clocks show twice. A summer noon, raw 43200 into its day, is stored as 39600
    // (11:00). A reading that cannot be placed is returned unshifted.
    time_t instant = 0;
    if (instantOf(raw, -1, instant) && isDaylightSavingInstant(instant))
        return raw - CmTime::kDaylightSavingShift;
    return raw;
}

// The instant as CmTime's stored standard time.
int64_t standardOfInstant(time_t instant)
{
    std::tm fields{};
    if (!localtime_r(&instant, &fields))
        return 0;
    const uint32_t dayNumber = CmDate::julianDay(fields.tm_mday, fields.tm_mon + 1, fields.tm_year + 1900);
    const int64_t raw = rawSeconds(dayNumber, fields.tm_hour, fields.tm_min, fields.tm_sec);
    // The instant itself tells whether daylight saving applies, so no second guess from the clock
    // fields is needed. If clocks jump from 02:00 to 03:00, the change instant reads 03:00 and is
    // stored as 02:00.
    return fields.tm_isdst > 0 ? raw - CmTime::kDaylightSavingShift : raw;
}

// The first change into (wanted = true) or out of daylight saving in the
// system zone's local year, to the second; false when there is none. The year
// is sampled once a day and each change narrowed down by bisection.
bool findDaylightSavingChange(int32_t year, bool wanted, time_t& change)
{
    auto yearStart = [](int64_t y, time_t& instant)
    {
        // The year arrives as 64 bits so that neither the caller's year + 1 nor this subtraction
        // can overflow before the result is narrowed to tm_year.
        if (y - 1900 < INT32_MIN || y - 1900 > INT32_MAX)
            return false;
        std::tm fields{};
        fields.tm_year = int(y - 1900);
        fields.tm_mday = 1;
        fields.tm_isdst = -1;
        fields.tm_wday = -1;
        instant = mktime(&fields);
        return fields.tm_wday >= 0;
    };
    time_t first = 0;
    time_t end = 0;
    if (!yearStart(year, first) || !yearStart(int64_t(year) + 1, end))
        return false;

    time_t previous = first;
    bool previousState = isDaylightSavingInstant(previous);
    while (previous < end - 1)
    {
        // The last sample is clamped to the year's final second, so the search never reads a state
        // from the next year. Two opposite changes between neighbouring samples would go
        // unnoticed.
        const time_t next = previous + CmTime::kSecondsPerDay < end - 1 ? previous + CmTime::kSecondsPerDay : end - 1;
        const bool nextState = isDaylightSavingInstant(next);
        if (nextState != previousState && nextState == wanted)
        {
            // The bisection keeps before in the old state and after in the new one. A gap of 86400
            // seconds shrinks to 1 in about 17 halvings, which leaves after as the first second of
            // the new state.
            time_t before = previous;  // still in the old state
            time_t after = next;       // already in the new one
            while (after - before > 1)
            {
                const time_t middle = before + (after - before) / 2;
                if (isDaylightSavingInstant(middle) == wanted)
                    after = middle;
                else
                    before = middle;
            }
            change = after;
            return true;
        }
        previous = next;
        previousState = nextState;
    }
    return false;
}

CmTime daylightSavingChange(int32_t year, bool start)
{
    // Zero seconds doubles as the answer for "no such change", so callers cannot tell it from a
    // real value of 0.
    time_t change = 0;
    if (!findDaylightSavingChange(year, start, change))
        return CmTime();
    return CmTime(standardOfInstant(change));
}

// Expects stored standard time. Applied to a value that already holds local seconds, it could add
// the hour twice.
int64_t localSeconds(const CmTime& time)
{
    return time.getSeconds() + (time.isDaylightSaving() ? CmTime::kDaylightSavingShift : 0);
}

// The date and clock time of the instant in the system zone, as CmTimeLocal.
// For a parsed text, 1 January 1970 means the text held only a time: that
// gives the time of day alone (timeOnlyOnEpochDay); an instant from a date
// record keeps its date.
int64_t secondsOfInstant(CFAbsoluteTime instant, bool timeOnlyOnEpochDay)
{
    CFTimeZoneRef zone = CFTimeZoneCopySystem();
    const CFGregorianDate date = CFAbsoluteTimeGetGregorianDate(instant, zone);
    CFRelease(zone);
    // Flooring before the conversion drops the fraction, so 59.9 becomes 59 and never 60.
    const int32_t second = int32_t(std::floor(date.second));
    // The time-only result skips CmTimeLocal and stays a plain count from the epoch: 14:30 gives
    // 52200. A text that really names 1 January 1970 loses its date here as well.
    if (timeOnlyOnEpochDay && date.year == 1970 && date.month == 1 && date.day == 1)
        return date.hour * kSecondsPerHour + date.minute * kSecondsPerMinute + second;
    return CmTime::CmTimeLocal(CmDate(date.day, date.month, date.year), date.hour, date.minute, second).getSeconds();
}

// The host class: a new time (0 seconds) behind its ITime face; the caller holds
// the one reference.
FUnknown* createITime()
{
    // The cast matters because the ITime base has its own address inside the object; the table's
    // callers get that face, not the CmObject one.
    return static_cast<ITime*>(new CmTime);
}

void registerCmTimeHostClass()
{
    FHostClasses::addClass(ITime::iid, &createITime);
}

// Built during static initialisation, it hands over the function that ties ITime's identifier to
// createITime.
FHostClassRegistrar timeHostClassRegistrar(&registerCmTimeHostClass);

}  // namespace

// ----- construction ------------------------------------------------------------

CmTime::CmTime(int32_t hour, int32_t minute, int32_t second)
    : seconds(int64_t(hour) * kSecondsPerHour + int64_t(minute) * kSecondsPerMinute + second)
{
}

// The other time contributes what its clock shows, and daylight saving is worked out afresh for
// the new date. A summer time stored as 11:00 shows 12:00; joined to a winter date it is stored as
// 12:00.
CmTime::CmTime(const CmDate& date, const CmTime& time)
    : seconds(CmTimeLocal(date, time.hour(), time.minute(), int32_t(floorMod(time.seconds, kSecondsPerMinute))).seconds)
{
}

// Fields are not range-checked, so hour 25 simply runs into the next day.
CmTime CmTime::CmTimeRaw(const CmDate& date, int32_t hour, int32_t minute, int32_t second)
{
    return CmTime(rawSeconds(date.getDayNumber(), hour, minute, second));
}

CmTime CmTime::CmTimeLocal(const CmDate& date, int32_t hour, int32_t minute, int32_t second)
{
    return CmTime(standardOfLocalClock(rawSeconds(date.getDayNumber(), hour, minute, second)));
}

// ----- FUnknown and ITime --------------------------------------------------------

int32_t CmTime::queryInterface(const FUID& iid, void** object)
{
    if (!object)
        return kInvalidArgument;
    if (iid == ITime::iid)
    {
        // The reference is taken before the pointer is handed out; the caller owes one release.
        addRef();
        *object = static_cast<ITime*>(this);
        return kResultOk;
    }
    return CmObject::queryInterface(iid, object);
}

int32_t CmTime::getHour(int32_t* value)
{
    if (!value)
        return kInvalidArgument;
    *value = hour();
    return kResultOk;
}

int32_t CmTime::getMinute(int32_t* value)
{
    if (!value)
        return kInvalidArgument;
    *value = minute();
    return kResultOk;
}

int32_t CmTime::getSecond(int32_t* value)
{
    if (!value)
        return kInvalidArgument;
    *value = rawSecond();
    // The stored second serves for local time too, because the shift is a whole hour.
    return kResultOk;
}

int32_t CmTime::setToNow()
{
    time_t now = time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local))
    {
        // When the current time cannot be converted, the first second after the Unix epoch is
        // used, so the fields are filled from a real instant and the call still reports success.
        now = 1;
        localtime_r(&now, &local);
    }
    const uint32_t dayNumber = CmDate::julianDay(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
    seconds = rawSeconds(dayNumber, local.tm_hour, local.tm_min, local.tm_sec) -
              (local.tm_isdst > 0 ? kDaylightSavingShift : 0);
    return kResultOk;
}

int32_t CmTime::getDate(FUnknown* date)
{
    if (!date)
        return kInvalidArgument;
    void* object = nullptr;
    // The all-zero identifier answers the CmObject itself, without a reference.
    if (date->queryInterface(FUID(), &object) != kResultOk || !object)
        return kInvalidArgument;
    CmObject* target = static_cast<CmObject*>(object);
    // The kind is checked before the downcast, so an object of another class is refused and left
    // untouched.
    if (!target->isKindOf("CmDate"))
        return kInvalidArgument;
    // The local day is stored, which can be one later than the standard-time day: 23:30 stored
    // during daylight saving shows as 00:30 the next day.
    static_cast<CmDate*>(target)->setDayNumber(localDate().getDayNumber());
    return kResultOk;
}

// ----- CmObject --------------------------------------------------------------------

bool CmTime::isEqual(const CmObject& other) const
{
    if (other.isKindOf("CmTime"))
        return static_cast<const CmTime&>(other).seconds == seconds;
    return CmObject::isEqual(other);
}

int32_t CmTime::compare(const CmObject& other) const
{
    if (!other.isKindOf("CmTime"))
        return CmObject::compare(other);
    const int64_t theirs = static_cast<const CmTime&>(other).seconds;
    if (theirs == seconds)
        return 0;
    return theirs < seconds ? 1 : -1;
}

uint32_t CmTime::hash(uint32_t size) const
{
    // The cast makes a negative count a large positive one, so the remainder is well defined;
    // equal times land in the same bucket for the same size.
    return size ? uint32_t(uint64_t(seconds) % size) : 0;
}

bool CmTime::writeToArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    // The range is tested before anything reaches the stream, so a refused value leaves no partial
    // data behind.
    if (!stream || seconds < 0 || seconds > int64_t(UINT32_MAX))
        return false;
    return stream->writeUInt32(uint32_t(seconds));
}

bool CmTime::readFromArchive(FArchive& archive)
{
    FStream* stream = archive.getStream();
    uint32_t value = 0;
    const bool read = stream && stream->readUInt32(value);
    // Assigned even when reading fails, so the earlier time is lost; without a stream it becomes
    // 0.
    seconds = value;
    return read;
}

bool CmTime::writeToAttributes(FAttributes& attributes)
{
    return attributes.setInt64("Seconds", seconds);
}

bool CmTime::readFromAttributes(FAttributes& attributes)
{
    int64_t value = 0;
    // Reading into a local variable keeps the old time when the attribute is missing.
    if (!attributes.findInt64("Seconds", &value))
        return false;
    seconds = value;
    return true;
}

// ----- local and raw fields ----------------------------------------------------------

int32_t CmTime::hour() const
{
    return int32_t(floorMod(localSeconds(*this), kSecondsPerDay) / kSecondsPerHour);
}

int32_t CmTime::minute() const
{
    // Adding 3600 does not change the remainder by an hour, so this always equals rawMinute for
    // the same object.
    return int32_t(floorMod(localSeconds(*this), kSecondsPerHour) / kSecondsPerMinute);
}

int32_t CmTime::rawHour() const
{
    return int32_t(floorMod(seconds, kSecondsPerDay) / kSecondsPerHour);
}

int32_t CmTime::rawMinute() const
{
    return int32_t(floorMod(seconds, kSecondsPerHour) / kSecondsPerMinute);
}

int32_t CmTime::rawSecond() const
{
    return int32_t(floorMod(seconds, kSecondsPerMinute));
}

CmTime CmTime::localTime() const
{
    // The result has the shift baked into its seconds. Read it with the raw getters, as formatText
    // does; hour() would apply daylight saving again.
    return CmTime(localSeconds(*this));
}

CmDate CmTime::localDate() const
{
    // Floor division puts a local count of -1 on day 2415385, 31 December 1900, where truncation
    // would give 1 January 1901.
    return CmDate(uint32_t(floorDiv(localSeconds(*this), kSecondsPerDay) + CmDate::kEpochDayNumber));
}

bool CmTime::isDaylightSaving() const
{
    time_t instant = 0;
    // isdst 0 tells mktime that the count is standard time, giving a definite instant; only then
    // is the zone asked what its clocks do at that instant.
    return instantOf(seconds, 0, instant) && isDaylightSavingInstant(instant);
}

CmTime CmTime::daylightSavingStart(int32_t year)
{
    return daylightSavingChange(year, true);
}

CmTime CmTime::daylightSavingEnd(int32_t year)
{
    return daylightSavingChange(year, false);
}

// ----- text -------------------------------------------------------------------------

bool CmTime::parse(const FString& text)
{
    CFStringRef string = text.toCFString(FString::kDefaultEncodingCode);
    if (!string)
        return false;
    CFLocaleRef locale = CFLocaleCopyCurrent();
    CFAbsoluteTime instant = 0;
    bool read = false;
    // Styles are tried from short to full and the first success wins. A new formatter is made and
    // released in each round, and locale and string are released before the result is tested, so
    // both outcomes free them.
    for (CFDateFormatterStyle style : {kCFDateFormatterShortStyle, kCFDateFormatterMediumStyle,
                                       kCFDateFormatterLongStyle, kCFDateFormatterFullStyle})
    {
        CFDateFormatterRef formatter = CFDateFormatterCreate(locale, kCFDateFormatterNoStyle, style);
        read = CFDateFormatterGetAbsoluteTimeFromString(formatter, string, &instant);
        CFRelease(formatter);
        if (read)
            break;
    }
    CFRelease(locale);
    CFRelease(string);
    if (!read)
        return false;
    seconds = secondsOfInstant(instant, true);
    return true;
}

bool CmTime::setFromUTCDateTime(const UTCDateTime* dateTime)
{
    CFAbsoluteTime instant = 0;
    if (UCConvertUTCDateTimeToCFAbsoluteTime(dateTime, &instant) != noErr)
        return false;
    // Passing false keeps the date, so an instant on 1 January 1970 is stored with its day and not
    // as a bare time of day.
    seconds = secondsOfInstant(instant, false);
    return true;
}

bool CmTime::formatText(FString& out, bool withSeconds) const
{
    const CmTime local = localTime();
    const CmDate date = localDate();
    CFTimeZoneRef zone = CFTimeZoneCopySystem();
    // The shifted clock fields are turned back into an absolute instant in the system zone,
    // because the formatter takes instants. The raw getters on local avoid a second shift.
    const CFAbsoluteTime instant = CFGregorianDateGetAbsoluteTime(
        CFGregorianDate{date.year(), int8_t(date.month()), int8_t(date.day()), int8_t(local.rawHour()),
                        int8_t(local.rawMinute()), double(rawSecond())},
        zone);
    CFRelease(zone);

    CFLocaleRef locale = CFLocaleCopyCurrent();
    CFDateFormatterRef formatter = CFDateFormatterCreate(
        locale, kCFDateFormatterNoStyle, withSeconds ? kCFDateFormatterMediumStyle : kCFDateFormatterShortStyle);
    CFStringRef text = CFDateFormatterCreateStringWithAbsoluteTime(formatter, instant);
    out.fromCFString(text, FString::kDefaultEncodingCode);
    CFRelease(text);
    CFRelease(formatter);
    CFRelease(locale);
    return true;
}

void CmTime::durationText(FString& out, bool dropSeconds) const
{
    // Clamping comes before the unsigned cast, which would otherwise turn -1 into an enormous
    // duration.
    formatDurationText(out, seconds > 0 ? uint64_t(seconds) : 0, dropSeconds);
}

/*
 * Checks a time value that is a signed 64-bit count of seconds from 1 January 1901, held in the
 * zone's standard time, with the daylight-saving hour added only when local fields are asked for.
 * Tests of local values fix a zone first, since local input, local fields and the limits of
 * daylight saving all depend on it, and then compare results with stored times built from calendar
 * dates. Later tests cover the object and interface side and two saved forms: an archive form of
 * four unsigned bytes that refuses values outside its range, and an attribute form that keeps the
 * full count.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <vector>

#include "base/attributes/fattributes.h"
#include "base/hostclasses/fhostclasses.h"
#include "base/streams/farchive.h"
#include "base/streams/fmemorystream.h"
#include "base/values/cmtime.h"
#include "io/archives/fnewarchive.h"
#include "platform/time/cftimezone.h"
#include "testsupport/scopedtimezone.h"

using orvtest::ScopedTimeZone;

namespace
{

// A concrete archive for plain values, so that a time's own bytes can be tested without object
// records around them. The using-declarations matter: the overrides below would otherwise hide any
// base overloads of readObject and writeObject with other parameters.
class PlainArchive : public FArchive
{
public:
    using FArchive::FArchive;
    using FArchive::readObject;
    using FArchive::writeObject;
    // Objects and class records are refused in both directions, with false for a write and null
    // for a read. A test that needs them has to use FNewArchive.
    bool writeObject(CmObject*, bool) override { return false; }
    CmObject* readObject(const char*, bool) override { return nullptr; }
    bool writeClass(FClassRecord*) override { return false; }
    FClassRecord* readClass() override { return nullptr; }
};

// Stored standard time of a calendar date and clock time.
CmTime standard(int32_t day, int32_t month, int32_t year, int32_t hour, int32_t minute = 0, int32_t second = 0)
{
    // The clock time is taken as standard time already, so no daylight-saving hour comes off. In
    // New York standard(1, 7, 1990, 2, 30) is stored as 2:30 and reads locally as 3:30.
    return CmTime::CmTimeRaw(CmDate(day, month, year), hour, minute, second);
}

// Seconds from 1 January 1901 to 1 January 1970.
constexpr int64_t kSecondsTo1970 = 2177452800;

}  // namespace

// ----- construction -------------------------------------------------------------------

TEST(CmTime, ConstructorsCountFromTheEpochDay)
{
    // The guard must outlive every check that depends on the zone. The reset function goes with it
    // because CoreFoundation caches the system zone and would otherwise keep the one it found
    // earlier.
    ScopedTimeZone zone("America/New_York", CFTimeZoneResetSystem);
    EXPECT_EQ(CmTime().getSeconds(), 0);
    // Without a date the count is just the time of day: 2 * 3600 + 30 * 60 + 15 = 9015.
    EXPECT_EQ(CmTime(2, 30, 15).getSeconds(), 9015);
    // Hours are not wrapped at 24, so 25 hours become 90000 seconds, which is 1:00 on the day
    // after the epoch day.
    EXPECT_EQ(CmTime::CmTimeFromHMS(25, 0, 0).getSeconds(), 90000);
    EXPECT_EQ(standard(1, 1, 1901, 0).getSeconds(), 0);
    EXPECT_EQ(standard(2, 1, 1901, 1, 2, 3).getSeconds(), 86400 + 3723);
    EXPECT_EQ(standard(1, 1, 1970, 0).getSeconds(), kSecondsTo1970);
    EXPECT_EQ(standard(31, 12, 1900, 23).getSeconds(), -3600);  // before the epoch: negative
    // Past the unsigned 32-bit range of February 2037, the count runs on.
    EXPECT_EQ(standard(6, 2, 2037, 6, 28, 16).getSeconds(), 4294967296);

    // Local clock times lose the daylight-saving hour.
    EXPECT_EQ(CmTime::CmTimeLocal(CmDate(1, 7, 1990), 3, 30, 0).getSeconds(), standard(1, 7, 1990, 2, 30).getSeconds());
    EXPECT_EQ(CmTime::CmTimeLocal(CmDate(1, 1, 1990), 3, 30, 0).getSeconds(), standard(1, 1, 1990, 3, 30).getSeconds());
    // The daylight-saving rule also applies to dates past the unsigned 32-bit range: local noon in
    // July 2040 is stored as 11:00.
    EXPECT_EQ(CmTime::CmTimeLocal(CmDate(1, 7, 2040), 12, 0, 0).getSeconds(), standard(1, 7, 2040, 11).getSeconds());

    // A date and the local clock time of another time: 15:45 daylight time on
    // 1 July, with the other's stored second.
    const CmTime clock = standard(10, 6, 1995, 14, 45, 9);
    // The clock's stored 14:45:09 in June reads locally as 15:45. That local time is placed on 1
    // July, also in daylight time, so the hour comes off again and 14:45:09 is stored.
    const CmTime combined(CmDate(1, 7, 1990), clock);
    EXPECT_EQ(combined.getSeconds(), standard(1, 7, 1990, 14, 45, 9).getSeconds());
    // The same local 15:45 falls in winter here, so nothing is taken off and the stored hour
    // differs from the clock's own. Copying the stored time of day would give 14:45:09 and fail.
    EXPECT_EQ(CmTime::CmTimeFromDateAndTime(CmDate(1, 1, 1990), clock).getSeconds(),
              standard(1, 1, 1990, 15, 45, 9).getSeconds());
}

// ----- daylight saving -----------------------------------------------------------------

TEST(CmTime, DaylightSavingInNewYorkFollowsTheZoneDatabase)
{
    ScopedTimeZone zone("America/New_York", CFTimeZoneResetSystem);
    // python's zoneinfo, as stored standard time.
    struct Case
    {
        int32_t year;
        CmTime start, end;
    };
    // Both limits are in standard time, which is why the ends are at 1:00: clocks go back at 2:00
    // daylight time, one hour ahead of standard. The years cover different rules, among them the
    // early starts of 1974 and 1975 and the March to November period of the later rows.
    const Case cases[] = {
        {1990, standard(1, 4, 1990, 2), standard(28, 10, 1990, 1)},
        {1980, standard(27, 4, 1980, 2), standard(26, 10, 1980, 1)},
        {1974, standard(6, 1, 1974, 2), standard(27, 10, 1974, 1)},
        {1975, standard(23, 2, 1975, 2), standard(26, 10, 1975, 1)},
        {2010, standard(14, 3, 2010, 2), standard(7, 11, 2010, 1)},
        {2013, standard(10, 3, 2013, 2), standard(3, 11, 2013, 1)},
        {2040, standard(11, 3, 2040, 2), standard(4, 11, 2040, 1)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.year);
        const CmTime start = CmTime::daylightSavingStart(c.year);
        const CmTime end = CmTime::daylightSavingEnd(c.year);
        EXPECT_EQ(start.getSeconds(), c.start.getSeconds());
        EXPECT_EQ(end.getSeconds(), c.end.getSeconds());
        // The period is half open: the start second belongs to daylight time and the end second
        // does not. Testing one second to either side catches a comparison that is off by one.
        EXPECT_FALSE(CmTime(start.getSeconds() - 1).isDaylightSaving());
        EXPECT_TRUE(start.isDaylightSaving());
        EXPECT_TRUE(CmTime(end.getSeconds() - 1).isDaylightSaving());
        EXPECT_FALSE(end.isDaylightSaving());
    }
}

// The interface getters and hour() give local fields, while the raw getters give the stored ones.
// Only the hour differs in this case, because the shift is exactly 3600 seconds.
TEST(CmTime, LocalFieldsAddTheDaylightSavingHour)
{
    ScopedTimeZone zone("America/New_York", CFTimeZoneResetSystem);
    CmTime summer = standard(1, 7, 1990, 2, 30, 45);
    ITime& face = summer;
    int32_t hour = 0, minute = 0, second = 0;
    EXPECT_EQ(face.getHour(&hour), kResultOk);
    EXPECT_EQ(face.getMinute(&minute), kResultOk);
    EXPECT_EQ(face.getSecond(&second), kResultOk);
    EXPECT_EQ(hour, 3);
    EXPECT_EQ(minute, 30);
    EXPECT_EQ(second, 45);
    EXPECT_EQ(summer.rawHour(), 2);
    EXPECT_EQ(summer.rawMinute(), 30);
    EXPECT_EQ(summer.rawSecond(), 45);
    // A null output pointer is reported as an invalid argument instead of being written through.
    EXPECT_EQ(face.getHour(nullptr), kInvalidArgument);

    // 23:30 standard time in summer is already the next local day.
    const CmTime lateEvening = standard(1, 7, 1990, 23, 30);
    // The added hour carries over midnight: 23:30 becomes 0:30, so the local date must be taken
    // from the shifted count and not from the stored one.
    EXPECT_EQ(lateEvening.hour(), 0);
    EXPECT_EQ(lateEvening.localTime().getSeconds(), lateEvening.getSeconds() + 3600);
    EXPECT_EQ(lateEvening.localDate().getDayNumber(), CmDate::julianDay(2, 7, 1990));
    const CmTime winter = standard(1, 1, 1990, 23, 30);
    EXPECT_EQ(winter.hour(), 23);
    EXPECT_EQ(winter.localDate().getDayNumber(), CmDate::julianDay(1, 1, 1990));

    // Before 1901 the fields still count forwards within the day.
    const CmTime old = standard(31, 12, 1890, 22, 15, 5);
    // The count is negative here, and a C++ remainder keeps that sign: modulo 86400 it would be
    // -6295 instead of 80105, the seconds of 22:15:05. The fields and the day number must
    // therefore round towards the earlier day.
    EXPECT_EQ(old.rawHour(), 22);
    EXPECT_EQ(old.minute(), 15);
    EXPECT_EQ(old.rawSecond(), 5);
    EXPECT_EQ(old.localDate().getDayNumber(), CmDate::julianDay(31, 12, 1890));
}

TEST(CmTime, DaylightSavingInOtherZones)
{
    {
        ScopedTimeZone zone("Europe/Berlin", CFTimeZoneResetSystem);
        // Both Berlin limits fall at 2:00 standard time, as summer time ends at 3:00 on the summer
        // clock.
        EXPECT_EQ(CmTime::daylightSavingStart(2013).getSeconds(), standard(31, 3, 2013, 2).getSeconds());
        EXPECT_EQ(CmTime::daylightSavingEnd(2013).getSeconds(), standard(27, 10, 2013, 2).getSeconds());
        EXPECT_TRUE(standard(1, 8, 2045, 12).isDaylightSaving());
    }
    {
        ScopedTimeZone zone("Australia/Sydney", CFTimeZoneResetSystem);
        EXPECT_TRUE(standard(15, 1, 2013, 12).isDaylightSaving());
        EXPECT_FALSE(standard(15, 7, 2013, 12).isDaylightSaving());
        // South of the equator the start of a calendar year's daylight saving comes after its end.
        // January is in daylight time and July is not, so a plain test for start <= time < end
        // would be wrong in this zone.
        const CmTime start = CmTime::daylightSavingStart(2013);
        const CmTime end = CmTime::daylightSavingEnd(2013);
        EXPECT_EQ(start.getSeconds(), standard(6, 10, 2013, 2).getSeconds());
        EXPECT_EQ(end.getSeconds(), standard(7, 4, 2013, 2).getSeconds());
        EXPECT_GT(start.getSeconds(), end.getSeconds());
    }
    {
        ScopedTimeZone zone("UTC", CFTimeZoneResetSystem);
        for (const CmTime& time : {standard(15, 1, 2013, 12), standard(15, 7, 2013, 12), CmTime(-5), CmTime()})
        {
            EXPECT_FALSE(time.isDaylightSaving());
        }
        // Zero stands for "no daylight saving in this year". It is also the valid count of the
        // epoch, so callers must not take it for a real limit.
        EXPECT_EQ(CmTime::daylightSavingStart(2013).getSeconds(), 0);
        EXPECT_EQ(CmTime::daylightSavingEnd(2013).getSeconds(), 0);
        EXPECT_EQ(standard(15, 7, 2013, 12).hour(), 12);
    }
    {
        // Far outside the zone database: no daylight saving, no failure.
        ScopedTimeZone zone("America/New_York", CFTimeZoneResetSystem);
        // The extreme counts and years must give the same answers as a zone without daylight
        // saving, even though adding to or converting them could overflow.
        EXPECT_FALSE(CmTime(INT64_MAX).isDaylightSaving());
        EXPECT_FALSE(CmTime(INT64_MIN).isDaylightSaving());
        EXPECT_EQ(CmTime::daylightSavingStart(INT32_MAX).getSeconds(), 0);
        EXPECT_EQ(CmTime::daylightSavingEnd(INT32_MIN).getSeconds(), 0);
    }
}

// The offsets are those of standard time in each zone, whatever the season of the test run. For
// New York the stored time is UTC minus 18000 seconds in July too, and the daylight hour appears
// only in the local fields.
TEST(CmTime, SetToNowStoresTheStandardTimeOfTheClock)
{
    struct Case
    {
        const char* zone;
        int64_t standardOffset;  // east of UTC
    };
    const Case cases[] = {
        {"UTC", 0}, {"Asia/Kolkata", 19800}, {"America/New_York", -18000}, {"Australia/Sydney", 36000}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.zone);
        ScopedTimeZone zone(c.zone, CFTimeZoneResetSystem);
        // The clock is read before and after the call, so the stored value has to lie between the
        // two readings. An exact comparison would fail whenever a second passed in between.
        const time_t before = time(nullptr);
        CmTime now;
        static_cast<ITime&>(now).setToNow();
        const time_t after = time(nullptr);
        EXPECT_GE(now.getSeconds(), kSecondsTo1970 + before + c.standardOffset);
        EXPECT_LE(now.getSeconds(), kSecondsTo1970 + after + c.standardOffset);
    }
}

// ----- object and interface -------------------------------------------------------------

TEST(CmTime, EqualityOrderAndHashFollowTheSeconds)
{
    // The value 2^32 has all its low 32 bits clear, so a comparison or hash that cut the count to
    // 32 bits would treat it as 0.
    const CmTime a(4294967296);
    const CmTime b(4294967296);
    const CmTime earlier(-1);
    const CmDate date(CmDate::kEpochDayNumber);
    EXPECT_TRUE(a.isEqual(b));
    EXPECT_FALSE(a.isEqual(earlier));
    // Equality also needs a matching class: a time and a date that both stand for the epoch day
    // are not equal.
    EXPECT_FALSE(CmTime(0).isEqual(date));
    EXPECT_EQ(a.compare(b), 0);
    EXPECT_EQ(a.compare(earlier), 1);
    EXPECT_EQ(earlier.compare(a), -1);  // signed order: before 1901 comes first
    EXPECT_EQ(CmTime(1001).hash(1000), 1u);
    // The remainder is taken from the full count, giving 296, before it is narrowed to 32 bits.
    EXPECT_EQ(a.hash(1000), uint32_t(4294967296 % 1000));
    // A table size of zero gives 0 instead of a division by zero.
    EXPECT_EQ(a.hash(0), 0u);

    // The clone comes with a reference of its own, which the caller has to release.
    CmObject* copy = a.clone();
    EXPECT_STREQ(copy->getClassName(), "CmTime");
    EXPECT_TRUE(copy->isKindOf("CmObject"));
    EXPECT_TRUE(copy->isEqual(a));
    copy->release();

    CmTime* time = new CmTime;
    ITime* face = nullptr;
    ASSERT_EQ(time->queryInterface(ITime::iid, reinterpret_cast<void**>(&face)), kResultOk);
    EXPECT_EQ(face, static_cast<ITime*>(time));
    // A successful query adds a reference, so the object now has two and needs two releases. The
    // failed query for IDate adds none, or the last release below would not return 0.
    EXPECT_EQ(time->getRefCount(), 2);
    void* none = nullptr;
    EXPECT_EQ(face->queryInterface(IDate::iid, &none), kNoInterface);
    face->release();
    EXPECT_EQ(time->release(), 0);
}

// The registrations have to run before the lookup, which finds the class by the bytes of the
// interface id. The result is a fresh time, and the interface pointer must be the same address as
// the returned unknown.
TEST(CmTime, IsOfferedAsAHostClassUnderITime)
{
    ScopedTimeZone zone("UTC", CFTimeZoneResetSystem);
    FHostClasses::runRegistrations();
    FUnknown* unknown = FHostClasses::findClass(ITime::iid.getBytes());
    ASSERT_NE(unknown, nullptr);
    ITime* face = nullptr;
    ASSERT_EQ(unknown->queryInterface(ITime::iid, reinterpret_cast<void**>(&face)), kResultOk);
    EXPECT_EQ(static_cast<FUnknown*>(face), unknown);
    int32_t hour = -1, minute = -1, second = -1;
    face->getHour(&hour);
    face->getMinute(&minute);
    face->getSecond(&second);
    EXPECT_EQ(hour, 0);  // a new time: 0 seconds
    EXPECT_EQ(minute, 0);
    EXPECT_EQ(second, 0);
    face->release();
    // With the reference from the query gone, the one from findClass is the last.
    EXPECT_EQ(unknown->release(), 0);
}

// The date to fill is passed as a general object pointer and has to be recognised as a date. It
// may arrive through either of its bases, which can have different addresses within the object.
TEST(CmTime, GetDateFillsOnlyADate)
{
    ScopedTimeZone zone("America/New_York", CFTimeZoneResetSystem);
    CmTime lateEvening = standard(1, 7, 1990, 23, 30);
    ITime& face = lateEvening;

    CmDate date;
    EXPECT_EQ(face.getDate(static_cast<CmObject*>(&date)), kResultOk);
    EXPECT_EQ(date.getDayNumber(), CmDate::julianDay(2, 7, 1990));  // the local day
    CmDate other;
    EXPECT_EQ(face.getDate(static_cast<IDate*>(&other)), kResultOk);
    EXPECT_EQ(other.getDayNumber(), date.getDayNumber());

    CmTime notADate(7);
    CmObject plain;
    // A time is an object of this library but not a date, so it is refused and, as checked below,
    // keeps its 7 seconds.
    EXPECT_EQ(face.getDate(static_cast<CmObject*>(&notADate)), kInvalidArgument);
    EXPECT_EQ(face.getDate(&plain), kInvalidArgument);
    EXPECT_EQ(face.getDate(nullptr), kInvalidArgument);
    EXPECT_EQ(notADate.getSeconds(), 7);
    // Any reference taken while recognising the date has been given back.
    EXPECT_EQ(date.getRefCount(), 1);
}

// ----- archive form ---------------------------------------------------------------------

TEST(CmTime, ArchiveFormHoldsOnlyUnsigned32BitSeconds)
{
    struct Case
    {
        int64_t seconds;
        bool written;
    };
    // The cases sit on both sides of the limits: 0 and 4294967295 are the smallest and largest
    // values that fit. 3000000000 is above the signed 32-bit range and would come back negative if
    // read as signed.
    const Case cases[] = {{0, true}, {4294967295, true}, {4294967296, false}, {-1, false}, {3000000000, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.seconds);
        FMemoryStream* stream = new FMemoryStream;
        stream->setSwapFlag(1);
        PlainArchive writer(stream, true);
        CmTime time(c.seconds);
        EXPECT_EQ(time.writeToArchive(writer), c.written);
        // A refused time leaves the stream empty, so the range check has to come before the first
        // byte is written.
        EXPECT_EQ(stream->getSize(), c.written ? 4 : 0);
        if (c.written)
        {
            stream->rewind();
            PlainArchive reader(stream, false);
            // The reader starts from a value that no case uses, so a read that stored nothing
            // would be noticed.
            CmTime read(-5);
            EXPECT_TRUE(read.readFromArchive(reader));
            EXPECT_EQ(read.getSeconds(), c.seconds);
        }
        stream->release();
    }

    FMemoryStream* stream = new FMemoryStream;
    // One byte short of the four that are needed.
    const uint8_t shortData[3] = {1, 2, 3};
    stream->write(shortData, 3);
    stream->rewind();
    PlainArchive reader(stream, false);
    CmTime read(99);
    EXPECT_FALSE(read.readFromArchive(reader));
    // A failed archive read sets the time to 0 and loses the old 99. The attribute reader differs:
    // it keeps the value when it fails.
    EXPECT_EQ(read.getSeconds(), 0);
    stream->release();
}

// Reading has to mirror writing: the same order of objects, and false as the second argument for
// the same object. The writer's scope ends before the stream is rewound for the reader.
TEST(CmTime, DatesAndTimesRoundTripThroughTheObjectArchive)
{
    FMemoryStream stream;
    stream.setSwapFlag(1);
    {
        FNewArchive archive(&stream, true);
        CmDate* date = new CmDate(29, 2, 2000);
        CmTime* time = new CmTime(4294967295);
        CmTime* early = new CmTime(0);
        EXPECT_TRUE(archive.writeObject(date));
        EXPECT_TRUE(archive.writeObject(time));
        EXPECT_TRUE(archive.writeObject(early, false));
        EXPECT_TRUE(archive.writeObject(date));  // a back-reference
        EXPECT_EQ(archive.getStatus(), 0);
        date->release();
        time->release();
        early->release();
    }
    stream.rewind();
    {
        FNewArchive archive(&stream, false);
        CmObject* date = archive.readObject("CmDate");
        CmObject* time = archive.readObject("CmTime");
        // Asking for the base class name still gives back a CmTime, as checked below.
        CmObject* early = archive.readObject("CmObject", false);
        CmObject* again = archive.readObject("CmDate");
        EXPECT_EQ(archive.getStatus(), 0);
        ASSERT_NE(date, nullptr);
        ASSERT_NE(time, nullptr);
        ASSERT_NE(early, nullptr);
        EXPECT_TRUE(date->isClass("CmDate"));
        EXPECT_EQ(static_cast<CmDate*>(date)->getDayNumber(), 2451604u);
        EXPECT_TRUE(time->isClass("CmTime"));
        EXPECT_EQ(static_cast<CmTime*>(time)->getSeconds(), 4294967295);
        EXPECT_TRUE(early->isClass("CmTime"));
        EXPECT_EQ(static_cast<CmTime*>(early)->getSeconds(), 0);
        // The back-reference yields the very object read first, not a second copy. It is released
        // separately from date below, so each read accounts for one reference.
        EXPECT_EQ(again, date);
        date->release();
        time->release();
        early->release();
        again->release();
    }
}

// The refusal of the archive form reaches the caller twice, as a false result from writeObject and
// as a nonzero archive status. The value is one second past the largest that fits.
TEST(CmTime, TheObjectArchiveRefusesATimeBeyond2037)
{
    FMemoryStream stream;
    FNewArchive archive(&stream, true);
    CmTime* time = new CmTime(4294967296);
    EXPECT_FALSE(archive.writeObject(time));
    EXPECT_NE(archive.getStatus(), 0);
    time->release();
}

// ----- attribute form -------------------------------------------------------------------

TEST(CmTime, DatesAndTimesRoundTripThroughAttributes)
{
    // The whole 64-bit count survives, beyond 2037 and before 1901 too.
    for (int64_t seconds : {int64_t(0), int64_t(3000000000), int64_t(4294967296), int64_t(-86400)})
    {
        SCOPED_TRACE(seconds);
        FAttributes tree;
        CmTime time(seconds);
        EXPECT_TRUE(time.writeToAttributes(tree));
        EXPECT_EQ(tree.getInt64("Seconds"), seconds);
        // Starts at 1, which is not among the cases, so a reader that left the value alone would
        // fail.
        CmTime read(1);
        EXPECT_TRUE(read.readFromAttributes(tree));
        EXPECT_EQ(read.getSeconds(), seconds);
    }

    FAttributes tree;
    CmDate date(29, 2, 2000);
    EXPECT_TRUE(date.writeToAttributes(tree));
    EXPECT_EQ(tree.getInt64("Julian"), 2451604);
    CmDate read;
    EXPECT_TRUE(read.readFromAttributes(tree));
    EXPECT_EQ(read.getDayNumber(), 2451604u);
    // "Julian" is read back as its low 32 bits.
    tree.setInt64("Julian", (int64_t(1) << 32) + 2451545);
    // The value set above is 2^32 + 2451545; dropping everything over 32 bits leaves 2451545, the
    // day number of 1 January 2000.
    EXPECT_TRUE(read.readFromAttributes(tree));
    EXPECT_EQ(read.getDayNumber(), 2451545u);

    // A tree stored as a sub-tree of another comes back the same way.
    FAttributes outer;
    CmTime late(4294967296);  // too large for the archive form, not for "Seconds"
    EXPECT_TRUE(outer.storeObject("time", &late));
    EXPECT_TRUE(outer.storeObject("date", &date));
    CmTime lateRead;
    CmDate dateRead;
    EXPECT_TRUE(outer.restoreObject("time", &lateRead));
    EXPECT_TRUE(outer.restoreObject("date", &dateRead));
    EXPECT_EQ(lateRead.getSeconds(), 4294967296);
    EXPECT_EQ(dateRead.getDayNumber(), 2451604u);

    // Without the attribute both readers fail and keep their value.
    FAttributes empty;
    CmDate keptDate(2451545u);
    CmTime keptTime(77);
    // An empty tree must fail the read without changing the object, so a caller can set a default
    // first and keep it when nothing was stored.
    EXPECT_FALSE(keptDate.readFromAttributes(empty));
    EXPECT_FALSE(keptTime.readFromAttributes(empty));
    EXPECT_EQ(keptDate.getDayNumber(), 2451545u);
    EXPECT_EQ(keptTime.getSeconds(), 77);
}

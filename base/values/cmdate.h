#pragma once
// CmDate: a calendar date held as a Julian day number (1 January 2000 is
// 2451545). Day number 0 stands for "no valid date": every failed
// construction or check stores it.
//
// Calendar arithmetic follows ACM Algorithm 199 in unsigned 32-bit integers
// on the Gregorian calendar. Years below 100 mean 1900 + year wherever a year
// is given (99 is 1999, 0 is 1900). Weekdays of a day number J are J mod 7
// with 0 = Monday; where callers number them, 1 = Monday ... 7 = Sunday and 0
// is unknown.
//
// Texts are in the current locale (platform/time), converted into the
// program encoding; names for parsing are English.

#include <cstdint>

#include "base/object/cmobject.h"
#include "base/text/fstring.h"
#include "base/values/idate.h"

class CmDate : public CmObject, public IDate
{
    CM_DECLARE_CLASS(CmDate, CmObject)
public:
    // 1 January 1901, day 0 of CmTime's seconds.
    static constexpr uint32_t kEpochDayNumber = 2415386;

    // ----- construction (every object starts with count 1) -----------------
    CmDate() = default;
    explicit CmDate(uint32_t dayNumber) : dayNumber(dayNumber) {}
    // 0 when the date is not valid.
    CmDate(int32_t day, int32_t month, int32_t year) : dayNumber(julianDay(day, month, year)) {}
    // The month by its English name (monthFromName); 0 when none.
    CmDate(int32_t day, const char* monthName, int32_t year) : dayNumber(julianDay(day, monthFromName(monthName), year))
    {
    }
    CmDate(const CmDate& other) : CmObject(other), IDate(), dayNumber(other.dayNumber) {}
    CmDate& operator=(const CmDate& other)
    {
        dayNumber = other.dayNumber;
        return *this;
    }

    static CmDate CmDateFromDayNumber(uint32_t dayNumber) { return CmDate(dayNumber); }
    // Day n of year y, n = 1 being 1 January; n is not checked, so it may run
    // into other years. Year 0 counts n from 1 January 1901 (n = 0), and
    // 1..100 mean 1901..2000.
    static CmDate CmDateFromDayOfYear(int32_t dayOfYear, int32_t year);
    static CmDate CmDateFromDMY(int32_t day, int32_t month, int32_t year) { return CmDate(day, month, year); }
    static CmDate CmDateFromMonthName(int32_t day, const char* monthName, int32_t year)
    {
        return CmDate(day, monthName, year);
    }

    uint32_t getDayNumber() const { return dayNumber; }
    void setDayNumber(uint32_t number) { dayNumber = number; }

    // ----- FUnknown: one count for both faces --------------------------------
    // IDate's identifier: the IDate face with a reference; any other as
    // CmObject answers it.
    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override { return CmObject::addRef(); }
    int32_t release() override { return CmObject::release(); }

    // ----- IDate ---------------------------------------------------------------
    int32_t getDay(int32_t* day) override;
    int32_t getMonth(int32_t* month) override;
    int32_t getYear(int32_t* year) override;
    int32_t setToToday() override;
    int32_t format(int32_t style, char* buffer) override;

    // ----- CmObject --------------------------------------------------------------
    // Equal day numbers for another date, identity otherwise.
    bool isEqual(const CmObject& other) const override;
    // For another date: 0 equal, 1 when the other's day number is smaller, -1
    // when larger; CmObject's order otherwise.
    int32_t compare(const CmObject& other) const override;
    // Day number modulo size; 0 for size 0.
    uint32_t hash(uint32_t size) const override;
    // The day number as an unsigned 32-bit value through the archive's
    // stream. A failed read stores 0 and answers false.
    bool writeToArchive(FArchive& archive) override;
    bool readFromArchive(FArchive& archive) override;
    // The integer attribute "Julian" (stored as 64 bits, read back as its low
    // 32 bits). Reading fails, date unchanged, without the attribute.
    bool writeToAttributes(FAttributes& attributes) override;
    bool readFromAttributes(FAttributes& attributes) override;

    // ----- calendar ------------------------------------------------------------
    int32_t day() const;
    int32_t month() const;
    int32_t year() const;
    bool isLeapYear() const;
    // 1 for 1 January.
    int32_t dayOfYear() const;
    // The day of the year on which month 1..12 starts in this date's year; 0
    // for any other month.
    int32_t firstDayOfMonth(int32_t month) const;
    int32_t firstDayOfThisMonth() const { return firstDayOfMonth(month()); }
    // English names: "January" ..., "Monday" ... .
    const char* monthName() const;
    const char* weekdayName() const;

    // False, date unchanged, when the day does not exist in this month.
    bool setDay(int32_t day);
    // False for a month outside 1..12. Otherwise true; the day number
    // becomes 0 when this day does not exist in that month (31 January to
    // month 2).
    bool setMonth(int32_t month);
    // False, date unchanged, when this day and month do not exist in that
    // year (29 February to a common year).
    bool setYear(int32_t year);

    // The latest date strictly before this one on weekday 1..7 (a Monday
    // asking for Monday goes 7 days back); day number 0 for another weekday.
    CmDate previousWeekday(int32_t weekday) const;
    CmDate previousWeekdayByName(const char* weekdayName) const
    {
        return previousWeekday(weekdayFromName(weekdayName));
    }

    // ----- text ----------------------------------------------------------------
    // The date in the current locale: style 1 medium, 2 long, any other short;
    // in the program encoding (empty when it has no form there). True.
    virtual bool formatText(FString& out, int32_t style) const;
    // Reads a date in the current locale's short style. False, date
    // unchanged, when the text is no such date; otherwise true, the day
    // number that of the date read (0 when not valid).
    bool parse(const char* text);

    // ----- static helpers ------------------------------------------------------
    static bool isValidDate(int32_t day, int32_t month, int32_t year);
    // 0 when not valid (after years below 100 became 1900 + year).
    static uint32_t julianDay(int32_t day, int32_t month, int32_t year);
    // 0 for a month outside 1..12.
    static int32_t daysInMonth(int32_t month, int32_t year);
    static bool isLeap(int32_t year);
    // The English name in any case: 1..12 and 1..7 (Monday 1), 0 when none.
    // Only whole names count ("Mar" is none).
    static int32_t monthFromName(const char* name);
    static int32_t weekdayFromName(const char* name);

private:
    uint32_t dayNumber = 0;
};

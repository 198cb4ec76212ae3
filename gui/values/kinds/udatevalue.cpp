/*
 * Holds a calendar day as a clamped integer, so range, stepping and announcements stay those of
 * the integer value; typed text, given dates and today's date all pass through one conversion
 * before they are stored.
 */
#include "gui/values/kinds/udatevalue.h"

#include <limits>

#include "base/values/cmdate.h"

CM_DEFINE_CLASS(UDateValue, UIntValue)

namespace
{

// A day number beyond the 32-bit range is taken as the largest, which the
// range then clamps.
int32_t valueOfDay(const CmDate& date)
{
    // The comparison is unsigned and comes before the cast: day 3000000000 would otherwise turn
    // negative and end at the earliest day instead of the latest.
    const uint32_t day = date.getDayNumber();
    return day > uint32_t(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max() : int32_t(day);
}

}  // namespace

UDateValue::UDateValue(int32_t style)
    : UIntValue(int32_t(CmDate::julianDay(1, 1, 1601)), int32_t(CmDate::julianDay(31, 12, 32767))), style(style)
{
    CmDate today;
    today.setToToday();
    setValue(valueOfDay(today));
    setUnitStepping(true);
}

void UDateValue::toString(FString& out)
{
    CmDate(uint32_t(getValue())).formatText(out, style);
}

void UDateValue::fromString(const char* text)
{
    CmDate date;
    if (date.parse(text ? text : ""))
        setValueAndNotify(valueOfDay(date));
}

void UDateValue::setDate(const CmDate& date)
{
    setValue(valueOfDay(date));
}

void UDateValue::setStyle(int32_t newStyle)
{
    if (newStyle == style)
        return;
    // The day number stays the same, so no setter would announce this; changed tells the
    // dependents that the text differs.
    style = newStyle;
    changed(kChanged);
}

#pragma once
// UDateValue: a calendar day held as its Julian day number, shown in a date
// style of the current locale (1 medium, 2 long, any other short). It steps
// one day at a time.

#include <cstdint>

#include "gui/values/numbers/uintvalue.h"

class CmDate;

class UDateValue : public UIntValue
{
    CM_DECLARE_CLASS(UDateValue, UIntValue)
public:
    // Range 1 January 1601 ... 31 December 32767, value today, unit stepping.
    explicit UDateValue(int32_t style = 0);
    UDateValue(const UDateValue& other) = default;

    void toString(FString& out) override;
    // A date in the short style, sent to the controller; a text that is no
    // date changes nothing.
    void fromString(const char* text) override;

    // The day's number through setValue (the controller is not told).
    void setDate(const CmDate& date);
    // Announces a different style.
    void setStyle(int32_t newStyle);
    int32_t getStyle() const { return style; }

private:
    int32_t style;
};

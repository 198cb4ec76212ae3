#pragma once
// UFormatedValue: an integer value shown and read in a unit form (sample
// rate, channel count, bit depth, bit rate, byte size, date and time,
// duration; the unit types of gui/format/unittext.h). A date and time keeps
// CmTime's unsigned 32-bit seconds (1901 to 2037) in its 32 bits. It shares
// the class record of UIntValue but answers with its own class name.

#include <cstdint>

#include "gui/values/numbers/uintvalue.h"

class CmDate;
class CmTime;

class UFormatedValue : public UIntValue
{
public:
    // A date-and-time value (type 5) takes the whole 32-bit range instead.
    UFormatedValue(int32_t type, int32_t minimum, int32_t maximum);
    UFormatedValue(const UFormatedValue& other) = default;

    // Type 5: the date and time; type 6: the duration without seconds once
    // there are hours; other types: the unit text of the type.
    void toString(FString& out) override;
    // Type 5: a time text read from the current value (an unreadable text
    // keeps it) and sent to the controller; other types as UIntValue.
    void fromString(const char* text) override;

    const char* getClassName() const override { return "UFormatedValue"; }
    bool isClass(const char* name) const override;
    bool isKindOf(const char* name) const override;
    CmObject* clone() const override { return new UFormatedValue(*this); }

    int32_t getType() const { return type; }
    // Type 5: the value (unsigned) as the time's seconds, true; false for
    // other types.
    bool getTime(CmTime& time);

private:
    int32_t type;
};

// setValue with the date's Julian day number.
void setValueFromDate(UValue& value, const CmDate& date);

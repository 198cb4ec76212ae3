/*
 * Turns an integer into unit text and back, with date and time as the special case: its 32 bits
 * count unsigned seconds, so reads go through uint32_t before widening and writes go back the same
 * way. Text for the other types is parsed as a plain integer.
 */
#include "gui/values/numbers/uformatedvalue.h"

#include <limits>

#include "base/values/cmdate.h"
#include "base/values/cmtime.h"
#include "gui/format/unittext.h"

UFormatedValue::UFormatedValue(int32_t type, int32_t minimum, int32_t maximum)
    : UIntValue(type == kUnitDateTime ? std::numeric_limits<int32_t>::min() : minimum,
                type == kUnitDateTime ? std::numeric_limits<int32_t>::max() : maximum),
      type(type)
{
}

void UFormatedValue::toString(FString& out)
{
    formatUnitText(out, getValue(), type);
}

void UFormatedValue::fromString(const char* text)
{
    if (type != kUnitDateTime)
    {
        UIntValue::fromString(text);
        return;
    }
    // The unsigned step keeps late times positive: a stored -1 becomes 4294967295 seconds, where
    // direct widening would give -1.
    CmTime time{int64_t(uint32_t(getValue()))};
    time.parse(FString(text));
    setValueAndNotify(int32_t(uint32_t(time.getSeconds())));
}

bool UFormatedValue::isClass(const char* name) const
{
    return CmObject::isSameName("UFormatedValue", name);
}

bool UFormatedValue::isKindOf(const char* name) const
{
    return isClass(name) || UIntValue::isKindOf(name);
}

bool UFormatedValue::getTime(CmTime& time)
{
    if (type != kUnitDateTime)
        return false;
    time.setSeconds(int64_t(uint32_t(getValue())));
    return true;
}

void setValueFromDate(UValue& value, const CmDate& date)
{
    value.setValue(int32_t(date.getDayNumber()));
}

/*
 * Formats and parses a count of seconds through CmTime, while the integer base keeps the range.
 */
#include "gui/values/kinds/usecondsvalue.h"

#include <limits>

#include "base/geometry/geometryarithmetic.h"
#include "base/values/cmtime.h"

CM_DEFINE_CLASS(USecondsValue, UIntValue)

USecondsValue::USecondsValue(int32_t style) : UIntValue(0, std::numeric_limits<int32_t>::max()), style(style) {}

void USecondsValue::toString(FString& out)
{
    CmTime(getValue()).formatText(out, true);
}

void USecondsValue::fromString(const char* text)
{
    CmTime time(0);
    // A fraction would be cut toward zero, 59.9 to 59.
    if (time.parse(FString(text)))
        setValueAndNotify(FTypes::geometry::truncate(double(time.getSeconds())));
}

/*
 * Keeps an integer in a range and converts it to and from a 0..1 position and text. Normalised
 * input ends in setValue, which clamps and announces; changes of the range go through shared
 * helpers that call back into it.
 */
#include "gui/values/numbers/uintvalue.h"

#include <cmath>

#include "base/geometry/geometryarithmetic.h"
#include "gui/format/numbertext.h"
#include "gui/values/numbers/rangerules.h"

CM_DEFINE_CLASS(UIntValue, UValue)
CM_DEFINE_CLASS(UIntDefValue, UIntValue)

UIntValue::UIntValue(int32_t minimum, int32_t maximum) : value(minimum), minimum(minimum), maximum(maximum)
{
    setSubType(kRange);
}

void UIntValue::setValue(int32_t newValue)
{
    // Clamping comes before the comparison, so 15 sent to a 0..10 value already at 10 announces
    // nothing.
    newValue = clamp(newValue);
    if (newValue == value)
        return;
    value = newValue;
    changed(kChanged);
}

void UIntValue::setMin(int32_t newMinimum)
{
    changeMinimum(
        minimum, maximum, value, newMinimum, [this](int32_t v) { setValue(v); }, [this] { changed(kChanged); });
}

void UIntValue::setMax(int32_t newMaximum)
{
    changeMaximum(
        maximum, value, newMaximum, [this](int32_t v) { setValue(v); }, [this] { changed(kChanged); });
}

float UIntValue::getNormalized()
{
    // An empty span would divide by zero.
    if (maximum == minimum)
        return 0.0f;
    // In 64 bits: the span of a full 32-bit range does not fit 32.
    return float(double(int64_t(value) - minimum) / double(int64_t(maximum) - minimum));
}

void UIntValue::setNormalized(float normalized)
{
    const double span = double(int64_t(maximum) - minimum);
    // On 0..10, 0.25 gives 2.5 + 0.5, so 3.
    setValue(FTypes::geometry::truncate(double(minimum) + std::trunc(span * normalized + 0.5)));
}

void UIntValue::toString(FString& out)
{
    out.printf("%ld", long(value));
}

void UIntValue::fromString(const char* text)
{
    setValueAndNotify(readArithmeticInput(text).applyTo(value));
}

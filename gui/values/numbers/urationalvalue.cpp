/*
 * Keeps a fraction as two integers and converts it to and from text and one packed integer.
 * Setters, stepping and text input end in setFraction, which normalises the parts, compares them
 * with the stored ones and announces a real difference; setFractionAndNotify then also tells the
 * controller. The fields are assigned nowhere else, so getQuotient can rely on a nonzero
 * denominator.
 */
#include "gui/values/numbers/urationalvalue.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "base/attributes/ftextnumbers.h"
#include "base/geometry/geometryarithmetic.h"
#include "base/object/cmcast.h"

CM_DEFINE_CLASS(URationalValue, UValue)

namespace
{

// The leading number of a part of the text, truncated toward zero; fallback
// when it holds none.
int32_t readPart(const std::string& part, int32_t fallback)
{
    double number = 0.0;
    if (!textToDouble(part.c_str(), &number))
        return fallback;
    return FTypes::geometry::truncate(number);
}

void commaToPoint(std::string& text)
{
    // Only the first comma is replaced, which is why fromString calls this again for the
    // denominator.
    const size_t comma = text.find(',');
    if (comma != std::string::npos)
        text[comma] = '.';
}

}  // namespace

URationalValue::URationalValue()
{
    setSubType(kRange);
}

void URationalValue::setValue(int32_t packed)
{
    // 196612 is 3 * 65536 + 4 and unpacks to 3/4. The mask drops bit 15.
    setFraction(packed >> 16, packed & 0x7FFF);
}

int32_t URationalValue::getValue()
{
    // In unsigned arithmetic: a numerator beyond 16 bits wraps instead of
    // overflowing.
    return int32_t((uint32_t(numerator) << 16) | uint32_t(denominator));
}

void URationalValue::decrement()
{
    // From 1 the step gives 0, which normalising turns back into 1, so stepping down stops there;
    // the controller is still told.
    setFractionAndNotify(FTypes::geometry::wrappingSubtract(numerator, 1), denominator);
}

void URationalValue::increment()
{
    // From -1 the step gives 0 and so lands on 1.
    setFractionAndNotify(FTypes::geometry::wrappingAdd(numerator, 1), denominator);
}

void URationalValue::setFromValue(UValue* other)
{
    if (!other)
        return;
    // Another fraction hands over its parts directly, because the packed form keeps only 16 bits
    // of the numerator. The integer of a different kind of value is read as packed.
    if (URationalValue* fraction = cmCast<URationalValue>(other))
        setFractionAndNotify(fraction->getNumerator(), fraction->getDenominator());
    else
        setValueAndNotify(other->getValue());
}

void URationalValue::toString(FString& out)
{
    // One sign stands for the whole fraction, so -3/-4 prints as 3/4. llabs works in 64 bits,
    // where the lowest int32_t has a positive counterpart.
    const bool negative = (numerator < 0) != (denominator < 0);
    out.printf(negative ? "-%lu/%lu" : "%lu/%lu", static_cast<unsigned long>(std::llabs(numerator)),
               static_cast<unsigned long>(std::llabs(denominator)));
}

void URationalValue::fromString(const char* text)
{
    std::string copy(text ? text : "");
    commaToPoint(copy);
    int32_t newNumerator = 0;
    int32_t newDenominator = 1;
    const size_t slash = copy.find('/');
    if (slash == std::string::npos)
    {
        newNumerator = readPart(copy, 0);
    }
    else
    {
        newNumerator = readPart(copy.substr(0, slash), 0);
        std::string below = copy.substr(slash + 1);
        // In "1,5/2,5" the first pass changed only the numerator's comma; this one makes 2.5,
        // truncated to 2.
        commaToPoint(below);
        newDenominator = readPart(below, 1);
    }
    // Text without a number arrives as 0/1 and is stored as 1/1.
    setFractionAndNotify(newNumerator, newDenominator);
}

void URationalValue::setNumerator(int32_t newNumerator)
{
    setFraction(newNumerator, denominator);
}

void URationalValue::setDenominator(int32_t newDenominator)
{
    setFraction(numerator, newDenominator);
}

int32_t URationalValue::getNumerator()
{
    return numerator;
}

int32_t URationalValue::getDenominator()
{
    return denominator;
}

void URationalValue::setFraction(int32_t newNumerator, int32_t newDenominator)
{
    // Normalising before comparing keeps 0/4 from announcing a change on a value already at 1/4.
    normalizeFraction(newNumerator, newDenominator);
    if (newNumerator == numerator && newDenominator == denominator)
        return;
    numerator = newNumerator;
    denominator = newDenominator;
    changed(kChanged);
}

void URationalValue::getFraction(int32_t& outNumerator, int32_t& outDenominator)
{
    outNumerator = numerator;
    outDenominator = denominator;
}

void URationalValue::setFractionAndNotify(int32_t newNumerator, int32_t newDenominator)
{
    setFraction(newNumerator, newDenominator);
    notifyController();
}

void URationalValue::normalizeFraction(int32_t& outNumerator, int32_t& outDenominator)
{
    if (outDenominator == 0)
        outDenominator = 1;
    if (outNumerator == 0)
    {
        outNumerator = 1;
        return;
    }
    // Turning the switch on leaves the stored parts alone until the next setFraction.
    if (!positiveOnly)
        return;
    if (outDenominator < 0)
        outDenominator = 1;
    else if (outNumerator < 0)
        outNumerator = 1;
}

// 7/2 gives 3 and -7/2 gives -3.
int32_t URationalValue::getQuotient() const
{
    // In 64 bits: the lowest numerator over -1 does not fit 32.
    return FTypes::geometry::truncate(double(int64_t(numerator) / int64_t(denominator)));
}

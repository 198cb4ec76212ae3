#include "gui/values/kinds/ucolorvalue.h"

#include <cstdlib>
#include <limits>

#include "gui/drawing/ucolor.h"

CM_DEFINE_CLASS(UColorValue, UIntValue)

UColorValue::UColorValue() : UIntValue(0, std::numeric_limits<int32_t>::max()) {}

void UColorValue::toString(FString& out)
{
    out.printf("#%06X", unsigned(getValue()));
}

void UColorValue::fromString(const char* text)
{
    if (!text)
        return;
    // The number is kept to its low 32 bits, as a 32-bit scanf conversion
    // keeps it: so "#FFFFFFFF" reads as -1, the mark of "nothing read".
    const bool hexadecimal = text[0] == '#';
    const char* digits = hexadecimal ? text + 1 : text;
    char* end = nullptr;
    const uint64_t read = hexadecimal ? std::strtoull(digits, &end, 16) : uint64_t(std::strtoll(digits, &end, 10));
    if (end == digits)
        return;
    const int32_t number = int32_t(uint32_t(read));
    if (number == -1)
        return;
    setValueAndNotify(number);
}

bool UColorValue::getColor(UColor& color)
{
    color.setRGB24(uint32_t(getValue()));
    return true;
}

void UColorValue::setColor(const UColor& color)
{
    setValue(int32_t(color.getRGB24()));
}

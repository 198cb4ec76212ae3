/*
 * Turns doubles into decimal text, and typed text into an operator with a number that is then
 * applied to a current value. readArithmeticInput fills an ArithmeticInput, and one of the two
 * applyTo overloads works out the new value from it. formatNumber does the writing, and
 * formatNumberText wraps it for an FString.
 */
#include "gui/format/numbertext.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "base/attributes/ftextnumbers.h"
#include "base/geometry/geometryarithmetic.h"
#include "io/console/consolelocale.h"

void formatNumber(char* buffer, int32_t size, double x, int32_t precision)
{
    if (!buffer || size <= 0)
        return;
    // Stays in force until the return, because the search for '.' below relies on the "C" locale's
    // decimal point.
    const consolelocale::Scope cLocale;
    if (precision < 0)
    {
        std::snprintf(buffer, size_t(size), "%.2lf", x);
        char* point = std::strchr(buffer, '.');
        // Checking both digits first leaves a text cut short by a small buffer alone; 2.00 becomes
        // 2 and 1.50 becomes 1.5.
        if (point && point[1] != '\0' && point[2] != '\0')
        {
            if (point[1] == '0' && point[2] == '0')
                point[0] = '\0';
            else if (point[2] == '0')
                point[2] = '\0';
        }
        return;
    }
    if (precision > kMaxNumberPrecision)
        precision = kMaxNumberPrecision;
    // A value that rounds to zero is shown without a minus sign.
    if (x < 0.0 && x * std::pow(10.0, precision) > -0.5)
        x = 0.0;
    std::snprintf(buffer, size_t(size), "%.*lf", int(precision), x);
}

void formatNumberText(FString& out, double x, int32_t precision)
{
    char buffer[32];
    formatNumber(buffer, sizeof(buffer), x, precision);
    out.assignCString(buffer);
}

int32_t ArithmeticInput::applyTo(int32_t current) const
{
    using FTypes::geometry::truncate;
    // A double holds every 32-bit integer exactly, so the arithmetic cannot overflow before
    // truncate; 10 with * 1.25 gives 12.5 and then 12, while 10 with + 2.9 gives 12.
    const double c = current;
    const double f = number;
    switch (operation)
    {
        case '*':
            return truncate(c * f);
        case '+':
            return truncate(c + std::trunc(f));
        case '-':
            return truncate(c - std::trunc(f));
        case '/':
            return f != 0.0 ? truncate(c / f) : current;
        default:
            return truncate(f);
    }
}

float ArithmeticInput::applyTo(float current) const
{
    float result = number;
    switch (operation)
    {
        case '*':
            result = current * number;
            break;
        case '+':
            result = current + number;
            break;
        case '-':
            result = current - number;
            break;
        case '/':
            result = number != 0.0f ? current / number : current;
            break;
        default:
            break;
    }
    // An infinity against a zero or an opposite infinity leaves the value.
    return std::isnan(result) ? current : result;
}

ArithmeticInput readArithmeticInput(const char* text)
{
    ArithmeticInput input;
    if (!text || !*text)
        return input;
    input.operation = text[std::strlen(text) - 1];
    std::string copy(text);
    const size_t comma = copy.find(',');
    if (comma != std::string::npos)
        copy[comma] = '.';
    double number = 0.0;
    // The operator is already stored, so a lone "+" returns with number 0 and leaves the current
    // value as it is.
    if (!textToDouble(copy.c_str(), &number) || std::isnan(number))
        return input;
    // Narrowing a double beyond the float range is undefined in C++, so such values are turned
    // into infinities by hand.
    constexpr double kLargest = std::numeric_limits<float>::max();
    if (number > kLargest)
        input.number = std::numeric_limits<float>::infinity();
    else if (number < -kLargest)
        input.number = -std::numeric_limits<float>::infinity();
    else
        input.number = float(number);
    return input;
}

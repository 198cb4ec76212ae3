/*
 * Checks the text formatters of the effect base class against exact strings. Both tests send a
 * table of format, value and expected text through one helper, which builds a fresh effect without
 * a host, picks the formatter and returns what it wrote. The buffer is filled with a marker
 * beforehand, so the tests can also tell which bytes beyond the text were written.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "effects/tests/vst/test_vst_helpers.h"

namespace
{

using vsttest::TestEffectX;

enum class Format
{
    Float,
    Integer,
    Decibels,
    Hertz,
    Milliseconds
};

struct TextCase
{
    Format format;
    double value;  // exact for every integer case
    const char* expected;
};

// Writes the value through the formatter into a buffer marked with '#'.
std::string formatted(Format format, double number, int32_t maximum, char (&buffer)[32])
{
    std::memset(buffer, '#', sizeof(buffer));
    TestEffectX effect;
    // Narrowing comes before formatting, so a case such as 123.456 is formatted from the nearest
    // float.
    const auto value = static_cast<float>(number);
    switch (format)
    {
        case Format::Float:
            effect.formatFloat(value, buffer, maximum);
            break;
        case Format::Integer:
            // Converted from the double, not from the float: 99999999 would round up to 100000000
            // as a float and give "Huge!".
            effect.formatInteger(static_cast<int32_t>(number), buffer, maximum);
            break;
        case Format::Decibels:
            effect.formatDecibels(value, buffer, maximum);
            break;
        case Format::Hertz:
            effect.formatHertz(value, buffer, maximum);
            break;
        case Format::Milliseconds:
            effect.formatMilliseconds(value, buffer, maximum);
            break;
    }
    // The string ends at the first zero byte, so this relies on the formatter having terminated
    // the text.
    return buffer;
}

TEST(AudioEffectText, FormattersWriteTheirTexts)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The Hertz and millisecond cases rest on the default rate of 44100: 44100 / 100 = 441 and 441
    // * 1000 / 44100 = 10.
    const TextCase cases[] = {
        {Format::Float, 0.5, "0.500000"},
        {Format::Float, 123.456, "123.4560"},
        {Format::Float, -2.5, "-2.50000"},
        {Format::Float, 0.0, "0.000000"},
        {Format::Float, 1234567.0, "1234567."},
        // Eight integer digits (seven with a sign) keep every digit.
        {Format::Float, 12345678.0, "12345678."},
        {Format::Float, -1234567.0, "-1234567."},
        {Format::Float, 100000000.0, "Huge!"},
        {Format::Float, -10000000.0, "Huge!"},
        {Format::Float, nan, "Huge!"},
        {Format::Float, std::numeric_limits<double>::infinity(), "Huge!"},
        {Format::Integer, 0.0, "0"},
        {Format::Integer, -42.0, "-42"},
        {Format::Integer, 1000.0, "1000"},
        {Format::Integer, 99999999.0, "99999999"},
        {Format::Integer, 100000000.0, "Huge!"},
        {Format::Integer, -999999999.0, "-999999999"},
        {Format::Integer, -2147483648.0, "Huge!"},
        {Format::Decibels, 0.0, "-oo"},
        {Format::Decibels, -1.0, "-oo"},
        {Format::Decibels, 1.0, "0.000000"},
        {Format::Decibels, 10.0, "20.00000"},
        {Format::Decibels, nan, "Huge!"},
        {Format::Hertz, 0.0, "0.000000"},
        {Format::Hertz, 100.0, "441.0000"},
        {Format::Milliseconds, 44100.0, "1000.000"},
        {Format::Milliseconds, 441.0, "10.00000"},
    };
    for (const TextCase& c : cases)
    {
        char buffer[32];
        EXPECT_EQ(formatted(c.format, c.value, 16, buffer), c.expected) << static_cast<int>(c.format) << " " << c.value;
        // The longest text here has ten characters, so this zero is the separate one written at
        // index maximum.
        EXPECT_EQ(buffer[16], '\0');
    }
}

TEST(AudioEffectText, FormattersStopAtTheMaximum)
{
    const TextCase cases[] = {
        {Format::Float, 0.5, "0.5"},        {Format::Float, 1e9, "Hug"},    {Format::Integer, -42.0, "-42"},
        {Format::Integer, 123456.0, "123"}, {Format::Decibels, 0.0, "-oo"},
    };
    for (const TextCase& c : cases)
    {
        char buffer[32];
        EXPECT_EQ(formatted(c.format, c.value, 3, buffer), c.expected);
        EXPECT_EQ(buffer[3], '\0');
        EXPECT_EQ(buffer[4], '#');  // nothing past the maximum
    }
    char buffer[32];
    // With a maximum of 0 the only byte written is the terminator at index 0.
    EXPECT_EQ(formatted(Format::Float, 0.5f, 0, buffer), "");
}

}  // namespace

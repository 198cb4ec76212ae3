/*
 * Checks how numbers become text and how typed arithmetic such as "2,5*" is read and applied to a
 * value. Both directions must ignore the decimal sign of the current locale, so the locale checks
 * repeat simple cases with a comma locale active.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "gui/format/numbertext.h"
#include "testsupport/commalocale.h"

namespace
{

std::string numberText(double x, int32_t precision)
{
    char buffer[100];
    formatNumber(buffer, sizeof(buffer), x, precision);
    return buffer;
}

}  // namespace

TEST(NumberText, DecimalsFollowThePrecisionAndZeroHasNoSign)
{
    struct Case
    {
        double x;
        int32_t precision;
        const char* text;
    };
    // A negative precision means up to two decimals without trailing zeros, so 1.999 gives "2".
    // Precision stops at 20 decimals, even when 25 are asked for. The sign goes when the rounded
    // text is zero: -0.004 gives "0.00", but -0.006 gives "-0.01".
    const Case cases[] = {
        {2.0, -1, "2"},
        {2.5, -1, "2.5"},
        {2.25, -1, "2.25"},
        {2.05, -1, "2.05"},
        {1.999, -1, "2"},
        {-1.5, -3, "-1.5"},
        {-0.004, 2, "0.00"},
        {-0.006, 2, "-0.01"},
        {-0.4, 0, "0"},
        {-0.6, 0, "-1"},
        {3.14159, 3, "3.142"},
        {1e6, 0, "1000000"},
        {0.5, 25, "0.50000000000000000000"},
        {std::numeric_limits<double>::quiet_NaN(), -1, "nan"},
        {-std::numeric_limits<double>::infinity(), -1, "-inf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(numberText(c.x, c.precision), c.text) << c.x << " at " << c.precision;

    FString text;
    formatNumberText(text, 0.125, 2);
    // 0.125 is exact in binary and so a true tie, which goes to the even digit: 0.12, not 0.13.
    EXPECT_STREQ(text.text(), "0.12");
}

TEST(NumberText, TextsAreCutToTheirBufferAndWrittenInTheCLocale)
{
    char small[6];
    std::memset(small, '#', sizeof(small));
    formatNumber(small, sizeof(small), 123.456, 3);
    // Six bytes hold five characters and the terminator.
    EXPECT_STREQ(small, "123.4");
    formatNumber(small, 0, 1.0, 1);  // no room: nothing written
    EXPECT_STREQ(small, "123.4");

    // The largest float at the largest precision still fits a value's text.
    EXPECT_EQ(numberText(std::numeric_limits<float>::max(), 99).size(), 39u + 1u + 20u);

    FString wide;
    formatNumberText(wide, 1e40, 2);
    // In full this would be 41 digits, a point and two decimals, 44 characters; the text is cut to
    // 31.
    EXPECT_EQ(wide.length(), 31);

    orvtest::CommaLocale comma;
    // The skip leaves the function, so the checks that need no such locale come first.
    if (!comma.active())
        GTEST_SKIP() << "no comma-decimal locale here";
    EXPECT_EQ(numberText(2.5, 1), "2.5");
    EXPECT_EQ(readArithmeticInput("1.5+").number, 1.5f);
}

TEST(NumberText, ArithmeticInputSplitsTheNumberFromTheTrailingOperator)
{
    struct Case
    {
        const char* text;
        char operation;
        float number;
        int32_t onTen;
        float onTenFloat;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // The operation is simply the last character. If it is no operator, the number replaces the
    // value: "1,5,5" turns 10 into 1.5, or 1 as an integer. Integer results stop at the int32_t
    // limits, and "nan/" reads as zero, whose division leaves 10 unchanged.
    const Case cases[] = {
        {"2,5*", '*', 2.5f, 25, 25.0f}, {"1,5,5", '5', 1.5f, 1, 1.5f},       {"-7", '7', -7.0f, -7, -7.0f},
        {"9-", '-', 9.0f, 1, 1.0f},     {" 3/", '/', 3.0f, 3, 10.0f / 3.0f}, {"x", 'x', 0.0f, 0, 0.0f},
        {"", '\0', 0.0f, 0, 0.0f},      {"1e40*", '*', inf, INT32_MAX, inf}, {"-1e40+", '+', -inf, INT32_MIN, -inf},
        {"nan/", '/', 0.0f, 10, 10.0f},
    };
    for (const Case& c : cases)
    {
        const ArithmeticInput input = readArithmeticInput(c.text);
        EXPECT_EQ(input.operation, c.operation) << c.text;
        EXPECT_EQ(input.number, c.number) << c.text;
        EXPECT_EQ(input.applyTo(int32_t(10)), c.onTen) << c.text;
        EXPECT_FLOAT_EQ(input.applyTo(10.0f), c.onTenFloat) << c.text;
    }
    EXPECT_EQ(readArithmeticInput(nullptr).number, 0.0f);

    // An infinity against zero leaves the value rather than making it NaN.
    EXPECT_EQ(readArithmeticInput("1e40*").applyTo(0.0f), 0.0f);
    EXPECT_EQ(readArithmeticInput("1e40*").applyTo(int32_t(0)), 0);
}

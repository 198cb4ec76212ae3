#pragma once
// Number texts of the values: the decimal text of a float value and the
// reading of a typed number with an optional trailing operator. Numbers are
// written and read in the "C" locale whatever the host's locale.

#include <cstdint>

#include "base/text/fstring.h"

// Precisions above this are taken as it, so a float's text always fits the
// 100-byte text of a value.
constexpr int32_t kMaxNumberPrecision = 20;

// The decimal text of x into buffer (size bytes, always terminated when size
// is above 0; a longer text is cut).
// - precision below 0: two decimals, then the trailing zeros are dropped
//   ("1", "1.5", "1.05"); a text without a decimal point (nan, inf) stays;
// - precision 0 or more: that many decimals; a negative x that would show as
//   zero shows as a zero without sign.
void formatNumber(char* buffer, int32_t size, double x, int32_t precision);
// formatNumber through a 32-byte text.
void formatNumberText(FString& out, double x, int32_t precision);

// A typed number as the values read it: the last character of the text is
// the operator ('*', '+', '-', '/' apply the number to the current value;
// any other character sets it), and the number is read from the start of the
// text with a decimal comma taken as a point. A text without a number (or
// not a number) reads as 0. The caller's text is not changed.
struct ArithmeticInput
{
    char operation = '\0';
    // As read into a float (beyond the float range: an infinity).
    float number = 0.0f;

    // The value the input makes of the current value c: c * number,
    // c + number, c - number, c / number (c for a zero divisor) or the number
    // itself. For integers the number is truncated toward zero before it is
    // added or subtracted and the product and quotient after; results beyond
    // the 32-bit range saturate.
    int32_t applyTo(int32_t current) const;
    float applyTo(float current) const;
};

ArithmeticInput readArithmeticInput(const char* text);

#pragma once
// UColorValue: a colour as its 0xRRGGBB number, shown as "#RRGGBB".

#include "gui/values/numbers/uintvalue.h"

class UColor;

class UColorValue : public UIntValue
{
    CM_DECLARE_CLASS(UColorValue, UIntValue)
public:
    // Range 0 ... 2147483647, black.
    UColorValue();
    UColorValue(const UColorValue& other) = default;

    // "#%06X" (upper case, at least six digits).
    void toString(FString& out) override;
    // "#" and hexadecimal digits, or a decimal number; sent to the
    // controller. A text without a number, and one that reads as -1 (which
    // "#FFFFFFFF" does), changes nothing.
    void fromString(const char* text) override;

    // color <- the value as 0xRRGGBB (an RGB colour); always true.
    bool getColor(UColor& color);
    // The colour's 0xRRGGBB through setValue: the controller is not told.
    void setColor(const UColor& color);
};

#pragma once
// USecondsValue: a count of seconds shown as a time of day with seconds in
// the current locale's medium time style.

#include <cstdint>

#include "gui/values/numbers/uintvalue.h"

class USecondsValue : public UIntValue
{
    CM_DECLARE_CLASS(USecondsValue, UIntValue)
public:
    // Range 0 ... 2147483647, value 0.
    explicit USecondsValue(int32_t style = 0);
    USecondsValue(const USecondsValue& other) = default;

    void toString(FString& out) override;
    // A time text read from time 0, sent to the controller; a text that is
    // no time changes nothing.
    void fromString(const char* text) override;

    // Kept and copied for the owner; the texts do not read it.
    int32_t getStyle() const { return style; }

private:
    int32_t style;
};

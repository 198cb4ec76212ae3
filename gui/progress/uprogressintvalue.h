#pragma once
// UProgressIntValue: the integer value of a progress bar. Setting it lets
// the event loop breathe (keepEventLoopAlive), so that a long operation that
// only reports its position still keeps the GUI responsive.
//
// Main thread only.

#include <cstdint>

#include "gui/values/numbers/uintvalue.h"

class UProgressIntValue : public UIntValue
{
    CM_DECLARE_CLASS(UProgressIntValue, UIntValue)
public:
    UProgressIntValue(int32_t minimum = 0, int32_t maximum = 1) : UIntValue(minimum, maximum) {}
    UProgressIntValue(const UProgressIntValue& other) = default;

    // UIntValue's setValue, then keepEventLoopAlive.
    void setValue(int32_t value) override;
};

#pragma once
// GMaxUndoValue: the "Maximum Undo" value, an integer whose maximum means
// unlimited. At the maximum its text is the infinity sign (the program's
// Mac Roman byte 0xB0; it becomes UTF-8 only where text is drawn or leaves
// the program); text that does not start with a digit 0-9 (the infinity
// sign typed back, a word) sets the maximum.

#include <cstdint>

#include "gui/values/numbers/uintvalue.h"

class GMaxUndoValue : public UIntValue
{
    CM_DECLARE_CLASS(GMaxUndoValue, UIntValue)
public:
    static constexpr char kInfinitySign = static_cast<char>(0xB0);

    GMaxUndoValue(int32_t minimum = 1, int32_t maximum = 100000) : UIntValue(minimum, maximum) {}
    GMaxUndoValue(const GMaxUndoValue& other) = default;
    ~GMaxUndoValue() override = default;

    void toString(FString& out) override;
    void fromString(const char* text) override;
};

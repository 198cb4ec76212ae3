#pragma once
// CCursorWidthValue: the cross-hair's mask width m (1..3) shown and entered
// as the band's width in pixels, 2m - 1: "1", "3", "5". An entered width n
// gives (n - 1) / 2 + 1, clamped to 1..3.

#include "gui/values/numbers/uintvalue.h"

class CCursorWidthValue : public UIntValue
{
    CM_DECLARE_CLASS(CCursorWidthValue, UIntValue)

public:
    CCursorWidthValue() : UIntValue(1, 3) {}
    CCursorWidthValue(const CCursorWidthValue& other) = default;
    ~CCursorWidthValue() override = default;

    void toString(FString& out) override;
    void fromString(const char* text) override;
};

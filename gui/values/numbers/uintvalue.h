#pragma once
// UIntValue: an integer with a range; UIntDefValue adds a default. The
// setters keep the value within [min, max] while min <= max; the range
// setters may leave min above max, and the value then sits at max.

#include <cstdint>

#include "gui/values/uvalue.h"

class UIntValue : public UValue
{
    CM_DECLARE_CLASS(UIntValue, UValue)
public:
    // Sub type 2, value = min.
    UIntValue(int32_t minimum = 0, int32_t maximum = 1);
    UIntValue(const UIntValue& other) = default;

    // Clamped; announces a change.
    void setValue(int32_t value) override;
    int32_t getValue() override { return value; }
    int32_t getMin() override { return minimum; }
    int32_t getMax() override { return maximum; }
    // A new minimum above the maximum raises the maximum too; one above the
    // value raises the value. Announces unless the minimum is unchanged.
    void setMin(int32_t newMinimum) override;
    // A new maximum below the value lowers the value (the minimum stays).
    // Announces unless the maximum is unchanged.
    void setMax(int32_t newMaximum) override;
    float getNormalized() override;
    // Rounds to the nearest integer (half up).
    void setNormalized(float normalized) override;
    void toString(FString& out) override;
    // A number, optionally followed by an operator that applies it to the
    // current value ("2.5*", "3-", "4/"), sent to the controller.
    void fromString(const char* text) override;
    int32_t getKind() override { return 1; }

private:
    int32_t value;
    int32_t minimum;
    int32_t maximum;
};

class UIntDefValue : public UIntValue
{
    CM_DECLARE_CLASS(UIntDefValue, UIntValue)
public:
    // The default is taken as it is, not clamped.
    UIntDefValue(int32_t minimum = 0, int32_t maximum = 1, int32_t defaultValue = 0)
        : UIntValue(minimum, maximum), defaultValue(defaultValue)
    {
    }
    UIntDefValue(const UIntDefValue& other) = default;

    bool getDefault(int32_t& out) override
    {
        out = defaultValue;
        return true;
    }
    bool setDefault(int32_t newDefault) override
    {
        defaultValue = newDefault;
        return true;
    }

private:
    int32_t defaultValue;
};

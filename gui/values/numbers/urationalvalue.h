#pragma once
// URationalValue: a fraction numerator/denominator (a time signature, a note
// length). Neither part is ever 0. Its integer form packs the numerator into
// the high 16 bits and the denominator into the low 15.

#include <cstdint>

#include "gui/values/uvalue.h"

class URationalValue : public UValue
{
    CM_DECLARE_CLASS(URationalValue, UValue)
public:
    // 1/1, sub type 2.
    URationalValue();
    URationalValue(const URationalValue& other) = default;

    // ----- UValue --------------------------------------------------------------
    // Numerator = packed >> 16 (arithmetic), denominator = packed & 0x7FFF.
    void setValue(int32_t packed) override;
    int32_t getValue() override;
    int32_t getMin() override { return 0; }
    void setMin(int32_t) override {}
    int32_t getMax() override { return 100; }
    void setMax(int32_t) override {}
    // The numerator one down or up, sent to the controller.
    void decrement() override;
    void increment() override;
    void setFromValue(UValue* other) override;
    // "3/4"; "-3/4" when exactly one part is negative.
    void toString(FString& out) override;
    // "n/d" or "n" (denominator 1), decimal comma accepted, each part
    // truncated; an unreadable numerator counts as 0 and an unreadable
    // denominator as 1. Sent to the controller.
    void fromString(const char* text) override;

    // ----- own operations ------------------------------------------------------
    virtual void setNumerator(int32_t numerator);
    virtual void setDenominator(int32_t denominator);
    virtual int32_t getNumerator();
    virtual int32_t getDenominator();
    // Normalised first; announces a change.
    virtual void setFraction(int32_t numerator, int32_t denominator);
    virtual void getFraction(int32_t& numerator, int32_t& denominator);
    virtual void setFractionAndNotify(int32_t numerator, int32_t denominator);
    // A zero part becomes 1 (a zero numerator ends the rules); with the
    // positive-only switch a negative denominator becomes 1, or else a
    // negative numerator does.
    virtual void normalizeFraction(int32_t& numerator, int32_t& denominator);

    void setPositiveOnly(bool state) { positiveOnly = state; }
    bool isPositiveOnly() const { return positiveOnly; }
    // The integer quotient numerator / denominator (toward zero).
    int32_t getQuotient() const;

private:
    int32_t numerator = 1;
    int32_t denominator = 1;
    bool positiveOnly = false;
};

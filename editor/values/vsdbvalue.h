#pragma once
// VsDbValue: a linear gain shown and stepped in decibels. The gain is the
// normalised value times fullScale (the gain at the top of the range); 1.0
// is "0", silence is "-" and the Mac OS Roman infinity sign (byte 0xB0),
// anything else "%+2.1f" dB. Steps: 10 dB far down, 1 dB in the middle,
// 0.1 dB from -20 dB up (the way down takes 0.1 dB steps only above a gain
// of 0.101 and drops to silence below -80 dB).
//
// Main thread only.

#include "gui/values/numbers/ufloatvalue.h"

class VsDbValue : public UFloatDefValue
{
    CM_DECLARE_CLASS(VsDbValue, UFloatDefValue)
public:
    // Range 0..100, default 50, value 0.
    explicit VsDbValue(float fullScale = 1.0f);
    VsDbValue(const VsDbValue& other) = default;

    void toString(FString& out) override;
    // A number of decibels; text that reads as no number changes nothing.
    void fromString(const char* text) override;
    void increment() override;
    void decrement() override;

    float getFullScale() const { return fullScale; }

private:
    // Sets the gain (limited to 0..fullScale) and tells the controller.
    void setGain(float gain);

    float fullScale;
};

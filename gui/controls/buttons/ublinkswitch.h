#pragma once
// UBlinkSwitch: an on/off switch that blinks while it is on and a second
// value (the blink value) is at its minimum: during the second half of
// every 500 ms period of the controller's clock it shows its pressed frame.
// It stops when its value goes off or the blink value leaves its minimum.
// While blinking it receives the controller's idle messages.
//
// GUI thread only.

#include <cstdint>

#include "gui/controls/buttons/uswitch.h"

class UBlinkSwitch : public USwitch
{
    CM_DECLARE_CLASS_COMMON(UBlinkSwitch, USwitch)
public:
    // The view flag of a blinking switch.
    static constexpr uint32_t kBlinking = 0x10000;
    static constexpr uint32_t kBlinkPeriodMs = 500;

    UBlinkSwitch() = default;
    // Style "onoff" with "immediate"; watches blinkValue (no reference) and
    // starts blinking at once when it should.
    UBlinkSwitch(const FTypes::Rect& frame, UBitmap* bitmap, UValue* value, UValue* blinkValue);
    ~UBlinkSwitch() override;
    CmObject* clone() const override;

    bool isBlinking() const { return (getFlags() & kBlinking) != 0; }
    UValue* getBlinkValue() const { return blinkValue; }

    void update(CmObject* subject, int32_t message) override;
    // "Idle" sets the pressed look from the clock; "Wheel" is not handled.
    int32_t handleMessage(FMessage* message) override;

private:
    void setBlinking(bool state);

    UValue* blinkValue = nullptr;
};

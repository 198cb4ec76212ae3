#pragma once
// UBlinkLabel: a label that blinks while blinking is on: hidden for the
// first half of every period of the platform controller's millisecond clock
// and shown for the rest, so all blinking labels are in step. It blinks as
// an idle receiver of the controller ("Idle" messages) and always leaves
// the receivers before it goes. Once blinking stops the label is shown.
//
// It answers as a ULabel; its clone is null (a plain label would lose the
// blinking).
//
// GUI thread only.

#include <cstdint>

#include "gui/text/ulabel.h"

class UBlinkLabel : public ULabel
{
public:
    static constexpr int32_t kDefaultPeriod = 500;  // milliseconds

    using ULabel::ULabel;
    UBlinkLabel(const UBlinkLabel&) = delete;
    UBlinkLabel& operator=(const UBlinkLabel&) = delete;
    ~UBlinkLabel() override;

    // "Idle" runs one blink step and answers 1; every other message 0.
    int32_t handleMessage(FMessage* message) override;

    // Nothing when on equals the state. On joins the controller's idle
    // receivers; off leaves them and shows the label.
    void setBlinking(bool on);
    bool isBlinking() const { return blinking; }
    int32_t getPeriod() const { return period; }

    // Hidden while time mod period <= period / 2, shown otherwise.
    void blinkAt(uint32_t milliseconds);

private:
    bool blinking = false;
    int32_t period = kDefaultPeriod;
};

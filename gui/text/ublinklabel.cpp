/*
 * Blinks by deriving visibility from the controller's clock on each "Idle" message, so no phase is
 * stored. setBlinking and the destructor keep the receiver registration in step with the blinking
 * flag.
 */
#include "gui/text/ublinklabel.h"

#include "base/messaging/fmessage.h"
#include "gui/shell/ucontroller.h"

UBlinkLabel::~UBlinkLabel()
{
    // No "Idle" may reach a label that is gone.
    if (blinking)
    {
        if (UController* controller = UController::get())
            controller->removeIdleReceiver(this);
    }
}

int32_t UBlinkLabel::handleMessage(FMessage* message)
{
    if (!message || !message->isName("Idle"))
        return 0;
    if (UController* controller = UController::get())
        blinkAt(controller->getMilliseconds());
    return 1;
}

void UBlinkLabel::setBlinking(bool on)
{
    if (on == blinking)
        return;
    blinking = on;
    UController* controller = UController::get();
    if (on)
    {
        if (controller)
            controller->addIdleReceiver(this);
        return;
    }
    if (controller)
        controller->removeIdleReceiver(this);
    // Blinking may stop in a hidden half, so the label is shown after it leaves the receivers.
    show();
}

void UBlinkLabel::blinkAt(uint32_t milliseconds)
{
    if (period <= 0)
        return;
    // With period 500, remainders 0 to 250 hide and 251 to 499 show.
    if (static_cast<uint32_t>(period / 2) < milliseconds % static_cast<uint32_t>(period))
        show();
    else
        hide();
}

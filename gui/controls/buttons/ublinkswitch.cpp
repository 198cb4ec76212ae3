/*
 * Blinks an on/off switch from the controller's idle messages, with no timer of its own. update()
 * watches two values, the switch's own and the blink value, and decides when blinking starts and
 * stops; setBlinking() keeps the kBlinking flag and the idle registration in step. While
 * registered, handleMessage() derives the pressed look from the clock.
 */
#include "gui/controls/buttons/ublinkswitch.h"

#include "base/messaging/fmessage.h"
#include "gui/shell/ucontroller.h"
#include "gui/values/uvalue.h"

CM_DEFINE_CLASS(UBlinkSwitch, USwitch)

namespace
{

constexpr uint32_t kBlinkStyle = USwitchBase::kOnOff | USwitchBase::kImmediate;

}  // namespace

UBlinkSwitch::UBlinkSwitch(const FTypes::Rect& frame, UBitmap* bitmap, UValue* value, UValue* blinkValue)
    : USwitch(frame, value, bitmap, kBlinkStyle), blinkValue(blinkValue)
{
    if (blinkValue)
    {
        blinkValue->addDependent(this);
        // Evaluates the state once by hand, since a value that already calls for blinking may send
        // no further change.
        update(blinkValue, UValue::kChanged);
    }
}

UBlinkSwitch::~UBlinkSwitch()
{
    setBlinking(false);
    if (blinkValue)
        blinkValue->removeDependent(this);
}

CmObject* UBlinkSwitch::clone() const
{
    if (!copiesOwnClass(this))
        return nullptr;
    UBlinkSwitch* copy = new UBlinkSwitch(getRect(), getBitmap(), getValue(), blinkValue);
    copy->setTooltip(getTooltipText().text());
    copy->setAttachment(getAttachment());
    return copy;
}

void UBlinkSwitch::setBlinking(bool state)
{
    if (state == isBlinking())
        return;
    setFlag(kBlinking, state);
    if (UController* controller = UController::get())
    {
        if (state)
            controller->addIdleReceiver(this);
        else
            controller->removeIdleReceiver(this);
    }
}

void UBlinkSwitch::update(CmObject* subject, int32_t message)
{
    // The pointer is dropped when the value goes away, so neither the destructor nor a later
    // update touches it.
    if (blinkValue && subject == blinkValue && message == UValue::kDestroyed)
    {
        setBlinking(false);
        blinkValue->removeDependent(this);
        blinkValue = nullptr;
        return;
    }
    // A change of either value leads here, so both are read afresh.
    if (blinkValue && message == UValue::kChanged)
    {
        UValue* value = getValue();
        const bool on = value->getValue() != value->getMin();
        const bool waiting = blinkValue->getValue() == blinkValue->getMin();
        if (!isBlinking() && on && waiting)
            setBlinking(true);
        else if (isBlinking() && (!on || !waiting))
        {
            setBlinking(false);
            // The last idle message may have left the pressed look set, and no further one will
            // clear it.
            setFlag(kHilite, false);
            redrawRect(getSize());
        }
    }
    USwitch::update(subject, message);
}

int32_t UBlinkSwitch::handleMessage(FMessage* message)
{
    if (message && message->isName("Idle"))
    {
        UController* controller = UController::get();
        const uint32_t now = controller ? controller->getMilliseconds() : 0;
        // At 1300 ms the remainder is 300, above 250, so the switch looks pressed; at 1200 ms it
        // is 200 and looks normal.
        const bool hilite = now % kBlinkPeriodMs > kBlinkPeriodMs / 2;
        if (hilite != ((getFlags() & kHilite) != 0))
        {
            setFlag(kHilite, hilite);
            redrawRect(getSize());
        }
        return 1;
    }
    return USwitch::handleMessage(message);
}

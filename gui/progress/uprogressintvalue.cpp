/*
 * Stores the new position before the event loop runs, so handlers can read it.
 */
#include "gui/progress/uprogressintvalue.h"

#include "gui/progress/keepeventloopalive.h"

CM_DEFINE_CLASS(UProgressIntValue, UIntValue)

void UProgressIntValue::setValue(int32_t value)
{
    UIntValue::setValue(value);
    keepEventLoopAlive();
}

/*
 * Reports a new visible extent as a change, though the value stays.
 */
#include "gui/values/numbers/uscrollvalue.h"

CM_DEFINE_CLASS(UScrollValue, UIntValue)

void UScrollValue::setViewSize(int32_t size)
{
    if (size == viewSize)
        return;
    viewSize = size;
    changed(kChanged);
}

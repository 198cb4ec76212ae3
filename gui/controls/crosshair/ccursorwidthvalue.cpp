#include "gui/controls/crosshair/ccursorwidthvalue.h"

#include <cstdlib>

CM_DEFINE_CLASS(CCursorWidthValue, UIntValue)

void CCursorWidthValue::toString(FString& out)
{
    out.printf("%d", int(2 * getValue() - 1));
}

void CCursorWidthValue::fromString(const char* text)
{
    // Read as a long and bounded first, so that no entered text overflows.
    long width = std::strtol(text ? text : "", nullptr, 10);
    width = width < 0 ? 0 : width > 7 ? 7 : width;
    setValueAndNotify(clamp(int32_t((width - 1) / 2 + 1)));
}

/*
 * Holds an image's colour entries behind bounds-checked access, so indexes taken straight from
 * pixel data cannot reach outside the vector.
 */
#include "gui/images/udibpalette.h"

#include "gui/drawing/ucolor.h"

CM_DEFINE_CLASS(UDibPalette, UAbstractPalette)

UDibPalette::UDibPalette(int32_t count)
{
    if (count > 0)
        entries.assign(size_t(count), 0);
}

void UDibPalette::storeEntry(int32_t index, uint32_t value)
{
    // The cast makes a negative index huge, so one comparison refuses both ends.
    if (uint32_t(index) < entries.size())
        entries[size_t(index)] = value;
}

uint32_t UDibPalette::getEntry(int32_t index) const
{
    return uint32_t(index) < entries.size() ? entries[size_t(index)] : 0;
}

bool UDibPalette::getEntryColor(int32_t index, UColor& color) const
{
    if (index < 0 || size_t(index) >= entries.size())
        return false;
    color.setRGB24(entries[size_t(index)] & 0xFFFFFFu);
    return true;
}

int32_t UDibPalette::findColor(int32_t color)
{
    // The whole value must match, and the lowest of equal entries wins.
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i] == uint32_t(color))
            return int32_t(i);
    return -1;
}

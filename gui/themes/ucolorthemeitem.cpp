/*
 * Converts a theme item's fractions to and from 16-bit colour components, of which only the high
 * byte carries the value, and reads and writes them as attributes without clamping.
 */
#include "gui/themes/ucolorthemeitem.h"

#include "base/attributes/fattributes.h"

CM_DEFINE_CLASS_RECORD(UColorThemeItem, CmObject, nullptr, 0)

uint16_t UColorThemeItem::toComponent(float fraction)
{
    if (fraction < 0.0f)
        return 0;
    if (fraction > 1.0f)
        return 0xFF00;
    // 0.5 gives 127.5, cut to 127, then 0x7F00.
    return uint16_t(int32_t(fraction * 255.0f) * 256);
}

void UColorThemeItem::getColor(UColor& out) const
{
    out.setRGB16(toComponent(red), toComponent(green), toComponent(blue));
}

void UColorThemeItem::setColor(const UColor& color)
{
    // The low byte is dropped: 0x80FF counts as 0x80, giving 128 / 255.
    red = float(color.getRed() >> 8) / 255.0f;
    green = float(color.getGreen() >> 8) / 255.0f;
    blue = float(color.getBlue() >> 8) / 255.0f;
}

bool UColorThemeItem::writeToAttributes(FAttributes& attributes)
{
    attributes.setFloat("red", red);
    attributes.setFloat("green", green);
    attributes.setFloat("blue", blue);
    return true;
}

bool UColorThemeItem::readFromAttributes(FAttributes& attributes)
{
    attributes.getFloat("red", &red);
    attributes.getFloat("green", &green);
    attributes.getFloat("blue", &blue);
    return true;
}

#include "gui/schemes/ugrayscheme.h"

#include "platform/theme/platformtheme.h"

CM_DEFINE_CLASS(UGrayScheme, UScheme)

bool UGrayScheme::initColors()
{
    // The defaults alone: the base asks the platform only for what it
    // answers, so an empty theme table gives exactly the defaults.
    for (int32_t index = 0; index < kColorCount; ++index)
        setColor(index, defaultColor(index));
    PlatformRGBColor highlight;
    if (PlatformTheme::getTextHighlightColor(highlight))
    {
        UColor color;
        color.setRGBColor(highlight);
        setColor(kSelect, color);
    }
    return true;
}

/*
 * Redirects certain indexes before UScheme answers, so substitutes come from this scheme's own
 * entries; the font redirection applies whatever the frame-bottom flag says.
 */
#include "gui/schemes/usystemscheme.h"

CM_DEFINE_CLASS(USystemScheme, UScheme)

const UColor& USystemScheme::getColor(int32_t index)
{
    return UScheme::getColor(mapIndex(index));
}

UBrush* USystemScheme::getBrush(int32_t index)
{
    return UScheme::getBrush(mapIndex(index));
}

UPen* USystemScheme::getPen(int32_t index)
{
    return UScheme::getPen(mapIndex(index));
}

UFont* USystemScheme::getFont(int32_t index)
{
    return UScheme::getFont(index == kFontData || index == kFontSmallData ? kFontMessage : index);
}

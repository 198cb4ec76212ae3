#include "gui/schemes/udialogscheme.h"

CM_DEFINE_CLASS(UDialogScheme, UDelegatingScheme)

const UColor& UDialogScheme::getColor(int32_t index)
{
    return UDelegatingScheme::getColor(mapColor(index));
}

UBrush* UDialogScheme::getBrush(int32_t index)
{
    return UDelegatingScheme::getBrush(mapColor(index));
}

UPen* UDialogScheme::getPen(int32_t index)
{
    return UDelegatingScheme::getPen(mapColor(index));
}

UFont* UDialogScheme::getFont(int32_t index)
{
    return UDelegatingScheme::getFont(index == kFontLabel ? kFontTab : index);
}

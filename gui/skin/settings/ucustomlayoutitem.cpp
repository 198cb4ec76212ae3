/*
 * Registers the class and sets up a layout entry from name, title and flags.
 */
#include "gui/skin/settings/ucustomlayoutitem.h"

CM_DEFINE_CLASS(UCustomLayoutItem, CmObject)

UCustomLayoutItem::UCustomLayoutItem(const char* layoutName, const char* layoutTitle, int32_t layoutFlags)
    : flags(layoutFlags)
{
    name = layoutName;
    title = layoutTitle;
}

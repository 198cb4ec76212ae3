/*
 * Sets an item's texts and style bits from the constructor's arguments; the other fields keep
 * their in-class defaults.
 */
#include "gui/customviews/ucustomsettingsitem.h"

CM_DEFINE_CLASS(UCustomSettingsItem, CmObject)

UCustomSettingsItem::UCustomSettingsItem(const char* itemName, const char* itemTitle, const char* itemCondition,
                                         uint16_t itemStyle)
    : style(itemStyle)
{
    name = itemName;
    title = itemTitle;
    condition = itemCondition;
}

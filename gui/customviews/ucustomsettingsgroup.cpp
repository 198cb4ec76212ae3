/*
 * Fills a group's names, style and attachment bits from the constructor's arguments; its view
 * pointer stays null until setView.
 */
#include "gui/customviews/ucustomsettingsgroup.h"

CM_DEFINE_CLASS(UCustomSettingsGroup, CmObject)

UCustomSettingsGroup::UCustomSettingsGroup(const char* groupName, const char* parentName, int16_t groupStyle,
                                           int32_t groupAttach)
    : attach(groupAttach), style(groupStyle)
{
    name = groupName;
    parent = parentName;
}

#include "gui/customviews/uextcustomsettingsitem.h"

#include "gui/values/uvalue.h"

CM_DEFINE_CLASS(UExtCustomSettingsItem, UCustomSettingsItem)

UExtCustomSettingsItem::UExtCustomSettingsItem() : visibleValue(CmRef<UValue>::adopt(new UValue)) {}

UExtCustomSettingsItem::UExtCustomSettingsItem(const char* name, const char* title, uint16_t style,
                                               const char* condition)
    : UCustomSettingsItem(name, title, condition, style), visibleValue(CmRef<UValue>::adopt(new UValue))
{
}

UExtCustomSettingsItem::UExtCustomSettingsItem(const UExtCustomSettingsItem& other)
    : UCustomSettingsItem(other), group(other.group), view(other.view), command(other.command),
      shortcut(other.shortcut), visibleValue(CmRef<UValue>::adopt(new UValue(*other.visibleValue)))
{
}

UExtCustomSettingsItem::~UExtCustomSettingsItem()
{
    // A control may still hold the value; it must not reach a controller
    // that can be gone by then.
    visibleValue->setController(nullptr, 0, false);
}

#include "editor/quickcontrols/vsquickvalues.h"

#include "base/object/cmcast.h"
#include "base/text/fstring.h"
#include "editor/quickcontrols/vsquickcontrolseditor.h"
#include "editor/quickcontrols/vsquickparamvalues.h"
#include "gui/values/proxies/uvalueproxy.h"

CM_DEFINE_CLASS(VsParamTypeValue, UValue)
CM_DEFINE_CLASS(VsParamModeValue, UValue)
CM_DEFINE_CLASS(VsQuickMenuValue, UMenuValue)

bool quickValueHasChanged(UValue* value)
{
    if (auto* proxy = cmCast<UValueProxy>(value))
        value = proxy->getTarget();
    if (auto* user = cmCast<VsUserParamValue>(value))
        return user->hasChanged();
    if (auto* curve = cmCast<VsCurveParamProxy>(value))
        return curve->hasChanged();
    if (auto* controller = cmCast<VsModControllerValue>(value))
        return controller->hasChanged();
    return false;
}

void VsParamTypeValue::toString(FString& out)
{
    const int32_t value = getValue();
    if (value == 0)
        out = "Knob";
    else if (value == 1)
        out = "Switch";
}

void VsParamModeValue::toString(FString& out)
{
    const int32_t value = getValue();
    if (value == 0)
        out = "Absolute";
    else if (value == 1)
        out = "Relative";
}

void VsQuickMenuValue::prepareMenu()
{
    if (auto* page = cmCast<VsQuickControlsEditor>(getController()))
        page->refreshMenuTitles(this);
}

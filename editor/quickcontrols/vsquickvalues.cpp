/*
 * Answers whether a quick-control value has changed, whatever its class, and supplies the texts
 * and menu preparation of the page's small values. The flag query finds the concrete class by
 * casts and reads the flag that the value objects raise themselves.
 */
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
    // Unwrapped first, since a proxy in front would hide the value from the casts below.
    // VsParamChanged has no class record to cast to, so a further class using it needs its own
    // test here.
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

namespace
{
// The text of a two-state quick-control value; out untouched for others.
void quickTwoStateText(int32_t value, const char* offText, const char* onText, FString& out)
{
    if (value == 0 || value == 1)
        out = value == 0 ? offText : onText;
}
}  // namespace

void VsParamTypeValue::toString(FString& out)
{
    quickTwoStateText(getValue(), "Knob", "Switch", out);
}

void VsParamModeValue::toString(FString& out)
{
    quickTwoStateText(getValue(), "Absolute", "Relative", out);
}

void VsQuickMenuValue::prepareMenu()
{
    if (auto* page = cmCast<VsQuickControlsEditor>(getController()))
        page->refreshMenuTitles(this);
}

#pragma once
// The small values of the quick-controls page and its edit dialog:
// - VsParamChanged: the mix-in of the quick-control value objects; its flag
//   is raised whenever the value wrote its target or heard that the target
//   changed, so the page can tell the user's edits from the engine's.
// - VsParamTypeValue: a quick control's type, 0 "Knob", 1 "Switch".
// - VsParamModeValue: a quick control's mode, 0 "Absolute", 1 "Relative".
// - VsQuickMenuValue: the parameter chooser of one quick control; before
//   its menu shows it asks the quick-controls page to retitle the effect
//   parameter items, when the page is its controller.
// Main thread only.

#include <cstdint>

#include "gui/menus/umenuvalue.h"
#include "gui/values/uvalue.h"

class VsParamChanged
{
public:
    VsParamChanged() = default;
    VsParamChanged(const VsParamChanged&) = default;
    VsParamChanged& operator=(const VsParamChanged&) = default;
    virtual ~VsParamChanged() = default;

    virtual bool hasChanged() const { return changedByUser != 0; }
    void markChanged() { changedByUser = 1; }
    void clearChanged() { changedByUser = 0; }

protected:
    int32_t changedByUser = 0;
};

// The changed flag of a quick-control value object, seen through a value
// proxy when value is one; false for any other kind of value.
bool quickValueHasChanged(UValue* value);

class VsParamTypeValue : public UValue
{
    CM_DECLARE_CLASS(VsParamTypeValue, UValue)
public:
    VsParamTypeValue() = default;
    VsParamTypeValue(const VsParamTypeValue&) = default;
    // "Knob" for 0, "Switch" for 1; out untouched for anything else.
    void toString(FString& out) override;
};

class VsParamModeValue : public UValue
{
    CM_DECLARE_CLASS(VsParamModeValue, UValue)
public:
    VsParamModeValue() = default;
    VsParamModeValue(const VsParamModeValue&) = default;
    // "Absolute" for 0, "Relative" for 1; out untouched for anything else.
    void toString(FString& out) override;
};

class VsQuickMenuValue : public UMenuValue
{
    CM_DECLARE_CLASS(VsQuickMenuValue, UMenuValue)
public:
    explicit VsQuickMenuValue(UMenu* menu = nullptr, bool tagMode = true) : UMenuValue(menu, tagMode) {}
    VsQuickMenuValue(const VsQuickMenuValue&) = default;
    // Hands this value to its controller when that is a quick-controls page.
    void prepareMenu() override;
};

/*
 * Keeps a program's bool and the value shown for it in step. Saving, seeding the defaults store
 * and opening the editor start from the bool, not from the bound value; loading writes the bool
 * first and the bound value after it. While an editor is open, presets read and write its working
 * copy alone.
 */
#include "appframework/preferences/gprefboolvalue.h"

#include "base/attributes/fattributes.h"
#include "gui/values/uvalue.h"
#include "io/settings/defaults/fdefaults.h"

CM_DEFINE_CLASS(GPrefBoolValue, GPreferenceValue)

namespace
{

constexpr const char* kStateAttribute = "State";

}  // namespace

GPrefBoolValue::GPrefBoolValue(const char* name, bool* variable)
    : GPreferenceValue(kCheckBox, name, nullptr), variable(variable)
{
    const int32_t state = current() ? 1 : 0;
    getDefaultValue()->setValue(state);
    getValue()->setValue(state);
    getValue()->setController(this, 0, false);
}

void GPrefBoolValue::update(CmObject* subject, int32_t message)
{
    // Unlike in the base class, changes of the default value or of the working copy are dropped
    // here.
    if (subject != getValue() || message != UValue::kChanged)
        return;
    if (getCallback())
        getCallback()(getValue(), 1);
    else if (variable)
        *variable = getValue()->getValue() != 0;
}

bool GPrefBoolValue::writeToAttributes(FAttributes& attributes)
{
    const bool state = getEditValue() ? getEditValue()->getValue() != 0 : current();
    attributes.setInt64(kStateAttribute, state ? 1 : 0);
    return true;
}

bool GPrefBoolValue::readFromAttributes(FAttributes& attributes)
{
    bool state = false;
    if (!attributes.getBool(kStateAttribute, &state))
        return true;
    if (getEditValue())
        getEditValue()->setValue(state ? 1 : 0);
    else
    {
        if (variable)
            *variable = state;
        getValue()->setValue(state ? 1 : 0);
    }
    return true;
}

UView* GPrefBoolValue::createEditor(const FTypes::Rect& rect)
{
    // The base class copies the bound value into the working copy, so it must first show the
    // present bool, which the program may have changed directly.
    getValue()->setValue(current() ? 1 : 0);
    return GPreferenceValue::createEditor(rect);
}

void GPrefBoolValue::setDefaultsLocation(const char* group, const char* key)
{
    // Skips the direct base class, which would seed the store from the bound value. Without a
    // variable the seed is 0.
    GPreference::setDefaultsLocation(group, key);
    if (FDefaults* defaults = defaultsGroupObject())
        defaults->setIntIfAbsent(getDefaultsKey().text(), current() ? 1 : 0);
}

void GPrefBoolValue::saveToFile()
{
    if (FDefaults* defaults = defaultsGroupObject())
        defaults->setInt(getDefaultsKey().text(), current() ? 1 : 0);
}

void GPrefBoolValue::loadFromFile()
{
    FDefaults* defaults = defaultsGroupObject();
    if (!defaults)
        return;
    const bool state = defaults->getInt64(getDefaultsKey().text()) != 0;
    if (variable)
        *variable = state;
    getValue()->setValue(state ? 1 : 0);
}

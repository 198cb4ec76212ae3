/*
 * Holds where a setting is stored and under which key it appears in presets. Both uses share one
 * pair of texts, group and key, so setting a location replaces a preset key and the other way
 * round.
 */
#include "appframework/preferences/gpreference.h"

#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/fdefaults.h"

CM_DEFINE_CLASS(GPreference, GModel)

GPreference::GPreference(const char* name) : GModel(name) {}

GPreference::GPreference(const GPreference& other)
    : GModel(other), sortKey(other.sortKey), defaultsGroup(other.defaultsGroup), defaultsKey(other.defaultsKey),
      touched(other.touched)
{
}

UView* GPreference::createEditor(const FTypes::Rect&)
{
    return nullptr;
}

void GPreference::setDefaultsLocation(const char* group, const char* key)
{
    defaultsGroup.assignCString(group ? group : "");
    defaultsKey.assignCString(key ? key : "");
}

bool GPreference::getPresetKey(FString& out) const
{
    if (defaultsKey.isEmpty())
        return false;
    // Joined without a separator: group "Gui" and key "Zoom" give "GuiZoom".
    out.assignString(defaultsGroup);
    out.appendString(defaultsKey);
    return true;
}

void GPreference::setPresetKey(const char* key)
{
    defaultsGroup.assignCString("");
    defaultsKey.assignCString(key ? key : "");
}

FDefaults* GPreference::defaultsGroupObject() const
{
    // An item set up by setPresetKey has an empty group and so ends here, which keeps it out of
    // the store.
    if (defaultsGroup.isEmpty() || defaultsKey.isEmpty())
        return nullptr;
    FDefaultPool* pool = FDefaultPool::get();
    return pool ? pool->getGroup(defaultsGroup.text(), 0, true) : nullptr;
}

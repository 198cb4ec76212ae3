/*
 * Decides whether an adapter suits a new plug-in instance and runs its function. The caller asks
 * appliesTo first and then calls wrap, which does not repeat the test and gives null when there is
 * no function.
 */
#include "io/components/registry/fpluginwrapper.h"

FPluginWrapper::FPluginWrapper(const char* category, const FUID& interfaceId, WrapFunction function)
    : category(category), interfaceId(interfaceId), function(function)
{
}

FPluginWrapper::FPluginWrapper(const FPluginWrapper& other)
    : CmObject(other), category(other.category), interfaceId(other.interfaceId), function(other.function)
{
}

bool FPluginWrapper::isClass(const char* className) const
{
    return CmObject::isSameName("FPluginWrapper", className);
}

bool FPluginWrapper::isKindOf(const char* className) const
{
    return CmObject::isSameName("FPluginWrapper", className) || CmObject::isKindOf(className);
}

bool FPluginWrapper::answersInterface(FUnknown* object) const
{
    if (!object || !interfaceId.isSet())
        return false;
    void* face = nullptr;
    if (object->queryInterface(interfaceId, &face) != kResultOk || !face)
        return false;
    static_cast<FUnknown*>(face)->release();
    return true;
}

bool FPluginWrapper::appliesTo(const char* componentCategory, FUnknown* object) const
{
    // The category is compared first, so a match needs no query. A null category counts as "",
    // which equals the empty category of a wrapper meant to be chosen by interface.
    if (category.compareCString(componentCategory ? componentCategory : "", 0) == 0)
        return true;
    return answersInterface(object);
}

CmObject* FPluginWrapper::wrap(CmDelegatingUnknown* object, FPluginComponent* component) const
{
    return function ? function(object, component) : nullptr;
}

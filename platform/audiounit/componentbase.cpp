/*
 * Answers the close and version requests for a component object, and looks its description up in
 * the registry through the instance it was built with.
 */
#include "platform/audiounit/componentbase.h"

ComponentBase::ComponentBase(ComponentInstance instance) : instance(instance) {}

ComponentBase::~ComponentBase() = default;

ComponentDescription ComponentBase::GetComponentDescription() const
{
    ComponentDescription description;
    if (instance)
        GetComponentInfo(GetComponentOf(instance), &description, nullptr);
    return description;
}

void ComponentBase::PostConstructor() {}

void ComponentBase::PreDestructor() {}

OSStatus ComponentBase::Version()
{
    return 0;
}

OSStatus ComponentBase::ComponentEntryDispatch(ComponentParameters* parameters, ComponentBase* object)
{
    if (!parameters || !object)
        return kParamErr;
    switch (parameters->what)
    {
        case kComponentCloseSelect:
            // Runs while the object is still whole: inside the base destructor a virtual call
            // would no longer reach the derived class's override.
            object->PreDestructor();
            delete object;
            return noErr;
        case kComponentVersionSelect:
            return object->Version();
        default:
            return kBadComponentSelectorErr;
    }
}

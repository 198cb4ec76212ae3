#pragma once
// The base of every component object: it knows its instance, is told when it
// is fully built and when it is about to go, answers the version request and
// handles the close request. ComponentEntryPoint<Class> is a ready entry
// function for a component whose object is a Class.

#include <cstdint>
#include <new>

#include "platform/audiounit/audiounittypes.h"
#include "platform/audiounit/componentregistry.h"

class ComponentBase
{
public:
    explicit ComponentBase(ComponentInstance instance);
    virtual ~ComponentBase();
    ComponentBase(const ComponentBase&) = delete;
    ComponentBase& operator=(const ComponentBase&) = delete;

    // Null for an object built without an instance (directly, in a test).
    ComponentInstance GetComponentInstance() const { return instance; }
    // The description the instance was opened from; all zero without one.
    ComponentDescription GetComponentDescription() const;

    // Called once by the entry right after construction, and before the
    // object is deleted by the close request.
    virtual void PostConstructor();
    virtual void PreDestructor();
    // The version request's answer. Base: 0.
    virtual OSStatus Version();

    // The close request (PreDestructor, then delete) and the version request;
    // kBadComponentSelectorErr for any other.
    static OSStatus ComponentEntryDispatch(ComponentParameters* parameters, ComponentBase* object);

private:
    ComponentInstance instance;
};

// Turns what escapes from a component's object into a status: an allocation
// failure gives kMemFullErr, a thrown 32-bit status or 16-bit error code its
// value, anything else -1.
template<typename Call>
OSStatus componentCallGuarded(Call&& call)
{
    try
    {
        return call();
    }
    catch (const std::bad_alloc&)
    {
        return kMemFullErr;
    }
    catch (OSStatus status)
    {
        return status;
    }
    catch (int16_t code)
    {
        return code;
    }
    catch (...)
    {
        return -1;
    }
}

// An entry function for a component whose object is a Class built from the
// instance alone: the open request makes the object, runs PostConstructor and
// stores it; every other request goes to Class::ComponentEntryDispatch.
template<class Class>
OSStatus ComponentEntryPoint(ComponentParameters* parameters, void* storage)
{
    if (!parameters)
        return kParamErr;
    return componentCallGuarded(
        [&]() -> OSStatus
        {
            if (parameters->what == kComponentOpenSelect)
            {
                auto* arguments = static_cast<ComponentOpenArguments*>(parameters->arguments);
                if (!arguments)
                    return kParamErr;
                // A class whose allocation operator does not throw yields
                // null when the heap is exhausted.
                Class* object = new Class(arguments->instance);
                if (!object)
                    return kMemFullErr;
                try
                {
                    object->PostConstructor();
                }
                catch (...)
                {
                    delete object;
                    throw;
                }
                SetComponentInstanceStorage(arguments->instance, object);
                return noErr;
            }
            if (!storage)
                return kBadComponentInstanceErr;
            return Class::ComponentEntryDispatch(parameters, static_cast<Class*>(storage));
        });
}

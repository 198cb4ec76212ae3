/*
 * Keeps the registered components and the open instances in two lists under one mutex and takes an
 * instance through its life: open, dispatch, close. Entry functions are called with the mutex
 * released, since they may call back into the registry and would otherwise deadlock. A component's
 * instance count is raised before its entry is asked to open and lowered after a close or a
 * refused open, which keeps the component registered in between.
 */
#include "platform/audiounit/componentregistry.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

struct ComponentRecord
{
    ComponentDescription description;
    std::string name;
    ComponentEntryProc entry = nullptr;
    // Changed only under the registry lock; above zero it blocks UnregisterComponent.
    int32_t openInstances = 0;
};

// The instance holds its entry itself, so a dispatch needs neither the
// registry nor its lock.
struct ComponentInstanceRecord
{
    Component component = nullptr;
    ComponentEntryProc entry = nullptr;
    void* storage = nullptr;
};

namespace
{

struct Registry
{
    std::mutex lock;
    // Each record has its own heap allocation, so the Component pointers handed out stay valid
    // when the vector grows or another component is erased.
    std::vector<std::unique_ptr<ComponentRecord>> components;  // in registration order
    // Not owned here: a record belongs to OpenAComponent until the open succeeds, then lives until
    // CloseComponent deletes it.
    std::vector<ComponentInstance> instances;                  // the open ones

    // Under the lock.
    bool isRegistered(Component component) const
    {
        return std::any_of(components.begin(), components.end(),
                           [component](const std::unique_ptr<ComponentRecord>& c) { return c.get() == component; });
    }
    bool isOpen(ComponentInstance instance) const
    {
        return std::find(instances.begin(), instances.end(), instance) != instances.end();
    }
};

// Lives as long as the process: instances may still be closed from static
// destructors.
Registry& registry()
{
    static Registry* shared = new Registry;
    return *shared;
}

bool matches(uint32_t wanted, uint32_t actual)
{
    return wanted == 0 || wanted == actual;
}

// Only flag bits inside the mask are compared. With mask 3 and wanted flags 1, actual flags 5
// match (5 & 3 is 1) and actual flags 3 do not; a mask of 0 accepts any flags.
bool matches(const ComponentDescription& looking, const ComponentDescription& actual)
{
    return matches(looking.componentType, actual.componentType) &&
           matches(looking.componentSubType, actual.componentSubType) &&
           matches(looking.componentManufacturer, actual.componentManufacturer) &&
           (looking.componentFlags & looking.componentFlagsMask) ==
               (actual.componentFlags & looking.componentFlagsMask);
}

}  // namespace

Component RegisterComponent(const ComponentDescription& description, const char* name, ComponentEntryProc entry)
{
    if (!entry)
        return nullptr;
    auto record = std::make_unique<ComponentRecord>();
    record->description = description;
    record->name = name ? name : "";
    record->entry = entry;
    Registry& shared = registry();
    std::lock_guard<std::mutex> guard(shared.lock);
    shared.components.push_back(std::move(record));
    return shared.components.back().get();
}

OSStatus UnregisterComponent(Component component)
{
    Registry& shared = registry();
    std::lock_guard<std::mutex> guard(shared.lock);
    auto found = std::find_if(shared.components.begin(), shared.components.end(),
                              [component](const std::unique_ptr<ComponentRecord>& c) { return c.get() == component; });
    if (found == shared.components.end())
        return kInvalidComponentErr;
    if ((*found)->openInstances > 0)
        return kValidInstancesExistErr;
    shared.components.erase(found);
    return noErr;
}

Component FindNextComponent(Component previous, const ComponentDescription* looking)
{
    Registry& shared = registry();
    std::lock_guard<std::mutex> guard(shared.lock);
    auto next = shared.components.begin();
    if (previous)
    {
        // The walk resumes from previous's place in the list, so a previous that has been
        // unregistered meanwhile ends it with null instead of starting over.
        next = std::find_if(shared.components.begin(), shared.components.end(),
                            [previous](const std::unique_ptr<ComponentRecord>& c) { return c.get() == previous; });
        if (next == shared.components.end())
            return nullptr;
        ++next;
    }
    for (; next != shared.components.end(); ++next)
    {
        if (!looking || matches(*looking, (*next)->description))
            return next->get();
    }
    return nullptr;
}

OSStatus GetComponentInfo(Component component, ComponentDescription* description, std::string* name)
{
    Registry& shared = registry();
    std::lock_guard<std::mutex> guard(shared.lock);
    if (!shared.isRegistered(component))
        return kInvalidComponentErr;
    if (description)
        *description = component->description;
    if (name)
        *name = component->name;
    return noErr;
}

int32_t CountOpenInstances(Component component)
{
    Registry& shared = registry();
    std::lock_guard<std::mutex> guard(shared.lock);
    return shared.isRegistered(component) ? component->openInstances : 0;
}

OSStatus OpenAComponent(Component component, ComponentInstance* instance)
{
    if (!instance)
        return kParamErr;
    *instance = nullptr;
    Registry& shared = registry();
    auto record = std::make_unique<ComponentInstanceRecord>();
    {
        std::lock_guard<std::mutex> guard(shared.lock);
        if (!shared.isRegistered(component))
            return kInvalidComponentErr;
        record->component = component;
        record->entry = component->entry;
        // Counted before the entry runs, so the component cannot go away
        // while its object is being built.
        ++component->openInstances;
        shared.instances.push_back(record.get());
    }
    ComponentOpenArguments arguments{record.get()};
    ComponentParameters request{kComponentOpenSelect, &arguments};
    // Storage is null because no object exists yet; the entry attaches one through the instance in
    // the arguments. A constructor may ask for its component's description here, which locks the
    // same mutex.
    OSStatus status = record->entry(&request, nullptr);
    if (status == noErr)
    {
        *instance = record.release();
        return noErr;
    }
    // A refused open takes back both the count and the listing. The record itself is freed on
    // return, after its pointer has left the list.
    std::lock_guard<std::mutex> guard(shared.lock);
    --component->openInstances;
    shared.instances.erase(std::find(shared.instances.begin(), shared.instances.end(), record.get()));
    return status;
}

OSStatus CloseComponent(ComponentInstance instance)
{
    Registry& shared = registry();
    {
        std::lock_guard<std::mutex> guard(shared.lock);
        if (!instance || !shared.isOpen(instance))
            return kBadComponentInstanceErr;
    }
    ComponentParameters request{kComponentCloseSelect, nullptr};
    // The instance is still listed and counted while the entry runs, so the object can look up its
    // component during teardown and that component cannot be unregistered under it.
    OSStatus status = instance->entry(&request, instance->storage);
    std::lock_guard<std::mutex> guard(shared.lock);
    // The component is reached through the instance, so this has to come before the delete.
    --instance->component->openInstances;
    shared.instances.erase(std::find(shared.instances.begin(), shared.instances.end(), instance));
    delete instance;
    return status;
}

Component GetComponentOf(ComponentInstance instance)
{
    return instance ? instance->component : nullptr;
}

void* GetComponentInstanceStorage(ComponentInstance instance)
{
    return instance ? instance->storage : nullptr;
}

void SetComponentInstanceStorage(ComponentInstance instance, void* storage)
{
    if (instance)
        instance->storage = storage;
}

OSStatus CallComponentDispatch(ComponentInstance instance, ComponentParameters* parameters)
{
    // Only null is caught: checking that the instance is open would need the lock. The caller must
    // not dispatch to a closed instance, nor close one while a dispatch is running.
    if (!instance || !parameters)
        return kBadComponentInstanceErr;
    return instance->entry(parameters, instance->storage);
}

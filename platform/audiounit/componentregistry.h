#pragma once
// The Audio Unit component model in process: a registry of component entries
// (description, name, entry function), component instances with their
// storage, and the call that hands a request to an instance's entry.
//
// An entry function receives every request of its instances: the open
// request (kComponentOpenSelect, arguments a ComponentOpenArguments) builds
// the instance's object and stores it as the instance storage; every other
// request arrives with that storage, the close request last. The registry
// never looks inside the storage.
//
// Registering, finding, opening and closing are safe from any thread (one
// registry lock). Dispatching a request takes no lock and allocates nothing:
// an instance holds its entry directly, so render and MIDI requests reach the
// object at once; a component is not unregistered while it has instances.
//
// The framework's own component registry (base/components/) is a different
// thing: this one only stands in for the platform's component manager.

#include <cstdint>
#include <string>

#include "platform/audiounit/audiounittypes.h"

struct ComponentRecord;
using Component = ComponentRecord*;
struct ComponentInstanceRecord;
using ComponentInstance = ComponentInstanceRecord*;

inline constexpr OSStatus kValidInstancesExistErr = -3001;

// Request selectors; the ones of the Audio Unit calls are in audiounitcalls.h.
inline constexpr int16_t kComponentOpenSelect = -1;
inline constexpr int16_t kComponentCloseSelect = -2;
inline constexpr int16_t kComponentVersionSelect = -3;

// One request: the selector and a pointer to its argument record (null when
// it has none).
struct ComponentParameters
{
    int16_t what = 0;
    void* arguments = nullptr;
};

struct ComponentOpenArguments
{
    ComponentInstance instance = nullptr;
};

using ComponentEntryProc = OSStatus (*)(ComponentParameters* parameters, void* storage);

// Adds a component; null when entry is null. The name may be null (empty).
Component RegisterComponent(const ComponentDescription& description, const char* name, ComponentEntryProc entry);
// Removes a component: kValidInstancesExistErr while it has open instances,
// kInvalidComponentErr when it is not registered.
OSStatus UnregisterComponent(Component component);

// The next registered component after previous (null: the first) whose
// description matches looking in every non-zero field (null matches all);
// flags match where componentFlagsMask has bits. Null when there is none.
Component FindNextComponent(Component previous, const ComponentDescription* looking);
// The description and name of a registered component (either output may be
// null); kInvalidComponentErr when it is not registered.
OSStatus GetComponentInfo(Component component, ComponentDescription* description, std::string* name);
int32_t CountOpenInstances(Component component);

// Makes an instance and sends it the open request. On noErr the instance is
// stored into *instance; otherwise the instance is gone and *instance is null.
OSStatus OpenAComponent(Component component, ComponentInstance* instance);
// Sends the close request and frees the instance, whatever the entry answered;
// returns the entry's status (kBadComponentInstanceErr for an unknown one).
OSStatus CloseComponent(ComponentInstance instance);

// The component an instance was opened from, and its storage.
Component GetComponentOf(ComponentInstance instance);
void* GetComponentInstanceStorage(ComponentInstance instance);
void SetComponentInstanceStorage(ComponentInstance instance, void* storage);

// Hands the request to the instance's entry with its storage;
// kBadComponentInstanceErr for a null instance or request.
OSStatus CallComponentDispatch(ComponentInstance instance, ComponentParameters* parameters);

#pragma once
// The parameter-listener service: listeners register for parameters of
// units, and AUParameterSet writes a parameter into its unit (through the
// unit's set-parameter request) and tells every listener registered for it,
// except the sending one. Listeners are told at once, on the calling thread,
// outside the service's lock, so a listener may set parameters itself.
//
// The service is for the main thread's work (editors, automation); it takes
// a lock and is not meant for the audio thread.

#include <cstdint>

#include "platform/audiounit/audiounittypes.h"
#include "platform/audiounit/componentregistry.h"

// One parameter of one unit.
struct AudioUnitParameter
{
    ComponentInstance audioUnit = nullptr;
    AudioUnitParameterID parameterID = 0;
    AudioUnitScope scope = 0;
    AudioUnitElement element = 0;
};

// A parameterID of kAUParameterListener_AnyParameter listens to every
// parameter of the unit (any scope and element).
inline constexpr AudioUnitParameterID kAUParameterListener_AnyParameter = 0xFFFFFFFF;

struct AUParameterListener;
using AUParameterListenerRef = AUParameterListener*;

// object is the value given when the parameter was added.
using AUParameterListenerProc = void (*)(void* refCon, void* object, const AudioUnitParameter* parameter, float value);

// A new listener calling proc with refCon; kParamErr for a null proc or out.
OSStatus AUListenerCreate(AUParameterListenerProc proc, void* refCon, AUParameterListenerRef* listener);
// Removes the listener with all its registrations.
OSStatus AUListenerDispose(AUParameterListenerRef listener);
// Registers the listener for a parameter, with an object passed back to it.
OSStatus AUListenerAddParameter(AUParameterListenerRef listener, void* object, const AudioUnitParameter* parameter);
// Removes the registrations of the listener for that object and parameter.
OSStatus AUListenerRemoveParameter(AUParameterListenerRef listener, void* object, const AudioUnitParameter* parameter);

// Sets the parameter on its unit; when the unit accepted it, tells every
// listener registered for it except sendingListener (which may be null), and
// answers the unit's status.
OSStatus AUParameterSet(AUParameterListenerRef sendingListener, void* sendingObject,
                        const AudioUnitParameter* parameter, float value, uint32_t bufferOffsetFrames);

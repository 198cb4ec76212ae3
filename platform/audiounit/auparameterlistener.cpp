/*
 * Keeps listeners and their registrations in one process-wide table behind a mutex and passes
 * accepted parameter changes on to those registered for them. The table owns the listeners;
 * callers hold raw pointers, which adding, removing and disposing look up before use. A set goes
 * to the unit first, then copies the matching callbacks under the lock and runs them after
 * releasing it, in the order they were registered.
 */
#include "platform/audiounit/auparameterlistener.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audiounit/audiounitcalls.h"

struct AUParameterListener
{
    AUParameterListenerProc proc = nullptr;
    void* refCon = nullptr;
};

namespace
{

struct Registration
{
    AUParameterListenerRef listener;
    void* object;
    AudioUnitParameter parameter;
};

struct Service
{
    std::mutex lock;
    std::vector<std::unique_ptr<AUParameterListener>> listeners;
    std::vector<Registration> registrations;

    // Under the lock.
    bool isListener(AUParameterListenerRef listener) const
    {
        // Compares addresses only, so null or a disposed listener gives false without being read.
        return std::any_of(listeners.begin(), listeners.end(),
                           [listener](const std::unique_ptr<AUParameterListener>& l) { return l.get() == listener; });
    }
};

Service& service()
{
    // Never deleted, so a call from a static destructor still finds the table and its mutex.
    static Service* shared = new Service;
    return *shared;
}

bool sameParameter(const AudioUnitParameter& a, const AudioUnitParameter& b)
{
    return a.audioUnit == b.audioUnit && a.parameterID == b.parameterID && a.scope == b.scope && a.element == b.element;
}

// A registration for parameter 3, scope 0, element 0 does not hear a change of parameter 3 on
// element 1, while one for any parameter of the same unit does.
bool listensTo(const AudioUnitParameter& registered, const AudioUnitParameter& changed)
{
    if (registered.audioUnit != changed.audioUnit)
        return false;
    return registered.parameterID == kAUParameterListener_AnyParameter || sameParameter(registered, changed);
}

}  // namespace

OSStatus AUListenerCreate(AUParameterListenerProc proc, void* refCon, AUParameterListenerRef* listener)
{
    if (!proc || !listener)
        return kParamErr;
    auto created = std::make_unique<AUParameterListener>();
    created->proc = proc;
    created->refCon = refCon;
    Service& shared = service();
    std::lock_guard<std::mutex> guard(shared.lock);
    *listener = created.get();
    shared.listeners.push_back(std::move(created));
    return noErr;
}

OSStatus AUListenerDispose(AUParameterListenerRef listener)
{
    Service& shared = service();
    std::lock_guard<std::mutex> guard(shared.lock);
    if (!shared.isListener(listener))
        return kParamErr;
    // Registrations hold raw listener pointers that AUParameterSet follows, so they go in the same
    // locked step as the listener.
    std::erase_if(shared.registrations, [listener](const Registration& r) { return r.listener == listener; });
    std::erase_if(shared.listeners,
                  [listener](const std::unique_ptr<AUParameterListener>& l) { return l.get() == listener; });
    return noErr;
}

OSStatus AUListenerAddParameter(AUParameterListenerRef listener, void* object, const AudioUnitParameter* parameter)
{
    if (!parameter)
        return kParamErr;
    Service& shared = service();
    std::lock_guard<std::mutex> guard(shared.lock);
    if (!shared.isListener(listener))
        return kParamErr;
    // Duplicates are kept: the same object and parameter added twice brings two calls per change.
    shared.registrations.push_back({listener, object, *parameter});
    return noErr;
}

OSStatus AUListenerRemoveParameter(AUParameterListenerRef listener, void* object, const AudioUnitParameter* parameter)
{
    if (!parameter)
        return kParamErr;
    Service& shared = service();
    std::lock_guard<std::mutex> guard(shared.lock);
    if (!shared.isListener(listener))
        return kParamErr;
    // An exact comparison, not listensTo: removing parameter 5 leaves a registration for any
    // parameter in place. Duplicates go together, and finding nothing is still noErr.
    std::erase_if(shared.registrations, [&](const Registration& r)
                  { return r.listener == listener && r.object == object && sameParameter(r.parameter, *parameter); });
    return noErr;
}

OSStatus AUParameterSet(AUParameterListenerRef sendingListener, void*, const AudioUnitParameter* parameter, float value,
                        uint32_t bufferOffsetFrames)
{
    if (!parameter)
        return kParamErr;
    const OSStatus status = AudioUnitSetParameter(parameter->audioUnit, parameter->parameterID, parameter->scope,
                                                  parameter->element, value, bufferOffsetFrames);
    if (status != noErr)
        return status;

    // Told outside the lock: a listener may set parameters or dispose of
    // listeners while it is told.
    struct Call
    {
        AUParameterListenerProc proc;
        void* refCon;
        void* object;
    };
    // Holds copies, because a callback may dispose of a listener still due to be called;
    // registrations added or removed by callbacks count from the next set.
    std::vector<Call> calls;
    {
        Service& shared = service();
        std::lock_guard<std::mutex> guard(shared.lock);
        for (const Registration& registration : shared.registrations)
        {
            // Skips the sender's registrations for every object, not just one. A null sender skips
            // nobody, since registered listeners are never null.
            if (registration.listener != sendingListener && listensTo(registration.parameter, *parameter))
                calls.push_back({registration.listener->proc, registration.listener->refCon, registration.object});
        }
    }
    for (const Call& call : calls)
        call.proc(call.refCon, call.object, parameter, value);
    return noErr;
}

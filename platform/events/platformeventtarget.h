#pragma once
// PlatformEventTarget: a chain of event handlers on one target (the
// application, the dispatcher, a window). The handler installed last is
// asked first; a handler answers kPlatformEventNotHandled to pass the event
// on, or anything else to end the walk with that answer. A handler may ask the
// rest of the chain first (callNext) and keep or replace its answer; the walk
// then ends with the handler's own answer.
//
// A target with a parent (a window's is the application) hands an event
// that its own chain left unhandled on to the parent.
//
// GUI thread only.

#include <cstdint>
#include <vector>

#include "platform/events/platformevent.h"

class PlatformEventTarget;

// What a handler gets to reach the rest of its chain.
class PlatformHandlerCall
{
public:
    // The answer of the handlers after the current one (and of the parent
    // target when none of them handles it).
    int32_t callNext(PlatformEvent& event);

private:
    friend class PlatformEventTarget;
    PlatformHandlerCall(PlatformEventTarget& target, uint64_t afterId) : target(target), afterId(afterId) {}

    PlatformEventTarget& target;
    uint64_t afterId;
    bool calledNext = false;
};

using PlatformEventHandler = int32_t (*)(PlatformHandlerCall& call, PlatformEvent& event, void* userData);

class PlatformEventTarget
{
public:
    explicit PlatformEventTarget(PlatformEventTarget* parent = nullptr) : parent(parent) {}
    PlatformEventTarget(const PlatformEventTarget&) = delete;
    PlatformEventTarget& operator=(const PlatformEventTarget&) = delete;

    // Installs a handler for the listed types; an empty list takes every
    // event. Returns the handler's reference (never 0).
    uint64_t installHandler(PlatformEventHandler handler, const std::vector<PlatformEventType>& types, void* userData);
    // False for an unknown reference. Safe from inside a handler.
    bool removeHandler(uint64_t handlerRef);
    // Widens or narrows the types an installed handler takes; false for an
    // unknown reference. A type already there is not added twice; removing
    // every type it has is refused (false, nothing changes), since a handler
    // without types takes every event.
    bool addHandlerTypes(uint64_t handlerRef, const std::vector<PlatformEventType>& types);
    bool removeHandlerTypes(uint64_t handlerRef, const std::vector<PlatformEventType>& types);
    void removeAllHandlers();
    int32_t countHandlers() const { return int32_t(handlers.size()); }
    // True when the installed handler takes the type by name in its list
    // (false for an unknown reference).
    bool handlesType(uint64_t handlerRef, const PlatformEventType& type) const;

    // Walks the chain (and the parents' chains); kPlatformEventNotHandled when
    // nobody handled the event.
    int32_t send(PlatformEvent& event);

    PlatformEventTarget* getParent() const { return parent; }
    void setParent(PlatformEventTarget* newParent) { parent = newParent; }

    // Runs release(data) once no handler walk of any target is running
    // (at once when none is): the owner of a target, or of a view with a
    // target, that goes while one of its events is delivered is freed
    // after the delivery, never under a running walk.
    static void afterDelivery(void (*release)(void*), void* data);
    static bool isDelivering() { return deliveryDepth > 0; }

    // The one application target and the dispatcher target.
    static PlatformEventTarget& application();
    static PlatformEventTarget& dispatcher();

private:
    friend class PlatformHandlerCall;

    struct Entry
    {
        uint64_t id = 0;
        PlatformEventHandler handler = nullptr;
        std::vector<PlatformEventType> types;
        void* userData = nullptr;

        bool takes(const PlatformEvent& event) const;
    };

    // The walk from the newest handler older than afterId (0: the newest).
    int32_t sendFrom(PlatformEvent& event, uint64_t afterId);

    // The walk itself; sendFrom counts it as a delivery.
    int32_t walk(PlatformEvent& event, uint64_t afterId);

    static int32_t deliveryDepth;

    PlatformEventTarget* parent;
    std::vector<Entry> handlers;  // oldest first
    uint64_t nextId = 1;
};

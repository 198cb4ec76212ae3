/*
 * Keeps a target's handlers in installation order and offers an event to them newest first until
 * one answers, then falls back to the parent target. A plain send starts at the newest handler,
 * while callNext starts a nested walk below the calling handler's id. Both go through sendFrom,
 * which counts running walks in one depth shared by all targets, and releases parked by
 * afterDelivery run when that depth returns to zero. A place in the chain is an id, not an
 * iterator, so handlers may change the chain during a walk.
 */
#include "platform/events/platformeventtarget.h"

#include <algorithm>

int32_t PlatformHandlerCall::callNext(PlatformEvent& event)
{
    // Tells walk() to stop with this handler's own answer, even kPlatformEventNotHandled; without
    // it the older handlers would be asked a second time.
    calledNext = true;
    return target.sendFrom(event, afterId);
}

bool PlatformEventTarget::Entry::takes(const PlatformEvent& event) const
{
    return types.empty() ||
           std::any_of(types.begin(), types.end(), [&event](const PlatformEventType& type) { return event.is(type); });
}

uint64_t PlatformEventTarget::installHandler(PlatformEventHandler handler, const std::vector<PlatformEventType>& types,
                                             void* userData)
{
    // Ids are not reused after a removal, so an old reference cannot name a later handler. They
    // start at 1, which leaves 0 free to mean "from the newest" in sendFrom.
    const uint64_t id = nextId++;
    handlers.push_back(Entry{id, handler, types, userData});
    return id;
}

bool PlatformEventTarget::removeHandler(uint64_t handlerRef)
{
    auto found = std::find_if(handlers.begin(), handlers.end(),
                              [handlerRef](const Entry& entry) { return entry.id == handlerRef; });
    if (found == handlers.end())
        return false;
    handlers.erase(found);
    return true;
}

bool PlatformEventTarget::addHandlerTypes(uint64_t handlerRef, const std::vector<PlatformEventType>& types)
{
    auto found = std::find_if(handlers.begin(), handlers.end(),
                              [handlerRef](const Entry& entry) { return entry.id == handlerRef; });
    if (found == handlers.end())
        return false;
    for (const PlatformEventType& added : types)
        if (std::none_of(found->types.begin(), found->types.end(),
                         [&added](const PlatformEventType& known)
                         { return known.eventClass == added.eventClass && known.kind == added.kind; }))
            found->types.push_back(added);
    return true;
}

bool PlatformEventTarget::removeHandlerTypes(uint64_t handlerRef, const std::vector<PlatformEventType>& types)
{
    auto found = std::find_if(handlers.begin(), handlers.end(),
                              [handlerRef](const Entry& entry) { return entry.id == handlerRef; });
    if (found == handlers.end())
        return false;
    // Matches by class and kind. From a list of A and B, removing A and C leaves B, while removing
    // A and B is refused. A list that is already empty is refused too, as all_of holds for it.
    const auto listed = [&types](const PlatformEventType& known)
    {
        return std::any_of(types.begin(), types.end(),
                           [&known](const PlatformEventType& removed)
                           { return known.eventClass == removed.eventClass && known.kind == removed.kind; });
    };
    // An empty list would take every event.
    if (std::all_of(found->types.begin(), found->types.end(), listed))
        return false;
    std::erase_if(found->types, listed);
    return true;
}

bool PlatformEventTarget::handlesType(uint64_t handlerRef, const PlatformEventType& type) const
{
    auto found = std::find_if(handlers.begin(), handlers.end(),
                              [handlerRef](const Entry& entry) { return entry.id == handlerRef; });
    return found != handlers.end() &&
           std::any_of(found->types.begin(), found->types.end(),
                       [&type](const PlatformEventType& listed)
                       { return listed.eventClass == type.eventClass && listed.kind == type.kind; });
}

void PlatformEventTarget::removeAllHandlers()
{
    handlers.clear();
}

int32_t PlatformEventTarget::send(PlatformEvent& event)
{
    return sendFrom(event, 0);
}

// Counts nested walks as well: handlers reached through callNext from an outermost walk run at
// depth 2.
int32_t PlatformEventTarget::deliveryDepth = 0;

namespace
{

struct Release
{
    void (*function)(void*);
    void* data;
};

std::vector<Release>& pendingReleases()
{
    static std::vector<Release> list;
    return list;
}

}  // namespace

void PlatformEventTarget::afterDelivery(void (*release)(void*), void* data)
{
    if (release == nullptr)
        return;
    if (deliveryDepth == 0)
        release(data);
    else
        pendingReleases().push_back({release, data});
}

int32_t PlatformEventTarget::sendFrom(PlatformEvent& event, uint64_t afterId)
{
    const auto endDelivery = []
    {
        // Only the end of the outermost walk gets past this; a nested one going from 2 to 1 leaves
        // the parked releases waiting.
        if (--deliveryDepth != 0)
            return;
        // A release may deliver events of its own (and park more).
        while (!pendingReleases().empty())
        {
            // Copied and erased before the call: the release may grow the list, or start a walk
            // whose own end drains it, and an entry still queued would then run twice.
            const Release next = pendingReleases().front();
            pendingReleases().erase(pendingReleases().begin());
            next.function(next.data);
        }
    };
    ++deliveryDepth;
    int32_t answer;
    try
    {
        answer = walk(event, afterId);
    }
    catch (...)
    {
        // A handler that throws ends the delivery too: left counted, every
        // later release would wait for a walk that never ends.
        endDelivery();
        throw;
    }
    // A release may free this very target, so after this only the local answer is used.
    endDelivery();
    return answer;
}

// With handlers 1, 2 and 3 all taking the event, the search finds 3, then 2, then 1. One installed
// meanwhile gets id 4 and is not asked in this walk; a removed one is simply no longer found.
int32_t PlatformEventTarget::walk(PlatformEvent& event, uint64_t afterId)
{
    // Ids grow with installation, so "older than afterId" is "smaller id".
    // The chain is searched afresh for each step: handlers may install and
    // remove handlers while they run.
    uint64_t below = afterId == 0 ? UINT64_MAX : afterId;
    for (;;)
    {
        const Entry* next = nullptr;
        for (auto it = handlers.rbegin(); it != handlers.rend(); ++it)
        {
            if (it->id < below && it->takes(event))
            {
                next = &*it;
                break;
            }
        }
        if (!next)
            break;
        // Copied out because the handler may install or remove handlers, which can move or destroy
        // the entry that next points to.
        PlatformEventHandler handler = next->handler;
        void* userData = next->userData;
        below = next->id;
        PlatformHandlerCall call(*this, below);
        const int32_t answer = handler(call, event, userData);
        if (answer != kPlatformEventNotHandled || call.calledNext)
            return answer;
    }
    return parent ? parent->send(event) : kPlatformEventNotHandled;
}

PlatformEventTarget& PlatformEventTarget::application()
{
    static PlatformEventTarget target;
    return target;
}

PlatformEventTarget& PlatformEventTarget::dispatcher()
{
    static PlatformEventTarget target;
    return target;
}

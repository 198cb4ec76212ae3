/*
 * Moves messages from senders to receivers, at once or through two queues. post() wraps a message
 * in an FPostedMessage on the posted queue; dispatchPosted() shifts that queue into delivery and
 * hands the entries one by one to deliver(). The calls by name and by id look receivers up under
 * the receivers lock, then either run the handlers after giving it up or go through post(). An
 * entry taken out for good is released by whoever took it, and its message with it.
 */
#include "base/messaging/fmessenger.h"

#include <vector>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/hostclasses/fhostclasses.h"
#include "base/hostclasses/fhostclassregistrar.h"
#include "base/messaging/fmessage.h"
#include "base/messaging/fmessageforwarder.h"
#include "base/messaging/fpostedmessage.h"
#include "base/messaging/imessagetarget.h"
#include "base/text/cmstring.h"
#include "base/threads/sync/fmutex.h"

CM_DEFINE_CLASS(FMessenger, CmObject)

constinit const FUID IMessenger::iid(0xC3BB1A7E, 0x4A0042AB, 0x95143F8E, 0x6042499D);
constinit const FUID IMessageTarget::iid(0x47082185, 0x6D5D4217, 0x928DE11D, 0xB0418A03);

namespace
{

constinit std::atomic<bool> globalReleased{false};
constinit std::atomic<FMessageForwarder*> forwarder{nullptr};

// The program's messenger, built on first use.
FMessenger& programMessenger()
{
    static FMessenger messenger;
    return messenger;
}

// Builds the program's messenger while the program loads, so that its
// address is valid from then on.
[[maybe_unused]] const bool programMessengerBuilt = (programMessenger(), true);

// Components reach the program's messenger by IMessenger's identifier; null
// after application shut-down. The messenger is not reference counted.
FUnknown* messengerFace()
{
    FMessenger* messenger = FMessenger::getGlobal();
    return messenger ? static_cast<IMessenger*>(messenger) : nullptr;
}

void registerMessengerClass()
{
    FHostClasses::addClass(IMessenger::iid, &messengerFace);
}

FHostClassRegistrar messengerRegistrar(&registerMessengerClass);

// The place of a removed id group: the id keeps its number but has no list.
class FRemovedGroup : public CmObject
{
};

// Releases every entry of a queue (the queues hold them in mode 0).
void releaseEntries(CmQueue& queue)
{
    while (CmObject* entry = queue.dequeue())
        entry->release();
}

}  // namespace

FMessenger::FMessenger()
{
    initRecursiveMutex(&queueLock, "FLock");
    initRecursiveMutex(&dispatchLock, "FLock");
    initRecursiveMutex(&receiversLock, "FLock");
}

// The mutexes are initialised afresh, since a copied pthread mutex must not be used. The
// dictionary, queues, flags and group list start from their member initialisers and take nothing
// from the other messenger.
FMessenger::FMessenger(const FMessenger& other) : CmObject(other), IMessenger()
{
    initRecursiveMutex(&queueLock, "FLock");
    initRecursiveMutex(&dispatchLock, "FLock");
    initRecursiveMutex(&receiversLock, "FLock");
}

FMessenger::~FMessenger()
{
    // The locks go last, because releasing queued messages may run destructors that call back into
    // the messenger.
    releaseAll();
    destroyMutex(&queueLock);
    destroyMutex(&dispatchLock);
    destroyMutex(&receiversLock);
}

void FMessenger::releaseAll()
{
    if (idGroups)
        idGroups->release();
    idGroups = nullptr;
    // Mode 0: the keys are the messenger's and released here; the receivers
    // are not.
    std::vector<CmObject*> keys;
    // The keys are collected first and released only after removeAll(), so the dictionary never
    // holds a key that is already gone.
    CmIterator* it = names.newIterator();
    for (; !it->isDone(); it->next())
        keys.push_back(static_cast<CmAssociation*>(it->current())->getKey());
    delete it;
    names.removeAll();
    for (CmObject* key : keys)
        key->release();
    releaseEntries(delivery);
    releaseEntries(posted);
}

int32_t FMessenger::queryInterface(const FUID& iid, void** object)
{
    if (object && iid == IMessenger::iid)
    {
        *object = static_cast<IMessenger*>(this);
        return kResultOk;
    }
    return CmObject::queryInterface(iid, object);
}

// ----- IMessenger ------------------------------------------------------------

int32_t FMessenger::sendMessage(IMessageTarget* target, IMessage* message)
{
    return target ? target->receiveMessage(message) : kResultFalse;
}

void FMessenger::postMessage(FUnknown* receiver, FUnknown* message)
{
    if (FMessage* m = FMessage::fromUnknown(message))
        post(receiver, m, false);
}

void FMessenger::cancelPostedMessages(FUnknown* receiver, FUnknown* message)
{
    // A null from fromUnknown() switches the name filter off, so all of the receiver's queued
    // messages are then cancelled.
    cancelPostedForObject(receiver, FMessage::fromUnknown(message));
}

bool FMessenger::hasPostedMessages(FUnknown* receiver)
{
    return hasPosted(receiver);
}

// ----- direct ----------------------------------------------------------------

int32_t FMessenger::sendTo(CmObject* receiver, FMessage* message)
{
    return receiver ? receiver->handleMessage(message) : 0;
}

void FMessenger::post(FUnknown* receiver, FMessage* message, bool dropDuplicate)
{
    if (!message)
        return;
    // Starts out true for a null receiver, so such a post skips the queue and ends in the release
    // below.
    bool dropped = !receiver;
    if (receiver)
    {
        FMutexLock lock(&queueLock);
        if (dropDuplicate)
        {
            for (const CmLinkedList::Node* node = posted.getHead(); node; node = node->next)
            {
                auto* entry = static_cast<FPostedMessage*>(node->element);
                if (entry->getReceiver() == receiver && entry->getMessage()->isName(message->getName()))
                {
                    dropped = true;
                    break;
                }
            }
        }
        if (!dropped)
            posted.enqueue(new FPostedMessage(message, receiver));
    }
    // Outside the queue lock: releasing a message may release objects whose
    // destructors talk to the messenger.
    if (dropped)
        message->release();
}

void FMessenger::dispatchPosted()
{
    // Tested before the skip flag, so a skip asked for while blocked is still pending once
    // dispatching is allowed again.
    if (blockedFlag.load(std::memory_order_relaxed))
        return;
    // Reads and clears in one step: however often a skip was asked for, it swallows one call, even
    // one that would find nothing queued.
    if (skipNextFlag.exchange(false, std::memory_order_relaxed))
        return;
    {
        // With nothing posted, the call returns here instead of waiting for the dispatch lock,
        // which another thread's pass may hold for long.
        FMutexLock lock(&queueLock);
        if (posted.isEmpty())
            return;
    }
    FMutexLock pass(&dispatchLock);
    {
        FMutexLock lock(&queueLock);
        while (CmObject* entry = posted.dequeue())
            delivery.enqueue(entry);
    }
    // An entry leaves the queue before its handler runs, so a cancellation from inside that
    // handler cannot release the message in use. With A, B and C in the pass, if A's handler posts
    // D and dispatches again, the inner call appends D and delivers B, C and D; this loop then
    // finds the queue empty.
    while (CmObject* entry = delivery.dequeue())
    {
        deliver(static_cast<FPostedMessage*>(entry));
        entry->release();
    }
}

void FMessenger::deliver(FPostedMessage* entry)
{
    FUnknown* receiver = entry->getReceiver();
    FMessage* message = entry->getMessage();
    void* self = nullptr;
    // The CmObject road comes first and ends the delivery, so an object that also offers
    // IMessageTarget gets the message once.
    if (receiver->queryInterface(FUID(), &self) == kResultOk && self &&
        static_cast<CmObject*>(self)->isKindOf("CmObject"))
    {
        static_cast<CmObject*>(self)->handleMessage(message);
        return;
    }
    void* face = nullptr;
    if (receiver->queryInterface(IMessageTarget::iid, &face) == kResultOk && face)
    {
        auto* target = static_cast<IMessageTarget*>(face);
        target->receiveMessage(message->asIMessage());
        target->release();
    }
}

void FMessenger::skipNextDispatch()
{
    skipNextFlag.store(true, std::memory_order_relaxed);
}

void FMessenger::cancelSkipNextDispatch()
{
    skipNextFlag.store(false, std::memory_order_relaxed);
}

bool FMessenger::setBlocked(bool blocked)
{
    return blockedFlag.exchange(blocked, std::memory_order_relaxed);
}

// A count rather than a flag, since loops nest: when a modal loop inside the event loop ends, it
// falls from 2 to 1 and isLoopRunning() stays true.
void FMessenger::enterLoop()
{
    runningLoops.fetch_add(1, std::memory_order_acq_rel);
}

void FMessenger::leaveLoop()
{
    runningLoops.fetch_sub(1, std::memory_order_acq_rel);
}

// Empties the queue, sorting each entry into taken or kept, then refills it from kept. With
// entries for R, S and R and a cancel for R, taken gets the first and third and the queue is left
// with S. A null message matches on the receiver alone. The caller holds the locks that guard the
// queue.
void FMessenger::extract(CmQueue& queue, FUnknown* receiver, FMessage* message, CmQueue& taken)
{
    CmQueue kept;
    while (CmObject* element = queue.dequeue())
    {
        auto* entry = static_cast<FPostedMessage*>(element);
        const bool match =
            entry->getReceiver() == receiver && (!message || entry->getMessage()->isName(message->getName()));
        (match ? taken : kept).enqueue(entry);
    }
    while (CmObject* element = kept.dequeue())
        queue.enqueue(element);
}

void FMessenger::cancelPostedForObject(FUnknown* receiver, FMessage* message)
{
    CmQueue taken;
    {
        // Both locks are needed, as an entry may sit in either queue. The dispatch lock is
        // recursive, so a handler can cancel entries still ahead of it in its own pass.
        FMutexLock pass(&dispatchLock);
        FMutexLock lock(&queueLock);
        extract(posted, receiver, message, taken);
        extract(delivery, receiver, message, taken);
    }
    // Released outside the locks, as in post().
    releaseEntries(taken);
}

void FMessenger::discardPosted()
{
    CmQueue taken;
    {
        // The dispatch lock is left alone: a running pass is not waited for, and entries already
        // moved to delivery stay there.
        FMutexLock lock(&queueLock);
        while (CmObject* entry = posted.dequeue())
            taken.enqueue(entry);
    }
    skipNextFlag.store(false, std::memory_order_relaxed);
    // Released outside the lock, as in post().
    releaseEntries(taken);
}

bool FMessenger::holdsEntryFor(const CmQueue& queue, FUnknown* receiver)
{
    for (const CmLinkedList::Node* node = queue.getHead(); node; node = node->next)
        if (static_cast<FPostedMessage*>(node->element)->getReceiver() == receiver)
            return true;
    return false;
}

bool FMessenger::hasPosted(FUnknown* receiver)
{
    // A handler asking during its own pass sees only the entries after its own, which has already
    // left the queue.
    FMutexLock pass(&dispatchLock);
    FMutexLock lock(&queueLock);
    if (!receiver)
        return !posted.isEmpty();
    return holdsEntryFor(posted, receiver) || holdsEntryFor(delivery, receiver);
}

// ----- names -----------------------------------------------------------------

bool FMessenger::registerName(const char* name, CmObject* receiver)
{
    if (!receiver)
        return false;
    // The dictionary entry lives on this first reference until unregisterName() or releaseAll()
    // gives it up; when put() refuses the name, the key is released here instead.
    auto* key = new CmString(name);
    {
        FMutexLock lock(&receiversLock);
        if (names.put(key, receiver))
            return true;
    }
    key->release();
    return false;
}

bool FMessenger::unregisterName(const char* name)
{
    CmString probe(name);
    CmObject* key = nullptr;
    CmObject* receiver = nullptr;
    {
        FMutexLock lock(&receiversLock);
        CmAssociation* pair = names.findAssociation(&probe);
        if (!pair)
            return false;
        key = pair->getKey();
        receiver = pair->getValue();
        names.remove(&probe);
    }
    key->release();
    // After the receivers lock is given up: cancelling takes the dispatch
    // lock, which comes first in the lock order.
    if (receiver)
        cancelPostedForObject(receiver);
    return true;
}

int32_t FMessenger::sendByName(const char* name, FMessage* message, bool forward)
{
    CmString probe(name);
    CmObject* receiver = nullptr;
    {
        FMutexLock lock(&receiversLock);
        receiver = names.getValue(&probe);
        if (!receiver)
            return 0;
        // Runs under the receivers lock, so a forwarder must not call anything that takes the
        // dispatch lock, such as cancelPostedForObject().
        if (forward)
            if (FMessageForwarder* net = getForwarder())
                net->forwardMessage(name, message);
        // Counted before the lock is given up, so the receiver cannot vanish between lookup and
        // call. The handler then runs without the receivers lock and may change names or cancel
        // posts itself.
        receiver->incrementRefCount();
    }
    const int32_t result = receiver->handleMessage(message);
    receiver->decrementRefCount();
    return result;
}

void FMessenger::postByName(const char* name, FMessage* message, bool forward)
{
    CmString probe(name);
    {
        FMutexLock lock(&receiversLock);
        if (CmObject* receiver = names.getValue(&probe))
        {
            if (forward)
                if (FMessageForwarder* net = getForwarder())
                    net->forwardMessage(name, message);
            // Under the receivers lock, so an unregistering thread cancels
            // this post once it has removed the name.
            post(receiver, message, false);
            return;
        }
    }
    if (message)
        message->release();
}

// ----- id groups ---------------------------------------------------------------

CmLinkedList* FMessenger::groupOf(int32_t id) const
{
    // Ids count from 1 and slots from 0, so id 1 is slot 0. The kind test below tells a live list
    // from the FRemovedGroup that removeId() leaves.
    if (!idGroups || id < 1)
        return nullptr;
    CmObject* group = idGroups->at(id - 1);
    return group && group->isKindOf("CmLinkedList") ? static_cast<CmLinkedList*>(group) : nullptr;
}

int32_t FMessenger::createId()
{
    FMutexLock lock(&receiversLock);
    if (!idGroups)
    {
        idGroups = new CmLinkedList;
        idGroups->setOwnership(CmContainer::kOwned);
    }
    idGroups->append(new CmLinkedList);
    return idGroups->getCount();
}

bool FMessenger::addToId(int32_t id, CmObject* receiver)
{
    FMutexLock lock(&receiversLock);
    CmLinkedList* group = groupOf(id);
    return group && group->append(receiver);
}

bool FMessenger::removeFromId(int32_t id, CmObject* receiver)
{
    FMutexLock lock(&receiversLock);
    CmLinkedList* group = groupOf(id);
    return group && group->remove(receiver);
}

bool FMessenger::removeId(int32_t id)
{
    FMutexLock lock(&receiversLock);
    // An id already removed fails here too. After three createId() calls, removeId(2) refills slot
    // 1; id 3 still finds slot 2, and the next createId() answers 4.
    if (!groupOf(id))
        return false;
    // The slot stays, so every higher id keeps naming its own group.
    return idGroups->replaceAt(id - 1, new FRemovedGroup);
}

bool FMessenger::sendToId(int32_t id, FMessage* message)
{
    // The handlers run on a copy of the group, after the lock is given up, so they may change the
    // group. A receiver removed by an earlier handler still gets this message.
    std::vector<CmObject*> receivers;
    {
        FMutexLock lock(&receiversLock);
        if (!idGroups)
            return false;
        if (CmLinkedList* group = groupOf(id))
        {
            for (const CmLinkedList::Node* node = group->getHead(); node; node = node->next)
            {
                node->element->incrementRefCount();
                receivers.push_back(node->element);
            }
        }
    }
    for (CmObject* receiver : receivers)
    {
        receiver->handleMessage(message);
        receiver->decrementRefCount();
    }
    // Also the answer for an id without a list, once some id has been created.
    return true;
}

void FMessenger::postToId(int32_t id, FMessage* message)
{
    if (!message)
        return;
    {
        FMutexLock lock(&receiversLock);
        // Each queue entry releases its own message, so the receivers cannot share one: three
        // receivers make three clones, and the original goes below.
        if (CmLinkedList* group = groupOf(id))
            for (const CmLinkedList::Node* node = group->getHead(); node; node = node->next)
                post(node->element, static_cast<FMessage*>(message->clone()), false);
    }
    message->release();
}

// ----- program-wide --------------------------------------------------------------

FMessenger* FMessenger::getGlobal()
{
    if (globalReleased.load(std::memory_order_acquire))
        return nullptr;
    return &programMessenger();
}

void FMessenger::releaseGlobal()
{
    globalReleased.store(true, std::memory_order_release);
}

void FMessenger::restoreGlobal()
{
    globalReleased.store(false, std::memory_order_release);
}

FMessageForwarder* FMessenger::getForwarder()
{
    return forwarder.load(std::memory_order_acquire);
}

void FMessenger::setForwarder(FMessageForwarder* net)
{
    // Pairs with the acquire load in getForwarder(): a thread that sees the new pointer also sees
    // what was written to the forwarder before it was set. No ownership is taken.
    forwarder.store(net, std::memory_order_release);
}

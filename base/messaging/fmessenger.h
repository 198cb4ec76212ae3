#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>

#include "base/containers/dictionaries/cmbtreedictionary.h"
#include "base/containers/queues/cmqueue.h"
#include "base/messaging/imessenger.h"
#include "base/object/cmobject.h"

class CmLinkedList;
class FMessage;
class FMessageForwarder;
class FPostedMessage;

// The process-wide dispatcher of messages, with two roads:
//  - sending hands a message to a receiver at once, on the caller's thread,
//    and returns the receiver's answer; the caller keeps its reference;
//  - posting queues it for a receiver; dispatchPosted() delivers it later on
//    the main thread. Posting takes over the caller's reference: the message
//    is released after delivery, on cancellation, when dropped as a
//    duplicate, or when nobody receives it.
// A receiver is addressed directly, by a registered name, or by a numeric id
// that stands for a group of receivers.
//
// Locks, all recursive, always taken in this order (a thread holding a later
// one never takes an earlier one):
//  1. dispatch lock: one delivery pass at a time; guards the delivery queue
//     and is held while the handlers of a pass run;
//  2. receivers lock: names and id groups; held only to look receivers up,
//     never while their handlers run;
//  3. queue lock: the posted queue; posting takes it alone, so any thread may
//     post while a pass runs.
// A receiver unregisters its names and leaves its id groups before it is
// destroyed; a send that found it before holds a reference on it for the
// call. An object that can be posted to cancels its posted messages when it
// goes.
//
// The messenger is not reference counted through FUnknown: addRef and release
// answer 1 and do nothing.
class FMessenger : public CmObject, public IMessenger
{
    CM_DECLARE_CLASS(FMessenger, CmObject)
public:
    FMessenger();
    // A separate messenger: locks of its own, no names, no ids, empty queues.
    FMessenger(const FMessenger& other);
    FMessenger& operator=(const FMessenger&) = delete;
    // Releases the id groups, the name keys and every queued message.
    // Registered receivers are not released.
    ~FMessenger() override;

    // IMessenger's identifier: the IMessenger face; others as CmObject.
    int32_t queryInterface(const FUID& iid, void** object) override;
    int32_t addRef() override { return 1; }
    int32_t release() override { return 1; }

    // ----- IMessenger ------------------------------------------------------
    int32_t sendMessage(IMessageTarget* target, IMessage* message) override;
    void postMessage(FUnknown* receiver, FUnknown* message) override;
    void cancelPostedMessages(FUnknown* receiver, FUnknown* message) override;
    bool hasPostedMessages(FUnknown* receiver) override;

    // ----- direct ----------------------------------------------------------
    // The receiver's handleMessage() answer; no lock is taken.
    int32_t sendTo(CmObject* receiver, FMessage* message);
    // Queues (message, receiver). With dropDuplicate, a message of the same
    // name already queued for the receiver (and not yet in a delivery pass)
    // wins and the new one is released at once. A null receiver receives
    // nothing: the message is released.
    void post(FUnknown* receiver, FMessage* message, bool dropDuplicate = false);
    // Delivers everything posted so far, in posting order: a CmObject gets
    // handleMessage(), another object its IMessageTarget face; others get
    // nothing. Nothing while blocked; only clears the flag after
    // skipNextDispatch(). Messages posted during the pass wait for the next
    // one; a handler that dispatches again continues the same pass.
    void dispatchPosted();
    void skipNextDispatch();
    // Drops a skip asked for and not yet used (whoever asked for it is gone
    // with the messages it posted).
    void cancelSkipNextDispatch();
    // Returns the previous value.
    bool setBlocked(bool blocked);
    bool isBlocked() const { return blockedFlag.load(std::memory_order_relaxed); }
    // Removes and releases the receiver's queued messages (only those named as
    // message when it is given). Waits for a pass running on another thread.
    void cancelPostedForObject(FUnknown* receiver, FMessage* message = nullptr);
    // Releases every message posted and not yet in a pass, undelivered, and
    // drops a skip asked for (the application's shut-down: nothing delivers
    // them any more, and their receivers may go before a later application
    // would).
    void discardPosted();
    // Whether a message for the receiver waits (posted or in the pass under
    // way); with null, whether anything was posted since the last pass began.
    bool hasPosted(FUnknown* receiver);

    // ----- the main thread's loop ------------------------------------------
    // The loop that delivers posted messages on the main thread (the event
    // loop, a modal loop) counts itself in while it runs, so that a thread
    // about to wait for an answer from it can tell whether one can come at
    // all. Loops nest; LoopScope enters for its lifetime.
    void enterLoop();
    void leaveLoop();
    bool isLoopRunning() const { return runningLoops.load(std::memory_order_acquire) > 0; }

    class LoopScope
    {
    public:
        explicit LoopScope(FMessenger& messenger) : messenger(messenger) { messenger.enterLoop(); }
        LoopScope(const LoopScope&) = delete;
        LoopScope& operator=(const LoopScope&) = delete;
        ~LoopScope() { messenger.leaveLoop(); }

    private:
        FMessenger& messenger;
    };

    // ----- names -----------------------------------------------------------
    // Binds a copy of the name to the receiver (no reference taken); false
    // when the name is bound already or the receiver is null.
    bool registerName(const char* name, CmObject* receiver);
    // Unbinds the name, then cancels every posted message of its receiver;
    // false when the name was not bound.
    bool unregisterName(const char* name);
    // The named receiver's answer; 0 when no receiver has the name. With
    // forward, the message also goes to the forwarder first (when one is set
    // and the name is bound).
    int32_t sendByName(const char* name, FMessage* message, bool forward = false);
    // Posts to the named receiver (no duplicate test), forwarding as
    // sendByName(); releases the message when no receiver has the name.
    void postByName(const char* name, FMessage* message, bool forward = false);

    // ----- id groups -------------------------------------------------------
    // A new id (1, 2, ...) with an empty receiver list. Ids stay attached to
    // their group: removing one leaves its number unused.
    int32_t createId();
    // Appends the receiver (no reference); false when the id has no list.
    bool addToId(int32_t id, CmObject* receiver);
    // Removes the receiver (by identity); false when it is not in the list.
    bool removeFromId(int32_t id, CmObject* receiver);
    // Drops the id's list; false when it has none.
    bool removeId(int32_t id);
    // handleMessage() on each receiver of the id in order; false when no id
    // was ever created.
    bool sendToId(int32_t id, FMessage* message);
    // Posts a clone of the message to each receiver of the id, then releases
    // the message.
    void postToId(int32_t id, FMessage* message);

    // ----- program-wide ------------------------------------------------------
    // The program's messenger, or null between application shut-down
    // (releaseGlobal()) and exit. The object itself lives until exit.
    static FMessenger* getGlobal();
    // Application shut-down: getGlobal() answers null from now on.
    static void releaseGlobal();
    // Makes getGlobal() answer the program's messenger again.
    static void restoreGlobal();

    // The network forwarder, or null (the initial state).
    static FMessageForwarder* getForwarder();
    static void setForwarder(FMessageForwarder* forwarder);

private:
    // Hands one entry to its receiver.
    static void deliver(FPostedMessage* entry);
    // Takes every entry of queue matching (receiver, message name) into
    // taken, keeping the others in order.
    static void extract(CmQueue& queue, FUnknown* receiver, FMessage* message, CmQueue& taken);
    static bool holdsEntryFor(const CmQueue& queue, FUnknown* receiver);
    // The receiver list of an id, or null; under the receivers lock.
    CmLinkedList* groupOf(int32_t id) const;
    void releaseAll();

    CmBTreeDictionary names{3};
    pthread_mutex_t queueLock;
    pthread_mutex_t dispatchLock;
    pthread_mutex_t receiversLock;
    CmQueue posted;
    CmQueue delivery;
    std::atomic<bool> skipNextFlag{false};
    std::atomic<bool> blockedFlag{false};
    std::atomic<int32_t> runningLoops{0};
    CmLinkedList* idGroups = nullptr;
};

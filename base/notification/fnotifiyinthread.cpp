/*
 * Runs one notification on a thread of its own: the target gets one message directly on the new
 * thread and possibly another through the messenger's queue. The constructor takes the target
 * reference and sets the priority before it starts the thread. That order matters, since the run
 * ends by giving up both the target and the notifier itself.
 */
#include "base/notification/fnotifiyinthread.h"

#include <pthread.h>

#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"

FNotifiyInThread::FNotifiyInThread(CmObject* target, const char* name, int32_t id, bool deferStart)
    : target(target), name(name ? name : ""), id(id)
{
    if (target)
        target->incrementRefCount();
    setPriority(kDefaultPriorityClass);
    // Last: from here on the thread may run and delete this object.
    if (!deferStart)
        start("FThread");
}

FNotifiyInThread::FNotifiyInThread(const FNotifiyInThread& other)
    : FThread(), CmObject(other), target(other.target), name(other.name), id(other.id)
{
    if (target)
        target->incrementRefCount();
    setPriority(other.getPriority());
}

FNotifiyInThread::~FNotifiyInThread()
{
    // A notifier destroyed without having run still holds its target.
    if (target)
        target->decrementRefCount();
}

int32_t FNotifiyInThread::run()
{
    pthread_detach(pthread_self());
    if (CmObject* const held = target)
    {
        // Without a global messenger neither message goes out, but the references are still given
        // back.
        if (FMessenger* messenger = FMessenger::getGlobal())
        {
            FMessage* entry = new FMessage("threadEntry");
            entry->setInt("id", id);
            held->handleMessage(entry);
            entry->release();
            // Only a target that someone besides this notifier still holds
            // hears that the thread has finished.
            if (held->getRefCount() > 1)
            {
                // post takes over the reference on this message, so unlike the entry message it is
                // not released here.
                FMessage* finished = new FMessage("threadFinished");
                finished->setInt("id", id);
                messenger->post(held, finished);
            }
        }
        // Cleared first, so that the destructor does not release the target a second time.
        target = nullptr;
        held->decrementRefCount();
    }
    // This may delete the object, so no member may be touched after it.
    decrementRefCount();
    return 0;
}

const char* FNotifiyInThread::getName() const
{
    return name.isEmpty() ? "" : name.text();
}

const char* FNotifiyInThread::getClassName() const
{
    return "FNotifiyInThread";
}

bool FNotifiyInThread::isClass(const char* className) const
{
    return isSameName("FNotifiyInThread", className);
}

bool FNotifiyInThread::isKindOf(const char* className) const
{
    return isSameName("FNotifiyInThread", className) || CmObject::isKindOf(className);
}

CmObject* FNotifiyInThread::clone() const
{
    return new FNotifiyInThread(*this);
}

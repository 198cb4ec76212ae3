#include "base/threads/workers/fthread.h"

#include "base/containers/lists/cmtlinkedlist.h"
#include "base/threads/sync/fmutex.h"
#include "platform/threads/platformthread.h"

namespace
{

// The list's mutex is made once and lives for the whole process: freeing it
// when the list empties would race with a constructor on another thread. The
// list itself exists while at least one FThread does.
pthread_mutex_t* threadListMutex()
{
    static pthread_mutex_t* mutex = []
    {
        static pthread_mutex_t storage;
        initRecursiveMutex(&storage, "FLock");
        return &storage;
    }();
    return mutex;
}

constinit CmTLinkedList<FThread*>* threadList = nullptr;

}  // namespace

FThread::FThread()
{
    FMutexLock lock(threadListMutex());
    if (!threadList)
        threadList = new CmTLinkedList<FThread*>;
    threadList->append(this);
}

FThread::~FThread()
{
    FMutexLock lock(threadListMutex());
    if (threadList)
    {
        threadList->remove(this);
        if (threadList->isEmpty())
        {
            delete threadList;
            threadList = nullptr;
        }
    }
}

int32_t FThread::run()
{
    return 0;
}

const char* FThread::getName() const
{
    return nullptr;
}

void* FThread::threadEntry(void* self)
{
    return reinterpret_cast<void*>(intptr_t(static_cast<FThread*>(self)->run()));
}

void FThread::start(const char* /*name*/)
{
    // A thread joined before may be started again: the new run gets a
    // handle of its own and must be joined again.
    started = true;
    joined = false;
    hasHandle = false;
    platform::ThreadGate* gate = nullptr;
    if (!platform::createGatedThread(&handle, &gate, threadEntry, this))
        return;
    hasHandle = true;
    platform::applySchedulingClass(handle, priorityClass);
    platform::openThreadGate(gate);
}

bool FThread::setPriority(uint32_t newClass)
{
    priorityClass = newClass;
    if (hasHandle && !joined)
        platform::applySchedulingClass(handle, priorityClass);
    return true;
}

bool FThread::join(int32_t milliseconds)
{
    if (!started || joined)
        return true;
    if (!hasHandle)
        return false;
    if (!platform::joinThread(handle, milliseconds))
        return false;
    joined = true;
    return true;
}

void FThread::cancel()
{
    if (hasHandle && !joined)
        pthread_cancel(handle);
}

void FThread::sleep(int32_t milliseconds)
{
    platform::sleepMilliseconds(milliseconds);
}

/*
 * Moves the unlimited join and the delete to a detached helper thread, which needs no join itself.
 * If the attributes or the helper cannot be made, the same function runs on the calling thread,
 * which then blocks.
 */
#include "base/threads/workers/fthreadreaper.h"

#include <pthread.h>

#include "base/threads/workers/fthread.h"

namespace
{

void* joinAndDestroy(void* argument)
{
    FThread* thread = static_cast<FThread*>(argument);
    thread->join(-1);
    delete thread;
    return nullptr;
}

}  // namespace

void destroyWhenEnded(FThread* thread)
{
    if (!thread)
        return;
    pthread_attr_t attributes;
    bool started = false;
    if (pthread_attr_init(&attributes) == 0)
    {
        pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
        pthread_t helper;
        started = pthread_create(&helper, &attributes, joinAndDestroy, thread) == 0;
        pthread_attr_destroy(&attributes);
    }
    if (!started)
        joinAndDestroy(thread);
}

#include "net/threads/nimportantmessagethread.h"

#include <pthread.h>

#include "base/threads/workers/fworkclass.h"

int32_t NImportantMessageThread::run()
{
    if (job)
    {
        job->run(0);
        job->release();
        job = nullptr;
    }
    // Nobody joins this thread: its resources go back when it ends.
    pthread_detach(pthread_self());
    delete this;
    return 0;
}

const char* NImportantMessageThread::getName() const
{
    return "Send Message";
}

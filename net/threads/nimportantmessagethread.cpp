#include "net/threads/nimportantmessagethread.h"

#include <pthread.h>

#include "base/object/cmref.h"
#include "base/threads/workers/fworkclass.h"

int32_t NImportantMessageThread::run()
{
    if (CmRef<FWorkClass> held = CmRef<FWorkClass>::adopt(std::exchange(job, nullptr)))
        held->run(0);
    // Nobody joins this thread: its resources go back when it ends.
    pthread_detach(pthread_self());
    delete this;
    return 0;
}

const char* NImportantMessageThread::getName() const
{
    return "Send Message";
}

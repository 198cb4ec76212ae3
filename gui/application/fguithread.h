#pragma once
// FGUIThread: the thread the application object was created on (the host's
// main thread), registered with the thread framework so that code asking it
// about the current thread finds the GUI thread. The toolkit did not start
// it and never starts it: run answers 0 and the priority class stays the
// default.

#include <pthread.h>

#include "base/threads/workers/fthread.h"

class FGUIThread : public FThread
{
public:
    FGUIThread() : guiThread(pthread_self()) {}

    int32_t run() override { return 0; }
    const char* getName() const override { return "GUI"; }
    // The creating thread.
    pthread_t getGUIHandle() const { return guiThread; }
    bool isCurrent() const { return pthread_equal(guiThread, pthread_self()) != 0; }

private:
    pthread_t guiThread;
};

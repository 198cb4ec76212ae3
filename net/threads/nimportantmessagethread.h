#pragma once
// NImportantMessageThread: a thread that runs exactly one job (the delivery
// of one message to one peer) and then disposes of the job and deletes
// itself, so that a slow or unreachable peer never holds up anyone else.
// Nobody joins it and nobody touches it after start(): the thread detaches
// itself before it goes.

#include <cstdint>

#include "base/threads/workers/fthread.h"

class FWorkClass;

class NImportantMessageThread : public FThread
{
public:
    // The thread owns the job from here on. Make it with new; start() hands
    // the object over to the thread.
    explicit NImportantMessageThread(FWorkClass* job) : job(job) {}

    // Runs the job (argument 0), releases it, deletes this object; 0.
    int32_t run() override;
    // "Send Message".
    const char* getName() const override;

private:
    FWorkClass* job;
};

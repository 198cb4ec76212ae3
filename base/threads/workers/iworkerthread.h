#pragma once

#include <cstdint>

class FWorkClass;

// What users of a worker thread see: add jobs, pause, resume, terminate.
class IWorkerThread
{
public:
    virtual bool addJob(FWorkClass* job, int32_t argument) = 0;
    // Stops the worker, drops its queued jobs and destroys it; the caller
    // drops its pointer. Called from another thread than the worker's own.
    virtual void terminate() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;

protected:
    ~IWorkerThread() = default;
};

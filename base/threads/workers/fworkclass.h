#pragma once

#include <cstdint>

// A job for a worker thread.
class FWorkClass
{
public:
    // Does the job on the worker thread; `argument` is the word given when
    // the job was added.
    virtual void run(int32_t argument) = 0;
    // Disposes of the job (as a rule it deletes itself). A worker calls it
    // exactly once for every job it accepted: after the job's run, or when it
    // drops the job unrun.
    virtual void release() = 0;
    // Asks the job to stop early. It may come from another thread while run
    // executes, so it only records the request.
    virtual void cancel() {}

protected:
    ~FWorkClass() = default;
};

#pragma once
// SkinLoadThread: chooses and loads the application's skin on a thread of
// its own, without alerts, while the GUI thread goes on with start-up.
// The application's skin-load status tells the GUI thread how it goes: 1
// while loading, then 0 when a skin was loaded or -1 when none could be.
// UApplication::start waits for the end and quits after a failure.
//
// The status turns to 1 before the thread starts, so a start that looks
// right after the thread was made always waits for it. The application
// owns the thread object and joins it before deleting it: a thread object
// that deleted itself would leave its thread unjoined and could be freed
// while the thread still returns through it.

#include "base/threads/workers/fthread.h"

class UApplication;

class SkinLoadThread : public FThread
{
public:
    // Sets the application's status to loading and starts the thread.
    explicit SkinLoadThread(UApplication& application);

    int32_t run() override;
    const char* getName() const override { return "SkinLoadThread"; }

private:
    UApplication& application;
};

#pragma once

class FThread;

// Destroys a thread object once its thread has ended, without making the
// caller wait: a detached helper thread joins it and then deletes it. Used
// when a worker's job is still running after the worker was told to stop, so
// that neither the job nor the object goes away under the running code and
// the thread is never cancelled. When no helper thread can be had, the
// caller waits for the end itself.
void destroyWhenEnded(FThread* thread);

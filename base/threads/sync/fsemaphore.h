#pragma once

#include <cstdint>

namespace platform
{
struct Semaphore;
}

// A counting semaphore. When the system semaphore cannot be made (or the
// initial count is negative) the object is invalid: wait answers false and
// signal does nothing.
class FSemaphore
{
public:
    explicit FSemaphore(int32_t initialCount);
    FSemaphore(const FSemaphore&) = delete;
    FSemaphore& operator=(const FSemaphore&) = delete;
    ~FSemaphore();

    bool isValid() const { return semaphore != nullptr; }
    // Takes one count, waiting for ever when milliseconds is negative, else at
    // most that long. True when a count was taken.
    bool wait(int32_t milliseconds);
    // Adds `count` counts; nothing for 0.
    void signal(uint32_t count);

private:
    platform::Semaphore* semaphore;
};

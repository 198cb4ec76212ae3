/*
 * Owns one platform semaphore from constructor to destructor; wait and signal test the handle
 * first, so an object whose semaphore could not be made stays usable without effect.
 */
#include "base/threads/sync/fsemaphore.h"

#include "platform/threads/platformsemaphore.h"

FSemaphore::FSemaphore(int32_t initialCount) : semaphore(platform::createSemaphore(initialCount)) {}

FSemaphore::~FSemaphore()
{
    platform::destroySemaphore(semaphore);
}

bool FSemaphore::wait(int32_t milliseconds)
{
    return semaphore && platform::waitSemaphore(semaphore, milliseconds);
}

void FSemaphore::signal(uint32_t count)
{
    if (!semaphore)
        return;
    for (uint32_t i = 0; i < count; i++)
        platform::signalSemaphore(semaphore);
}

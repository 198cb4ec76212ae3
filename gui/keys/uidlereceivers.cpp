/*
 * Keeps the objects that want idle messages and supplies a millisecond clock. add, remove and
 * getMilliseconds hand over to an installed service and otherwise use the local list or clock;
 * contains and sendIdle look at the local list alone.
 */
#include "gui/keys/uidlereceivers.h"

#include <algorithm>
#include <atomic>
#include <ctime>
#include <mutex>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/object/cmobject.h"
#include "base/object/cmref.h"

namespace
{

std::atomic<IIdleService*> installedService{nullptr};
std::atomic<UIdleReceivers::Clock> installedClock{nullptr};

std::mutex& registryMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<CmObject*>& registry()
{
    static std::vector<CmObject*> receivers;
    return receivers;
}

// Ticks of 1/60 s since an arbitrary start, in milliseconds.
int64_t tickMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // Half a second is 30 ticks, or 500 ms; single ticks step through 16, 33 and 50.
    const int64_t ticks = int64_t(now.tv_sec) * 60 + int64_t(now.tv_nsec) * 60 / 1000000000;
    return ticks * 1000 / 60;
}

}  // namespace

IIdleService* UIdleReceivers::setService(IIdleService* service)
{
    return installedService.exchange(service);
}

// The list holds plain pointers without a reference, so a receiver must be removed before it is
// destroyed.
void UIdleReceivers::add(CmObject* receiver)
{
    if (!receiver)
        return;
    if (IIdleService* service = installedService.load())
    {
        service->addIdleReceiver(receiver);
        return;
    }
    std::lock_guard<std::mutex> lock(registryMutex());
    std::vector<CmObject*>& receivers = registry();
    if (std::find(receivers.begin(), receivers.end(), receiver) == receivers.end())
        receivers.push_back(receiver);
}

void UIdleReceivers::remove(CmObject* receiver)
{
    if (!receiver)
        return;
    if (IIdleService* service = installedService.load())
    {
        service->removeIdleReceiver(receiver);
        return;
    }
    std::lock_guard<std::mutex> lock(registryMutex());
    std::vector<CmObject*>& receivers = registry();
    receivers.erase(std::remove(receivers.begin(), receivers.end(), receiver), receivers.end());
}

int64_t UIdleReceivers::getMilliseconds()
{
    if (IIdleService* service = installedService.load())
        return service->getMilliseconds();
    // Loaded once, so a concurrent setClock cannot change the pointer between test and call.
    const Clock clock = installedClock.load();
    return clock ? clock() : tickMilliseconds();
}

bool UIdleReceivers::contains(CmObject* receiver)
{
    std::lock_guard<std::mutex> lock(registryMutex());
    const std::vector<CmObject*>& receivers = registry();
    return std::find(receivers.begin(), receivers.end(), receiver) != receivers.end();
}

void UIdleReceivers::sendIdle()
{
    std::vector<CmObject*> pass;
    {
        // Held for the copy only: a receiver may call add or remove while handling the message,
        // and the mutex is not recursive.
        std::lock_guard<std::mutex> lock(registryMutex());
        pass = registry();
    }
    CmRef<FMessage> idle = CmRef<FMessage>::adopt(new FMessage("Idle"));
    // The fresh check skips receivers removed earlier in this pass; ones added meanwhile wait for
    // the next.
    for (CmObject* receiver : pass)
        if (contains(receiver))
            receiver->handleMessage(idle.get());
}

UIdleReceivers::Clock UIdleReceivers::setClock(Clock clock)
{
    return installedClock.exchange(clock);
}

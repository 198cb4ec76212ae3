#pragma once

#include <atomic>

#include "base/object/cmref.h"
#include "base/text/fstring.h"
#include "base/threads/workers/fworkclass.h"

class CmObject;

// One host-name lookup on the "Name Server" worker: finds the official name
// of a dotted address and posts "IpToNameResult" ("IP" = the address, "Host"
// = the name, or the address when none is found) to the requester, unless
// the requester was released by everyone else or the job was cancelled
// before the answer was ready.
class NetNameWork final : public FWorkClass
{
public:
    // Takes a reference on the receiver.
    NetNameWork(const char* address, CmObject* receiver);

    void run(int32_t argument) override;
    void release() override { delete this; }
    void cancel() override { cancelled.store(true, std::memory_order_release); }

private:
    ~NetNameWork() = default;

    FString address;
    CmRef<CmObject> receiver;
    std::atomic<bool> cancelled{false};
};

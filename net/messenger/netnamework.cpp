/*
 * Looks up one host name away from the requester's thread and posts the answer as a message. The
 * job's own reference keeps the receiver alive through the blocking lookup; the count is read only
 * afterwards, when it shows whether anybody else still holds the receiver.
 */
#include "net/messenger/netnamework.h"

#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "net/messenger/nmessenger.h"

NetNameWork::NetNameWork(const char* address, CmObject* receiver)
    : address(address), receiver(CmRef<CmObject>::retain(receiver))
{
}

void NetNameWork::run(int32_t /*argument*/)
{
    FString name;
    // The result needs no check: on failure name holds the address itself.
    NMessenger::addressToHostName(address.text(), name);
    FMessenger* messenger = FMessenger::getGlobal();
    // Only this job still holding the receiver means nobody waits for the
    // answer any more.
    if (receiver && receiver->getRefCount() > 1 && !cancelled.load(std::memory_order_acquire) && messenger)
    {
        auto* result = new FMessage(NMessenger::kNameResult);
        result->setString("IP", address.text() ? address.text() : "");
        result->setString("Host", name.text() ? name.text() : "");
        messenger->post(receiver.get(), result);
    }
    receiver = nullptr;
}

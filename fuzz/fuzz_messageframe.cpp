// fuzz-links: orv_net
// The network message frame: one frame as it comes from any host of the
// local network, read with the network's byte order.

#include <cstdint>

#include "base/messaging/fmessage.h"
#include "fuzz/fuzzinput.h"
#include "net/message/nmessageframe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CmRef<FMemoryStream> stream = fuzzinput::streamOf(data, size);
    stream->setSwapFlag(1);
    FString receiver;
    CmRef<FMessage> message = NMessageFrame::read(*stream, receiver);
    if (message)
    {
        // Walk what was read: every attribute's text form.
        FNameAttributeList& attributes = message->getAttributes();
        for (int32_t i = 0; i < attributes.getCount(); i++)
            (void)message->getString(attributes.at(i)->getName());
    }
    return 0;
}

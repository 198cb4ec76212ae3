/*
 * Carries one message to one peer: the constructor copies what the caller may change, and run()
 * stamps the copy, connects, writes the frame and reports to the gate. The peer table and the gate
 * are held by shared ownership, so a running job can still use them after the messenger has
 * dropped its own pointers.
 */
#include "net/messenger/netmessagework.h"

#include "io/sockets/nstream.h"
#include "io/url/furlhandler.h"
#include "net/message/nmessageframe.h"
#include "net/messenger/nmessenger.h"
#include "net/messenger/npeertable.h"
#include "net/messenger/nsendgate.h"

NetMessageWork::NetMessageWork(const FUrl& url, const char* receiverName, FMessage& message,
                               std::shared_ptr<NPeerTable> peers, std::shared_ptr<NSendGate> gate,
                               CmRef<NTickSource> timeSource)
    : url(CmRef<FUrl>::adopt(new FUrl(url))), message(CmRef<FMessage>::adopt(static_cast<FMessage*>(message.clone()))),
      receiverName(receiverName), peers(std::move(peers)), gate(std::move(gate)), timeSource(std::move(timeSource))
{
}

void NetMessageWork::run(int32_t /*argument*/)
{
    int64_t tick = 0;
    // Read here and not at submit, so time spent queued does not age the stamp. Without a source,
    // or when it fails, nothing is set.
    if (message && timeSource && timeSource->readTicks(&tick))
        message->setInt(NMessageFrame::kSendTick, tick);
    FUrlHandler* handler = url->findHandler() ? url->getHandler() : nullptr;
    if (handler && message)
    {
        if (handler->open())
        {
            // A frame cut short is dropped by the receiver; nobody is told.
            if (FStream* stream = handler->getStream())
                NMessageFrame::write(*stream, receiverName.text(), *message);
            handler->close();
        }
        else if (peers)
        {
            peers->remove(url->getHost().text(), url->getPort());
        }
    }
    if (gate)
        gate->finished();
}

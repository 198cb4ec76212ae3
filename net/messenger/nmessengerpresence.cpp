// The presence protocol of NMessenger: the hello and bye datagrams and the
// handling of those received from other hosts.

#include <chrono>
#include <cstring>
#include <strings.h>
#include <string>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "base/text/cmstring.h"
#include "io/sockets/nstream.h"
#include "net/datagrams/nbroadcaststream.h"
#include "net/messenger/nbroadcastrecvthread.h"
#include "net/messenger/nmessenger.h"
#include "net/messenger/npresencedatagram.h"

namespace
{

// The most distinct senders the rate count tracks within one second.
constexpr size_t kPresenceMaxRateSenders = 256;
// How long the hello waits for the message server's port.
constexpr int32_t kPresencePortWaitMs = 2000;

}  // namespace

void NMessenger::appendPresenceText(FString& text) const
{
    CmLinkedList addresses;
    FString hostName;
    std::string host = "unknown";
    if (localHostLookup && localHostLookup(addresses, hostName))
    {
        host = hostName.text() ? hostName.text() : "";
        for (int32_t i = 0; i < addresses.getCount(); i++)
        {
            auto* address = cmCast<CmString>(addresses.at(i));
            if (address && address->text())
                host += std::string(" ") + address->text();
        }
    }
    std::string out = text.text() ? text.text() : "";
    NPresenceDatagram::appendFields(out, applicationName, applicationVersion, getPort(), host);
    text = out.c_str();
}

void NMessenger::sendPresence(const char* prefix)
{
    FString text(prefix);
    appendPresenceText(text);
    CmRef<NBroadcastStream> stream = CmRef<NBroadcastStream>::adopt(new NBroadcastStream(NBroadcastStream::kSender));
    stream->setDestination(presenceTargetAddress);
    if (stream->open(presenceTargetPort != 0 ? presenceTargetPort : presencePort))
    {
        const char* bytes = text.text() ? text.text() : "";
        stream->write(bytes, int64_t(std::strlen(bytes)) + 1);
    }
    stream->abort();
}

void NMessenger::broadcastHello()
{
    // Without a port (the server never answered) there is nothing to announce.
    if (waitForPort(kPresencePortWaitMs) != 0)
        sendPresence(NPresenceDatagram::kHelloPrefix);
}

void NMessenger::broadcastBye()
{
    sendPresence(NPresenceDatagram::kByePrefix);
}

bool NMessenger::overDatagramRate(const std::string& sender)
{
    const int64_t second =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    std::lock_guard<std::mutex> guard(rateLock);
    if (second != rateSecond)
    {
        rateSecond = second;
        rateCounts.clear();
    }
    auto found = rateCounts.find(sender);
    if (found == rateCounts.end())
    {
        // A flood of forged senders is refused as one sender would be.
        if (rateCounts.size() >= kPresenceMaxRateSenders)
            return true;
        found = rateCounts.emplace(sender, 0).first;
    }
    return ++found->second > kMaxDatagramsPerSecond;
}

void NMessenger::handlePresence(const void* buffer, int64_t length, const FString& senderAddress)
{
    if (!buffer || length <= 0)
        return;
    const std::string sender = senderAddress.text() ? senderAddress.text() : "";
    if (overDatagramRate(sender))
        return;
    NPresenceDatagram datagram;
    if (!datagram.parse(buffer, length))
        return;
    // Another instance on this host is not a peer.
    const FString& ownHost = getLocalHostName();
    if (!ownHost.isEmpty() && strcasecmp(ownHost.text(), datagram.host.c_str()) == 0)
        return;
    FMessenger* messenger = FMessenger::getGlobal();
    if (!messenger)
        return;
    // The datagram names addresses of its own, but only its source is known
    // to be real: the peer is taken from there alone.
    auto* message = new FMessage(datagram.hello ? kAvailableMessage : kByeMessage);
    message->setObject(kProgramName, new CmString(datagram.programName.c_str()), 1);
    message->setObject(kProgramVersion, new CmString(datagram.programVersion.c_str()), 1);
    message->setInt("kMsgRemotePort", datagram.port);
    message->setObject(kSender, new CmString(datagram.host.c_str()), 1);
    message->setObject("kMsgRemoteIPAddr", new CmString(sender.c_str()), 1);
    messenger->postToId(receiverId, message);
}

// The presence protocol of NMessenger: the hello and bye datagrams and the
// handling of those received from other hosts.
//
// Datagram: a prefix ("pock...pock...MORVALDEN " for a hello, "bye bye" for
// a bye), then blank-separated fields: program name, version (blanks in both
// written as '_'), message port, host name, and the host's IPv4 addresses;
// one zero byte ends it.

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "base/text/cmstring.h"
#include "io/sockets/nstream.h"
#include "net/datagrams/nbroadcaststream.h"
#include "net/messenger/nbroadcastrecvthread.h"
#include "net/messenger/nmessenger.h"

namespace
{

constexpr const char kHelloPrefix[] = "pock...pock...MORVALDEN ";
constexpr const char kByePrefix[] = "bye bye";
// The most distinct senders the rate count tracks within one second.
constexpr size_t kMaxRateSenders = 256;
// How long the hello waits for the message server's port.
constexpr int32_t kPresencePortWaitMs = 2000;

void appendPresenceField(std::string& out, const std::string& field)
{
    for (char c : field)
        out += c == ' ' ? '_' : c;
}

std::string presenceFieldText(const std::string& field)
{
    std::string text = field;
    for (char& c : text)
        if (c == '_')
            c = ' ';
    return text;
}

// The port field read as atoi() reads it, without its overflow: leading
// blanks, a sign and digits; 0 for anything else.
int64_t presencePortValue(const std::string& field)
{
    const char* p = field.c_str();
    while (std::isspace(static_cast<unsigned char>(*p)))
        p++;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        p++;
    int64_t value = 0;
    for (; *p >= '0' && *p <= '9'; p++)
        if (value < INT64_C(1) << 40)
            value = value * 10 + (*p - '0');
    return negative ? -value : value;
}

}  // namespace

void NMessenger::appendPresenceText(FString& text) const
{
    std::string out = text.text() ? text.text() : "";
    appendPresenceField(out, applicationName);
    out += ' ';
    appendPresenceField(out, applicationVersion);
    out += ' ';
    out += std::to_string(getPort());
    out += ' ';
    CmLinkedList addresses;
    FString host;
    if (localHostLookup && localHostLookup(addresses, host))
    {
        out += host.text() ? host.text() : "";
        for (int32_t i = 0; i < addresses.getCount(); i++)
        {
            auto* address = cmCast<CmString>(addresses.at(i));
            if (address && address->text())
                out += std::string(" ") + address->text();
        }
    }
    else
    {
        out += "unknown";
    }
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
        sendPresence(kHelloPrefix);
}

void NMessenger::broadcastBye()
{
    sendPresence(kByePrefix);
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
        if (rateCounts.size() >= kMaxRateSenders)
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

    // The text up to the first zero byte, white space trimmed at both ends.
    const char* bytes = static_cast<const char*>(buffer);
    const size_t limit =
        size_t(length < NBroadcastRecvThread::kDatagramBytes ? length : NBroadcastRecvThread::kDatagramBytes);
    size_t end = 0;
    while (end < limit && bytes[end] != 0)
        end++;
    size_t begin = 0;
    while (begin < end && std::isspace(static_cast<unsigned char>(bytes[begin])))
        begin++;
    while (end > begin && std::isspace(static_cast<unsigned char>(bytes[end - 1])))
        end--;
    const std::string text(bytes + begin, end - begin);

    const char* name = nullptr;
    size_t fieldsAt = 0;
    if (text.compare(0, sizeof(kHelloPrefix) - 1, kHelloPrefix) == 0)
    {
        name = kAvailableMessage;
        fieldsAt = sizeof(kHelloPrefix) - 1;
    }
    else if (text.compare(0, sizeof(kByePrefix) - 1, kByePrefix) == 0)
    {
        name = kByeMessage;
        fieldsAt = sizeof(kByePrefix) - 1;
    }
    else
    {
        return;
    }

    // Every blank ends a field: two blanks in a row make an empty one.
    std::vector<std::string> fields;
    size_t start = fieldsAt;
    for (size_t blank; (blank = text.find(' ', start)) != std::string::npos; start = blank + 1)
        fields.push_back(text.substr(start, blank - start));
    fields.push_back(text.substr(start));
    if (fields.size() < 4)
        return;

    // Another instance on this host is not a peer.
    const FString& ownHost = getLocalHostName();
    if (!ownHost.isEmpty() && strcasecmp(ownHost.text(), fields[3].c_str()) == 0)
        return;

    const int64_t portValue = presencePortValue(fields[2]);
    const int64_t peerPort = portValue % 65536;
    if (portValue <= 0 || peerPort == 0)
        return;

    FMessenger* messenger = FMessenger::getGlobal();
    if (!messenger)
        return;
    // The datagram names addresses of its own, but only its source is known
    // to be real: the peer is taken from there alone.
    auto* message = new FMessage(name);
    message->setObject(kProgramName, new CmString(presenceFieldText(fields[0]).c_str()), 1);
    message->setObject(kProgramVersion, new CmString(presenceFieldText(fields[1]).c_str()), 1);
    message->setInt("kMsgRemotePort", peerPort);
    message->setObject(kSender, new CmString(fields[3].c_str()), 1);
    message->setObject("kMsgRemoteIPAddr", new CmString(sender.c_str()), 1);
    messenger->postToId(receiverId, message);
}

/*
 * Sends or receives IPv4 datagrams through one socket that open() attaches to the base stream. The
 * role decides how open() prepares that socket, and read() and write() test role and opened flag
 * before touching it. A receiver reports each datagram's origin through setPeer(); a sender builds
 * its target from destination and port at every write().
 */
#include "net/datagrams/nbroadcaststream.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <climits>

#include "base/object/cmref.h"
#include "io/sockets/nsocket.h"
#include "net/lookup/nhostaddresses.h"

CM_DEFINE_CLASS_RECORD(
    NBroadcastStream, NStream, []() -> CmObject* { return NBroadcastStream::createInstance(); }, 0)

NBroadcastStream::NBroadcastStream(int16_t mode) : mode(mode == kSender ? kSender : kReceiver)
{
    setSwapFlag(1);
}

NBroadcastStream* NBroadcastStream::createInstance()
{
    return new NBroadcastStream(kSender);
}

CmObject* NBroadcastStream::clone() const
{
    CmRef<NBroadcastStream> copy = CmRef<NBroadcastStream>::adopt(new NBroadcastStream(*this));
    // On failure the CmRef releases the unfinished copy; on success detach() passes its reference
    // to the caller.
    if (!copy->takeOwnSocketCopy())
        return nullptr;
    return copy.detach();
}

bool NBroadcastStream::open(uint16_t atPort)
{
    if (getSocket())
        return false;
    port = atPort;
    auto* fresh = new NSocket;
    // Attached before any step that can fail, so after a failed open() the socket stays and a
    // second open() is refused.
    attachSocket(fresh);
    if (fresh->create(AF_INET, SOCK_DGRAM, 0) != NSocket::kOk)
        return false;
    if (mode == kSender)
    {
        opened = fresh->setOption(SOL_SOCKET, SO_BROADCAST, 1);
        return opened;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (!fresh->bindTo(address))
        return false;
    // The port the system chose for 0.
    fresh->getLocalAddress(nullptr, &port);
    updateLocalAddress();
    opened = true;
    return true;
}

int64_t NBroadcastStream::read(void* buffer, int64_t size)
{
    NSocket* socket = getSocket();
    if (mode != kReceiver || !opened || !socket || size < 0 || (!buffer && size > 0))
        return 0;
    // The wait can also end because another thread called abort(), so the socket and the stop
    // state are tested before receiving.
    if (!socket->wait(NSocket::kWaitRead, 0) || socket->isClosed() || isStopped())
        return 0;
    sockaddr_in source{};
    const int got = socket->receiveFrom(buffer, int(size < INT_MAX ? size : INT_MAX), &source);
    if (got < 0)
        return 0;
    FString sender;
    formatIPv4Address(source.sin_addr.s_addr, sender);
    setPeer(sender.text(), ntohs(source.sin_port));
    return got;
}

int64_t NBroadcastStream::write(const void* data, int64_t size)
{
    NSocket* socket = getSocket();
    if (mode != kSender || !opened || !socket)
        return 0;
    // A datagram goes out whole, so a size above INT_MAX is refused here, not clamped as in
    // read().
    if (size < 0 || size > INT_MAX || (!data && size > 0))
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    // The destination is kept in host order: 0xC0A80001 is sent to 192.168.0.1.
    address.sin_addr.s_addr = htonl(destination);
    return socket->sendTo(data, int(size), address);
}

bool NBroadcastStream::close()
{
    return true;
}

int32_t NBroadcastStream::readLine(FString& /*line*/)
{
    return 0;
}

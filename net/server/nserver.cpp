/*
 * Owns one listening socket and records its progress in an atomic status, as close() may run on
 * another thread. The constructor makes the socket, listen() binds it, and accept() wraps each
 * connection in a stream. The local host name and address are looked up only when asked for, and
 * then kept.
 */
#include "net/server/nserver.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "base/object/cmref.h"
#include "io/sockets/nstream.h"
#include "net/lookup/nhostaddresses.h"

CM_DEFINE_CLASS_RECORD(
    NServer, CmObject, []() -> CmObject* { return NServer::createInstance(); }, 0)

NServer::NServer(uint16_t port, int protocol) : port(port), protocol(protocol), status(kCreated)
{
    // A failure leaves the socket empty; listen() then answers false.
    socket.create(AF_INET, SOCK_STREAM, protocol);
}

// The status goes through getStatus() because an atomic cannot be copied.
NServer::NServer(const NServer& other)
    : CmObject(other), hostName(other.hostName), hostAddress(other.hostAddress), port(other.port),
      protocol(other.protocol), bindAddress(other.bindAddress), socket(other.socket), status(other.getStatus())
{
}

NServer::~NServer()
{
    if (socket.isValid())
        socket.close();
    status.store(kClosed, std::memory_order_release);
}

NServer* NServer::createInstance()
{
    return new NServer(0, IPPROTO_TCP);
}

CmObject* NServer::clone() const
{
    // The reference holder releases the copy on the null return; detach() passes it to the caller
    // on success.
    CmRef<NServer> copy = CmRef<NServer>::adopt(new NServer(*this));
    // An open descriptor that could not be duplicated leaves the copy without
    // one: no server rather than one that cannot serve.
    if (socket.isValid() && !copy->socket.isValid())
        return nullptr;
    return copy.detach();
}

bool NServer::listen(int backlog)
{
    if (!socket.isValid())
        return false;
    status.store(kBinding, std::memory_order_release);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(bindAddress);
    if (!socket.bindTo(address))
    {
        socket.close();
        status.store(kClosed, std::memory_order_release);
        return false;
    }
    if (!socket.listenFor(backlog))
    {
        socket.close();
        status.store(kClosed, std::memory_order_release);
        return false;
    }
    status.store(kListening, std::memory_order_release);
    return true;
}

NStream* NServer::accept()
{
    NSocket* connection = socket.accept(nullptr, nullptr, false);
    if (!connection)
        return nullptr;
    return NStream::NStreamOnSocket(connection);
}

void NServer::close()
{
    socket.close();
    status.store(kClosed, std::memory_order_release);
}

uint16_t NServer::getPort()
{
    socket.getLocalAddress(nullptr, &port);
    return port;
}

void NServer::resolveLocalName()
{
    // Cleared first, so that after a failed lookup the address is empty, while an earlier host
    // name stays.
    hostAddress.assignCString(nullptr);
    uint32_t address = 0;
    if (socket.getLocalAddress(&address, &port) != NSocket::kOk)
        return;
    sockaddr_in name{};
    name.sin_family = AF_INET;
    // No htonl() here, unlike in listen(): the socket gives this address in network byte order
    // already.
    name.sin_addr.s_addr = address;
    char host[NI_MAXHOST] = {};
    // NI_NAMEREQD makes a missing name an error; without it the call would deliver the dotted
    // address as the name.
    if (::getnameinfo(reinterpret_cast<const sockaddr*>(&name), sizeof(name), host, sizeof(host), nullptr, 0,
                      NI_NAMEREQD) != 0)
        return;
    hostName.assignCString(host);
    formatIPv4Address(address, hostAddress);
}

const FString& NServer::getHostName()
{
    // A failure is not remembered: while the text is empty, each call repeats the reverse lookup,
    // which can block.
    if (hostName.isEmpty())
        resolveLocalName();
    return hostName;
}

const FString& NServer::getHostAddress()
{
    if (hostAddress.isEmpty())
        resolveLocalName();
    return hostAddress;
}

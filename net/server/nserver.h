#pragma once

#include <atomic>
#include <cstdint>

#include "base/object/cmobject.h"
#include "base/text/fstring.h"
#include "io/sockets/nsocket.h"

class NStream;

// The listening end of a TCP connection: binds one socket to a port on every
// local address (or on the one address given with setBindAddress), listens, and hands each accepted connection out as an
// NStream. It runs no thread of its own: its user calls accept() in a loop,
// and another thread may call close() to end an accept() that is blocked.
// Everything else is called by one thread at a time.
class NServer : public CmObject
{
    CM_DECLARE_CLASS_COMMON(NServer, CmObject)
public:
    enum Status : int32_t
    {
        kCreated = 0,
        kBinding = 1,
        kListening = 2,
        kClosed = 3
    };

    // Makes the socket (socket(AF_INET, SOCK_STREAM, protocol)); a server
    // whose socket could not be made exists but cannot listen. Port 0 lets
    // the system choose one at listen().
    NServer(uint16_t port, int protocol);
    // A copy holds its own duplicate of the descriptor.
    NServer(const NServer& other);
    NServer& operator=(const NServer&) = delete;
    // Closes the socket.
    ~NServer() override;

    // The create function of the class record: port 0, TCP.
    static NServer* createInstance();
    // A new server with its own descriptor, the same port, protocol, status
    // and texts; null when the descriptor cannot be duplicated.
    CmObject* clone() const override;

    // Binds to every local address at the port and listens. False when there
    // is no socket or bind or listen fails; the socket is then closed, so a
    // later accept() returns null at once and listening again takes a new
    // server. No address-reuse option is set.
    bool listen(int backlog);
    // Waits for one connection and returns it as a stream (one reference, the
    // caller's); null when accept fails or the server is closed, also by
    // another thread meanwhile.
    NStream* accept();
    // Closes the socket, ending a blocked accept(); a second call does
    // nothing more.
    void close();

    // The local address listen() binds to, host byte order; every local
    // address (INADDR_ANY) unless set.
    void setBindAddress(uint32_t address) { bindAddress = address; }
    uint32_t getBindAddress() const { return bindAddress; }

    // The bound port (the system's choice for port 0), stored in the port
    // field; 0 when it cannot be read.
    uint16_t getPort();
    // Fills the host name and the dotted address of the local end by a
    // reverse lookup; the address stays empty when no name is found.
    void resolveLocalName();
    // The cached texts, resolved first while they are empty.
    const FString& getHostName();
    const FString& getHostAddress();

    int32_t getStatus() const { return status.load(std::memory_order_acquire); }
    int getProtocol() const { return protocol; }
    const NSocket& getSocket() const { return socket; }

private:
    FString hostName;
    FString hostAddress;
    uint16_t port;
    int protocol;
    uint32_t bindAddress = 0;  // INADDR_ANY
    NSocket socket;
    // written by the user's thread and by close() on another
    std::atomic<int32_t> status;
};

#pragma once

// Loopback helpers shared by the socket and socket-stream tests: a listener
// on 127.0.0.1 with a port chosen by the system, and plain client
// connections. Never touches anything but loopback.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

#include "io/sockets/nsocket.h"

namespace loopback
{

inline sockaddr_in address(uint16_t port)
{
    sockaddr_in name{};
    name.sin_family = AF_INET;
    name.sin_port = htons(port);
    name.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return name;
}

// A listening NSocket on 127.0.0.1, port 0; null when the system refuses.
inline NSocket* makeListener(uint16_t* port, bool nonBlocking = false)
{
    NSocket* listener = new NSocket;
    if (nonBlocking)
        listener->setNonBlocking(true);
    sockaddr_in name = address(0);
    if (listener->create(AF_INET, SOCK_STREAM, 0) != NSocket::kOk ||
        ::bind(listener->getDescriptor(), reinterpret_cast<sockaddr*>(&name), sizeof(name)) != 0 ||
        ::listen(listener->getDescriptor(), 8) != 0 || listener->getLocalAddress(nullptr, port) != NSocket::kOk)
    {
        listener->release();
        return nullptr;
    }
    return listener;
}

// A connected NSocket to 127.0.0.1:port; null when the connect fails.
inline NSocket* connectTo(uint16_t port)
{
    NSocket* client = new NSocket;
    sockaddr_in name = address(port);
    if (client->create(AF_INET, SOCK_STREAM, 0) != NSocket::kOk ||
        ::connect(client->getDescriptor(), reinterpret_cast<sockaddr*>(&name), sizeof(name)) != 0)
    {
        client->release();
        return nullptr;
    }
    return client;
}

// A connected pair: `client` from connectTo, `server` accepted (blocking).
struct Pair
{
    NSocket* listener = nullptr;
    NSocket* client = nullptr;
    NSocket* server = nullptr;
    uint16_t port = 0;

    bool open()
    {
        listener = makeListener(&port);
        if (!listener)
            return false;
        client = connectTo(port);
        if (!client)
            return false;
        server = listener->accept(nullptr, nullptr, false);
        return server != nullptr;
    }
    ~Pair()
    {
        for (NSocket* socket : {server, client, listener})
            if (socket)
                socket->release();
    }
};

// True when the descriptor still names an open file.
inline bool isOpen(int descriptor)
{
    return descriptor >= 0 && ::fcntl(descriptor, F_GETFD) != -1;
}

}  // namespace loopback

#pragma once
// A plain UDP socket on loopback for the datagram tests.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "io/tests/sockets/test_nsocket_loopback.h"

// A plain UDP socket bound to 127.0.0.1 on a port the system chooses.
class DatagramPeer
{
public:
    DatagramPeer()
    {
        descriptor = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in name = loopback::address(0);
        socklen_t length = sizeof(name);
        if (descriptor == -1 || ::bind(descriptor, reinterpret_cast<sockaddr*>(&name), sizeof(name)) != 0 ||
            ::getsockname(descriptor, reinterpret_cast<sockaddr*>(&name), &length) != 0)
            return;
        port = ntohs(name.sin_port);
        // A datagram that never comes fails its test rather than hanging it.
        timeval limit{3, 0};
        ::setsockopt(descriptor, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
    }
    DatagramPeer(const DatagramPeer&) = delete;
    DatagramPeer& operator=(const DatagramPeer&) = delete;
    ~DatagramPeer()
    {
        if (descriptor != -1)
            ::close(descriptor);
    }

    bool sendTo(uint16_t to, const std::vector<uint8_t>& bytes) const
    {
        sockaddr_in name = loopback::address(to);
        return ::sendto(descriptor, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&name), sizeof(name)) ==
               ssize_t(bytes.size());
    }
    // One datagram, at most 2048 bytes; none after 3 s.
    std::vector<uint8_t> receive() const
    {
        std::vector<uint8_t> bytes(2048);
        const ssize_t n = ::recv(descriptor, bytes.data(), bytes.size(), 0);
        bytes.resize(n > 0 ? size_t(n) : 0);
        return bytes;
    }

    int descriptor = -1;
    uint16_t port = 0;
};

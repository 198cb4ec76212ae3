#pragma once

#include <cstdint>

#include "io/sockets/nstream.h"

// An NStream on a connected UDP socket: connect() fixes the one peer that
// read() and write() talk to. Reads join consecutive datagrams until the
// requested size arrived, as the byte stream does.
class NUDPStream : public NStream
{
    CM_DECLARE_CLASS_COMMON(NUDPStream, NStream)
public:
    NUDPStream() = default;
    NUDPStream(const NUDPStream& other) = default;

    static NUDPStream* createInstance();
    // A new stream with its own duplicate of the socket's descriptor; null
    // when the descriptor cannot be duplicated.
    CmObject* clone() const override;

    // As NStream::connect(), with a datagram socket.
    bool connect(const char* host, uint16_t port, int protocol) override;
};

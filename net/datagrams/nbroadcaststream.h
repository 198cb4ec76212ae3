#pragma once

#include <cstdint>

#include "io/sockets/nstream.h"

// A datagram stream in one of two roles, fixed at construction: a sender
// broadcasts each write() as one datagram to 255.255.255.255 (or to the
// address given with setDestination) at its port; a
// receiver, bound to its port on every local address, delivers one datagram
// per read() and records where it came from (peer address and port).
//
// One thread reads a receiver; another may end a read blocked in the wait
// with abort(). Neither read() nor write() consults networkReady.
class NBroadcastStream : public NStream
{
    CM_DECLARE_CLASS_COMMON(NBroadcastStream, NStream)
public:
    enum Mode : int16_t
    {
        kSender = 0,
        kReceiver = 1
    };

    // Port 0, not open; any mode but kSender makes a receiver.
    explicit NBroadcastStream(int16_t mode = kSender);
    NBroadcastStream(const NBroadcastStream& other) = default;

    // The create function of the class record: a sender.
    static NBroadcastStream* createInstance();
    // A new stream with the same port and mode and its own duplicate of the
    // socket's descriptor; null when the descriptor cannot be duplicated.
    CmObject* clone() const override;

    // Makes the datagram socket: a sender enables broadcasting, a receiver
    // binds to the port (0 lets the system choose; getPort() then answers
    // the chosen one). False when a step fails (the reads and writes of the
    // stream then answer 0 at once) and when the stream was opened before
    // (the first socket stays). No address-reuse option is set, so a second
    // receiver on a port of this machine fails.
    bool open(uint16_t port);

    // Receiver only: waits for one datagram and returns its length, at most
    // `size` (the rest of a longer datagram is lost); 0 for an empty
    // datagram, on a sender, a stream not opened, after abort(), and when
    // the wait or the receive fails.
    int64_t read(void* buffer, int64_t size) override;
    // Sender only: one datagram to 255.255.255.255 at the port; the bytes
    // sent, or -1. 0 on a receiver or a stream not opened.
    int64_t write(const void* data, int64_t size) override;
    // Does nothing; true. The socket closes with abort() or the stream's end.
    bool close() override;
    // 0 at once; the line is left as it was.
    int32_t readLine(FString& line) override;

    using NStream::read;
    using NStream::readLine;
    using NStream::write;

    // Sender only: where write() sends, host byte order; 255.255.255.255
    // unless set.
    void setDestination(uint32_t address) { destination = address; }
    uint32_t getDestination() const { return destination; }

    uint16_t getPort() const { return port; }
    int16_t getMode() const { return mode; }
    bool isOpen() const { return opened; }

private:
    uint16_t port = 0;
    uint32_t destination = 0xFFFFFFFFu;  // INADDR_BROADCAST
    int16_t mode;
    bool opened = false;
};

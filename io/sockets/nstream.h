#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "base/object/fuid.h"
#include "base/streams/fstream.h"
#include "base/text/fstring.h"

class NSocket;

// An unbuffered byte stream over one IPv4 TCP connection: every read and
// write goes straight to the NSocket. Made empty and connected with
// connect(), or over a connection a server accepted (NStreamOnSocket).
//
// Typed values cross the wire most significant byte first: the stream's swap
// flag is 1. tell() answers the bytes read since construction or the last
// rewind(); seek() does nothing. Errors on an open connection show only as
// short counts (read, write) or -1 (readLine).
//
// Nothing touches a socket before the start-up hook "NStream" has set
// networkReady: connect and close give false, read and write 0, readLine -1,
// abort and the address updates do nothing.
//
// One thread uses a stream at a time, except that abort() and close() may be
// called from another thread to end a receive blocked in the first.
//
// Subclasses (the URL layer's stream, the datagram streams) inherit every
// socket operation through the virtual slots below; construction and
// destruction touch none of a subclass's fields.
class NStream : public FStream
{
    CM_DECLARE_CLASS(NStream, FStream)
public:
    // Class identifier under which the host classes offer the stream.
    static const FUID cid;

    // Set by the start-up hook "NStream"; never cleared by the system.
    static std::atomic<bool> networkReady;

    // Empty: no socket, flags false, texts empty, ports and counter 0. Swap
    // flag 1 when networkReady is set.
    NStream();
    // Over an accepted connection; the socket's one reference passes to the
    // stream. Swap flag 1; the peer address is filled when networkReady is
    // set; not `connected`, no local address.
    explicit NStream(NSocket* socket);
    // Copies the file type, the swap flag and every field; shares the socket
    // and the log stream, taking a reference on each.
    NStream(const NStream& other);
    NStream& operator=(const NStream&) = delete;
    // Releases the log stream, then the socket (a socket whose last reference
    // goes closes its connection).
    ~NStream() override;

    // The create function of the class record and the host-class factory.
    static NStream* createInstance();
    // A new stream over an accepted connection (see the constructor).
    static NStream* NStreamOnSocket(NSocket* socket);

    // ----- FStream slots ---------------------------------------------------
    // Sets the received count to 0; the socket is not touched.
    void rewind() override;
    // Nothing is held back.
    void flush() override;

    // ----- own slots, in this order ----------------------------------------
    // Opens a TCP connection to host (dotted quad, no lookup; else a name
    // lookup, IPv4) and port. Any socket held before is released first.
    // False when name lookup, socket creation or connect fails, or when the
    // stream was aborted or closed meanwhile. `protocol` is 6 (TCP).
    virtual bool connect(const char* host, uint16_t port, int protocol);
    // Closes the socket (it stays attached until the next connect or
    // destruction) and clears `connected`.
    virtual bool close();
    // Receives until size bytes arrived or the connection ended (error and
    // end are not told apart); the buffer's unfilled rest is zero. Adds the
    // count to the received count and copies the bytes to the log stream.
    int64_t read(void* buffer, int64_t size) override;
    // Sends until every byte went or a send failed; returns the count sent.
    // Copies the sent bytes to the log stream; the received count stays.
    int64_t write(const void* data, int64_t size) override;
    // No effect; always 0.
    int64_t seek(int64_t position, int32_t mode) override;
    // The received count.
    int64_t tell() override;
    // One line without its line feed (and a CR right before it) or NUL end;
    // other CRs stay. Returns its length, or -1 at the end of the connection
    // before any byte, and always once the stream was aborted.
    virtual int32_t readLine(FString& line);
    // Sets `stopped` and closes the socket; only the first call acts.
    virtual void abort();

    using FStream::read;
    using FStream::readLine;
    using FStream::seek;
    using FStream::tell;
    using FStream::write;

    // ----- log stream ------------------------------------------------------
    // Keeps a reference on stream (the present one is kept when it is
    // attached again); a copy of every byte read or written goes to it.
    void setLogStream(FStream* stream);
    void removeLogStream();
    FStream* getLogStream() const { return logStream; }

    // ----- addresses -------------------------------------------------------
    // Local port, and the local address as "a.b.c.d" when the address has a
    // name (reverse lookup); empty otherwise.
    void updateLocalAddress();
    // Peer port and "a.b.c.d" address; " " when the peer cannot be read.
    void updatePeerAddress();

    NSocket* getSocket() const { return socket; }
    bool isStopped() const { return stopped.load(std::memory_order_acquire); }
    bool isConnected() const { return connected; }
    const FString& getPeerAddress() const { return peerAddress; }
    uint16_t getPeerPort() const { return peerPort; }
    const FString& getLocalAddress() const { return localAddress; }
    uint16_t getLocalPort() const { return localPort; }
    int64_t getReceived() const { return received; }

protected:
    // connect() with a socket of the given type (SOCK_STREAM, SOCK_DGRAM).
    bool connectSocket(const char* host, uint16_t port, int type, int protocol);
    // Hands `fresh` (its one reference passes to the stream; may be null) in
    // place of the socket held before, which is released.
    void attachSocket(NSocket* fresh);
    // Replaces a socket shared with the stream this one was copied from by
    // a copy of its own (its own duplicate of the descriptor), so that each
    // stream closes only what it owns. False when an open descriptor could
    // not be duplicated. True without a socket.
    bool takeOwnSocketCopy();
    // Records the far end of the last datagram.
    void setPeer(const char* address, uint16_t port);

private:
    void copyToLog(const void* data, int64_t size);
    // The socket with a reference of the caller's, taken under the socket
    // lock; null when there is none.
    NSocket* holdSocket() const;

    // Guards the hand-over of `socket`: connect() replaces it on the stream's
    // thread while abort() or close() on another thread may be closing it.
    // The stream's own thread reads the field without the lock, since only
    // that thread changes it.
    mutable std::mutex socketLock;
    NSocket* socket = nullptr;
    // set once by abort(), never cleared; read by the thread a receive ends
    std::atomic<bool> stopped{false};
    bool connected = false;
    FString peerAddress;
    uint16_t peerPort = 0;
    FString localAddress;
    uint16_t localPort = 0;
    int64_t received = 0;
    FStream* logStream = nullptr;
};

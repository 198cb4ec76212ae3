#pragma once

#include <atomic>
#include <cstdint>

#include "base/object/cmobject.h"

struct sockaddr;
struct sockaddr_in;

// One IPv4 socket descriptor, owned and reference counted, with the few system
// calls the LAN layer and the socket streams need. No buffering of its own.
//
// Addresses are 32-bit values in network byte order (the first byte in memory
// is the first number of the dotted form); ports are 16-bit values in host
// byte order.
//
// A socket is empty (descriptor -1), open, or closed. Closing keeps the
// descriptor number in the object (isValid() stays true) but the number is
// never handed to the system again: every operation on a closed socket fails
// at once. close() may be called from another thread to end a call that is
// blocked in accept(), wait() or receive() on this socket: it shuts the
// connection down at once, which wakes the call, and the descriptor is given
// back when the last call under way on it has returned, so that no call
// ever reaches a number the system may have handed out anew.
//
// Writes never raise SIGPIPE: every send uses MSG_NOSIGNAL, so a write on a
// connection the peer has closed fails with -1, and the host's signal
// dispositions are left alone. Descriptors are made close-on-exec, so child
// processes of the host inherit no connection.
class NSocket : public CmObject
{
    CM_DECLARE_CLASS(NSocket, CmObject)
public:
    // Result codes of this layer; send and receive return the system's own.
    enum : int
    {
        kOk = 0,
        kError = -1,             // blocking-mode switch failed, or no descriptor
        kCreateFailed = -3001,   // socket() failed
        kAddressFailed = -3004,  // the local or peer address could not be read
    };

    // readiness kinds of wait()
    enum WaitMode : int
    {
        kWaitRead = 0,
        kWaitWrite = 1,
        kWaitException = 2
    };

    // Empty: no descriptor, blocking, not closed.
    NSocket();
    // Adopts an open descriptor (the socket closes it). -1 gives an empty
    // socket.
    explicit NSocket(int descriptor);
    // The copy of an open socket holds its own duplicate of the descriptor, so
    // each object closes only what it owns; the copy of a closed socket is
    // closed too and keeps the number without ever using it. Flags are copied.
    NSocket(const NSocket& other);
    NSocket& operator=(const NSocket&) = delete;
    // Closes the socket unless it was closed already.
    ~NSocket() override;

    // The create function of the class record: a new empty socket.
    static NSocket* createInstance();

    // socket(family, type, protocol) becomes the descriptor; -3001 when that
    // fails or when this socket already held or closed a descriptor. A
    // non-blocking mode recorded beforehand is applied to the new descriptor.
    int create(int family, int type, int protocol);

    // True when the object holds a descriptor number, open or closed.
    bool isValid() const { return descriptor != -1; }
    bool isClosed() const { return closed.load(std::memory_order_acquire); }
    int getDescriptor() const { return descriptor; }
    bool isNonBlocking() const { return nonBlocking; }

    // Switches the blocking mode (ioctl FIONBIO): 0, or -1 with the recorded
    // mode unchanged. Without a descriptor the wish is recorded for create()
    // and 0 returned. -1 on a closed socket.
    int setNonBlocking(bool on);
    // As setNonBlocking(), but without a descriptor returns -1 and records
    // nothing.
    int applyNonBlocking(bool on);

    // SO_RCVBUF / SO_SNDBUF in bytes: setters give 0 or 1 (failed), getters
    // the value or 0 when it cannot be read.
    int setReceiveBufferSize(int bytes);
    int setSendBufferSize(int bytes);
    int getReceiveBufferSize() const;
    int getSendBufferSize() const;

    // Waits until the socket is ready for `mode` (WaitMode), or has an error
    // or hang-up pending. timeoutMs: 0 waits without limit, a positive value at
    // most that many milliseconds, a negative one not at all. True at once for
    // any other mode, a closed socket, a socket without descriptor, or when
    // the system wait fails: the following receive or send then reports it.
    bool wait(int mode, int timeoutMs);

    // Zero-fills all `length` bytes, then one recv: bytes received, 0 at the
    // peer's orderly shutdown, -1 on error, a closed socket or a negative
    // length.
    int receive(void* buffer, int length);
    // One send: bytes sent, or -1.
    int send(const void* data, int length);
    // The same as receive() and send(); `extra` has no effect.
    int read(void* buffer, int length, int extra);
    int write(const void* data, int length, int extra);

    // The socket's own or its peer's IPv4 address and port. On success both
    // are stored (port only when given) and 0 returned. Otherwise port 0 is
    // stored when given, the address is left untouched and -3004 returned.
    int getLocalAddress(uint32_t* address, uint16_t* port) const;
    int getPeerAddress(uint32_t* address, uint16_t* port) const;

    // The first call shuts the connection down both ways and closes the
    // descriptor (once no other thread is inside a call on it); later calls
    // do nothing. The number stays in the object.
    void close();

    // Connects to an IPv4 address; a connect interrupted by a signal goes on
    // and its outcome is waited for. False when it fails or the socket is
    // closed (also by another thread meanwhile).
    bool connectTo(const sockaddr_in& address);

    // Takes one pending connection and returns it as a new socket (one
    // reference, the caller's), or null. `address` (16 bytes) receives the
    // peer; `addressLength` is in/out: 16 goes in, the system's length is
    // stored back after every attempt. A blocking socket makes one attempt.
    // A non-blocking one without `retry` makes one attempt; with `retry` it
    // polls every 20 ms until a connection comes or the socket is closed.
    // Null at once on a closed socket. A connection taken just as the socket
    // is closed is closed and not returned.
    NSocket* accept(sockaddr* address, int* addressLength, bool retry);

    // bind() to an IPv4 address; false on a closed socket or a failed bind.
    bool bindTo(const sockaddr_in& address);
    // listen() with a backlog; false on a closed socket or failure.
    bool listenFor(int backlog);
    // setsockopt() of one int value; false on a closed socket or failure.
    bool setOption(int level, int name, int value);
    // One sendto() of a datagram (MSG_NOSIGNAL): bytes sent, or -1.
    int sendTo(const void* data, int length, const sockaddr_in& address);
    // One recvfrom() into at most `length` bytes (the rest of a longer
    // datagram is lost): bytes received, or -1 on error, a closed socket or a
    // negative length. `from` (may be null) receives an IPv4 sender; it is
    // zeroed when the sender is of another family.
    int receiveFrom(void* buffer, int length, sockaddr_in* from);

private:
    // One call on the descriptor: counted while it runs, so that close()
    // leaves the number to the last call to give back. Converts to false,
    // and counts nothing, on a closed socket.
    class Use
    {
    public:
        explicit Use(const NSocket& socket);
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;
        ~Use();
        explicit operator bool() const { return entered; }

    private:
        const NSocket& socket;
        bool entered;
    };

    // Applies the blocking mode to the descriptor (ioctl FIONBIO).
    bool switchBlocking(bool on) const;
    int readAddress(bool peer, uint32_t* address, uint16_t* port) const;
    // Closes the descriptor; only the first call acts.
    void releaseDescriptor() const;

    int descriptor;
    // true when the descriptor is, or is to be, in non-blocking mode
    bool nonBlocking;
    // set once by close(), never cleared; read by threads blocked on the socket
    std::atomic<bool> closed;
    // calls on the descriptor under way
    mutable std::atomic<int32_t> users{0};
    // set once the descriptor went back to the system
    mutable std::atomic<bool> released{false};
};

/*
 * Wraps one system socket descriptor so that another thread may close the socket while a call on
 * it is running. Calls that touch the descriptor hold a Use, which counts them in users; after
 * close() the last one to leave hands the number back through releaseDescriptor(). create() or the
 * adopting constructor supplies the descriptor, then bindTo(), listenFor() and accept() serve the
 * listening side and connectTo() the connecting side. Transfers restart when a signal interrupts
 * them and otherwise pass the system's result on. The closed and released flags go from false to
 * true and are not reset.
 */
#include "io/sockets/nsocket.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/hooks/finitializer.h"
#include "base/hooks/fterminator.h"
#include "base/threads/workers/fthread.h"

CM_DEFINE_CLASS_RECORD(
    NSocket, CmObject, []() -> CmObject* { return NSocket::createInstance(); }, 0)

namespace
{

// Pause between two attempts of a polling accept, in milliseconds.
constexpr int kAcceptRetryMs = 20;

// Milliseconds of the monotonic clock, which setting the wall clock does not move, so a deadline
// built on it holds. 5 s and 250000000 ns give 5250.
int64_t monotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The socket layer needs no set-up or clean-up of its own; the hooks mark
// its place in the start-up and shut-down chains.
bool startSockets()
{
    return true;
}

bool stopSockets()
{
    return true;
}

FInitializer socketInitializer(&startSockets, "NSocket", nullptr);
FTerminator socketTerminator(&stopSockets, "NSocket");

}  // namespace

NSocket::Use::Use(const NSocket& socket) : socket(socket), entered(true)
{
    // Counted first, then checked: either close() sees this call and leaves
    // the descriptor to it, or this call sees the socket closed and backs out.
    socket.users.fetch_add(1, std::memory_order_seq_cst);
    if (socket.closed.load(std::memory_order_seq_cst))
    {
        // close() may have seen this call in users and left the descriptor to it, so backing out
        // must hand the number back when the count falls to zero.
        entered = false;
        if (socket.users.fetch_sub(1, std::memory_order_seq_cst) == 1)
            socket.releaseDescriptor();
    }
}

NSocket::Use::~Use()
{
    // The count drops before closed is read. With two calls under way on a closed socket, the
    // first to leave gets 2 from fetch_sub and does nothing, the second gets 1 and releases. A
    // call that backed out has taken its count off already, hence the test of entered.
    if (entered && socket.users.fetch_sub(1, std::memory_order_seq_cst) == 1 &&
        socket.closed.load(std::memory_order_seq_cst))
        socket.releaseDescriptor();
}

NSocket::NSocket() : descriptor(-1), nonBlocking(false), closed(false) {}

// The mode of the adopted descriptor is not queried: nonBlocking starts false, and accept() sets
// it afterwards with applyNonBlocking().
NSocket::NSocket(int descriptor) : descriptor(descriptor), nonBlocking(false), closed(false) {}

NSocket::NSocket(const NSocket& other)
    : CmObject(other), descriptor(-1), nonBlocking(other.nonBlocking), closed(other.isClosed())
{
    // Relaxed order is enough: this flag belongs to the object under construction, which no other
    // thread can see yet.
    if (closed.load(std::memory_order_relaxed))
    {
        descriptor = other.descriptor;  // kept for isValid(), never used
        // Set in advance so that releaseDescriptor() does not close a number this copy does not
        // own.
        released = true;
    }
    else if (other.descriptor != -1)
    {
        // Keeps the other socket's number reserved while it is duplicated. A failed fcntl gives
        // -1, which leaves this copy empty rather than closed.
        const Use use(other);
        descriptor = use ? fcntl(other.descriptor, F_DUPFD_CLOEXEC, 0) : other.descriptor;
        if (!use)
        {
            // Closed meanwhile: a closed copy.
            closed = true;
            released = true;
        }
    }
}

NSocket::~NSocket()
{
    // Relies on no call still being under way on the object: users is then zero and close() gives
    // the descriptor back at once.
    close();
}

NSocket* NSocket::createInstance()
{
    return new NSocket;
}

int NSocket::create(int family, int type, int protocol)
{
    // A second descriptor would leak the first, and a closed socket stays
    // closed for good.
    if (descriptor != -1 || isClosed())
        return kCreateFailed;
    descriptor = ::socket(family, type | SOCK_CLOEXEC, protocol);
    if (descriptor == -1)
        return kCreateFailed;
    // The recorded wish stays true when the switch fails.
    if (nonBlocking)
        switchBlocking(true);
    return kOk;
}

// Fails on an empty socket too, since the system rejects descriptor -1.
bool NSocket::switchBlocking(bool on) const
{
    const Use use(*this);
    int value = on ? 1 : 0;
    return use && ::ioctl(descriptor, FIONBIO, &value) == 0;
}

int NSocket::setNonBlocking(bool on)
{
    if (isClosed())
        return kError;
    if (descriptor == -1)
    {
        nonBlocking = on;
        return kOk;
    }
    return applyNonBlocking(on);
}

int NSocket::applyNonBlocking(bool on)
{
    if (isClosed() || descriptor == -1 || !switchBlocking(on))
        return kError;
    // Recorded after the switch succeeded, because accept() chooses between a single attempt and
    // polling by this flag.
    nonBlocking = on;
    return kOk;
}

int NSocket::setReceiveBufferSize(int bytes)
{
    const Use use(*this);
    if (!use)
        return 1;
    return ::setsockopt(descriptor, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof(bytes)) == 0 ? 0 : 1;
}

int NSocket::setSendBufferSize(int bytes)
{
    const Use use(*this);
    if (!use)
        return 1;
    return ::setsockopt(descriptor, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof(bytes)) == 0 ? 0 : 1;
}

// Linux doubles a requested size to cover its own bookkeeping, so this can report 131072 after
// 65536 was set.
int NSocket::getReceiveBufferSize() const
{
    int value = 0;
    socklen_t length = sizeof(value);
    const Use use(*this);
    if (!use || ::getsockopt(descriptor, SOL_SOCKET, SO_RCVBUF, &value, &length) != 0)
        return 0;
    return value;
}

int NSocket::getSendBufferSize() const
{
    int value = 0;
    socklen_t length = sizeof(value);
    const Use use(*this);
    if (!use || ::getsockopt(descriptor, SOL_SOCKET, SO_SNDBUF, &value, &length) != 0)
        return 0;
    return value;
}

bool NSocket::wait(int mode, int timeoutMs)
{
    short events = 0;
    switch (mode)
    {
        case kWaitRead:
            events = POLLIN;
            break;
        case kWaitWrite:
            events = POLLOUT;
            break;
        case kWaitException:
            events = POLLPRI;
            break;
        default:
            return true;
    }
    if (descriptor == -1)
        return true;
    const Use use(*this);
    if (!use)
        return true;

    // poll, not select: a descriptor set holds only numbers below 1024.
    pollfd entry{descriptor, events, 0};
    // Here 0 means no limit, while poll() takes 0 as no wait and -1 as no limit, so the values are
    // translated: 0 becomes -1, -5 becomes 0, and 250 becomes a countdown from 250.
    const bool unlimited = timeoutMs == 0;
    const int limit = timeoutMs < 0 ? 0 : timeoutMs;
    // Fixed before the loop, so that a signal does not restart the full time: with a limit of 100
    // and an interruption after 30 ms, the next poll gets 70.
    const int64_t deadline = monotonicMs() + limit;
    for (;;)
    {
        int remaining = 0;
        if (unlimited)
        {
            remaining = -1;
        }
        else if (limit > 0)
        {
            int64_t left = deadline - monotonicMs();
            remaining = left > 0 ? int(left) : 0;
        }
        entry.revents = 0;
        int result = ::poll(&entry, 1, remaining);
        // poll() reports error, hang-up and invalid descriptor without being asked. They count as
        // ready, so the caller goes on to the call that shows the failure. After a timeout revents
        // is still 0 and the result is false.
        if (result >= 0)
            return (entry.revents & (events | POLLERR | POLLHUP | POLLNVAL)) != 0;
        if (errno != EINTR)
            return true;
    }
}

int NSocket::receive(void* buffer, int length)
{
    if (length < 0 || (buffer == nullptr && length > 0))
        return -1;
    const Use use(*this);
    if (!use)
        return -1;
    // Cleared ahead of the call, so that bytes beyond those received read as zero. The checks
    // above come first: a closed socket leaves the buffer untouched.
    if (length > 0)
        std::memset(buffer, 0, size_t(length));
    ssize_t result;
    do
    {
        // May return fewer bytes than asked for. EINTR means a signal came before any data, so
        // nothing is lost by starting again.
        result = ::recv(descriptor, buffer, size_t(length), 0);
    } while (result == -1 && errno == EINTR);
    return int(result);
}

int NSocket::send(const void* data, int length)
{
    if (length < 0 || (data == nullptr && length > 0))
        return -1;
    const Use use(*this);
    if (!use)
        return -1;
    ssize_t result;
    do
    {
        // The system may take only part of the data; the caller has to send the rest, as
        // NStream::write() does in its loop.
        result = ::send(descriptor, data, size_t(length), MSG_NOSIGNAL);
    } while (result == -1 && errno == EINTR);
    return int(result);
}

int NSocket::read(void* buffer, int length, int /*extra*/)
{
    return receive(buffer, length);
}

int NSocket::write(const void* data, int length, int /*extra*/)
{
    return send(data, length);
}

int NSocket::readAddress(bool peer, uint32_t* address, uint16_t* port) const
{
    sockaddr_in name{};
    socklen_t length = sizeof(name);
    // Starts as a failure, so that a closed or empty socket leaves through the same exit as a
    // failed system call.
    int result = -1;
    const Use use(*this);
    if (use && descriptor != -1)
    {
        result = peer ? ::getpeername(descriptor, reinterpret_cast<sockaddr*>(&name), &length)
                      : ::getsockname(descriptor, reinterpret_cast<sockaddr*>(&name), &length);
    }
    // Anything but an IPv4 address has no reading as address and port.
    if (result != 0 || name.sin_family != AF_INET || length < socklen_t(sizeof(name)))
    {
        if (port)
            *port = 0;
        return kAddressFailed;
    }
    // The port is turned into host order, the address stays in network order: port bytes 0x1F 0x90
    // are stored as 8080.
    if (port)
        *port = ntohs(name.sin_port);
    if (address)
        *address = name.sin_addr.s_addr;
    return kOk;
}

int NSocket::getLocalAddress(uint32_t* address, uint16_t* port) const
{
    return readAddress(false, address, port);
}

int NSocket::getPeerAddress(uint32_t* address, uint16_t* port) const
{
    return readAddress(true, address, port);
}

void NSocket::close()
{
    // The exchange lets one caller through. A second close() returns here at once, possibly before
    // the descriptor has gone back.
    if (closed.exchange(true, std::memory_order_seq_cst))
        return;
    if (descriptor == -1)
        return;
    // The shutdown wakes a thread blocked on this socket; the number goes
    // back to the system once no call uses it any more.
    ::shutdown(descriptor, SHUT_RDWR);
    // With the count at zero no call can still reach the number: a later one raises the count
    // first and then finds closed set. Otherwise the last Use to end does the release.
    if (users.load(std::memory_order_seq_cst) == 0)
        releaseDescriptor();
}

void NSocket::releaseDescriptor() const
{
    // close() and an ending Use can both arrive here for the same descriptor. The exchange picks
    // one of them; a second ::close could hit a number the system has already given to something
    // else.
    if (descriptor != -1 && !released.exchange(true, std::memory_order_acq_rel))
        ::close(descriptor);
}

bool NSocket::connectTo(const sockaddr_in& address)
{
    // Held through the connect and the wait below, so that a close() from another thread can end
    // them by its shutdown while the number stays reserved.
    const Use use(*this);
    if (!use || descriptor == -1)
        return false;
    if (::connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0)
        return true;
    if (errno != EINTR)
        return false;
    // An interrupted connect goes on inside the system, and calling connect again would report it
    // as already in progress. The socket turns writable once the attempt is over, and SO_ERROR
    // then holds the outcome, 0 for success.
    pollfd entry{descriptor, POLLOUT, 0};
    int ready;
    do
    {
        ready = ::poll(&entry, 1, -1);
    } while (ready == -1 && errno == EINTR);
    int error = 0;
    socklen_t length = sizeof(error);
    return ready == 1 && ::getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

NSocket* NSocket::accept(sockaddr* address, int* addressLength, bool retry)
{
    if (isClosed())
        return nullptr;

    // The system fills at most one IPv4 socket address. Without a length
    // pointer a local length is used, so that a given address is still
    // filled rather than the connection being dropped by the system.
    auto attempt = [&]() -> int
    {
        // One Use per attempt rather than one for the whole accept(), so that a socket closed
        // during the pause between attempts gives its descriptor back without waiting for this
        // thread.
        const Use use(*this);
        if (!use)
            return -1;
        // Set anew for each attempt, because the system overwrites it. The caller's value in
        // addressLength is not read, so a given address must have room for a whole sockaddr_in.
        socklen_t length = sizeof(sockaddr_in);
        int accepted;
        do
        {
            accepted = ::accept4(descriptor, address, address ? &length : nullptr, SOCK_CLOEXEC);
        } while (accepted == -1 && errno == EINTR);
        if (addressLength)
            *addressLength = int(length);
        return accepted;
    };

    int accepted = attempt();
    if (nonBlocking)
    {
        while (accepted == -1 && retry)
        {
            FThread::sleep(kAcceptRetryMs);
            // close() cannot wake the sleep, so a closed socket is noticed here, up to about
            // kAcceptRetryMs later.
            if (isClosed())
                return nullptr;
            accepted = attempt();
        }
        if (accepted != -1 && isClosed())
        {
            ::close(accepted);
            return nullptr;
        }
    }
    if (accepted == -1)
        return nullptr;

    // The new object owns the accepted descriptor from here on. On Linux accept4 does not pass on
    // the listener's non-blocking mode, so it is applied by hand below.
    NSocket* connection = new NSocket(accepted);
    if (nonBlocking)
        connection->applyNonBlocking(true);
    return connection;
}

bool NSocket::bindTo(const sockaddr_in& address)
{
    const Use use(*this);
    return use && descriptor != -1 &&
           ::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
}

bool NSocket::listenFor(int backlog)
{
    const Use use(*this);
    return use && descriptor != -1 && ::listen(descriptor, backlog) == 0;
}

// The value goes to the system as an int, so an option that takes a structure, such as SO_LINGER,
// cannot be set this way.
bool NSocket::setOption(int level, int name, int value)
{
    const Use use(*this);
    return use && descriptor != -1 && ::setsockopt(descriptor, level, name, &value, sizeof(value)) == 0;
}

int NSocket::sendTo(const void* data, int length, const sockaddr_in& address)
{
    if (length < 0 || (data == nullptr && length > 0))
        return -1;
    const Use use(*this);
    if (!use || descriptor == -1)
        return -1;
    ssize_t result;
    do
    {
        result = ::sendto(descriptor, data, size_t(length), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&address),
                          sizeof(address));
    } while (result == -1 && errno == EINTR);
    return int(result);
}

// Unlike receive(), this does not clear the buffer: bytes beyond the returned count keep their old
// content.
int NSocket::receiveFrom(void* buffer, int length, sockaddr_in* from)
{
    if (length < 0 || (buffer == nullptr && length > 0))
        return -1;
    const Use use(*this);
    if (!use || descriptor == -1)
        return -1;
    sockaddr_in source{};
    socklen_t sourceLength = sizeof(source);
    ssize_t result;
    do
    {
        result = ::recvfrom(descriptor, buffer, size_t(length), 0, reinterpret_cast<sockaddr*>(&source), &sourceLength);
    } while (result == -1 && errno == EINTR);
    if (from)
    {
        // source holds nothing usable after a failure, and a length below that of a sockaddr_in
        // means that no full IPv4 address was stored.
        if (result < 0 || source.sin_family != AF_INET || sourceLength < socklen_t(sizeof(source)))
            source = sockaddr_in{};
        *from = source;
    }
    return int(result);
}

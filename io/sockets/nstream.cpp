/*
 * Presents an IPv4 socket as a byte stream. connectSocket() makes a fresh NSocket, swaps it in,
 * resolves the host and connects; read() and write() then cut 64-bit sizes into pieces an int can
 * count and copy what passed to the log stream. Other threads may call close() or abort(), which
 * work on a reference taken by holdSocket() under socketLock, while the thread that transfers data
 * uses the pointer directly. Until startNetwork() has set networkReady, connecting and
 * transferring give up at once.
 */
#include "io/sockets/nstream.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <utility>

#include "base/hooks/finitializer.h"
#include "base/hooks/fterminator.h"
#include "base/hostclasses/fhostclasses.h"
#include "base/hostclasses/fhostclassregistrar.h"
#include "io/sockets/nsocket.h"

CM_DEFINE_CLASS_RECORD(
    NStream, FStream, []() -> CmObject* { return NStream::createInstance(); }, 0)

constinit const FUID NStream::cid(0xC43DB558, 0x6A6A11D6, 0x8E300003, 0x930B0DAE);

// Stays true after stopNetwork(), so a stream that outlives the shut-down hook can still close its
// socket.
std::atomic<bool> NStream::networkReady{false};

namespace
{

// The socket calls take int counts; larger requests go in pieces.
constexpr int64_t kMaxChunk = INT_MAX;

// The size of the next piece: 3000000000 bytes left give 2147483647, and the 852516353 after that
// go in one more piece.
int chunkOf(int64_t left)
{
    return int(left < kMaxChunk ? left : kMaxChunk);
}

// An IPv4 address (network byte order) of a host text: a numeric form needs
// no lookup; else the first IPv4 address the resolver gives.
bool resolveHost(const char* host, in_addr* address)
{
    if (!host)
        return false;
    // inet_aton returns nonzero for a valid address. Other texts go to getaddrinfo, which may
    // block on a name server.
    if (::inet_aton(host, address) != 0)
        return true;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host, nullptr, &hints, &found) != 0 || !found)
        return false;
    bool ok = false;
    for (addrinfo* entry = found; entry; entry = entry->ai_next)
    {
        if (entry->ai_family == AF_INET && entry->ai_addrlen >= socklen_t(sizeof(sockaddr_in)))
        {
            *address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr;
            ok = true;
            break;
        }
    }
    ::freeaddrinfo(found);
    return ok;
}

// Streams may touch sockets from start-up on.
bool startNetwork()
{
    NStream::networkReady.store(true, std::memory_order_release);
    return true;
}

bool stopNetwork()
{
    return true;
}

FUnknown* createHostStream()
{
    // Goes through the CmObject base, so the pointer handed out is that base's FUnknown.
    return static_cast<CmObject*>(NStream::createInstance());
}

void registerHostStream()
{
    FHostClasses::addClass(NStream::cid, &createHostStream);
}

FInitializer networkInitializer(&startNetwork, "NStream", nullptr);
FTerminator networkTerminator(&stopNetwork, "NStream");
FHostClassRegistrar hostStreamRegistrar(&registerHostStream);

}  // namespace

NStream::NStream()
{
    if (networkReady.load(std::memory_order_acquire))
        setSwapFlag(1);
}

// Takes over the caller's reference: nothing is added here, yet the destructor releases it.
NStream::NStream(NSocket* socket) : socket(socket)
{
    setSwapFlag(1);
    if (networkReady.load(std::memory_order_acquire))
        updatePeerAddress();
}

// The copy shares the socket object, with a reference of its own from holdSocket(), so closing one
// stream ends the connection of both until takeOwnSocketCopy() separates them. The log stream is
// shared as well and gets its reference below.
NStream::NStream(const NStream& other)
    : IBStream(), FStream(other), socket(other.holdSocket()), stopped(other.isStopped()), connected(other.connected),
      peerAddress(other.peerAddress), peerPort(other.peerPort), localAddress(other.localAddress),
      localPort(other.localPort), received(other.received), logStream(other.logStream)
{
    if (logStream)
        logStream->addRef();
}

NStream::~NStream()
{
    // The references are the stream's own whatever the start-up state, so
    // they are always given back.
    removeLogStream();
    if (socket)
    {
        socket->release();
        socket = nullptr;
    }
}

NStream* NStream::createInstance()
{
    return new NStream;
}

NStream* NStream::NStreamOnSocket(NSocket* socket)
{
    return new NStream(socket);
}

// Resets the count that tell() reports; data already received cannot be read again.
void NStream::rewind()
{
    received = 0;
}

void NStream::flush() {}

bool NStream::connect(const char* host, uint16_t port, int protocol)
{
    return connectSocket(host, port, SOCK_STREAM, protocol);
}

void NStream::attachSocket(NSocket* fresh)
{
    NSocket* previous = nullptr;
    {
        std::lock_guard<std::mutex> guard(socketLock);
        // Only the pointer swap happens under the lock. The old socket is released after it, since
        // dropping the last reference closes the socket and holdSocket() callers should not wait
        // for that.
        previous = std::exchange(socket, fresh);
    }
    if (previous)
        previous->release();
}

bool NStream::takeOwnSocketCopy()
{
    NSocket* shared = holdSocket();
    if (!shared)
        return true;
    auto* own = new NSocket(*shared);
    // A failed duplication leaves the copy empty although the shared socket has a descriptor, and
    // that gives false. The copy is attached in either case, so the stream no longer uses the
    // shared socket.
    const bool usable = own->isValid() || !shared->isValid();
    shared->release();
    attachSocket(own);
    return usable;
}

// Records the peer without connecting; a later updatePeerAddress() replaces the address.
void NStream::setPeer(const char* address, uint16_t port)
{
    peerAddress.assignCString(address);
    peerPort = port;
}

bool NStream::connectSocket(const char* host, uint16_t port, int type, int protocol)
{
    if (!networkReady.load(std::memory_order_acquire))
        return false;
    // The old connection goes with its socket, whatever becomes of the new one.
    connected = false;
    // The new socket is made before it is handed over, so that an abort on
    // another thread finds it complete.
    auto* fresh = new NSocket;
    const bool created = fresh->create(AF_INET, type, protocol) == NSocket::kOk;
    attachSocket(fresh);
    if (!created)
        return false;

    // From here on the new socket is attached, so a failure leaves the stream with a socket that
    // is not connected, and connected stays false.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (!resolveHost(host, &address.sin_addr))
        return false;
    if (!socket->connectTo(address))
        return false;
    // Another thread aborted or closed the stream meanwhile.
    if (socket->isClosed())
        return false;

    updateLocalAddress();
    updatePeerAddress();
    connected = true;
    return true;
}

// The reference is taken under the lock, so attachSocket() on another thread cannot release the
// socket between reading the pointer and adding to it. The caller must release a result that is
// not null.
NSocket* NStream::holdSocket() const
{
    std::lock_guard<std::mutex> guard(socketLock);
    if (socket)
        socket->addRef();
    return socket;
}

// Unlike abort(), this does not mark the stream as stopped. The socket object stays attached, so
// later transfers reach it and fail there.
bool NStream::close()
{
    if (!networkReady.load(std::memory_order_acquire))
        return false;
    if (NSocket* held = holdSocket())
    {
        held->close();
        held->release();
    }
    connected = false;
    return true;
}

int64_t NStream::read(void* buffer, int64_t size)
{
    if (!networkReady.load(std::memory_order_acquire) || size < 0 || (!buffer && size > 0))
        return 0;
    int64_t got = 0;
    if (socket)
    {
        auto* bytes = static_cast<uint8_t*>(buffer);
        // At least one receive, also for size 0.
        for (;;)
        {
            // Blocks until data comes and may return less than asked for, so the loop goes on
            // until size is reached or the peer ends the connection. A request for 100 bytes that
            // arrives as 60 and 40 takes two rounds.
            const int n = socket->receive(bytes + got, chunkOf(size - got));
            if (n <= 0)
                break;
            got += n;
            if (got >= size)
                break;
        }
        // Each receive zeroes only its own piece; a request of several pieces
        // that ended early gets the rest zeroed here.
        if (size - got > kMaxChunk)
            std::memset(bytes + got, 0, size_t(size - got));
    }
    // Bytes received before an error or the end still count and are logged; the caller sees the
    // early end as a result below size.
    received += got;
    if (got > 0)
        copyToLog(buffer, got);
    return got;
}

int64_t NStream::write(const void* data, int64_t size)
{
    if (!networkReady.load(std::memory_order_acquire) || size < 0 || (!data && size > 0))
        return 0;
    int64_t sent = 0;
    if (socket)
    {
        const auto* bytes = static_cast<const uint8_t*>(data);
        while (sent < size)
        {
            // A partial send moves the start forward and the rest is tried again. A result of 0 or
            // less ends the loop, so a return value below size tells the caller how much went out.
            const int n = socket->send(bytes + sent, chunkOf(size - sent));
            if (n <= 0)
                break;
            sent += n;
        }
    }
    if (sent > 0)
        copyToLog(data, sent);
    return sent;
}

int64_t NStream::seek(int64_t /*position*/, int32_t /*mode*/)
{
    return 0;
}

// Received bytes only; written ones are not counted.
int64_t NStream::tell()
{
    return received;
}

int32_t NStream::readLine(FString& line)
{
    if (!networkReady.load(std::memory_order_acquire))
        return -1;
    line.assignCString(nullptr);

    std::string text;
    bool endOfData = false;
    while (!isStopped())
    {
        // Takes one byte per read, because the stream has no buffer to put back what lies beyond
        // the line end. Each byte therefore also passes through the received count and the log.
        char byte = 0;
        if (read(&byte, 1) != 1)
        {
            endOfData = true;
            break;
        }
        text.push_back(byte);
        if (byte == '\n' || byte == '\0')
            break;
    }

    if (!text.empty() && (text.back() == '\n' || text.back() == '\0'))
    {
        // A carriage return is dropped only in front of a line feed: "abc\r\n" gives "abc", while
        // "abc\r" ended by a zero byte keeps its last character.
        const bool lineFeed = text.back() == '\n';
        text.pop_back();
        if (lineFeed && !text.empty() && text.back() == '\r')
            text.pop_back();
    }
    // A stop discards what was collected. Without one, data that ends before a line end still
    // counts as a line, and an empty line is told apart from the end of data, which gives -1.
    if (isStopped())
        return -1;
    if (endOfData && text.empty())
        return -1;
    // A line longer than the string type can hold is cut at its limit.
    if (text.size() > size_t(INT_MAX - 1))
        text.resize(size_t(INT_MAX - 1));
    line.assignCString(text.data(), int32_t(text.size()));
    return line.length();
}

void NStream::abort()
{
    if (!networkReady.load(std::memory_order_acquire))
        return;
    // stopped is set before the socket is closed, so that a readLine() woken by the close finds
    // the flag and returns -1. Later calls end here.
    if (stopped.exchange(true, std::memory_order_acq_rel))
        return;
    if (NSocket* held = holdSocket())
    {
        held->close();
        held->release();
    }
}

void NStream::setLogStream(FStream* stream)
{
    // Without this test, setting the same stream again could release its last reference before the
    // new one is added.
    if (stream == logStream)
        return;
    if (logStream)
        logStream->release();
    logStream = stream;
    if (logStream)
        logStream->addRef();
}

void NStream::removeLogStream()
{
    if (!logStream)
        return;
    logStream->release();
    logStream = nullptr;
}

void NStream::copyToLog(const void* data, int64_t size)
{
    // Sent and received bytes go into the same log in the order of the calls, and a failing log
    // write does not affect the transfer.
    if (logStream)
        logStream->write(data, size);
}

void NStream::updateLocalAddress()
{
    if (!networkReady.load(std::memory_order_acquire))
        return;
    localAddress.assignCString(nullptr);
    uint32_t address = 0;
    // The port is stored by this call, ahead of the name lookup, so it is set even when the
    // address is left empty below.
    if (!socket || socket->getLocalAddress(&address, &localPort) != NSocket::kOk)
        return;

    // Only an address that has a name is recorded.
    sockaddr_in name{};
    name.sin_family = AF_INET;
    name.sin_addr.s_addr = address;
    char host[NI_MAXHOST];
    if (::getnameinfo(reinterpret_cast<const sockaddr*>(&name), sizeof(name), host, sizeof(host), nullptr, 0,
                      NI_NAMEREQD) != 0)
        return;
    // The address is in network order, so its bytes in memory are already the dotted form from
    // left to right: 192, 168, 0, 5 print as 192.168.0.5.
    const auto* bytes = reinterpret_cast<const unsigned char*>(&address);
    localAddress.printf("%u.%u.%u.%u", unsigned(bytes[0]), unsigned(bytes[1]), unsigned(bytes[2]), unsigned(bytes[3]));
}

void NStream::updatePeerAddress()
{
    if (!networkReady.load(std::memory_order_acquire))
        return;
    // A single blank stands for a peer that could not be read; the port is then 0 if there was a
    // socket to ask, and keeps its old value otherwise.
    peerAddress.assignCString(" ");
    uint32_t address = 0;
    if (!socket || socket->getPeerAddress(&address, &peerPort) != NSocket::kOk)
        return;
    in_addr value{};
    value.s_addr = address;
    char text[INET_ADDRSTRLEN];
    if (::inet_ntop(AF_INET, &value, text, sizeof(text)))
        peerAddress.assignCString(text);
}

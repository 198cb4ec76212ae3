/*
 * Drives NStream over real loopback TCP connections, mostly with a plain NSocket playing the far
 * end so that the exact bytes on the wire can be checked. The fixture turns the process-wide
 * networkReady flag on, builds a listener, a peer and a stream around the accepted socket, and
 * releases whatever a case leaves in those members. The cases follow bytes through read, write,
 * readLine, the IBStream face, clones and an attached log, and watch reference counts to see who
 * owns a socket. Two cases outside the fixture set the flag themselves, because they check
 * behaviour before and during start-up.
 */
#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/hooks/fhooklists.h"
#include "base/hooks/finitializer.h"
#include "base/hooks/fterminator.h"
#include "base/hostclasses/fhostclasses.h"
#include "base/object/fclassregistry.h"
#include "base/streams/fmemorystream.h"
#include "io/sockets/nsocket.h"
#include "io/sockets/nstream.h"
#include "io/tests/sockets/test_nsocket_loopback.h"

namespace
{

using Bytes = std::vector<uint8_t>;

// Streams touch sockets only once the network is ready; each case sets the
// flag and puts back what it found.
class NStreamTest : public ::testing::Test
{
protected:
    void SetUp() override { previous = NStream::networkReady.exchange(true); }
    // TearDown runs before the fixture's destructor, so the sockets are released after the flag
    // has its earlier value back.
    void TearDown() override { NStream::networkReady = previous; }

    // A loopback connection: `peer` is a plain client socket, `stream` wraps
    // the accepted end.
    bool openAccepted()
    {
        // The members are overwritten without a release, so a case that opens a second connection
        // must first release them and set them to null. When a later step fails, the objects made
        // so far stay in the members for the destructor.
        listener = loopback::makeListener(&port);
        if (!listener)
            return false;
        peer = loopback::connectTo(port);
        if (!peer)
            return false;
        // One thread can play both ends: the kernel completes the handshake from the listen queue,
        // so the connect above returns before accept is called.
        NSocket* accepted = listener->accept(nullptr, nullptr, false);
        if (!accepted)
            return false;
        // The stream takes over the one reference that came with the accepted socket, which is why
        // nothing here releases it.
        stream = NStream::NStreamOnSocket(accepted);
        return true;
    }
    // The peer sends bytes and shuts its sending side down.
    void peerSendsAndEnds(const std::string& bytes)
    {
        // An empty string goes straight to the shutdown, so the stream meets the end of the
        // connection with no data before it.
        if (!bytes.empty())
        {
            // A fatal assertion leaves this helper alone; the calling case carries on after it.
            ASSERT_EQ(peer->send(bytes.data(), int(bytes.size())), int(bytes.size()));
        }
        // Closing just the sending half lets the peer still receive, so a case can write to the
        // peer after its data has ended.
        ASSERT_EQ(::shutdown(peer->getDescriptor(), SHUT_WR), 0);
    }
    // Exactly count bytes from the peer.
    Bytes peerReceives(int count)
    {
        Bytes bytes(size_t(count), 0);
        int got = 0;
        // A receive may deliver fewer bytes than asked for, so the loop goes on until the count is
        // complete.
        while (got < count)
        {
            int n = peer->receive(bytes.data() + got, count - got);
            // Zero is the end of the connection and a negative value an error. Both end the loop,
            // and the result is cut to what arrived.
            if (n <= 0)
                break;
            got += n;
        }
        bytes.resize(size_t(got));
        return bytes;
    }

    ~NStreamTest() override
    {
        // The casts give the braced list one element type. Null members are skipped, so a case
        // that stopped halfway or cleared its members itself ends here without a second release.
        for (CmObject* object :
             {static_cast<CmObject*>(stream), static_cast<CmObject*>(peer), static_cast<CmObject*>(listener)})
            if (object)
                object->release();
    }

    bool previous = false;
    NSocket* listener = nullptr;
    NSocket* peer = nullptr;
    NStream* stream = nullptr;
    uint16_t port = 0;
};

TEST_F(NStreamTest, ClassRecordAndIdentifier)
{
    CmObject* object = FClassRegistry::getInstance()->createInstance("NStream");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->getClassInfo(), &NStream::classRecord);
    EXPECT_STREQ(object->getClassName(), "NStream");
    // isKindOf accepts the class and its bases, while isClass below accepts the exact class alone:
    // the same object is a kind of FStream but not of class FStream.
    for (const char* name : {"NStream", "FStream", "CmObject"})
        EXPECT_TRUE(object->isKindOf(name)) << name;
    EXPECT_TRUE(object->isClass("NStream"));
    EXPECT_FALSE(object->isClass("FStream"));
    auto* created = static_cast<NStream*>(object);
    EXPECT_EQ(created->getSocket(), nullptr);
    // SetUp has made the network ready; a stream created before that answers 0 here.
    EXPECT_EQ(created->getSwapFlag(), 1);
    EXPECT_TRUE(created->getPeerAddress().isEmpty());
    EXPECT_TRUE(created->getLocalAddress().isEmpty());
    EXPECT_EQ(created->tell(), 0);
    object->release();

    // Host classes look the stream up by these raw bytes, so their order matters as much as their
    // values.
    const uint8_t expected[16] = {0xC4, 0x3D, 0xB5, 0x58, 0x6A, 0x6A, 0x11, 0xD6,
                                  0x8E, 0x30, 0x00, 0x03, 0x93, 0x0B, 0x0D, 0xAE};
    EXPECT_EQ(std::memcmp(NStream::cid.getBytes(), expected, 16), 0);
}

TEST_F(NStreamTest, ShortReadZeroFillsAndCountsWhatArrived)
{
    ASSERT_TRUE(openAccepted());
    peerSendsAndEnds("abcd");

    uint8_t buffer[10];
    // The filler differs from zero, so zeros found after the read must have been written by it.
    std::memset(buffer, 0xAA, sizeof(buffer));
    // Ten bytes are asked for and four arrive before the end: the result is 4, and bytes 4 to 9
    // are set to zero.
    EXPECT_EQ(stream->read(buffer, 10), 4);
    EXPECT_EQ(std::memcmp(buffer, "abcd", 4), 0);
    for (int i = 4; i < 10; i++)
        EXPECT_EQ(buffer[i], 0) << "byte " << i;
    EXPECT_EQ(stream->tell(), 4);

    // Writing and seeking leave the count alone.
    EXPECT_EQ(stream->write("xyz", 3), 3);
    EXPECT_EQ(stream->tell(), 4);
    EXPECT_EQ(stream->seek(100, 0), 0);
    EXPECT_EQ(stream->seek(-5, 2), 0);
    EXPECT_EQ(stream->tell(), 4);
    stream->flush();
    // Rewinding resets the count alone. The bytes already received do not come back, as the read
    // at the end of the case shows.
    stream->rewind();
    EXPECT_EQ(stream->tell(), 0);
    EXPECT_EQ(peerReceives(3), (Bytes{'x', 'y', 'z'}));

    // The end of the connection reads as 0 from now on.
    EXPECT_EQ(stream->read(buffer, 10), 0);
    EXPECT_EQ(stream->tell(), 0);
}

TEST_F(NStreamTest, ReadWaitsForTheWholeSizeAcrossSeveralSends)
{
    ASSERT_TRUE(openAccepted());
    // The pieces hold 2, 3 and 5 bytes with pauses between them, so a read that stopped at the
    // first arrival would return fewer than 10.
    std::thread sender(
        [this]
        {
            for (const char* piece : {"ab", "cde", "fghij"})
            {
                peer->send(piece, int(std::strlen(piece)));
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    char buffer[10];
    // This check must not be fatal: returning before the join would destroy a joinable
    // std::thread, which terminates the program.
    EXPECT_EQ(stream->read(buffer, 10), 10);
    sender.join();
    EXPECT_EQ(std::memcmp(buffer, "abcdefghij", 10), 0);
    EXPECT_EQ(stream->tell(), 10);
}

TEST_F(NStreamTest, ReadLineCutsTheLineEndAndReportsTheLength)
{
    struct Case
    {
        // A std::string with an explicit length can carry a zero byte, which a plain literal would
        // cut off.
        std::string sent;  // then the peer shuts down
        std::vector<std::pair<std::string, int>> lines;
    };
    // A line ends at a line feed, at a zero byte or at the end of the connection. One carriage
    // return directly before the line feed is dropped and others stay: "a\r\r\n" gives "a\r" with
    // length 2, and "a\rb\n" gives all 3 characters. An empty line reports 0, while an end with
    // nothing read reports -1, so callers must tell the two apart.
    const Case cases[] = {
        {"GET\r\n", {{"GET", 3}}},
        {"\r\n", {{"", 0}}},
        {"\n", {{"", 0}}},
        {"a\rb\n", {{"a\rb", 3}}},
        {"abc", {{"abc", 3}, {"", -1}}},
        {"", {{"", -1}}},
        {std::string("ab\0cd\n", 6), {{"ab", 2}, {"cd", 2}, {"", -1}}},
        {"Host: x\r\n\r\nbody", {{"Host: x", 7}, {"", 0}, {"body", 4}, {"", -1}}},
        {"a\r\r\n", {{"a\r", 2}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("sent \"" + c.sent + "\"");
        ASSERT_TRUE(openAccepted());
        peerSendsAndEnds(c.sent);
        for (const auto& [text, result] : c.lines)
        {
            // The old content must be gone after each call, including the one that returns -1,
            // where an empty text is expected.
            FString line("previous");
            EXPECT_EQ(stream->readLine(line), result);
            EXPECT_EQ(std::string(line.isEmpty() ? "" : line.text()), text);
        }
        // Every byte went through the counted read.
        EXPECT_EQ(stream->tell(), int64_t(c.sent.size()));
        // The next round opens a new connection into the same members. Setting them to null as
        // well keeps the destructor from releasing them again if that opening fails.
        stream->release();
        peer->release();
        listener->release();
        stream = nullptr;
        peer = listener = nullptr;
    }
}

TEST_F(NStreamTest, AbortEndsABlockedReadLineAndEveryLaterOne)
{
    ASSERT_TRUE(openAccepted());
    std::atomic<bool> entered{false};
    // Neither result nor line is atomic: the reader thread writes them, and the main thread looks
    // at them after the join, which orders the accesses.
    int32_t result = 0;
    FString line;
    std::thread reader(
        [&]
        {
            entered = true;
            result = stream->readLine(line);
        });
    while (!entered)
        std::this_thread::yield();
    // The flag is set just before readLine is entered, so it does not prove that the reader is
    // waiting. The pause gives it time to block in the socket.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    stream->abort();
    reader.join();
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(stream->isStopped());
    EXPECT_TRUE(stream->getSocket()->isClosed());

    // Still -1 after a second abort and a new connection with data waiting.
    stream->abort();
    // The connect itself succeeds, but the stop outlasts it: five bytes wait in the new socket and
    // readLine still gives -1.
    ASSERT_TRUE(stream->connect("127.0.0.1", port, 6));
    NSocket* other = listener->accept(nullptr, nullptr, false);
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(other->send("line\n", 5), 5);
    EXPECT_EQ(stream->readLine(line), -1);
    other->release();
}

TEST_F(NStreamTest, AbortFromAnotherThreadWhileConnectReplacesTheSocket)
{
    // connect() lets the old socket go and puts a new one in place while
    // abort() on another thread closes whichever the stream holds: neither
    // socket may be freed or replaced under the abort.
    listener = loopback::makeListener(&port, true);
    ASSERT_NE(listener, nullptr);
    for (int round = 0; round < 50; ++round)
    {
        SCOPED_TRACE(round);
        NStream* racing = NStream::createInstance();
        // The first connection gives the racing connect below an old socket to replace.
        ASSERT_TRUE(racing->connect("127.0.0.1", port, 6));
        std::atomic<bool> go{false};
        std::thread aborter(
            [&]
            {
                // Both threads are let go together so that abort and connect overlap, and the many
                // rounds vary which of them gets ahead.
                while (!go)
                    std::this_thread::yield();
                racing->abort();
            });
        go = true;
        // The result is left unchecked because it depends on which thread comes first. The stop,
        // checked after the join, must hold in either order.
        racing->connect("127.0.0.1", port, 6);
        aborter.join();
        EXPECT_TRUE(racing->isStopped());
        racing->release();
        // A round leaves one or two connections in the queue. The loop ends when accept returns
        // null, so accept on this listener must not wait.
        while (NSocket* pending = listener->accept(nullptr, nullptr, false))
            pending->release();
    }
}

TEST_F(NStreamTest, ConnectReachesALoopbackListenerByNumberAndByName)
{
    listener = loopback::makeListener(&port);
    ASSERT_NE(listener, nullptr);
    for (const char* host : {"127.0.0.1", "localhost"})
    {
        SCOPED_TRACE(host);
        NStream* client = NStream::createInstance();
        ASSERT_TRUE(client->connect(host, port, 6));
        EXPECT_TRUE(client->isConnected());
        // The address is kept as a dotted number even when the host was given by name.
        EXPECT_STREQ(client->getPeerAddress().text(), "127.0.0.1");
        EXPECT_EQ(client->getPeerPort(), port);
        EXPECT_NE(client->getLocalPort(), 0);
        // Filled only when the address has a name.
        const std::string local = client->getLocalAddress().isEmpty() ? "" : client->getLocalAddress().text();
        EXPECT_TRUE(local.empty() || local == "127.0.0.1") << local;

        sockaddr_in from{};
        int length = 0;
        NSocket* accepted = listener->accept(reinterpret_cast<sockaddr*>(&from), &length, false);
        ASSERT_NE(accepted, nullptr);
        // Both ends must agree on the client's port. The socket address holds it in network byte
        // order, hence ntohs.
        EXPECT_EQ(ntohs(from.sin_port), client->getLocalPort());
        NStream* server = NStream::NStreamOnSocket(accepted);
        EXPECT_EQ(client->write("ping\n", 5), 5);
        FString line;
        // Five bytes were written, but the line feed is not counted.
        EXPECT_EQ(server->readLine(line), 4);
        EXPECT_STREQ(line.text(), "ping");

        EXPECT_TRUE(client->close());
        EXPECT_FALSE(client->isConnected());
        // Closing keeps the socket object in the stream; it is closed, not let go.
        EXPECT_TRUE(client->getSocket()->isClosed());
        EXPECT_EQ(server->readLine(line), -1);
        server->release();
        client->release();
    }
}

TEST_F(NStreamTest, AFailedReconnectLeavesTheStreamNotConnected)
{
    listener = loopback::makeListener(&port);
    ASSERT_NE(listener, nullptr);
    NStream* client = NStream::createInstance();
    ASSERT_TRUE(client->connect("127.0.0.1", port, 6));
    NSocket* first = client->getSocket();
    // This extra reference keeps the first socket alive after the stream drops it. Without it the
    // pointer would dangle, and a new socket could even appear at the same address and upset the
    // comparison below.
    first->addRef();
    listener->close();
    EXPECT_FALSE(client->connect("127.0.0.1", port, 6));
    EXPECT_FALSE(client->isConnected());
    // The earlier socket was released and closed with the stream's reference.
    EXPECT_NE(client->getSocket(), first);
    // The one reference left is the one added above.
    EXPECT_EQ(first->getRefCount(), 1);
    first->release();
    client->release();
}

TEST_F(NStreamTest, ConnectFailsWithoutAListenerOrHost)
{
    listener = loopback::makeListener(&port);
    ASSERT_NE(listener, nullptr);
    listener->close();  // the port is free again and refuses

    NStream* client = NStream::createInstance();
    EXPECT_FALSE(client->connect("127.0.0.1", port, 6));
    EXPECT_FALSE(client->isConnected());
    // A refused connection still leaves a socket in the stream, so a non-null socket does not mean
    // connected.
    EXPECT_NE(client->getSocket(), nullptr);
    EXPECT_FALSE(client->connect(nullptr, port, 6));
    EXPECT_FALSE(client->connect("127.0.0.1", port, 17));  // TCP stream with UDP protocol
    EXPECT_FALSE(client->isConnected());
    client->release();
}

TEST_F(NStreamTest, AcceptedStreamKnowsItsPeerButNotItsLocalEnd)
{
    listener = loopback::makeListener(&port);
    ASSERT_NE(listener, nullptr);
    // A client bound to another loopback address whose bytes pass 127, so the
    // dotted form must print them unsigned.
    peer = new NSocket;
    ASSERT_EQ(peer->create(AF_INET, SOCK_STREAM, 0), NSocket::kOk);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    // The second byte, 0xC8, is 200 and would print as -56 if taken as a signed char. The port
    // stays 0, so the system picks one.
    from.sin_addr.s_addr = htonl(0x7FC80105);  // 127.200.1.5
    if (::bind(peer->getDescriptor(), reinterpret_cast<sockaddr*>(&from), sizeof(from)) != 0)
        GTEST_SKIP() << "127.200.1.5 is not a loopback address here";
    sockaddr_in to = loopback::address(port);
    ASSERT_EQ(::connect(peer->getDescriptor(), reinterpret_cast<sockaddr*>(&to), sizeof(to)), 0);
    uint16_t peerPort = 0;
    // Reads back the port the system picked, to compare with the one the accepted stream reports.
    ASSERT_EQ(peer->getLocalAddress(nullptr, &peerPort), NSocket::kOk);

    stream = NStream::NStreamOnSocket(listener->accept(nullptr, nullptr, false));
    ASSERT_NE(stream->getSocket(), nullptr);
    EXPECT_STREQ(stream->getPeerAddress().text(), "127.200.1.5");
    EXPECT_EQ(stream->getPeerPort(), peerPort);
    // Wrapping an accepted socket does not count as connected, although bytes can flow.
    EXPECT_FALSE(stream->isConnected());
    EXPECT_TRUE(stream->getLocalAddress().isEmpty());
    EXPECT_EQ(stream->getLocalPort(), 0);
    EXPECT_EQ(stream->getSwapFlag(), 1);
}

TEST_F(NStreamTest, UnreadablePeerLeavesASpaceAndPortZero)
{
    NSocket* unconnected = new NSocket;
    ASSERT_EQ(unconnected->create(AF_INET, SOCK_STREAM, 0), NSocket::kOk);
    stream = NStream::NStreamOnSocket(unconnected);
    // A failed lookup leaves a single space, which differs from the empty text of a stream whose
    // peer was not looked up at all.
    EXPECT_STREQ(stream->getPeerAddress().text(), " ");
    EXPECT_EQ(stream->getPeerPort(), 0);
}

TEST_F(NStreamTest, WritingToAClosedPeerGivesAShortCountWithoutASignal)
{
    struct sigaction previousAction
    {
    };
    struct sigaction defaultAction
    {
    };
    // The default action of SIGPIPE ends the process, so a write that raised the signal would stop
    // the whole test program. The action found before is put back at the end.
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    ASSERT_EQ(::sigaction(SIGPIPE, &defaultAction, &previousAction), 0);

    ASSERT_TRUE(openAccepted());
    // With a small send buffer the megabyte written below cannot simply be queued in full before
    // the closed peer is noticed.
    stream->getSocket()->setSendBufferSize(4096);
    peer->close();
    const Bytes data(1 << 20, 0x42);
    const int64_t sent = stream->write(data.data(), int64_t(data.size()));
    EXPECT_LT(sent, int64_t(data.size()));
    // Once the connection has failed, a further write transfers nothing.
    EXPECT_EQ(stream->write(data.data(), int64_t(data.size())), 0);

    ::sigaction(SIGPIPE, &previousAction, nullptr);
}

TEST_F(NStreamTest, TypedValuesCrossTheWireBigEndian)
{
    ASSERT_TRUE(openAccepted());
    // The most significant byte goes first, so 0x01020304 leaves as 01 02 03 04 whatever the byte
    // order of the machine.
    EXPECT_TRUE(stream->writeInt32(0x01020304));
    EXPECT_TRUE(stream->writeUInt16(0xA1B2));
    EXPECT_EQ(peerReceives(6), (Bytes{0x01, 0x02, 0x03, 0x04, 0xA1, 0xB2}));

    const uint8_t wire[] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    ASSERT_EQ(peer->send(wire, 8), 8);
    int64_t value = 0;
    EXPECT_TRUE(stream->readInt64(value));
    EXPECT_EQ(value, 0x1122334455667788);
    // Two of the four bytes arrive, so the read fails and sets the value to 0, leaving neither the
    // old 7 nor a half-filled number.
    peerSendsAndEnds("\x01\x02");
    int32_t shortValue = 7;
    EXPECT_FALSE(stream->readInt32(shortValue));
    EXPECT_EQ(shortValue, 0);
}

TEST_F(NStreamTest, BStreamFaceAnswersThroughTheSocketOperations)
{
    ASSERT_TRUE(openAccepted());
    IBStream* face = nullptr;
    // The interface pointer carries its own reference, released at the end of the case; the
    // fixture still releases the stream.
    ASSERT_EQ(stream->queryInterface(IBStream::iid, reinterpret_cast<void**>(&face)), kResultOk);
    ASSERT_NE(face, nullptr);

    int32_t count = -1;
    EXPECT_EQ(face->write("hello", 5, &count), kResultOk);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(peerReceives(5), (Bytes{'h', 'e', 'l', 'l', 'o'}));

    peerSendsAndEnds("ab");
    char buffer[8];
    count = -1;
    // A short read counts as success and reports 2 of 8 bytes. The next one, with nothing left,
    // gives kResultFalse and does not touch count.
    EXPECT_EQ(face->read(buffer, 8, &count), kResultOk);
    EXPECT_EQ(count, 2);
    count = -1;
    EXPECT_EQ(face->read(buffer, 8, &count), kResultFalse);
    EXPECT_EQ(count, -1);

    int64_t position = -1;
    // Seeking reports success but moves nothing: the position handed back is 0, and tell still
    // answers the 2 bytes read.
    EXPECT_EQ(face->seek(50, 0, &position), kResultOk);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(face->tell(&position), kResultOk);
    EXPECT_EQ(position, 2);
    face->release();
}

TEST_F(NStreamTest, CloneSharesTheConnectionUntilBothAreGone)
{
    ASSERT_TRUE(openAccepted());
    peer->send("12345", 5);
    char buffer[2];
    ASSERT_EQ(stream->read(buffer, 2), 2);
    FMemoryStream* log = new FMemoryStream;
    stream->setLogStream(log);

    auto* clone = static_cast<NStream*>(stream->clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->getRefCount(), 1);
    EXPECT_EQ(clone->getSocket(), stream->getSocket());
    EXPECT_EQ(stream->getSocket()->getRefCount(), 2);
    EXPECT_EQ(clone->getLogStream(), log);
    // The three holders are this case, the stream and its clone.
    EXPECT_EQ(log->getRefCount(), 3);
    EXPECT_EQ(clone->tell(), 2);
    EXPECT_EQ(clone->getSwapFlag(), 1);
    EXPECT_STREQ(clone->getPeerAddress().text(), stream->getPeerAddress().text());
    EXPECT_EQ(clone->getPeerPort(), stream->getPeerPort());

    stream->release();
    stream = nullptr;
    // The clone goes on where the original stopped, because both draw on one socket: "12" is gone
    // and "34" comes next.
    EXPECT_EQ(clone->read(buffer, 2), 2);
    EXPECT_EQ(std::memcmp(buffer, "34", 2), 0);
    EXPECT_EQ(clone->write("ok", 2), 2);
    EXPECT_EQ(peerReceives(2), (Bytes{'o', 'k'}));
    clone->release();
    // The byte "5" was left unread, so the close may reach the peer as a reset instead of an
    // ordinary end. peerReceives gives an empty result for both.
    EXPECT_EQ(peerReceives(1), Bytes{});  // the connection ended with the last holder
    EXPECT_EQ(log->getRefCount(), 1);
    log->release();
}

TEST_F(NStreamTest, LogStreamReceivesEveryByteReadAndWritten)
{
    ASSERT_TRUE(openAccepted());
    FMemoryStream* log = new FMemoryStream;
    stream->setLogStream(log);
    EXPECT_EQ(log->getRefCount(), 2);
    stream->setLogStream(log);  // attaching it again keeps the one reference
    EXPECT_EQ(log->getRefCount(), 2);

    EXPECT_EQ(stream->write("out", 3), 3);
    peerSendsAndEnds("in\n");
    FString line;
    EXPECT_EQ(stream->readLine(line), 2);
    EXPECT_EQ(stream->readLine(line), -1);  // nothing more: nothing logged
    // Three bytes out and three in. The log includes the line feed that readLine cut from its
    // result.
    ASSERT_EQ(log->getSize(), 6);
    EXPECT_EQ(std::memcmp(log->getData(), "outin\n", 6), 0);

    stream->removeLogStream();
    EXPECT_EQ(stream->getLogStream(), nullptr);
    EXPECT_EQ(log->getRefCount(), 1);
    stream->removeLogStream();
    log->release();
}

// A subclass that sees every read of its base, as the URL layer's stream
// inherits the socket operations.
class CountingStream : public NStream
{
public:
    // Overriding one read hides the other overloads of the base, so the using declaration below
    // brings them back.
    int64_t read(void* buffer, int64_t size) override
    {
        reads++;
        return NStream::read(buffer, size);
    }
    using NStream::read;
    int reads = 0;
};

TEST_F(NStreamTest, ReadLineReadsThroughTheVirtualRead)
{
    listener = loopback::makeListener(&port);
    ASSERT_NE(listener, nullptr);
    auto* client = new CountingStream;
    // The object is made with new instead of createInstance, so the flag must come from
    // construction itself.
    EXPECT_EQ(client->getSwapFlag(), 1);
    ASSERT_TRUE(client->connect("127.0.0.1", port, 6));
    NSocket* accepted = listener->accept(nullptr, nullptr, false);
    ASSERT_NE(accepted, nullptr);
    accepted->send("HTTP/1.0 200 OK\r\n", 17);
    FString line;
    EXPECT_EQ(client->readLine(line), 15);
    // One virtual read is made per byte: 15 characters, the carriage return and the line feed.
    EXPECT_EQ(client->reads, 17);
    accepted->release();
    client->release();
}

}  // namespace

// Before the start-up hook has run, nothing touches a socket. Its own case:
// the flag is process-wide.
TEST(NStreamNotReady, EveryOperationThatTouchesASocketRefuses)
{
    const bool previous = NStream::networkReady.exchange(false);
    loopback::Pair pair;
    ASSERT_TRUE(pair.open());

    NStream* empty = NStream::createInstance();
    EXPECT_EQ(empty->getSwapFlag(), 0);
    EXPECT_FALSE(empty->connect("127.0.0.1", pair.port, 6));
    // The refusal comes before a socket is made.
    EXPECT_EQ(empty->getSocket(), nullptr);
    empty->release();

    NStream* stream = NStream::NStreamOnSocket(pair.server);
    // The stream now owns the server socket, so the pair must let go of its pointer.
    pair.server = nullptr;
    EXPECT_EQ(stream->getSwapFlag(), 1);
    EXPECT_TRUE(stream->getPeerAddress().isEmpty());
    EXPECT_EQ(stream->getPeerPort(), 0);
    pair.client->send("data\n", 5);

    char buffer[4] = {9, 9, 9, 9};
    EXPECT_EQ(stream->read(buffer, 4), 0);
    // A refused read leaves the buffer alone, unlike a short read, which fills the rest with
    // zeros.
    EXPECT_EQ(buffer[0], 9);
    EXPECT_EQ(stream->write("x", 1), 0);
    FString line("kept");
    EXPECT_EQ(stream->readLine(line), -1);
    EXPECT_STREQ(line.text(), "kept");
    EXPECT_FALSE(stream->close());
    stream->abort();
    // An abort before the network is ready leaves no trace. Had it set the stop, the readLine at
    // the end of this case would give -1.
    EXPECT_FALSE(stream->isStopped());
    EXPECT_FALSE(stream->getSocket()->isClosed());
    stream->updatePeerAddress();
    EXPECT_TRUE(stream->getPeerAddress().isEmpty());
    // Position operations do not depend on the flag.
    EXPECT_EQ(stream->seek(3, 0), 0);
    EXPECT_EQ(stream->tell(), 0);
    stream->rewind();

    // Once ready, the same stream works.
    NStream::networkReady = true;
    // The refused calls took nothing from the socket, so the line sent earlier is still complete.
    EXPECT_EQ(stream->readLine(line), 4);
    EXPECT_STREQ(line.text(), "data");

    stream->release();
    NStream::networkReady = previous;
}

namespace
{

// The hook of a global list with this name, or null.
template<typename Hook>
const Hook* findHook(CmLinkedList* list, const char* name)
{
    // List elements are untyped, so Hook must be the type that the given list holds. A null list
    // or an unknown name gives null, and hooks without a name are passed over.
    for (const CmLinkedList::Node* node = list ? list->getHead() : nullptr; node; node = node->next)
    {
        const auto* hook = static_cast<const Hook*>(node->element);
        if (hook && hook->getName() && std::strcmp(hook->getName(), name) == 0)
            return hook;
    }
    return nullptr;
}

}  // namespace

// The start-up hook makes the network ready; the host classes, once their
// one-way registration ran, make streams by the class identifier.
TEST(NStreamStartUp, HooksSetNetworkReadyAndTheHostClassesMakeStreamsById)
{
    // The hooks as the program registered them, whether or not a start-up
    // ran them already in this process.
    FHookLists& hooks = getGlobalHookLists();
    const bool previous = NStream::networkReady.exchange(false);

    for (const char* name : {"NSocket", "NStream"})
    {
        SCOPED_TRACE(name);
        const FInitializer* initializer = findHook<FInitializer>(hooks.registeredInitializers, name);
        ASSERT_NE(initializer, nullptr);
        EXPECT_EQ(initializer->getPredecessor(), nullptr);
        const FTerminator* terminator = findHook<FTerminator>(hooks.registeredTerminators, name);
        ASSERT_NE(terminator, nullptr);
        // The terminator runs first, so the flag is seen going down before the initializer is
        // called, and each round leaves its hook started.
        EXPECT_TRUE(terminator->call());
        EXPECT_FALSE(NStream::networkReady);
        EXPECT_TRUE(initializer->call());
    }
    EXPECT_TRUE(NStream::networkReady);
    NStream* ready = NStream::createInstance();
    EXPECT_EQ(ready->getSwapFlag(), 1);
    ready->release();

    // Runs the queued registrations unless another case in this process did.
    FHostClasses::runRegistrations();
    FUnknown* made = FHostClasses::findClass(NStream::cid.getBytes());
    ASSERT_NE(made, nullptr);
    auto* object = static_cast<CmObject*>(made);
    EXPECT_TRUE(object->isClass("NStream"));
    EXPECT_EQ(object->getRefCount(), 1);
    IBStream* stream = nullptr;
    // This adds a second reference to the object, so both pointers are released below.
    ASSERT_EQ(made->queryInterface(IBStream::iid, reinterpret_cast<void**>(&stream)), kResultOk);
    int64_t position = -1;
    EXPECT_EQ(stream->tell(&position), kResultOk);
    EXPECT_EQ(position, 0);
    stream->release();
    made->release();

    NStream::networkReady = previous;
}

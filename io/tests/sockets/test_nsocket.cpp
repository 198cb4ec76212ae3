/*
 * Exercises NSocket against the real kernel over loopback TCP, covering creation, addresses,
 * transfer, waiting, accepting, closing and cloning. Connected tests open a Pair, whose listener,
 * client and accepted server socket are released when the Pair leaves scope; others drive a
 * listener or a lone socket by hand. Results are checked twice where possible: through the
 * socket's own answers and through fcntl on the raw descriptor. Several tests rely on the system
 * handing out the lowest free descriptor number, so a pipe opened right after a close takes over
 * the freed number and shows whether a stale owner touches it.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "base/object/fclassregistry.h"
#include "io/sockets/nsocket.h"
#include "io/tests/sockets/test_nsocket_loopback.h"

namespace
{

using loopback::Pair;

// Asks the kernel rather than the socket object, so a remembered mode that never reached the
// descriptor is noticed. The -1 check matters: a failed fcntl has every bit set and would
// otherwise read as non-blocking.
bool isNonBlockingDescriptor(int descriptor)
{
    int flags = ::fcntl(descriptor, F_GETFL);
    return flags != -1 && (flags & O_NONBLOCK) != 0;
}

TEST(NSocket, ClassRecordCreatesAnEmptySocketAndAnswersItsNames)
{
    CmObject* object = FClassRegistry::getInstance()->createInstance("NSocket");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->getClassInfo(), &NSocket::classRecord);
    EXPECT_STREQ(object->getClassName(), "NSocket");
    // isClass matches the exact class only, while isKindOf also accepts a base class, hence the
    // opposite answers for CmObject.
    EXPECT_TRUE(object->isClass("NSocket"));
    EXPECT_FALSE(object->isClass("CmObject"));
    EXPECT_TRUE(object->isKindOf("NSocket"));
    EXPECT_TRUE(object->isKindOf("CmObject"));
    auto* socket = static_cast<NSocket*>(object);
    EXPECT_FALSE(socket->isValid());
    // The new object starts with one reference, which belongs to the caller; the release below
    // gives it up.
    EXPECT_EQ(socket->getRefCount(), 1);
    socket->release();
}

TEST(NSocket, EmptySocketFailsEveryQueryAndRecordsTheNonBlockingWishForCreate)
{
    NSocket adopted(-1);
    EXPECT_FALSE(adopted.isValid());

    NSocket socket;
    // Sentinel values tell "left alone" from "cleared": a failed address query must set the port
    // to 0 but leave the address as it was.
    uint32_t address = 0xDEADBEEF;
    uint16_t port = 77;
    EXPECT_EQ(socket.getLocalAddress(&address, &port), NSocket::kAddressFailed);
    EXPECT_EQ(port, 0);
    EXPECT_EQ(address, 0xDEADBEEFu);
    port = 77;
    EXPECT_EQ(socket.getPeerAddress(&address, &port), NSocket::kAddressFailed);
    EXPECT_EQ(port, 0);
    EXPECT_EQ(address, 0xDEADBEEFu);
    // With no descriptor there is nothing to wait for, so wait reports ready instead of timing
    // out.
    EXPECT_TRUE(socket.wait(NSocket::kWaitRead, -1));

    // applyNonBlocking needs a descriptor to act on and fails without one, leaving the mode
    // unchanged. setNonBlocking on an empty socket succeeds by remembering the mode, which create
    // then puts on the new descriptor.
    EXPECT_EQ(socket.applyNonBlocking(true), NSocket::kError);
    EXPECT_FALSE(socket.isNonBlocking());
    EXPECT_EQ(socket.setNonBlocking(true), NSocket::kOk);
    EXPECT_TRUE(socket.isNonBlocking());
    ASSERT_EQ(socket.create(AF_INET, SOCK_STREAM, 0), NSocket::kOk);
    EXPECT_TRUE(socket.isValid());
    EXPECT_TRUE(isNonBlockingDescriptor(socket.getDescriptor()));
    EXPECT_TRUE(::fcntl(socket.getDescriptor(), F_GETFD) & FD_CLOEXEC);

    // Once a descriptor exists, the remembered mode and the kernel flag must change together.
    EXPECT_EQ(socket.applyNonBlocking(false), NSocket::kOk);
    EXPECT_FALSE(socket.isNonBlocking());
    EXPECT_FALSE(isNonBlockingDescriptor(socket.getDescriptor()));
}

TEST(NSocket, CreateFailsForABadFamilyAndOnASocketThatAlreadyHadADescriptor)
{
    NSocket bad;
    EXPECT_EQ(bad.create(-1, SOCK_STREAM, 0), NSocket::kCreateFailed);
    EXPECT_FALSE(bad.isValid());

    NSocket twice;
    ASSERT_EQ(twice.create(AF_INET, SOCK_STREAM, 0), NSocket::kOk);
    const int first = twice.getDescriptor();
    // A socket object takes a descriptor once in its life. The second create must fail without
    // replacing or leaking the first number, and closing does not make the object reusable.
    EXPECT_EQ(twice.create(AF_INET, SOCK_STREAM, 0), NSocket::kCreateFailed);
    EXPECT_EQ(twice.getDescriptor(), first);
    twice.close();
    EXPECT_EQ(twice.create(AF_INET, SOCK_STREAM, 0), NSocket::kCreateFailed);
    EXPECT_TRUE(twice.isClosed());
}

TEST(NSocket, ReceiveZeroFillsTheWholeBufferAndReportsTheCount)
{
    Pair pair;
    ASSERT_TRUE(pair.open());
    ASSERT_EQ(pair.client->send("abc", 3), 3);

    unsigned char buffer[10];
    // The 0xAA fill makes the zeroing visible: after 3 bytes arrive in a buffer of 10, bytes 3 to
    // 9 must be 0, which they could not be if receive had left them alone.
    std::memset(buffer, 0xAA, sizeof(buffer));
    ASSERT_EQ(pair.server->receive(buffer, 10), 3);
    EXPECT_EQ(std::memcmp(buffer, "abc", 3), 0);
    for (int i = 3; i < 10; i++)
        EXPECT_EQ(buffer[i], 0) << "byte " << i;

    // read/write are receive/send; the peer's shutdown reads as 0.
    ASSERT_EQ(pair.server->write("xy", 2, 12345), 2);
    char two[2];
    ASSERT_EQ(pair.client->read(two, 2, 12345), 2);
    EXPECT_EQ(std::memcmp(two, "xy", 2), 0);
    pair.client->close();
    EXPECT_EQ(pair.server->receive(buffer, 10), 0);
    // The buffer is cleared even when nothing arrives: this byte held 'a' from the first receive.
    EXPECT_EQ(buffer[0], 0);
}

TEST(NSocket, AddressesOfAConnectionAreLoopbackInNetworkOrderWithHostOrderPorts)
{
    Pair pair;
    ASSERT_TRUE(pair.open());
    uint32_t localAddress = 0, peerAddress = 0;
    uint16_t localPort = 0, peerPort = 0;
    ASSERT_EQ(pair.client->getLocalAddress(&localAddress, &localPort), NSocket::kOk);
    ASSERT_EQ(pair.client->getPeerAddress(&peerAddress, &peerPort), NSocket::kOk);

    // Comparing raw bytes keeps the check independent of the host's byte order: network order puts
    // 127 first in memory.
    const unsigned char expected[4] = {127, 0, 0, 1};
    EXPECT_EQ(std::memcmp(&localAddress, expected, 4), 0);
    EXPECT_EQ(std::memcmp(&peerAddress, expected, 4), 0);
    EXPECT_EQ(peerPort, pair.port);
    EXPECT_NE(localPort, 0);

    uint16_t serverPeerPort = 0;
    // Either side of the connection must name the same port, so the server's peer port is the
    // client's local port. A null address pointer is allowed when only the port is wanted.
    ASSERT_EQ(pair.server->getPeerAddress(nullptr, &serverPeerPort), NSocket::kOk);
    EXPECT_EQ(serverPeerPort, localPort);
    // A listener has no peer.
    uint32_t untouched = 0x01020304;
    uint16_t port = 9;
    EXPECT_EQ(pair.listener->getPeerAddress(&untouched, &port), NSocket::kAddressFailed);
    EXPECT_EQ(untouched, 0x01020304u);
    EXPECT_EQ(port, 0);
}

TEST(NSocket, CloseShutsDownOnceKeepsTheNumberAndFailsEveryLaterOperation)
{
    Pair pair;
    ASSERT_TRUE(pair.open());
    // Kept because the test later asks the kernel about this number, apart from what the socket
    // says.
    const int number = pair.client->getDescriptor();
    uint32_t address = 0x11223344;
    uint16_t port = 0;
    ASSERT_EQ(pair.client->getLocalAddress(nullptr, &port), NSocket::kOk);
    ASSERT_NE(port, 0);

    pair.client->close();
    EXPECT_TRUE(pair.client->isClosed());
    // isValid only tells that the socket has been given a descriptor number, so it stays true
    // after close; isClosed is the one that tells whether the socket can still be used.
    EXPECT_TRUE(pair.client->isValid());
    EXPECT_EQ(pair.client->getDescriptor(), number);
    EXPECT_FALSE(loopback::isOpen(number));

    // A second close must not close whatever now holds the number.
    int fds[2];
    // The pipe is opened while the client's old number is free, so one of its ends is expected to
    // take it. A second close that acted on the number again would break the pipe.
    ASSERT_EQ(::pipe(fds), 0);
    pair.client->close();
    EXPECT_TRUE(loopback::isOpen(fds[0]));
    EXPECT_TRUE(loopback::isOpen(fds[1]));
    EXPECT_TRUE(pair.client->isValid());

    char buffer[4] = {1, 2, 3, 4};
    EXPECT_EQ(pair.client->send("x", 1), -1);
    EXPECT_EQ(pair.client->receive(buffer, 4), -1);
    EXPECT_EQ(pair.client->write("x", 1, 0), -1);
    EXPECT_EQ(pair.client->read(buffer, 4, 0), -1);
    EXPECT_EQ(pair.client->getLocalAddress(&address, &port), NSocket::kAddressFailed);
    EXPECT_EQ(port, 0);
    EXPECT_EQ(address, 0x11223344u);
    port = 5;
    EXPECT_EQ(pair.client->getPeerAddress(&address, &port), NSocket::kAddressFailed);
    EXPECT_EQ(port, 0);
    // A time-out of 0 means no limit, so a closed socket has to answer at once here or the caller
    // would hang.
    EXPECT_TRUE(pair.client->wait(NSocket::kWaitRead, 0));
    EXPECT_EQ(pair.client->accept(nullptr, nullptr, true), nullptr);
    EXPECT_EQ(pair.client->getReceiveBufferSize(), 0);
    EXPECT_EQ(pair.client->getSendBufferSize(), 0);
    // The size setters report failure as 1 and success as 0, unlike the getters, which give 0 for
    // a closed socket.
    EXPECT_EQ(pair.client->setReceiveBufferSize(4096), 1);
    EXPECT_EQ(pair.client->setSendBufferSize(4096), 1);
    // Unlike an empty socket, a closed one can't record the mode for later, since create will
    // never succeed on it again.
    EXPECT_EQ(pair.client->setNonBlocking(true), NSocket::kError);
    EXPECT_EQ(pair.client->applyNonBlocking(true), NSocket::kError);
    EXPECT_FALSE(pair.client->isNonBlocking());

    // The peer sees the orderly shutdown.
    EXPECT_EQ(pair.server->receive(buffer, 4), 0);
    ::close(fds[0]);
    ::close(fds[1]);
}

TEST(NSocket, BufferSizesAreSetAndReadBack)
{
    NSocket socket;
    ASSERT_EQ(socket.create(AF_INET, SOCK_STREAM, 0), NSocket::kOk);
    EXPECT_EQ(socket.setReceiveBufferSize(65536), 0);
    EXPECT_EQ(socket.setSendBufferSize(65536), 0);
    // The system may round the size up (Linux doubles it for bookkeeping).
    EXPECT_GE(socket.getReceiveBufferSize(), 65536);
    EXPECT_GE(socket.getSendBufferSize(), 65536);
}

TEST(NSocket, WaitAnswersReadinessByModeAndTimeOut)
{
    Pair pair;
    ASSERT_TRUE(pair.open());

    // Any mode but 0, 1 and 2 is ready at once; nothing is waited for.
    EXPECT_TRUE(pair.server->wait(3, 0));
    EXPECT_TRUE(pair.server->wait(-7, 0));

    // Negative time-outs answer the current readiness without waiting.
    EXPECT_FALSE(pair.server->wait(NSocket::kWaitRead, -1));
    EXPECT_FALSE(pair.server->wait(NSocket::kWaitRead, -50));
    EXPECT_FALSE(pair.server->wait(NSocket::kWaitException, -1));
    // A fresh connection has room in its send buffer, so it is writable at once while there is
    // still nothing to read.
    EXPECT_TRUE(pair.server->wait(NSocket::kWaitWrite, -1));
    // A short positive time-out ends without readiness.
    EXPECT_FALSE(pair.server->wait(NSocket::kWaitRead, 1));

    // The byte must be sent before the unlimited wait below, which would otherwise never end.
    // Waiting does not consume it, so the later waits find the socket readable too.
    ASSERT_EQ(pair.client->send("z", 1), 1);
    // 0 waits without limit; the byte is on its way.
    EXPECT_TRUE(pair.server->wait(NSocket::kWaitRead, 0));
    EXPECT_TRUE(pair.server->wait(NSocket::kWaitRead, -1));
    EXPECT_TRUE(pair.server->wait(NSocket::kWaitRead, 60000));

    // Out-of-band data is the exceptional condition.
    ASSERT_EQ(::send(pair.client->getDescriptor(), "!", 1, MSG_OOB), 1);
    EXPECT_TRUE(pair.server->wait(NSocket::kWaitException, 0));
}

TEST(NSocket, WaitWorksForADescriptorAbove1024)
{
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    // The duplicate needs a number of at least 1090, and the limit is one above the highest number
    // allowed, so a low limit skips the test instead of failing it.
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur <= 1100)
        GTEST_SKIP() << "descriptor limit " << limit.rlim_cur << " is too low";

    Pair pair;
    ASSERT_TRUE(pair.open());
    // F_DUPFD_CLOEXEC picks the lowest free number from 1090 up. That is beyond the 1024
    // descriptors an fd_set usually holds, so a wait built on select could not handle it.
    const int high = ::fcntl(pair.server->getDescriptor(), F_DUPFD_CLOEXEC, 1090);
    ASSERT_GE(high, 1090);
    NSocket duplicate(high);
    EXPECT_FALSE(duplicate.wait(NSocket::kWaitRead, -1));
    // Both numbers refer to one connection, so a byte sent to the server can be read through the
    // duplicate.
    ASSERT_EQ(pair.client->send("q", 1), 1);
    EXPECT_TRUE(duplicate.wait(NSocket::kWaitRead, 0));
    char byte = 0;
    EXPECT_EQ(duplicate.receive(&byte, 1), 1);
    EXPECT_EQ(byte, 'q');
}

TEST(NSocket, AcceptFillsThePeerAddressAndCarriesNonBlockingModeToTheConnection)
{
    uint16_t port = 0;
    NSocket* listener = loopback::makeListener(&port, true);
    ASSERT_NE(listener, nullptr);
    ASSERT_TRUE(listener->isNonBlocking());
    NSocket* client = loopback::connectTo(port);
    ASSERT_NE(client, nullptr);
    uint16_t clientPort = 0;
    ASSERT_EQ(client->getLocalAddress(nullptr, &clientPort), NSocket::kOk);

    struct Case
    {
        const char* what;
        bool withLength;
    };
    for (const Case& c : {Case{"address and length", true}, Case{"address only", false}})
    {
        SCOPED_TRACE(c.what);
        // The first pass accepted the only pending connection. The second needs a new client, and
        // its port must be read again because the system picks a new one.
        if (!c.withLength)
        {
            client->release();
            client = loopback::connectTo(port);
            ASSERT_NE(client, nullptr);
            ASSERT_EQ(client->getLocalAddress(nullptr, &clientPort), NSocket::kOk);
        }
        sockaddr_in peer{};
        // Starts at 0 although the whole address is expected back, so the incoming value must not
        // be taken as the room available in peer.
        int length = 0;
        NSocket* accepted =
            listener->accept(reinterpret_cast<sockaddr*>(&peer), c.withLength ? &length : nullptr, true);
        ASSERT_NE(accepted, nullptr);
        if (c.withLength)
        {
            EXPECT_EQ(length, int(sizeof(sockaddr_in)));
        }
        EXPECT_EQ(peer.sin_family, AF_INET);
        EXPECT_EQ(ntohl(peer.sin_addr.s_addr), INADDR_LOOPBACK);
        EXPECT_EQ(ntohs(peer.sin_port), clientPort);
        // Linux does not pass O_NONBLOCK from a listener to the sockets it accepts, so the mode
        // has to be set on the new connection explicitly.
        EXPECT_TRUE(accepted->isNonBlocking());
        EXPECT_TRUE(isNonBlockingDescriptor(accepted->getDescriptor()));
        EXPECT_TRUE(::fcntl(accepted->getDescriptor(), F_GETFD) & FD_CLOEXEC);
        EXPECT_EQ(accepted->getRefCount(), 1);
        accepted->release();
    }
    client->release();
    listener->release();
}

TEST(NSocket, NonBlockingAcceptWithoutRetryGivesNullWhenNothingIsPending)
{
    uint16_t port = 0;
    NSocket* listener = loopback::makeListener(&port, true);
    ASSERT_NE(listener, nullptr);
    int length = 0;
    sockaddr_in peer{};
    // With the last argument false, a non-blocking accept tries once and returns null; with true
    // it would keep trying until a connection came or the listener was closed.
    EXPECT_EQ(listener->accept(reinterpret_cast<sockaddr*>(&peer), &length, false), nullptr);
    // The length is stored back after the attempt.
    EXPECT_EQ(length, int(sizeof(sockaddr_in)));
    listener->release();
}

TEST(NSocket, CloseFromAnotherThreadEndsABlockedOrPollingAccept)
{
    for (bool nonBlocking : {true, false})
    {
        SCOPED_TRACE(nonBlocking ? "polling accept" : "blocking accept");
        uint16_t port = 0;
        NSocket* listener = loopback::makeListener(&port, nonBlocking);
        ASSERT_NE(listener, nullptr);

        std::atomic<bool> entered{false};
        std::atomic<bool> returned{false};
        // A non-null marker, never dereferenced, so that a null result proves accept returned and
        // gave null.
        NSocket* result = reinterpret_cast<NSocket*>(1);
        std::thread acceptor(
            [&]
            {
                entered = true;
                // result is a plain pointer, so the main thread reads it only after join, which
                // orders the two accesses; the flags read while the thread runs are atomic.
                result = listener->accept(nullptr, nullptr, true);
                returned = true;
            });
        while (!entered)
            std::this_thread::yield();
        // Give the acceptor time to block; the outcome is the same either way.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(returned);
        listener->close();
        acceptor.join();
        EXPECT_EQ(result, nullptr);
        // Released only after the join, so the object outlives the accept running on it; close
        // alone is what ends that call.
        listener->release();
    }
}

TEST(NSocket, CloseFromAnotherThreadEndsABlockedReceiveAndTheNumberGoesBackAfterIt)
{
    // The receive is woken by the shutdown; the descriptor is given back by
    // whichever of close() and the receive comes last, never leaked.
    for (int round = 0; round < 20; ++round)
    {
        SCOPED_TRACE(round);
        Pair pair;
        ASSERT_TRUE(pair.open());
        const int number = pair.client->getDescriptor();
        std::atomic<bool> entered{false};
        // Starts positive so that the check for 0 or less can't pass unless the receive stored its
        // result.
        int received = 1;
        std::thread receiver(
            [&]
            {
                char buffer[8];
                entered = true;
                received = pair.client->receive(buffer, sizeof(buffer));
            });
        while (!entered)
            std::this_thread::yield();
        // Even rounds give the receive time to block before the close; odd rounds close straight
        // away, so the close may also land before or during the start of the receive. That is why
        // both 0 and -1 are accepted.
        if (round % 2 == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        pair.client->close();
        receiver.join();
        EXPECT_LE(received, 0);
        // Checked after the join because the receive may be the one that gives the number back, in
        // which case it is still open when close() returns.
        EXPECT_FALSE(loopback::isOpen(number));
    }
}

TEST(NSocket, CloneNeverClosesADescriptorItDoesNotOwn)
{
    // Clone of an open socket: its own duplicate, usable after the original
    // closed; the original's number, reused by a pipe, survives the clone.
    {
        Pair pair;
        ASSERT_TRUE(pair.open());
        auto* clone = static_cast<NSocket*>(pair.client->clone());
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(clone->getRefCount(), 1);
        EXPECT_TRUE(clone->isValid());
        EXPECT_FALSE(clone->isClosed());
        EXPECT_NE(clone->getDescriptor(), pair.client->getDescriptor());
        EXPECT_TRUE(::fcntl(clone->getDescriptor(), F_GETFD) & FD_CLOEXEC);

        const int number = pair.client->getDescriptor();
        pair.client->release();
        // Cleared because the Pair's destructor would otherwise release the client a second time.
        pair.client = nullptr;
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        // A precondition for what follows: unless the pipe took over the original's number, its
        // survival would say nothing about the clone.
        ASSERT_TRUE(fds[0] == number || fds[1] == number);

        clone->close();
        clone->release();
        EXPECT_TRUE(loopback::isOpen(fds[0]));
        EXPECT_TRUE(loopback::isOpen(fds[1]));
        ::close(fds[0]);
        ::close(fds[1]);
    }
    // Clone of a closed socket: closed too, same number, never used.
    {
        NSocket socket;
        ASSERT_EQ(socket.create(AF_INET, SOCK_STREAM, 0), NSocket::kOk);
        socket.setNonBlocking(true);
        const int number = socket.getDescriptor();
        socket.close();
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        ASSERT_TRUE(fds[0] == number || fds[1] == number);

        // There is no open descriptor left to duplicate, so the clone copies the number and the
        // state. Releasing it must leave the number alone, as it now belongs to the pipe.
        auto* clone = static_cast<NSocket*>(socket.clone());
        EXPECT_TRUE(clone->isClosed());
        EXPECT_TRUE(clone->isValid());
        EXPECT_TRUE(clone->isNonBlocking());
        EXPECT_EQ(clone->getDescriptor(), number);
        clone->release();
        EXPECT_TRUE(loopback::isOpen(fds[0]));
        EXPECT_TRUE(loopback::isOpen(fds[1]));
        ::close(fds[0]);
        ::close(fds[1]);
    }
}

TEST(NSocket, CloneOfAnOpenConnectionCarriesTheSameConnection)
{
    Pair pair;
    ASSERT_TRUE(pair.open());
    auto* clone = static_cast<NSocket*>(pair.server->clone());
    ASSERT_NE(clone, nullptr);
    ASSERT_EQ(clone->send("hi", 2), 2);
    char buffer[2];
    ASSERT_EQ(pair.client->receive(buffer, 2), 2);
    EXPECT_EQ(std::memcmp(buffer, "hi", 2), 0);
    // Shutdown acts on the connection, not on one descriptor, so the client reads end of stream
    // although the server's own descriptor is still open.
    clone->release();
    // Destroying the clone ended the connection, as closing any holder of it
    // does, but closed only its own number.
    EXPECT_EQ(pair.client->receive(buffer, 2), 0);
    EXPECT_TRUE(loopback::isOpen(pair.server->getDescriptor()));
}

}  // namespace

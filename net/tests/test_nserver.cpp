/*
 * Exercises NServer over loopback TCP: listening, accepting, closing and cloning. The cases pass
 * port 0 so that the system picks a free one, and read the real number with getPort() after
 * listen(). The fixture raises the shared NStream::networkReady flag around each case, and
 * serverPortAnswers() tells from outside whether a port still has a listener.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "io/sockets/nsocket.h"
#include "io/sockets/nstream.h"
#include "io/tests/sockets/test_nsocket_loopback.h"
#include "net/server/nserver.h"

namespace
{

// Streams fill their peer address only once the network is ready; each case
// sets the flag and puts back what it found.
class NServerTest : public ::testing::Test
{
protected:
    // exchange() sets the flag and returns the old value in one step, so TearDown can put back
    // exactly what was there.
    void SetUp() override { previous = NStream::networkReady.exchange(true); }
    void TearDown() override { NStream::networkReady = previous; }

private:
    bool previous = false;
};

// True when a TCP connect to 127.0.0.1:port succeeds.
bool serverPortAnswers(uint16_t port)
{
    NSocket* client = loopback::connectTo(port);
    if (!client)
        return false;
    client->release();
    return true;
}

// One thread can play both sides: the system completes the client's connect into the listen queue,
// so accept() finds it already waiting.
TEST_F(NServerTest, ListensOnChosenPortAndHandsOutStreams)
{
    auto* server = new NServer(0, IPPROTO_TCP);
    EXPECT_EQ(server->getStatus(), NServer::kCreated);
    ASSERT_TRUE(server->listen(5));
    EXPECT_EQ(server->getStatus(), NServer::kListening);
    const uint16_t port = server->getPort();
    ASSERT_GT(port, 0);

    NSocket* client = loopback::connectTo(port);
    ASSERT_NE(client, nullptr);
    NStream* stream = server->accept();
    ASSERT_NE(stream, nullptr);
    EXPECT_STREQ(stream->getPeerAddress().text(), "127.0.0.1");
    uint16_t clientPort = 0;
    ASSERT_EQ(client->getLocalAddress(nullptr, &clientPort), NSocket::kOk);
    // The port the server sees as its peer's must be the one the system gave the client's end.
    EXPECT_EQ(stream->getPeerPort(), clientPort);

    ASSERT_EQ(client->send("hello", 5), 5);
    // Six zeroed bytes: five for "hello" and one that stays zero, so that the text compare finds a
    // terminator.
    char got[6] = {};
    EXPECT_EQ(stream->read(got, 5), 5);
    EXPECT_STREQ(got, "hello");
    stream->release();
    client->release();

    // Destroying the server closes its socket.
    server->release();
    EXPECT_FALSE(serverPortAnswers(port));
}

TEST_F(NServerTest, PortHeldElsewhereFailsAndAcceptReturnsAtOnce)
{
    auto* holder = new NServer(0, IPPROTO_TCP);
    ASSERT_TRUE(holder->listen(5));
    const uint16_t port = holder->getPort();

    auto* second = new NServer(port, IPPROTO_TCP);
    EXPECT_FALSE(second->listen(5));
    EXPECT_EQ(second->getStatus(), NServer::kClosed);
    EXPECT_TRUE(second->getSocket().isClosed());
    const auto start = std::chrono::steady_clock::now();
    // A blocking accept() here would hang the case; the time limit below checks that a server that
    // failed to listen returns at once.
    EXPECT_EQ(second->accept(), nullptr);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    EXPECT_EQ(second->getPort(), 0);

    // The holder is unharmed.
    EXPECT_TRUE(serverPortAnswers(port));
    second->release();
    holder->release();
}

TEST_F(NServerTest, CloseFromAnotherThreadEndsBlockedAccept)
{
    auto* server = new NServer(0, IPPROTO_TCP);
    ASSERT_TRUE(server->listen(5));
    std::atomic<bool> returned{false};
    // Starts as a non-null marker that is never dereferenced, so a null at the end proves that
    // accept() returned null.
    std::atomic<NStream*> accepted{reinterpret_cast<NStream*>(1)};
    std::thread acceptor(
        [&]
        {
            // The result is stored before the flag, so whoever sees returned as true also sees the
            // result.
            accepted = server->accept();
            returned = true;
        });
    // Gives the acceptor time to get into accept(), so that close() meets a call that is already
    // waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(returned.load());
    server->close();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (!returned && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(returned.load());
    acceptor.join();
    EXPECT_EQ(accepted.load(), nullptr);
    EXPECT_EQ(server->getStatus(), NServer::kClosed);

    // A second close does nothing more.
    server->close();
    EXPECT_EQ(server->getStatus(), NServer::kClosed);
    EXPECT_EQ(server->accept(), nullptr);
    server->release();
}

TEST_F(NServerTest, CloneOwnsItsDescriptor)
{
    auto* server = new NServer(0, IPPROTO_TCP);
    ASSERT_TRUE(server->listen(5));
    const uint16_t port = server->getPort();
    auto* copy = dynamic_cast<NServer*>(server->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->getClassName(), "NServer");
    EXPECT_NE(copy->getSocket().getDescriptor(), server->getSocket().getDescriptor());
    EXPECT_EQ(copy->getPort(), port);
    EXPECT_EQ(copy->getStatus(), NServer::kListening);

    // The source goes; a descriptor opened meanwhile may take its number and
    // must survive the copy's end.
    server->release();
    // open() takes the lowest free number. If the source held 7, this may become 7, and a copy
    // that still held 7 would close it on release; fcntl() would then give -1.
    const int unrelated = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_NE(unrelated, -1);
    copy->release();
    EXPECT_NE(::fcntl(unrelated, F_GETFD), -1);
    ::close(unrelated);
}

}  // namespace

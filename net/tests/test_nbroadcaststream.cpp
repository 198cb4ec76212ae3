/*
 * Runs NBroadcastStream and NUDPStream against real sockets on the loopback interface. A receiver
 * opens on port 0, which lets the system pick a free port, and the port read back from it is the
 * target for a DatagramPeer or a second stream. From there the cases follow datagrams through
 * read, calls that must be refused, an abort from another thread, and clones that outlive their
 * source. The streams are reference-counted raw pointers, so each case ends by releasing what it
 * made.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "base/text/fstring.h"
#include "io/sockets/nsocket.h"
#include "io/tests/sockets/test_nsocket_loopback.h"
#include "net/datagrams/nbroadcaststream.h"
#include "net/datagrams/nudpstream.h"
#include "net/tests/datagrampeer.h"

namespace
{

// Byte i is seed + 7 * i, cut to eight bits: seed 40 gives 40, 47, 54. As 7 and 256 share no
// factor, the pattern repeats after 256 bytes and not sooner, so shifted data shows in a memcmp.
std::vector<uint8_t> datagramBytes(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(seed + i * 7);
    return bytes;
}

// Streams act on aborts only once the network is ready; each case sets the
// flag and puts back what it found.
class NBroadcastStreamTest : public ::testing::Test
{
protected:
    void SetUp() override { previous = NStream::networkReady.exchange(true); }
    void TearDown() override { NStream::networkReady = previous; }

private:
    bool previous = false;
};

TEST_F(NBroadcastStreamTest, ReceiverDeliversOneDatagramPerReadWithItsSender)
{
    auto* receiver = new NBroadcastStream(NBroadcastStream::kReceiver);
    ASSERT_TRUE(receiver->open(0));
    const uint16_t port = receiver->getPort();
    ASSERT_GT(port, 0);
    DatagramPeer sender;
    ASSERT_GT(sender.port, 0);

    // Each row sends one datagram of `sent` bytes and reads it into `buffer` bytes: 1500 into 1024
    // is cut to 1024. An empty datagram and a zero-sized buffer both answer 0, and the datagram is
    // used up all the same, as the marker read below shows.
    const struct
    {
        size_t sent;
        int64_t buffer;
        int64_t expected;
    } rows[] = {{40, 1024, 40}, {1500, 1024, 1024}, {0, 1024, 0}, {1024, 1024, 1024}, {5, 0, 0}};
    for (const auto& row : rows)
    {
        const std::vector<uint8_t> bytes = datagramBytes(row.sent, uint8_t(row.sent));
        ASSERT_TRUE(sender.sendTo(port, bytes));
        // Sixteen bytes of 0xEE follow the space offered to read, and the first of them must
        // survive. They also keep the index row.buffer valid when it is 0.
        std::vector<uint8_t> buffer(size_t(row.buffer) + 16, 0xEE);
        EXPECT_EQ(receiver->read(buffer.data(), row.buffer), row.expected) << row.sent;
        if (row.expected > 0)
        {
            EXPECT_EQ(std::memcmp(buffer.data(), bytes.data(), size_t(row.expected)), 0) << row.sent;
        }
        EXPECT_EQ(buffer[size_t(row.buffer)], 0xEE) << "wrote past the buffer, " << row.sent;
        EXPECT_STREQ(receiver->getPeerAddress().text(), "127.0.0.1");
        EXPECT_EQ(receiver->getPeerPort(), sender.port);

        // The rest of a longer datagram is lost: the next read gets the next one.
        ASSERT_TRUE(sender.sendTo(port, {1, 2, 3}));
        // Exactly 3 bytes back rule out leftovers: after the 1500-byte row, 476 undelivered bytes
        // would show up here.
        uint8_t marker[8] = {};
        EXPECT_EQ(receiver->read(marker, 8), 3) << row.sent;
        EXPECT_EQ(marker[2], 3);
    }
    receiver->release();
}

TEST_F(NBroadcastStreamTest, RolesAndFailedOpensAnswerZero)
{
    auto* receiver = new NBroadcastStream(NBroadcastStream::kReceiver);
    ASSERT_TRUE(receiver->open(0));
    const uint16_t port = receiver->getPort();
    EXPECT_EQ(receiver->write("x", 1), 0);
    EXPECT_FALSE(receiver->open(0)) << "a stream is opened once";

    // A second receiver on the same port fails, and its reads return at once.
    auto* second = new NBroadcastStream(NBroadcastStream::kReceiver);
    EXPECT_FALSE(second->open(port));
    EXPECT_FALSE(second->isOpen());
    char buffer[16];
    EXPECT_EQ(second->read(buffer, sizeof(buffer)), 0);

    // A sender has broadcasting on; it neither reads nor reads lines, and
    // close leaves it open.
    auto* sender = new NBroadcastStream(NBroadcastStream::kSender);
    EXPECT_EQ(sender->write("x", 1), 0) << "not opened yet";
    // The receiver still holds this port, which made the second receiver fail but does not stop a
    // sender.
    ASSERT_TRUE(sender->open(port));
    int value = 0;
    socklen_t length = sizeof(value);
    ASSERT_EQ(::getsockopt(sender->getSocket()->getDescriptor(), SOL_SOCKET, SO_BROADCAST, &value, &length), 0);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(sender->read(buffer, sizeof(buffer)), 0);
    // Filled beforehand, so that a refused readLine can be seen to leave its target alone.
    FString line("kept");
    EXPECT_EQ(sender->readLine(line), 0);
    EXPECT_STREQ(line.text(), "kept");
    EXPECT_TRUE(sender->close());
    EXPECT_FALSE(sender->getSocket()->isClosed());

    sender->release();
    second->release();
    receiver->release();
}

TEST_F(NBroadcastStreamTest, AbortEndsABlockedRead)
{
    auto* receiver = new NBroadcastStream(NBroadcastStream::kReceiver);
    ASSERT_TRUE(receiver->open(0));
    std::atomic<bool> returned{false};
    // Starts at a value unlike the expected 0, so the final check proves that read returned and
    // its result was stored.
    std::atomic<int64_t> result{-7};
    // The thread works on this case's locals by reference, so it must be joined before they go. It
    // stores the result before raising the flag.
    std::thread reader(
        [&]
        {
            char buffer[64];
            result = receiver->read(buffer, sizeof(buffer));
            returned = true;
        });
    // Time for the thread to enter read with nothing to receive; a flag still down afterwards
    // means the read is waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(returned.load());
    receiver->abort();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (!returned && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(returned.load());
    reader.join();
    EXPECT_EQ(result.load(), 0);

    // The abort outlasts the read it ended: a later read with no datagram waiting answers 0 at
    // once instead of blocking.
    const auto start = std::chrono::steady_clock::now();
    char buffer[8];
    EXPECT_EQ(receiver->read(buffer, sizeof(buffer)), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    receiver->release();
}

TEST_F(NBroadcastStreamTest, CloneKeepsPortAndModeAndOwnsItsDescriptor)
{
    auto* receiver = new NBroadcastStream(NBroadcastStream::kReceiver);
    ASSERT_TRUE(receiver->open(0));
    auto* copy = dynamic_cast<NBroadcastStream*>(receiver->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getPort(), receiver->getPort());
    EXPECT_EQ(copy->getMode(), NBroadcastStream::kReceiver);
    EXPECT_TRUE(copy->isKindOf("NStream"));
    ASSERT_NE(copy->getSocket(), nullptr);
    EXPECT_NE(copy->getSocket()->getDescriptor(), receiver->getSocket()->getDescriptor());

    // The source goes; a descriptor opened meanwhile may take its number and
    // must survive the copy's end.
    receiver->release();
    // open takes the lowest free number, often the one the source just closed. A copy that had
    // kept the source's number would close this file in its release, and F_GETFD would then answer
    // -1.
    const int unrelated = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_NE(unrelated, -1);
    copy->release();
    EXPECT_NE(::fcntl(unrelated, F_GETFD), -1);
    ::close(unrelated);

    // A stream never opened clones to one without a socket.
    auto* fresh = new NBroadcastStream(NBroadcastStream::kSender);
    auto* freshCopy = dynamic_cast<NBroadcastStream*>(fresh->clone());
    ASSERT_NE(freshCopy, nullptr);
    EXPECT_EQ(freshCopy->getSocket(), nullptr);
    freshCopy->release();
    fresh->release();
}

TEST_F(NBroadcastStreamTest, UdpStreamTalksToItsConnectedPeer)
{
    DatagramPeer peer;
    ASSERT_GT(peer.port, 0);
    auto* stream = new NUDPStream;
    EXPECT_STREQ(stream->getClassName(), "NUDPStream");
    ASSERT_TRUE(stream->connect("127.0.0.1", peer.port, 0));
    EXPECT_EQ(stream->write("hello", 5), 5);
    const std::vector<uint8_t> got = peer.receive();
    EXPECT_EQ(std::string(got.begin(), got.end()), "hello");

    // Reads join datagrams until the size is reached.
    sockaddr_in back = loopback::address(stream->getLocalPort());
    ASSERT_EQ(::sendto(peer.descriptor, "ab", 2, 0, reinterpret_cast<sockaddr*>(&back), sizeof(back)), 2);
    ASSERT_EQ(::sendto(peer.descriptor, "cd", 2, 0, reinterpret_cast<sockaddr*>(&back), sizeof(back)), 2);
    // Four bytes of data and a zero that ends the string. One read of 4 takes 2 + 2 bytes from two
    // datagrams, where the broadcast receiver returns after one.
    char buffer[5] = {};
    EXPECT_EQ(stream->read(buffer, 4), 4);
    EXPECT_STREQ(buffer, "abcd");

    auto* copy = dynamic_cast<NUDPStream*>(stream->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->getSocket()->getDescriptor(), stream->getSocket()->getDescriptor());
    copy->release();
    stream->release();
}

}  // namespace

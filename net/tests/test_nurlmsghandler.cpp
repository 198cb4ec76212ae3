/*
 * Tests the "stmp" URL handler against real loopback listeners, and the thread that runs one job
 * and then deletes itself. The handler cases find the handler through the URL, open it, and take
 * the waiting connection from the listener to prove that it arrived. They need networkReady set
 * and the scheme registered, which the fixture sees to. The thread case watches two flags that the
 * job sets when it runs and when it is destroyed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "base/threads/workers/fworkclass.h"
#include "io/sockets/nsocket.h"
#include "io/sockets/nstream.h"
#include "io/tests/sockets/test_nsocket_loopback.h"
#include "io/url/furl.h"
#include "net/threads/nimportantmessagethread.h"
#include "net/urls/nurlmsghandler.h"

namespace
{

// The start-up hooks do not run in the test program: register "stmp" once.
void registerStmpOnce()
{
    // A function-local static is initialized on the first call only, so later fixtures reuse the
    // result and do not register again.
    static const bool registered = NUrlMsgHandler::registerScheme();
    ASSERT_TRUE(registered);
}

// A listener on 127.0.0.1 at a fixed port; null when the port is taken.
NSocket* listenOnLoopbackPort(uint16_t port)
{
    NSocket* listener = new NSocket;
    sockaddr_in name = loopback::address(port);
    // Lets bind() succeed while connections of an earlier run on this fixed port are still in
    // TIME_WAIT.
    const int reuse = 1;
    // The steps stop at the first failure, and each failure takes the same path: the socket is
    // released and null comes back.
    if (listener->create(AF_INET, SOCK_STREAM, 0) != NSocket::kOk ||
        ::setsockopt(listener->getDescriptor(), SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof(reuse)) != 0 ||
        ::bind(listener->getDescriptor(), reinterpret_cast<sockaddr*>(&name), sizeof(name)) != 0 ||
        ::listen(listener->getDescriptor(), 4) != 0)
    {
        listener->release();
        return nullptr;
    }
    return listener;
}

FString urlText(const FUrl& url)
{
    FString text;
    url.getUrlText(text);
    return text;
}

class NUrlMsgHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previous = NStream::networkReady.exchange(true);
        registerStmpOnce();
    }
    void TearDown() override { NStream::networkReady = previous; }

    // Takes one connection from listener; true when one came.
    static bool acceptOne(NSocket* listener)
    {
        NSocket* accepted = listener->accept(nullptr, nullptr, false);
        if (!accepted)
            return false;
        accepted->release();
        return true;
    }

private:
    bool previous = false;
};

TEST_F(NUrlMsgHandlerTest, UrlWithoutPortConnectsToTheMessageServerPort)
{
    // This case needs the fixed default port, so it is skipped, not failed, when another program
    // holds it.
    NSocket* listener = listenOnLoopbackPort(NUrlMsgHandler::kDefaultPort);
    if (!listener)
        GTEST_SKIP() << "port 6991 on loopback is in use";
    FUrl url("stmp", "127.0.0.1", 0, nullptr, nullptr, nullptr);
    ASSERT_TRUE(url.findHandler());
    FUrlHandler* handler = url.getHandler();
    ASSERT_TRUE(handler->isKindOf("NUrlMsgHandler"));
    EXPECT_EQ(handler->getContentLength(), 0);

    EXPECT_TRUE(handler->open());
    EXPECT_EQ(url.getPort(), NUrlMsgHandler::kDefaultPort);
    // rfind() with position 0 can match only at the start, so 0 means the text begins with this
    // prefix.
    EXPECT_EQ(std::string(urlText(url).text()).rfind("stmp://127.0.0.1:6991", 0), 0u) << urlText(url).text();
    EXPECT_TRUE(acceptOne(listener));
    EXPECT_TRUE(handler->close());
    listener->release();
}

TEST_F(NUrlMsgHandlerTest, GivenPortIsKeptAndOneStreamReconnects)
{
    uint16_t port = 0;
    NSocket* listener = loopback::makeListener(&port);
    ASSERT_NE(listener, nullptr);
    FUrl url("stmp", "127.0.0.1", port, nullptr, nullptr, nullptr);
    // Taken before open() so that the end of the case can show that a URL with its own port keeps
    // its text.
    const FString before = urlText(url);
    ASSERT_TRUE(url.findHandler());
    FUrlHandler* handler = url.getHandler();
    FStream* stream = handler->getStream();
    ASSERT_NE(stream, nullptr);

    // The second round is the real check: the same stream object must connect again after a close.
    for (int round = 0; round < 2; round++)
    {
        handler->cancel();  // does nothing, open or closed
        ASSERT_TRUE(handler->open()) << round;
        EXPECT_TRUE(static_cast<NStream*>(handler->getStream())->isConnected());
        handler->cancel();
        EXPECT_TRUE(static_cast<NStream*>(handler->getStream())->isConnected());
        // Takes this round's connection off the queue, so the next round's accept can only find a
        // new one.
        EXPECT_TRUE(acceptOne(listener)) << round;
        EXPECT_TRUE(handler->close());
        EXPECT_EQ(handler->getStream(), stream);
        EXPECT_EQ(handler->getContentLength(), 0);
    }
    EXPECT_EQ(url.getPort(), port);
    EXPECT_STREQ(urlText(url).text(), before.text());
    listener->release();
}

// A job that says when it is gone.
class GoneFlagJob final : public FWorkClass
{
public:
    GoneFlagJob(std::atomic<bool>& ran, std::atomic<bool>& gone) : ran(ran), gone(gone) {}
    void run(int32_t) override { ran = true; }
    void release() override { delete this; }

private:
    // Private, so the job can end only through release(); the flag therefore shows that the thread
    // released it.
    ~GoneFlagJob() { gone = true; }

    std::atomic<bool>& ran;
    std::atomic<bool>& gone;
};

TEST(NImportantMessageThread, RunsItsJobThenDisposesOfJobAndItself)
{
    std::atomic<bool> ran{false};
    std::atomic<bool> gone{false};
    // Made with new and never deleted here, because run() deletes the object. Name and priority
    // are dealt with before start(), since the thread may be gone at any moment after it.
    auto* thread = new NImportantMessageThread(new GoneFlagJob(ran, gone));
    EXPECT_STREQ(thread->getName(), "Send Message");
    thread->setPriority(1);
    thread->start("Send Message");
    // Waits for the thread, not a measure of its speed.
    for (int i = 0; i < 1000 && !gone; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The wait above ends on gone, at most 1000 times 10 ms, about 10 s; the job runs before it is
    // released, so ran must be set by then.
    EXPECT_TRUE(ran);
    EXPECT_TRUE(gone);
}

}  // namespace

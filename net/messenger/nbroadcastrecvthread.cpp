#include "net/messenger/nbroadcastrecvthread.h"

#include <chrono>
#include <memory>

#include "net/datagrams/nbroadcaststream.h"
#include "net/messenger/nmessenger.h"

NBroadcastRecvThread::NBroadcastRecvThread(NMessenger& owner, uint16_t port) : owner(owner), port(port) {}

NBroadcastRecvThread::~NBroadcastRecvThread() = default;

int32_t NBroadcastRecvThread::run()
{
    owner.broadcastHello();
    // The stream is opened before stop() can see it: an abort must not meet
    // the socket while it is being made.
    CmRef<NBroadcastStream> stream = CmRef<NBroadcastStream>::adopt(new NBroadcastStream(NBroadcastStream::kReceiver));
    if (stream->open(port))
        boundPort.store(stream->getPort(), std::memory_order_release);
    {
        std::lock_guard<std::mutex> guard(lock);
        if (stopRequested.load(std::memory_order_acquire))
            stream->abort();
        else
            endpoint = stream;
    }

    auto buffer = std::make_unique<char[]>(size_t(kDatagramBytes));
    while (!stopRequested.load(std::memory_order_acquire))
    {
        const int64_t got = stream->isOpen() ? stream->read(buffer.get(), kDatagramBytes) : 0;
        if (stopRequested.load(std::memory_order_acquire))
            break;
        if (got > 0)
        {
            owner.handlePresence(buffer.get(), got, stream->getPeerAddress());
            continue;
        }
        // Nothing to read (an empty datagram, a failed receive, or no port
        // at all): wait a moment, or until the stop, rather than spin.
        std::unique_lock<std::mutex> guard(lock);
        const auto pause = stream->isOpen() ? std::chrono::milliseconds(5) : std::chrono::hours(1);
        stopSignal.wait_for(guard, pause, [this] { return stopRequested.load(std::memory_order_acquire); });
    }

    owner.broadcastBye();
    std::lock_guard<std::mutex> guard(lock);
    if (endpoint)
        endpoint->abort();
    endpoint = nullptr;
    return 0;
}

void NBroadcastRecvThread::stop()
{
    {
        std::lock_guard<std::mutex> guard(lock);
        stopRequested.store(true, std::memory_order_release);
        if (endpoint)
            endpoint->abort();
    }
    stopSignal.notify_all();
    join(-1);
}

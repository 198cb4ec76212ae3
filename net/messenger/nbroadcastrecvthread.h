#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "base/object/cmref.h"
#include "base/threads/workers/fthread.h"

class NBroadcastStream;
class NMessenger;

// The messenger's "Network Broadcast Receiver": sends the hello, hands every
// datagram received on the presence port to NMessenger::handlePresence, and
// sends the bye when it is stopped. When the port cannot be opened (another
// program holds it) it only waits for the stop.
class NBroadcastRecvThread : public FThread
{
public:
    // The datagrams looked at are at most this long.
    static constexpr int64_t kDatagramBytes = 1024;

    // port 0 lets the system choose the receiving port.
    NBroadcastRecvThread(NMessenger& owner, uint16_t port);
    NBroadcastRecvThread(const NBroadcastRecvThread&) = delete;
    NBroadcastRecvThread& operator=(const NBroadcastRecvThread&) = delete;
    ~NBroadcastRecvThread() override;

    int32_t run() override;
    const char* getName() const override { return "Network Broadcast Receiver"; }

    // Ends the blocked receive and waits until the thread has ended, bye
    // included.
    void stop();

    // The port the receiver is bound to; 0 before it is open.
    uint16_t getBoundPort() const { return boundPort.load(std::memory_order_acquire); }

private:
    NMessenger& owner;
    uint16_t port;
    std::atomic<uint16_t> boundPort{0};
    std::atomic<bool> stopRequested{false};
    std::mutex lock;  // guards endpoint against stop()
    std::condition_variable stopSignal;
    CmRef<NBroadcastStream> endpoint;
};

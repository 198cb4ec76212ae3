#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "base/object/cmref.h"
#include "base/threads/workers/fthread.h"

class NMessenger;
class NServer;
class NStream;

// The messenger's "Network Message Receiver": a TCP server on the message
// port that reads one message frame per accepted connection and posts the
// message to the messenger. It publishes the port on its messenger once it
// listens (or kFailedPort when it cannot).
//
// A connection that sends nothing for kReceiveTimeoutMs is dropped, and
// stop() closes both the server and the connection in progress, so the
// thread ends promptly whatever a peer does.
class NMessageRecvThread : public FThread
{
public:
    // port 0 lets the system choose; address in host byte order.
    NMessageRecvThread(NMessenger& owner, uint16_t port, uint32_t address);
    NMessageRecvThread(const NMessageRecvThread&) = delete;
    NMessageRecvThread& operator=(const NMessageRecvThread&) = delete;
    ~NMessageRecvThread() override;

    int32_t run() override;
    const char* getName() const override { return "Network Message Receiver"; }

    // Ends the thread: closes the server and the connection in progress,
    // then waits until the thread has ended.
    void stop();

private:
    // Reads one frame and posts it when it is for the messenger.
    void receiveMessage(NStream& stream);

    NMessenger& owner;
    uint16_t port;
    uint32_t address;
    std::atomic<bool> stopRequested{false};
    std::mutex lock;  // guards endpoint and connection against stop()
    CmRef<NServer> endpoint;
    CmRef<NStream> connection;
};

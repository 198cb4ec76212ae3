/*
 * Accepts TCP connections one at a time, reads a frame from each and posts it to the program's
 * messenger. run() publishes a port exactly once, on success or failure, and that releases a
 * start() waiting for it. The server and the current connection are shared with stop() under one
 * lock, so another thread can close them while this one is blocked.
 */
#include "net/messenger/nmessagerecvthread.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <cstdio>
#include <cstring>

#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "io/sockets/nsocket.h"
#include "io/sockets/nstream.h"
#include "net/message/nmessageframe.h"
#include "net/messenger/nmessenger.h"
#include "net/server/nserver.h"

NMessageRecvThread::NMessageRecvThread(NMessenger& owner, uint16_t port, uint32_t address)
    : owner(owner), port(port), address(address)
{
}

NMessageRecvThread::~NMessageRecvThread() = default;

int32_t NMessageRecvThread::run()
{
    // The server listens before stop() can see it: a close must not meet the
    // socket while it is being bound.
    CmRef<NServer> server = CmRef<NServer>::adopt(new NServer(port, IPPROTO_TCP));
    server->setBindAddress(address);
    bool listening = server->listen(5);
    // Only a port chosen by the system has to be asked for: a configured 6991 is published as it
    // stands, while 0 is replaced by the server's real port.
    const uint16_t boundPort = listening && port == 0 ? server->getPort() : port;
    {
        std::lock_guard<std::mutex> guard(lock);
        // A stop() that came earlier found endpoint null and closed nothing, so the server is
        // closed here. A later one finds endpoint set, because both sides take the same lock.
        if (stopRequested.load(std::memory_order_acquire))
        {
            server->close();
            listening = false;
        }
        else if (listening)
        {
            endpoint = server;
        }
    }
    if (!listening)
    {
        owner.publishPort(NMessenger::kFailedPort);
        return -1;
    }
    owner.publishPort(boundPort);

    while (!stopRequested.load(std::memory_order_acquire))
    {
        CmRef<NStream> stream = CmRef<NStream>::adopt(server->accept());
        if (!stream)
        {
            // A null stream alone does not end the loop: a failed accept is tried again unless the
            // server is closed.
            if (server->getStatus() == NServer::kClosed)
                break;
            continue;
        }
        // A peer that connects and stays silent must not hold the server.
        if (NSocket* socket = stream->getSocket())
        {
            // Splits milliseconds into seconds and microseconds: 5000 gives 5 and 0, 5500 would
            // give 5 and 500000.
            timeval limit{NMessenger::kReceiveTimeoutMs / 1000, (NMessenger::kReceiveTimeoutMs % 1000) * 1000};
            ::setsockopt(socket->getDescriptor(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
        }
        {
            std::lock_guard<std::mutex> guard(lock);
            // Either this thread sees the flag and leaves without reading, or stop() finds the
            // connection and aborts it.
            if (stopRequested.load(std::memory_order_acquire))
                break;
            connection = stream;
        }
        receiveMessage(*stream);
        std::lock_guard<std::mutex> guard(lock);
        connection = nullptr;
    }
    std::lock_guard<std::mutex> guard(lock);
    endpoint = nullptr;
    connection = nullptr;
    return 4321;
}

void NMessageRecvThread::receiveMessage(NStream& stream)
{
    FString receiver;
    // The tick argument is evaluated before receive() begins to read, so it does not include the
    // time the frame takes to arrive.
    CmRef<FMessage> message = NMessageFrame::receive(stream, owner.readTicks(), receiver);
    FMessenger* messenger = FMessenger::getGlobal();
    if (!message || stopRequested.load(std::memory_order_acquire) || !messenger)
        return;
    // Only the messenger itself is reachable from the network.
    if (std::strcmp(receiver.text() ? receiver.text() : "", NMessenger::kName) != 0)
    {
        std::fprintf(stderr, "NMessenger: dropped a frame from %s for receiver \"%.64s\"\n",
                     stream.getPeerAddress().text() ? stream.getPeerAddress().text() : "?",
                     receiver.text() ? receiver.text() : "");
        return;
    }
    // Delivered on the main thread to the receiver registered under the
    // frame's name.
    messenger->postByName(NMessenger::kName, message.detach(), false);
}

void NMessageRecvThread::stop()
{
    {
        std::lock_guard<std::mutex> guard(lock);
        stopRequested.store(true, std::memory_order_release);
        if (endpoint)
            endpoint->close();
        if (connection)
            connection->abort();
    }
    // Joined outside the lock, since run() takes it again on its way out and would otherwise never
    // end.
    join(-1);
}

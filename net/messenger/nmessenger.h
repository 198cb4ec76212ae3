#pragma once
// NMessenger: finds other instances of the program on the local network and
// exchanges messages with them.
//
// It registers with the program-wide FMessenger under kName and owns:
//  - the peer table: one "stmp" URL per known peer (at most kMaxPeers);
//  - the message receive thread, a TCP server that reads one message frame
//    per connection and posts it by name to the receiver registered under
//    kName (frames for other receivers are dropped);
//  - the broadcast receive thread: a hello datagram at start, a bye at stop,
//    and every hello or bye of another host turned into a posted
//    "kNetAvailableMessage" or "kNetByeByeMessage";
//  - sending: each message to a peer goes on a "Send Message" thread of its
//    own, at most kMaxSendThreads at a time (further ones wait in a queue);
//  - the "Name Server" worker that answers host-name requests.
//
// Peers are learnt in two steps: a hello adds its sender and is answered over
// TCP by "kSendHalloMsg" carrying this messenger's port ("msgPort"); the
// answer adds the answering instance at the other end. A bye removes the
// sender, and so does a delivery that cannot connect.
//
// Peers are other hosts, so the server listens on every interface unless the
// setting names one; frames come from any host, and it takes only frames for
// kName; presence datagrams are trusted only for their source address, and a
// host that sends more than kMaxDatagramsPerSecond is ignored for that second.
//
// Nothing in the instrument makes a messenger: a program that wants one makes
// it by class name and starts it. The first messenger made while an
// application object exists (FApplicationHook) takes the application's name
// and version and registers stopInstance() as its messenger shut-down, so
// the application's teardown stops it.
//
// start(), stop() and handleMessage() run on the main thread; the peer table
// and the port are locked, as they are touched by the other threads too.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "base/messaging/fmessageforwarder.h"
#include "base/object/cmobject.h"
#include "base/object/cmref.h"
#include "base/text/fstring.h"

class CmLinkedList;
class FUrl;
class FWorkerThread;
class NBroadcastRecvThread;
class NMessageRecvThread;
class NPeerTable;
class NSendGate;

// A source of tick counts for the "oTcK" and "iTcK" attributes of frames.
class NTickSource : public CmObject
{
public:
    // Stores the current tick count; true when it did.
    virtual bool readTicks(int64_t* ticks) = 0;
};

class NMessenger : public CmObject, public FMessageForwarder
{
    CM_DECLARE_CLASS_COMMON(NMessenger, CmObject)
public:
    // The receiver name of every messenger, locally and on the wire.
    static constexpr const char* kName = "kNetMessengerName";
    static constexpr const char* kAvailableMessage = "kNetAvailableMessage";
    static constexpr const char* kByeMessage = "kNetByeByeMessage";
    static constexpr const char* kHalloMessage = "kSendHalloMsg";
    static constexpr const char* kHalloPort = "msgPort";
    static constexpr const char* kNameResult = "IpToNameResult";
    static constexpr const char* kProgramName = "kNetProgramName";
    static constexpr const char* kProgramVersion = "kNetProgramVersion";
    static constexpr const char* kSender = "Sender";

    static constexpr uint16_t kMessagePort = 6991;
    static constexpr uint16_t kPresencePort = 6990;
    // The port announced when the message server could not listen.
    static constexpr uint16_t kFailedPort = 65535;
    static constexpr size_t kMaxPeers = 64;
    static constexpr int32_t kMaxSendThreads = 8;
    static constexpr int32_t kMaxDatagramsPerSecond = 10;
    // A connection that sends nothing for this long is dropped.
    static constexpr int32_t kReceiveTimeoutMs = 5000;

    // The settings group and key that may narrow the interface the message
    // server listens on: a dotted address ("any", or no setting: every
    // interface).
    static constexpr const char* kSettingsGroup = "Network";
    static constexpr const char* kInterfaceKey = "MessageInterface";

    using LocalHostLookup = bool (*)(CmLinkedList& addresses, FString& hostName);

    // Registers under kName (when no other messenger holds it), makes its
    // receiver id, and becomes the instance when there is none. The
    // program-wide FMessenger must exist.
    NMessenger();
    NMessenger(const NMessenger&) = delete;
    NMessenger& operator=(const NMessenger&) = delete;
    // Stops, then leaves every registration; queued sends are dropped.
    ~NMessenger() override;

    static NMessenger* createInstance() { return new NMessenger; }
    // A messenger owns threads and registrations: it is not copied.
    CmObject* clone() const override { return nullptr; }

    // The first messenger made and still alive; null when none.
    static NMessenger* getInstance();
    // The application's messenger shut-down: stops the instance, if any.
    static void stopInstance();
    // The shut-down hook: stops the instance and releases one reference.
    static bool deleteInstance();

    // ----- configuration (before start) ----------------------------------
    // The application's name and version for the presence datagrams.
    void setApplicationIdentity(const char* name, const char* version);
    // The message server's port (0: the system chooses) and the interface it
    // listens on (host byte order).
    void setMessagePort(uint16_t port) { messagePort = port; }
    void setListenAddress(uint32_t address) { listenAddress = address; }
    uint32_t getListenAddress() const { return listenAddress; }
    // The presence receiver's port, and where hello and bye go (host byte
    // order address; the broadcast address and the presence port unless set).
    void setPresencePort(uint16_t port) { presencePort = port; }
    void setPresenceTarget(uint32_t address, uint16_t port);
    void setLocalHostLookup(LocalHostLookup lookup) { localHostLookup = lookup; }

    // ----- life ------------------------------------------------------------
    // Starts both receive threads (the message thread in priority class 1,
    // the broadcast thread in class 0) and waits until the server listens or
    // has failed; true when it listens. True at once while started.
    bool start();
    // Ends both threads, waiting until each has ended (the broadcast thread
    // after sending its bye), and unregisters kName. Nothing when not
    // started.
    void stop();
    bool isStarted() const;
    const NMessageRecvThread* getMessageThread() const { return messageThread; }
    const NBroadcastRecvThread* getBroadcastThread() const { return broadcastThread; }

    // The message server's port: 0 before it listens, kFailedPort when it
    // could not.
    uint16_t getPort() const;
    // Stores the port as the message server does when it has listened.
    void setPort(uint16_t value) { publishPort(value); }

    // ----- peers -----------------------------------------------------------
    // Adds ("stmp", host, port) unless the same host text (case-sensitive)
    // and port are there; false when host is null or empty, port is 0 or the table is
    // full. True when the peer is (now) in the table.
    bool addPeer(const char* host, uint16_t port);
    // Removes the first peer with that host text and port.
    void removePeer(const char* host, uint16_t port);
    bool hasPeer(const char* host, uint16_t port) const;
    size_t getPeerCount() const;

    // ----- sending ---------------------------------------------------------
    // Delivers the message to receiverName at url on a thread of its own;
    // nothing when the URL has no handler. The caller keeps its references.
    void sendToUrl(FUrl* url, const char* receiverName, FMessage* message);
    void sendToAllPeers(const char* receiverName, FMessage* message);
    // FMessageForwarder: messages the program sends by name with forwarding.
    void forwardMessage(const char* name, FMessage* message) override { sendToAllPeers(name, message); }

    // ----- protocol --------------------------------------------------------
    // "kNetAvailableMessage", "kNetByeByeMessage" and "kSendHalloMsg": 1;
    // others 0.
    int32_t handleMessage(FMessage* message) override;
    // The receiver gets every presence message too.
    bool addListener(CmObject* receiver);
    bool removeListener(CmObject* receiver);

    void setTimeSource(NTickSource* source);
    NTickSource* getTimeSource() const;
    // The source's tick count, or 0.
    int64_t readTicks() const;

    // ----- presence --------------------------------------------------------
    // Appends name, version, port, host name and addresses, blank-separated,
    // blanks inside name and version written as '_'.
    void appendPresenceText(FString& text) const;
    // Turns one received datagram (at most 1024 bytes are looked at) from
    // senderAddress into a posted presence message, or ignores it.
    void handlePresence(const void* buffer, int64_t length, const FString& senderAddress);
    // Waits (bounded) for the port, then sends the hello / sends the bye.
    void broadcastHello();
    void broadcastBye();

    // This machine's host name in upper case; empty when unknown.
    const FString& getLocalHostName();

    // ----- host names ------------------------------------------------------
    // The first IPv4 address of a host name as "a.b.c.d"; false (out
    // unchanged) when the name does not resolve.
    static bool hostNameToAddress(const char* name, FString& out);
    // Official name of a dotted address; false (out = the address) when none.
    static bool addressToHostName(const char* address, FString& out);
    // Queues a lookup on the "Name Server" worker; the receiver gets
    // "IpToNameResult" with "IP" and "Host" later, unless it was released by
    // everyone else before the job ran.
    int32_t requestHostName(const char* address, CmObject* receiver);
    // The "Name Server" worker (priority class 0), made by the first
    // requestHostName; null before.
    const FWorkerThread* getNameWorker() const { return nameWorker; }

private:
    friend class NMessageRecvThread;

    // The message thread publishes the port once it listens or has failed.
    void publishPort(uint16_t value);
    // Waits up to `milliseconds` for a published port; 0 when none came.
    uint16_t waitForPort(int32_t milliseconds) const;
    // A datagram from a host that already sent its share this second.
    bool overDatagramRate(const std::string& sender);
    void sendPresence(const char* prefix);
    CmRef<NTickSource> getTimeSourceRef() const;

    static NMessenger* instance;
    static std::mutex instanceLock;

    std::shared_ptr<NPeerTable> peers;
    std::shared_ptr<NSendGate> sendGate;
    FWorkerThread* nameWorker = nullptr;
    NMessageRecvThread* messageThread = nullptr;
    NBroadcastRecvThread* broadcastThread = nullptr;
    CmRef<NTickSource> timeSource;
    mutable std::mutex timeSourceLock;
    FString localHostName;
    std::string applicationName;
    std::string applicationVersion;
    int32_t receiverId = 0;
    bool ownsName = false;
    uint16_t messagePort = kMessagePort;
    uint16_t presencePort = kPresencePort;
    uint32_t listenAddress;
    uint32_t presenceTargetAddress = 0xFFFFFFFFu;
    uint16_t presenceTargetPort = 0;  // 0: the presence port
    LocalHostLookup localHostLookup;

    mutable std::mutex portLock;
    mutable std::condition_variable portPublished;
    uint16_t port = 0;

    std::mutex rateLock;
    int64_t rateSecond = -1;
    std::unordered_map<std::string, int32_t> rateCounts;
};

/*
 * Learns peers from presence messages, sends to them through queued jobs and owns the two threads
 * that receive traffic. Incoming frames come back through the program's FMessenger to
 * handleMessage(), while outgoing messages pass through sendToUrl(), which gives the gate one job
 * per peer. start() depends on the port the message thread publishes, and stop() has to join both
 * threads before the object goes, because they work on it by reference. The instance pointer, the
 * port and the time source each have a lock of their own.
 */
#include "net/messenger/nmessenger.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <strings.h>

#include "base/hooks/fterminator.h"
#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/cmcast.h"
#include "base/text/cmstring.h"
#include "base/threads/workers/fworkerthread.h"
#include "io/components/registry/fcomponenthooks.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/fdefaults.h"
#include "io/url/furl.h"
#include "net/lookup/nhostaddresses.h"
#include "net/messenger/nbroadcastrecvthread.h"
#include "net/messenger/netmessagework.h"
#include "net/messenger/netnamework.h"
#include "net/messenger/nmessagerecvthread.h"
#include "net/messenger/npeertable.h"
#include "net/messenger/nsendgate.h"

CM_DEFINE_CLASS_RECORD(
    NMessenger, CmObject, []() -> CmObject* { return NMessenger::createInstance(); }, 0)

NMessenger* NMessenger::instance = nullptr;
std::mutex NMessenger::instanceLock;

namespace
{

// deleteInstance() accepts that there is no instance, so the hook also suits a program that never
// makes a messenger.
FTerminator netMessengerTerminator(&NMessenger::deleteInstance, "NMessenger");

// Sends waiting for a free "Send Message" thread beyond this are dropped.
constexpr size_t kMessengerMaxQueuedSends = 256;
// How long a start waits for the message server to publish its port; it
// comes as soon as listen() answered.
constexpr int32_t kMessengerStartPortWaitMs = 10000;

// The listening interface: every one unless the settings name one (a dotted
// address); "any" names every interface too, and a setting that is no
// address narrows the server to loopback.
uint32_t messengerListenAddressFromSettings()
{
    FDefaultPool* pool = FDefaultPool::get();
    FDefaults* group = pool ? pool->getGroup(NMessenger::kSettingsGroup, 0, false) : nullptr;
    const char* text = group ? group->getString(NMessenger::kInterfaceKey) : nullptr;
    if (!text)
        return INADDR_ANY;
    if (strcasecmp(text, "any") == 0)
        return INADDR_ANY;
    // Only dotted text parses, so a host name such as "localhost" also ends at loopback.
    in_addr parsed{};
    if (::inet_pton(AF_INET, text, &parsed) != 1)
        return INADDR_LOOPBACK;
    return ntohl(parsed.s_addr);
}

}  // namespace

NMessenger::NMessenger()
    : peers(std::make_shared<NPeerTable>(kMaxPeers)),
      sendGate(std::make_shared<NSendGate>(kMaxSendThreads, kMessengerMaxQueuedSends)),
      listenAddress(messengerListenAddressFromSettings()), localHostLookup(&getLocalHostAddresses)
{
    // Decided under the lock, used after it: only the messenger that became the instance connects
    // itself to the application below.
    bool first = false;
    {
        std::lock_guard<std::mutex> guard(instanceLock);
        if (!instance)
        {
            instance = this;
            first = true;
        }
    }
    if (FMessenger* messenger = FMessenger::getGlobal())
    {
        // False when the name is already taken. ownsName remembers the outcome, so that stop() and
        // the destructor never unregister a name held by another messenger.
        ownsName = messenger->registerName(kName, this);
        receiverId = messenger->createId();
        // The messenger joins its own id, the same one addListener() adds other receivers to.
        messenger->addToId(receiverId, this);
        if (!FMessenger::getForwarder())
            FMessenger::setForwarder(this);
    }
    // The program's messenger announces the running application and stops
    // with it.
    FApplicationHook* application = first ? FApplicationHook::get() : nullptr;
    if (application)
    {
        setApplicationIdentity(application->getApplicationName(), application->getVersionText());
        application->setMessengerShutdown(&NMessenger::stopInstance);
    }
}

NMessenger::~NMessenger()
{
    // The threads go first: they call into this object until they end, so nothing they use may be
    // taken down before.
    stop();
    if (FMessenger::getForwarder() == this)
        FMessenger::setForwarder(nullptr);
    if (FMessenger* messenger = FMessenger::getGlobal())
    {
        if (ownsName)
            messenger->unregisterName(kName);
        messenger->removeFromId(receiverId, this);
        messenger->removeId(receiverId);
        // Messages already posted for this object must not be delivered once it is gone.
        messenger->cancelPostedForObject(this);
    }
    {
        std::lock_guard<std::mutex> guard(instanceLock);
        if (instance == this)
            instance = nullptr;
    }
    // Send jobs share the ownership of gate and table, so closing and clearing them here frees
    // neither under a job that is still running.
    sendGate->close();
    peers->clear();
    if (nameWorker)
        nameWorker->terminate();
}

NMessenger* NMessenger::getInstance()
{
    // The lock covers the read of the pointer alone; no reference is added for the caller.
    std::lock_guard<std::mutex> guard(instanceLock);
    return instance;
}

void NMessenger::stopInstance()
{
    if (NMessenger* messenger = getInstance())
        messenger->stop();
}

bool NMessenger::deleteInstance()
{
    // getInstance() has given instanceLock back when it returns. That matters for the release
    // below: the destructor takes the same lock, and holding it here would deadlock when the last
    // reference goes.
    NMessenger* messenger = getInstance();
    if (messenger)
    {
        messenger->stop();
        // The reference the program made it with; others keep it alive.
        messenger->release();
    }
    return true;
}

void NMessenger::setApplicationIdentity(const char* name, const char* version)
{
    // A std::string must not be assigned a null pointer, so null becomes empty text.
    applicationName = name ? name : "";
    applicationVersion = version ? version : "";
}

void NMessenger::setPresenceTarget(uint32_t address, uint16_t targetPort)
{
    presenceTargetAddress = address;
    presenceTargetPort = targetPort;
}

// ----- life -------------------------------------------------------------------------------

bool NMessenger::start()
{
    // The thread pointer doubles as the started flag; stop() sets it back to null.
    if (messageThread)
        return true;
    {
        std::lock_guard<std::mutex> guard(portLock);
        // 0 stands for "not published yet". It is reset before the threads start, or a restart
        // would take the port of the previous run for the new one.
        port = 0;
    }
    FMessenger* messenger = FMessenger::getGlobal();
    // stop() gave the name up, so a restart has to claim it again.
    if (messenger && !ownsName)
        ownsName = messenger->registerName(kName, this);
    messageThread = new NMessageRecvThread(*this, messagePort, listenAddress);
    broadcastThread = new NBroadcastRecvThread(*this, presencePort);
    messageThread->setPriority(1);
    messageThread->start("Network Message Receiver");
    broadcastThread->setPriority(0);
    broadcastThread->start("Network Broadcast Receiver");
    const uint16_t published = waitForPort(kMessengerStartPortWaitMs);
    // Three outcomes: 0 means the wait ran out, 65535 that the server could not listen, and any
    // other value is the port it listens on.
    return published != 0 && published != kFailedPort;
}

namespace
{

// Stops one receive thread, waits until it has ended and deletes it. The
// thread works on the messenger to its end (the bye, with its host-name
// lookup, included), so the wait has no limit: the messenger never goes
// while one of its threads still runs.
template<typename ReceiveThread>
void stopMessengerThread(ReceiveThread*& thread)
{
    // Makes stop() repeatable: the destructor calls it again after an explicit stop.
    if (!thread)
        return;
    thread->stop();
    delete thread;
    thread = nullptr;
}

}  // namespace

void NMessenger::stop()
{
    // The message server has ended before the broadcast thread is told to stop, so the bye goes
    // out when no more frames are accepted.
    stopMessengerThread(messageThread);
    stopMessengerThread(broadcastThread);
    if (ownsName)
    {
        if (FMessenger* messenger = FMessenger::getGlobal())
            messenger->unregisterName(kName);
        ownsName = false;
    }
}

bool NMessenger::isStarted() const
{
    return messageThread != nullptr;
}

uint16_t NMessenger::getPort() const
{
    std::lock_guard<std::mutex> guard(portLock);
    return port;
}

void NMessenger::publishPort(uint16_t value)
{
    {
        std::lock_guard<std::mutex> guard(portLock);
        port = value;
    }
    // Notified after the lock is released, so a woken waiter does not run straight into it.
    portPublished.notify_all();
}

uint16_t NMessenger::waitForPort(int32_t milliseconds) const
{
    // The predicate tests the port itself: a value published before the wait began is seen at
    // once, and a spurious wake-up does not end the wait. After a timeout the result is still 0.
    std::unique_lock<std::mutex> guard(portLock);
    if (milliseconds < 0)
        portPublished.wait(guard, [this] { return port != 0; });
    else
        portPublished.wait_for(guard, std::chrono::milliseconds(milliseconds), [this] { return port != 0; });
    return port;
}

// ----- peers ------------------------------------------------------------------------------

bool NMessenger::addPeer(const char* host, uint16_t peerPort)
{
    return peers->add(host, peerPort);
}

void NMessenger::removePeer(const char* host, uint16_t peerPort)
{
    peers->remove(host, peerPort);
}

bool NMessenger::hasPeer(const char* host, uint16_t peerPort) const
{
    return peers->contains(host, peerPort);
}

size_t NMessenger::getPeerCount() const
{
    return peers->size();
}

// ----- sending ----------------------------------------------------------------------------

void NMessenger::sendToUrl(FUrl* url, const char* receiverName, FMessage* message)
{
    if (!url || !message || !url->findHandler() || !url->getHandler())
        return;
    // The job's constructor copies the URL and clones the message before this returns, so a caller
    // may pass a URL from its own stack, as handleMessage() does.
    sendGate->submit(new NetMessageWork(*url, receiverName, *message, peers, sendGate, getTimeSourceRef()));
}

void NMessenger::sendToAllPeers(const char* receiverName, FMessage* message)
{
    // The loop walks a snapshot, so a delivery that fails on another thread can remove its peer
    // meanwhile.
    for (const CmRef<FUrl>& url : peers->snapshot())
        sendToUrl(url.get(), receiverName, message);
}

// ----- protocol ---------------------------------------------------------------------------

namespace
{

// The text of the message's "kMsgRemoteIPAddr" object; "" when it has none.
const char* messengerRemoteAddressOf(FMessage& message)
{
    // A missing object and one of another class both give "", which addPeer() refuses as a host.
    auto* text = cmCast<CmString>(message.getObject("kMsgRemoteIPAddr"));
    return text && text->text() ? text->text() : "";
}

}  // namespace

int32_t NMessenger::handleMessage(FMessage* message)
{
    if (!message)
        return 0;
    if (message->isName(kAvailableMessage))
    {
        const char* address = messengerRemoteAddressOf(*message);
        // Keeps the low 16 bits: 6991 stays 6991, while 65536 becomes 0, a port addPeer() refuses.
        const uint16_t peerPort = uint16_t(message->getInt("kMsgRemotePort") & 0xFFFF);
        // A full table takes no more peers, and those are not answered.
        if (addPeer(address, peerPort))
        {
            CmRef<FMessage> hallo = CmRef<FMessage>::adopt(new FMessage(kHalloMessage));
            // Tells the peer which port to reach this messenger on; the other end adds it to its
            // table from this value.
            hallo->setInt(kHalloPort, getPort());
            FUrl url("stmp", address, peerPort, "", nullptr, nullptr);
            sendToUrl(&url, kName, hallo.get());
        }
        return 1;
    }
    if (message->isName(kByeMessage))
    {
        removePeer(messengerRemoteAddressOf(*message), uint16_t(message->getInt("kMsgRemotePort") & 0xFFFF));
        return 1;
    }
    if (message->isName(kHalloMessage))
    {
        // The port comes from the message body, where the answering side put its listening port.
        // Nothing is sent back, so the exchange ends here; a reply would set two messengers
        // answering each other without end.
        addPeer(messengerRemoteAddressOf(*message), uint16_t(message->getInt(kHalloPort) & 0xFFFF));
        return 1;
    }
    return 0;
}

bool NMessenger::addListener(CmObject* receiver)
{
    FMessenger* messenger = FMessenger::getGlobal();
    return messenger && receiver && messenger->addToId(receiverId, receiver);
}

bool NMessenger::removeListener(CmObject* receiver)
{
    FMessenger* messenger = FMessenger::getGlobal();
    return messenger && receiver && messenger->removeFromId(receiverId, receiver);
}

void NMessenger::setTimeSource(NTickSource* source)
{
    std::lock_guard<std::mutex> guard(timeSourceLock);
    // The lock also keeps a send or receive thread from copying the reference while it is being
    // replaced.
    timeSource = CmRef<NTickSource>::retain(source);
}

NTickSource* NMessenger::getTimeSource() const
{
    std::lock_guard<std::mutex> guard(timeSourceLock);
    return timeSource.get();
}

// Gives a counted reference, unlike getTimeSource(), so a source replaced by setTimeSource() lives
// until the job or reader using it has finished.
CmRef<NTickSource> NMessenger::getTimeSourceRef() const
{
    std::lock_guard<std::mutex> guard(timeSourceLock);
    return timeSource;
}

int64_t NMessenger::readTicks() const
{
    // The lock is free again before the source's own code runs, so a slow source holds nobody up.
    CmRef<NTickSource> source = getTimeSourceRef();
    int64_t ticks = 0;
    if (!source || !source->readTicks(&ticks))
        return 0;
    return ticks;
}

// ----- host names -------------------------------------------------------------------------

const FString& NMessenger::getLocalHostName()
{
    // Looked up once and then kept. A failed lookup leaves the name empty, so the next call tries
    // again.
    if (localHostName.isEmpty())
    {
        char buffer[1024] = {};
        // One byte less than the zeroed buffer holds, because a name cut short may come back
        // without its terminator.
        if (::gethostname(buffer, sizeof(buffer) - 1) == 0)
        {
            for (char* c = buffer; *c; c++)
                if (*c >= 'a' && *c <= 'z')
                    *c = char(*c - 'a' + 'A');
            localHostName = buffer;
        }
    }
    return localHostName;
}

bool NMessenger::hostNameToAddress(const char* name, FString& out)
{
    if (!name || !*name)
        return false;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Naming one socket type keeps getaddrinfo from listing the same address once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(name, nullptr, &hints, &found) != 0)
        return false;
    bool resolved = false;
    // Ends at the first usable entry; the list is freed whether or not one was found.
    for (const addrinfo* entry = found; entry && !resolved; entry = entry->ai_next)
    {
        if (entry->ai_family != AF_INET || !entry->ai_addr || entry->ai_addrlen < socklen_t(sizeof(sockaddr_in)))
            continue;
        formatIPv4Address(reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr.s_addr, out);
        resolved = true;
    }
    ::freeaddrinfo(found);
    return resolved;
}

bool NMessenger::addressToHostName(const char* address, FString& out)
{
    // Set before anything can fail, so each early return leaves the address as the answer.
    out = address ? address : "";
    in_addr parsed{};
    if (!address || ::inet_pton(AF_INET, address, &parsed) != 1)
        return false;
    sockaddr_in name{};
    name.sin_family = AF_INET;
    name.sin_addr = parsed;
    char host[NI_MAXHOST] = {};
    // NI_NAMEREQD makes a missing name an error; without it the call would succeed and return the
    // numeric address as text.
    if (::getnameinfo(reinterpret_cast<const sockaddr*>(&name), sizeof(name), host, sizeof(host), nullptr, 0,
                      NI_NAMEREQD) != 0)
        return false;
    out = host;
    return true;
}

int32_t NMessenger::requestHostName(const char* address, CmObject* receiver)
{
    if (!receiver)
        return 0;
    // Made on first use and shared by later requests.
    if (!nameWorker)
        nameWorker = new FWorkerThread("Name Server", 0);
    // The job takes its own reference on the receiver. The 0 returned says nothing about the
    // lookup, whose outcome arrives only as a message.
    nameWorker->addJob(new NetNameWork(address, receiver), 0);
    return 0;
}

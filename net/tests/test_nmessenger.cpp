/*
 * Drives an NMessenger through its whole life on one machine: presence datagrams, the peer table,
 * frames over TCP, host-name look-ups, and start and stop. The fixture replaces the outside world,
 * with ports chosen by the system, a fixed host lookup, and a DatagramPeer that catches the hello
 * and the bye. Work done on the messenger's threads comes back as posted messages, which take
 * effect when the test calls dispatchPosted; most waiting therefore goes through pumpUntil.
 * Settings such as ports, lookup and presence target are made before start, and the listener is
 * removed before the messenger is released.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "io/components/registry/fcomponenthooks.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/object/fclassregistry.h"
#include "io/settings/defaults/fdefaultpool.h"
#include "io/settings/defaults/fdefaults.h"
#include "base/object/cmcast.h"
#include "base/text/cmstring.h"
#include "base/threads/workers/fworkerthread.h"
#include "io/sockets/nsocket.h"
#include "io/sockets/nstream.h"
#include "io/tests/sockets/test_nsocket_loopback.h"
#include "io/url/furl.h"
#include "net/message/nmessageframe.h"
#include "net/messenger/nbroadcastrecvthread.h"
#include "net/messenger/netnamework.h"
#include "net/messenger/nmessagerecvthread.h"
#include "net/messenger/nmessenger.h"
#include "net/server/nserver.h"
#include "net/tests/datagrampeer.h"
#include "net/urls/nurlmsghandler.h"

namespace
{

// Records every message it is handed.
class MessengerProbe : public CmObject
{
public:
    int32_t handleMessage(FMessage* message) override
    {
        // Keeps a reference, so a test can still examine the message after the dispatch that
        // delivered it is over.
        received.push_back(CmRef<FMessage>::retain(message));
        return 1;
    }
    std::vector<CmRef<FMessage>> received;
};

// Ticks that never change.
class FixedTicks : public NTickSource
{
public:
    bool readTicks(int64_t* ticks) override
    {
        *ticks = 42;
        return true;
    }
};

// Host "box" with the one address 10.0.0.2.
bool boxHostLookup(CmLinkedList& addresses, FString& hostName)
{
    addresses.setOwnership(1);
    addresses.append(new CmString("10.0.0.2"));
    hostName = "box";
    return true;
}

// Leaves both outputs untouched; the presence text then ends in "unknown" with no address after
// it.
bool failingHostLookup(CmLinkedList&, FString&)
{
    return false;
}

// The hello's lookup answers at once, every later one (the bye's) after 3 s,
// as a slow resolver would.
std::atomic<int32_t> slowHostLookups{0};
bool slowByeHostLookup(CmLinkedList& addresses, FString& hostName)
{
    // fetch_add returns the count before the call: 0 for the hello, which goes straight on, and 1
    // for the bye, which sleeps. The counter is atomic because look-ups can run on a messenger
    // thread while the test reads it.
    if (slowHostLookups.fetch_add(1) >= 1)
        std::this_thread::sleep_for(std::chrono::seconds(3));
    return boxHostLookup(addresses, hostName);
}

// This host's first IPv4 address besides loopback (network byte order); 0
// when it has none.
uint32_t messengerTestHostAddress()
{
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return 0;
    uint32_t found = 0;
    // Stops at the first match, as found is then no longer 0. An interface can be listed without
    // an address, so ifa_addr is checked before its family is read.
    for (const ifaddrs* entry = list; entry && !found; entry = entry->ifa_next)
        if (entry->ifa_addr && entry->ifa_addr->sa_family == AF_INET && (entry->ifa_flags & IFF_UP) &&
            !(entry->ifa_flags & IFF_LOOPBACK))
            found = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr;
    ::freeifaddrs(list);
    return found;
}

// Gives "" when cmCast yields null and when the CmString has no text, so no std::string is built
// from a null pointer. An empty result therefore does not tell a missing attribute from an empty
// one.
std::string objectText(const FMessage& message, const char* name)
{
    auto* text = cmCast<CmString>(message.getObject(name));
    return text && text->text() ? text->text() : "";
}

// One datagram of the sink as text, every byte kept; "" when none came.
std::string presenceDatagramText(const DatagramPeer& sink)
{
    const std::vector<uint8_t> bytes = sink.receive();
    return std::string(bytes.begin(), bytes.end());
}

class NMessengerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previousReady = NStream::networkReady.exchange(true);
        // Scheme registration outlasts a single test, so the scheme is registered only when no
        // handler for it is found yet.
        FUrl probe("stmp", "127.0.0.1", 0, nullptr, nullptr, nullptr);
        if (!probe.findHandler())
        {
            ASSERT_TRUE(NUrlMsgHandler::registerScheme());
        }
        messenger = new NMessenger;
        // Port 0 lets the system choose at start, so runs side by side do not collide. Tests ask
        // getPort or getBoundPort for the real number afterwards.
        messenger->setMessagePort(0);
        messenger->setPresencePort(0);
        messenger->setPresenceTarget(INADDR_LOOPBACK, sink.port);
        messenger->setLocalHostLookup(&boxHostLookup);
        // Name and version both contain a blank on purpose, to show how the presence text writes
        // them.
        messenger->setApplicationIdentity("My App", "1.0 b");
        messenger->addListener(&listener);
    }
    void TearDown() override
    {
        // Null when SetUp failed early or when a test has already given the messenger up itself.
        if (messenger)
        {
            messenger->removeListener(&listener);
            messenger->release();
        }
        // Delivers what the messenger's threads had posted before they ended, so nothing is left
        // over for the next test.
        FMessenger::getGlobal()->dispatchPosted();
        NStream::networkReady = previousReady;
    }

    // Delivers posted messages until `done` holds or 5 s passed.
    static bool pumpUntil(const std::function<bool()>& done)
    {
        // Each round delivers first and then asks, so a condition that depends on a posted message
        // can hold in the same round. Rounds are 5 ms apart, and false means the time ran out.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end)
        {
            FMessenger::getGlobal()->dispatchPosted();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // Writes one frame to the started messenger over a fresh connection.
    void sendFrame(const char* receiver, FMessage& message)
    {
        // A failed ASSERT in here leaves only this helper: the failure is recorded, but the
        // calling test runs on.
        CmRef<NStream> stream = CmRef<NStream>::adopt(NStream::createInstance());
        ASSERT_TRUE(stream->connect("127.0.0.1", messenger->getPort(), IPPROTO_TCP));
        ASSERT_TRUE(NMessageFrame::write(*stream, receiver, message));
        stream->close();
    }

    // Where the messenger's hello and bye go.
    DatagramPeer sink;
    MessengerProbe listener;
    // Holds the fixture's one reference. A test that releases it early must set it to null or put
    // a new messenger here, because TearDown releases whatever it finds.
    NMessenger* messenger = nullptr;

private:
    bool previousReady = false;
};

TEST_F(NMessengerTest, PresenceTextNamesTheInstanceWithBlanksAsUnderscores)
{
    // Nothing is started in this case; the number only has to appear in the text.
    messenger->setPort(6991);
    FString hello("pock...pock...MORVALDEN ");
    messenger->appendPresenceText(hello);
    // Blanks inside name and version become underscores because a blank separates the fields. The
    // text is appended as it stands, so the blank before the name belongs to the hello's prefix;
    // the bye's prefix has none, which gives "bye byeMy_App".
    EXPECT_STREQ(hello.text(), "pock...pock...MORVALDEN My_App 1.0_b 6991 box 10.0.0.2");

    messenger->setLocalHostLookup(&failingHostLookup);
    FString bye("bye bye");
    messenger->appendPresenceText(bye);
    EXPECT_STREQ(bye.text(), "bye byeMy_App 1.0_b 6991 unknown");
}

TEST_F(NMessengerTest, HandlePresenceTakesValidDatagramsFromTheirSourceOnly)
{
    // The machine's own name, put in lower case so that a name with capitals must still be
    // recognised. Should it be empty, its row has no host and is ignored for that reason, like the
    // row above it.
    std::string ownHost = messenger->getLocalHostName().text() ? messenger->getLocalHostName().text() : "";
    for (char& c : ownHost)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    struct Case
    {
        std::string datagram;
        const char* name;  // null: ignored
        int64_t port;
        const char* sender;
        const char* programName;
    };
    const std::string hello = "pock...pock...MORVALDEN ";
    // The fields after the prefix are name, version, port and host. 70000 keeps its low 16 bits,
    // 70000 - 65536 = 4464, while 0, -5 and "abc" are dropped. Two blanks enclose an empty field:
    // "My_App  1.0_b 7001 box" has an empty version, port "1.0_b" read as 1, and host "7001".
    // Blanks around the whole text do not matter, but the case of the prefix does.
    const std::vector<Case> cases = {
        {hello + "My_App 1.0_b 7001 box 10.0.0.2", "kNetAvailableMessage", 7001, "box", "My App"},
        {hello + "My_App 1.0_b 0 box", nullptr, 0, nullptr, nullptr},
        {hello + "My_App 1.0_b -5 box", nullptr, 0, nullptr, nullptr},
        {hello + "My_App 1.0_b abc box", nullptr, 0, nullptr, nullptr},
        {hello + "My_App 1.0_b 70000 box", "kNetAvailableMessage", 4464, "box", "My App"},
        {hello + "My_App 1.0_b 7001", nullptr, 0, nullptr, nullptr},
        {hello + "My_App 1.0_b 7001 " + ownHost, nullptr, 0, nullptr, nullptr},
        {hello + "My_App 1.0_b 7001 box 10.0.0.2 10.0.0.3", "kNetAvailableMessage", 7001, "box", "My App"},
        {hello + "My_App  1.0_b 7001 box", "kNetAvailableMessage", 1, "7001", "My App"},
        {"bye byeMy_App 1.0_b 7002 box", "kNetByeByeMessage", 7002, "box", "My App"},
        {"  \tbye byeA B 7002 box\n", "kNetByeByeMessage", 7002, "box", "A"},
        {"Pock...pock...MORVALDEN A B 7002 box", nullptr, 0, nullptr, nullptr},
        {"", nullptr, 0, nullptr, nullptr},
    };
    for (size_t i = 0; i < cases.size(); i++)
    {
        SCOPED_TRACE(cases[i].datagram);
        const FString source(("127.0.0." + std::to_string(100 + i)).c_str());
        listener.received.clear();
        // Here the size counts the closing zero, in the loop further down it does not; both forms
        // are accepted. The message is only posted by this call and reaches the listener in
        // dispatchPosted.
        messenger->handlePresence(cases[i].datagram.c_str(), int64_t(cases[i].datagram.size()) + 1, source);
        FMessenger::getGlobal()->dispatchPosted();
        if (!cases[i].name)
        {
            EXPECT_TRUE(listener.received.empty());
            continue;
        }
        ASSERT_EQ(listener.received.size(), 1u);
        const FMessage& message = *listener.received[0];
        EXPECT_STREQ(message.getName(), cases[i].name);
        EXPECT_EQ(message.getInt("kMsgRemotePort"), cases[i].port);
        EXPECT_EQ(objectText(message, "kMsgRemoteIPAddr"), source.text());
        EXPECT_EQ(objectText(message, "Sender"), cases[i].sender);
        EXPECT_EQ(objectText(message, "kNetProgramName"), cases[i].programName);
    }

    // More than ten datagrams a second from one host: the rest of the second
    // is ignored (the count restarts with the next second, so allow one).
    listener.received.clear();
    const std::string datagram = hello + "A B 7001 box";
    for (int i = 0; i < 30; i++)
        messenger->handlePresence(datagram.c_str(), int64_t(datagram.size()), FString("127.0.0.99"));
    FMessenger::getGlobal()->dispatchPosted();
    // Of the 30 sent, 10 pass if all fall within one second, and up to 20 if a new second begins
    // during the loop.
    EXPECT_GE(listener.received.size(), 10u);
    EXPECT_LE(listener.received.size(), 20u);
}

TEST_F(NMessengerTest, PeerTableKeepsOneEntryPerHostTextAndPortUpToItsCapacity)
{
    // Seven calls leave four entries. A repeated pair answers true without a second entry, "Box"
    // and "box" count as two hosts because the text is compared as written, and a null host, an
    // empty host and port 0 are refused.
    EXPECT_TRUE(messenger->addPeer("10.0.0.2", 7000));
    EXPECT_TRUE(messenger->addPeer("10.0.0.2", 7000));
    EXPECT_TRUE(messenger->addPeer("Box", 7000));
    EXPECT_TRUE(messenger->addPeer("box", 7000));
    EXPECT_TRUE(messenger->addPeer("10.0.0.2", 7001));
    EXPECT_FALSE(messenger->addPeer(nullptr, 7000));
    EXPECT_FALSE(messenger->addPeer("", 7000));
    EXPECT_FALSE(messenger->addPeer("10.0.0.3", 0));
    EXPECT_EQ(messenger->getPeerCount(), 4u);

    // A bye for a peer nobody knows changes nothing; a known one goes.
    CmRef<FMessage> bye = CmRef<FMessage>::adopt(new FMessage(NMessenger::kByeMessage));
    bye->setObject("kMsgRemoteIPAddr", new CmString("10.0.0.9"), 1);
    bye->setInt("kMsgRemotePort", 7000);
    EXPECT_EQ(messenger->handleMessage(bye.get()), 1);
    EXPECT_EQ(messenger->getPeerCount(), 4u);
    // Replaces the address in the same message. Only the entry with exactly this spelling goes, so
    // "Box" stays.
    bye->setObject("kMsgRemoteIPAddr", new CmString("box"), 1);
    messenger->handleMessage(bye.get());
    EXPECT_FALSE(messenger->hasPeer("box", 7000));
    EXPECT_TRUE(messenger->hasPeer("Box", 7000));

    // Three entries are left, and 100 new hosts would make 103; the table stops growing at
    // kMaxPeers, and further calls are simply not taken in.
    for (int i = 0; i < 100; i++)
        messenger->addPeer(("10.1.0." + std::to_string(i)).c_str(), 7000);
    EXPECT_EQ(messenger->getPeerCount(), NMessenger::kMaxPeers);
}

TEST_F(NMessengerTest, AvailableMessageAddsThePeerAndSendsExactlyOneHallo)
{
    uint16_t port = 0;
    CmRef<NSocket> peer = CmRef<NSocket>::adopt(loopback::makeListener(&port));
    ASSERT_TRUE(peer);
    // The messenger is not started here, so nothing listens on 7777. It is only the number the
    // hallo must carry.
    messenger->setPort(7777);
    CmRef<FixedTicks> ticks = CmRef<FixedTicks>::adopt(new FixedTicks);
    messenger->setTimeSource(ticks.get());
    CmRef<FMessage> available = CmRef<FMessage>::adopt(new FMessage(NMessenger::kAvailableMessage));
    available->setObject("kMsgRemoteIPAddr", new CmString("127.0.0.1"), 1);
    // One full turn of 16 bits too high: a port of 5000 would be sent as 70536 and must be stored
    // as 5000.
    available->setInt("kMsgRemotePort", int64_t(port) + 65536);
    EXPECT_EQ(messenger->handleMessage(available.get()), 1);
    EXPECT_TRUE(messenger->hasPeer("127.0.0.1", port));

    CmRef<NStream> connection = CmRef<NStream>::adopt(NStream::NStreamOnSocket(peer->accept(nullptr, nullptr, false)));
    FString receiver;
    CmRef<FMessage> hallo = NMessageFrame::read(*connection, receiver);
    ASSERT_TRUE(hallo);
    EXPECT_STREQ(receiver.text(), NMessenger::kName);
    EXPECT_TRUE(hallo->isName(NMessenger::kHalloMessage));
    EXPECT_EQ(hallo->getInt(NMessenger::kHalloPort), 7777);
    // The tick from FixedTicks, which shows that the frame is stamped from the time source that
    // was set.
    EXPECT_EQ(hallo->getInt(NMessageFrame::kSendTick), 42);

    pollfd second{peer->getDescriptor(), POLLIN, 0};
    // A further hallo would arrive as a new connection on the listener; 300 ms without one means
    // there was a single send.
    EXPECT_EQ(::poll(&second, 1, 300), 0);
}

TEST_F(NMessengerTest, SendingToARefusingPeerRemovesExactlyThatPeer)
{
    uint16_t open = 0;
    CmRef<NSocket> reachable = CmRef<NSocket>::adopt(loopback::makeListener(&open));
    uint16_t refused = 0;
    CmRef<NSocket> closed = CmRef<NSocket>::adopt(loopback::makeListener(&refused));
    ASSERT_TRUE(reachable && closed);
    // The listener got a real port and then gave it up, so a connection attempt there is refused.
    // This peer is added first, and the message must still reach the one after it.
    closed->close();
    messenger->addPeer("127.0.0.1", refused);
    messenger->addPeer("127.0.0.1", open);

    CmRef<FMessage> message = CmRef<FMessage>::adopt(new FMessage("Note"));
    messenger->sendToAllPeers("Someone", message.get());
    CmRef<NStream> connection =
        CmRef<NStream>::adopt(NStream::NStreamOnSocket(reachable->accept(nullptr, nullptr, false)));
    FString receiver;
    CmRef<FMessage> arrived = NMessageFrame::read(*connection, receiver);
    ASSERT_TRUE(arrived);
    EXPECT_TRUE(arrived->isName("Note"));
    EXPECT_STREQ(receiver.text(), "Someone");

    // The refusal is noticed on a sending thread, so the entry goes a little later than the call,
    // once posted messages are delivered.
    EXPECT_TRUE(pumpUntil([&] { return messenger->getPeerCount() == 1; }));
    EXPECT_TRUE(messenger->hasPeer("127.0.0.1", open));
}

TEST_F(NMessengerTest, ServerTakesFramesForTheMessengerOnly)
{
    MessengerProbe other;
    // A real receiver under this name makes the check meaningful: were the server to pass on
    // frames for any registered name, the stray one would arrive here.
    ASSERT_TRUE(FMessenger::getGlobal()->registerName("NMessengerTestOther", &other));
    ASSERT_TRUE(messenger->start());

    FMessage stray("kSendHalloMsg");
    stray.setInt(NMessenger::kHalloPort, 7001);
    sendFrame("NMessengerTestOther", stray);
    FMessage hallo(NMessenger::kHalloMessage);
    hallo.setInt(NMessenger::kHalloPort, 7000);
    sendFrame(NMessenger::kName, hallo);

    // Frames are read one after another: once the second has arrived, the
    // first has been dealt with.
    EXPECT_TRUE(pumpUntil([&] { return messenger->hasPeer("127.0.0.1", 7000); }));
    FMessenger::getGlobal()->dispatchPosted();
    EXPECT_TRUE(other.received.empty());
    EXPECT_FALSE(messenger->hasPeer("127.0.0.1", 7001));
    // The probe lives on this test's stack and must be out of the global table before it is
    // destroyed.
    FMessenger::getGlobal()->unregisterName("NMessengerTestOther");
}

TEST_F(NMessengerTest, StartTwiceKeepsTheThreadsAndStartAfterStopMakesNewOnes)
{
    EXPECT_EQ(NMessenger::getInstance(), messenger);
    ASSERT_TRUE(messenger->start());
    // Kept for comparison: a second start must answer true and leave this same thread in place.
    const NMessageRecvThread* first = messenger->getMessageThread();
    const uint16_t port = messenger->getPort();
    EXPECT_NE(port, 0);
    EXPECT_NE(port, NMessenger::kFailedPort);
    // The message receiver runs in the normal class, presence in the low one.
    EXPECT_EQ(first->getPriority(), 1u);
    ASSERT_NE(messenger->getBroadcastThread(), nullptr);
    EXPECT_EQ(messenger->getBroadcastThread()->getPriority(), 0u);
    EXPECT_TRUE(messenger->start());
    EXPECT_EQ(messenger->getMessageThread(), first);

    NMessenger::stopInstance();
    EXPECT_FALSE(messenger->isStarted());
    // A frame is sent after the restart because comparing thread pointers would prove little; a
    // new object may get the old address.
    ASSERT_TRUE(messenger->start());
    EXPECT_TRUE(messenger->isStarted());
    FMessage hallo(NMessenger::kHalloMessage);
    hallo.setInt(NMessenger::kHalloPort, 7003);
    sendFrame(NMessenger::kName, hallo);
    EXPECT_TRUE(pumpUntil([&] { return messenger->hasPeer("127.0.0.1", 7003); }));

    // The shut-down hook stops the instance and gives up one reference only.
    messenger->addRef();
    EXPECT_TRUE(NMessenger::deleteInstance());
    EXPECT_EQ(messenger->getRefCount(), 1);
    EXPECT_FALSE(messenger->isStarted());
}

TEST_F(NMessengerTest, ClassRegistryMakesAMessengerThatIsNotTheInstance)
{
    CmRef<CmObject> made = CmRef<CmObject>::adopt(FClassRegistry::getInstance()->createInstance("NMessenger"));
    ASSERT_TRUE(cmCast<NMessenger>(made.get()));
    // A messenger made by name while an instance exists does not take its place.
    EXPECT_EQ(NMessenger::getInstance(), messenger);
}

TEST_F(NMessengerTest, StopEndsASilentConnectionAndSaysByeBye)
{
    ASSERT_TRUE(messenger->start());
    const std::string hello = presenceDatagramText(sink);
    const std::string text =
        "pock...pock...MORVALDEN My_App 1.0_b " + std::to_string(messenger->getPort()) + " box 10.0.0.2";
    // The datagram carries the closing zero as well, so the text is compared with one byte more.
    // The port is read from the messenger because the system chose it.
    EXPECT_EQ(hello, text + std::string(1, '\0'));

    // Connects and sends nothing, so the server has a connection with no frame to read. The pause
    // below lets it take the connection before stop is called.
    CmRef<NSocket> silent = CmRef<NSocket>::adopt(loopback::connectTo(messenger->getPort()));
    ASSERT_TRUE(silent);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));

    const auto begin = std::chrono::steady_clock::now();
    messenger->stop();
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(6));
    EXPECT_FALSE(messenger->isStarted());
    const std::string bye = presenceDatagramText(sink);
    // rfind with position 0 looks at the start of the text only, so a result of 0 means that the
    // text begins with this prefix.
    EXPECT_EQ(bye.rfind("bye byeMy_App 1.0_b ", 0), 0u) << bye;
}

// A messenger deleted while its bye waits for a slow host-name lookup: the
// stop waits until the broadcast thread has ended, so the bye is sent and
// the thread never works on a messenger that is gone.
TEST_F(NMessengerTest, DeletedWhileTheByeWaitsForTheLookupItSendsTheByeFirst)
{
    // The counter is global and keeps its value, so it has to start from 0 again for the first
    // lookup to be the fast one.
    slowHostLookups = 0;
    messenger->setLocalHostLookup(&slowByeHostLookup);
    ASSERT_TRUE(messenger->start());
    // Also takes the hello off the sink, so that the next datagram read is the bye.
    EXPECT_EQ(presenceDatagramText(sink).rfind("pock...pock...MORVALDEN My_App ", 0), 0u);
    messenger->removeListener(&listener);
    // The member becomes null before the release, so TearDown skips it; that is also why the
    // listener is removed by hand above. By the time release returns both look-ups must have been
    // made, the hello's and the bye's.
    std::exchange(messenger, nullptr)->release();
    EXPECT_EQ(slowHostLookups.load(), 2);
    const std::string bye = presenceDatagramText(sink);
    EXPECT_EQ(bye.rfind("bye byeMy_App 1.0_b ", 0), 0u) << bye;
}

// The application object as the messenger sees it: its name, version and
// the teardown that calls the messenger shut-down it was given.
class ApplicationStandIn : public FApplicationHook
{
public:
    // Installs itself for as long as it lives and puts the former hook back at the end, so other
    // tests do not see this application.
    ApplicationStandIn() : previous(FApplicationHook::set(this)) {}
    ~ApplicationStandIn() override { FApplicationHook::set(previous); }
    void showStatusText(const char*) override {}
    void componentRegistered(FComponentDescription*) override {}
    const char* getApplicationName() override { return "Piano Room"; }
    const char* getVersionText() override { return "2.1 beta"; }
    ShutdownFunction setMessengerShutdown(ShutdownFunction function) override
    {
        // Stores the new function and returns the one it replaces.
        return std::exchange(shutdown, function);
    }
    void tearDown()
    {
        if (shutdown)
            shutdown();
    }

    ShutdownFunction shutdown = nullptr;

private:
    FApplicationHook* previous;
};

TEST_F(NMessengerTest, TheRunningApplicationNamesTheMessengerAndItsTeardownStopsIt)
{
    // The fixture's messenger came before any application.
    messenger->removeListener(&listener);
    messenger->release();
    // Must exist before the new messenger: name, version and the shutdown function are settled
    // without any further call from the test, so no setApplicationIdentity follows.
    ApplicationStandIn application;
    messenger = new NMessenger;
    messenger->setMessagePort(0);
    messenger->setPresencePort(0);
    messenger->setPresenceTarget(INADDR_LOOPBACK, sink.port);
    messenger->setLocalHostLookup(&boxHostLookup);
    messenger->addListener(&listener);
    EXPECT_EQ(application.shutdown, &NMessenger::stopInstance);
    {
        // A second messenger is not the program's: it leaves the hook alone.
        application.shutdown = nullptr;
        CmRef<NMessenger> second = CmRef<NMessenger>::adopt(new NMessenger);
        EXPECT_EQ(application.shutdown, nullptr);
        application.shutdown = &NMessenger::stopInstance;
    }

    ASSERT_TRUE(messenger->start());
    const uint16_t port = messenger->getPort();
    EXPECT_EQ(presenceDatagramText(sink), "pock...pock...MORVALDEN Piano_Room 2.1_beta " + std::to_string(port) +
                                              " box 10.0.0.2" + std::string(1, '\0'));

    application.tearDown();
    EXPECT_FALSE(messenger->isStarted());
    EXPECT_EQ(presenceDatagramText(sink).rfind("bye byePiano_Room 2.1_beta ", 0), 0u);
    // The message server's port is free again.
    CmRef<NServer> server = CmRef<NServer>::adopt(new NServer(port, IPPROTO_TCP));
    server->setBindAddress(INADDR_LOOPBACK);
    EXPECT_TRUE(server->listen(5));
    server->close();
}

TEST_F(NMessengerTest, HostNamesAnswerOnlyARequesterStillHeld)
{
    auto* gone = new MessengerProbe;
    auto* job = new NetNameWork("not.an.address", gone);
    // The requester's own reference goes before the look-up runs. Posted messages are delivered
    // first, so whatever is in the queue afterwards could only come from this job.
    gone->release();
    FMessenger::getGlobal()->dispatchPosted();
    job->run(0);
    job->release();
    EXPECT_FALSE(FMessenger::getGlobal()->hasPosted(nullptr));

    MessengerProbe requester;
    // The worker does not exist until the first request asks for it.
    EXPECT_EQ(messenger->getNameWorker(), nullptr);
    messenger->requestHostName("not.an.address", &requester);
    // Look-ups run on one background worker in the lowest priority class.
    const FWorkerThread* worker = messenger->getNameWorker();
    ASSERT_NE(worker, nullptr);
    EXPECT_STREQ(worker->getName(), "Name Server");
    EXPECT_EQ(worker->getPriority(), 0u);
    ASSERT_TRUE(pumpUntil([&] { return !requester.received.empty(); }));
    const FMessage& result = *requester.received[0];
    EXPECT_TRUE(result.isName(NMessenger::kNameResult));
    EXPECT_STREQ(result.getString("IP"), "not.an.address");
    // An address that cannot be resolved still gets an answer, with the requested text as its host
    // name.
    EXPECT_STREQ(result.getString("Host"), "not.an.address");

    // A failed look-up leaves the output as it was, and the empty name counts as a failure.
    FString address("kept");
    EXPECT_FALSE(NMessenger::hostNameToAddress("", address));
    EXPECT_STREQ(address.text(), "kept");
    EXPECT_TRUE(NMessenger::hostNameToAddress("127.0.0.1", address));
    EXPECT_STREQ(address.text(), "127.0.0.1");
    EXPECT_TRUE(NMessenger::hostNameToAddress("localhost", address));
    EXPECT_STREQ(address.text(), "127.0.0.1");
}

TEST_F(NMessengerTest, ServerListensOnEveryInterfaceUnlessTheSettingNamesOne)
{
    FDefaultPool* pool = FDefaultPool::get();
    ASSERT_TRUE(pool);
    // The settings pool is shared by the whole process. The key is removed at the end in any case,
    // the group only if this test created it.
    const bool existed = pool->getGroup(NMessenger::kSettingsGroup, 0, false) != nullptr;
    FDefaults* group = pool->getGroup(NMessenger::kSettingsGroup, 0, true);
    ASSERT_TRUE(group);
    const struct
    {
        const char* setting;  // null: unset
        uint32_t address;
    } cases[] = {
        {nullptr, INADDR_ANY},     {"ANY", INADDR_ANY},         {"any", INADDR_ANY},
        {"10.0.0.2", 0x0A000002u}, {"10.0.0", INADDR_LOOPBACK}, {"", INADDR_LOOPBACK},
    };
    for (const auto& entry : cases)
    {
        SCOPED_TRACE(entry.setting ? entry.setting : "(unset)");
        if (entry.setting)
            group->setString(NMessenger::kInterfaceKey, entry.setting);
        else
            group->remove(NMessenger::kInterfaceKey);
        // Made after the setting is in place, and asked without being started.
        CmRef<NMessenger> made = CmRef<NMessenger>::adopt(new NMessenger);
        EXPECT_EQ(made->getListenAddress(), entry.address);
    }
    group->remove(NMessenger::kInterfaceKey);
    if (!existed)
        pool->removeGroup(NMessenger::kSettingsGroup, 0);
}

// Another instance of this host reached at an address besides loopback, as
// a peer on another host is: its hello is answered there, and its own answer
// reaches the message server at that address and adds it as a peer.
TEST_F(NMessengerTest, AnInstanceAtAnAddressBesidesLoopbackIsAnsweredAndAdded)
{
    const uint32_t hostAddress = messengerTestHostAddress();
    if (!hostAddress)
        GTEST_SKIP() << "this host has no IPv4 address besides loopback";
    char text[INET_ADDRSTRLEN] = {};
    ASSERT_NE(::inet_ntop(AF_INET, &hostAddress, text, sizeof(text)), nullptr);
    const std::string address = text;
    ASSERT_TRUE(messenger->start());
    // The presence port was left to the system, so it is unknown until the thread has bound its
    // socket; a datagram sent earlier would have nowhere to go.
    ASSERT_TRUE(pumpUntil([&] { return messenger->getBroadcastThread()->getBoundPort() != 0; }));

    // The other instance: its message server and the socket it says hello from.
    sockaddr_in at{};
    at.sin_family = AF_INET;
    // Already in network byte order. The port stays 0, so the TCP and the UDP socket bound with
    // this structure each get a free port of their own.
    at.sin_addr.s_addr = hostAddress;
    CmRef<NSocket> otherServer = CmRef<NSocket>::adopt(new NSocket);
    uint16_t otherPort = 0;
    ASSERT_EQ(otherServer->create(AF_INET, SOCK_STREAM, 0), NSocket::kOk);
    ASSERT_EQ(::bind(otherServer->getDescriptor(), reinterpret_cast<sockaddr*>(&at), sizeof(at)), 0);
    ASSERT_EQ(::listen(otherServer->getDescriptor(), 4), 0);
    ASSERT_EQ(otherServer->getLocalAddress(nullptr, &otherPort), NSocket::kOk);
    const int datagrams = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_NE(datagrams, -1);
    // Bound to the host's address so that the datagram arrives from there and not from loopback;
    // the messenger files the peer under this source address.
    ASSERT_EQ(::bind(datagrams, reinterpret_cast<sockaddr*>(&at), sizeof(at)), 0);
    const std::string hello = "pock...pock...MORVALDEN Other 1.0 " + std::to_string(otherPort) + " box";
    sockaddr_in presence = at;
    presence.sin_port = htons(messenger->getBroadcastThread()->getBoundPort());
    EXPECT_EQ(::sendto(datagrams, hello.c_str(), hello.size() + 1, 0, reinterpret_cast<sockaddr*>(&presence),
                       sizeof(presence)),
              ssize_t(hello.size() + 1));
    ::close(datagrams);

    // Answered at that address with this messenger's port.
    EXPECT_TRUE(pumpUntil([&] { return messenger->hasPeer(address.c_str(), otherPort); }));
    // Waits up to 5 s for the connection, so that the accept below is not entered when no answer
    // came.
    pollfd answer{otherServer->getDescriptor(), POLLIN, 0};
    ASSERT_EQ(::poll(&answer, 1, 5000), 1);
    CmRef<NStream> connection =
        CmRef<NStream>::adopt(NStream::NStreamOnSocket(otherServer->accept(nullptr, nullptr, false)));
    FString receiver;
    CmRef<FMessage> hallo = NMessageFrame::read(*connection, receiver);
    ASSERT_TRUE(hallo);
    EXPECT_TRUE(hallo->isName(NMessenger::kHalloMessage));
    EXPECT_EQ(hallo->getInt(NMessenger::kHalloPort), messenger->getPort());

    // The other instance's own answer, to the server at the same address.
    CmRef<NStream> stream = CmRef<NStream>::adopt(NStream::createInstance());
    ASSERT_TRUE(stream->connect(address.c_str(), messenger->getPort(), IPPROTO_TCP));
    FMessage own(NMessenger::kHalloMessage);
    // Nothing listens on 7010. It differs from otherPort, so the new entry can only come from this
    // frame.
    own.setInt(NMessenger::kHalloPort, 7010);
    ASSERT_TRUE(NMessageFrame::write(*stream, NMessenger::kName, own));
    stream->close();
    EXPECT_TRUE(pumpUntil([&] { return messenger->hasPeer(address.c_str(), 7010); }));
}

// The messenger's threads beside one another (also under ThreadSanitizer):
// its server's receive thread takes hellos from peers that come, its send
// threads find those peers gone again and drop them, while the main thread
// sends to every peer and delivers what the threads posted, and a peer that
// stays takes every note on a thread of its own.
TEST_F(NMessengerTest, PeersComeAndGoWhileMessagesTravelBothWays)
{
    ASSERT_TRUE(messenger->start());
    uint16_t stayingPort = 0;
    CmRef<NSocket> staying = CmRef<NSocket>::adopt(loopback::makeListener(&stayingPort));
    ASSERT_TRUE(staying);
    std::atomic<int32_t> notes{0};
    std::atomic<bool> done{false};
    std::thread stayingPeer(
        [&]
        {
            while (!done.load())
            {
                pollfd ready{staying->getDescriptor(), POLLIN, 0};
                // The short timeout lets the loop look at done about every 20 ms; without it the
                // thread could wait for a connection that does not come.
                if (::poll(&ready, 1, 20) <= 0)
                    continue;
                CmRef<NStream> connection =
                    CmRef<NStream>::adopt(NStream::NStreamOnSocket(staying->accept(nullptr, nullptr, false)));
                FString receiver;
                // Reads until no message is returned, so a connection counts in full whether it
                // carries one note or several.
                while (CmRef<FMessage> note = NMessageFrame::read(*connection, receiver))
                    notes.fetch_add(1);
            }
        });
    ASSERT_TRUE(messenger->addPeer("127.0.0.1", stayingPort));

    // Peers that announce themselves and are gone: nobody listens on their
    // ports any more.
    std::thread comers(
        [&]
        {
            for (int32_t i = 0; i < 20; ++i)
            {
                uint16_t gonePort = 0;
                CmRef<NSocket> gone = CmRef<NSocket>::adopt(loopback::makeListener(&gonePort));
                // Closed before the hallo goes out, so the announced port refuses the connection
                // when the messenger sends to it.
                gone->close();
                FMessage hallo(NMessenger::kHalloMessage);
                hallo.setInt(NMessenger::kHalloPort, gonePort);
                sendFrame(NMessenger::kName, hallo);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    // Counts the sends. The staying peer is in the table from the start, so it must receive
    // exactly one note for each of them.
    int32_t sent = 0;
    for (; sent < 40; ++sent)
    {
        CmRef<FMessage> note = CmRef<FMessage>::adopt(new FMessage("Note"));
        messenger->sendToAllPeers("Someone", note.get());
        FMessenger::getGlobal()->dispatchPosted();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Joined before the final wait, so that no new hallo is sent while the table is expected to
    // shrink.
    comers.join();
    // Every peer that came has gone again once a send found it refusing.
    EXPECT_TRUE(pumpUntil(
        [&]
        {
            // Only a send finds out that a peer is gone, so the wait itself keeps sending. These
            // notes reach the staying peer too and must be counted.
            CmRef<FMessage> note = CmRef<FMessage>::adopt(new FMessage("Note"));
            messenger->sendToAllPeers("Someone", note.get());
            ++sent;
            return messenger->getPeerCount() == 1;
        }));
    EXPECT_TRUE(messenger->hasPeer("127.0.0.1", stayingPort));
    EXPECT_TRUE(pumpUntil([&] { return notes.load() == sent; })) << notes.load() << " of " << sent;
    messenger->stop();
    // Raised after the notes have been compared, so the peer is still taking connections while
    // they are counted. The join keeps the thread from outliving the locals it uses.
    done.store(true);
    stayingPeer.join();
}

}  // namespace

/*
 * Stresses the messenger with several threads at once. In the first case four threads post
 * numbered messages while the main thread dispatches them, and the receiver checks for losses,
 * repeats and order. In the second a ring of named relays sends and posts to one another while a
 * second thread unregisters and releases them. Both rely on the live count of CountedMessage,
 * which has to be back at zero once everything is delivered or dropped.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/tests/messaging/test_messenger_helpers.h"

namespace
{

// Counts, per posting thread, the sequence numbers it receives. Runs only on
// the dispatching thread.
class SequenceReceiver : public CmObject
{
public:
    explicit SequenceReceiver(int threads, int perThread)
        : seen(size_t(threads), std::vector<int>(size_t(perThread), 0)), last(size_t(threads), -1)
    {
    }

    int32_t handleMessage(FMessage* message) override
    {
        const auto thread = size_t(message->getInt("thread"));
        const auto seq = int(message->getInt("seq"));
        seen[thread][size_t(seq)]++;
        // Starting from -1 lets sequence 0 pass. A repeat or a step back counts here, as the 2 in
        // 0, 1, 3, 2 does; a gap does not, but leaves a 0 in seen.
        if (seq <= last[thread])
            outOfOrder++;
        last[thread] = seq;
        return 1;
    }

    std::vector<std::vector<int>> seen;
    std::vector<int> last;
    int outOfOrder = 0;
};

TEST(MessengerThreads, FourPostersOneDispatcherEachMessageOnce)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 10000;
    // The live count is static and shared by the tests in this program, so a message left over
    // from an earlier one would spoil the check at the end.
    ASSERT_EQ(CountedMessage::alive, 0);
    FMessenger messenger;
    SequenceReceiver receiver(kThreads, kPerThread);

    std::atomic<int> finished{0};
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; t++)
    {
        posters.emplace_back(
            [&, t]
            {
                for (int i = 0; i < kPerThread; i++)
                {
                    auto* m = new CountedMessage("tick");
                    m->setInt("thread", t);
                    m->setInt("seq", i);
                    messenger.post(&receiver, m);
                }
                finished++;
            });
    }
    // A poster raises finished after its last post, so when this loop ends everything is queued,
    // though some posts may have come after the last pass. The dispatch after the joins collects
    // those.
    while (finished.load() < kThreads)
        messenger.dispatchPosted();
    for (std::thread& poster : posters)
        poster.join();
    messenger.dispatchPosted();

    EXPECT_FALSE(messenger.hasPosted(nullptr));
    int wrong = 0;
    for (const auto& perThread : receiver.seen)
        for (int count : perThread)
            wrong += count != 1;
    EXPECT_EQ(wrong, 0) << "every message delivered exactly once";
    EXPECT_EQ(receiver.outOfOrder, 0) << "each thread's messages in posting order";
    EXPECT_EQ(CountedMessage::alive, 0) << "every message released";
}

// A named receiver whose handler sends and posts by name to the next name
// while its own name may be going away on another thread.
class Relay : public CmObject
{
public:
    Relay(FMessenger& messenger, std::string next, std::atomic<bool>& started)
        : messenger(messenger), next(std::move(next)), started(started)
    {
    }

    int32_t handleMessage(FMessage* message) override
    {
        started = true;
        // Only "posted" is passed on. "sent" and "echo" are merely counted, otherwise messages
        // would travel round the ring without end.
        if (message->isName("posted"))
        {
            FMessage sent("sent");
            messenger.sendByName(next.c_str(), &sent);
            messenger.postByName(next.c_str(), new CountedMessage("echo"));
        }
        handled++;
        return 1;
    }

    FMessenger& messenger;
    std::string next;
    std::atomic<bool>& started;
    std::atomic<int> handled{0};
};

TEST(MessengerThreads, SendByNameInAPassWhileAnotherThreadUnregisters)
{
    constexpr int kRounds = 20;
    constexpr int kNames = 32;
    constexpr int kPosts = 200;
    ASSERT_EQ(CountedMessage::alive, 0);
    FMessenger messenger;

    for (int round = 0; round < kRounds; round++)
    {
        std::atomic<bool> started{false};
        std::vector<std::string> names;
        std::vector<Relay*> relays;
        for (int k = 0; k < kNames; k++)
            names.push_back("relay" + std::to_string(k));
        for (int k = 0; k < kNames; k++)
        {
            // The relays form a ring: relay0 names relay1 as its next, and relay31 names relay0.
            relays.push_back(new Relay(messenger, names[size_t((k + 1) % kNames)], started));
            ASSERT_TRUE(messenger.registerName(names[size_t(k)].c_str(), relays.back()));
        }

        // The owner of the relays: unregisters each name, then drops the
        // creator's reference, while the main thread keeps delivering.
        std::thread owner(
            [&]
            {
                // Waits until a handler has run, so that the removals overlap with deliveries. The
                // first post is sure to set the flag, since relay0 is still registered while this
                // thread waits.
                while (!started.load())
                    std::this_thread::yield();
                for (int k = 0; k < kNames; k++)
                {
                    // 7 and 32 have no common factor, so every name is picked once; round 0 goes
                    // 0, 7, 14, 21, 28, 3 and so on, and later rounds shift the start.
                    const int pick = (k * 7 + round) % kNames;
                    EXPECT_TRUE(messenger.unregisterName(names[size_t(pick)].c_str()));
                    relays[size_t(pick)]->release();
                }
            });
        for (int i = 0; i < kPosts; i++)
        {
            messenger.postByName(names[size_t(i % kNames)].c_str(), new CountedMessage("posted"));
            messenger.dispatchPosted();
            // Outside a pass too: no dispatch lock holds the owner back.
            FMessage direct("posted");
            messenger.sendByName(names[size_t((i + 5) % kNames)].c_str(), &direct);
        }
        // The thread uses names, relays and started by reference, so it has to end before this
        // round's locals go away.
        owner.join();

        // Every name is gone and with it every post for its receiver.
        EXPECT_FALSE(messenger.hasPosted(nullptr));
        messenger.dispatchPosted();
        EXPECT_EQ(CountedMessage::alive, 0);
    }
}

}  // namespace

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/messaging/fmessage.h"
#include "base/messaging/fmessenger.h"
#include "base/notification/fnotifiyinthread.h"
#include "base/object/fclassregistry.h"

namespace
{

// What the targets of one case saw, shared with the notifier threads.
struct Log
{
    struct Received
    {
        std::string name;
        int64_t id;
        std::thread::id thread;
    };
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Received> received;
    int targetsDestroyed = 0;
    bool postedAtDestruction = false;
    int notifiersDestroyed = 0;

    // Waits (at most ten seconds) until the condition holds under the lock.
    bool waitFor(const std::function<bool()>& condition)
    {
        std::unique_lock<std::mutex> hold(mutex);
        return changed.wait_for(hold, std::chrono::seconds(10), condition);
    }
    // Notifies under the lock: a waiter that sees the change may end the
    // case and destroy the log at once, so the notifier must be done with
    // the condition before the waiter can take the lock.
    void note(const std::function<void()>& change)
    {
        std::lock_guard<std::mutex> hold(mutex);
        change();
        changed.notify_all();
    }
};

Log* theLog = nullptr;

// Polls a condition that nothing signals (a reference count) for at most ten
// seconds.
bool eventually(const std::function<bool()>& condition)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Records its messages; may act on "threadEntry". As every receiver of posted
// messages, it cancels them when it goes.
class Target : public CmObject
{
public:
    ~Target() override
    {
        FMessenger* messenger = FMessenger::getGlobal();
        const bool posted = messenger && messenger->hasPosted(this);
        if (messenger)
            messenger->cancelPostedForObject(this);
        theLog->note(
            [&]
            {
                theLog->targetsDestroyed++;
                theLog->postedAtDestruction = theLog->postedAtDestruction || posted;
            });
    }
    int32_t handleMessage(FMessage* message) override
    {
        const bool entry = message->isName("threadEntry");
        if (entry && onEntry)
            onEntry();
        theLog->note(
            [&] {
                theLog->received.push_back({message->getName(), message->getInt("id"), std::this_thread::get_id()});
            });
        return 1;
    }
    std::function<void()> onEntry;
};

// A notifier that reports its destruction; made with deferStart only, so that
// its thread cannot run before this class is built.
class ProbeNotifier : public FNotifiyInThread
{
public:
    ProbeNotifier(CmObject* target, int32_t id) : FNotifiyInThread(target, "probe", id, true) {}
    ~ProbeNotifier() override
    {
        theLog->note([] { theLog->notifiersDestroyed++; });
    }
};

class NotifyInThread : public ::testing::Test
{
protected:
    void SetUp() override
    {
        theLog = &ownLog;
        messenger = FMessenger::getGlobal();
        ASSERT_NE(messenger, nullptr);
    }
    void TearDown() override { theLog = nullptr; }

    size_t receivedCount()
    {
        std::lock_guard<std::mutex> hold(theLog->mutex);
        return theLog->received.size();
    }

    Log ownLog;
    FMessenger* messenger = nullptr;
};

TEST_F(NotifyInThread, TheTargetHearsOfTheEntryOnTheNotifierAndOfTheEndOnTheDispatcher)
{
    Target* target = new Target;
    new FNotifiyInThread(target, nullptr, -7, false);  // runs at once and frees itself
    // The notifier releases its reference after posting.
    ASSERT_TRUE(theLog->waitFor([&] { return theLog->received.size() == 1; }));
    ASSERT_TRUE(eventually([&] { return target->getRefCount() == 1; }));
    EXPECT_TRUE(messenger->hasPosted(target));
    messenger->dispatchPosted();

    ASSERT_EQ(receivedCount(), 2u);
    const auto& entry = theLog->received[0];
    const auto& finished = theLog->received[1];
    EXPECT_EQ(entry.name, "threadEntry");
    EXPECT_EQ(entry.id, -7);
    EXPECT_NE(entry.thread, std::this_thread::get_id());
    EXPECT_EQ(finished.name, "threadFinished");
    EXPECT_EQ(finished.id, -7);
    EXPECT_EQ(finished.thread, std::this_thread::get_id());
    target->release();
    EXPECT_EQ(theLog->targetsDestroyed, 1);
}

TEST_F(NotifyInThread, ATargetDroppedDuringItsEntryGetsNoEndAndGoesWithTheNotifier)
{
    Target* target = new Target;
    target->onEntry = [target] { target->release(); };  // the creator's reference
    new FNotifiyInThread(target, "drop", 3, false);
    ASSERT_TRUE(theLog->waitFor([&] { return theLog->targetsDestroyed == 1; }));
    EXPECT_FALSE(theLog->postedAtDestruction);
    ASSERT_EQ(receivedCount(), 1u);
    EXPECT_EQ(theLog->received[0].name, "threadEntry");
    EXPECT_EQ(theLog->received[0].id, 3);
}

TEST_F(NotifyInThread, ATargetItsCreatorDropsAtOnceStillHearsTheEntryAndEverythingIsFreed)
{
    Target* target = new Target;
    ProbeNotifier* notifier = new ProbeNotifier(target, 11);
    target->release();  // the creator lets go before the thread runs
    notifier->start("FThread");
    ASSERT_TRUE(theLog->waitFor([&] { return theLog->notifiersDestroyed == 1; }));
    EXPECT_EQ(theLog->targetsDestroyed, 1);
    EXPECT_FALSE(theLog->postedAtDestruction);
    ASSERT_EQ(receivedCount(), 1u);
    EXPECT_EQ(theLog->received[0].name, "threadEntry");
    EXPECT_EQ(theLog->received[0].id, 11);
}

TEST_F(NotifyInThread, WithoutTheMessengerNothingIsSentAndTheTargetIsGivenBack)
{
    Target* target = new Target;
    FMessenger::releaseGlobal();
    ProbeNotifier* notifier = new ProbeNotifier(target, 1);
    EXPECT_EQ(target->getRefCount(), 2);
    notifier->start("FThread");
    const bool ended = theLog->waitFor([&] { return theLog->notifiersDestroyed == 1; });
    FMessenger::restoreGlobal();
    ASSERT_TRUE(ended);
    EXPECT_EQ(target->getRefCount(), 1);
    EXPECT_EQ(receivedCount(), 0u);
    target->release();
}

TEST_F(NotifyInThread, NamesClassAndCopies)
{
    Target* target = new Target;
    FNotifiyInThread* unnamed = new FNotifiyInThread(target, nullptr, 5, true);
    FNotifiyInThread* named = new FNotifiyInThread(target, "scan", 5, true);
    EXPECT_STREQ(unnamed->getName(), "");
    EXPECT_STREQ(named->getName(), "scan");
    EXPECT_STREQ(named->getClassName(), "FNotifiyInThread");
    EXPECT_TRUE(named->isClass("FNotifiyInThread"));
    EXPECT_FALSE(named->isClass("CmObject"));
    EXPECT_TRUE(named->isKindOf("FNotifiyInThread"));
    EXPECT_TRUE(named->isKindOf("CmObject"));
    EXPECT_FALSE(named->isKindOf("FThread"));
    EXPECT_EQ(named->getClassInfo(), &CmObject::classRecord);
    EXPECT_EQ(FClassRegistry::getInstance()->findClass("FNotifiyInThread"), nullptr);
    EXPECT_EQ(target->getRefCount(), 3);

    // A notifier never started gives its target back when released.
    unnamed->release();
    EXPECT_EQ(target->getRefCount(), 2);

    named->setPriority(1);
    FNotifiyInThread* copy = static_cast<FNotifiyInThread*>(named->clone());
    named->release();
    EXPECT_STREQ(copy->getName(), "scan");
    EXPECT_EQ(copy->getPriority(), 1u);
    EXPECT_EQ(copy->getRefCount(), 1);
    EXPECT_EQ(target->getRefCount(), 2);
    copy->start("FThread");  // the copy's thread tells the same target with the same id
    ASSERT_TRUE(theLog->waitFor([&] { return theLog->received.size() == 1; }));
    ASSERT_TRUE(eventually([&] { return target->getRefCount() == 1; }));
    EXPECT_EQ(theLog->received[0].id, 5);
    target->release();
}

}  // namespace

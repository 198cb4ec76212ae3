/*
 * Tests the table that links subjects to the dependents told of their changes. A change tells the
 * dependents in order of registration and then runs the subject's own onChanged(); a deferred one
 * waits in a queue until it is delivered. Watchers write what reaches them into one shared log,
 * which the cases take and compare with the expected sequence, and hooks on them alter the table
 * in the middle of a notification. The table outlives each case, so pairs must be taken out before
 * their objects die.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/notification/fdependencies.h"
#include "base/object/fclassregistry.h"

// The cases use the process-wide table and take out again every pair and
// queued change they put in.

namespace
{

// Not guarded by a lock, so watchers must be notified on the test's own thread only; the case with
// several signalling threads uses Counter instead.
std::vector<std::string> events;

// A subject or dependent that logs "name<subject:message" for each notice it
// receives and "name!" for its own onChanged(); it may act on a notice.
class Watcher : public CmObject
{
public:
    explicit Watcher(std::string name = "") : name(std::move(name)) {}
    void update(CmObject* subject, int32_t message) override
    {
        const Watcher* from = dynamic_cast<Watcher*>(subject);
        // Logged before the hook runs, so whatever the hook sets off appears after this notice in
        // the log.
        events.push_back(name + "<" + (from ? from->name : "?") + ":" + std::to_string(message));
        if (onUpdate)
            onUpdate(subject, message);
    }
    void onChanged() override { events.push_back(name + "!"); }

    std::string name;
    std::function<void(CmObject*, int32_t)> onUpdate;
};

using Events = std::vector<std::string>;

class Dependencies : public ::testing::Test
{
protected:
    void SetUp() override
    {
        events.clear();
        table = FDependencies::getInstance();
        ASSERT_NE(table, nullptr);
    }
    void TearDown() override
    {
        // A null dependent stands for all dependents of that subject, and its queued changes go
        // with them. This covers the fixture's own watchers as subjects; a case that uses other
        // subjects has to clear those itself.
        for (Watcher* w : {&a, &b, &d1, &d2, &d3})
            table->removeDependent(w, nullptr);
    }
    // The events so far, and a fresh log.
    Events take()
    {
        Events taken;
        taken.swap(events);
        return taken;
    }

    FDependencies* table = nullptr;
    Watcher a{"a"}, b{"b"}, d1{"d1"}, d2{"d2"}, d3{"d3"};
};

// ---------------------------------------------------------------------------
// The table itself

TEST_F(Dependencies, TheStaticTableIsInstalledAndCreatableByName)
{
    EXPECT_EQ(getDependencyTable(), static_cast<CmDependencyTable*>(table));
    EXPECT_STREQ(table->getClassName(), "FDependencies");
    EXPECT_TRUE(table->isKindOf("CmObject"));

    // A table made by name is a table of its own: the installed one stays.
    CmObject* made = FClassRegistry::getInstance()->createInstance("FDependencies");
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isClass("FDependencies"));
    EXPECT_EQ(FDependencies::getInstance(), table);
    made->release();
    EXPECT_EQ(FDependencies::getInstance(), table);
}

TEST_F(Dependencies, OnceTheTableIsDestroyedObjectsOnlyRunTheirOwnChanges)
{
    // The program's table is set aside and put back on the last line. Only EXPECT checks stand in
    // between, because an ASSERT that failed would return early and leave the later cases without
    // a table.
    CmDependencyTable* const installed = getDependencyTable();
    setDependencyTable(nullptr);

    FDependencies* own = new FDependencies;  // installs itself: none is installed
    EXPECT_EQ(FDependencies::getInstance(), own);
    a.addDependent(&d1);
    a.changed(1);
    EXPECT_EQ(take(), (Events{"d1<a:1", "a!"}));
    // The last release destroys the installed table, which must also clear the installed pointer
    // or objects would go on calling a dead table.
    own->release();
    EXPECT_EQ(getDependencyTable(), nullptr);

    // With no table there is nowhere to keep the pair, so changed(2) and deferChanged(3) each come
    // down to a's own onChanged(): two "a!" and nothing from d2.
    a.addDependent(&d2);
    a.changed(2);
    a.deferChanged(3);
    a.removeDependent(&d2);
    EXPECT_EQ(take(), (Events{"a!", "a!"}));
    setDependencyTable(installed);
}

TEST_F(Dependencies, NullArgumentsAreRefused)
{
    EXPECT_FALSE(table->addDependent(nullptr, &d1));
    EXPECT_FALSE(table->addDependent(&a, nullptr));
    EXPECT_FALSE(table->removeDependent(nullptr, nullptr));
    EXPECT_FALSE(table->signalChange(nullptr, 1));
    table->deferChange(nullptr, 1);
    table->cancelDeferred(nullptr);
    table->deliverDeferred(nullptr);
    EXPECT_TRUE(take().empty());
    EXPECT_FALSE(table->signalChange(&a, 1));  // nobody depends on it
    // One null argument means "all", and such a removal succeeds even when there is nothing to
    // take out. Only two nulls together are refused.
    EXPECT_TRUE(table->removeDependent(&a, nullptr));
    EXPECT_TRUE(table->removeDependent(nullptr, &d1));
}

TEST_F(Dependencies, CloneCopiesPairsAndQueueIntoATableOfItsOwn)
{
    a.addDependent(&d1);
    a.deferChanged(5);
    FDependencies* copy = static_cast<FDependencies*>(table->clone());
    EXPECT_EQ(FDependencies::getInstance(), table);
    // signalChange() on the table tells the dependents but does not run onChanged(), so message 1
    // has no "a!" after it, while the delivery of the deferred 5 does.
    EXPECT_TRUE(copy->signalChange(&a, 1));
    copy->deliverDeferred(nullptr);
    EXPECT_EQ(take(), (Events{"d1<a:1", "d1<a:5", "a!"}));
    copy->release();
    table->deliverDeferred(nullptr);  // the original's queue is untouched
    EXPECT_EQ(take(), (Events{"d1<a:5", "a!"}));
}

// ---------------------------------------------------------------------------
// Registration and removal

TEST_F(Dependencies, ATwiceRegisteredDependentIsToldTwiceAndOneRemovalTakesBoth)
{
    a.addDependent(&d1);
    a.addDependent(&d2);
    a.addDependent(&d1);
    a.changed(7);
    EXPECT_EQ(take(), (Events{"d1<a:7", "d2<a:7", "d1<a:7", "a!"}));
    a.removeDependent(&d1);
    a.changed(8);
    EXPECT_EQ(take(), (Events{"d2<a:8", "a!"}));
}

TEST_F(Dependencies, SubjectsSharingOrSplittingBucketsTellOnlyTheirOwnInOrder)
{
    // Neighbours in one block share 4 KB pages (and so buckets); the block
    // spans many pages. Registered in a scrambled order.
    constexpr int kSubjects = 400;
    std::unique_ptr<Watcher[]> subjects(new Watcher[kSubjects]);
    for (int i = 0; i < kSubjects; i++)
        subjects[i].name = "s" + std::to_string(i);
    for (int i = 0; i < kSubjects; i++)
    {
        // 151 and 400 have no common factor, so each subject comes up exactly once, in the order
        // 0, 151, 302, 53 and so on.
        const int k = (i * 151) % kSubjects;
        ASSERT_TRUE(table->addDependent(&subjects[k], &d1));
        ASSERT_TRUE(table->addDependent(&subjects[k], &d2));
    }
    for (int k = 0; k < kSubjects; k += 37)
    {
        EXPECT_TRUE(table->signalChange(&subjects[k], k));
        const std::string tag = "<s" + std::to_string(k) + ":" + std::to_string(k);
        EXPECT_EQ(take(), (Events{"d1" + tag, "d2" + tag}));
    }
    // The table would otherwise keep the addresses of subjects that are freed at the end of this
    // case.
    for (int k = 0; k < kSubjects; k++)
        table->removeDependent(&subjects[k], nullptr);
    EXPECT_FALSE(table->signalChange(&subjects[0], 1));
}

TEST_F(Dependencies, TheRemovalFormsTakeWhatTheySay)
{
    struct Case
    {
        const char* what;
        CmObject* subject;
        CmObject* dependent;
        Events afterwards;  // a.changed(1), b.changed(2), then a pass of deferred changes
    };
    const Case cases[] = {
        {"one pair", &a, &d1, {"d2<a:1", "a!", "d1<b:2", "b!", "d2<a:9", "a!", "d1<b:9", "b!"}},
        {"all of a subject", &a, nullptr, {"a!", "d1<b:2", "b!", "d1<b:9", "b!"}},
        // The dependent goes everywhere; the queue stays, so a's change is
        // still delivered to d2 and b's, with no dependent left, is dropped.
        {"a dependent everywhere", nullptr, &d1, {"d2<a:1", "a!", "b!", "d2<a:9", "a!"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        a.addDependent(&d1);
        a.addDependent(&d2);
        b.addDependent(&d1);
        a.deferChanged(9);
        // Deferred before the removal, so that each case also shows what the removal does to the
        // queue. Removing all of a's dependents drops its 9; removing one of two keeps it.
        b.deferChanged(9);
        EXPECT_TRUE(table->removeDependent(c.subject, c.dependent));
        a.changed(1);
        b.changed(2);
        table->deliverDeferred(nullptr);
        EXPECT_EQ(take(), c.afterwards);
        // Leaves both subjects without dependents or queued changes, since the next case registers
        // the same pairs again.
        table->removeDependent(&a, nullptr);
        table->removeDependent(&b, nullptr);
    }
}

// ---------------------------------------------------------------------------
// Changes during a notification

TEST_F(Dependencies, ADependentRemovedOrAddedByAnEarlierOneIsNotCalled)
{
    std::unique_ptr<Watcher> doomed(new Watcher("doomed"));
    // All of this happens while a's notification is running: d2 and doomed must be skipped
    // although they were registered when it began, and d3 must wait for the next change.
    d1.onUpdate = [&](CmObject*, int32_t)
    {
        a.removeDependent(&d2);
        a.removeDependent(doomed.get());
        doomed.reset();  // AddressSanitizer reports any later call
        a.addDependent(&d3);
    };
    a.addDependent(&d1);
    a.addDependent(&d2);
    a.addDependent(doomed.get());
    a.changed(1);
    EXPECT_EQ(take(), (Events{"d1<a:1", "a!"}));
    // The hook must not run again: doomed is empty now, and a.removeDependent() with its null
    // pointer would take away all of a's dependents.
    d1.onUpdate = nullptr;
    a.changed(2);
    EXPECT_EQ(take(), (Events{"d1<a:2", "d3<a:2", "a!"}));
}

TEST_F(Dependencies, RemovingADependentEverywhereSkipsItInRunningNotifications)
{
    // The notifications nest: a tells d1, d1 changes b, and b tells d3, which removes d2
    // everywhere. d2 is then skipped in b's round and, after "b!", in a's round too.
    d1.onUpdate = [&](CmObject* subject, int32_t)
    {
        if (subject == &a)
            b.changed(3);  // nested: a's and b's notifications both run
    };
    d3.onUpdate = [&](CmObject*, int32_t) { table->removeDependent(nullptr, &d2); };
    a.addDependent(&d1);
    a.addDependent(&d2);
    b.addDependent(&d3);
    b.addDependent(&d2);
    a.changed(1);
    EXPECT_EQ(take(), (Events{"d1<a:1", "d3<b:3", "b!", "a!"}));
}

TEST_F(Dependencies, RemovingAllDependentsDuringTheNotificationStillTellsTheRest)
{
    // Unlike removing a dependent by name, this form does not cut short the running notification:
    // d2 and d3 still hear of change 1, so they have to stay alive until it ends. Only the next
    // change finds nobody.
    d1.onUpdate = [&](CmObject*, int32_t) { a.removeDependent(nullptr); };
    a.addDependent(&d1);
    a.addDependent(&d2);
    a.addDependent(&d3);
    a.changed(1);
    EXPECT_EQ(take(), (Events{"d1<a:1", "d2<a:1", "d3<a:1", "a!"}));
    a.changed(2);
    EXPECT_EQ(take(), (Events{"a!"}));
}

TEST_F(Dependencies, ARemovalOnAnotherThreadSkipsTheDependentToo)
{
    d1.onUpdate = [&](CmObject*, int32_t)
    {
        std::thread other([&] { a.removeDependent(&d2); });
        // Waiting here means the removal has to finish while the notification is still running. If
        // the table held a lock during update(), the two threads would block each other for good.
        other.join();
    };
    a.addDependent(&d1);
    a.addDependent(&d2);
    a.changed(1);
    EXPECT_EQ(take(), (Events{"d1<a:1", "a!"}));
}

TEST_F(Dependencies, OnlyTheFirst5000DependentsAreTold)
{
    int counted = 0;
    d1.onUpdate = [&](CmObject*, int32_t) { counted++; };
    // The same dependent fills all 5000 places, as repeated registrations count one by one. d2 is
    // then number 5001 and must not be told.
    for (int i = 0; i < 5000; i++)
        ASSERT_TRUE(table->addDependent(&a, &d1));
    table->addDependent(&a, &d2);
    events.reserve(5002);
    a.changed(1);
    EXPECT_EQ(counted, 5000);
    EXPECT_EQ(events.back(), "a!");
    EXPECT_EQ(std::count(events.begin(), events.end(), "d2<a:1"), 0);
}

// ---------------------------------------------------------------------------
// Deferred changes

TEST_F(Dependencies, DeferredChangesAreDeliveredOncePerSubjectAndMessageInOrder)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<Watcher*, int32_t>> deferred;
        Events delivered;
    };
    // A change counts as a repeat when both subject and message match, and it keeps the place of
    // its first entry: in the last row the second a:1 disappears and b:1 still comes before b:2.
    const Case cases[] = {
        {"the same twice", {{&a, 1}, {&a, 1}}, {"d1<a:1", "a!"}},
        {"two messages", {{&a, 1}, {&a, 2}}, {"d1<a:1", "a!", "d1<a:2", "a!"}},
        {"interleaved", {{&a, 1}, {&b, 1}, {&a, 1}, {&b, 2}}, {"d1<a:1", "a!", "d1<b:1", "b!", "d1<b:2", "b!"}},
    };
    a.addDependent(&d1);
    b.addDependent(&d1);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (const auto& [subject, message] : c.deferred)
            subject->deferChanged(message);
        EXPECT_TRUE(take().empty());
        table->deliverDeferred(nullptr);
        EXPECT_EQ(take(), c.delivered);
        table->deliverDeferred(nullptr);
        EXPECT_TRUE(take().empty());
    }
}

TEST_F(Dependencies, DeferringWithoutDependentsRunsOnChangedAtOnceAndQueuesNothing)
{
    a.deferChanged(1);
    EXPECT_EQ(take(), (Events{"a!"}));
    // Had the change been queued after all, the delivery below would now find d1 and log it.
    a.addDependent(&d1);
    table->deliverDeferred(nullptr);
    EXPECT_TRUE(take().empty());
}

TEST_F(Dependencies, AChangeWhoseSubjectLostItsLastDependentIsDropped)
{
    a.addDependent(&d1);
    a.addDependent(&d2);
    a.deferChanged(1);
    a.removeDependent(&d1);  // d2 is left: the change stays
    a.removeDependent(&d2);  // the last one: the change goes
    // Registered so that a surviving change would show up as "d3<a:1"; without a dependent, an
    // empty log would prove nothing.
    a.addDependent(&d3);
    table->deliverDeferred(nullptr);
    EXPECT_TRUE(take().empty());

    // Removed from every subject, the queue keeps the change, but delivery
    // finds nobody to tell and drops it without onChanged().
    b.addDependent(&d1);
    b.deferChanged(2);
    table->removeDependent(nullptr, &d1);
    table->deliverDeferred(nullptr);
    b.addDependent(&d2);
    table->deliverDeferred(nullptr);
    EXPECT_TRUE(take().empty());
}

TEST_F(Dependencies, DeliveryInsideAnUpdateKeepsTheRunningSubjectsChangesForLater)
{
    a.addDependent(&d1);
    b.addDependent(&d2);
    a.deferChanged(5);
    b.deferChanged(6);
    d1.onUpdate = [&](CmObject*, int32_t message)
    {
        // Runs while a's notification is under way, so a's queued 5 is held back and only b's 6
        // goes out, ahead of the "a!" that ends change 1. The check on the message keeps the later
        // delivery of 5 from starting another pass.
        if (message == 1)
            table->deliverDeferred(nullptr);
    };
    a.changed(1);
    EXPECT_EQ(take(), (Events{"d1<a:1", "d2<b:6", "b!", "a!"}));
    table->deliverDeferred(nullptr);
    EXPECT_EQ(take(), (Events{"d1<a:5", "a!"}));
}

TEST_F(Dependencies, AChangeDeferredAgainFromItsUpdateIsDeliveredInTheSamePass)
{
    // Allows a single repeat. A delivery pass also takes changes queued while it runs, so a hook
    // that deferred a new message every time would keep the pass from ending.
    int again = 1;
    d1.onUpdate = [&](CmObject*, int32_t message)
    {
        if (again-- > 0)
            a.deferChanged(message + 1);
    };
    a.addDependent(&d1);
    b.addDependent(&d2);
    a.deferChanged(1);
    b.deferChanged(1);
    table->deliverDeferred(nullptr);
    // The new a:2 joins the end of the queue, behind b:1 that was already waiting.
    EXPECT_EQ(take(), (Events{"d1<a:1", "a!", "d2<b:1", "b!", "d1<a:2", "a!"}));
}

TEST_F(Dependencies, DeliveryAndCancellationBySubjectLeaveTheOthers)
{
    a.addDependent(&d1);
    b.addDependent(&d1);
    a.deferChanged(1);
    b.deferChanged(2);
    a.deferChanged(3);
    // Takes both of a's changes, 1 and 3, although b's 2 was queued between them; b's stays queued
    // until it is cancelled below.
    table->deliverDeferred(&a);
    EXPECT_EQ(take(), (Events{"d1<a:1", "a!", "d1<a:3", "a!"}));
    a.deferChanged(4);
    table->cancelDeferred(&b);
    table->deliverDeferred(nullptr);
    EXPECT_EQ(take(), (Events{"d1<a:4", "a!"}));
}

// ---------------------------------------------------------------------------
// Threads

// Counts what it is told and its own changes; safe on any thread.
class Counter : public CmObject
{
public:
    void update(CmObject*, int32_t) override { told++; }
    void onChanged() override { ownChanges++; }
    std::atomic<int> told{0};
    std::atomic<int> ownChanges{0};
};

TEST_F(Dependencies, ThreadsRegisteringSignallingAndRemovingAtOnceKeepTheTableWhole)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    Counter subject;
    Counter dependents[kThreads];
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++)
    {
        threads.emplace_back(
            [&, t]
            {
                for (int i = 0; i < kRounds; i++)
                {
                    table->addDependent(&subject, &dependents[t]);
                    // A thread signals while its own dependent is registered, so that one is told
                    // at least once per round; signals from the other threads may add more.
                    table->signalChange(&subject, i);
                    // Uses just the messages 0 to 3, so the threads keep deferring changes that
                    // may already be in the queue.
                    table->deferChange(&subject, i & 3);
                    table->removeDependent(&subject, &dependents[t]);
                }
            });
    }
    for (auto& thread : threads)
        thread.join();
    for (const Counter& dependent : dependents)
        EXPECT_GE(dependent.told.load(), kRounds);  // at least its own signals
    EXPECT_FALSE(table->signalChange(&subject, 1));
    // Every thread ended with a removal, the last of which dropped the
    // subject's queued changes.
    const int ownChanges = subject.ownChanges.load();
    // With the queue dropped, this pass must leave the subject's count as it was. The test
    // compares before and after, so it does not depend on how often onChanged() ran earlier.
    table->deliverDeferred(nullptr);
    EXPECT_EQ(subject.ownChanges.load(), ownChanges);
}

}  // namespace

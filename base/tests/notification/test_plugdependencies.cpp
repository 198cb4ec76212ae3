/*
 * Exercises FPlugDependencies, the handler that lets FUnknown objects register as dependents of a
 * subject and be told of its changes, at once or deferred. Stub subjects and listeners write
 * strings such as "l1<f:7" into one shared vector, so a case compares the calls and their order in
 * one step and empties the vector with take() before the next. A plain FUnknown subject is served
 * by the handler alone, while a CmObject subject also has dependents of its own and an onChanged()
 * that must run in the right place. The reference counts of the stubs show whether the handler
 * keeps or gives back what it takes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/hooks/fhooklists.h"
#include "base/hooks/finitializer.h"
#include "base/hooks/fterminator.h"
#include "base/hostclasses/fhostclasses.h"
#include "base/notification/fdependencies.h"
#include "base/notification/fplugdependencies.h"

// Every case starts without the update handler and destroys it again at its
// end; pairs put into the CmObject table are taken out again.

namespace
{

// Has no lock: updates run only on the thread of the case. Where a second thread takes part, it
// merely removes and destroys a listener or asks for the handler, and neither logs anything.
std::vector<std::string> events;
// Keyed by the FUnknown address. Subjects enter themselves when built and erase themselves when
// destroyed, so an address used again cannot show the name of a dead object.
std::map<const FUnknown*, std::string> names;

// Looks up by address without touching the object, and uses find() so that an unknown address
// gives "?" and adds no entry.
std::string nameOf(const FUnknown* object)
{
    auto found = names.find(object);
    return found == names.end() ? "?" : found->second;
}

// An object of another component: it offers FUnknown only and counts its
// references; one made on the heap deletes itself at the last release.
class Foreign final : public FUnknown
{
public:
    explicit Foreign(std::string name, bool onHeap = false) : onHeap(onHeap) { names[this] = std::move(name); }
    ~Foreign() { names.erase(this); }
    int32_t queryInterface(const FUID& iid, void** object) override
    {
        // A successful query hands out a reference that the caller must release. A count still at
        // 1 after a handler call therefore shows that the handler gave it back.
        if (iid == FUnknown::iid)
        {
            addRef();
            *object = this;
            return kResultOk;
        }
        *object = nullptr;
        return kNoInterface;
    }
    int32_t addRef() override { return ++count; }
    int32_t release() override
    {
        // The new count is kept in a local because the member is gone once the object has deleted
        // itself.
        const int32_t left = --count;
        if (left == 0 && onHeap)
            delete this;
        return left;
    }
    // Starts at 1 for the creator's reference. A Foreign that is not on the heap may reach zero
    // without being deleted.
    std::atomic<int32_t> count{1};

private:
    bool onHeap;
};

// Offers no interface at all, so it has no identity.
class Opaque final : public FUnknown
{
public:
    // Refuses even FUnknown::iid, which is why keyOf() finds no key for it.
    int32_t queryInterface(const FUID&, void** object) override
    {
        *object = nullptr;
        return kNoInterface;
    }
    int32_t addRef() override { return 1; }
    int32_t release() override { return 1; }
};

// Logs "name<object:message" for each update and may act on it.
class Listener final : public IDependent
{
public:
    explicit Listener(std::string name) : name(std::move(name)) {}
    int32_t queryInterface(const FUID&, void** object) override
    {
        *object = nullptr;
        return kNoInterface;
    }
    int32_t addRef() override { return 1; }
    int32_t release() override { return 1; }
    void update(FUnknown* changed, int32_t message) override
    {
        events.push_back(name + "<" + nameOf(changed) + ":" + std::to_string(message));
        // Runs after the entry is logged, so a listener's own line precedes whatever its callback
        // causes.
        if (onUpdate)
            onUpdate();
    }
    std::string name;
    std::function<void()> onUpdate;
};

// A CmObject subject or dependent, logging like the listeners.
class Watcher : public CmObject
{
public:
    // In both places name means the parameter: the member is initialised with a copy, and only
    // then is the parameter moved into the table.
    explicit Watcher(std::string name) : name(name) { names[this] = std::move(name); }
    ~Watcher() override { names.erase(this); }
    void update(CmObject* subject, int32_t message) override
    {
        events.push_back(name + "<" + nameOf(subject) + ":" + std::to_string(message));
    }
    // Logged as "a!", which makes the moment of onChanged() visible among the updates.
    void onChanged() override { events.push_back(name + "!"); }
    std::string name;
};

using Events = std::vector<std::string>;

// gtest calls TearDown() before it destroys the fixture, so the handler is gone before the
// subjects and listeners it points to.
class PlugDependencies : public ::testing::Test
{
protected:
    void SetUp() override
    {
        events.clear();
        // A handler left by an earlier case would bring its registrations along, so the case stops
        // here instead of running on them.
        ASSERT_EQ(FPlugDependencies::existingInstance(), nullptr);
        plug = FPlugDependencies::instance();
        ASSERT_NE(plug, nullptr);
    }
    void TearDown() override
    {
        FDependencies::getInstance()->removeDependent(&a, nullptr);
        FPlugDependencies::destroyInstance();
    }
    Events take()
    {
        // Swapping with an empty vector returns the log and clears it, so the next comparison sees
        // only later events.
        Events taken;
        taken.swap(events);
        return taken;
    }

    FPlugDependencies* plug = nullptr;
    Watcher a{"a"}, d1{"d1"};
    Foreign f{"f"};
    Listener l1{"l1"}, l2{"l2"}, l3{"l3"};
};

// ---------------------------------------------------------------------------
// Identity and the handler itself

TEST_F(PlugDependencies, KeysAreIdentitiesWithoutReferences)
{
    Opaque opaque;
    EXPECT_EQ(FPlugDependencies::keyOf(nullptr), nullptr);
    EXPECT_EQ(FPlugDependencies::keyOf(&opaque), nullptr);
    EXPECT_EQ(FPlugDependencies::keyOf(&a), static_cast<FUnknown*>(&a));
    EXPECT_EQ(a.getRefCount(), 1);
    EXPECT_EQ(FPlugDependencies::keyOf(&f), &f);
    // Foreign counted up to 2 when it was asked for its identity, so a count of 1 means that
    // keyOf() released it again.
    EXPECT_EQ(f.count.load(), 1);
}

TEST_F(PlugDependencies, ObjectsWithoutAnIdentityAreAnsweredWithFalse)
{
    Opaque opaque;
    // A null pointer and an object that refuses its identity must get the same answer from all
    // four calls.
    for (FUnknown* object : {static_cast<FUnknown*>(nullptr), static_cast<FUnknown*>(&opaque)})
    {
        EXPECT_EQ(plug->addDependent(object, &l1), kResultFalse);
        EXPECT_EQ(plug->removeDependent(object, &l1), kResultFalse);
        EXPECT_EQ(plug->signalChange(object, 1), kResultFalse);
        EXPECT_EQ(plug->deferChange(object, 1), kResultFalse);
    }
    EXPECT_FALSE(plug->notifyDependents(nullptr, 1));
    EXPECT_FALSE(plug->hasDependents(nullptr));
    EXPECT_TRUE(take().empty());
}

TEST_F(PlugDependencies, AnswersItsTwoInterfacesAndKeepsNoCount)
{
    const FUID other(1, 2, 3, 4);
    struct Case
    {
        const FUID* iid;
        int32_t result;
        bool answered;
    };
    for (const Case& c : {Case{&FUnknown::iid, kResultOk, true}, Case{&IUpdateHandler::iid, kResultOk, true},
                          Case{&IDependent::iid, kNoInterface, false}, Case{&other, kNoInterface, false}})
    {
        // Starting from a non-null address makes a refused query prove that it wrote null, not
        // that it left the pointer alone.
        int somewhere = 0;
        void* object = &somewhere;
        EXPECT_EQ(plug->queryInterface(*c.iid, &object), c.result);
        // The comparison is by raw address, so the expected value has to be the IUpdateHandler
        // base; the FUnknown query must answer with that same base.
        EXPECT_EQ(object, c.answered ? static_cast<IUpdateHandler*>(plug) : nullptr);
    }
    EXPECT_EQ(plug->addRef(), 1);
    EXPECT_EQ(plug->release(), 1);
    // One release more than there were addRefs, and the next line still finds the same handler:
    // counting does not decide its lifetime.
    EXPECT_EQ(plug->release(), 1);
    EXPECT_EQ(FPlugDependencies::instance(), plug);
}

TEST_F(PlugDependencies, ThreadsRacingToTheFirstUseGetOneHandler)
{
    // With the fixture's handler in place no thread would have to create one. From here on plug is
    // no longer valid, so only seen is used.
    FPlugDependencies::destroyInstance();
    constexpr int kThreads = 8;
    std::atomic<int> ready{0};
    FPlugDependencies* seen[kThreads] = {};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++)
    {
        threads.emplace_back(
            [&, t]
            {
                ready++;
                // Each thread counts itself in and spins until all eight are there, so that the
                // first calls to instance() fall as close together as possible.
                while (ready.load() < kThreads)
                {
                }
                // Every thread writes only its own slot, and the slots are read after the joins,
                // so the array needs no lock.
                seen[t] = FPlugDependencies::instance();
            });
    }
    for (auto& thread : threads)
        thread.join();
    ASSERT_NE(seen[0], nullptr);
    for (FPlugDependencies* handler : seen)
        EXPECT_EQ(handler, seen[0]);
    EXPECT_EQ(FPlugDependencies::existingInstance(), seen[0]);
}

// ---------------------------------------------------------------------------
// Registration and notification

TEST_F(PlugDependencies, ATwiceRegisteredDependentIsToldTwiceAndOneRemovalTakesOneCopy)
{
    EXPECT_EQ(plug->addDependent(&f, &l1), kResultOk);
    EXPECT_EQ(plug->addDependent(&f, &l2), kResultOk);
    EXPECT_EQ(plug->addDependent(&f, &l1), kResultOk);
    EXPECT_EQ(plug->signalChange(&f, 7), kResultOk);
    EXPECT_EQ(take(), (Events{"l1<f:7", "l2<f:7", "l1<f:7"}));
    EXPECT_EQ(plug->removeDependent(&f, &l1), kResultOk);
    EXPECT_EQ(plug->removeDependent(&f, &l3), kResultOk);  // not registered: nothing
    EXPECT_EQ(plug->signalChange(&f, 8), kResultOk);
    // The list was l1, l2, l1. Had the removal taken the last copy, l1 would come first here; l2
    // in front shows that the first copy went.
    EXPECT_EQ(take(), (Events{"l2<f:8", "l1<f:8"}));
    plug->removeDependent(&f, &l1);
    plug->removeDependent(&f, &l2);
    EXPECT_FALSE(plug->hasDependents(&f));
    // Having nobody to tell still counts as success; kResultFalse is kept for objects without an
    // identity.
    EXPECT_EQ(plug->signalChange(&f, 9), kResultOk);
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(f.count.load(), 1);
}

TEST_F(PlugDependencies, AnInterfaceDependentOfACmObjectIsToldAfterItsOwnDependents)
{
    a.addDependent(&d1);
    EXPECT_EQ(plug->addDependent(&a, &l1), kResultOk);
    a.changed(3);
    EXPECT_EQ(take(), (Events{"d1<a:3", "l1<a:3", "a!"}));
    EXPECT_EQ(plug->signalChange(&a, 4), kResultOk);  // through CmObject::changed
    EXPECT_EQ(take(), (Events{"d1<a:4", "l1<a:4", "a!"}));

    a.removeDependent(&d1);  // only the interface side is left
    // Called on the table directly and not through changed(), so l1 is told but no "a!" follows.
    EXPECT_TRUE(FDependencies::getInstance()->signalChange(&a, 5));
    EXPECT_EQ(take(), (Events{"l1<a:5"}));
    plug->removeDependent(&a, &l1);
}

TEST_F(PlugDependencies, ADependentRemovedAndDestroyedByAnEarlierOneIsNotCalled)
{
    // Removed on the notifying thread, and on another one while the
    // notification waits: neither lock is held during an update.
    for (bool otherThread : {false, true})
    {
        SCOPED_TRACE(otherThread ? "other thread" : "same thread");
        for (FUnknown* subject : {static_cast<FUnknown*>(&f), static_cast<FUnknown*>(&a)})
        {
            Listener* doomed = new Listener("doomed");
            // The callback refers to locals of this loop by reference, so it is reset below before
            // they go out of scope.
            l1.onUpdate = [&]
            {
                auto removeAndDestroy = [&]
                {
                    plug->removeDependent(subject, doomed);
                    delete doomed;  // AddressSanitizer reports any later call
                    doomed = nullptr;
                };
                // The join happens inside the update, so a lock held across it would block
                // removeDependent() on the other thread and the case would hang.
                if (otherThread)
                    std::thread(removeAndDestroy).join();
                else
                    removeAndDestroy();
                plug->addDependent(subject, &l3);  // added meanwhile: not told now
            };
            plug->addDependent(subject, &l1);
            plug->addDependent(subject, doomed);
            plug->addDependent(subject, &l2);
            plug->signalChange(subject, 1);
            const std::string tag = "<" + nameOf(subject) + ":1";
            Events expected{"l1" + tag, "l2" + tag};
            if (subject == &a)
                expected.push_back("a!");
            EXPECT_EQ(take(), expected);
            l1.onUpdate = nullptr;
            // Each listener still registered is there exactly once, l3 through the callback, so
            // one removal each leaves the subject empty for the next round.
            for (Listener* listener : {&l1, &l2, &l3})
                plug->removeDependent(subject, listener);
        }
    }
}

TEST_F(PlugDependencies, OnlyTheFirst5000DependentsAreTold)
{
    int counted = 0;
    l1.onUpdate = [&] { counted++; };
    for (int i = 0; i < 5000; i++)
        plug->addDependent(&f, &l1);
    // This is registration 5001, the first beyond the limit, so l2 must stay silent although the
    // notification still returns true.
    plug->addDependent(&f, &l2);
    events.reserve(5001);
    EXPECT_TRUE(plug->notifyDependents(&f, 1));
    EXPECT_EQ(counted, 5000);
    EXPECT_EQ(std::count(events.begin(), events.end(), "l2<f:1"), 0);
}

// ---------------------------------------------------------------------------
// Deferred changes

TEST_F(PlugDependencies, DeferredChangesHoldAReferenceUntilDeliveredOnce)
{
    Foreign* g = new Foreign("g", true);
    plug->addDependent(&f, &l1);
    plug->addDependent(g, &l2);
    using Change = std::pair<FUnknown*, int32_t>;
    // Four requests make three queued changes: the second (f, 1) merges into the first and keeps
    // its place, which gives the delivery order f:1, g:1, f:2.
    for (auto [object, message] : std::initializer_list<Change>{{&f, 1}, {g, 1}, {&f, 1}, {&f, 2}})
        EXPECT_EQ(plug->deferChange(object, message), kResultOk);
    // One reference of its own plus one for each of the two queued changes makes 3.
    EXPECT_EQ(f.count.load(), 3);  // (f, 1) once, (f, 2)
    EXPECT_EQ(g->count.load(), 2);
    EXPECT_TRUE(take().empty());

    g->release();  // the queue's reference keeps it alive
    FDependencies::getInstance()->deliverDeferred(nullptr);
    EXPECT_EQ(take(), (Events{"l1<f:1", "l2<g:1", "l1<f:2"}));
    EXPECT_EQ(f.count.load(), 1);  // and g is gone, as AddressSanitizer checks

    FDependencies::getInstance()->deliverDeferred(nullptr);
    EXPECT_TRUE(take().empty());
    plug->removeDependent(&f, &l1);
}

TEST_F(PlugDependencies, AChangeOfAnObjectWithoutDependentsIsDropped)
{
    EXPECT_EQ(plug->deferChange(&f, 1), kResultOk);
    EXPECT_EQ(f.count.load(), 1);
    // Registered after the change was dropped, l1 would expose it if it had been queued after all.
    plug->addDependent(&f, &l1);
    plug->deliverDeferred();
    EXPECT_TRUE(take().empty());

    // Queued, then the last dependent goes: the change goes with its reference.
    plug->addDependent(&f, &l2);
    plug->deferChange(&f, 2);
    plug->removeDependent(&f, &l1);  // l2 is left: the change stays
    EXPECT_EQ(f.count.load(), 2);
    plug->removeDependent(&f, &l2);
    EXPECT_EQ(f.count.load(), 1);
    // Without a listener at delivery a leftover change would go unnoticed, so l3 is registered to
    // reveal one.
    plug->addDependent(&f, &l3);
    plug->deliverDeferred();
    EXPECT_TRUE(take().empty());
    plug->removeDependent(&f, &l3);
}

TEST_F(PlugDependencies, ACmObjectsDeferredChangeGoesThroughItsTable)
{
    // Without any dependent its onChanged() runs at once.
    EXPECT_EQ(plug->deferChange(&a, 1), kResultOk);
    EXPECT_EQ(take(), (Events{"a!"}));
    // An interface dependent alone is enough to queue it.
    plug->addDependent(&a, &l1);
    EXPECT_EQ(plug->deferChange(&a, 2), kResultOk);
    // The same message through the CmObject's own route merges with the one queued above, so a
    // single "l1<a:2" and a single "a!" come out.
    a.deferChanged(2);
    EXPECT_TRUE(take().empty());
    FDependencies::getInstance()->deliverDeferred(nullptr);
    EXPECT_EQ(take(), (Events{"l1<a:2", "a!"}));
    EXPECT_EQ(a.getRefCount(), 1);
    plug->removeDependent(&a, &l1);
}

// ---------------------------------------------------------------------------
// Start-up and shut-down

TEST_F(PlugDependencies, AfterTheInitializersTheHostClassGivesTheHandler)
{
    // The handler's own hooks as the program registered them: other cases
    // may have run (and so consumed) the program's lists already. Running the
    // initializer again only adds another factory of the same handler.
    const FInitializer* setUp = nullptr;
    const FTerminator* tearDown = nullptr;
    const FHookLists& lists = getGlobalHookLists();
    // Hook names may be null, so each is tested before a std::string is made from it. The walk
    // does not stop at a match, so the last one found is used.
    for (const CmLinkedList::Node* node = lists.registeredInitializers->getHead(); node; node = node->next)
        if (const auto* hook = static_cast<const FInitializer*>(node->element);
            hook->getName() && std::string(hook->getName()) == "FPlugDependencies")
            setUp = hook;
    for (const CmLinkedList::Node* node = lists.registeredTerminators->getHead(); node; node = node->next)
        if (const auto* hook = static_cast<const FTerminator*>(node->element);
            hook->getName() && std::string(hook->getName()) == "FPlugDependencies")
            tearDown = hook;
    ASSERT_NE(setUp, nullptr);
    ASSERT_NE(tearDown, nullptr);
    // The handler must be gone so that the lookup below has to create it through the registered
    // factory.
    FPlugDependencies::destroyInstance();
    ASSERT_TRUE(setUp->call());
    const FUID updateHandlerId(0xF5246D56, 0x86544D60, 0xB026AFB5, 0x7B697B37);
    FUnknown* first = FHostClasses::findClass(updateHandlerId.getBytes());
    FUnknown* second = FHostClasses::findClass(updateHandlerId.getBytes());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, static_cast<IUpdateHandler*>(FPlugDependencies::existingInstance()));
    // These pair with the two lookups. The handler ignores the count, so it stays usable in the
    // lines that follow.
    first->release();
    second->release();
    IUpdateHandler* handler = static_cast<IUpdateHandler*>(first);
    EXPECT_EQ(handler->addDependent(&f, &l1), kResultOk);
    EXPECT_EQ(handler->signalChange(&f, 1), kResultOk);
    EXPECT_EQ(take(), (Events{"l1<f:1"}));

    EXPECT_TRUE(tearDown->call());
    EXPECT_EQ(FPlugDependencies::existingInstance(), nullptr);
}

TEST_F(PlugDependencies, ShutDownDropsQueuedChangesAndALaterRequestGivesANewHandler)
{
    // Leaves both a registration and a queued change behind, so that the new handler can be shown
    // to inherit neither.
    plug->addDependent(&f, &l1);
    plug->deferChange(&f, 1);
    EXPECT_TRUE(destroyPlugDependencies());
    EXPECT_EQ(FPlugDependencies::existingInstance(), nullptr);
    EXPECT_TRUE(destroyPlugDependencies());  // none left: still true

    FPlugDependencies* fresh = FPlugDependencies::instance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->hasDependents(&f));
    FDependencies::getInstance()->deliverDeferred(nullptr);
    EXPECT_EQ(fresh->signalChange(&f, 2), kResultOk);
    EXPECT_TRUE(take().empty());
}

}  // namespace

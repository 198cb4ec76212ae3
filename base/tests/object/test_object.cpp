/*
 * Checks the object base class: reference counting, interface queries, identity, class names and
 * change notification, together with the live-object counter and the atomic helpers. Probe classes
 * count their destructions and their own-change calls, so a test can see when an object dies and
 * who reacted to a change. Change calls take one of two paths, depending on whether a dependency
 * table is installed for the process. Tests that swap that table must restore the earlier one, and
 * tests that read the destruction counter reset it first.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "base/object/cmdependencytable.h"
#include "base/object/cmobject.h"
#include "base/object/fatomic.h"
#include "base/object/objectcount.h"

namespace
{

// Shared by all probes. A plain int is enough because the threaded test makes its final release on
// the main thread, after joining the others.
int destroyedObjects = 0;

// Counts its destructions and its own-change reactions.
class Probe : public CmObject
{
    CM_DECLARE_CLASS(Probe, CmObject)
public:
    Probe() = default;
    ~Probe() override { destroyedObjects++; }
    // Does not call the base version; it only records that the object was told of its own change.
    void onChanged() override { onChangedCalls++; }
    int onChangedCalls = 0;
};

class ProbeChild : public Probe
{
    CM_DECLARE_CLASS(ProbeChild, Probe)
};

class ProbeSibling : public Probe
{
    CM_DECLARE_CLASS(ProbeSibling, Probe)
};

}  // namespace

CM_DEFINE_CLASS(Probe, CmObject)
CM_DEFINE_CLASS(ProbeChild, Probe)
CM_DEFINE_CLASS(ProbeSibling, Probe)

namespace
{

TEST(CmObject, EveryWayOfMakingAnObjectGivesCountOneAndTheLastReleaseDestroysIt)
{
    // Raised to 5 below, so that a copy which took over the source's count would report 5 instead
    // of 1.
    Probe original;
    for (int i = 0; i < 4; i++)
        original.addRef();
    ASSERT_EQ(original.getRefCount(), 5);

    struct Maker
    {
        const char* how;
        CmObject* (*make)(Probe& source);
    };
    const Maker makers[] = {
        {"default constructor", [](Probe&) -> CmObject* { return new Probe; }},
        {"copy constructor", [](Probe& source) -> CmObject* { return new Probe(source); }},
        {"clone", [](Probe& source) -> CmObject* { return source.clone(); }},
        {"class record", [](Probe&) { return Probe::classRecord.createInstance(); }},
    };
    for (const Maker& maker : makers)
    {
        SCOPED_TRACE(maker.how);
        destroyedObjects = 0;
        CmObject* object = maker.make(original);
        ASSERT_NE(object, nullptr);
        EXPECT_TRUE(object->isClass("Probe"));
        EXPECT_EQ(object->getRefCount(), 1);
        EXPECT_EQ(object->addRef(), 2);
        EXPECT_EQ(object->release(), 1);
        EXPECT_EQ(destroyedObjects, 0);
        // Release returns the count that remains. At 0 the object has already been destroyed, so
        // the pointer must not be used after this line.
        EXPECT_EQ(object->release(), 0);
        EXPECT_EQ(destroyedObjects, 1);
    }
    EXPECT_EQ(original.getRefCount(), 5);  // copying never touched the source's count
    // Four releases bring the count back to 1 and no further. This object lives on the stack, and
    // a release to 0 would try to delete it.
    for (int i = 0; i < 4; i++)
        original.release();
}

TEST(CmObject, AssignmentLeavesBothCountsAlone)
{
    Probe a, b;
    a.addRef();
    a.addRef();
    // Assignment copies the state but not the count: a keeps its 3 and b its 1. Copying the count
    // would leave b with references that nobody holds.
    b = a;
    EXPECT_EQ(a.getRefCount(), 3);
    EXPECT_EQ(b.getRefCount(), 1);
    EXPECT_EQ(&b.assign(a), &b);
    a.release();
    a.release();
}

TEST(CmObject, QueryInterfaceAnswersTheNullAndFUnknownIdentifiersOnly)
{
    static constexpr uint8_t unknownBytes[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
    EXPECT_EQ(FUnknown::iid, FUID(unknownBytes));

    struct Case
    {
        const char* name;
        FUID iid;
        int32_t result;
        bool yieldsObject;
        int32_t countAfter;
    };
    // The zero identifier yields the object without adding a reference, so the count stays 1,
    // while FUnknown adds one and gives 2. A caller must not release after a query with the zero
    // identifier. The "other" case differs from FUnknown only in its last byte.
    const Case cases[] = {
        {"16 zero bytes", FUID(), kResultOk, true, 1},
        {"FUnknown", FUnknown::iid, kResultOk, true, 2},
        {"other", FUID(0, 0, 0xC0000000, 0x47), kNoInterface, false, 1},
        {"random", FUID(0x12345678, 0x9ABCDEF0, 0x0FEDCBA9, 0x87654321), kNoInterface, false, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CmObject* object = new CmObject;
        // A non-null start value shows that a refused query really stores null instead of leaving
        // the output untouched.
        void* out = reinterpret_cast<void*>(uintptr_t(0xDEAD));
        EXPECT_EQ(object->queryInterface(c.iid, &out), c.result);
        EXPECT_EQ(out, c.yieldsObject ? static_cast<void*>(object) : nullptr);
        EXPECT_EQ(object->getRefCount(), c.countAfter);
        // Drops one or two references, depending on the case. The loop ends on the returned 0 and
        // does not touch the object again.
        while (object->release() > 0)
        {
        }
    }

    CmObject object;
    // A missing output pointer is refused without taking a reference, since nobody could ever
    // release it.
    EXPECT_EQ(object.queryInterface(FUnknown::iid, nullptr), kInvalidArgument);
    EXPECT_EQ(object.getRefCount(), 1);
}

TEST(CmObject, IdentityOrderingAndHashFollowTheAddress)
{
    // Array elements have increasing addresses, which fixes the expected order; two separate
    // locals would not guarantee it.
    CmObject pair[2];
    CmObject& low = pair[0];
    CmObject& high = pair[1];
    EXPECT_EQ(low.compare(low), 0);
    EXPECT_EQ(low.compare(high), -1);
    EXPECT_EQ(high.compare(low), 1);
    EXPECT_TRUE(low.isEqual(low));
    EXPECT_FALSE(low.isEqual(high));

    const uintptr_t address = reinterpret_cast<uintptr_t>(&low);
    for (uint32_t size : {1u, 2u, 7u, 31u, 256u, 65521u, 0xFFFFFFFFu})
    {
        SCOPED_TRACE(size);
        // The low four address bits are dropped before the remainder is taken. An address of
        // 0x1230 with size 7 gives 0x123, which is 291, and 291 % 7 is 4.
        EXPECT_EQ(low.hash(size), uint32_t((address >> 4) % size));
    }
    EXPECT_EQ(low.hash(1), 0u);
    // Size 0 answers 0 instead of dividing by zero.
    EXPECT_EQ(low.hash(0), 0u);
}

TEST(CmObject, ClassTestsUseExactNamesAlongTheBaseChain)
{
    ProbeChild child;
    struct Case
    {
        const char* name;
        bool isClass;
        bool isKindOf;
    };
    // isClass accepts only the object's own class, while isKindOf also accepts its bases. A
    // sibling fails both, although it shares Probe as a base.
    const Case cases[] = {
        {"ProbeChild", true, true},     {"Probe", false, true},       {"CmObject", false, true},
        {"ProbeSibling", false, false}, {"probechild", false, false}, {"CmObject ", false, false},
        {"cmobject", false, false},     {"", false, false},           {nullptr, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        EXPECT_EQ(child.isClass(c.name), c.isClass);
        EXPECT_EQ(child.isKindOf(c.name), c.isKindOf);
    }
    EXPECT_STREQ(child.getClassName(), "ProbeChild");
    EXPECT_EQ(child.getClassInfo(), &ProbeChild::classRecord);

    CmObject root;
    EXPECT_TRUE(root.isClass("CmObject"));
    EXPECT_TRUE(root.isKindOf("CmObject"));
    EXPECT_FALSE(root.isClass("CMObject"));
    EXPECT_FALSE(root.isKindOf("CmObject "));
    EXPECT_STREQ(root.getClassName(), "CmObject");
    const FClassRecord* record = root.getClassInfo();
    EXPECT_STREQ(record->getName(), "CmObject");
    EXPECT_EQ(record->getBase(), nullptr);
    EXPECT_EQ(record->getVersion(), 0);

    // The clone is returned as a CmObject pointer but keeps the full class of its source.
    CmObject* copy = child.clone();
    EXPECT_TRUE(copy->isClass("ProbeChild"));
    copy->release();
}

TEST(CmObject, WithoutADependencyTableChangesRunOnChangedAtOnce)
{
    // The table is global to the process, so the installed one is saved here and put back at the
    // end.
    CmDependencyTable* const installed = getDependencyTable();
    setDependencyTable(nullptr);
    Probe subject, dependent;
    subject.addDependent(&dependent);
    subject.changed(1);
    EXPECT_EQ(subject.onChangedCalls, 1);
    // With no table to hold the change back, a deferred change runs at once, just like a direct
    // one.
    subject.deferChanged(1);
    EXPECT_EQ(subject.onChangedCalls, 2);
    subject.removeDependent(nullptr);
    // Without a table the link made by addDependent has no effect, so the dependent hears of
    // neither change.
    EXPECT_EQ(dependent.onChangedCalls, 0);
    setDependencyTable(installed);
}

// Records what the object base hands to the process-wide table.
class RecordingTable : public CmDependencyTable
{
public:
    bool addDependent(CmObject* subject, CmObject* dependent) override
    {
        log.push_back({"add", subject, dependent, 0});
        return true;
    }
    bool removeDependent(CmObject* subject, CmObject* dependent) override
    {
        log.push_back({"remove", subject, dependent, 0});
        return true;
    }
    // Only logs the call and notifies nobody, so any onChanged call seen in the test comes from
    // the object base itself.
    bool signalChange(CmObject* subject, int32_t message) override
    {
        log.push_back({"signal", subject, nullptr, message});
        return true;
    }
    void deferChange(CmObject* subject, int32_t message) override
    {
        log.push_back({"defer", subject, nullptr, message});
    }
    struct Entry
    {
        std::string call;
        CmObject* subject;
        CmObject* dependent;
        int32_t message;
    };
    std::vector<Entry> log;
};

TEST(CmObject, WithADependencyTableChangesGoThroughIt)
{
    CmDependencyTable* const installed = getDependencyTable();
    RecordingTable table;
    setDependencyTable(&table);
    Probe subject, dependent;
    subject.addDependent(&dependent);
    subject.changed(7);
    EXPECT_EQ(subject.onChangedCalls, 1);  // after the dependents, whatever they did
    subject.deferChanged(2);
    EXPECT_EQ(subject.onChangedCalls, 1);  // left to the table
    subject.removeDependent(&dependent);
    // Must come before the local table goes out of scope, or the global pointer would refer to a
    // destroyed object.
    setDependencyTable(installed);

    // Exactly four entries also shows that no call reached the table twice.
    ASSERT_EQ(table.log.size(), 4u);
    const char* calls[] = {"add", "signal", "defer", "remove"};
    for (size_t i = 0; i < 4; i++)
    {
        EXPECT_EQ(table.log[i].call, calls[i]);
        EXPECT_EQ(table.log[i].subject, &subject);
    }
    EXPECT_EQ(table.log[0].dependent, &dependent);
    EXPECT_EQ(table.log[1].message, 7);
    EXPECT_EQ(table.log[2].message, 2);
    EXPECT_EQ(table.log[3].dependent, &dependent);
}

TEST(CmObject, CountsStayExactUnderConcurrentAddRefAndRelease)
{
    destroyedObjects = 0;
    Probe* object = new Probe;
    constexpr int kThreads = 8;
    constexpr int kRounds = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; t++)
    {
        threads.emplace_back(
            [object]
            {
                for (int i = 0; i < kRounds; i++)
                {
                    // Each thread adds two references before dropping two, so the count moves
                    // between 1 and 1 + 8 * 2 = 17. The main thread's own reference keeps it from
                    // reaching 0 while the threads run.
                    object->addRef();
                    object->addRef();
                    object->release();
                    object->release();
                }
            });
    }
    for (auto& thread : threads)
        thread.join();
    // 320000 additions and as many releases must cancel out. One lost update would leave a count
    // other than 1 or destroy the object early.
    EXPECT_EQ(object->getRefCount(), 1);
    EXPECT_EQ(destroyedObjects, 0);
    EXPECT_EQ(object->release(), 0);
    EXPECT_EQ(destroyedObjects, 1);
}

TEST(ObjectCount, CountsLiveObjectsFromManyThreads)
{
    // Compared relative to this value, since the counter covers the whole process and need not
    // start at 0.
    const int32_t before = getObjectCount();
    CmObject object;
    // The call returns the pointer it was given. The count rises by one for the call alone;
    // constructing the object did not change it.
    EXPECT_EQ(incrementObjectCount(&object), &object);
    EXPECT_EQ(getObjectCount(), before + 1);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++)
    {
        threads.emplace_back(
            []
            {
                for (int i = 0; i < 10000; i++)
                {
                    incrementObjectCount();
                    decrementObjectCount();
                }
            });
    }
    for (auto& thread : threads)
        thread.join();
    // Balances the first increment, so the counter ends where it began.
    decrementObjectCount();
    EXPECT_EQ(getObjectCount(), before);
}

TEST(AtomicHelpers, ReturnTheValueBeforeTheChange)
{
    std::atomic<int32_t> value{5};
    // The value goes from 5 to 6, back to 5, then to -2. Each call returns what was there before,
    // unlike addRef and release, which return the new count.
    EXPECT_EQ(atomicIncrement(&value), 5);
    EXPECT_EQ(atomicDecrement(&value), 6);
    EXPECT_EQ(atomicAdd(&value, -7), 5);
    EXPECT_EQ(value.load(), -2);
}

}  // namespace

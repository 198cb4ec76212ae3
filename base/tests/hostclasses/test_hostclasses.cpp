/*
 * Checks the static tables behind FHostClasses: object factories found by class id, wrapper
 * factories found by class name, and a queue of registration functions that run later. The tests
 * fill a table, look entries up through the static functions or through IHostClasses, and tell by
 * the address of the returned object which factory answered. They take no table entry out again,
 * so the exact counts and the check for no wrappers hold for one run of each test per process. The
 * last test looks at the table entries on their own, without adding them to a table.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/hostclasses/fhostclassentry.h"
#include "base/hostclasses/fhostclasses.h"
#include "base/hostclasses/fhostclassregistrar.h"
#include "base/hostclasses/fwrapperentry.h"
#include "base/object/cmobject.h"

namespace
{

// A class family for the wrapper lookup: a value base, two subclasses of it
// and an unrelated class.
class HcValue : public CmObject
{
    CM_DECLARE_CLASS(HcValue, CmObject)
};
class HcIntValue : public HcValue
{
    CM_DECLARE_CLASS(HcIntValue, HcValue)
};
class HcSmallIntValue : public HcIntValue
{
    CM_DECLARE_CLASS(HcSmallIntValue, HcIntValue)
};
class HcFloatValue : public HcValue
{
    CM_DECLARE_CLASS(HcFloatValue, HcValue)
};
class HcView : public CmObject
{
    CM_DECLARE_CLASS(HcView, CmObject)
};

}  // namespace

CM_DEFINE_CLASS(HcValue, CmObject)
CM_DEFINE_CLASS(HcIntValue, HcValue)
CM_DEFINE_CLASS(HcSmallIntValue, HcIntValue)
CM_DEFINE_CLASS(HcFloatValue, HcValue)
CM_DEFINE_CLASS(HcView, CmObject)

namespace
{

// The host context of a component: its FUnknown part answers IHostClasses
// with its FHostClasses part.
class HostContext : public FHostClasses
{
public:
    // Hands out the pointer without counting a reference. That fits the constant counts below: the
    // context lives on the test's stack, so no release may delete it.
    int32_t queryInterface(const FUID& iid, void** object) override
    {
        if (iid == IHostClasses::iid || iid == FUnknown::iid)
        {
            *object = static_cast<IHostClasses*>(this);
            return kResultOk;
        }
        *object = nullptr;
        return kNoInterface;
    }
    int32_t addRef() override { return 1; }
    int32_t release() override { return 1; }
};

// Each factory returns the address of one of these, so comparing pointers is enough to see which
// factory ran.
CmObject serviceA;
CmObject serviceB;
// Raised by makeServiceA alone; a lookup that took the second entry would leave it unchanged.
int factoryCalls = 0;

FUnknown* makeServiceA()
{
    factoryCalls++;
    return &serviceA;
}
FUnknown* makeServiceB()
{
    return &serviceB;
}

// The two ids differ in their last digit, so a lookup that compared just the first twelve bytes
// would mistake one for the other.
const FUID kServiceId(0x11111111, 0x22222222, 0x33333333, 0x44444444);
const FUID kUnknownId(0x11111111, 0x22222222, 0x33333333, 0x44444445);

TEST(FHostClasses, CreatesByClassIdAndAnswersOneForAnUnknownId)
{
    FHostClasses::addClass(kServiceId, makeServiceA);
    FHostClasses::addClass(kServiceId, makeServiceB);  // the first entry wins

    HostContext context;
    void* found = nullptr;
    ASSERT_EQ(context.queryInterface(IHostClasses::iid, &found), kResultOk);
    IHostClasses* hostClasses = static_cast<IHostClasses*>(found);

    FUnknown* object = nullptr;
    // This call brings factoryCalls to 1 and the findClass below brings it to 2.
    EXPECT_EQ(hostClasses->createInstance(kServiceId.getBytes(), &object), kResultOk);
    EXPECT_EQ(object, &serviceA);
    EXPECT_EQ(FHostClasses::findClass(kServiceId.getBytes()), &serviceA);
    EXPECT_EQ(factoryCalls, 2);  // called anew for every lookup
    EXPECT_EQ(FHostClasses::countClasses(kServiceId.getBytes()), 2);
    EXPECT_EQ(FHostClasses::countClasses(kUnknownId.getBytes()), 0);
    EXPECT_EQ(FHostClasses::countClasses(nullptr), 0);
    EXPECT_EQ(factoryCalls, 2) << "counting runs no factory";

    // Set to a real object first, so the null seen afterwards proves that createInstance cleared
    // it on failure.
    object = &serviceB;
    EXPECT_EQ(hostClasses->createInstance(kUnknownId.getBytes(), &object), kResultFalse);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(FHostClasses::findClass(kUnknownId.getBytes()), nullptr);

    object = &serviceB;
    // A null id is a bad argument, not merely an unknown class, yet the output is still cleared.
    EXPECT_EQ(hostClasses->createInstance(nullptr, &object), kInvalidArgument);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(hostClasses->createInstance(kServiceId.getBytes(), nullptr), kInvalidArgument);
    EXPECT_EQ(FHostClasses::findClass(nullptr), nullptr);

    // Pins the interface id: 32 hex digits, for which the buffer also needs room for the closing
    // NUL.
    char text[FUID::kHexStringSize];
    IHostClasses::iid.toHexString(text);
    EXPECT_STREQ(text, "EEC8968380DB43369177273E138A763B");
}

// The wrapper factories ignore their argument and each return their own static object, so calling
// one with null gives the address to expect from a lookup.
FUnknown* wrapValue(CmObject*)
{
    static CmObject wrapper;
    return &wrapper;
}
FUnknown* wrapIntValue(CmObject*)
{
    static CmObject wrapper;
    return &wrapper;
}
FUnknown* wrapIntValueLater(CmObject*)
{
    static CmObject wrapper;
    return &wrapper;
}

TEST(FHostClasses, AWrapperComesFromTheMostDerivedClassWithAnEntry)
{
    HcIntValue intValue;
    // Has to come before the addWrapper calls, since later lookups find an entry for this class or
    // its base.
    EXPECT_EQ(FHostClasses::findWrapper(&intValue), nullptr);  // no wrappers yet

    FHostClasses::addWrapper("HcValue", wrapValue);
    FHostClasses::addWrapper("HcIntValue", wrapIntValue);
    FHostClasses::addWrapper("HcIntValue", wrapIntValueLater);

    HcSmallIntValue smallInt;
    HcFloatValue floatValue;
    HcValue value;
    HcView view;
    // The search climbs from the object's class towards its base: HcSmallIntValue has no entry, so
    // HcIntValue answers; HcFloatValue falls back to HcValue; HcView reaches CmObject without a
    // match and gives null, as a null object does.
    struct Case
    {
        CmObject* object;
        FUnknown* expected;
    } cases[] = {
        {&intValue, wrapIntValue(nullptr)},  // its own class, the first entry
        {&smallInt, wrapIntValue(nullptr)},  // nearest base with an entry
        {&floatValue, wrapValue(nullptr)},  {&value, wrapValue(nullptr)}, {&view, nullptr}, {nullptr, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.object ? c.object->getClassName() : "null");
        EXPECT_EQ(FHostClasses::findWrapper(c.object), c.expected);
    }
}

std::vector<std::string> registrations;

void registerFirst()
{
    registrations.push_back("first");
}
void registerSecond()
{
    registrations.push_back("second");
}
void registerLate()
{
    registrations.push_back("late");
}

TEST(FHostClasses, QueuedRegistrationsRunOnceInQueueOrder)
{
    registrations.clear();
    FHostClasses::runRegistrations();  // whatever the program queued
    // Drops names the drained queue may have added, so the sizes below count this test's functions
    // alone.
    registrations.clear();

    // Constructing a registrar just queues its function; nothing is called until runRegistrations.
    FHostClassRegistrar first(registerFirst);
    FHostClassRegistrar second(registerSecond);
    FHostClasses::runRegistrations();
    EXPECT_EQ(registrations, (std::vector<std::string>{"first", "second"}));
    // The first run emptied the queue, so this one adds nothing and the size stays 2.
    FHostClasses::runRegistrations();
    EXPECT_EQ(registrations.size(), 2u);

    // Queued after the run: a new queue, dropped unrun by discard.
    FHostClassRegistrar late(registerLate);
    FHostClasses::discardRegistrations();
    FHostClasses::runRegistrations();
    EXPECT_EQ(registrations.size(), 2u);
}

TEST(FHostClassEntry, EqualByClassIdAndCopiesBothFields)
{
    FHostClassEntry a(kServiceId, makeServiceA);
    FHostClassEntry b(kServiceId, makeServiceB);
    FHostClassEntry c(kUnknownId, makeServiceA);
    // Only the class id counts: a and b have different factories and are equal, while a and c
    // share a factory and are not.
    EXPECT_TRUE(a.isEqual(b));
    EXPECT_FALSE(a.isEqual(c));
    EXPECT_FALSE(a.isEqual(serviceA));
    // The clone comes with one reference that belongs to the test, given up by the release below.
    FHostClassEntry* copy = static_cast<FHostClassEntry*>(c.clone());
    EXPECT_EQ(copy->getClassId(), kUnknownId);
    EXPECT_EQ(copy->getFactory(), &makeServiceA);
    EXPECT_TRUE(copy->isKindOf("FHostClassEntry"));
    copy->release();

    FWrapperEntry wrapper("HcValue", wrapValue);
    FWrapperEntry* wrapperCopy = static_cast<FWrapperEntry*>(wrapper.clone());
    EXPECT_STREQ(wrapperCopy->getWrappedClassName(), "HcValue");
    EXPECT_EQ(wrapperCopy->getFactory(), &wrapValue);
    EXPECT_TRUE(wrapperCopy->isKindOf("CmObject"));
    wrapperCopy->release();
}

}  // namespace

// The owning reference, its two counting policies, the typed interface query
// and the checked down-cast of the object model.
#include <gtest/gtest.h>

#include <utility>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"

namespace
{

class RefBase : public CmObject
{
    CM_DECLARE_CLASS(RefBase, CmObject)
};

class RefDerived : public RefBase
{
    CM_DECLARE_CLASS(RefDerived, RefBase)
};

class RefOther : public CmObject
{
    CM_DECLARE_CLASS(RefOther, CmObject)
};

// An interface the object below offers.
class IRefProbe : public FUnknown
{
public:
    virtual int32_t answer() = 0;
    static const FUID iid;
};
constinit const FUID IRefProbe::iid(0x5D1C0A31, 0x7E2B4F19, 0x9A46C3E8, 0x0B7D2F54);

// Keeps its interface count apart from CmObject's own count, as the
// browser's nodes do, so a test can tell which one a holder moves. Neither
// count at 0 deletes it here: the test owns it.
class TwoCounts : public CmObject, public IRefProbe
{
    CM_DECLARE_CLASS(TwoCounts, CmObject)
public:
    int32_t queryInterface(const FUID& iid, void** object) override
    {
        if (object && iid == IRefProbe::iid)
        {
            addRef();
            *object = static_cast<IRefProbe*>(this);
            return kResultOk;
        }
        return CmObject::queryInterface(iid, object);
    }
    int32_t addRef() override { return ++faceCount; }
    int32_t release() override { return --faceCount; }
    int32_t answer() override { return 42; }

    int32_t faceCount = 1;
};

}  // namespace

CM_DEFINE_CLASS(RefBase, CmObject)
CM_DEFINE_CLASS(RefDerived, RefBase)
CM_DEFINE_CLASS(RefOther, CmObject)
CM_DEFINE_CLASS(TwoCounts, CmObject)

namespace
{

// Keeps one count of its own so the object outlives the references under test
// and its count can be read afterwards.
struct Held
{
    RefBase* object = new RefBase;
    ~Held() { object->release(); }
};

TEST(CmRef, AdoptTakesTheCountAndRetainAddsOne)
{
    Held held;
    {
        CmRef<RefBase> adopted = CmRef<RefBase>::adopt((held.object->addRef(), held.object));
        EXPECT_EQ(held.object->getRefCount(), 2);
        CmRef<RefBase> retained = CmRef<RefBase>::retain(held.object);
        EXPECT_EQ(held.object->getRefCount(), 3);
        CmRef<RefBase> copy = retained;
        EXPECT_EQ(held.object->getRefCount(), 4);
        EXPECT_EQ(copy.get(), held.object);
    }
    EXPECT_EQ(held.object->getRefCount(), 1);
}

TEST(CmRef, ReleasesOnEveryReturnPath)
{
    Held held;
    auto work = [&](bool failEarly)
    {
        CmRef<RefBase> ref = CmRef<RefBase>::retain(held.object);
        if (failEarly)
            return false;
        return ref->getRefCount() == 2;
    };
    EXPECT_FALSE(work(true));
    EXPECT_EQ(held.object->getRefCount(), 1);
    EXPECT_TRUE(work(false));
    EXPECT_EQ(held.object->getRefCount(), 1);
}

TEST(CmRef, MovesHandTheCountOnAndDetachGivesItUp)
{
    Held held;
    CmRef<RefBase> first = CmRef<RefBase>::retain(held.object);
    CmRef<RefBase> second = std::move(first);
    EXPECT_EQ(first.get(), nullptr);
    EXPECT_EQ(held.object->getRefCount(), 2);

    CmRef<RefBase> third;
    third = std::move(second);
    third = std::move(third);  // self-move keeps the reference
    EXPECT_EQ(third.get(), held.object);
    EXPECT_EQ(held.object->getRefCount(), 2);

    RefBase* raw = third.detach();
    EXPECT_FALSE(third);
    EXPECT_EQ(held.object->getRefCount(), 2);
    raw->release();
    EXPECT_EQ(held.object->getRefCount(), 1);
}

TEST(CmRef, AssignmentReleasesThePreviousObject)
{
    Held a, b;
    CmRef<RefBase> ref = CmRef<RefBase>::retain(a.object);
    CmRef<RefBase> other = CmRef<RefBase>::retain(b.object);
    ref = other;
    EXPECT_EQ(a.object->getRefCount(), 1);
    EXPECT_EQ(b.object->getRefCount(), 3);
    ref = ref;  // self-assignment keeps the count
    EXPECT_EQ(b.object->getRefCount(), 3);
    ref = nullptr;
    other.reset();
    EXPECT_EQ(b.object->getRefCount(), 1);
}

TEST(CmRef, AssigningFromTheLastHolderOfTheSameObjectKeepsItAlive)
{
    // The only count of the object sits in `inner`; assigning a copy of it to
    // itself through another reference must not free it in between.
    CmRef<RefBase> inner = CmRef<RefBase>::adopt(new RefBase);
    CmRef<RefBase> alias = inner;
    inner = alias;
    alias.reset();
    EXPECT_EQ(inner->getRefCount(), 1);
}

TEST(CmRef, ConvertsToAReferenceOfABaseByMove)
{
    CmRef<RefDerived> derived = CmRef<RefDerived>::adopt(new RefDerived);
    RefDerived* raw = derived.get();
    CmRef<CmObject> base = std::move(derived);
    EXPECT_EQ(base.get(), raw);
    EXPECT_EQ(raw->getRefCount(), 1);
}

// Each policy moves its own count and leaves the other alone, through
// retain, copy, assignment, move, detach and reset.
TEST(CmRef, EachCountingPolicyMovesOnlyItsOwnCount)
{
    struct Case
    {
        const char* name;
        bool objectCount;
    };
    for (const Case& test : {Case{"interface count", false}, Case{"object count", true}})
    {
        SCOPED_TRACE(test.name);
        TwoCounts object;
        auto held = [&] { return test.objectCount ? object.getRefCount() : object.faceCount; };
        auto other = [&] { return test.objectCount ? object.faceCount : object.getRefCount(); };
        auto run = [&](auto none)
        {
            using Ref = decltype(none);
            {
                Ref first = Ref::retain(&object);
                EXPECT_EQ(held(), 2);
                Ref copy = first;
                EXPECT_EQ(held(), 3);
                Ref assigned;
                assigned = copy;
                EXPECT_EQ(held(), 4);
                Ref moved = std::move(first);
                EXPECT_EQ(held(), 4);
                EXPECT_FALSE(first);
                TwoCounts* raw = moved.detach();
                EXPECT_EQ(held(), 4);
                Ref adopted = Ref::adopt(raw);  // takes the detached count back
                EXPECT_EQ(held(), 4);
                copy.reset();
                EXPECT_EQ(held(), 3);
            }
            EXPECT_EQ(held(), 1);
            EXPECT_EQ(other(), 1);
        };
        if (test.objectCount)
            run(CmRef<TwoCounts, CmObjectCount>());
        else
            run(CmRef<TwoCounts>());
    }
}

TEST(CmRef, AnObjectCountReferenceFreesTheObjectAtTheLastRelease)
{
    // Under ASan a missing or second release shows here as a leak or a
    // use after free.
    CmRef<RefDerived, CmObjectCount> made = CmRef<RefDerived, CmObjectCount>::adopt(new RefDerived);
    CmRef<RefBase, CmObjectCount> base = CmRef<RefBase, CmObjectCount>::retain(made.get());
    CmRef<CmObject, CmObjectCount> moved = std::move(made);
    EXPECT_EQ(base->getRefCount(), 2);
    moved = nullptr;
    EXPECT_EQ(base->getRefCount(), 1);
}

TEST(CmQuery, HoldsTheQueriedInterfaceOrNull)
{
    TwoCounts object;
    {
        CmRef<IRefProbe> probe = cmQuery<IRefProbe>(&object);
        ASSERT_TRUE(probe);
        EXPECT_EQ(probe->answer(), 42);
        EXPECT_EQ(object.faceCount, 2);  // the query's reference, held by probe
        CmRef<FUnknown> unknown = cmQuery<FUnknown>(probe);
        EXPECT_EQ(static_cast<void*>(unknown.get()), static_cast<FUnknown*>(static_cast<CmObject*>(&object)));
        EXPECT_EQ(object.faceCount, 3);
    }
    EXPECT_EQ(object.faceCount, 1);
    EXPECT_EQ(object.getRefCount(), 1);

    RefBase plain;
    EXPECT_FALSE(cmQuery<IRefProbe>(&plain));
    EXPECT_EQ(plain.getRefCount(), 1);
    EXPECT_FALSE(cmQuery<IRefProbe>(static_cast<FUnknown*>(nullptr)));
}

TEST(CmCast, AnswersTheObjectOnlyForItsClassAndBases)
{
    CmRef<CmObject> derived = CmRef<CmObject>::adopt(new RefDerived);
    CmRef<CmObject> other = CmRef<CmObject>::adopt(new RefOther);
    EXPECT_EQ(cmCast<RefDerived>(derived.get()), derived.get());
    EXPECT_EQ(cmCast<RefBase>(derived.get()), derived.get());
    EXPECT_EQ(cmCast<CmObject>(derived.get()), derived.get());
    EXPECT_EQ(cmCast<RefBase>(other.get()), nullptr);
    EXPECT_EQ(cmCast<RefDerived>(static_cast<CmObject*>(nullptr)), nullptr);

    CmRef<CmObject> base = CmRef<CmObject>::adopt(new RefBase);
    EXPECT_EQ(cmCast<RefDerived>(base.get()), nullptr);
    const CmObject* constBase = base.get();
    EXPECT_EQ(cmCast<RefBase>(constBase), base.get());
}

}  // namespace

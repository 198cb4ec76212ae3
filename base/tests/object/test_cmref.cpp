// The owning reference and the checked down-cast of the object model.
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

}  // namespace

CM_DEFINE_CLASS(RefBase, CmObject)
CM_DEFINE_CLASS(RefDerived, RefBase)
CM_DEFINE_CLASS(RefOther, CmObject)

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

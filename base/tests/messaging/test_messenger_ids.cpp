/*
 * Checks that an id set gives out the lowest free number, grows by its step when full and takes
 * released numbers back, and that receivers draw their ids from one process-wide set. The FIDSet
 * cases build local sets, so they can expect exact ids; the receiver case shares its set with the
 * rest of the program and so compares ids with each other or with the base.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/messaging/fidset.h"
#include "base/messaging/freceiver.h"
#include "base/object/fclassregistry.h"

namespace
{

TEST(FIDSet, HandsOutTheLowestFreeIdAndGrowsByItsStep)
{
    FIDSet ids(1000, 128);
    EXPECT_EQ(ids.getBitCount(), 128);
    std::vector<int32_t> got;
    for (int i = 0; i < 129; i++)
        got.push_back(ids.allocate());
    EXPECT_EQ(got.front(), 1000);
    EXPECT_EQ(got[127], 1127);
    EXPECT_EQ(got[128], 1128) << "the 129th grows the set";
    EXPECT_EQ(ids.getBitCount(), 256);

    ids.release(1050);
    ids.release(1003);
    // Released as 1050 then 1003, the ids come back by value and not by order of release; with
    // both gaps filled, the next one follows 1128.
    EXPECT_EQ(ids.allocate(), 1003);
    EXPECT_EQ(ids.allocate(), 1050);
    EXPECT_EQ(ids.allocate(), 1129);

    // Ids the set never gave out change nothing, and never grow it.
    for (int32_t stray : {999, -5, INT32_MIN, 1000 + 256, INT32_MAX})
    {
        SCOPED_TRACE(stray);
        ids.release(stray);
        EXPECT_EQ(ids.getBitCount(), 256);
    }
    EXPECT_EQ(ids.allocate(), 1130);

    FIDSet copy(ids);
    EXPECT_EQ(copy.getBase(), 1000);
    EXPECT_EQ(copy.getStep(), 128);
    EXPECT_FALSE(copy.differs(ids));
    EXPECT_TRUE(copy.isKindOf("CmBitSet"));
    EXPECT_EQ(FClassRegistry::getInstance()->findClass("FIDSet"), nullptr) << "made only with a base and a step";
}

TEST(FIDSet, RefusesIdsBeyondTheLargestNumber)
{
    FIDSet ids(INT32_MAX - 2, 2);
    EXPECT_EQ(ids.allocate(), INT32_MAX - 2);
    EXPECT_EQ(ids.allocate(), INT32_MAX - 1);
    // The first two ids use up the step of 2. A further full step would reach one number past
    // INT32_MAX, so a single id is left before -1.
    EXPECT_EQ(ids.allocate(), INT32_MAX);
    EXPECT_EQ(ids.allocate(), -1);
    ids.release(INT32_MAX - 1);
    EXPECT_EQ(ids.allocate(), INT32_MAX - 1);
}

TEST(FReceiver, TakesItsIdFromTheProgramSetAndGivesItBack)
{
    FIDSet& global = FIDSet::global();
    EXPECT_EQ(global.getBase(), 1000);
    EXPECT_EQ(global.getStep(), 128);

    auto* a = new FReceiver(7);
    auto* b = new FReceiver;
    EXPECT_GE(a->getId(), 1000);
    EXPECT_NE(a->getId(), b->getId());
    EXPECT_EQ(a->getValue(), 7);
    EXPECT_EQ(b->getValue(), 0);
    EXPECT_EQ(a->compare(*b), a->getId() > b->getId() ? 1 : -1);
    EXPECT_EQ(a->compare(*a), 0);

    const int32_t freed = a->getId();
    a->release();
    auto* c = new FReceiver;
    // The id a took was the lowest free one at that time and b's came after it, so once released
    // it is the lowest free one again.
    EXPECT_EQ(c->getId(), freed) << "a released id comes back first";

    FReceiver given(FReceiver::GivenId{42});
    EXPECT_EQ(given.getId(), 42);
    EXPECT_EQ(given.getValue(), 0);

    CmObject* made = FClassRegistry::getInstance()->createInstance("FReceiver");
    ASSERT_NE(made, nullptr);
    EXPECT_GE(static_cast<FReceiver*>(made)->getId(), 1000);
    made->release();
    b->release();
    c->release();
}

}  // namespace

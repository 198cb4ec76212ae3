/*
 * Exercises an object array that keeps itself sorted, from insertion through lookup to removal. An
 * added element is filed behind its equals, and the tests read the result back as keys, or compare
 * pointers where equal keys must be told apart. A class whose equality and order contradict each
 * other shows that the way of searching changes with the element count. The last test covers fixed
 * capacity and copying.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/containers/arrays/cmorderedarray.h"
#include "base/tests/containers/test_cmhelpers.h"

namespace
{

// Ordered by `order`, equal by `identity`: the two notions disagree, which
// shows which one a lookup asks.
class TwoFaced : public CmObject
{
public:
    TwoFaced(int order, int identity) : order(order), identity(identity) {}
    bool isEqual(const CmObject& other) const override
    {
        // The cast is unchecked, so these objects may only be compared with their own kind.
        return static_cast<const TwoFaced&>(other).identity == identity;
    }
    int32_t compare(const CmObject& other) const override
    {
        const int o = static_cast<const TwoFaced&>(other).order;
        return order < o ? -1 : (order > o ? 1 : 0);
    }
    int order, identity;
};

TEST(CmOrderedArray, KeepsAscendingOrderWithEqualsBehindTheirPeers)
{
    ProbeSet probes;
    CmOrderedArray array;
    auto p = probes.make({5, 3, 5, 1});
    for (CmValueProbe* e : p)
        ASSERT_TRUE(array.add(e));
    EXPECT_EQ(keysOf(array), (std::vector<int>{1, 3, 5, 5}));
    // The two 5s stand in the order they were added, p[0] before p[2]; only the pointers can show
    // this.
    EXPECT_EQ(array.at(2), p[0]);
    EXPECT_EQ(array.at(3), p[2]);

    // Equal to the first of three distinct elements: behind it, at index 1.
    CmOrderedArray three;
    for (int k : {10, 20, 30})
        three.add(probes.make(k));
    CmValueProbe* twin = probes.make(10);
    EXPECT_EQ(three.insertionIndex(twin), 1);
    three.add(twin);
    EXPECT_EQ(three.at(1), twin);

    // Each table case inserts one key into 10, 20, 30 and expects its index.
    struct Case
    {
        int key;
        int32_t index;
    } cases[] = {{5, 0}, {15, 1}, {20, 2}, {25, 2}, {30, 3}, {35, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        CmOrderedArray fresh;
        for (int k : {10, 20, 30})
            fresh.add(probes.make(k));
        CmValueProbe* probe = probes.make(c.key);
        fresh.add(probe);
        EXPECT_EQ(fresh.at(c.index), probe);
    }
}

TEST(CmOrderedArray, LookupsAskEqualityBelowThreeElementsAndCompareFromThree)
{
    TwoFaced a(1, 100), b(2, 200), c(3, 300);
    TwoFaced sameIdentityOtherOrder(9, 200);  // isEqual to b, compares above all
    TwoFaced sameOrderOtherIdentity(2, 999);  // compares 0 with b, equal to none

    CmOrderedArray two;
    two.add(&a);
    two.add(&b);
    // Two elements are searched with isEqual: identity 200 hits b at index 1, though order 9 would
    // put it behind both.
    EXPECT_EQ(two.indexOf(&sameIdentityOtherOrder), 1);
    EXPECT_EQ(two.indexOf(&sameOrderOtherIdentity), -1);

    CmOrderedArray threeElements;
    threeElements.add(&a);
    threeElements.add(&b);
    threeElements.add(&c);
    // Three are searched with compare: order 9 lies above 1, 2 and 3 and misses b, while order 2
    // meets it at index 1.
    EXPECT_EQ(threeElements.indexOf(&sameIdentityOtherOrder), -1);
    EXPECT_EQ(threeElements.indexOf(&sameOrderOtherIdentity), 1);
    EXPECT_EQ(threeElements.findEqual(&sameOrderOtherIdentity), &b);
    // countEqual scans with isEqual whatever the count.
    EXPECT_EQ(threeElements.countEqual(&sameIdentityOtherOrder), 1);
}

TEST(CmOrderedArray, IndexOfFindsTheFirstOfARunInALargerArray)
{
    ProbeSet probes;
    CmOrderedArray array;
    for (int k : {0, 1, 2, 3, 4, 4, 4, 7, 8, 9})
        array.add(probes.make(k));
    CmValueProbe* four = probes.make(4);
    // The 4s fill indices 4 to 6, and the answer must be the start of that run, not just a match
    // inside it.
    EXPECT_EQ(array.indexOf(four), 4);
    EXPECT_EQ(array.countEqual(four), 3);
    EXPECT_EQ(array.indexOf(probes.make(5)), -1);
    EXPECT_EQ(array.indexOf(nullptr), -1);
}

TEST(CmOrderedArray, RemoveMatchesByEqualityAndRemoveInstanceByIdentity)
{
    ProbeSet probes;
    CmOrderedArray array;
    array.setOwnership(CmContainer::kShared);
    auto p = probes.make({1, 2, 3});
    for (CmValueProbe* e : p)
        array.add(e);
    CmValueProbe* twoAgain = probes.make(2);

    EXPECT_FALSE(array.removeInstance(twoAgain));
    EXPECT_FALSE(array.remove(probes.make(7)));
    EXPECT_EQ(array.getCount(), 3);

    EXPECT_TRUE(array.remove(twoAgain));  // equal, not identical: removes p[1]
    // Reading the count needs p[1] alive after its removal, so a reference besides the array's
    // must exist.
    EXPECT_EQ(p[1]->getRefCount(), 1);
    EXPECT_EQ(keysOf(array), (std::vector<int>{1, 3}));

    EXPECT_TRUE(array.removeInstance(p[2]));
    EXPECT_EQ(p[2]->getRefCount(), 1);
    EXPECT_EQ(keysOf(array), (std::vector<int>{1}));
}

TEST(CmOrderedArray, AFullFixedArrayRefusesEvenAnElementForTheEnd)
{
    ProbeSet probes;
    CmOrderedArray fixed(2, 0);
    fixed.add(probes.make(1));
    fixed.add(probes.make(2));
    // Key 3 would belong at index 2, just past the end, but a growth step of 0 leaves no room for
    // it.
    EXPECT_EQ(fixed.insertionIndex(probes.make(3)), -1);
    EXPECT_FALSE(fixed.add(probes.make(3)));
    EXPECT_EQ(keysOf(fixed), (std::vector<int>{1, 2}));

    // Copying from any container re-sorts.
    CmOrderedArray unsorted(0, 1);
    for (int k : {3, 1, 2})
        unsorted.add(probes.make(k));
    // The cast picks the constructor for a general container instead of the copy constructor. It
    // makes room for just the 3 elements and does not take over the source's growth step of 1.
    CmOrderedArray copy(static_cast<const CmContainer&>(unsorted));
    EXPECT_EQ(keysOf(copy), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(copy.getGrowthStep(), 0);
    EXPECT_EQ(copy.getSize(), 3);
}

}  // namespace

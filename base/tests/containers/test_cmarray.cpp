#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/containers/arrays/cmarray.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/tests/containers/test_cmhelpers.h"

namespace
{

TEST(CmArray, GrowsByExactlyTheStepAndAFixedArrayRefusesWhenFull)
{
    ProbeSet probes;
    CmArray array(2, 3);
    std::vector<int32_t> capacities;
    for (int k = 1; k <= 6; k++)
    {
        ASSERT_TRUE(array.add(probes.make(k)));
        capacities.push_back(array.getSize());
    }
    EXPECT_EQ(capacities, (std::vector<int32_t>{2, 2, 5, 5, 5, 8}));
    EXPECT_EQ(array.getCount(), 6);
    EXPECT_EQ(keysOf(array), (std::vector<int>{1, 2, 3, 4, 5, 6}));

    // Removal keeps the capacity and clears the vacated slot.
    EXPECT_TRUE(array.removeLast());
    EXPECT_EQ(array.getSize(), 8);
    EXPECT_EQ(array.at(5), nullptr);
    EXPECT_FALSE(array.add(nullptr));

    CmArray none(0, 0);
    EXPECT_FALSE(none.add(probes.make(1)));
    EXPECT_EQ(none.getSize(), 0);

    // Built from any container: fixed size, room for exactly its elements.
    CmLinkedList list;
    for (int k = 1; k <= 4; k++)
        list.add(probes.make(k));
    CmArray fixed(static_cast<const CmContainer&>(list));
    EXPECT_EQ(fixed.getSize(), 4);
    EXPECT_EQ(fixed.getGrowthStep(), 0);
    EXPECT_EQ(keysOf(fixed), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_FALSE(fixed.add(probes.make(5)));
    EXPECT_FALSE(fixed.insertAt(0, probes.make(5)));
    EXPECT_EQ(fixed.getCount(), 4);
}

TEST(CmArray, InsertAtAcceptsIndexesUpToTheCount)
{
    ProbeSet probes;
    CmArray array;
    auto p = probes.make({1, 2, 3});
    EXPECT_TRUE(array.insertAt(0, p[1]));  // into the empty array
    EXPECT_TRUE(array.insertAt(0, p[0]));
    EXPECT_TRUE(array.insertAt(array.getCount(), p[2]));  // appends
    EXPECT_EQ(keysOf(array), (std::vector<int>{1, 2, 3}));

    struct Case
    {
        int32_t index;
        CmObject* object;
    } refused[] = {{array.getCount() + 1, p[0]}, {-1, p[0]}, {0, nullptr}};
    for (const Case& c : refused)
    {
        SCOPED_TRACE(c.index);
        EXPECT_FALSE(array.insertAt(c.index, c.object));
    }
    EXPECT_EQ(keysOf(array), (std::vector<int>{1, 2, 3}));
}

TEST(CmArray, OwnedElementsAreReleasedWhenTheyLeave)
{
    const int before = CmValueProbe::alive;
    CmArray array(3, 0);
    array.setOwnership(CmContainer::kOwned);
    CmValueProbe* first = new CmValueProbe(1);
    CmValueProbe* second = new CmValueProbe(2);
    CmValueProbe* third = new CmValueProbe(3);
    for (CmValueProbe* p : {first, second, third})
        array.add(p);
    // Hold extra references to see exactly which elements lose one.
    for (CmValueProbe* p : {first, second, third})
        p->incrementRefCount();

    EXPECT_TRUE(array.setCapacity(1));
    EXPECT_EQ(array.getSize(), 1);
    EXPECT_EQ(array.getCount(), 1);
    EXPECT_EQ(first->getRefCount(), 2);
    EXPECT_EQ(second->getRefCount(), 1);
    EXPECT_EQ(third->getRefCount(), 1);
    EXPECT_EQ(array.at(0), first);

    EXPECT_TRUE(array.setCapacity(0));
    EXPECT_EQ(first->getRefCount(), 1);
    EXPECT_EQ(array.getSize(), 0);
    EXPECT_TRUE(array.isEmpty());

    for (CmValueProbe* p : {first, second, third})
        p->decrementRefCount();
    EXPECT_EQ(CmValueProbe::alive, before);
    EXPECT_FALSE(array.setCapacity(-1));
}

TEST(CmArray, ReplaceRemoveAndSearchFollowTheirMatchingRules)
{
    ProbeSet probes;
    CmArray array;
    array.setOwnership(CmContainer::kShared);
    auto p = probes.make({1, 2, 3});
    CmValueProbe* twin = probes.make(2);  // equal to p[1], another object
    for (CmValueProbe* e : p)
        array.add(e);
    EXPECT_EQ(p[1]->getRefCount(), 2);

    EXPECT_FALSE(array.remove(twin));  // identity
    EXPECT_EQ(array.findEqual(twin), p[1]);
    EXPECT_TRUE(array.containsEqual(twin));
    EXPECT_FALSE(array.contains(twin));
    EXPECT_EQ(array.indexOfEqualElement(twin), 1);
    EXPECT_EQ(array.indexOfEqual(twin), 1);
    EXPECT_EQ(array.countEqual(twin), 1);
    EXPECT_EQ(array.indexOf(twin), -1);

    EXPECT_TRUE(array.replaceAt(1, twin));
    EXPECT_EQ(p[1]->getRefCount(), 1);
    EXPECT_EQ(twin->getRefCount(), 2);
    EXPECT_TRUE(array.replaceAt(1, twin));  // already there: no change
    EXPECT_EQ(twin->getRefCount(), 2);
    EXPECT_FALSE(array.replaceAt(3, p[1]));
    EXPECT_FALSE(array.replaceAt(0, nullptr));

    std::unique_ptr<CmIterator> it(array.newIterator());
    it->next();  // now on the twin at index 1
    EXPECT_EQ(array.indexOfIterator(*it), 1);
    EXPECT_TRUE(array.removeAtIterator(*it));
    EXPECT_EQ(twin->getRefCount(), 1);
    EXPECT_EQ(it->current(), p[2]);  // the index now designates the next element
    EXPECT_TRUE(array.remove(p[0]));
    EXPECT_EQ(keysOf(array), (std::vector<int>{3}));
    EXPECT_EQ(array.last(), p[2]);
}

TEST(CmArray, SortSwapAndSortedInsertion)
{
    ProbeSet probes;
    CmArray array;
    for (int k : {4, 1, 3, 2})
        array.add(probes.make(k));
    array.sort();
    EXPECT_EQ(keysOf(array), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(array.swap(0, 3));
    EXPECT_FALSE(array.swap(0, 4));
    EXPECT_EQ(keysOf(array), (std::vector<int>{4, 2, 3, 1}));
    array.sort();

    // Equal to the last goes behind it; equal to the first (and less than the
    // last) in front of it; in the middle behind the run of equals.
    CmValueProbe* lastTwin = probes.make(4);
    CmValueProbe* firstTwin = probes.make(1);
    CmValueProbe* middle = probes.make(2);
    EXPECT_TRUE(array.addSorted(lastTwin));
    EXPECT_TRUE(array.addSorted(firstTwin));
    EXPECT_TRUE(array.addSorted(middle));
    EXPECT_EQ(keysOf(array), (std::vector<int>{1, 1, 2, 2, 3, 4, 4}));
    EXPECT_EQ(array.at(0), firstTwin);
    EXPECT_EQ(array.at(3), middle);
    EXPECT_EQ(array.at(6), lastTwin);

    CmArray single;
    CmValueProbe* only = probes.make(7);
    CmValueProbe* equal = probes.make(7);
    single.addSorted(only);
    single.addSorted(equal);
    EXPECT_EQ(single.at(1), equal);
}

TEST(CmArray, IteratorStaysWithinTheElements)
{
    ProbeSet probes;
    CmArray empty;
    std::unique_ptr<CmIterator> it(empty.newIterator());
    it->last();
    EXPECT_TRUE(it->isDone());
    EXPECT_EQ(it->next(), nullptr);
    EXPECT_EQ(it->previous(), nullptr);
    EXPECT_EQ(it->current(), nullptr);

    CmArray array;
    for (int k : {1, 2, 3})
        array.add(probes.make(k));
    EXPECT_EQ(keysBackwards(array), (std::vector<int>{3, 2, 1}));
    std::unique_ptr<CmIterator> walk(array.newIterator());
    walk->first();
    EXPECT_EQ(walk->previous(), array.at(0));
    EXPECT_TRUE(walk->isDone());  // stands at -1
    EXPECT_EQ(walk->next(), nullptr);
}

TEST(CmArray, CopiesAndAssignmentTakeStepCapacityAndMode)
{
    const int before = CmValueProbe::alive;
    {
        CmArray owner(2, 4);
        owner.setOwnership(CmContainer::kOwned);
        owner.add(new CmValueProbe(1));
        owner.add(new CmValueProbe(2));
        owner.add(new CmValueProbe(3));

        std::unique_ptr<CmObject> clone(owner.clone());
        CmArray& copy = static_cast<CmArray&>(*clone);
        EXPECT_TRUE(copy.isClass("CmArray"));
        EXPECT_EQ(copy.getOwnership(), CmContainer::kOwned);
        EXPECT_EQ(copy.getGrowthStep(), 4);
        EXPECT_EQ(copy.getSize(), 6);
        EXPECT_EQ(keysOf(copy), (std::vector<int>{1, 2, 3}));
        EXPECT_NE(copy.at(0), owner.at(0));
        EXPECT_EQ(CmValueProbe::alive, before + 6);

        CmArray target(1, 1);
        target.setOwnership(CmContainer::kOwned);
        target.add(new CmValueProbe(9));
        target = owner;
        EXPECT_EQ(keysOf(target), (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(target.getSize(), 6);
        target = target;
        EXPECT_EQ(target.getCount(), 3);
        EXPECT_EQ(CmValueProbe::alive, before + 9);
    }
    EXPECT_EQ(CmValueProbe::alive, before);
}

}  // namespace

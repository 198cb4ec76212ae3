/*
 * Exercises the node-based doubly linked list through insertion, removal, iteration and copying.
 * The insertion tests compare the forward walk with the backward one, so a previous pointer left
 * unlinked shows up as a difference between the two. Where a ProbeSet is used it is declared
 * before the list, so the list is destroyed first, while its elements are still alive.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/containers/lists/cmdlinkedlist.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/tests/containers/test_cmhelpers.h"

namespace
{

TEST(CmDLinkedList, InsertAtNeverAppends)
{
    ProbeSet probes;
    auto p = probes.make({1, 2, 3});
    CmDLinkedList list;
    EXPECT_FALSE(list.insertAt(0, p[0]));  // empty list
    list.add(p[1]);
    // With one element the valid index is 0 alone; CmLinkedList, by contrast, appends when the
    // index equals the count.
    EXPECT_FALSE(list.insertAt(1, p[2]));  // count
    EXPECT_FALSE(list.insertAt(-1, p[2]));
    EXPECT_TRUE(list.insertAt(0, p[0]));  // a new head
    EXPECT_EQ(list.getHead()->element, p[0]);
    EXPECT_EQ(list.getHead()->previous, nullptr);
    EXPECT_EQ(keysOf(list), (std::vector<int>{1, 2}));
    EXPECT_EQ(keysBackwards(list), (std::vector<int>{2, 1}));
}

TEST(CmDLinkedList, IteratorInsertionsAndRemovalsWorkAroundTheNode)
{
    ProbeSet probes;
    auto p = probes.make({1, 2, 3, 4, 5});
    CmDLinkedList list;
    list.setOwnership(CmContainer::kShared);
    list.add(p[1]);
    list.add(p[3]);
    std::unique_ptr<CmIterator> it(list.newIterator());
    EXPECT_TRUE(list.insertBeforeIterator(*it, p[0]));  // new head
    it->last();
    EXPECT_TRUE(list.insertAfterIterator(*it, p[4]));  // new tail
    EXPECT_TRUE(list.insertBeforeIterator(*it, p[2]));
    EXPECT_EQ(keysOf(list), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(keysBackwards(list), (std::vector<int>{5, 4, 3, 2, 1}));
    EXPECT_EQ(list.getTail()->element, p[4]);
    // One reference belongs to the ProbeSet and one to the shared list, so 2 shows that inserting
    // through the iterator retains the element.
    EXPECT_EQ(p[2]->getRefCount(), 2);

    // Only this list's own iterators are taken.
    CmLinkedList other;
    other.add(p[0]);
    std::unique_ptr<CmIterator> foreign(other.newIterator());
    EXPECT_FALSE(list.insertBeforeIterator(*foreign, p[0]));

    // Taking unlinks the node without dropping the list's reference, so p[4] and p[0] still count
    // 2 until the two releases below.
    EXPECT_EQ(list.takeLast(), p[4]);
    EXPECT_EQ(list.takeFirst(), p[0]);
    EXPECT_EQ(list.getHead()->previous, nullptr);
    EXPECT_EQ(list.getTail()->next, nullptr);
    p[0]->release();  // the taken references are ours
    p[4]->release();
    EXPECT_EQ(p[0]->getRefCount(), 1);

    // The list now holds 2, 3, 4, so index 1 is p[2], which falls back to the set's single
    // reference. Index 3 equals the count and is refused.
    EXPECT_TRUE(list.replaceAt(1, p[4]));
    EXPECT_EQ(p[2]->getRefCount(), 1);
    EXPECT_FALSE(list.replaceAt(3, p[4]));
    EXPECT_EQ(list.indexOf(probes.make(5)), 1);
    EXPECT_TRUE(list.remove(p[4]));
    EXPECT_EQ(keysOf(list), (std::vector<int>{2, 4}));
}

TEST(CmDLinkedList, RemovalByIndexOrIteratorTakesTheFirstNodeHoldingTheElement)
{
    ProbeSet probes;
    CmValueProbe* a = probes.make(1);
    CmValueProbe* b = probes.make(2);
    CmDLinkedList list;
    for (CmObject* e : {a, b, a})
        list.add(e);
    std::unique_ptr<CmIterator> it(list.newIterator());
    it->last();
    // The iterator stands on the third node, but the lookup goes by element and meets a at index 0
    // first. The removal therefore takes the head and leaves b, a.
    EXPECT_EQ(list.indexOfIterator(*it), 0);
    EXPECT_TRUE(list.removeAtIterator(*it));
    EXPECT_EQ(elementsOf(list), (std::vector<CmObject*>{b, a}));
    EXPECT_TRUE(list.removeAt(1));
    EXPECT_EQ(elementsOf(list), (std::vector<CmObject*>{b}));
    EXPECT_EQ(list.getHead(), list.getTail());
}

TEST(CmDLinkedList, PreviousFromTheHeadEndsTheWalk)
{
    ProbeSet probes;
    CmDLinkedList list;
    for (int k : {1, 2})
        list.add(probes.make(k));
    std::unique_ptr<CmIterator> it(list.newIterator());
    // previous() returns the element it stood on and then steps back; from the head that leaves no
    // position, and next() does not re-enter the list.
    EXPECT_EQ(it->previous(), list.at(0));
    EXPECT_TRUE(it->isDone());
    EXPECT_EQ(it->current(), nullptr);
    EXPECT_EQ(it->next(), nullptr);
}

TEST(CmDLinkedList, CopiesTakeModeAndElements)
{
    const int before = CmValueProbe::alive;
    {
        CmDLinkedList owner;
        owner.setOwnership(CmContainer::kOwned);
        owner.add(new CmValueProbe(1));
        owner.add(new CmValueProbe(2));
        std::unique_ptr<CmObject> clone(owner.clone());
        const CmDLinkedList& copy = static_cast<const CmDLinkedList&>(*clone);
        EXPECT_TRUE(copy.isClass("CmDLinkedList"));
        EXPECT_EQ(copy.getOwnership(), CmContainer::kOwned);
        EXPECT_EQ(keysOf(copy), (std::vector<int>{1, 2}));
        EXPECT_NE(copy.at(0), owner.at(0));
        CmDLinkedList assigned;
        assigned = owner;
        EXPECT_EQ(assigned.getCount(), 2);
        // Owning copies clone their elements: two probes each in owner, the clone and assigned
        // make six.
        EXPECT_EQ(CmValueProbe::alive, before + 6);
    }
    EXPECT_EQ(CmValueProbe::alive, before);
}

}  // namespace

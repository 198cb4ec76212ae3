/*
 * Pins down how CmHashTable spreads elements over buckets and walks them, and how CmAssociation
 * takes equality, order and hash from its key. A probe hashes to its key modulo the bucket count,
 * so the expected walks can be worked out by hand: buckets in ascending order, and arrival order
 * within a bucket. Reference counts and the number of live probes show whether elements were
 * moved, shared or cloned.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/containers/dictionaries/cmassociation.h"
#include "base/containers/dictionaries/cmhashdictionary.h"
#include "base/containers/hash/cmhashtable.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/tests/containers/test_cmhelpers.h"

namespace
{

TEST(CmHashTable, KeepsItsBucketCountAndWalksBucketByBucket)
{
    ProbeSet probes;
    CmHashTable table;  // 10 buckets
    // Fifteen elements in ten buckets do not make the table grow: buckets 0 to 4 end up with two
    // elements and buckets 5 to 9 with one.
    for (int k = 0; k < 15; k++)
        ASSERT_TRUE(table.add(probes.make(k)));
    EXPECT_EQ(table.getSize(), 10);
    EXPECT_EQ(table.getCount(), 15);
    // Key k sits in bucket k % 10, each chain in arrival order.
    const std::vector<int> walk = {0, 10, 1, 11, 2, 12, 3, 13, 4, 14, 5, 6, 7, 8, 9};
    EXPECT_EQ(keysOf(table), walk);
    // The index counts positions along the walk and has nothing to do with the key: position 12
    // holds key 7.
    EXPECT_EQ(static_cast<CmValueProbe*>(table.at(12))->key, walk[12]);
    EXPECT_EQ(keysBackwards(table), std::vector<int>(walk.rbegin(), walk.rend()));
    EXPECT_EQ(table.getBucket(3)->getCount(), 2);
    EXPECT_EQ(table.getBucket(10), nullptr);

    // This probe equals the stored one but is another object, so contains(), which goes by
    // identity, misses it. Its index is 5 because 0, 10, 1, 11 and 2 come before it.
    CmValueProbe* twelve = probes.make(12);
    EXPECT_EQ(static_cast<CmValueProbe*>(table.findEqual(twelve))->key, 12);
    EXPECT_FALSE(table.contains(twelve));
    EXPECT_TRUE(table.containsEqual(twelve));
    EXPECT_EQ(table.indexOfEqual(twelve), 5);
}

TEST(CmHashTable, DuplicatesStayAndRemovalTakesTheFirstInTheChain)
{
    ProbeSet probes;
    CmHashTable table;
    table.setOwnership(CmContainer::kShared);
    CmValueProbe* object = probes.make(4);
    CmValueProbe* equal = probes.make(4);
    EXPECT_TRUE(table.add(object));
    EXPECT_TRUE(table.add(object));
    EXPECT_TRUE(table.add(equal));
    // One reference from the set and one for each of the two adds; a duplicate is retained again,
    // not ignored.
    EXPECT_EQ(object->getRefCount(), 3);
    EXPECT_EQ(table.countEqual(object), 3);

    EXPECT_TRUE(table.remove(equal));  // by equality: the first in the chain
    EXPECT_EQ(object->getRefCount(), 2);
    EXPECT_EQ(table.getBucket(4)->getCount(), 2);
    EXPECT_EQ(table.getBucket(4)->getTail()->element, equal);

    // A new iterator stands on the first element, which is the remaining entry of object; equal is
    // then left for removeAt(0).
    std::unique_ptr<CmIterator> it(table.newIterator());
    EXPECT_TRUE(table.removeAtIterator(*it));
    EXPECT_EQ(table.getCount(), 1);
    EXPECT_TRUE(table.removeAt(0));
    EXPECT_EQ(table.getCount(), 0);
    EXPECT_EQ(object->getRefCount(), 1);
    EXPECT_EQ(equal->getRefCount(), 1);
    EXPECT_FALSE(table.removeAt(0));
    EXPECT_FALSE(table.remove(object));
    EXPECT_FALSE(table.add(nullptr));
}

TEST(CmHashTable, EmptiedBucketsAreSkippedByIteration)
{
    ProbeSet probes;
    CmHashTable table;
    auto sameBucket = probes.make({2, 12});
    table.add(sameBucket[0]);
    table.add(sameBucket[1]);
    table.add(probes.make(7));
    table.add(probes.make(9));
    // Removing 12 before 2 takes the tail of the chain and then its head, so both ends of the
    // bucket have to be reset.
    EXPECT_TRUE(table.remove(sameBucket[1]));
    EXPECT_TRUE(table.remove(sameBucket[0]));
    const CmHashBucket* bucket = table.getBucket(2);
    EXPECT_EQ(bucket->getCount(), 0);
    EXPECT_EQ(bucket->getHead(), nullptr);
    EXPECT_EQ(bucket->getTail(), nullptr);
    EXPECT_EQ(keysOf(table), (std::vector<int>{7, 9}));
    EXPECT_EQ(keysBackwards(table), (std::vector<int>{9, 7}));
}

TEST(CmHashTable, RehashMovesEveryElementAndKeepsCounts)
{
    ProbeSet probes;
    CmHashTable table(4);
    table.setOwnership(CmContainer::kOwned);
    for (int k : {5, 1, 8, 4, 13})
        table.add(new CmValueProbe(k));
    // With four buckets the walk is 8, 4, 5, 1, 13: bucket 0 holds 8 and 4, bucket 1 holds 5, 1
    // and 13.
    const std::vector<CmObject*> before = elementsOf(table);

    EXPECT_TRUE(table.rehash(0));  // one bucket, the former order
    EXPECT_EQ(table.getSize(), 1);
    EXPECT_EQ(elementsOf(table), before);
    EXPECT_EQ(table.getBucket(0)->getCount(), 5);
    // Still one reference each: rehashing moves the elements and neither clones nor retains them.
    for (CmObject* e : before)
        EXPECT_EQ(e->getRefCount(), 1);

    EXPECT_TRUE(table.rehash(3));
    // Elements are rehashed in walk order. Of 8, 4, 5, 1, 13 modulo 3, bucket 1 gets 4, 1, 13 and
    // bucket 2 gets 8, 5, while bucket 0 stays empty.
    EXPECT_EQ(keysOf(table), (std::vector<int>{4, 1, 13, 8, 5}));
    EXPECT_EQ(table.getCount(), 5);

    // Without buckets nothing goes in until a rehash gives it some.
    CmHashTable none(0);
    CmValueProbe* probe = probes.make(1);
    EXPECT_FALSE(none.add(probe));
    EXPECT_FALSE(none.containsEqual(probe));
    EXPECT_TRUE(none.isEmpty());
    // A size below one gives one bucket, as rehash(0) did above.
    EXPECT_TRUE(none.rehash(-5));
    EXPECT_TRUE(none.add(probe));
    EXPECT_EQ(none.getSize(), 1);
}

TEST(CmHashTable, CopiesHashIntoTheirOwnBuckets)
{
    const int before = CmValueProbe::alive;
    {
        CmHashTable owner(3);
        owner.setOwnership(CmContainer::kOwned);
        for (int k : {1, 2, 3, 4})
            owner.add(new CmValueProbe(k));
        std::unique_ptr<CmObject> clone(owner.clone());
        const CmHashTable& copy = static_cast<const CmHashTable&>(*clone);
        EXPECT_EQ(copy.getSize(), 3);
        EXPECT_EQ(keysOf(copy), keysOf(owner));
        // The search is by identity, so a miss proves that the owning copy holds clones although
        // the keys match.
        EXPECT_FALSE(copy.contains(owner.at(0)));

        CmLinkedList list;
        ProbeSet probes;
        for (int k : {6, 7})
            list.add(probes.make(k));
        CmHashTable fromList(static_cast<const CmContainer&>(list));
        EXPECT_EQ(fromList.getSize(), 2);  // one bucket per element
        EXPECT_EQ(keysOf(fromList), (std::vector<int>{6, 7}));
    }
    EXPECT_EQ(CmValueProbe::alive, before);
}

TEST(CmAssociation, EqualityOrderAndHashAreTheKeys)
{
    ProbeSet probes;
    auto p = probes.make({1, 1, 2});
    CmAssociation a(p[0], probes.make(10));
    CmAssociation b(p[1], probes.make(20));
    CmAssociation c(p[2], nullptr);
    CmAssociation keyless(nullptr, probes.make(30));
    EXPECT_TRUE(a.isEqual(b));
    EXPECT_EQ(a.compare(b), 0);
    EXPECT_LT(a.compare(c), 0);
    EXPECT_EQ(a.hash(7), p[0]->hash(7));
    // Without a key there is nothing to compare, so such a pair is not equal even to itself, and
    // it sorts before a pair that has one.
    EXPECT_FALSE(keyless.isEqual(keyless));
    EXPECT_EQ(keyless.compare(a), -1);
    EXPECT_FALSE(a.isEqual(*p[0]));  // not a pair
    EXPECT_EQ(a.compare(*p[0]), -1);
    EXPECT_FALSE(a.isEqual(keyless));  // no key to compare with
    EXPECT_GT(a.compare(keyless), 0);

    const int before = CmValueProbe::alive;
    {
        CmAssociation copy(a);  // clones key and value
        EXPECT_NE(copy.getKey(), a.getKey());
        EXPECT_TRUE(copy.isEqual(a));
        EXPECT_EQ(CmValueProbe::alive, before + 2);
        // The test drops the cloned key and value itself; the pair's destructor must not release
        // them again, or the final count would not hold.
        copy.getKey()->release();
        copy.getValue()->release();
        CmAssociation* empty = static_cast<CmAssociation*>(CmAssociation::classRecord.createInstance());
        EXPECT_EQ(empty->getKey(), nullptr);
        EXPECT_EQ(empty->getValue(), nullptr);
        empty->release();
    }
    EXPECT_EQ(CmValueProbe::alive, before);
}

}  // namespace

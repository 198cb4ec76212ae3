/*
 * Drives CmBTree and CmBTreeDictionary through insertion, lookup, removal, copying and iteration,
 * and compares what they hold with what was put in. checkTree is the shared judge of the
 * structure: it recurses over the child links, counts the elements and sets that count against
 * getCount and the walk behind keysOf. Elements usually come from a ProbeSet and the trees merely
 * point at them; the ownership tests create their own with new and watch reference counts and
 * CmValueProbe::alive. The random tests seed their generators with fixed numbers, so a failing
 * sequence can be run again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <random>
#include <vector>

#include "base/containers/arrays/cmarray.h"
#include "base/containers/trees/cmbtree.h"
#include "base/containers/dictionaries/cmbtreedictionary.h"
#include "base/object/fclassregistry.h"
#include "base/tests/containers/test_cmhelpers.h"

namespace
{

// Checks every structural invariant of a tree and returns its element count:
// parent links, node fill between the minimum and m - 1 (the root at least
// 1), leaves at one depth, and an ascending in-order walk.
int32_t checkTree(const CmBTree& tree)
{
    // -1 means that no leaf has been reached yet; real depths start at 1 for the root.
    int32_t leafDepth = -1;
    int32_t counted = 0;
    // A local struct cannot use the function's local variables, so the tree and the two counters
    // come in as references and the results land in checkTree's own variables.
    struct Walker
    {
        const CmBTree& tree;
        int32_t& leafDepth;
        int32_t& counted;
        void visit(const CmBTreeNode* node, const CmBTreeNode* parent, int32_t depth)
        {
            EXPECT_EQ(node->parent, parent);
            EXPECT_LE(node->count, tree.getOrder() - 1);
            EXPECT_GE(node->count, parent ? tree.getMinimum() : 1);
            counted += node->count;
            if (node->isLeaf())
            {
                // The first leaf reached sets the depth that all later leaves must match.
                if (leafDepth < 0)
                    leafDepth = depth;
                EXPECT_EQ(depth, leafDepth);
                // A node with count elements has count + 1 child slots, so the bound is inclusive;
                // in a leaf these must all be null.
                for (int32_t i = 0; i <= node->count; i++)
                    EXPECT_EQ(node->children[i], nullptr);
                return;
            }
            for (int32_t i = 0; i <= node->count; i++)
            {
                // ASSERT leaves only this call of visit, which is enough to keep the recursion
                // from following a null child. The callers carry on with their remaining children.
                ASSERT_NE(node->children[i], nullptr);
                visit(node->children[i], node, depth + 1);
            }
        }
    } walker{tree, leafDepth, counted};
    if (tree.getRoot())
        walker.visit(tree.getRoot(), nullptr, 1);
    // The size is measured in three independent ways: through the child links, by the tree's own
    // counter and, below, by the iterator walk. An element lost from one of them shows up as a
    // mismatch.
    EXPECT_EQ(counted, tree.getCount());
    const std::vector<int> keys = keysOf(tree);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    EXPECT_EQ(int32_t(keys.size()), tree.getCount());
    return counted;
}

TEST(CmBTree, AscendingOneToSevenInOrderThreeGivesDepthThreeAndAnyRemovalOrderEmptiesIt)
{
    ProbeSet probes;
    auto p = probes.make({1, 2, 3, 4, 5, 6, 7});
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u})
    {
        SCOPED_TRACE(seed);
        CmBTree tree(3);
        for (CmValueProbe* e : p)
            ASSERT_TRUE(tree.add(e));
        // Order 3 allows two elements a node. Seven elements at depth 3 mean one in each node, 1 +
        // 2 + 4, so the tree is as tall and thin as it can be and the very first removal already
        // has to merge nodes.
        EXPECT_EQ(tree.getDepth(), 3);
        EXPECT_EQ(keysOf(tree), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
        EXPECT_EQ(keysBackwards(tree), (std::vector<int>{7, 6, 5, 4, 3, 2, 1}));
        checkTree(tree);

        // Shuffle a copy, so that p stays ascending for the next seed's insertions.
        std::vector<CmValueProbe*> order(p.begin(), p.end());
        std::shuffle(order.begin(), order.end(), std::mt19937(seed));
        for (CmValueProbe* e : order)
        {
            ASSERT_TRUE(tree.remove(e));
            checkTree(tree);
        }
        EXPECT_EQ(tree.getRoot(), nullptr);
        EXPECT_EQ(tree.getCount(), 0);
        EXPECT_EQ(tree.getDepth(), 0);
        // Removing from an empty tree must answer false rather than follow the null root. The
        // probe itself is still alive, since the tree never owned it.
        EXPECT_FALSE(tree.remove(p[0]));
    }
}

TEST(CmBTree, LargerTreesStayBalancedUnderRandomInsertionAndRemoval)
{
    ProbeSet probes;
    std::vector<CmValueProbe*> values;
    // Keys 0 to 99 come once, then 100 more elements cycle through 0 to 3, so each of those four
    // keys occurs 26 times.
    for (int k = 0; k < 200; k++)
        values.push_back(probes.make(k < 100 ? k % 150 : k % 4));  // long runs of equal keys
    for (int32_t order : {3, 4, 5, 8})
    {
        SCOPED_TRACE(order);
        std::mt19937 random{unsigned(order)};
        CmBTree tree(order);
        std::shuffle(values.begin(), values.end(), random);
        for (CmValueProbe* e : values)
            tree.add(e);
        checkTree(tree);
        // Each round removes exactly one element and the ASSERTs stop the test if one does not, so
        // getCount() is at least 1 whenever it serves as the divisor below.
        for (size_t i = 0; i < values.size(); i++)
        {
            // Alternate the three ways of removing one element.
            const int32_t index = int32_t(random() % uint32_t(tree.getCount()));
            if (i % 3 == 0)
            {
                // A stack probe that was never inserted suffices, because remove compares by key.
                // With equal keys, the element taken out need not be the one at index.
                CmValueProbe probe(static_cast<CmValueProbe*>(tree.at(index))->key);
                ASSERT_TRUE(tree.remove(&probe));
            }
            else if (i % 3 == 1)
            {
                // contains looks for this very object, so it must answer false even while equal
                // elements remain in the tree.
                CmObject* element = tree.at(index);
                ASSERT_TRUE(tree.removeAt(index));
                EXPECT_FALSE(tree.contains(element));
            }
            else
            {
                std::unique_ptr<CmIterator> it(tree.newIterator());
                // A new iterator stands on the first element; last() moves it to the other end, so
                // this branch takes the largest key.
                it->last();
                ASSERT_TRUE(tree.removeAtIterator(*it));
            }
            if (i % 25 == 0)
                checkTree(tree);
        }
        EXPECT_EQ(tree.getRoot(), nullptr);
        EXPECT_EQ(tree.getCount(), 0);
    }
}

TEST(CmBTree, OrderFourSplitsALeafAtItsFourthElement)
{
    ProbeSet probes;
    CmBTree tree(4);
    for (int k : {1, 2, 3})
        tree.add(probes.make(k));
    EXPECT_EQ(tree.getDepth(), 1);
    // Order 4 allows three elements a node, so the fourth overflows the leaf 1, 2, 3, 4. The
    // element at index 2, key 3, moves up into a new root, leaving 1 and 2 on the left and 4 on
    // the right.
    tree.add(probes.make(4));
    const CmBTreeNode* root = tree.getRoot();
    ASSERT_EQ(root->count, 1);
    EXPECT_EQ(static_cast<CmValueProbe*>(root->elements[0])->key, 3);
    EXPECT_EQ(root->children[0]->count, 2);
    EXPECT_EQ(root->children[1]->count, 1);
    EXPECT_EQ(keysOf(tree), (std::vector<int>{1, 2, 3, 4}));

    // Orders below 3 are raised to 3.
    for (int32_t order : {-1, 0, 1, 2})
        EXPECT_EQ(CmBTree(order).getOrder(), 3);
    // The minimum fits (m - 1) / 2 rounded down: 6 / 2 and 7 / 2 both give 3, so an odd order and
    // the even one after it share a minimum.
    EXPECT_EQ(CmBTree(7).getMinimum(), 3);
    EXPECT_EQ(CmBTree(8).getMinimum(), 3);
    EXPECT_FALSE(tree.add(nullptr));
    EXPECT_EQ(tree.getCount(), 4);
}

TEST(CmBTree, EqualElementsAreAllKeptAndRemovedOneAtATime)
{
    ProbeSet probes;
    CmBTree tree;
    CmValueProbe* first = probes.make(5);
    CmValueProbe* second = probes.make(5);
    for (int k : {1, 9, 3})
        tree.add(probes.make(k));
    tree.add(first);
    tree.add(second);
    EXPECT_EQ(keysOf(tree), (std::vector<int>{1, 3, 5, 5, 9}));
    EXPECT_EQ(tree.countEqual(first), 2);
    // The probe asked for was never inserted; equality goes by key, not by address.
    EXPECT_TRUE(tree.containsEqual(probes.make(5)));
    // One call takes out one element, even though two are equal to the argument. The checks look
    // at the number left, not at which twin went.
    EXPECT_TRUE(tree.remove(second));
    EXPECT_EQ(tree.countEqual(first), 1);
    EXPECT_EQ(tree.getCount(), 4);
    checkTree(tree);

    // Many equal elements: every one stays reachable by its own position.
    CmBTree many;
    std::vector<CmValueProbe*> twins;
    for (int i = 0; i < 20; i++)
    {
        twins.push_back(probes.make(7));
        many.add(twins.back());
    }
    checkTree(many);
    EXPECT_EQ(many.countEqual(twins[0]), 20);
    // Each goes behind its equals and a split never reorders them: the walk
    // gives them in insertion order.
    EXPECT_EQ(elementsOf(many), std::vector<CmObject*>(twins.begin(), twins.end()));
    for (CmValueProbe* twin : twins)
    {
        // Walk to this very object and remove it through the iterator.
        std::unique_ptr<CmIterator> it(many.newIterator());
        // Compare addresses, since all twins have the same key and remove() could not single one
        // out. Twins leave in the order they arrived, so the one sought stands first in the walk.
        while (!it->isDone() && it->current() != twin)
            it->next();
        ASSERT_FALSE(it->isDone());
        ASSERT_TRUE(many.removeAtIterator(*it));
        EXPECT_FALSE(many.contains(twin));
        checkTree(many);
    }
    EXPECT_TRUE(many.isEmpty());
}

TEST(CmBTree, EqualElementsKeepTheirArrivalOrderThroughSplitsAndRebalancing)
{
    // A model of the walk: a new element goes behind every element with a
    // key not greater than its own; removal takes out that very object.
    ProbeSet probes;
    for (int32_t order : {3, 4})
    {
        SCOPED_TRACE(order);
        // The seeds are 21 for order 3 and 28 for order 4.
        std::mt19937 random{unsigned(order) * 7u};
        CmBTree tree(order);
        std::vector<CmObject*> model;
        for (int step = 0; step < 400; step++)
        {
            // Below eight elements it must insert, so the removal branch never takes a remainder
            // by zero. Above that, about two steps in three insert, and the tree keeps growing
            // while it is rebalanced.
            if (model.size() < 8 || random() % 3 != 0)
            {
                CmValueProbe* probe = probes.make(int(random() % 4));
                // Find the first strictly greater key. With model keys 0, 1, 1, 3 a new 1 goes to
                // index 3, behind both of its equals and before the 3.
                auto at = std::find_if(model.begin(), model.end(),
                                       [&](CmObject* e) { return static_cast<CmValueProbe*>(e)->key > probe->key; });
                model.insert(at, probe);
                tree.add(probe);
            }
            else
            {
                // The same index names the same object in tree and model, because the two walks
                // were found equal after the step before.
                const size_t index = random() % model.size();
                ASSERT_TRUE(tree.removeAt(int32_t(index)));
                model.erase(model.begin() + std::ptrdiff_t(index));
            }
            // Comparing objects after each step, not just keys, catches two swapped equals at the
            // step that swapped them.
            ASSERT_EQ(elementsOf(tree), model) << "step " << step;
        }
        checkTree(tree);
    }
}

TEST(CmBTree, OwnedRemovalReleasesAndEmptyingSparesElementsHeldElsewhere)
{
    const int before = CmValueProbe::alive;
    {
        CmBTree tree;
        tree.setOwnership(CmContainer::kOwned);
        // A new probe is born with one reference, which an owning tree takes over on add without
        // raising the count.
        CmValueProbe* held = new CmValueProbe(2);
        for (int k : {1, 3, 4})
            tree.add(new CmValueProbe(k));
        tree.add(held);
        held->incrementRefCount();  // someone else holds it too

        CmValueProbe* one = static_cast<CmValueProbe*>(tree.at(0));
        // The extra reference keeps the object alive through the removal; without it, the count
        // below would be read from a deleted object.
        one->incrementRefCount();
        EXPECT_TRUE(tree.removeAt(0));
        EXPECT_EQ(one->getRefCount(), 1);
        one->decrementRefCount();

        // Keys 3 and 4 had only the tree's reference and die here. held goes from 2 to 1 and is
        // the one probe left above the starting number.
        tree.removeAll();
        EXPECT_EQ(held->getRefCount(), 1);  // alive, one reference less
        EXPECT_EQ(CmValueProbe::alive, before + 1);
        EXPECT_EQ(tree.getRoot(), nullptr);
        held->decrementRefCount();

        // Mode 2 takes a reference on insertion and the destructor drops it.
        CmValueProbe* shared = new CmValueProbe(8);
        {
            CmBTree sharing;
            sharing.setOwnership(CmContainer::kShared);
            sharing.add(shared);
            EXPECT_EQ(shared->getRefCount(), 2);
        }
        EXPECT_EQ(shared->getRefCount(), 1);
        shared->decrementRefCount();
    }
    EXPECT_EQ(CmValueProbe::alive, before);
}

TEST(CmBTree, CopiesKeepOrderAndModeAndIteratorsWalkBothWays)
{
    const int before = CmValueProbe::alive;
    {
        CmBTree owner(5);
        owner.setOwnership(CmContainer::kOwned);
        // Six elements exceed the four that a node of order 5 can hold, so the clone has to
        // reproduce child nodes and not just a root.
        for (int k : {8, 3, 5, 1, 9, 2})
            owner.add(new CmValueProbe(k));
        std::unique_ptr<CmObject> clone(owner.clone());
        const CmBTree& copy = static_cast<const CmBTree&>(*clone);
        EXPECT_EQ(copy.getOrder(), 5);
        EXPECT_EQ(copy.getOwnership(), CmContainer::kOwned);
        EXPECT_EQ(keysOf(copy), (std::vector<int>{1, 2, 3, 5, 8, 9}));
        // An owning tree is copied by cloning its elements, so the copy holds equal keys in
        // different objects.
        EXPECT_NE(copy.at(0), owner.at(0));

        CmArray unsorted;
        ProbeSet probes;
        for (int k : {4, 2, 6})
            unsorted.add(probes.make(k));
        // The array is walked in its own order, 4, 2, 6, and the tree sorts on insertion. With no
        // order given, it falls back to 3.
        CmBTree fromArray(static_cast<const CmContainer&>(unsorted));
        EXPECT_EQ(fromArray.getOrder(), 3);
        EXPECT_EQ(keysOf(fromArray), (std::vector<int>{2, 4, 6}));

        std::unique_ptr<CmIterator> it(fromArray.newIterator());
        // previous() answers the element it stands on and then steps back. From the first element
        // that ends the walk, and a finished iterator answers null instead of starting over.
        EXPECT_EQ(it->previous(), fromArray.at(0));
        EXPECT_TRUE(it->isDone());
        EXPECT_EQ(it->next(), nullptr);
        CmBTree empty;
        std::unique_ptr<CmIterator> none(empty.newIterator());
        // last() returns the iterator, so calls can be chained, and on an empty tree it must leave
        // it done.
        EXPECT_TRUE(none->last()->isDone());
    }
    EXPECT_EQ(CmValueProbe::alive, before);
}

TEST(CmBTreeDictionary, PutLooksUpAndReplacesByKey)
{
    ProbeSet probes;
    CmBTreeDictionary dictionary;
    auto k = probes.make({3, 1, 2});
    auto v = probes.make({30, 10, 20});
    for (int i = 0; i < 3; i++)
        EXPECT_TRUE(dictionary.put(k[size_t(i)], v[size_t(i)]));
    CmValueProbe* sameKey = probes.make(2);
    // put refuses a key that is already there: the stored key and value both stay. Changing a
    // value takes replaceValue.
    EXPECT_FALSE(dictionary.put(sameKey, probes.make(99)));
    EXPECT_EQ(dictionary.getValue(sameKey), v[2]);
    EXPECT_EQ(dictionary.findEqual(sameKey), k[2]);  // the stored key object
    EXPECT_EQ(dictionary.findAssociation(sameKey)->getValue(), v[2]);
    EXPECT_EQ(dictionary.countEqual(sameKey), 1);
    EXPECT_EQ(dictionary.getValue(probes.make(7)), nullptr);
    EXPECT_EQ(dictionary.findAssociation(nullptr), nullptr);

    // Pairs in key order.
    std::vector<int> keys;
    // The elements of the tree are pairs, so the key has to be reached through the association.
    for (CmObject* pair : elementsOf(dictionary))
        keys.push_back(static_cast<CmValueProbe*>(static_cast<CmAssociation*>(pair)->getKey())->key);
    EXPECT_EQ(keys, (std::vector<int>{1, 2, 3}));

    CmValueProbe* replacement = probes.make(21);
    // sameKey only locates the pair; the new value is then found under the stored key as well.
    EXPECT_TRUE(dictionary.replaceValue(sameKey, replacement));
    EXPECT_EQ(dictionary.getValue(k[2]), replacement);
    EXPECT_FALSE(dictionary.replaceValue(probes.make(7), replacement));

    EXPECT_FALSE(dictionary.add(probes.make(4)));  // not a pair
    CmAssociation* duplicate = new CmAssociation(probes.make(1), nullptr);
    EXPECT_FALSE(dictionary.add(duplicate));
    // A refused pair still belongs to the caller, who has to release it.
    duplicate->release();
    EXPECT_EQ(dictionary.getCount(), 3);
}

TEST(CmBTreeDictionary, ClassRecordChain)
{
    FClassRegistry* registry = FClassRegistry::getInstance();
    const FClassRecord* record = registry->findClass("CmBTreeDictionary");
    ASSERT_NE(record, nullptr);
    for (const char* name : {"CmBTreeDictionary", "CmBTree", "CmContainer", "CmObject"})
        EXPECT_TRUE(record->isKindOf(name)) << name;
    EXPECT_FALSE(record->isKindOf("CmArray"));
    // CmContainer appears in the class chain, yet it cannot be created by name and gives null.
    EXPECT_EQ(registry->createInstance("CmContainer"), nullptr);

    CmObject* created = registry->createInstance("CmBTreeDictionary");
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(created->isKindOf("CmBTree"));
    EXPECT_FALSE(created->isKindOf("CmArray"));
    EXPECT_EQ(static_cast<CmBTree*>(created)->getOrder(), 3);
    created->release();
    CmObject* tree = registry->createInstance("CmBTree");
    EXPECT_TRUE(tree->isClass("CmBTree"));
    tree->release();
}

}  // namespace

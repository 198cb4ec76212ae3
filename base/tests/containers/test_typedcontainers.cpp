/*
 * Tests the typed array, its sorted variant and the B-tree through their common container
 * interface. Two helpers read a container forwards or backwards through its iterator, and many
 * tests compare that reading with an expected list. A miss is answered with a pointer to the
 * container's default value, so the tests compare addresses. For the tree, one checker visits the
 * nodes, verifies the structure and then holds the in-order values against both iterator
 * directions; tests call it after insertions and removals. Records with a key and a tag make equal
 * elements distinguishable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/containers/arrays/cmtarray.h"
#include "base/containers/trees/cmtbtree.h"
#include "base/containers/arrays/cmtorderedarray.h"

namespace
{

template<class T>
std::vector<T> walk(const CmTContainer<T>& container)
{
    std::vector<T> values;
    std::unique_ptr<CmTIterator<T>> it(container.newIterator());
    // next returns the current element and then advances, so the end must be checked before each
    // call: past it the default value would be collected.
    while (!it->isDone())
        values.push_back(*it->next());
    return values;
}

template<class T>
std::vector<T> walkBackwards(const CmTContainer<T>& container)
{
    std::vector<T> values;
    std::unique_ptr<CmTIterator<T>> it(container.newIterator());
    // A new iterator starts at the front. On an empty container last leaves it done, and the loop
    // does not run.
    it->last();
    while (!it->isDone())
        values.push_back(*it->previous());
    return values;
}

// ---------------------------------------------------------------------------
// CmTArray and CmTOrderedArray

TEST(CmTArray, GrowsByTheStepAndAFixedArrayRefusesWhenFull)
{
    CmTArray<long> growing(2, 3);
    for (long v = 1; v <= 6; v++)
        EXPECT_TRUE(growing.add(v));
    EXPECT_EQ(growing.getCount(), 6);
    EXPECT_EQ(growing.getSize(), 8);  // 2, then 5, then 8
    EXPECT_EQ(walk(growing), (std::vector<long>{1, 2, 3, 4, 5, 6}));

    CmTArray<long> fixed(2, 0);
    EXPECT_TRUE(fixed.add(1));
    EXPECT_TRUE(fixed.add(2));
    EXPECT_FALSE(fixed.add(3));
    EXPECT_EQ(walk(fixed), (std::vector<long>{1, 2}));

    CmTArray<long> empty(0, 0);
    EXPECT_FALSE(empty.add(1));
    EXPECT_EQ(empty.getSize(), 0);
    EXPECT_TRUE(empty.isEmpty());
}

TEST(CmTArray, CapacityChangesKeepTheLeadingElements)
{
    CmTArray<std::string> array(4, 0);
    for (const char* s : {"a", "b", "c", "d"})
        array.add(s);
    // Shrinking succeeds although c and d are lost, and growing to 5 afterwards does not bring
    // them back.
    EXPECT_TRUE(array.setCapacity(2));
    EXPECT_EQ(walk(array), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(array.setCapacity(5));
    EXPECT_EQ(array.getSize(), 5);
    EXPECT_EQ(array.getCount(), 2);
    EXPECT_TRUE(array.setCapacity(0));
    EXPECT_EQ(array.getSize(), 0);
    EXPECT_TRUE(array.isEmpty());
    EXPECT_FALSE(array.add("e"));  // fixed size and no room

    CmTArray<std::string> copy(4, 3);
    copy.add("x");
    copy.add("y");
    CmTArray<std::string> twin(copy);
    EXPECT_EQ(twin.getSize(), 4);
    EXPECT_EQ(twin.getGrowthStep(), 3);
    EXPECT_EQ(walk(twin), walk(copy));
    EXPECT_NE(twin.at(0), copy.at(0));  // its own block
}

TEST(CmTArray, MissesAnswerTheDefaultValue)
{
    CmTArray<long> array(4, 4);
    array.add(7);
    array.add(9);
    // The address tells a miss from a hit, since a stored 0 would have the same value.
    const long* missing = array.getDefaultValue();
    EXPECT_EQ(*missing, 0);
    EXPECT_EQ(array.at(-1), missing);
    EXPECT_EQ(array.at(2), missing);
    EXPECT_EQ(array.find(8), missing);
    EXPECT_EQ(*array.at(1), 9);
    EXPECT_EQ(array.find(9), array.at(1));
    EXPECT_EQ(walkBackwards(array), (std::vector<long>{9, 7}));

    std::unique_ptr<CmTIterator<long>> it(array.newIterator());
    it->last();
    it->previous();
    // The second step back from the last of two elements runs off the front, and from there
    // neither previous nor next yields an element.
    it->previous();
    EXPECT_TRUE(it->isDone());
    EXPECT_EQ(it->current(), missing);
    EXPECT_EQ(it->previous(), missing);  // no move once done
    EXPECT_EQ(it->next(), missing);

    CmTArray<long> none;
    std::unique_ptr<CmTIterator<long>> empty(none.newIterator());
    empty->last();
    EXPECT_TRUE(empty->isDone());
    EXPECT_EQ(empty->next(), none.getDefaultValue());
    EXPECT_EQ(empty->current(), none.getDefaultValue());
}

TEST(CmTArray, RemovalByValueIndexAndIterator)
{
    CmTArray<long> array(3, 0);
    for (long v : {7, 3, 7})
        array.add(v);
    std::unique_ptr<CmTIterator<long>> it(array.newIterator());
    it->next();
    it->next();
    ASSERT_EQ(*it->current(), 7);
    // Removes the first element equal to the iterator's value, not its own.
    EXPECT_TRUE(array.removeAtIterator(*it));
    EXPECT_EQ(walk(array), (std::vector<long>{3, 7}));

    EXPECT_FALSE(array.remove(5));
    EXPECT_FALSE(array.removeAt(2));
    EXPECT_FALSE(array.removeAt(-1));
    EXPECT_EQ(array.count(7), 1);
    EXPECT_TRUE(array.contains(3));
    EXPECT_TRUE(array.removeAt(0));
    EXPECT_EQ(walk(array), (std::vector<long>{7}));
    array.removeAll();
    EXPECT_TRUE(array.isEmpty());
    EXPECT_EQ(array.getSize(), 3);  // block and capacity stay
    EXPECT_FALSE(array.remove(7));
}

TEST(CmTOrderedArray, KeepsValuesSortedWithEqualsAfterTheirPeers)
{
    CmTOrderedArray<long> array(0, 2);
    for (long v : {5, 3, 5, 1})
        EXPECT_TRUE(array.add(v));
    EXPECT_EQ(walk(array), (std::vector<long>{1, 3, 5, 5}));
    EXPECT_EQ(array.find(5), array.at(2));
    EXPECT_EQ(array.find(4), array.getDefaultValue());
    EXPECT_TRUE(array.contains(1));
    EXPECT_FALSE(array.contains(2));
    EXPECT_EQ(array.count(5), 2);

    struct Case
    {
        long value;
        int32_t index;
    };
    // The array holds 1, 3, 5, 5. A value already present goes behind its equals, so 5 gets index
    // 4, while 2 goes before the 3 at index 1.
    for (Case c : {Case{0, 0}, Case{1, 1}, Case{2, 1}, Case{3, 2}, Case{5, 4}, Case{9, 4}})
        EXPECT_EQ(array.insertionIndex(c.value), c.index) << c.value;

    CmTOrderedArray<long> fixed(1, 0);
    EXPECT_TRUE(fixed.add(2));
    EXPECT_FALSE(fixed.add(1));
    std::unique_ptr<CmTContainer<long>> fresh(array.createEmpty());
    EXPECT_TRUE(fresh->isEmpty());
    CmTArray<long> unsorted;
    unsorted.addAll(array);
    CmTOrderedArray<long> resorted;
    for (long v : {4, 0})
        resorted.add(v);
    // The incoming 1, 3, 5, 5 are filed among 0 and 4, not appended behind them.
    resorted.addAll(unsorted);
    EXPECT_EQ(walk(resorted), (std::vector<long>{0, 1, 3, 4, 5, 5}));
}

// Equal by key; the tag tells the records apart, so the tests can see which
// one a search meets and that equal keys keep their insertion order.
struct Keyed
{
    int key = 0;
    int tag = 0;
    bool operator==(const Keyed& other) const { return key == other.key; }
    bool operator<(const Keyed& other) const { return key < other.key; }
};

TEST(CmTOrderedArray, LookupsFindTheFirstOfManyEqualKeys)
{
    std::mt19937 random(7);
    CmTOrderedArray<Keyed> array(0, 16);
    std::vector<int> tagsOfKey3;
    for (int tag = 0; tag < 200; tag++)
    {
        // Six keys over 200 records give long runs of equals, and the rising tag records the order
        // of insertion.
        Keyed k{int(random() % 6), tag};
        if (k.key == 3)
            tagsOfKey3.push_back(tag);
        array.add(k);
    }
    std::vector<Keyed> values = walk(array);
    for (size_t i = 1; i < values.size(); i++)
        ASSERT_FALSE(values[i] < values[i - 1]) << i;
    std::vector<int> seen;
    for (const Keyed& k : values)
        if (k.key == 3)
            seen.push_back(k.tag);
    EXPECT_EQ(seen, tagsOfKey3);
    // The tag -1 occurs in no record and plays no part in the comparison, so the tag found
    // identifies the record met.
    EXPECT_EQ(array.find(Keyed{3, -1})->tag, tagsOfKey3.front());
    EXPECT_EQ(array.count(Keyed{3, -1}), int32_t(tagsOfKey3.size()));
}

// ---------------------------------------------------------------------------
// CmTBTree

// Checks every structural rule of the tree and returns the in-order values.
template<class T>
std::vector<T> checkTree(const CmTBTree<T>& tree)
{
    using Node = typename CmTBTree<T>::Node;
    const int32_t m = tree.getOrder();
    // The least number of elements outside the root is half the order rounded up, less one: 1 for
    // orders 3 and 4, 2 for 5 and 6, 3 for 7.
    const int32_t minimum = (m % 2) ? m / 2 : m / 2 - 1;
    std::vector<T> values;
    int leafDepth = -1;
    // The checks sit in a void method because the ASSERT macros return without a value, which
    // checkTree itself could not do. A failed one leaves only the current visit; its callers carry
    // on.
    struct Walker
    {
        int32_t m, minimum;
        std::vector<T>& values;
        int& leafDepth;
        void visit(const Node* node, const Node* parent, int depth)
        {
            ASSERT_EQ(node->parent, parent);
            ASSERT_LE(node->count, m - 1);
            // The root may fall below the minimum but not to zero, because an empty tree has no
            // root at all.
            if (parent)
                ASSERT_GE(node->count, minimum);
            else
                ASSERT_GE(node->count, 1);
            const bool leaf = node->children[0] == nullptr;
            // A node has either no children or one more than its elements, so the loop runs up to
            // and including count.
            for (int32_t i = 0; i <= node->count; i++)
                ASSERT_EQ(node->children[i] == nullptr, leaf) << "child " << i;
            // Slots run up to index m, one more than a legal node of m children needs, and those
            // not in use must be null.
            for (int32_t i = node->count + 1; i <= m; i++)
                ASSERT_EQ(node->children[i], nullptr);
            if (leaf)
            {
                // The first leaf reached sets the depth that all later ones must match.
                if (leafDepth < 0)
                    leafDepth = depth;
                ASSERT_EQ(depth, leafDepth);
            }
            // Child i holds what sorts before element i, and the last child follows after the
            // loop, which yields the values in order.
            for (int32_t i = 0; i < node->count; i++)
            {
                if (!leaf)
                    visit(node->children[i], node, depth + 1);
                values.push_back(node->elements[i]);
            }
            if (!leaf)
                visit(node->children[node->count], node, depth + 1);
        }
    } walker{m, minimum, values, leafDepth};
    if (tree.getRoot())
        walker.visit(tree.getRoot(), nullptr, 1);
    else
        EXPECT_TRUE(tree.isEmpty());
    EXPECT_EQ(int32_t(values.size()), tree.getCount());
    for (size_t i = 1; i < values.size(); i++)
        EXPECT_FALSE(values[i] < values[i - 1]) << "out of order at " << i;
    // For Keyed this compares keys alone, so the order among equal records is not checked here.
    EXPECT_EQ(walk(tree), values);
    std::vector<T> backwards = walkBackwards(tree);
    std::reverse(backwards.begin(), backwards.end());
    EXPECT_EQ(backwards, values);
    return values;
}

TEST(CmTBTree, EmptyTreeAnswersMisses)
{
    CmTBTree<long> tree(0);
    // Orders below 3 are raised to 3.
    EXPECT_EQ(tree.getOrder(), 3);
    EXPECT_EQ(CmTBTree<long>(2).getOrder(), 3);
    EXPECT_EQ(tree.find(1), tree.getDefaultValue());
    EXPECT_EQ(tree.at(0), tree.getDefaultValue());
    EXPECT_FALSE(tree.remove(1));
    EXPECT_FALSE(tree.removeAt(0));
    EXPECT_FALSE(tree.contains(1));
    EXPECT_EQ(tree.getDepth(), 0);
    std::unique_ptr<CmTIterator<long>> it(tree.newIterator());
    EXPECT_TRUE(it->isDone());
    EXPECT_EQ(it->next(), tree.getDefaultValue());
    EXPECT_FALSE(tree.removeAtIterator(*it));
    std::unique_ptr<CmTContainer<long>> fresh(tree.createEmpty());
    EXPECT_EQ(static_cast<CmTBTree<long>*>(fresh.get())->getOrder(), 3);
}

TEST(CmTBTree, AscendingInsertionOfSevenGivesDepthThreeAndAnyRemovalOrderEmptiesIt)
{
    // A tree of order 3 and depth 3 has at least seven nodes, so seven values leave one in each: 4
    // in the root, 2 and 6 below it, the rest in leaves. Each leaf is thus already at its minimum,
    // and the third list begins with the inner values.
    const std::vector<std::vector<long>> removalOrders = {
        {1, 2, 3, 4, 5, 6, 7}, {7, 6, 5, 4, 3, 2, 1}, {4, 2, 6, 1, 3, 5, 7}, {3, 7, 1, 5, 4, 6, 2}};
    for (const auto& order : removalOrders)
    {
        CmTBTree<long> tree(3);
        for (long v = 1; v <= 7; v++)
            tree.add(v);
        EXPECT_EQ(tree.getDepth(), 3);
        EXPECT_EQ(checkTree(tree), (std::vector<long>{1, 2, 3, 4, 5, 6, 7}));
        for (long v : order)
        {
            SCOPED_TRACE(v);
            EXPECT_TRUE(tree.remove(v));
            EXPECT_FALSE(tree.contains(v));
            checkTree(tree);
        }
        EXPECT_EQ(tree.getRoot(), nullptr);
        EXPECT_EQ(tree.getCount(), 0);
    }
}

TEST(CmTBTree, OrderFourSplitsAtTheFourthElement)
{
    CmTBTree<long> tree(4);
    for (long v : {10, 20, 30})
        tree.add(v);
    EXPECT_EQ(tree.getDepth(), 1);
    tree.add(40);
    ASSERT_EQ(tree.getDepth(), 2);
    const auto* root = tree.getRoot();
    ASSERT_EQ(root->count, 1);
    // Three elements fill a node of order 4. With 40 it overflows, and 30, at index 2 of the four,
    // moves up, leaving 10 and 20 on the left and 40 on the right.
    EXPECT_EQ(root->elements[0], 30);
    EXPECT_EQ(root->children[0]->count, 2);
    EXPECT_EQ(root->children[1]->count, 1);
    checkTree(tree);
}

// Inserts and removes at random against a sorted reference, with few distinct
// keys so that many values are equal, for several orders.
TEST(CmTBTree, RandomInsertionAndRemovalStaysSortedAndBalanced)
{
    // Odd and even orders differ in the minimum and in how evenly a node splits.
    for (int32_t order : {3, 4, 5, 6, 7})
    {
        SCOPED_TRACE(order);
        std::mt19937 random(order);
        CmTBTree<Keyed> tree(order);
        std::multiset<int> reference;
        for (int step = 0; step < 3000; step++)
        {
            const int key = int(random() % 12);
            // On average two steps in three insert, so the tree keeps growing while removals still
            // go on.
            if (random() % 3 != 0)
            {
                EXPECT_TRUE(tree.add(Keyed{key, step}));
                reference.insert(key);
            }
            else
            {
                auto found = reference.find(key);
                EXPECT_EQ(tree.remove(Keyed{key, -1}), found != reference.end());
                // Erasing through the iterator takes out one entry; erasing by key would take out
                // every equal one.
                if (found != reference.end())
                    reference.erase(found);
            }
            // The full check goes through the whole tree several times, so it runs only at every
            // 150th step and at the last.
            if (step % 150 == 0 || step == 2999)
            {
                std::vector<Keyed> values = checkTree(tree);
                std::vector<int> keys;
                for (const Keyed& k : values)
                    keys.push_back(k.key);
                ASSERT_EQ(keys, std::vector<int>(reference.begin(), reference.end()));
                for (int k = 0; k < 12; k++)
                    ASSERT_EQ(tree.count(Keyed{k, -1}), int32_t(reference.count(k)));
            }
        }
        // The modulus is never 0, because the loop ends as soon as the tree is empty.
        while (!tree.isEmpty())
            ASSERT_TRUE(tree.removeAt(int32_t(random() % uint32_t(tree.getCount()))));
        checkTree(tree);
    }
}

TEST(CmTBTree, IterationIsSortedWhateverTheInsertionOrder)
{
    std::vector<long> values(200);
    for (size_t i = 0; i < values.size(); i++)
        values[i] = long(i % 8);  // every value 25 times
    std::vector<long> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    std::mt19937 random(42);
    // Round 0 inserts 0 to 7 over and over, round 1 the reverse, and the other eight a random mix.
    for (int round = 0; round < 10; round++)
    {
        if (round == 1)
            std::reverse(values.begin(), values.end());
        else if (round > 1)
            std::shuffle(values.begin(), values.end(), random);
        CmTBTree<long> tree;
        for (long v : values)
            tree.add(v);
        EXPECT_EQ(walk(tree), sorted);
        EXPECT_EQ(checkTree(tree), sorted);
        for (long v = 0; v < 8; v++)
            ASSERT_EQ(tree.count(v), 25);
    }
}

TEST(CmTBTree, RemovalByIndexAndIterator)
{
    CmTBTree<Keyed> tree;
    for (int tag = 0; tag < 5; tag++)
        tree.add(Keyed{tag, tag});
    tree.add(Keyed{2, 100});
    // In order: 0 1 2 2' 3 4; the search meets one of the equal 2s first.
    EXPECT_TRUE(tree.removeAt(3));
    checkTree(tree);
    EXPECT_EQ(tree.count(Keyed{2, -1}), 1);
    EXPECT_FALSE(tree.removeAt(5));
    EXPECT_FALSE(tree.removeAt(-1));
    EXPECT_EQ(tree.at(4)->key, 4);
    EXPECT_EQ(tree.at(5), tree.getDefaultValue());

    tree.add(Keyed{2, 200});
    const Keyed* first = tree.find(Keyed{2, -1});
    // The tag is copied now because the removal below may leave the pointer invalid.
    const int firstTag = first->tag;
    std::unique_ptr<CmTIterator<Keyed>> it(tree.newIterator());
    while (!it->isDone() && it->current()->key != 2)
        it->next();
    it->next();  // onto the second 2
    ASSERT_EQ(it->current()->key, 2);
    EXPECT_TRUE(tree.removeAtIterator(*it));
    std::vector<Keyed> left = checkTree(tree);
    // The element the search met first is the one that went.
    for (const Keyed& k : left)
        EXPECT_NE(k.tag, firstTag);
    tree.removeAll();
    EXPECT_EQ(tree.getRoot(), nullptr);
    EXPECT_TRUE(tree.isEmpty());
}

}  // namespace

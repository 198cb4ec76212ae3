/*
 * Checks the two linked list templates, and the dictionary and stack, mostly by comparing whole
 * walks with expected vectors. walk and walkBackwards drive a new iterator through the
 * CmTContainer interface, while fill builds the contents through add. The typed cases run once for
 * CmTLinkedList<int> and once for CmTDLinkedList<int>; the plain cases after them cover pointer
 * and string elements, prepending, repeated keys and stack order. Many checks compare addresses
 * instead of values, so that a miss, the default value and an equal stored value can be told
 * apart.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/containers/dictionaries/cmtdictionary.h"
#include "base/containers/lists/cmtdlinkedlist.h"
#include "base/containers/lists/cmtlinkedlist.h"
#include "base/containers/queues/cmtstack.h"
#include "base/text/fstring.h"

namespace
{

// The caller owns the iterator, hence the unique_ptr. next answers the element it stands on and
// then moves on, so isDone must be asked before each call: past the end next answers the default
// value, which would be collected as if it were stored.
template<class T>
std::vector<T> walk(const CmTContainer<T>& container)
{
    std::vector<T> values;
    std::unique_ptr<CmTIterator<T>> it(container.newIterator());
    while (!it->isDone())
        values.push_back(*it->next());
    return values;
}

template<class T>
std::vector<T> walkBackwards(const CmTContainer<T>& container)
{
    std::vector<T> values;
    std::unique_ptr<CmTIterator<T>> it(container.newIterator());
    // A new iterator stands on the first element. Without this step previous would answer that one
    // element and be done.
    it->last();
    while (!it->isDone())
        values.push_back(*it->previous());
    return values;
}

template<class List>
void fill(List& list, std::initializer_list<int> values)
{
    for (int v : values)
        list.add(v);
}

// Both list kinds share every CmTContainer operation; the typed test runs the
// common contract on each.
template<class List>
class TypedListTest : public ::testing::Test
{
};
using ListKinds = ::testing::Types<CmTLinkedList<int>, CmTDLinkedList<int>>;
TYPED_TEST_SUITE(TypedListTest, ListKinds);

// A miss is recognised by address: at, find and the iterator answer the very pointer that
// getDefaultValue gives. With three elements the valid indices are 0 to 2, so -1 and 3 are the
// nearest misses on either side.
TYPED_TEST(TypedListTest, MissesAnswerTheDefaultValueAndOutOfRangeChangesNothing)
{
    TypeParam list;
    fill(list, {4, 5, 6});
    const int* missing = list.getDefaultValue();
    EXPECT_EQ(list.at(-1), missing);
    EXPECT_EQ(list.at(3), missing);
    EXPECT_EQ(list.find(9), missing);  // not null, unlike the root
    EXPECT_EQ(*list.at(1), 5);
    // Equal pointers show that find answers the stored element itself, not a copy of it.
    EXPECT_EQ(list.find(6), list.at(2));
    EXPECT_FALSE(list.removeAt(-1));
    EXPECT_FALSE(list.removeAt(3));
    EXPECT_FALSE(list.remove(9));
    EXPECT_EQ(walk(list), (std::vector<int>{4, 5, 6}));

    std::unique_ptr<CmTIterator<int>> it(list.newIterator());
    it->last();
    EXPECT_EQ(*it->next(), 6);
    EXPECT_TRUE(it->isDone());
    EXPECT_EQ(it->next(), missing);
    EXPECT_EQ(it->current(), missing);
    // Once done, the iterator does not step back onto the last element; going backwards needs a
    // new last().
    EXPECT_EQ(it->previous(), missing);

    TypeParam empty;
    // There is nothing to take, so both calls answer 0. For an int list that looks like a stored
    // 0, so only isEmpty or getCount tells the two apart.
    EXPECT_EQ(empty.takeFirst(), 0);
    EXPECT_EQ(empty.takeLast(), 0);
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.getHead(), nullptr);
    EXPECT_EQ(empty.getTail(), nullptr);
}

TYPED_TEST(TypedListTest, RemovalTakesTheFirstEqualValue)
{
    // The iterator stands on the second 7, but removal is by value.
    TypeParam list;
    fill(list, {7, 3, 7});
    std::unique_ptr<CmTIterator<int>> it(list.newIterator());
    it->last();
    ASSERT_EQ(*it->current(), 7);
    EXPECT_TRUE(list.removeAtIterator(*it));
    // The 7 at index 0 went, leaving 3, 7. Removing the node under the iterator would have left 7,
    // 3.
    EXPECT_EQ(walk(list), (std::vector<int>{3, 7}));
    EXPECT_EQ(walkBackwards(list), (std::vector<int>{7, 3}));

    TypeParam counted;
    fill(counted, {1, 2, 1, 1});
    EXPECT_EQ(counted.count(1), 3);
    EXPECT_TRUE(counted.contains(2));
    EXPECT_TRUE(counted.remove(1));
    EXPECT_EQ(walk(counted), (std::vector<int>{2, 1, 1}));
}

TYPED_TEST(TypedListTest, RemovingAtEitherEndKeepsHeadAndTailRight)
{
    TypeParam list;
    fill(list, {1, 2, 3});
    EXPECT_TRUE(list.removeAt(2));
    // An ASSERT, because the next line dereferences the head.
    ASSERT_EQ(list.getCount(), 2);
    // With two nodes left, the head's successor has to be the tail. A tail still pointing at the
    // removed 3 would make the add below link behind a node that is gone.
    EXPECT_EQ(list.getTail(), list.getHead()->next);
    EXPECT_EQ(list.getTail()->next, nullptr);
    list.add(4);  // links after the new tail
    EXPECT_EQ(walk(list), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(walkBackwards(list), (std::vector<int>{4, 2, 1}));

    // From 1, 2, 4 this takes the 2 in the middle, then the head 1, so that 4 is left as both
    // ends.
    EXPECT_TRUE(list.removeAt(1));
    EXPECT_TRUE(list.removeAt(0));
    EXPECT_EQ(list.getHead(), list.getTail());
    EXPECT_EQ(list.takeLast(), 4);
    EXPECT_EQ(list.getHead(), nullptr);
    EXPECT_EQ(list.getTail(), nullptr);
    // Adding to an emptied list shows that both ends were reset and that the new node becomes head
    // and tail.
    list.add(5);
    EXPECT_EQ(walk(list), (std::vector<int>{5}));
    EXPECT_EQ(list.takeFirst(), 5);
    EXPECT_TRUE(list.isEmpty());
}

TYPED_TEST(TypedListTest, CopiesAndCreateEmptyMakeIndependentPlainLists)
{
    TypeParam list;
    fill(list, {1, 2, 3, 4, 5});
    TypeParam copy(list);
    EXPECT_EQ(copy.getCount(), 5);
    EXPECT_EQ(walk(copy), walk(list));
    // The original must keep its five elements, which shows that the two lists share no nodes.
    copy.removeAt(0);
    EXPECT_EQ(list.getCount(), 5);

    std::unique_ptr<CmTContainer<int>> empty(list.createEmpty());
    EXPECT_TRUE(empty->isEmpty());
    // The result comes back as the base type; the cast checks that it is the same list kind as its
    // source.
    EXPECT_NE(dynamic_cast<TypeParam*>(empty.get()), nullptr);
    empty->addAll(list);
    EXPECT_EQ(walk(*empty), walk(list));

    list.removeAll();
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.getHead(), nullptr);
    EXPECT_EQ(walk(copy), (std::vector<int>{2, 3, 4, 5}));
}

// ---------------------------------------------------------------------------

TEST(CmTLinkedList, AcceptsNullPointersAndNeverOwnsThem)
{
    int a = 1;
    CmTLinkedList<int*> list;
    EXPECT_TRUE(list.add(nullptr));
    EXPECT_TRUE(list.add(&a));
    EXPECT_EQ(list.getCount(), 2);
    // The default value is also null, so a found null is the stored one.
    EXPECT_EQ(list.find(nullptr), list.at(0));
    // find answers the address of the slot holding the pointer, so two nulls of equal value still
    // differ here.
    EXPECT_NE(list.find(nullptr), list.getDefaultValue());
    EXPECT_EQ(list.takeLast(), &a);
}

TEST(CmTLinkedList, HoldsStringsByValue)
{
    CmTLinkedList<std::string> list;
    std::string text = "kept";
    list.add(text);
    text = "changed";
    EXPECT_EQ(*list.at(0), "kept");
    EXPECT_EQ(list.takeFirst(), "kept");
}

TEST(CmTDLinkedList, ASingleElementIsBothEnds)
{
    CmTDLinkedList<int> appended;
    appended.add(9);
    EXPECT_EQ(appended.takeLast(), 9);
    EXPECT_TRUE(appended.isEmpty());

    CmTDLinkedList<int> prepended;
    prepended.prepend(9);
    EXPECT_EQ(prepended.getHead(), prepended.getTail());
    {
        // The block ends the iterator before takeFirst removes the node it stands on.
        std::unique_ptr<CmTIterator<int>> it(prepended.newIterator());
        EXPECT_EQ(*it->previous(), 9);
        EXPECT_TRUE(it->isDone());
    }
    EXPECT_EQ(prepended.takeFirst(), 9);
    EXPECT_TRUE(prepended.isEmpty());
}

TEST(CmTDLinkedList, PrependLinksBothWays)
{
    CmTDLinkedList<int> list;
    // Prepending to an empty list must set the tail too, since add(4) links behind it. The list
    // grows as 3, then 3 4, then 2 3 4, then 1 2 3 4.
    list.prepend(3);
    list.add(4);
    list.prepend(2);
    list.prepend(1);
    EXPECT_EQ(walk(list), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(walkBackwards(list), (std::vector<int>{4, 3, 2, 1}));
    EXPECT_EQ(list.getHead()->previous, nullptr);
    EXPECT_TRUE(list.removeAt(2));  // a middle node, unlinked both ways
    EXPECT_EQ(walkBackwards(list), (std::vector<int>{4, 2, 1}));
    EXPECT_EQ(list.takeLast(), 4);
    EXPECT_EQ(list.getTail()->next, nullptr);
    EXPECT_EQ(walkBackwards(list), (std::vector<int>{2, 1}));
}

TEST(CmTDictionary, RepeatedKeysAreKeptAndRemovedFirstFirst)
{
    using Dictionary = CmTDictionary<FString, int>;
    using Pair = Dictionary::Pair;
    Dictionary dictionary;
    dictionary.add(Pair("a", 1));
    dictionary.add(Pair("b", 2));
    dictionary.add(Pair("a", 3));
    EXPECT_EQ(dictionary.getCount(), 3);

    EXPECT_EQ(dictionary.find(Pair("a"))->value, 1);
    // Pairs compare by key alone: both "a" entries count, although neither has the value 99.
    EXPECT_EQ(dictionary.count(Pair("a", 99)), 2);

    EXPECT_TRUE(dictionary.removeKey("a"));
    EXPECT_TRUE(dictionary.containsKey("a"));
    EXPECT_EQ(dictionary.find(Pair("a"))->value, 3);
    EXPECT_TRUE(dictionary.removeKey("a"));
    EXPECT_FALSE(dictionary.containsKey("a"));
    EXPECT_FALSE(dictionary.removeKey("a"));
    EXPECT_TRUE(dictionary.containsKey("b"));
    EXPECT_EQ(dictionary.find(Pair("x")), dictionary.getDefaultValue());

    // createEmpty gives the plain list kind.
    std::unique_ptr<CmTContainer<Pair>> empty(dictionary.createEmpty());
    // Code that fills a createEmpty result therefore cannot use dictionary calls such as removeKey
    // on it.
    EXPECT_EQ(dynamic_cast<Dictionary*>(empty.get()), nullptr);
    EXPECT_NE(dynamic_cast<CmTDLinkedList<Pair>*>(empty.get()), nullptr);
}

TEST(CmTDictionary, FStringKeysFollowTheDefaultCaseFlag)
{
    CmTDictionary<FString, int> dictionary;
    dictionary.add({"Piano", 1});
    EXPECT_FALSE(dictionary.containsKey("PIANO"));
    // The flag is shared by the whole program, so it is saved and put back; left off, it would
    // change key comparisons in later cases. The check in between is an EXPECT, which does not
    // leave the case when it fails.
    const bool saved = FTypes::String::isCaseSensitive();
    FTypes::String::setCaseSensitive(false);
    // The key was added while the flag was on, so the flag is read at the comparison, not when the
    // key is stored.
    EXPECT_TRUE(dictionary.containsKey("PIANO"));
    FTypes::String::setCaseSensitive(saved);
}

TEST(CmTStack, IteratesFromTheTopAndPopsIt)
{
    CmTStack<int> stack;
    stack.push(1);
    stack.push(2);
    stack.push(3);
    // push puts each value at the head, so a forward walk gives the reverse of the push order.
    EXPECT_EQ(walk(stack), (std::vector<int>{3, 2, 1}));
    EXPECT_TRUE(stack.pop());
    EXPECT_EQ(walk(stack), (std::vector<int>{2, 1}));
    stack.add(0);  // the list's add still appends at the bottom
    EXPECT_EQ(walk(stack), (std::vector<int>{2, 1, 0}));

    CmTStack<int> single;
    single.push(5);
    EXPECT_EQ(single.getHead(), single.getTail());
    EXPECT_TRUE(single.pop());
    EXPECT_EQ(single.getTail(), nullptr);
    EXPECT_FALSE(single.pop());
    single.push(6);  // a pushed value into an emptied stack is both ends
    EXPECT_EQ(single.getHead(), single.getTail());
}

}  // namespace

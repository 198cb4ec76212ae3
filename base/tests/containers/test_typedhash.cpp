/*
 * Tests a hash table that chains values per bucket, a dictionary of key and value pairs that is
 * hashed in the same way, and an association array searched from front to back. The caller
 * supplies the hash function and must set it before the first add, since without one nothing is
 * taken in or found. Pairs are equal when their keys are, so a lookup needs just a key, and among
 * equal keys the first added is found. The text key type compares characters, not addresses.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/containers/arrays/cmassociationarray.h"
#include "base/containers/dictionaries/cmthashdictionary.h"
#include "base/containers/hash/cmthashtable.h"

namespace
{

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
    it->last();
    while (!it->isDone())
        values.push_back(*it->previous());
    return values;
}

uint32_t byValue(const int* value, uint32_t n)
{
    return uint32_t(*value) % n;
}
// Buckets of tens: 0..9 in bucket 0, 10..19 in bucket 1, ...
uint32_t byTens(const int* value, uint32_t n)
{
    return uint32_t(*value / 10) % n;
}

using TextPair = CmTAssociation<ConstString, ConstString>;
uint32_t byFirstLetter(const TextPair* pair, uint32_t n)
{
    const char* key = pair->key;
    // A null or empty key has no first letter to read and goes to bucket 0.
    return key && *key ? uint32_t(key[0]) % n : 0;
}

TEST(CmTHashTable, WithoutAHashFunctionAcceptsAndFindsNothing)
{
    CmTHashTable<int> table(0);
    EXPECT_EQ(table.getSize(), 1);
    EXPECT_FALSE(table.add(1));
    EXPECT_EQ(table.find(1), table.getDefaultValue());
    EXPECT_FALSE(table.contains(0));  // 0 is the default value, still not found
    EXPECT_FALSE(table.remove(1));
    EXPECT_TRUE(table.isEmpty());

    CmTHashTable<int> negative(-5);
    EXPECT_EQ(negative.getSize(), 1);
    // The function can still be set after construction. With one bucket each value has remainder
    // 0.
    negative.setHashFunction(byValue);
    EXPECT_TRUE(negative.add(7));
    EXPECT_EQ(*negative.find(7), 7);
}

TEST(CmTHashTable, ChainsPerBucketAndIteratesInBucketOrder)
{
    CmTHashTable<int> table(4);
    table.setHashFunction(byTens);
    // With four buckets the tens digit chooses: 5 and 3 go to bucket 0, 12 and 14 to bucket 1, 31
    // and 38 to bucket 3. Within a bucket the order of insertion stays.
    for (int v : {31, 5, 12, 3, 38, 14})
        EXPECT_TRUE(table.add(v));
    EXPECT_EQ(table.getCount(), 6);
    EXPECT_EQ(table.getSize(), 4);
    EXPECT_EQ(table.getBucket(2).count, 0);
    EXPECT_EQ(walk(table), (std::vector<int>{5, 3, 12, 14, 31, 38}));
    EXPECT_EQ(walkBackwards(table), (std::vector<int>{38, 31, 14, 12, 3, 5}));
    EXPECT_EQ(*table.at(3), 14);
    EXPECT_EQ(table.at(6), table.getDefaultValue());

    EXPECT_TRUE(table.contains(12));
    EXPECT_FALSE(table.contains(13));
    EXPECT_EQ(table.find(13), table.getDefaultValue());

    // removeAt counts in iteration order, across buckets.
    EXPECT_TRUE(table.removeAt(3));
    EXPECT_EQ(walk(table), (std::vector<int>{5, 3, 12, 31, 38}));
    // With 14 gone from the end of its chain, tail must step back to 12; otherwise the next add
    // would link to a node that no longer belongs to the table.
    EXPECT_EQ(table.getBucket(1).tail, table.getBucket(1).head);
    EXPECT_TRUE(table.add(19));  // appended after the remaining tail
    EXPECT_EQ(walk(table), (std::vector<int>{5, 3, 12, 19, 31, 38}));
    EXPECT_FALSE(table.removeAt(6));

    table.removeAll();
    EXPECT_TRUE(table.isEmpty());
    EXPECT_EQ(table.getSize(), 4);
    std::unique_ptr<CmTIterator<int>> it(table.newIterator());
    EXPECT_TRUE(it->isDone());
    EXPECT_EQ(it->next(), table.getDefaultValue());
}

TEST(CmTHashTable, RemovalIsByValueInTheChain)
{
    CmTHashTable<int> table(2);
    // Even values all have remainder 0 with two buckets, so this test works on one chain.
    table.setHashFunction(byValue);
    EXPECT_TRUE(table.add(4));
    EXPECT_TRUE(table.add(4));  // no duplicate check
    EXPECT_EQ(table.count(4), 2);
    EXPECT_TRUE(table.removeAt(0));
    EXPECT_EQ(table.getCount(), 1);

    table.add(6);
    // Iterator on the last of the chain 4, 6 with a value equal to the head's.
    table.add(4);
    std::unique_ptr<CmTIterator<int>> it(table.newIterator());
    it->last();
    ASSERT_EQ(*it->current(), 4);
    EXPECT_TRUE(table.removeAtIterator(*it));
    // The 4 at the head went, not the one under the iterator: 6, 4 is left instead of 4, 6.
    EXPECT_EQ(walk(table), (std::vector<int>{6, 4}));
    EXPECT_EQ(table.getBucket(0).count, 2);
}

TEST(CmTHashTable, AFaultyHashFunctionStaysInsideTheTable)
{
    CmTHashTable<int> table(3);
    table.setHashFunction([](const int* value, uint32_t) { return uint32_t(*value); });
    // The function returns 10 and ignores the bucket count; the table reduces it itself, 10 % 3 =
    // 1.
    EXPECT_TRUE(table.add(10));
    EXPECT_TRUE(table.contains(10));
    EXPECT_EQ(table.getBucket(1).count, 1);
}

TEST(CmTHashDictionary, FindsTheFirstPairOfAKeyByText)
{
    CmTHashDictionary<ConstString, ConstString> dictionary(2048);
    dictionary.setHashFunction(byFirstLetter);
    // An array is a buffer of its own, so this key cannot share its address with the literal of
    // the same text below.
    char key[] = "Cancel";
    EXPECT_TRUE(dictionary.add({key, "Abbrechen"}));
    EXPECT_TRUE(dictionary.add({"Cancel", "Annuler"}));
    EXPECT_TRUE(dictionary.add({"OK", "OK"}));

    // A probe with another buffer holding the same text finds the first pair.
    std::string probe = "Cancel";
    const TextPair* found = dictionary.find(TextPair(probe.c_str(), nullptr));
    ASSERT_NE(found, dictionary.getDefaultValue());
    EXPECT_STREQ(found->value, "Abbrechen");
    EXPECT_EQ(TextPair("OK", "x"), TextPair("OK", "y"));

    const TextPair* missing = dictionary.find(TextPair("Apply"));
    EXPECT_EQ(missing, dictionary.getDefaultValue());
    EXPECT_EQ(missing->value.text, nullptr);

    std::unique_ptr<CmTContainer<TextPair>> empty(dictionary.createEmpty());
    // It starts with 10 buckets instead of 2048 and without the hash function, so the add below is
    // refused.
    EXPECT_EQ(empty->getSize(), 10);
    EXPECT_FALSE(empty->add({"OK", "OK"}));
}

TEST(ConstString, ComparesTextsAndNullOnlyWithNull)
{
    EXPECT_EQ(ConstString("abc"), ConstString(std::string("abc").c_str()));
    EXPECT_FALSE(ConstString("abc") == ConstString("abd"));
    EXPECT_FALSE(ConstString("abc") == ConstString(nullptr));
    // Null is not an empty text: the two compare unequal.
    EXPECT_FALSE(ConstString(nullptr) == ConstString(""));
    EXPECT_EQ(ConstString(nullptr), ConstString());
}

TEST(CmAssociationArray, SearchesKeysLinearlyByTheKeyTypesEquality)
{
    // The same text in two buffers, so a comparison of addresses and one of characters give
    // different answers.
    std::string a1 = "de", a2 = "de";
    CmAssociationArray<const char*, int> byAddress(0, 10);
    byAddress.add({a1.c_str(), 1});
    EXPECT_EQ(byAddress.find({a2.c_str(), 0}), byAddress.getDefaultValue());
    EXPECT_EQ(byAddress.find({a1.c_str(), 0})->value, 1);

    CmAssociationArray<ConstString, ConstString> byText(0, 10);
    byText.add({a1.c_str(), "first"});
    byText.add({"de", "second"});
    EXPECT_STREQ(byText.find({a2.c_str(), nullptr})->value, "first");
    EXPECT_EQ(byText.getCount(), 2);
    EXPECT_STREQ(byText.at(1)->value, "second");
}

}  // namespace

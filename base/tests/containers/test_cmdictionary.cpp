/*
 * Holds three dictionary classes to one set of rules: one pair per key, lookup by an equal key,
 * and a fixed share of references for keys, values and pairs in each ownership mode. A Kind wraps
 * a class in function objects, so a test can call the same operation on whichever dictionary the
 * loop has reached. Ownership is judged from reference counts and from CmValueProbe::alive, which
 * is read before an inner block and again after the containers in it are destroyed. The last test
 * covers lookup by value, which it tries on CmDictionary alone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "base/containers/dictionaries/cmassociation.h"
#include "base/containers/dictionaries/cmbtreedictionary.h"
#include "base/containers/dictionaries/cmdictionary.h"
#include "base/containers/dictionaries/cmhashdictionary.h"
#include "base/tests/containers/test_cmhelpers.h"

namespace
{

// The three dictionaries behind one face, so that every rule is checked on
// each of them.
struct Kind
{
    const char* name;
    std::function<CmContainer*()> make;
    // Inserts a key and a value; false means that an equal key is already there and nothing was
    // taken.
    std::function<bool(CmContainer&, CmObject*, CmObject*)> put;
    std::function<CmObject*(CmContainer&, const CmObject*)> getValue;
    std::function<CmAssociation*(CmContainer&, const CmObject*)> find;
    // Changes the value of an existing key; it never inserts, so an unknown key gives false.
    std::function<bool(CmContainer&, const CmObject*, CmObject*)> setValue;
};

// Inserting and replacing have different names in the classes, so they come in as member pointers;
// getValue and findAssociation are named alike and are called directly. The casts to D hold only
// for a container made by the same Kind, so kinds must not be mixed.
template<class D>
Kind kindOf(const char* name, bool (D::*put)(CmObject*, CmObject*), bool (D::*setValue)(const CmObject*, CmObject*))
{
    return {name,
            [] { return new D; },
            [put](CmContainer& d, CmObject* k, CmObject* v) { return (static_cast<D&>(d).*put)(k, v); },
            [](CmContainer& d, const CmObject* k) { return static_cast<D&>(d).getValue(k); },
            [](CmContainer& d, const CmObject* k) { return static_cast<D&>(d).findAssociation(k); },
            [setValue](CmContainer& d, const CmObject* k, CmObject* v)
            { return (static_cast<D&>(d).*setValue)(k, v); }};
}

const std::vector<Kind>& kinds()
{
    // D is named explicitly because the factory creates one; the member pointers alone would have
    // to match it exactly.
    static const std::vector<Kind> all = {
        kindOf<CmDictionary>("CmDictionary", &CmDictionary::addKeyValue, &CmDictionary::setValue),
        kindOf<CmHashDictionary>("CmHashDictionary", &CmHashDictionary::addKeyValue, &CmHashDictionary::setValue),
        kindOf<CmBTreeDictionary>("CmBTreeDictionary", &CmBTreeDictionary::put, &CmBTreeDictionary::replaceValue),
    };
    return all;
}

using ContainerPtr = std::unique_ptr<CmContainer>;

TEST(CmDictionaries, OnePairPerKeyAndLookupsAnswerTheStoredKey)
{
    for (const Kind& kind : kinds())
    {
        SCOPED_TRACE(kind.name);
        ProbeSet probes;
        ContainerPtr d(kind.make());
        CmValueProbe* key = probes.make(1);
        CmValueProbe* first = probes.make(100);
        CmValueProbe* second = probes.make(200);
        CmValueProbe* sameKey = probes.make(1);
        EXPECT_TRUE(kind.put(*d, key, first));
        // A refused put must leave the new key and value as they were, hence the reference counts
        // of 1 below.
        EXPECT_FALSE(kind.put(*d, sameKey, second));
        EXPECT_EQ(d->getCount(), 1);
        EXPECT_EQ(kind.getValue(*d, sameKey), first);
        EXPECT_EQ(sameKey->getRefCount(), 1);
        EXPECT_EQ(second->getRefCount(), 1);

        EXPECT_EQ(d->findEqual(sameKey), key);  // the stored key object
        EXPECT_TRUE(d->containsEqual(sameKey));
        EXPECT_EQ(d->countEqual(sameKey), 1);
        EXPECT_EQ(kind.getValue(*d, probes.make(2)), nullptr);
        EXPECT_EQ(kind.find(*d, probes.make(2)), nullptr);
        EXPECT_EQ(d->findEqual(nullptr), nullptr);

        EXPECT_FALSE(d->add(probes.make(5)));  // not a pair
        // The pair is valid in itself but its key equals a stored one. add refuses it, so the
        // caller keeps it and has to release it.
        CmAssociation* clash = new CmAssociation(sameKey, second);
        EXPECT_FALSE(d->add(clash));
        clash->release();
        CmAssociation* pair = new CmAssociation(probes.make(3), probes.make(300));
        EXPECT_TRUE(d->add(pair));  // mode 0: the pair is taken over
        EXPECT_EQ(pair->getRefCount(), 1);
        EXPECT_EQ(d->getCount(), 2);

        // The key passed in only finds the pair. The stored key object stays, and the new value
        // shows up under it.
        EXPECT_TRUE(kind.setValue(*d, sameKey, second));
        EXPECT_EQ(kind.getValue(*d, key), second);
        EXPECT_FALSE(kind.setValue(*d, probes.make(9), second));
        EXPECT_FALSE(d->remove(probes.make(9)));
        // Pairs are removed by an equal key as well; the pair with key 3 remains.
        EXPECT_TRUE(d->remove(sameKey));
        EXPECT_EQ(d->getCount(), 1);
        d.reset();
        // Mode 0: keys and values were never touched.
        EXPECT_EQ(key->getRefCount(), 1);
        EXPECT_EQ(second->getRefCount(), 1);
    }
}

TEST(CmDictionaries, OwnedRemovalByKeyReleasesAllThreeByIteratorOnlyThePair)
{
    for (const Kind& kind : kinds())
    {
        SCOPED_TRACE(kind.name);
        ContainerPtr d(kind.make());
        d->setOwnership(CmContainer::kOwned);
        // In owned mode, put takes over the reference each object is born with.
        CmValueProbe* keys[2] = {new CmValueProbe(1), new CmValueProbe(2)};
        CmValueProbe* values[2] = {new CmValueProbe(10), new CmValueProbe(20)};
        for (int i = 0; i < 2; i++)
        {
            ASSERT_TRUE(kind.put(*d, keys[i], values[i]));
            // Raising the count to 2 lets the test see the dictionary's release as a drop to 1,
            // with the object still alive to be read.
            keys[i]->incrementRefCount();  // watch them
            values[i]->incrementRefCount();
        }
        CmAssociation* pairs[2] = {kind.find(*d, keys[0]), kind.find(*d, keys[1])};
        for (CmAssociation* pair : pairs)
            pair->incrementRefCount();

        CmValueProbe probe(1);
        // Removal by key gives up the pair together with its key and value, so all three counts
        // fall from 2 to 1.
        EXPECT_TRUE(d->remove(&probe));
        EXPECT_EQ(keys[0]->getRefCount(), 1);
        EXPECT_EQ(values[0]->getRefCount(), 1);
        EXPECT_EQ(pairs[0]->getRefCount(), 1);

        std::unique_ptr<CmIterator> it(d->newIterator());
        ASSERT_EQ(it->current(), pairs[1]);
        // Removal through an iterator releases just the pair. Key and value stay at 2, and the
        // reference the dictionary held passes to whoever removed the pair.
        EXPECT_TRUE(d->removeAtIterator(*it));
        EXPECT_EQ(keys[1]->getRefCount(), 2);
        EXPECT_EQ(values[1]->getRefCount(), 2);
        EXPECT_EQ(pairs[1]->getRefCount(), 1);
        EXPECT_TRUE(d->isEmpty());

        // The pairs have only the watching reference left, so this deletes them.
        for (CmObject* o : {static_cast<CmObject*>(pairs[0]), static_cast<CmObject*>(pairs[1])})
            o->release();
        keys[0]->release();
        values[0]->release();
        // The second key and value need two releases each: one for the watching reference and one
        // for the reference that removal by iterator left behind.
        for (int r = 0; r < 2; r++)
        {
            keys[1]->release();
            values[1]->release();
        }
    }
}

TEST(CmDictionaries, ReplacingAValueReleasesTheOldOneInOwnedMode)
{
    for (const Kind& kind : kinds())
    {
        SCOPED_TRACE(kind.name);
        const int before = CmValueProbe::alive;
        {
            ContainerPtr d(kind.make());
            d->setOwnership(CmContainer::kOwned);
            CmValueProbe* key = new CmValueProbe(1);
            kind.put(*d, key, new CmValueProbe(10));
            // Value 10 is released as 11 goes in, so two probes are alive afterwards: the key and
            // the new value.
            EXPECT_TRUE(kind.setValue(*d, key, new CmValueProbe(11)));
            EXPECT_EQ(CmValueProbe::alive, before + 2);
            EXPECT_EQ(static_cast<CmValueProbe*>(kind.getValue(*d, key))->key, 11);
        }
        EXPECT_EQ(CmValueProbe::alive, before);
    }
}

TEST(CmDictionaries, CopiesOfOwnedDictionariesCloneAndStandAlone)
{
    for (const Kind& kind : kinds())
    {
        SCOPED_TRACE(kind.name);
        const int before = CmValueProbe::alive;
        {
            ContainerPtr source(kind.make());
            source->setOwnership(CmContainer::kOwned);
            for (int k = 1; k <= 3; k++)
                kind.put(*source, new CmValueProbe(k), new CmValueProbe(10 * k));
            ContainerPtr copy(static_cast<CmContainer*>(source->clone()));
            EXPECT_EQ(copy->getOwnership(), CmContainer::kOwned);
            EXPECT_EQ(copy->getCount(), 3);
            // Three keys and three values make six probes, and cloning them doubles that to 12.
            EXPECT_EQ(CmValueProbe::alive, before + 12);
            CmValueProbe two(2);
            // The copy answers with its own key object, not with the one in source.
            EXPECT_NE(copy->findEqual(&two), source->findEqual(&two));
            EXPECT_NE(kind.getValue(*copy, &two), kind.getValue(*source, &two));

            // Takes one key and one value from the copy, so 12 falls to 10; source must keep its
            // own pair for key 2.
            EXPECT_TRUE(copy->remove(&two));
            EXPECT_EQ(copy->getCount(), 2);
            EXPECT_EQ(source->getCount(), 3);
            EXPECT_EQ(static_cast<CmValueProbe*>(kind.getValue(*source, &two))->key, 20);
            EXPECT_EQ(CmValueProbe::alive, before + 10 + 1);  // and the probe `two`
        }
        EXPECT_EQ(CmValueProbe::alive, before);
    }
}

TEST(CmDictionaries, CopiesOfNonOwningDictionariesMakeTheirOwnPairs)
{
    for (const Kind& kind : kinds())
    {
        SCOPED_TRACE(kind.name);
        ProbeSet probes;
        auto keys = probes.make({1, 2});
        auto values = probes.make({10, 20});
        {
            ContainerPtr source(kind.make());
            kind.put(*source, keys[0], values[0]);
            kind.put(*source, keys[1], values[1]);
            ContainerPtr clone(static_cast<CmContainer*>(source->clone()));
            // Copy by both routes, clone and copyFrom, since the same result is expected of each.
            ContainerPtr assigned(kind.make());
            assigned->copyFrom(*source);
            for (CmContainer* copy : {clone.get(), assigned.get()})
            {
                EXPECT_EQ(copy->getOwnership(), CmContainer::kNotOwned);
                EXPECT_EQ(copy->findEqual(keys[0]), keys[0]);
                EXPECT_EQ(kind.getValue(*copy, keys[1]), values[1]);
                // The copies share keys and values but must have pairs of their own; otherwise,
                // removing a pair from one dictionary would pull it out from under another.
                EXPECT_NE(kind.find(*copy, keys[0]), kind.find(*source, keys[0]));
            }
            // Take one pair from the clone and empty the source while the other copy is still
            // full. If the pairs were shared, the destructors at the end of this block would
            // release some of them twice.
            EXPECT_TRUE(clone->removeAt(0));
            source->removeAll();
            EXPECT_EQ(source->getOwnership(), CmContainer::kNotOwned);
        }
        for (CmValueProbe* p : {keys[0], keys[1], values[0], values[1]})
            EXPECT_EQ(p->getRefCount(), 1);
    }
}

TEST(CmDictionaries, SharedModeOwnsKeysAndValuesHandedInAndCopiesBalanceTheirReferences)
{
    for (const Kind& kind : kinds())
    {
        SCOPED_TRACE(kind.name);
        const int before = CmValueProbe::alive;
        {
            ContainerPtr d(kind.make());
            d->setOwnership(CmContainer::kShared);
            // put takes over the references of a new key and value, in this mode too, so the test
            // does not release them.
            ASSERT_TRUE(kind.put(*d, new CmValueProbe(1), new CmValueProbe(10)));
            CmValueProbe one(1);
            CmAssociation* pair = kind.find(*d, &one);
            EXPECT_EQ(pair->getRefCount(), 1);            // a pair it makes is born with the reference
            EXPECT_EQ(pair->getKey()->getRefCount(), 1);  // nothing added
            EXPECT_TRUE(d->remove(&one));
            // Only the stack probe named one is left.
            EXPECT_EQ(CmValueProbe::alive, before + 1);  // key and value went with their pair

            // A pair handed to add() gains a reference in mode 2.
            CmAssociation* given = new CmAssociation(new CmValueProbe(2), new CmValueProbe(20));
            ASSERT_TRUE(d->add(given));
            EXPECT_EQ(given->getRefCount(), 2);
            // The caller gives up its own reference, which leaves the dictionary as the only
            // holder of the pair.
            given->release();
            kind.put(*d, new CmValueProbe(3), new CmValueProbe(30));

            {
                // A shared copy refers to the same keys and values, and its pairs add one
                // reference to each.
                ContainerPtr copy(static_cast<CmContainer*>(d->clone()));
                EXPECT_EQ(copy->getOwnership(), CmContainer::kShared);
                CmValueProbe three(3);
                EXPECT_EQ(copy->findEqual(&three), d->findEqual(&three));
                EXPECT_EQ(d->findEqual(&three)->getRefCount(), 2);
                EXPECT_EQ(kind.getValue(*d, &three)->getRefCount(), 2);
            }
            CmValueProbe three(3);
            // The copy was destroyed at the end of the inner block and returned exactly what it
            // had added.
            EXPECT_EQ(d->findEqual(&three)->getRefCount(), 1);
            EXPECT_EQ(kind.getValue(*d, &three)->getRefCount(), 1);
            // Two keys, two values and the stack probes one and three make six; the earlier three
            // ended with its block.
            EXPECT_EQ(CmValueProbe::alive, before + 6);

            d->removeAll();
            EXPECT_EQ(d->getOwnership(), CmContainer::kShared);
            EXPECT_EQ(CmValueProbe::alive, before + 2);  // the two stack probes
        }
        EXPECT_EQ(CmValueProbe::alive, before);
    }
}

TEST(CmDictionary, FindsKeysByValueAndClearsInModeZero)
{
    ProbeSet probes;
    CmDictionary d;
    auto keys = probes.make({1, 2});
    auto values = probes.make({10, 20});
    d.addKeyValue(keys[0], values[0]);
    // A null value is allowed, and the pair still counts as an entry.
    d.addKeyValue(keys[1], nullptr);
    d.addKeyValue(probes.make(3), values[1]);
    // The value is matched by equality, so a fresh 20 leads to the key stored with values[1].
    EXPECT_EQ(static_cast<CmValueProbe*>(d.findKeyForValue(probes.make(20)))->key, 3);
    EXPECT_EQ(d.findKeyForValue(probes.make(10)), keys[0]);
    // Nothing matches 99, so the search has to get past the null value of key 2 before it can
    // answer null.
    EXPECT_EQ(d.findKeyForValue(probes.make(99)), nullptr);
    d.removeAll();
    EXPECT_TRUE(d.isEmpty());
    // Emptying must leave the ownership mode as it was.
    EXPECT_EQ(d.getOwnership(), CmContainer::kNotOwned);
    EXPECT_EQ(keys[0]->getRefCount(), 1);
    EXPECT_EQ(values[0]->getRefCount(), 1);
}

}  // namespace

/*
 * Checks the rules that all containers inherit from CmContainer by running the same assertions
 * over a table of factories, one for each of five concrete classes. Each test asks kinds() for the
 * table and makes fresh containers from it; SCOPED_TRACE names the kind when a check fails. The
 * copying tests read reference counts and CmValueProbe::alive to tell the ownership modes apart.
 * The last test leaves the table and uses an array and a linked list to exercise the callbacks,
 * both as plain functions and as member functions of the elements.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "base/containers/arrays/cmarray.h"
#include "base/containers/lists/cmlinkedlist.h"
#include "base/containers/arrays/cmorderedarray.h"
#include "base/containers/queues/cmqueue.h"
#include "base/containers/queues/cmstack.h"
#include "base/object/fclassregistry.h"
#include "base/tests/containers/test_cmhelpers.h"

namespace
{

// One factory per kind, so the base rules are checked on every container.
struct Kind
{
    const char* name;
    // Returns a new container that the caller has to own; the tests hand it straight to a
    // ContainerPtr.
    std::function<CmContainer*()> make;
};

const std::vector<Kind>& kinds()
{
    // Built on the first call and then shared by the tests. A new container class joins all the
    // loops by adding one entry here.
    static const std::vector<Kind> all = {
        {"CmArray", [] { return new CmArray; }},           {"CmOrderedArray", [] { return new CmOrderedArray; }},
        {"CmLinkedList", [] { return new CmLinkedList; }}, {"CmQueue", [] { return new CmQueue; }},
        {"CmStack", [] { return new CmStack; }},
    };
    return all;
}

using ContainerPtr = std::unique_ptr<CmContainer>;

TEST(CmContainer, EveryKindIsRegisteredAndCreatedEmptyByName)
{
    FClassRegistry* registry = FClassRegistry::getInstance();
    ASSERT_NE(registry, nullptr);
    EXPECT_EQ(registry->createInstance("CmContainer"), nullptr);
    for (const Kind& kind : kinds())
    {
        SCOPED_TRACE(kind.name);
        // createInstance answers a CmObject pointer, so it is cast down before the smart pointer
        // takes it over.
        ContainerPtr created(static_cast<CmContainer*>(registry->createInstance(kind.name)));
        ASSERT_NE(created, nullptr);
        EXPECT_TRUE(created->isClass(kind.name));
        EXPECT_TRUE(created->isKindOf("CmContainer"));
        EXPECT_TRUE(created->isKindOf("CmObject"));
        EXPECT_TRUE(created->isEmpty());
        EXPECT_EQ(created->getOwnership(), CmContainer::kNotOwned);
        EXPECT_TRUE(registry->findClass(kind.name)->isKindOf("CmContainer"));
    }
    // isKindOf accepts base classes while isClass wants the exact name: a CmQueue is a kind of
    // CmLinkedList but not of the class CmLinkedList.
    ContainerPtr queue(static_cast<CmContainer*>(registry->createInstance("CmQueue")));
    EXPECT_TRUE(queue->isKindOf("CmLinkedList"));
    EXPECT_FALSE(queue->isKindOf("CmStack"));
    EXPECT_FALSE(queue->isClass("CmLinkedList"));
    ContainerPtr ordered(static_cast<CmContainer*>(registry->createInstance("CmOrderedArray")));
    // Despite its name, CmOrderedArray does not descend from CmArray, so it must not be cast to
    // one.
    EXPECT_FALSE(ordered->isKindOf("CmArray"));
    CmArray* array = static_cast<CmArray*>(registry->createInstance("CmArray"));
    EXPECT_EQ(array->getGrowthStep(), 10);
    EXPECT_EQ(array->getSize(), 0);
    array->release();
}

TEST(CmContainer, EmptyContainersAndOutOfRangeIndexesAnswerNothing)
{
    ProbeSet probes;
    CmValueProbe* probe = probes.make(1);
    for (const Kind& kind : kinds())
    {
        SCOPED_TRACE(kind.name);
        ContainerPtr c(kind.make());
        EXPECT_EQ(c->at(0), nullptr);
        EXPECT_EQ(c->findEqual(probe), nullptr);
        EXPECT_FALSE(c->containsEqual(probe));
        EXPECT_FALSE(c->contains(probe));
        EXPECT_EQ(c->countEqual(probe), 0);
        EXPECT_EQ(c->indexOfEqual(probe), -1);
        EXPECT_FALSE(c->remove(probe));
        EXPECT_FALSE(c->removeAt(0));
        // The callback accepts everything, so a null answer can only mean that there was nothing
        // to visit.
        EXPECT_EQ(c->lastThat([](CmObject*, void*) { return true; }, nullptr), nullptr);
        EXPECT_FALSE(c->add(nullptr));

        c->add(probe);
        c->add(probes.make(2));
        EXPECT_EQ(c->at(-1), nullptr);
        // The count itself is the first index out of range: with two elements, 0 and 1 are valid
        // and 2 is not.
        EXPECT_EQ(c->at(c->getCount()), nullptr);
        EXPECT_EQ(c->findEqual(nullptr), nullptr);
        EXPECT_EQ(c->countEqual(nullptr), 0);
        EXPECT_EQ(c->indexOfEqual(nullptr), -1);
        EXPECT_FALSE(c->contains(nullptr));
        // The base's index query walks the iterator.
        EXPECT_EQ(c->CmContainer::at(1), c->at(1));
        // The qualified name bypasses any override. With two elements the walk ends before it
        // reaches index 2, and the answer is null.
        EXPECT_EQ(c->CmContainer::at(2), nullptr);
    }
}

TEST(CmContainer, CopyFromTakesTheSourceModeWhileAddAllKeepsItsOwn)
{
    const int before = CmValueProbe::alive;
    for (const Kind& kind : kinds())
    {
        SCOPED_TRACE(kind.name);
        ContainerPtr owner(kind.make());
        owner->setOwnership(CmContainer::kOwned);
        owner->add(new CmValueProbe(1));
        owner->add(new CmValueProbe(2));
        // Keep the addresses, so that clones can later be told from shared originals.
        const std::vector<CmObject*> originals = elementsOf(*owner);

        // copyFrom of a mode-1 source: the target becomes mode 1 with clones.
        ContainerPtr copied(kind.make());
        // Start from a different mode, so that the check below proves copyFrom replaced it.
        copied->setOwnership(CmContainer::kShared);
        copied->copyFrom(*owner);
        EXPECT_EQ(copied->getOwnership(), CmContainer::kOwned);
        EXPECT_EQ(keysOf(*copied), (std::vector<int>{1, 2}));
        for (CmObject* e : elementsOf(*copied))
        {
            EXPECT_FALSE(owner->contains(e));
            // A clone is held by the copy alone.
            EXPECT_EQ(e->getRefCount(), 1);
        }

        // addAll into a mode-2 target: same objects, one reference each.
        ContainerPtr shared(kind.make());
        shared->setOwnership(CmContainer::kShared);
        EXPECT_TRUE(shared->addAll(*owner));
        EXPECT_EQ(shared->getOwnership(), CmContainer::kShared);
        EXPECT_EQ(elementsOf(*shared), originals);
        for (CmObject* e : originals)
            EXPECT_EQ(e->getRefCount(), 2);

        // Both append to what the target holds.
        shared->copyFrom(*shared);  // onto itself: doubles, and ends
        // Two elements become four entries for the same two objects, so each object now has three
        // references: one from owner and two from shared.
        EXPECT_EQ(shared->getCount(), 4);
        EXPECT_EQ(originals[0]->getRefCount(), 3);

        // Each element of owner takes out one matching entry, not all of them, so four entries
        // shrink to two.
        EXPECT_TRUE(shared->removeAllOf(*owner));
        EXPECT_EQ(shared->getCount(), 2);
        // Destroying the sharing container gives back its last reference to each element, which
        // leaves owner's.
        shared.reset();
        for (CmObject* e : originals)
            EXPECT_EQ(e->getRefCount(), 1);
    }
    EXPECT_EQ(CmValueProbe::alive, before);
}

TEST(CmContainer, AModeZeroContainerNeverTouchesCounts)
{
    ProbeSet probes;
    auto p = probes.make({1, 2});
    for (const Kind& kind : kinds())
    {
        SCOPED_TRACE(kind.name);
        ContainerPtr c(kind.make());
        c->add(p[0]);
        c->add(p[1]);
        ContainerPtr copy(kind.make());
        copy->copyFrom(*c);
        EXPECT_TRUE(c->remove(p[0]));
        c->removeAll();
        // The copy still lists both probes when it is destroyed, so this covers the destructor as
        // well as remove and removeAll.
        copy.reset();
        EXPECT_EQ(p[0]->getRefCount(), 1);
        EXPECT_EQ(p[1]->getRefCount(), 1);
    }
}

bool countUntilFalse(CmObject*, void* argument)
{
    // The void pointer carries the caller's counter. Since the answer is false, forEach must stop
    // after the first of the four elements.
    int* calls = static_cast<int*>(argument);
    (*calls)++;
    return false;
}

bool keyAtLeast(CmObject* element, void* argument)
{
    return static_cast<CmValueProbe*>(element)->key >= *static_cast<int*>(argument);
}

// Supplies callbacks that are members of the element itself; their void pointer parameter is there
// to match CmContainer::ElementMember.
class Flagged : public CmValueProbe
{
public:
    explicit Flagged(int key) : CmValueProbe(key) {}
    bool isOdd(void*) { return key % 2 != 0; }
    bool touch(void* argument)
    {
        (*static_cast<int*>(argument))++;
        // True lets the walk go on, false ends it. The counter is raised first, so the element
        // that stops the walk is counted too.
        return key < 2;
    }
};

TEST(CmContainer, FunctionMembersWalkInIterationOrderAndStopEarly)
{
    ProbeSet probes;
    CmArray array;
    for (int k : {1, 2, 3, 4})
        array.add(probes.make(k));

    int calls = 0;
    array.forEach(countUntilFalse, &calls);
    EXPECT_EQ(calls, 1);

    // With keys 1, 2, 3, 4 and a limit of 2, the first match is at index 1 and the last at index
    // 3.
    int limit = 2;
    EXPECT_EQ(array.firstThat(keyAtLeast, &limit), array.at(1));
    EXPECT_EQ(array.lastThat(keyAtLeast, &limit), array.at(3));
    limit = 5;
    EXPECT_EQ(array.firstThat(keyAtLeast, &limit), nullptr);
    limit = 3;
    // The list is new and belongs to the caller, but it only points at the array's elements and
    // takes no ownership of them.
    std::unique_ptr<CmLinkedList> selected(array.select(keyAtLeast, &limit));
    EXPECT_EQ(keysOf(*selected), (std::vector<int>{3, 4}));
    EXPECT_EQ(selected->getOwnership(), CmContainer::kNotOwned);
    EXPECT_EQ(selected->getRefCount(), 1);

    // A second 3 lands at index 4. selectEqual must gather both and keep the array's order, so its
    // first entry is the one at index 2.
    CmValueProbe* three = probes.make(3);
    array.add(three);
    std::unique_ptr<CmLinkedList> equal(array.selectEqual(three));
    EXPECT_EQ(equal->getCount(), 2);
    EXPECT_EQ(equal->at(0), array.at(2));

    // Member-function forms, dispatched on each element.
    CmLinkedList flagged;
    flagged.setOwnership(CmContainer::kOwned);
    for (int k : {2, 1, 4, 3})
        flagged.add(new Flagged(k));
    // The cast turns a member of Flagged into a member of the element base class. Calling it is
    // valid only on objects that really are Flagged, which holds for everything added to this
    // list.
    auto isOdd = static_cast<CmContainer::ElementMember>(&Flagged::isOdd);
    // The keys stand as 2, 1, 4, 3, so the odd ones are at indexes 1 and 3.
    EXPECT_EQ(flagged.firstThat(isOdd, nullptr), flagged.at(1));
    EXPECT_EQ(flagged.lastThat(isOdd, nullptr), flagged.at(3));
    std::unique_ptr<CmLinkedList> odd(flagged.select(isOdd, nullptr));
    EXPECT_EQ(keysOf(*odd), (std::vector<int>{1, 3}));
    int touched = 0;
    flagged.forEach(static_cast<CmContainer::ElementMember>(&Flagged::touch), &touched);
    EXPECT_EQ(touched, 1);  // key 2 answers false
}

}  // namespace

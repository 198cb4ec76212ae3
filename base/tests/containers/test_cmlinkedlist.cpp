/*
 * Covers CmLinkedList together with CmStack and CmQueue. The tests begin with placement rules for
 * indexes, equal elements, anchors and iterators, and go on to ownership: which calls take a
 * reference, which hand one over and which drop one. Shared modes are checked by reference counts,
 * owning ones mostly by the number of probes alive. Elements are often compared by pointer because
 * equal probes cannot be told apart by key.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base/containers/lists/cmlinkedlist.h"
#include "base/containers/queues/cmqueue.h"
#include "base/containers/queues/cmstack.h"
#include "base/tests/containers/test_cmhelpers.h"

namespace
{

TEST(CmLinkedList, InsertSortedPlacesEqualsByTheTieRule)
{
    ProbeSet probes;
    CmLinkedList list;
    for (int k : {1, 3, 3, 5})
        list.insertSorted(probes.make(k));
    // The two 3s have the same key, so the pointers are kept to show where the new elements land
    // among their equals.
    const std::vector<CmObject*> before = elementsOf(list);

    CmValueProbe* three = probes.make(3);
    CmValueProbe* one = probes.make(1);
    CmValueProbe* five = probes.make(5);
    // The new 3 goes after both existing 3s. The 1 equals the head and goes before it, and the 5
    // equals the tail and goes after it.
    EXPECT_TRUE(list.insertSorted(three));
    EXPECT_TRUE(list.insertSorted(one));
    EXPECT_TRUE(list.insertSorted(five));
    EXPECT_EQ(elementsOf(list), (std::vector<CmObject*>{one, before[0], before[1], before[2], three, before[3], five}));
    EXPECT_FALSE(list.insertSorted(nullptr));
}

TEST(CmLinkedList, IndexRemovalAndInsertionGoByTheFirstNodeHoldingTheElement)
{
    ProbeSet probes;
    CmValueProbe* a = probes.make(1);
    CmValueProbe* b = probes.make(2);
    CmValueProbe* c = probes.make(3);

    CmLinkedList removing;
    for (CmObject* e : {a, b, a})
        removing.add(e);
    // Index 2 is resolved to its element, a, and the first node holding a is then removed. That is
    // the head, so b, a remain and not a, b.
    EXPECT_TRUE(removing.removeAt(2));
    EXPECT_EQ(elementsOf(removing), (std::vector<CmObject*>{b, a}));

    CmLinkedList inserting;
    for (CmObject* e : {a, b, a})
        inserting.add(e);
    // Insertion resolves the index the same way: c goes before the first a and becomes the head,
    // not the third element.
    EXPECT_TRUE(inserting.insertAt(2, c));
    EXPECT_EQ(elementsOf(inserting), (std::vector<CmObject*>{c, a, b, a}));

    CmLinkedList viaIterator;
    for (CmObject* e : {a, b, a})
        viaIterator.add(e);
    std::unique_ptr<CmIterator> it(viaIterator.newIterator());
    // The iterator's node is the third one, yet index and removal both go by its element and end
    // up at the first node.
    it->last();
    EXPECT_EQ(viaIterator.indexOfIterator(*it), 0);
    EXPECT_TRUE(viaIterator.removeAtIterator(*it));
    EXPECT_EQ(elementsOf(viaIterator), (std::vector<CmObject*>{b, a}));
}

TEST(CmLinkedList, InsertAtAcceptsZeroToCount)
{
    ProbeSet probes;
    auto p = probes.make({1, 2, 3, 4});
    CmLinkedList list;
    EXPECT_TRUE(list.insertAt(0, p[1]));  // into the empty list
    EXPECT_TRUE(list.insertAt(1, p[3]));  // count: appends
    EXPECT_TRUE(list.insertAt(0, p[0]));
    EXPECT_TRUE(list.insertAt(2, p[2]));
    EXPECT_EQ(keysOf(list), (std::vector<int>{1, 2, 3, 4}));
    // Four elements are in, so 4 would still append and 5 is the first index beyond that.
    EXPECT_FALSE(list.insertAt(5, p[0]));
    EXPECT_FALSE(list.insertAt(-1, p[0]));
    EXPECT_FALSE(list.insertAt(0, nullptr));
    EXPECT_EQ(list.getCount(), 4);
    // p[3] became the tail by appending at the count; the later insertions before it and the
    // refused calls must leave it there.
    EXPECT_EQ(list.getTail()->element, p[3]);
}

TEST(CmLinkedList, AnchorAndIteratorInsertionsKeepTheTailRight)
{
    ProbeSet probes;
    auto p = probes.make({1, 2, 3, 4, 5, 6});
    CmLinkedList list;
    list.add(p[1]);
    list.add(p[3]);
    EXPECT_TRUE(list.insertBefore(probes.make(2), p[0]));  // anchor by equality
    // p[3] is the tail at this point, so the tail has to move on to p[4].
    EXPECT_TRUE(list.insertAfter(p[3], p[4]));
    EXPECT_EQ(list.getTail()->element, p[4]);
    std::unique_ptr<CmIterator> it(list.newIterator());
    it->next();
    it->next();  // on p[3]
    EXPECT_TRUE(list.insertBeforeIterator(*it, p[2]));
    it->last();
    EXPECT_TRUE(list.insertAfterIterator(*it, p[5]));
    EXPECT_EQ(list.getTail()->element, p[5]);
    EXPECT_EQ(keysOf(list), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(keysBackwards(list), (std::vector<int>{6, 5, 4, 3, 2, 1}));

    EXPECT_FALSE(list.insertBefore(probes.make(9), p[0]));
    EXPECT_FALSE(list.insertAfter(nullptr, p[0]));
    std::unique_ptr<CmIterator> done(list.newIterator());
    // Stepping on from the last element leaves the iterator without a node, so there is nothing to
    // insert after.
    done->last();
    done->next();
    EXPECT_FALSE(list.insertAfterIterator(*done, p[0]));
    EXPECT_EQ(list.getCount(), 6);
    EXPECT_EQ(list.indexOf(probes.make(4)), 3);
}

TEST(CmLinkedList, TakesHandOverTheListsReferenceWhileRemovalDropsIt)
{
    const int before = CmValueProbe::alive;
    CmLinkedList list;
    list.setOwnership(CmContainer::kOwned);
    // An owning list takes over the reference from new without adding one, so the count stays at
    // 1.
    list.add(new CmValueProbe(1));
    list.add(new CmValueProbe(2));
    list.add(new CmValueProbe(3));

    CmObject* first = list.takeFirst();
    EXPECT_EQ(first->getRefCount(), 1);  // the caller's now
    EXPECT_EQ(CmValueProbe::alive, before + 3);
    first->decrementRefCount();
    EXPECT_EQ(CmValueProbe::alive, before + 2);

    CmObject* last = list.takeLast();
    EXPECT_EQ(static_cast<CmValueProbe*>(last)->key, 3);
    // Only key 2 is left after both ends were taken, so a tail that still pointed at the taken
    // node would show here.
    EXPECT_EQ(list.getTail(), list.getHead());
    last->decrementRefCount();

    EXPECT_TRUE(list.remove(list.at(0)));  // destroys the last reference
    EXPECT_EQ(CmValueProbe::alive, before);
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.getTail(), nullptr);
    EXPECT_EQ(list.takeFirst(), nullptr);
    EXPECT_EQ(list.takeLast(), nullptr);
}

// Looks at the list that owns it while it is being destroyed.
class Observer : public CmObject
{
public:
    explicit Observer(const CmLinkedList* list, int* countSeen) : list(list), countSeen(countSeen) {}
    // The 100 marks a head that is still set, so 0 means both a zero count and no head, while 101
    // would mean one element counted and still linked.
    ~Observer() override { *countSeen = list->getCount() + (list->getHead() ? 100 : 0); }
    const CmLinkedList* list;
    int* countSeen;
};

TEST(CmLinkedList, OwnedElementsSeeTheListAlreadyEmptyWhenRemovedAll)
{
    CmLinkedList list;
    list.setOwnership(CmContainer::kOwned);
    // Starting at -1 tells a destructor that never ran from one that saw an empty list.
    int seenFirst = -1, seenSecond = -1;
    list.add(new Observer(&list, &seenFirst));
    list.add(new Observer(&list, &seenSecond));
    // The list has to unlink its nodes and reset its count before it releases the elements,
    // because their destructors may call back into it.
    list.removeAll();
    EXPECT_EQ(seenFirst, 0);
    EXPECT_EQ(seenSecond, 0);
}

TEST(CmLinkedList, ReplaceAtReleasesTheOldElementAndRetainsTheNew)
{
    ProbeSet probes;
    auto p = probes.make({1, 2, 3});
    CmLinkedList list;
    list.setOwnership(CmContainer::kShared);
    list.add(p[0]);
    list.add(p[1]);
    // A null element and index 2, the count, are both refused and must leave p[1] in place with
    // its reference.
    EXPECT_FALSE(list.replaceAt(1, nullptr));
    EXPECT_FALSE(list.replaceAt(2, p[2]));
    EXPECT_EQ(list.at(1), p[1]);
    EXPECT_TRUE(list.replaceAt(1, p[2]));
    // The old element is back to the set's reference alone; the new one has the list's in
    // addition.
    EXPECT_EQ(p[1]->getRefCount(), 1);
    EXPECT_EQ(p[2]->getRefCount(), 2);
    EXPECT_EQ(list.getTail()->element, p[2]);
}

TEST(CmLinkedList, ClonesFollowTheModeAndAppendAllNeverClones)
{
    const int before = CmValueProbe::alive;
    {
        CmLinkedList owner;
        owner.setOwnership(CmContainer::kOwned);
        owner.add(new CmValueProbe(1));
        owner.add(new CmValueProbe(2));
        CmLinkedList* clone = static_cast<CmLinkedList*>(owner.clone());
        EXPECT_EQ(clone->getOwnership(), CmContainer::kOwned);
        EXPECT_EQ(keysOf(*clone), (std::vector<int>{1, 2}));
        EXPECT_NE(clone->at(0), owner.at(0));
        // The owning list's clone made its own two probes; releasing the clone destroys them with
        // it.
        EXPECT_EQ(CmValueProbe::alive, before + 4);
        clone->release();

        CmLinkedList sharing;
        sharing.setOwnership(CmContainer::kShared);
        // The same objects go in, without cloning, and the sharing list adds a reference to each
        // next to the owner's.
        sharing.appendAll(owner);
        EXPECT_EQ(elementsOf(sharing), elementsOf(owner));
        EXPECT_EQ(owner.at(0)->getRefCount(), 2);
        // Building a stack from a sharing container takes over the mode as well, so the third
        // reference lasts until the stack is released.
        CmStack* stackCopy = new CmStack(static_cast<const CmContainer&>(sharing));
        EXPECT_TRUE(stackCopy->isClass("CmStack"));
        EXPECT_EQ(owner.at(0)->getRefCount(), 3);
        stackCopy->release();

        CmLinkedList plain;
        plain.appendAll(owner);
        // Appending a list to itself must stop after the elements it had at the start: two become
        // four.
        plain.appendAll(plain);
        EXPECT_EQ(plain.getCount(), 4);
        // One reference from owner and one from sharing; plain does not own and so adds none.
        EXPECT_EQ(owner.at(1)->getRefCount(), 2);
    }
    EXPECT_EQ(CmValueProbe::alive, before);
}

TEST(CmQueue, CopiesClonesAndAssignmentsTakeTheModeAndTheElements)
{
    const int before = CmValueProbe::alive;
    {
        CmQueue queue;
        queue.setOwnership(CmContainer::kShared);
        // The set is destroyed before the queue, whose own references keep a and b alive until it
        // goes too.
        ProbeSet probes;
        CmValueProbe* a = probes.make(1);
        CmValueProbe* b = probes.make(2);
        queue.enqueue(a);
        queue.enqueue(b);

        CmQueue copy(queue);
        EXPECT_EQ(copy.getOwnership(), CmContainer::kShared);
        EXPECT_EQ(elementsOf(copy), (std::vector<CmObject*>{a, b}));
        // The set, the queue and the copy hold one reference each.
        EXPECT_EQ(a->getRefCount(), 3);

        CmQueue* clone = static_cast<CmQueue*>(queue.clone());
        EXPECT_TRUE(clone->isClass("CmQueue"));
        EXPECT_EQ(elementsOf(*clone), (std::vector<CmObject*>{a, b}));
        clone->release();

        CmQueue assigned;
        // The assigned queue starts with an element and the default mode, so the checks show that
        // both are replaced and nothing is appended.
        assigned.enqueue(b);
        CmQueue& result = (assigned = queue);
        EXPECT_EQ(&result, &assigned);
        EXPECT_EQ(assigned.getOwnership(), CmContainer::kShared);
        EXPECT_EQ(elementsOf(assigned), (std::vector<CmObject*>{a, b}));
        // The set, queue, copy and assigned make four; the clone's reference went with its
        // release.
        EXPECT_EQ(a->getRefCount(), 4);

        CmStack stack;
        stack.push(a);
        CmStack stackCopy(stack);
        EXPECT_TRUE(stackCopy.isClass("CmStack"));
        EXPECT_EQ(stackCopy.top(), a);
        // assign() takes a container of another class and keeps its walk order, without pushing
        // the elements one by one, which would reverse them.
        CmStack& stackResult = stackCopy.assign(queue);
        EXPECT_EQ(&stackResult, &stackCopy);
        EXPECT_EQ(elementsOf(stackCopy), (std::vector<CmObject*>{a, b}));
    }
    EXPECT_EQ(CmValueProbe::alive, before);
}

TEST(CmLinkedList, IteratorWalksBothWaysAndStopsAtTheHead)
{
    ProbeSet probes;
    CmLinkedList list;
    for (int k : {1, 2, 3})
        list.add(probes.make(k));
    std::unique_ptr<CmIterator> it(list.newIterator());
    // Stepping back from the head returns the head and ends the walk. After that neither next()
    // nor current() finds anything until last() or first() sets a new position.
    EXPECT_EQ(it->previous(), list.at(0));
    EXPECT_TRUE(it->isDone());
    EXPECT_EQ(it->next(), nullptr);
    EXPECT_EQ(it->current(), nullptr);
    it->last();
    // The element is returned before the move, so the call gives 3 and leaves the iterator on 2.
    EXPECT_EQ(it->previous(), list.at(2));
    EXPECT_EQ(it->current(), list.at(1));
    EXPECT_EQ(it->first()->current(), list.at(0));
}

TEST(CmStackAndQueue, TakeFromTheirEnds)
{
    ProbeSet probes;
    auto p = probes.make({1, 2, 3});
    CmStack stack;
    for (CmValueProbe* e : p)
        EXPECT_TRUE(stack.push(e));
    EXPECT_EQ(stack.top(), p[2]);
    // The stack is in the default mode and holds no references, so popped probes need no release
    // and can be pushed again.
    EXPECT_EQ(stack.pop(), p[2]);
    EXPECT_EQ(stack.pop(), p[1]);
    EXPECT_EQ(stack.pop(), p[0]);
    EXPECT_EQ(stack.pop(), nullptr);
    EXPECT_EQ(stack.top(), nullptr);

    stack.push(p[0]);
    stack.push(p[1]);
    EXPECT_EQ(stack.takeBottom(), p[0]);
    // A stack is walked from the top down, and add() appends at the far end, unlike push(). With 2
    // on top and 3 added, the walk is 2, 3.
    stack.add(p[2]);  // the bottom
    EXPECT_EQ(keysOf(stack), (std::vector<int>{2, 3}));

    CmQueue queue;
    EXPECT_EQ(queue.peek(), nullptr);
    queue.enqueue(p[0]);
    queue.enqueue(p[1]);
    EXPECT_EQ(queue.dequeue(), p[0]);
    // peek() leaves the element in the queue, so the count is still 1 and the next dequeue returns
    // the same probe.
    EXPECT_EQ(queue.peek(), p[1]);
    EXPECT_EQ(queue.getCount(), 1);
    EXPECT_EQ(queue.dequeue(), p[1]);
    EXPECT_EQ(queue.dequeue(), nullptr);
}

}  // namespace

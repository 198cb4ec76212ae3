/*
 * Tests the two intrusive lists, whose elements carry their own link fields instead of sitting in
 * separate nodes. Small templates provide keyed links, release them at the end of a test and walk
 * a list in either direction. The tests follow links through insertion, replacement, removal and
 * moves between lists, and check link fields and reference counts as well as order. Since the
 * fields live in the element, a link can be in one list at a time, and several expectations depend
 * on whether a field was cleared or left as it was.
 */
#include <gtest/gtest.h>

#include <memory>
#include <type_traits>
#include <vector>

#include "base/containers/lists/cmidlinkedlist.h"
#include "base/containers/lists/cmilinkedlist.h"
#include "base/object/fclassregistry.h"
#include "base/tests/containers/test_cmhelpers.h"

namespace
{

// Value-keyed links of both kinds.
template<class Link>
class Keyed : public Link
{
public:
    explicit Keyed(int key) : key(key) { alive++; }
    Keyed(const Keyed& other) : Link(other), key(other.key) { alive++; }
    ~Keyed() override { alive--; }
    // Owning lists copy by cloning, and the walkers below cast to Keyed, so a clone has to be a
    // full Keyed with its key.
    CmObject* clone() const override { return new Keyed(*this); }
    bool isEqual(const CmObject& other) const override
    {
        // A link of the other kind, or a plain object, fails the cast and counts as unequal.
        const Keyed* o = dynamic_cast<const Keyed*>(&other);
        return o && o->key == key;
    }
    int32_t compare(const CmObject& other) const override
    {
        // Unlike isEqual() this does not check the type: the caller must pass a link of the same
        // kind.
        const int o = static_cast<const Keyed&>(other).key;
        return key < o ? -1 : (key > o ? 1 : 0);
    }
    int key;
    // Each instantiation has its own counter, so single and double links are counted apart.
    static inline int alive = 0;
};
using Single = Keyed<CmILink>;
using Double = Keyed<CmIDLink>;

// Links made for one test and freed at its end (mode-0 lists never free).
template<class L>
class Links
{
public:
    ~Links()
    {
        // Drops the reference each link was created with. A list that shares or owns a link must
        // hold a reference of its own, or the link would be released once too often.
        for (L* link : made)
            link->release();
    }
    L* make(int key)
    {
        made.push_back(new L(key));
        return made.back();
    }

private:
    std::vector<L*> made;
};

// The return type of getHead() selects the class to cast to: a CmILink pointer leads to
// Keyed<CmILink>, a CmIDLink pointer to Keyed<CmIDLink>. The result of the cast is used directly,
// so the list may hold Keyed links only.
template<class List>
std::vector<int> keys(const List& list)
{
    std::vector<int> result;
    std::unique_ptr<CmIterator> it(list.newIterator());
    while (!it->isDone())
        result.push_back(dynamic_cast<Keyed<std::remove_pointer_t<decltype(list.getHead())>>*>(it->next())->key);
    return result;
}

template<class List>
std::vector<int> keysBack(const List& list)
{
    std::vector<int> result;
    std::unique_ptr<CmIterator> it(list.newIterator());
    // A new iterator starts at the head, so it has to be moved to the tail before walking back.
    it->last();
    while (!it->isDone())
        result.push_back(dynamic_cast<Keyed<std::remove_pointer_t<decltype(list.getHead())>>*>(it->previous())->key);
    return result;
}

TEST(CmIntrusiveLists, AreRegisteredAndAcceptOnlyTheirLinks)
{
    FClassRegistry* registry = FClassRegistry::getInstance();
    for (const char* name : {"CmILinkedList", "CmIDLinkedList", "CmILink", "CmIDLink"})
    {
        CmObject* created = registry->createInstance(name);
        ASSERT_NE(created, nullptr) << name;
        EXPECT_TRUE(created->isClass(name));
        created->release();
    }
    EXPECT_TRUE(registry->findClass("CmIDLinkedList")->isKindOf("CmContainer"));
    // The double link does not derive from the single one, which is why the single list below
    // turns it down.
    EXPECT_FALSE(registry->findClass("CmIDLink")->isKindOf("CmILink"));

    ProbeSet probes;
    CmILinkedList single;
    CmIDLinkedList twofold;
    Links<Double> links;
    EXPECT_FALSE(single.add(probes.make(1)));
    EXPECT_FALSE(twofold.add(probes.make(1)));
    EXPECT_FALSE(single.add(links.make(1)));  // a CmIDLink is no CmILink
    EXPECT_TRUE(single.isEmpty());
}

TEST(CmILinkedList, InsertionsByIndexAnchorAndIterator)
{
    Links<Single> links;
    auto* a = links.make(1);
    auto* b = links.make(2);
    auto* c = links.make(3);
    auto* d = links.make(4);
    auto* e = links.make(5);
    CmILinkedList list;
    EXPECT_FALSE(list.insertAt(0, a));  // never into an empty list
    list.append(c);
    EXPECT_FALSE(list.insertAt(1, e));  // insertAt(count) is false
    EXPECT_TRUE(list.insertAt(0, a));
    EXPECT_TRUE(list.insertBefore(c, b));
    // The list was 1, 2, 3, so the anchor c is the tail and the insertion has to move the tail on
    // to e.
    EXPECT_TRUE(list.insertAfter(c, e));
    EXPECT_EQ(list.getTail(), e);
    std::unique_ptr<CmIterator> it(list.newIterator());
    it->last();
    // The iterator stays on e while d goes in before it, so its index below is 4, the last of
    // five.
    EXPECT_TRUE(list.insertBeforeIterator(*it, d));
    EXPECT_EQ(keys(list), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(keysBack(list), (std::vector<int>{5, 4, 3, 2, 1}));
    EXPECT_EQ(list.indexOf(c), 2);
    EXPECT_EQ(list.indexOfIterator(*it), 4);

    Single stranger(9);
    // The stranger lives on the stack and was never linked. Both calls must refuse it, or the list
    // would keep a pointer to a dead object.
    EXPECT_FALSE(list.removeLink(&stranger));  // in no list
    EXPECT_FALSE(list.insertAfter(&stranger, &stranger));
    EXPECT_EQ(list.getCount(), 5);
}

TEST(CmILinkedList, ReplaceAtSparesTheFirstLinkAndMovesTheTail)
{
    Links<Single> links;
    CmILinkedList list;
    for (int k : {1, 2, 3})
        list.append(links.make(k));
    Single* fresh = links.make(7);
    // Replacement works from index 1 up to count - 1 in this list: the first link is refused, and
    // so is index 3, which equals the count.
    EXPECT_FALSE(list.replaceAt(0, fresh));
    EXPECT_FALSE(list.replaceAt(3, fresh));
    Single* old = static_cast<Single*>(list.at(2));
    EXPECT_TRUE(list.replaceAt(list.getCount() - 1, fresh));
    EXPECT_EQ(list.getTail(), fresh);
    EXPECT_EQ(old->getNext(), nullptr);
    Single* after = links.make(8);
    // Had the tail still pointed to the replaced link, 8 would be chained to that one and the walk
    // would end at 7.
    list.append(after);  // links after the new tail
    EXPECT_EQ(fresh->getNext(), after);
    EXPECT_EQ(keys(list), (std::vector<int>{1, 2, 7, 8}));
}

TEST(CmILinkedList, TakesAndRemovalsClearTheNextField)
{
    Links<Single> links;
    CmILinkedList list;
    for (int k : {1, 2, 3, 4})
        list.append(links.make(k));
    Single* first = static_cast<Single*>(list.takeFirst());
    EXPECT_EQ(first->getNext(), nullptr);
    Single* last = static_cast<Single*>(list.takeLast());
    EXPECT_EQ(last->key, 4);
    EXPECT_EQ(list.getTail()->getNext(), nullptr);
    // After both takes the list is 2, 3, so index 1 is the tail, and removing it leaves head and
    // tail on the same link.
    Single* middle = static_cast<Single*>(list.at(1));
    EXPECT_TRUE(list.removeLink(middle));
    EXPECT_EQ(list.getTail(), list.getHead());
    EXPECT_FALSE(list.removeLink(middle));

    // The twin is never linked itself. remove() searches by equality and finds the stored 2,
    // whereas removeLink() needs the very link.
    Single twin(2);
    EXPECT_TRUE(list.remove(&twin));  // by equality: removes the stored link
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(list.getTail(), nullptr);
}

TEST(CmIDLinkedList, RemoveLinkClearsBothFieldsSoASecondRemovalFails)
{
    Links<Double> links;
    CmIDLinkedList list;
    for (int k : {1, 2, 3})
        list.append(links.make(k));
    // Link 2 has a neighbour on both sides, so neither field was null before the removal and both
    // checks below mean something.
    Double* middle = static_cast<Double*>(list.at(1));
    EXPECT_TRUE(list.removeLink(middle));
    EXPECT_EQ(middle->getNext(), nullptr);
    EXPECT_EQ(middle->getPrevious(), nullptr);
    EXPECT_FALSE(list.removeLink(middle));
    EXPECT_EQ(list.getCount(), 2);
    EXPECT_EQ(keys(list), (std::vector<int>{1, 3}));
    EXPECT_EQ(keysBack(list), (std::vector<int>{3, 1}));

    // A taken link keeps its old fields until it is inserted again.
    CmIDLink* head = list.takeFirst();
    EXPECT_NE(head->getNext(), nullptr);
    // The taken link 1 still points at 3, but 3 must no longer point back, or a backward walk
    // would run into a link outside the list.
    EXPECT_EQ(list.getHead()->getPrevious(), nullptr);
}

TEST(CmIDLinkedList, InsertAtAppendsAtTheCountAndInsertSortedFollowsTheTieRule)
{
    Links<Double> links;
    CmIDLinkedList list;
    EXPECT_TRUE(list.insertAt(0, links.make(3)));  // into the empty list
    EXPECT_TRUE(list.insertAt(1, links.make(5)));  // count: appends
    EXPECT_TRUE(list.insertAt(1, links.make(4)));
    // Three links are in, so 3 would still append, while 4 lies beyond the end.
    EXPECT_FALSE(list.insertAt(4, links.make(9)));
    EXPECT_EQ(keys(list), (std::vector<int>{3, 4, 5}));

    // A link equal to the head goes before it, one equal to the tail goes after it, and one equal
    // to an inner link goes after that. From 3, 4, 5 the new 3 becomes the head, the new 5 the
    // tail, and the new 4 lands at index 3.
    Double* equalFirst = links.make(3);
    Double* equalLast = links.make(5);
    Double* equalMiddle = links.make(4);
    EXPECT_TRUE(list.insertSorted(equalFirst));
    EXPECT_TRUE(list.insertSorted(equalLast));
    EXPECT_TRUE(list.insertSorted(equalMiddle));
    EXPECT_EQ(list.getHead(), equalFirst);
    EXPECT_EQ(list.getTail(), equalLast);
    EXPECT_EQ(list.at(3), equalMiddle);
    EXPECT_EQ(keysBack(list), (std::vector<int>{5, 5, 4, 4, 3, 3}));

    // Constant-time insertion around a known link.
    Double* before = links.make(0);
    EXPECT_TRUE(list.insertBefore(list.getHead(), before));
    EXPECT_EQ(list.getHead(), before);
    std::unique_ptr<CmIterator> it(list.newIterator());
    it->last();
    Double* after = links.make(6);
    EXPECT_TRUE(list.insertAfterIterator(*it, after));
    EXPECT_EQ(list.getTail(), after);

    Double* replacement = links.make(7);
    // The old tail, 6, is kept in a variable because the list no longer leads to it after the
    // replacement.
    CmIDLink* old = list.getTail();
    EXPECT_TRUE(list.replaceAt(list.getCount() - 1, replacement));
    EXPECT_EQ(list.getTail(), replacement);
    EXPECT_EQ(old->getPrevious(), nullptr);
    EXPECT_EQ(keys(list), (std::vector<int>{0, 3, 3, 4, 4, 5, 5, 7}));
    EXPECT_EQ(keysBack(list), (std::vector<int>{7, 5, 5, 4, 4, 3, 3, 0}));
}

TEST(CmIDLinkedList, ListOperationsMoveLinksAndModes)
{
    Links<Double> links;
    // Both lists start in the default mode, kNotOwned, and are declared after links, so they are
    // gone before the links are released.
    CmIDLinkedList a, b;
    a.append(links.make(1));
    a.append(links.make(2));
    b.setOwnership(CmContainer::kShared);
    b.append(links.make(3));  // mode 2: the list holds a reference
    b.append(links.make(4));

    CmIDLinkedList empty;
    // The links move over as they are: each keeps the reference b took for it, and b is left empty
    // with its own mode.
    EXPECT_TRUE(empty.appendList(b));  // onto an empty list: b's mode comes along
    EXPECT_EQ(empty.getOwnership(), CmContainer::kShared);
    EXPECT_EQ(keys(empty), (std::vector<int>{3, 4}));
    EXPECT_TRUE(b.isEmpty());
    EXPECT_EQ(b.getOwnership(), CmContainer::kShared);

    // Now a, which does not own, holds 3 and 4 with b's references still on them. No list will
    // drop these, hence the releases at the end.
    EXPECT_TRUE(a.appendList(empty));  // onto a non-empty one: a keeps its mode
    EXPECT_EQ(a.getOwnership(), CmContainer::kNotOwned);
    EXPECT_EQ(keys(a), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(keysBack(a), (std::vector<int>{4, 3, 2, 1}));
    EXPECT_TRUE(empty.isEmpty());
    // A list cannot be appended to itself, as its links would be source and target at once.
    EXPECT_FALSE(a.appendList(a));

    CmIDLinkedList front;
    front.append(links.make(0));
    EXPECT_TRUE(a.prependList(front));
    EXPECT_EQ(keys(a), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(a.getHead()->getPrevious(), nullptr);

    CmIDLinkedList c;
    c.setOwnership(CmContainer::kShared);
    // The modes change places along with the links: a is now empty and shared, c has the five
    // links and does not own them.
    EXPECT_TRUE(c.swap(a));
    EXPECT_EQ(c.getCount(), 5);
    EXPECT_EQ(c.getOwnership(), CmContainer::kNotOwned);
    EXPECT_EQ(a.getOwnership(), CmContainer::kShared);
    EXPECT_TRUE(a.takeOver(c));
    EXPECT_EQ(a.getCount(), 5);
    EXPECT_TRUE(c.isEmpty());
    // Links 3 and 4 still carry the reference their first list took.
    a.takeLast()->release();
    a.takeLast()->release();
}

TEST(CmIntrusiveLists, SearchesThroughTheContainerFaceAndCopies)
{
    const int before = Double::alive;
    const int singlesBefore = Single::alive;
    {
        CmIDLinkedList owner;
        owner.setOwnership(CmContainer::kOwned);
        for (int k : {1, 2, 2})
            owner.append(new Double(k));
        Double probe(2);
        CmContainer& face = owner;
        // Through the base class reference the search still goes by equality and returns the first
        // of the two 2s, at index 1.
        EXPECT_EQ(face.findEqual(&probe), owner.at(1));
        EXPECT_TRUE(face.containsEqual(&probe));
        EXPECT_EQ(face.countEqual(&probe), 2);

        std::unique_ptr<CmObject> clone(owner.clone());
        const CmIDLinkedList& copy = static_cast<const CmIDLinkedList&>(*clone);
        EXPECT_EQ(keys(copy), (std::vector<int>{1, 2, 2}));
        EXPECT_NE(copy.getHead(), owner.getHead());
        // Three links in owner, three clones and the probe on the stack make seven.
        EXPECT_EQ(Double::alive, before + 7);

        // A non-owning copy cannot share the links: it is empty, same mode.
        CmIDLinkedList plain;
        plain.setOwnership(CmContainer::kShared);
        // takeFirst() passes on the owner's reference and the sharing list adds its own, so the
        // link counts 2 until the extra one is released below.
        plain.append(owner.takeFirst());
        CmIDLinkedList copyOfPlain(plain);
        EXPECT_TRUE(copyOfPlain.isEmpty());
        EXPECT_EQ(copyOfPlain.getOwnership(), CmContainer::kShared);
        EXPECT_EQ(plain.getHead()->getRefCount(), 2);
        plain.getHead()->release();  // the reference owner handed over

        CmILinkedList singleOwner;
        singleOwner.setOwnership(CmContainer::kOwned);
        singleOwner.append(new Single(4));
        CmILinkedList singleCopy(singleOwner);
        EXPECT_EQ(keys(singleCopy), (std::vector<int>{4}));
        EXPECT_NE(singleCopy.getHead(), singleOwner.getHead());
    }
    EXPECT_EQ(Double::alive, before);
    EXPECT_EQ(Single::alive, singlesBefore);
}

TEST(CmIntrusiveLists, OwnedRemoveAllReleasesEachLinkOnce)
{
    Links<Single> links;
    CmILinkedList owner;
    owner.setOwnership(CmContainer::kOwned);
    Single* kept = links.make(1);
    // An owning list takes over a reference without adding one. Without this increment,
    // removeAll() would drop the reference that links still needs.
    kept->incrementRefCount();  // the list's own reference
    owner.append(kept);
    owner.append(new Single(2));
    owner.removeAll();
    EXPECT_EQ(kept->getRefCount(), 1);  // survives with its old next field
    // The link it pointed to was destroyed by removeAll(), so the field may be tested but not
    // followed.
    EXPECT_NE(kept->getNext(), nullptr);
    CmILinkedList other;
    EXPECT_TRUE(other.append(kept));
    // Appending resets the stale field; otherwise the new list would run on into a destroyed link.
    EXPECT_EQ(kept->getNext(), nullptr);
    EXPECT_EQ(other.getCount(), 1);
}

}  // namespace

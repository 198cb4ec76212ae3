#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>

#include "base/containers/cmcontainer.h"
#include "base/containers/lists/cmchain.h"
#include "base/containers/lists/cmlinkwalk.h"

// What the four chained lists of CmObject pointers share, written once: the
// head and tail of the chain, emptying, the queries that walk it, and the
// removals of the container interface. The size field is the element count.
//
// `Link` is either a node holding an `element` (CmLinkedList, CmDLinkedList)
// or an intrusive link class that is the element itself (CmILinkedList,
// CmIDLinkedList). `List` is the list class, which supplies append(), its
// Iterator class and the removal it stands for: removeObject(element) for the
// node lists (the first node holding that very pointer), removeLink(link) and
// removeEqual(object) for the intrusive lists.
//
// No class of its own: it has no class record, and every list names
// CmContainer as its base class in its record.
template<class Link, class List, class Chain>
class CmChainListIterator;

template<class Link, class List>
class CmChainList : public CmContainer
{
public:
    // Appends; false for null, and for the intrusive lists for an object that
    // is not a Link.
    bool add(CmObject* object) override
    {
        if constexpr (kIntrusive)
            return list().append(dynamic_cast<Link*>(object));
        else
            return list().append(object);
    }
    // A new List::Iterator on the first element; the caller deletes it.
    CmIterator* newIterator() const override { return new typename List::Iterator(static_cast<const List*>(this)); }
    // The node lists copy as every container does. The intrusive lists take
    // the other's mode, and only an owning copy (mode 1) holds anything:
    // clones of the other's elements. A link can stand in one list only, so
    // a copy in mode 0 or 2 is an empty list.
    void copyFrom(const CmContainer& other) override
    {
        if constexpr (kIntrusive)
            copyOwnedClones(other);
        else
            CmContainer::copyFrom(other);
    }

    // The node lists remove by identity (removeObject), the intrusive lists
    // the first link matching the object (removeEqual).
    bool remove(const CmObject* object) override
    {
        if constexpr (kIntrusive)
            return list().removeEqual(object);
        else
            return list().removeObject(object);
    }
    // The element the iterator's current() returns (for the node lists, the
    // first node holding it).
    bool removeAtIterator(CmIterator& iterator) override
    {
        CmObject* current = iterator.current();
        if constexpr (kIntrusive)
            return list().removeLink(dynamic_cast<Link*>(current));
        else
            return current && list().removeObject(current);
    }
    bool removeAt(int32_t index) override
    {
        if constexpr (kIntrusive)
            return list().removeLink(linkAt(index));
        else
        {
            CmObject* element = at(index);
            return element && list().removeObject(element);
        }
    }
    // The list is empty before the first element is released; the links'
    // own fields are left as they were.
    void removeAll() override
    {
        Link* first = CmChain<Link>::detach(head, tail);
        size = 0;
        CmChain<Link>::dropAll(first,
                               [this](Link* link)
                               {
                                   releaseIfHeld(elementOf(link));
                                   if constexpr (!kIntrusive)
                                       delete link;
                               });
    }

    CmObject* at(int32_t index) const override
    {
        Link* link = linkAt(index);
        return link ? elementOf(link) : nullptr;
    }
    // The stored element's equality: e.isEqual(object).
    CmObject* findEqual(const CmObject* object) const override
    {
        Link* link = CmLinkWalk::firstEqual(head, object, elementOf);
        return link ? elementOf(link) : nullptr;
    }
    bool containsEqual(const CmObject* object) const override { return CmChainList::findEqual(object) != nullptr; }
    int32_t countEqual(const CmObject* object) const override
    {
        return CmLinkWalk::countEqual(head, object, elementOf);
    }

    // Index of the first element matching the object; -1 when none.
    int32_t indexOf(const CmObject* object) const { return CmLinkWalk::indexOfEqual(head, object, elementOf); }
    // Index of the first link holding the iterator's current element.
    int32_t indexOfIterator(const CmIterator& iterator) const
    {
        return CmLinkWalk::indexOfElement(head, iterator.current(), elementOf);
    }

protected:
    static constexpr bool kIntrusive = std::is_base_of_v<CmObject, Link>;

    CmChainList() = default;
    // The copy starts empty in mode 0; the list copies the elements.
    explicit CmChainList(const CmContainer& other) : CmContainer(other) {}

    // assign(): empties the list, then copyFrom(other); nothing when other
    // is this list.
    void assignFrom(const CmContainer& other)
    {
        if (&other == this)
            return;
        removeAll();
        copyFrom(other);
    }

    // copyFrom() of the intrusive lists.
    void copyOwnedClones(const CmContainer& other)
    {
        ownership = other.getOwnership();
        if (ownership != kOwned || &other == this)
            return;
        std::unique_ptr<CmIterator> it(other.newIterator());
        while (!it->isDone())
            addCopyOf(it->next());
    }

    // The link at the index; null outside 0 ... count - 1.
    Link* linkAt(int32_t index) const
    {
        if (index < 0 || index >= size)
            return nullptr;
        return CmChain<Link>::at(head, index);
    }

    // The object a link stands for.
    static CmObject* elementOf(const Link* link)
    {
        if constexpr (kIntrusive)
            return const_cast<Link*>(link);
        else
            return link->element;
    }

    Link* head = nullptr;
    Link* tail = nullptr;

private:
    template<class, class, class>
    friend class CmChainListIterator;

    List& list() { return static_cast<List&>(*this); }
};

// The cursor the four lists' iterators share: next() follows the chain,
// previous() steps back as `Chain` does (CmChain walks from the head,
// CmDoubleChain follows the backward link). The position is the link, so an
// iterator must not stay on a link that was removed.
template<class Link, class List, class Chain>
class CmChainListIterator : public CmIterator
{
public:
    explicit CmChainListIterator(const List* list) : CmIterator(list), list(list), node(list->head) {}

    bool isDone() const override { return node == nullptr; }
    CmObject* next() override { return step(node ? Chain::stepForward(node) : nullptr); }
    CmObject* previous() override { return step(node ? Chain::stepBack(list->head, node) : nullptr); }
    CmObject* current() const override { return node ? List::elementOf(node) : nullptr; }
    CmIterator* first() override
    {
        node = list->head;
        return this;
    }
    CmIterator* last() override
    {
        node = list->tail;
        return this;
    }

protected:
    const List* list;
    Link* node;

private:
    // The element at the position, then moves to `to`; null, not moving,
    // when the position holds no element.
    CmObject* step(Link* to)
    {
        if (!node)
            return nullptr;
        CmObject* element = List::elementOf(node);
        node = to;
        return element;
    }
};

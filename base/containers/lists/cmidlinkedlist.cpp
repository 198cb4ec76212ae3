/*
 * Maintains a doubly linked chain in which the elements are the links, so linking needs no
 * separate node. Single insertions set the neighbours' pointers, raise size and retain the link if
 * the mode shares it; the removals go through unlink(), which leaves the reference to its caller.
 * Whole lists are joined or exchanged through their ends, without changing the moved links'
 * reference counts. head, tail and size must change together.
 */
#include "base/containers/lists/cmidlinkedlist.h"
#include "base/containers/lists/cmdoublechain.h"

#include <utility>

CM_DEFINE_CLASS(CmIDLinkedList, CmContainer)

using Chain = CmDoubleChain<CmIDLink>;

CmIDLinkedList::CmIDLinkedList(const CmContainer& other) : CmChainList(other)
{
    copyFrom(other);
}

CmIDLinkedList::~CmIDLinkedList()
{
    removeAll();
}

void CmIDLinkedList::linkBefore(CmIDLink* existing, CmIDLink* link)
{
    Chain::linkBefore(head, existing, link);
    size++;
    retainIfShared(link);
}

void CmIDLinkedList::linkAfter(CmIDLink* existing, CmIDLink* link)
{
    Chain::linkAfter(tail, existing, link);
    size++;
    retainIfShared(link);
}

// Neither releases the link nor clears its fields: the take operations hand it out as it is, while
// removeLink() does both afterwards.
void CmIDLinkedList::unlink(CmIDLink* link)
{
    Chain::unlink(head, tail, link);
    size--;
}

bool CmIDLinkedList::append(CmIDLink* link)
{
    if (!link)
        return false;
    Chain::append(head, tail, link);
    size++;
    retainIfShared(link);
    return true;
}

bool CmIDLinkedList::prepend(CmIDLink* link)
{
    if (!link)
        return false;
    Chain::prepend(head, tail, link);
    size++;
    retainIfShared(link);
    return true;
}

bool CmIDLinkedList::insertAt(int32_t index, CmIDLink* link)
{
    if (!link || index < 0 || index > size)
        return false;
    // The end has no link to insert before, so it goes to append(). With size 3, index 3 appends
    // and index 1 links before the second link.
    if (index == size)
        return append(link);
    linkBefore(linkAt(index), link);
    return true;
}

bool CmIDLinkedList::insertSorted(CmIDLink* link)
{
    if (!link)
        return false;
    if (!head || link->compare(*tail) >= 0)
        return append(link);
    if (link->compare(*head) <= 0)
        return prepend(link);
    // The link is known to sort before the tail, so a consistent compare() stops at the tail at
    // the latest. Inserting 3 into 1 3 3 5 passes both equal links and stops at 5.
    for (CmIDLink* walk = head; walk; walk = walk->next)
    {
        if (link->compare(*walk) < 0)
        {
            linkBefore(walk, link);
            return true;
        }
    }
    return false;
}

bool CmIDLinkedList::insertBefore(CmIDLink* existing, CmIDLink* link)
{
    if (!existing || !link || !head)
        return false;
    linkBefore(existing, link);
    return true;
}

bool CmIDLinkedList::insertAfter(CmIDLink* existing, CmIDLink* link)
{
    if (!existing || !link || !head)
        return false;
    linkAfter(existing, link);
    return true;
}

bool CmIDLinkedList::insertBeforeIterator(const CmIterator& iterator, CmIDLink* link)
{
    // The cast gives null when the iterator has no current element or one of another type, and
    // insertBefore() then returns false.
    return insertBefore(dynamic_cast<CmIDLink*>(iterator.current()), link);
}

bool CmIDLinkedList::insertAfterIterator(const CmIterator& iterator, CmIDLink* link)
{
    return insertAfter(dynamic_cast<CmIDLink*>(iterator.current()), link);
}

bool CmIDLinkedList::replaceAt(int32_t index, CmIDLink* link)
{
    CmIDLink* old = link ? linkAt(index) : nullptr;
    if (!old)
        return false;
    link->previous = old->previous;
    link->next = old->next;
    if (old->previous)
        old->previous->next = link;
    else
        head = link;
    if (old->next)
        old->next->previous = link;
    else
        tail = link;
    // The old link is cleared before releaseIfHeld(), which may destroy it.
    old->next = old->previous = nullptr;
    retainIfShared(link);
    releaseIfHeld(old);
    return true;
}

CmIDLink* CmIDLinkedList::takeFirst()
{
    CmIDLink* link = head;
    if (link)
        unlink(link);
    return link;
}

CmIDLink* CmIDLinkedList::takeLast()
{
    CmIDLink* link = tail;
    if (link)
        unlink(link);
    return link;
}

bool CmIDLinkedList::removeLink(CmIDLink* link)
{
    if (!link || !head)
        return false;
    // A missing neighbour is valid only at the matching end. A sole link has both fields null but
    // is head and tail, so it passes; a cleared link outside the list fails.
    if ((link != head && !link->previous) || (link != tail && !link->next))
        return false;
    unlink(link);
    link->next = link->previous = nullptr;
    releaseIfHeld(link);
    return true;
}

bool CmIDLinkedList::removeEqual(const CmObject* object)
{
    return removeLink(findEqualLink(object));
}

bool CmIDLinkedList::takeOver(CmIDLinkedList& other)
{
    if (&other == this)
        return false;
    // Must come before the mode is overwritten, because this list's present links are released by
    // its old mode.
    removeAll();
    ownership = other.ownership;
    head = other.head;
    tail = other.tail;
    size = other.size;
    other.head = other.tail = nullptr;
    other.size = 0;
    return true;
}

bool CmIDLinkedList::swap(CmIDLinkedList& other)
{
    if (&other == this)
        return false;
    // Links hold no pointer to their list, so exchanging the four list fields is enough.
    std::swap(head, other.head);
    std::swap(tail, other.tail);
    std::swap(size, other.size);
    std::swap(ownership, other.ownership);
    return true;
}

bool CmIDLinkedList::appendList(CmIDLinkedList& other)
{
    if (&other == this)
        return false;
    if (!head)
        return takeOver(other);
    if (other.head)
    {
        // Joins the two chains at one seam, whatever their lengths. Nothing is retained or
        // released; from here on this list's mode governs the moved links.
        tail->next = other.head;
        other.head->previous = tail;
        tail = other.tail;
        size += other.size;
        // The other list must let go of the links, or both lists would reach them when emptied.
        other.head = other.tail = nullptr;
        other.size = 0;
    }
    return true;
}

bool CmIDLinkedList::prependList(CmIDLinkedList& other)
{
    if (&other == this)
        return false;
    if (!head)
        return takeOver(other);
    if (other.head)
    {
        // The seam is made while head still names the old first link; moving head earlier would
        // lose it.
        other.tail->next = head;
        head->previous = other.tail;
        head = other.head;
        size += other.size;
        other.head = other.tail = nullptr;
        other.size = 0;
    }
    return true;
}

/*
 * Maintains a singly linked chain in which the elements are the links. Changes are made relative
 * to a predecessor, with null standing for the place before the head, so linkAfter() and
 * unlinkAfter() handle both ends and the middle. Where the predecessor is not at hand,
 * findPrevious() walks from the head, which also proves that the link is in this list. Removed
 * links leave with a cleared next field, and the caller decides about releasing them.
 */
#include "base/containers/lists/cmilinkedlist.h"
#include "base/containers/lists/cmchain.h"

CM_DEFINE_CLASS(CmILinkedList, CmContainer)

using Chain = CmChain<CmILink>;

CmILinkedList::CmILinkedList(const CmContainer& other) : CmChainList(other)
{
    copyFrom(other);
}

CmILinkedList::~CmILinkedList()
{
    removeAll();
}

void CmILinkedList::linkAfter(CmILink* previous, CmILink* link)
{
    Chain::linkAfter(head, tail, previous, link);
    size++;
    retainIfShared(link);
}

void CmILinkedList::unlinkAfter(CmILink* previous, CmILink* link)
{
    Chain::unlinkAfter(head, tail, previous, link);
    // Done after the chain step, so that a removed link keeps no pointer into the list.
    link->next = nullptr;
    size--;
}

bool CmILinkedList::append(CmILink* link)
{
    if (!link)
        return false;
    // In an empty list tail is null, which makes the link the new head.
    linkAfter(tail, link);
    return true;
}

bool CmILinkedList::prepend(CmILink* link)
{
    if (!link)
        return false;
    linkAfter(nullptr, link);
    return true;
}

bool CmILinkedList::findPrevious(const CmILink* link, CmILink*& previous) const
{
    return Chain::findPrevious(head, link, previous);
}

bool CmILinkedList::insertAt(int32_t index, CmILink* link)
{
    // The lookup serves as the range check, so index = count is refused. For index 2 the new link
    // goes behind the link at 1.
    if (!link || !linkAt(index))
        return false;
    linkAfter(index == 0 ? nullptr : linkAt(index - 1), link);
    return true;
}

bool CmILinkedList::insertBeforeIterator(const CmIterator& iterator, CmILink* link)
{
    const CmILink* current = dynamic_cast<const CmILink*>(iterator.current());
    CmILink* previous;
    if (!current || !link || !head || !findPrevious(current, previous))
        return false;
    linkAfter(previous, link);
    return true;
}

bool CmILinkedList::insertAfterIterator(const CmIterator& iterator, CmILink* link)
{
    CmILink* current = dynamic_cast<CmILink*>(iterator.current());
    CmILink* previous;
    // The predecessor itself is not needed here; the search only confirms that the current link
    // belongs to this list.
    if (!current || !link || !head || !findPrevious(current, previous))
        return false;
    linkAfter(current, link);
    return true;
}

bool CmILinkedList::insertBefore(const CmObject* anchor, CmILink* link)
{
    if (!anchor || !link)
        return false;
    // Carrying the predecessor along saves a second walk from the head once a match is found.
    for (CmILink *previous = nullptr, *walk = head; walk; previous = walk, walk = walk->next)
    {
        if (walk->isEqual(*anchor))
        {
            linkAfter(previous, link);
            return true;
        }
    }
    return false;
}

bool CmILinkedList::insertAfter(const CmObject* anchor, CmILink* link)
{
    CmILink* found = findEqualLink(anchor);
    if (!found || !link)
        return false;
    linkAfter(found, link);
    return true;
}

bool CmILinkedList::replaceAt(int32_t index, CmILink* link)
{
    // Index 0 is refused because the replacement is hooked into the predecessor's next field; head
    // therefore never changes here.
    if (!link || index < 1 || index >= size)
        return false;
    CmILink* previous = linkAt(index - 1);
    CmILink* old = previous->next;
    link->next = old->next;
    previous->next = link;
    if (old == tail)
        tail = link;
    old->next = nullptr;
    retainIfShared(link);
    releaseIfHeld(old);
    return true;
}

CmILink* CmILinkedList::takeFirst()
{
    CmILink* link = head;
    if (!link)
        return nullptr;
    unlinkAfter(nullptr, link);
    return link;
}

CmILink* CmILinkedList::takeLast()
{
    CmILink* link = tail;
    CmILink* previous;
    // Linear in the length, since the new tail can only be found from the head. For a sole link
    // the predecessor is null.
    if (!link || !findPrevious(link, previous))
        return nullptr;
    unlinkAfter(previous, link);
    return link;
}

bool CmILinkedList::removeLink(CmILink* link)
{
    CmILink* previous;
    if (!link || !head || !findPrevious(link, previous))
        return false;
    unlinkAfter(previous, link);
    releaseIfHeld(link);
    return true;
}

bool CmILinkedList::removeEqual(const CmObject* object)
{
    return removeLink(findEqualLink(object));
}

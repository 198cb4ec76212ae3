#include "base/containers/lists/cmilinkedlist.h"
#include "base/containers/lists/cmlinkchain.h"
#include "base/containers/lists/cmlinkwalk.h"

#include <memory>

CM_DEFINE_CLASS(CmILinkedList, CmContainer)

using Chain = CmChain<CmILink>;

CmILinkedList::CmILinkedList(const CmContainer& other) : CmContainer(other)
{
    copyFrom(other);
}

CmILinkedList& CmILinkedList::assign(const CmContainer& other)
{
    if (&other == this)
        return *this;
    removeAll();
    copyFrom(other);
    return *this;
}

CmILinkedList::~CmILinkedList()
{
    removeAll();
}

void CmILinkedList::copyFrom(const CmContainer& other)
{
    ownership = other.getOwnership();
    if (ownership != kOwned || &other == this)
        return;
    std::unique_ptr<CmIterator> it(other.newIterator());
    while (!it->isDone())
        addCopyOf(it->next());
}

void CmILinkedList::removeAll()
{
    CmILink* first = Chain::detach(head, tail);
    size = 0;
    Chain::dropAll(first, [this](CmILink* link) { releaseIfHeld(link); });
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
    link->next = nullptr;
    size--;
}

bool CmILinkedList::append(CmILink* link)
{
    if (!link)
        return false;
    linkAfter(tail, link);
    return true;
}

bool CmILinkedList::add(CmObject* object)
{
    return append(dynamic_cast<CmILink*>(object));
}

bool CmILinkedList::prepend(CmILink* link)
{
    if (!link)
        return false;
    linkAfter(nullptr, link);
    return true;
}

CmILink* CmILinkedList::linkAt(int32_t index) const
{
    if (index < 0 || index >= size)
        return nullptr;
    return Chain::at(head, index);
}

bool CmILinkedList::findPrevious(const CmILink* link, CmILink*& previous) const
{
    return Chain::findPrevious(head, link, previous);
}

bool CmILinkedList::insertAt(int32_t index, CmILink* link)
{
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
    if (!current || !link || !head || !findPrevious(current, previous))
        return false;
    linkAfter(current, link);
    return true;
}

bool CmILinkedList::insertBefore(const CmObject* anchor, CmILink* link)
{
    if (!anchor || !link)
        return false;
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

bool CmILinkedList::remove(const CmObject* object)
{
    return removeEqual(object);
}

bool CmILinkedList::removeAtIterator(CmIterator& iterator)
{
    return removeLink(dynamic_cast<CmILink*>(iterator.current()));
}

bool CmILinkedList::removeAt(int32_t index)
{
    return removeLink(linkAt(index));
}

CmObject* CmILinkedList::at(int32_t index) const
{
    return linkAt(index);
}

CmILink* CmILinkedList::findEqualLink(const CmObject* object) const
{
    return CmLinkWalk::firstEqual(head, object, [](const CmILink* link) { return link; });
}

bool CmILinkedList::containsEqualLink(const CmObject* object) const
{
    return findEqualLink(object) != nullptr;
}

int32_t CmILinkedList::countEqualLink(const CmObject* object) const
{
    return CmLinkWalk::countEqual(head, object, [](const CmILink* link) { return link; });
}

CmObject* CmILinkedList::findEqual(const CmObject* object) const
{
    return findEqualLink(object);
}

bool CmILinkedList::containsEqual(const CmObject* object) const
{
    return containsEqualLink(object);
}

int32_t CmILinkedList::countEqual(const CmObject* object) const
{
    return countEqualLink(object);
}

int32_t CmILinkedList::indexOf(const CmObject* object) const
{
    return CmLinkWalk::indexOfEqual(head, object, [](const CmILink* link) { return link; });
}

int32_t CmILinkedList::indexOfIterator(const CmIterator& iterator) const
{
    return CmLinkWalk::indexOfElement(head, iterator.current(), [](const CmILink* link) { return link; });
}

CmIterator* CmILinkedList::newIterator() const
{
    return new CmILinkedListIterator(this);
}

// ---------------------------------------------------------------------------

CmObject* CmILinkedListIterator::next()
{
    if (!link)
        return nullptr;
    CmILink* result = link;
    link = link->next;
    return result;
}

CmObject* CmILinkedListIterator::previous()
{
    if (!link)
        return nullptr;
    CmILink* result = link;
    link = Chain::before(list->head, link);
    return result;
}

CmIterator* CmILinkedListIterator::first()
{
    link = list->head;
    return this;
}

CmIterator* CmILinkedListIterator::last()
{
    link = list->tail;
    return this;
}

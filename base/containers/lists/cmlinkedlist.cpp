/*
 * Stores object pointers in separately allocated nodes of a singly linked chain. Insertions reach
 * linkAfter(), which creates the node and retains a shared object; removals reach unlinkAfter(),
 * which frees the node and returns the element, so that the caller either releases it or hands it
 * out. Both take the preceding node, null meaning the head position. nodeHolding() finds nodes by
 * pointer identity, whereas the anchor insertions use isEqual() and insertSorted() uses compare().
 */
#include "base/containers/lists/cmlinkedlist.h"
#include "base/containers/lists/cmchain.h"

CM_DEFINE_CLASS(CmLinkedList, CmContainer)

using Chain = CmChain<CmLinkedList::Node>;

CmLinkedList::CmLinkedList(const CmContainer& other) : CmChainList(other)
{
    copyFrom(other);
}

CmLinkedList::~CmLinkedList()
{
    removeAll();
}

bool CmLinkedList::append(CmObject* object)
{
    return object && linkAfter(tail, object);
}

bool CmLinkedList::prepend(CmObject* object)
{
    return object && linkAfter(nullptr, object);
}

// Returns the first node with this very pointer and, if asked, the node before it. The output is
// null for a match at the head and is left untouched when nothing matches.
CmLinkedList::Node* CmLinkedList::nodeHolding(const CmObject* element, Node** previous) const
{
    Node* before = nullptr;
    for (Node* node = head; node; before = node, node = node->next)
    {
        if (node->element == element)
        {
            if (previous)
                *previous = before;
            return node;
        }
    }
    return nullptr;
}

bool CmLinkedList::linkAfter(Node* previous, CmObject* object)
{
    Chain::linkAfter(head, tail, previous, new Node{nullptr, object});
    size++;
    retainIfShared(object);
    return true;
}

CmObject* CmLinkedList::unlinkAfter(Node* previous, Node* node)
{
    Chain::unlinkAfter(head, tail, previous, node);
    size--;
    // The element must be read before its node is deleted.
    CmObject* element = node->element;
    delete node;
    return element;
}

bool CmLinkedList::insertAt(int32_t index, CmObject* object)
{
    if (!object || index < 0 || index > size)
        return false;
    if (index == size)
        return append(object);
    if (index == 0)
        return prepend(object);
    CmLinkedListIterator position(this);
    for (int32_t i = 0; i < index && !position.isDone(); i++)
        position.next();
    // The position is passed on as an element, not as a node. In A B A, index 2 finds the first A,
    // so the new object lands at the front.
    return insertBeforeIterator(position, object);
}

bool CmLinkedList::insertBeforeIterator(const CmIterator& iterator, CmObject* object)
{
    CmObject* current = iterator.current();
    if (!current || !object || !head)
        return false;
    Node* previous = nullptr;
    Node* node = nodeHolding(current, &previous);
    return node && linkAfter(previous, object);
}

bool CmLinkedList::insertAfterIterator(const CmIterator& iterator, CmObject* object)
{
    CmObject* current = iterator.current();
    if (!current || !object || !head)
        return false;
    Node* node = nodeHolding(current, nullptr);
    return node && linkAfter(node, object);
}

bool CmLinkedList::insertBefore(const CmObject* anchor, CmObject* object)
{
    if (!anchor || !object)
        return false;
    Node* previous = nullptr;
    for (Node* node = head; node; previous = node, node = node->next)
        if (node->element->isEqual(*anchor))
            return linkAfter(previous, object);
    return false;
}

bool CmLinkedList::insertAfter(const CmObject* anchor, CmObject* object)
{
    if (!anchor || !object)
        return false;
    for (Node* node = head; node; node = node->next)
        if (node->element->isEqual(*anchor))
            return linkAfter(node, object);
    return false;
}

bool CmLinkedList::insertSorted(CmObject* object)
{
    if (!object)
        return false;
    if (!head)
        return add(object);
    // Testing the ends first makes input that arrives in ascending order cheap, as each object is
    // appended without a walk.
    if (object->compare(*tail->element) >= 0)
        return append(object);
    if (object->compare(*head->element) <= 0)
        return prepend(object);
    // Starts at the second node because the object already sorts behind the head. Inserting 3 into
    // 1 3 3 5 stops at 5 and links behind the second 3.
    for (Node *previous = head, *node = head->next; node; previous = node, node = node->next)
        if (object->compare(*node->element) < 0)
            return linkAfter(previous, object);
    return false;
}

bool CmLinkedList::replaceAt(int32_t index, CmObject* object)
{
    Node* node = object ? linkAt(index) : nullptr;
    if (!node)
        return false;
    CmObject* old = node->element;
    node->element = object;
    // Retaining comes before releasing, so in mode 2 an object replaced by itself goes from one
    // reference to two and back, never to zero.
    retainIfShared(object);
    releaseIfHeld(old);
    return true;
}

CmObject* CmLinkedList::takeFirst()
{
    return head ? unlinkAfter(nullptr, head) : nullptr;
}

CmObject* CmLinkedList::takeLast()
{
    // Needs a walk from the head to find the node before the tail, unlike takeFirst().
    return tail ? unlinkAfter(Chain::before(head, tail), tail) : nullptr;
}

bool CmLinkedList::removeObject(const CmObject* object)
{
    if (!object || !head)
        return false;
    Node* previous = nullptr;
    Node* node = nodeHolding(object, &previous);
    if (!node)
        return false;
    releaseIfHeld(unlinkAfter(previous, node));
    return true;
}

bool CmLinkedList::contains(const CmObject* object) const
{
    // Compares pointers, so an equal but distinct object is not found.
    return object && nodeHolding(object, nullptr);
}

bool CmLinkedList::appendAll(const CmContainer& other)
{
    if (&other == this)
    {
        // Walk only the nodes that were there before.
        Node* node = head;
        // The count is fixed before the loop because add() lengthens the chain being walked. With
        // two elements, exactly two calls are made.
        for (int32_t n = size; n > 0 && node; n--, node = node->next)
            add(node->element);
        return true;
    }
    // The iterator belongs to this method, which deletes it after the loop.
    CmIterator* it = other.newIterator();
    while (!it->isDone())
        add(it->next());
    delete it;
    return true;
}

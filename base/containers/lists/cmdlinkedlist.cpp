/*
 * Keeps object pointers in a doubly linked chain of nodes that the list allocates and frees.
 * Insertions find their place, link a new node there, then raise size and retain the object in
 * shared mode. Single removals go through unlink(), which gives back the element unreleased, so
 * its caller either releases it or hands it on.
 */
#include "base/containers/lists/cmdlinkedlist.h"
#include "base/containers/lists/cmdoublechain.h"

CM_DEFINE_CLASS(CmDLinkedList, CmContainer)

using Chain = CmDoubleChain<CmDLinkedList::Node>;

CmDLinkedList::CmDLinkedList(const CmContainer& other) : CmChainList(other)
{
    copyFrom(other);
}

CmDLinkedList::~CmDLinkedList()
{
    CmDLinkedList::removeAll();
}

// Takes no hold on the element; append() adds that step.
void CmDLinkedList::appendElement(CmObject* element)
{
    Chain::append(head, tail, new Node{nullptr, element, nullptr});
    size++;
}

bool CmDLinkedList::append(CmObject* object)
{
    if (!object)
        return false;
    appendElement(object);
    retainIfShared(object);
    return true;
}

bool CmDLinkedList::prepend(CmObject* object)
{
    if (!object)
        return false;
    Chain::prepend(head, tail, new Node{nullptr, object, nullptr});
    size++;
    retainIfShared(object);
    return true;
}

void CmDLinkedList::linkBefore(Node* node, CmObject* object)
{
    // Inserting in front of a node can change the head but never the tail, so only head is passed.
    Chain::linkBefore(head, node, new Node{nullptr, object, nullptr});
    size++;
    retainIfShared(object);
}

void CmDLinkedList::linkAfter(Node* node, CmObject* object)
{
    Chain::linkAfter(tail, node, new Node{nullptr, object, nullptr});
    size++;
    retainIfShared(object);
}

CmDLinkedList::Node* CmDLinkedList::nodeHolding(const CmObject* element) const
{
    for (Node* node = head; node; node = node->next)
        if (node->element == element)
            return node;
    return nullptr;
}

// Null for another iterator type, for an iterator of another list and for a finished one. Linking
// beside a foreign node would leave this list's head, tail and size out of step with its chain.
CmDLinkedList::Node* CmDLinkedList::iteratorNode(const CmIterator& iterator) const
{
    const CmDLinkedListIterator* own = dynamic_cast<const CmDLinkedListIterator*>(&iterator);
    return own && own->list == this ? own->node : nullptr;
}

CmObject* CmDLinkedList::unlink(Node* node)
{
    Chain::unlink(head, tail, node);
    size--;
    CmObject* element = node->element;
    delete node;
    return element;
}

bool CmDLinkedList::insertAt(int32_t index, CmObject* object)
{
    Node* node = object ? nodeAt(index) : nullptr;
    if (!node)
        return false;
    linkBefore(node, object);
    return true;
}

bool CmDLinkedList::insertBeforeIterator(const CmIterator& iterator, CmObject* object)
{
    Node* node = iteratorNode(iterator);
    if (!node || !object || !head)
        return false;
    linkBefore(node, object);
    return true;
}

bool CmDLinkedList::insertAfterIterator(const CmIterator& iterator, CmObject* object)
{
    Node* node = iteratorNode(iterator);
    if (!node || !object || !head)
        return false;
    linkAfter(node, object);
    return true;
}

bool CmDLinkedList::insertBefore(const CmObject* anchor, CmObject* object)
{
    if (!anchor || !object)
        return false;
    for (Node* node = head; node; node = node->next)
    {
        // The first match decides: in A, B, B with anchor B, inserting X gives A, X, B, B, while
        // insertAfter() gives A, B, X, B.
        if (node->element->isEqual(*anchor))
        {
            linkBefore(node, object);
            return true;
        }
    }
    return false;
}

bool CmDLinkedList::insertAfter(const CmObject* anchor, CmObject* object)
{
    if (!anchor || !object)
        return false;
    for (Node* node = head; node; node = node->next)
    {
        if (node->element->isEqual(*anchor))
        {
            linkAfter(node, object);
            return true;
        }
    }
    return false;
}

bool CmDLinkedList::replaceAt(int32_t index, CmObject* object)
{
    Node* node = object ? nodeAt(index) : nullptr;
    if (!node)
        return false;
    CmObject* old = node->element;
    node->element = object;
    // Retained before the old one is released: if both are the same shared object, releasing first
    // could destroy it.
    retainIfShared(object);
    releaseIfHeld(old);
    return true;
}

// The element comes back unreleased, so a hold taken when it was added passes to the caller.
CmObject* CmDLinkedList::takeFirst()
{
    return head ? unlink(head) : nullptr;
}

CmObject* CmDLinkedList::takeLast()
{
    return tail ? unlink(tail) : nullptr;
}

bool CmDLinkedList::removeObject(const CmObject* object)
{
    Node* node = object ? nodeHolding(object) : nullptr;
    if (!node)
        return false;
    // Unlinked first, so this node is already gone from the list when the release runs.
    releaseIfHeld(unlink(node));
    return true;
}

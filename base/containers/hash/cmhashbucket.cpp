/*
 * Chain operations of one hash bucket. The links run forward only, so both removal scans carry the
 * previous node along and hand it to unlink(), which closes the gap and frees the node. Matching
 * is either by pointer or by the stored element's isEqual(). Appending takes no reference, and
 * giving one up is each caller's choice through `release`.
 */
#include "base/containers/hash/cmhashbucket.h"
#include "base/containers/lists/cmchain.h"
#include "base/containers/lists/cmlinkwalk.h"

using BucketChain = CmChain<CmHashBucket::Node>;

void CmHashBucket::append(CmObject* element)
{
    // The new node goes after the current tail, which is null in an empty bucket.
    BucketChain::linkAfter(head, tail, tail, new Node{nullptr, element});
    count++;
}

bool CmHashBucket::unlink(Node* node, Node* previous, bool release)
{
    BucketChain::unlinkAfter(head, tail, previous, node);
    count--;
    // Taken out before the node is freed; the release comes last, when chain and count already
    // agree.
    CmObject* element = node->element;
    delete node;
    if (release)
        element->decrementRefCount();
    return true;
}

bool CmHashBucket::remove(const CmObject* element, bool release)
{
    // `previous` stays null while the head is tested; for a match in the third node it is the
    // second.
    for (Node *previous = nullptr, *node = head; node; previous = node, node = node->next)
        if (node->element == element)
            return unlink(node, previous, release);
    return false;
}

bool CmHashBucket::removeEqual(const CmObject* object, bool release)
{
    if (!object)
        return false;
    // Only the first match goes; further equal elements stay in the chain.
    for (Node *previous = nullptr, *node = head; node; previous = node, node = node->next)
        if (node->element->isEqual(*object))
            return unlink(node, previous, release);
    return false;
}

CmObject* CmHashBucket::findEqual(const CmObject* object) const
{
    // The lambda tells the shared walk where a node keeps its element.
    const Node* node = CmLinkWalk::firstEqual(head, object, [](const Node* node) { return node->element; });
    return node ? node->element : nullptr;
}

bool CmHashBucket::contains(const CmObject* element) const
{
    for (Node* node = head; node; node = node->next)
        if (node->element == element)
            return true;
    return false;
}

void CmHashBucket::clear(bool release)
{
    Node* first = BucketChain::detach(head, tail);
    count = 0;
    BucketChain::dropAll(first,
                         [release](Node* node)
                         {
                             // The element is read through the node, so the node is deleted after
                             // the release.
                             if (release)
                                 node->element->decrementRefCount();
                             delete node;
                         });
}

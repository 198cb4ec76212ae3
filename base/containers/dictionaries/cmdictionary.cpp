/*
 * List-specific part of the pair dictionary. Removal by key, iterator or index first resolves to a
 * pair pointer, and removePair() then unlinks the node holding it and drops the pair. Removal by
 * key and emptying also let go of key and value, while the two positional removals do not.
 */
#include "base/containers/dictionaries/cmdictionary.h"

CM_DEFINE_CLASS(CmDictionary, CmDLinkedList)

CmDictionary::CmDictionary(const CmDictionary& other) : CmPairDictionary()
{
    copyFrom(other);
}

CmDictionary& CmDictionary::assign(const CmDictionary& other)
{
    if (&other == this)
        return *this;
    removeAll();
    copyFrom(other);
    return *this;
}

CmDictionary::~CmDictionary()
{
    removeAll();
}

CmObject* CmDictionary::findKeyForValue(const CmObject* value) const
{
    if (!value)
        return nullptr;
    for (const Node* node = getHead(); node; node = node->next)
    {
        // The cast below is valid only for pairs, so other elements are passed over.
        if (!node->element->isKindOf("CmAssociation"))
            continue;
        const CmAssociation* pair = static_cast<const CmAssociation*>(node->element);
        // Pairs with a null value never match, and a null result can also mean that the matching
        // pair has no key.
        if (pair->getValue() && pair->getValue()->isEqual(*value))
            return pair->getKey();
    }
    return nullptr;
}

bool CmDictionary::removePair(CmObject* pair, bool withKeyAndValue)
{
    // findAssociation() gives null for an absent key, and remove() passes that on untested.
    Node* node = pair ? nodeHolding(pair) : nullptr;
    if (!node)
        return false;
    unlink(node);
    CmDictionaryPairs::dropPair(pair, ownership, withKeyAndValue);
    return true;
}

bool CmDictionary::remove(const CmObject* key)
{
    return removePair(findAssociation(key), true);
}

bool CmDictionary::removeAtIterator(CmIterator& iterator)
{
    return removePair(iterator.current(), false);
}

bool CmDictionary::removeAt(int32_t index)
{
    return removePair(at(index), false);
}

void CmDictionary::removeAll()
{
    // Each pair is out of the list before its references go, so code run by a release finds only
    // the pairs still waiting.
    while (CmObject* pair = takeFirst())
        CmDictionaryPairs::dropPair(pair, ownership, true);
}

#include "base/containers/dictionaries/cmdictionary.h"

CM_DEFINE_CLASS(CmDictionary, CmDLinkedList)

CmDictionary::CmDictionary(const CmDictionary& other) : CmDLinkedList()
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

void CmDictionary::addCopyOf(CmObject* element)
{
    CmDictionaryPairs::addCopy(
        element, ownership, [this](CmAssociation* copy) { return CmDLinkedList::containsEqual(copy); },
        [this](CmAssociation* copy) { appendElement(copy); });
}

bool CmDictionary::add(CmObject* object)
{
    if (!object || !object->isKindOf("CmAssociation") || CmDLinkedList::containsEqual(object))
        return false;
    return CmDLinkedList::add(object);
}

bool CmDictionary::addKeyValue(CmObject* key, CmObject* value)
{
    return CmDictionaryPairs::addNewPair(
        key, value, [this](CmAssociation* pair) { return CmDLinkedList::containsEqual(pair); },
        [this](CmAssociation* pair) { appendElement(pair); });
}

CmAssociation* CmDictionary::findAssociation(const CmObject* key) const
{
    if (!key)
        return nullptr;
    CmAssociation probe(const_cast<CmObject*>(key), nullptr);
    return static_cast<CmAssociation*>(CmDLinkedList::findEqual(&probe));
}

CmObject* CmDictionary::getValue(const CmObject* key) const
{
    CmAssociation* pair = findAssociation(key);
    return pair ? pair->getValue() : nullptr;
}

bool CmDictionary::setValue(const CmObject* key, CmObject* value)
{
    CmAssociation* pair = findAssociation(key);
    if (!pair)
        return false;
    releaseIfHeld(CmDictionaryPairs::exchangeValue(*pair, value));
    return true;
}

CmObject* CmDictionary::findKeyForValue(const CmObject* value) const
{
    if (!value)
        return nullptr;
    for (const Node* node = getHead(); node; node = node->next)
    {
        if (!node->element->isKindOf("CmAssociation"))
            continue;
        const CmAssociation* pair = static_cast<const CmAssociation*>(node->element);
        if (pair->getValue() && pair->getValue()->isEqual(*value))
            return pair->getKey();
    }
    return nullptr;
}

CmObject* CmDictionary::findEqual(const CmObject* key) const
{
    CmAssociation* pair = findAssociation(key);
    return pair ? pair->getKey() : nullptr;
}

bool CmDictionary::containsEqual(const CmObject* key) const
{
    return findAssociation(key) != nullptr;
}

int32_t CmDictionary::countEqual(const CmObject* key) const
{
    if (!key)
        return 0;
    CmAssociation probe(const_cast<CmObject*>(key), nullptr);
    return CmDLinkedList::countEqual(&probe);
}

bool CmDictionary::removePair(CmObject* pair, bool withKeyAndValue)
{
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
    while (CmObject* pair = takeFirst())
        CmDictionaryPairs::dropPair(pair, ownership, true);
}

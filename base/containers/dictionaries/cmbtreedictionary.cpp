#include "base/containers/dictionaries/cmbtreedictionary.h"

CM_DEFINE_CLASS(CmBTreeDictionary, CmBTree)

CmBTreeDictionary::CmBTreeDictionary(const CmBTreeDictionary& other) : CmBTree(other.getOrder())
{
    copyFrom(other);
}

CmBTreeDictionary& CmBTreeDictionary::assign(const CmBTreeDictionary& other)
{
    if (&other == this)
        return *this;
    removeAll();
    setOrder(other.getOrder());
    copyFrom(other);
    return *this;
}

CmBTreeDictionary::~CmBTreeDictionary()
{
    removeAll();
}

void CmBTreeDictionary::addCopyOf(CmObject* element)
{
    CmDictionaryPairs::addCopy(
        element, ownership, [this](CmAssociation* copy) { return CmBTree::containsEqual(copy); },
        [this](CmAssociation* copy) { insert(copy); });
}

bool CmBTreeDictionary::add(CmObject* object)
{
    if (!object || !object->isKindOf("CmAssociation") || CmBTree::containsEqual(object))
        return false;
    return CmBTree::add(object);
}

bool CmBTreeDictionary::put(CmObject* key, CmObject* value)
{
    return CmDictionaryPairs::addNewPair(
        key, value, [this](CmAssociation* pair) { return CmBTree::containsEqual(pair); },
        [this](CmAssociation* pair) { insert(pair); });
}

CmAssociation* CmBTreeDictionary::findAssociation(const CmObject* key) const
{
    if (!key)
        return nullptr;
    CmAssociation probe(const_cast<CmObject*>(key), nullptr);
    return static_cast<CmAssociation*>(CmBTree::findEqual(&probe));
}

CmObject* CmBTreeDictionary::getValue(const CmObject* key) const
{
    CmAssociation* pair = findAssociation(key);
    return pair ? pair->getValue() : nullptr;
}

bool CmBTreeDictionary::replaceValue(const CmObject* key, CmObject* value)
{
    CmAssociation* pair = findAssociation(key);
    if (!pair)
        return false;
    releaseIfHeld(CmDictionaryPairs::exchangeValue(*pair, value));
    return true;
}

CmObject* CmBTreeDictionary::findEqual(const CmObject* key) const
{
    CmAssociation* pair = findAssociation(key);
    return pair ? pair->getKey() : nullptr;
}

bool CmBTreeDictionary::containsEqual(const CmObject* key) const
{
    return findAssociation(key) != nullptr;
}

int32_t CmBTreeDictionary::countEqual(const CmObject* key) const
{
    if (!key)
        return 0;
    CmAssociation probe(const_cast<CmObject*>(key), nullptr);
    return CmBTree::countEqual(&probe);
}

bool CmBTreeDictionary::removePairAt(CmBTreeNode* node, int32_t index, bool withKeyAndValue)
{
    CmObject* pair = removeFrom(node, index, false);
    CmDictionaryPairs::dropPair(pair, ownership, withKeyAndValue);
    return true;
}

bool CmBTreeDictionary::remove(const CmObject* key)
{
    if (!key)
        return false;
    CmAssociation probe(const_cast<CmObject*>(key), nullptr);
    CmBTreeNode* node;
    int32_t index;
    return search(&probe, node, index) && removePairAt(node, index, true);
}

bool CmBTreeDictionary::removeAtIterator(CmIterator& iterator)
{
    CmBTreeNode* node;
    int32_t index;
    return positionOf(iterator, node, index) && removePairAt(node, index, false);
}

bool CmBTreeDictionary::removeAt(int32_t index)
{
    if (index < 0 || index >= getCount())
        return false;
    CmBTreeIterator it(this);
    for (int32_t i = 0; i < index && !it.isDone(); i++)
        it.next();
    return CmBTreeDictionary::removeAtIterator(it);
}

void CmBTreeDictionary::removeAll()
{
    clear([](CmObject* pair, void* dictionary)
          { CmDictionaryPairs::dropPair(pair, static_cast<CmBTreeDictionary*>(dictionary)->ownership, true); },
          this);
}

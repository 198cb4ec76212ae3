/*
 * Tree-specific part of the pair dictionary: a key search or an iterator yields a node and an
 * index, and removePairAt() takes the pair out there and settles its references. Copying goes
 * through copyFrom() once the tree has the other's order.
 */
#include "base/containers/dictionaries/cmbtreedictionary.h"

CM_DEFINE_CLASS(CmBTreeDictionary, CmBTree)

CmBTreeDictionary::CmBTreeDictionary(const CmBTreeDictionary& other) : CmPairDictionary(other.getOrder())
{
    copyFrom(other);
}

CmBTreeDictionary& CmBTreeDictionary::assign(const CmBTreeDictionary& other)
{
    if (&other == this)
        return *this;
    removeAll();
    // The order changes while the tree is empty, so no pair is stored under the old one.
    setOrder(other.getOrder());
    copyFrom(other);
    return *this;
}

CmBTreeDictionary::~CmBTreeDictionary()
{
    // Virtual calls made from the base destructors no longer reach this class's removeAll(), so
    // keys and values have to be released here.
    removeAll();
}

bool CmBTreeDictionary::removePairAt(CmBTreeNode* node, int32_t index, bool withKeyAndValue)
{
    // The pair leaves the tree first; dropPair() may destroy it.
    CmObject* pair = removeFrom(node, index, false);
    CmDictionaryPairs::dropPair(pair, ownership, withKeyAndValue);
    return true;
}

bool CmBTreeDictionary::remove(const CmObject* key)
{
    if (!key)
        return false;
    // The probe only borrows the caller's key: destroying a CmAssociation releases neither field.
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
    // For index 2 the loop calls next() twice, which leaves the iterator on the third pair.
    for (int32_t i = 0; i < index && !it.isDone(); i++)
        it.next();
    return CmBTreeDictionary::removeAtIterator(it);
}

void CmBTreeDictionary::removeAll()
{
    // The lambda captures nothing; the dictionary reaches it through the void* argument.
    clear([](CmObject* pair, void* dictionary)
          { CmDictionaryPairs::dropPair(pair, static_cast<CmBTreeDictionary*>(dictionary)->ownership, true); },
          this);
}

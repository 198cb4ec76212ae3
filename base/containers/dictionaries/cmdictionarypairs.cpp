/*
 * Keeps the reference counting of pairs in one place. copyPair() and dropPair() mirror each other
 * by mode: in mode 2 a copy raises the counts of key and value by one each, and dropping it with
 * both lowers them again.
 */
#include "base/containers/dictionaries/cmdictionarypairs.h"

namespace CmDictionaryPairs
{

CmAssociation* copyPair(const CmAssociation& pair, int16_t mode)
{
    if (mode == 1)
        return static_cast<CmAssociation*>(pair.clone());
    CmAssociation* copy = new CmAssociation(pair.getKey(), pair.getValue());
    if (mode == 2)
    {
        if (copy->getKey())
            copy->getKey()->incrementRefCount();
        if (copy->getValue())
            copy->getValue()->incrementRefCount();
    }
    return copy;
}

void discardCopy(CmAssociation* copy, int16_t mode)
{
    // Passing true suits every mode, since dropPair() leaves key and value alone in mode 0, where
    // the copy took no reference.
    dropPair(copy, mode, true);
}

void dropPair(CmObject* pair, int16_t mode, bool withKeyAndValue)
{
    if (!pair)
        return;
    if (withKeyAndValue && (mode == 1 || mode == 2) && pair->isKindOf("CmAssociation"))
    {
        CmAssociation* association = static_cast<CmAssociation*>(pair);
        CmObject* key = association->getKey();
        CmObject* value = association->getValue();
        if (key)
            key->decrementRefCount();
        if (value)
            value->decrementRefCount();
    }
    // The pair goes last: this may destroy it, and its destructor releases neither key nor value.
    pair->decrementRefCount();
}

}  // namespace CmDictionaryPairs

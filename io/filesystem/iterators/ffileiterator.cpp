/*
 * Gives the base iterator its empty behaviour: no entries, nothing to reset.
 */
#include "io/filesystem/iterators/ffileiterator.h"

CM_DEFINE_CLASS(FFileIterator, CmObject)

FPath* FFileIterator::current()
{
    return nullptr;
}

FPath* FFileIterator::next()
{
    return nullptr;
}

void FFileIterator::reset() {}

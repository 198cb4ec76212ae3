/*
 * Walks a folder node's sibling chain with one cursor, which is null at the end. Construction and
 * reset place the cursor on the first child and next advances it, both stepping over removed
 * entries through skipRemoved.
 */
#include "io/resources/ffilearchiveiterator.h"

#include "io/resources/ffilearchivenode.h"

CM_DEFINE_CLASS(FFileArchiveIterator, FFileIterator)

FFileArchiveIterator::FFileArchiveIterator(FFileArchiveNode* folderNode, FPath* folder)
    : FFileIterator(folder), folderNode(folderNode), child(folderNode ? folderNode->getFirstChild() : nullptr)
{
    skipRemoved();
}

FFileArchiveIterator::FFileArchiveIterator(const FFileArchiveIterator& other)
    : FFileIterator(other), folderNode(other.folderNode), child(other.child)
{
}

void FFileArchiveIterator::skipRemoved()
{
    while (child && child->hasFlag(FFileArchiveNode::kRemoved))
        child = child->getNextSibling();
}

FPath* FFileArchiveIterator::current()
{
    if (!child)
        return nullptr;
    child->getPath(path);
    return &path;
}

FPath* FFileArchiveIterator::next()
{
    // The path is built before the cursor moves, so it stays readable after the step.
    FPath* result = current();
    if (child)
    {
        child = child->getNextSibling();
        skipRemoved();
    }
    return result;
}

void FFileArchiveIterator::reset()
{
    child = folderNode ? folderNode->getFirstChild() : nullptr;
    skipRemoved();
}

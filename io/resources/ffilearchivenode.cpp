/*
 * Keeps the tree behind an archive: parent pointers lead up to the root, and the owning child list
 * leads down. Names and sizes come from the derived class through virtual calls, so comparing,
 * searching and path building work on whatever it reports. addChild sets both directions of the
 * link, which getPath, getDepth and removeChild depend on.
 */
#include "io/resources/ffilearchivenode.h"

#include <vector>

#include "io/paths/fnpath.h"

CM_DEFINE_ABSTRACT_CLASS(FFileArchiveNode, CmILink)

namespace
{

constexpr int32_t kIgnoreCase = 2;

int32_t sign(int32_t value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

}  // namespace

FFileArchiveNode::FFileArchiveNode()
{
    children.setOwnership(CmContainer::kOwned);
}

// The list link is default-built, so the copy belongs to no list even when the source does. The
// local file gets its own reference because both destructors release it.
FFileArchiveNode::FFileArchiveNode(const FFileArchiveNode& other)
    : CmILink(), flags(other.flags), localFile(other.localFile)
{
    children.setOwnership(CmContainer::kOwned);
    if (localFile)
        localFile->addRef();
}

FFileArchiveNode::~FFileArchiveNode()
{
    children.removeAll();
    if (localFile)
        localFile->release();
}

bool FFileArchiveNode::isEqual(const CmObject& other) const
{
    if (!other.isKindOf("FFileArchiveNode"))
        return false;
    const auto& node = static_cast<const FFileArchiveNode&>(other);
    if (node.isFolder() != isFolder())
        return false;
    FTypes::String own;
    FTypes::String theirs;
    getName(own);
    node.getName(theirs);
    return own.compareString(theirs, kIgnoreCase) == 0;
}

int32_t FFileArchiveNode::compare(const CmObject& other) const
{
    if (!other.isKindOf("FFileArchiveNode"))
        return CmObject::compare(other);
    const auto& node = static_cast<const FFileArchiveNode&>(other);
    // The kind decides before the names do: a folder "z" sorts before a file "a".
    if (isFolder() != node.isFolder())
        return isFolder() ? -1 : 1;
    FTypes::String own;
    FTypes::String theirs;
    getName(own);
    node.getName(theirs);
    // Two empty names are equal whether or not they hold a buffer.
    if (own.isEmpty() || theirs.isEmpty())
        return own.isEmpty() == theirs.isEmpty() ? 0 : (own.isEmpty() ? -1 : 1);
    return sign(own.compareString(theirs, kIgnoreCase));
}

void FFileArchiveNode::addChild(FFileArchiveNode* child)
{
    if (!child)
        return;
    child->parent = this;
    children.append(child);
}

bool FFileArchiveNode::removeChild(FFileArchiveNode* child)
{
    return child && child->parent == this && children.removeLink(child);
}

FFileArchiveNode* FFileArchiveNode::findChild(const char* name) const
{
    for (FFileArchiveNode* child = getFirstChild(); child; child = child->getNextSibling())
    {
        FTypes::String childName;
        child->getName(childName);
        // An empty child name is settled without compareCString and matches a null or empty search
        // name.
        if (childName.isEmpty() ? (!name || !*name) : childName.compareCString(name, kIgnoreCase) == 0)
            return child;
    }
    return nullptr;
}

void FFileArchiveNode::getPath(FPath& path) const
{
    std::vector<const FFileArchiveNode*> ancestors;
    // Ancestors are collected from the parent up and then read backwards. For "b.txt" in folder
    // "a" under the root, the list is a, root; the text grows from "/" to "/a/", and the name is
    // set to "b.txt".
    for (const FFileArchiveNode* node = parent; node; node = node->parent)
        ancestors.push_back(node);
    // The root itself is the path "/".
    FTypes::String folderText(ancestors.empty() ? "/" : "");
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it)
    {
        FTypes::String name;
        (*it)->getName(name);
        folderText.appendString(name);
        FTypes::String::appendChar(folderText, '/');
    }
    FTypes::String ownName;
    getName(ownName);
    path.setFolder(folderText.text());
    path.setName(ownName.text() ? ownName.text() : "");
    path.setType(isFolder() ? FPath::kFolder : FPath::kFile);
}

int32_t FFileArchiveNode::getDepth() const
{
    int32_t depth = 0;
    for (const FFileArchiveNode* node = parent; node; node = node->parent)
        ++depth;
    return depth;
}

int32_t FFileArchiveNode::countEntries(bool countFolders, bool recursive, int64_t* totalSize) const
{
    int32_t count = 0;
    for (FFileArchiveNode* child = getFirstChild(); child; child = child->getNextSibling())
    {
        if (!child->isFolder())
        {
            ++count;
            // Sizes are added to what the caller passed in, so *totalSize must be set to a start
            // value first.
            if (totalSize)
                *totalSize += child->getUnpackedSize();
            continue;
        }
        if (countFolders)
            ++count;
        // A subfolder's contents count even when the folder itself does not.
        if (recursive)
            count += child->countEntries(countFolders, recursive, totalSize);
    }
    return count;
}

void FFileArchiveNode::setLocalFile(FNPath* file)
{
    // The new reference is taken before the old one is dropped, so setting the same file again
    // cannot destroy it in between.
    if (file)
        file->addRef();
    if (localFile)
        localFile->release();
    localFile = file;
}

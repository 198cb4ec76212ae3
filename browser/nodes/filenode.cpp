/*
 * Keeps the program's list of file types with the functions that make their nodes, and answers
 * questions from it. registerNodeType fills the list; the lookups for a path go through
 * firstNodeTypeFor, which returns the earliest matching entry, while collectFileTypes and
 * registerTypeIcons walk the whole list. While the list is empty no node is made for a path, and
 * isAcceptedFile answers true.
 */
#include "browser/nodes/filenode.h"

#include "base/containers/arrays/cmarray.h"
#include "base/filetypes/ffiletype.h"
#include "base/object/cmcast.h"

CM_DEFINE_CLASS(FileNode, BrowserNode)
CM_DEFINE_CLASS(FileTypeDesc, CmObject)

bool FileTypeDesc::matches(FPath& path) const
{
    return fileType && fileType->matches(path.getFileType());
}

BrowserNode* FileTypeDesc::createNode(BrowserNode* parent, FPath& path) const
{
    if (!create)
        return nullptr;
    // The create function adopts its path, so it gets a clone and the caller keeps its own.
    return create(parent, cmCast<FPath>(path.clone()));
}

CmArray& FileNode::getNodeTypes()
{
    // Made on first use (start-up hooks of any source may register) and
    // destroyed with the program.
    static CmArray registry(0, 10);
    return registry;
}

bool FileNode::startUp()
{
    getNodeTypes().setOwnership(CmContainer::kOwned);
    return true;
}

void FileNode::registerNodeType(const FFileType* fileType, CreateFunction create, Predicate predicate)
{
    CmArray& registry = getNodeTypes();
    // Set here too, since a hook may register before startUp has run.
    registry.setOwnership(CmContainer::kOwned);
    registry.add(new FileTypeDesc(fileType, create, predicate));
}

namespace
{

const FileTypeDesc* firstNodeTypeFor(FPath& path, bool askPredicate)
{
    CmArray& registry = FileNode::getNodeTypes();
    for (int32_t i = 0; i < registry.getCount(); i++)
    {
        const FileTypeDesc* entry = static_cast<const FileTypeDesc*>(registry.at(i));
        // With askPredicate an entry that refuses the path is passed over and a later match can
        // still win; without it the first match ends the search.
        if (entry->matches(path) && (!askPredicate || entry->accepts(path)))
            return entry;
    }
    return nullptr;
}

}  // namespace

BrowserNode* FileNode::createNodeForPath(BrowserNode* parent, FPath& path)
{
    const FileTypeDesc* entry = firstNodeTypeFor(path, true);
    return entry ? entry->createNode(parent, path) : nullptr;
}

BrowserNode* FileNode::createNodeUnchecked(BrowserNode* parent, FPath& path)
{
    const FileTypeDesc* entry = firstNodeTypeFor(path, false);
    return entry ? entry->createNode(parent, path) : nullptr;
}

bool FileNode::isAcceptedFile(FPath& path)
{
    const FileTypeDesc* entry = firstNodeTypeFor(path, false);
    // Asks only the first matching entry: if it refuses, the answer is false even when a later
    // entry would accept and createNodeForPath would make a node.
    return !entry || entry->accepts(path);
}

void FileNode::collectFileTypes(CmContainer& types)
{
    CmArray& registry = getNodeTypes();
    for (int32_t i = 0; i < registry.getCount(); i++)
        if (const FFileType* type = static_cast<const FileTypeDesc*>(registry.at(i))->getFileType())
            types.add(const_cast<FFileType*>(type));
}

void FileNode::registerTypeIcons()
{
    UIconDict* icons = UIconDict::getInstance();
    if (!icons)
        return;
    CmArray& registry = getNodeTypes();
    for (int32_t i = 0; i < registry.getCount(); i++)
    {
        const FFileType* type = static_cast<const FileTypeDesc*>(registry.at(i))->getFileType();
        if (!type || type->getExtension().isEmpty())
            continue;
        // An extension "wav" gives the bitmap name "icon.wav"; without the check above, a type
        // with no extension would ask for a bare "icon.".
        FString name("icon.");
        name.appendString(type->getExtension());
        icons->setSkinIcon(*type, name.text(), 0);
    }
}

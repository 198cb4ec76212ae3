/*
 * Lists one folder of a mounted archive as browser nodes. The archive and its mount name are not
 * stored here: getArchive and getArchiveName pass the question up the parents until an override
 * answers or the chain of archive folders ends. createChildren combines those answers with the
 * folder's own path.
 */
#include "browser/archives/archivefolder.h"

#include <vector>

#include "base/object/cmcast.h"
#include "base/object/cmref.h"
#include "browser/contentnodes/contentnodehost.h"
#include "browser/nodes/noderef.h"
#include "io/filesystem/iterators/ffileiterator.h"
#include "io/resources/ffilearchive.h"
#include "io/url/furl.h"
#include "plugin/archives/archiveinfo.h"

CM_DEFINE_CLASS(ArchiveFolder, FolderNode)

ArchiveFolder::ArchiveFolder(BrowserNode* parent, FPath* path, UBitmap* icon) : FolderNode(parent, path, icon) {}

FFileArchive* ArchiveFolder::getArchive()
{
    auto* parentFolder = cmCast<ArchiveFolder>(getParent());
    return parentFolder ? parentFolder->getArchive() : nullptr;
}

bool ArchiveFolder::getPathInArchive(FPath& out)
{
    FPath* path = getPath();
    if (!path)
        return false;
    out = *path;
    return true;
}

FString ArchiveFolder::getArchiveName()
{
    auto* parentFolder = cmCast<ArchiveFolder>(getParent());
    return parentFolder ? parentFolder->getArchiveName() : FString();
}

void ArchiveFolder::createChildren(CmContainer& children)
{
    FFileArchive* archive = getArchive();
    if (!archive)
        return;
    FPath folder("", "/", FPath::kFolder);
    // The result can be ignored: without a path, folder is left as set above and the listing
    // starts at the archive's root.
    getPathInArchive(folder);
    CmRef<FFileIterator> iterator = CmRef<FFileIterator>::adopt(archive->newIterator(folder, 0));
    if (!iterator)
        return;
    const FString archiveName = getArchiveName();
    // Folders go in at once; the files follow them.
    std::vector<NodeRef<BrowserNode>> files;
    while (FPath* entry = iterator->next())
    {
        if (entry->isFolder())
        {
            // The new node takes over the path it is given, so it gets a clone and not the
            // iterator's entry.
            contentnode::addChild(children, new ArchiveFolder(this, cmCast<FPath>(entry->clone())));
            continue;
        }
        FTypes::String text;
        FUrl url = FUrl::FUrlFromText(ArchiveInfo::makeEntryUrl(text, archiveName.text(), *entry).text());
        url.updatePath();
        if (BrowserNode* node = FileNode::createNodeForPath(this, url))
            files.push_back(NodeRef<BrowserNode>::adopt(node));
    }
    // The references held in files are given up one by one as the nodes move into children.
    for (NodeRef<BrowserNode>& file : files)
        contentnode::addChild(children, file.detach());
}

#pragma once
// ArchiveFolder: a folder inside a mounted content archive. Expanding it
// lists the folder through the archive's own iterator: sub-folders first,
// as archive folder nodes, then the files as the nodes the node-type
// registry makes for their "archive://<mount name>/<path inside>" URLs
// (files of no registered type are left out).
//
// The node's path is its folder's path inside the archive; the archive and
// its mount name come from the enclosing ArchiveRoot through the parents.
//
// Main (GUI) thread only.

#include "browser/nodes/foldernode.h"
#include "base/text/fstring.h"

class FFileArchive;

class ArchiveFolder : public FolderNode
{
    CM_DECLARE_CLASS(ArchiveFolder, FolderNode)
public:
    ArchiveFolder() = default;
    // Takes over path (the folder inside the archive); icon is counted.
    ArchiveFolder(BrowserNode* parent, FPath* path, UBitmap* icon = nullptr);
    ArchiveFolder(const ArchiveFolder& other) = default;
    ~ArchiveFolder() override = default;

    void createChildren(CmContainer& children) override;

    // The mounted archive holding this folder (the parent's answer); null
    // when it is not mounted or the parent is no archive folder.
    virtual FFileArchive* getArchive();
    // out = the folder's path inside the archive; false without one.
    virtual bool getPathInArchive(FPath& out);
    // The name the archive is mounted under (the parent's answer); empty
    // when there is none.
    virtual FString getArchiveName();
};

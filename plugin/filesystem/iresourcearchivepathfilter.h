#pragma once
// IResourceArchivePathFilter: what a writer of resource archives asks while
// it takes files from a folder tree: which files and folders to take, and
// what to do before an entry is written or when an entry's source cannot be
// opened.

class FFileArchive;
class FFileArchiveNode;
class FPath;

class IResourceArchivePathFilter
{
public:
    virtual ~IResourceArchivePathFilter() = default;
    // False leaves the file or folder out.
    virtual bool acceptPath(FPath&) { return true; }
    // Called before the entry is written.
    virtual void prepareEntry(FFileArchive*, FFileArchiveNode*) {}
    // Called when the entry's source cannot be opened; *stop arrives true,
    // and the write ends unless the filter clears it.
    virtual void onEntryUnavailable(FFileArchive*, FFileArchiveNode*, bool*) {}
};

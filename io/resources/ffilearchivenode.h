#pragma once
// FFileArchiveNode: one folder or file of an archive file system. Nodes form
// a tree: each folder node owns its children (in insertion order) and every
// child knows its parent. What a node stores in the archive (name, offset,
// sizes) belongs to the format's entry class, which implements the pure
// operations; the node itself keeps the archive file system's bookkeeping:
//   0x1 removed: the entry no longer exists (it stays in the tree until the
//       archive is rebuilt);
//   0x2 local: the entry's content is its local file, not its stored bytes;
//   0x4 store as is: a format writer must not pack the entry.
// A node may carry a local file mapped to it explicitly (one reference); a
// local node without one uses the file the archive derives from its cache
// folder.

#include <cstdint>

#include "base/containers/lists/cmilink.h"
#include "base/containers/lists/cmilinkedlist.h"
#include "base/text/ftypesstring.h"

class FNPath;
class FPath;

class FFileArchiveNode : public CmILink
{
    CM_DECLARE_ABSTRACT_CLASS(FFileArchiveNode, CmILink)
public:
    enum Flag : int32_t
    {
        kRemoved = 0x1,
        kLocal = 0x2,
        kStoreAsIs = 0x4,
    };

    FFileArchiveNode();
    // A copy has no parent, no children and the same flags and local file.
    FFileArchiveNode(const FFileArchiveNode& other);
    // Releases the children and the local file.
    ~FFileArchiveNode() override;
    FFileArchiveNode& operator=(const FFileArchiveNode&) = delete;

    // ----- provided by the format's entry class -------------------------------
    virtual bool isFolder() const = 0;
    virtual void getDisplayName(FTypes::String& name) const = 0;
    virtual void getName(FTypes::String& name) const = 0;
    virtual void setName(const char* name) = 0;
    virtual int64_t getOffset() const = 0;
    // The number of stored bytes.
    virtual int64_t getSize() const = 0;
    virtual int64_t getUnpackedSize() const = 0;

    // ----- CmObject -------------------------------------------------------------
    // Another node of the same name (ignoring case), both folders or both
    // files.
    bool isEqual(const CmObject& other) const override;
    // Folders before files, then names ignoring case; -1, 0 or 1. A
    // non-node compares as CmObject does.
    int32_t compare(const CmObject& other) const override;

    // ----- tree -------------------------------------------------------------------
    // Appends child (its reference passes to this node) and becomes its parent.
    void addChild(FFileArchiveNode* child);
    // Unlinks and releases child; false when it is not a child of this node.
    bool removeChild(FFileArchiveNode* child);
    // The first child of that name, compared ignoring case; null when none.
    FFileArchiveNode* findChild(const char* name) const;
    FFileArchiveNode* getParent() const { return parent; }
    FFileArchiveNode* getFirstChild() const { return static_cast<FFileArchiveNode*>(children.getHead()); }
    FFileArchiveNode* getNextSibling() const { return static_cast<FFileArchiveNode*>(getNext()); }
    int32_t countChildren() const { return children.getCount(); }

    // The node's path: the names of its ancestors from the root, each
    // followed by '/' (the root's empty name gives the leading '/'), then its
    // own name; type folder or file.
    void getPath(FPath& path) const;
    // The depth below the root (the root is 0).
    int32_t getDepth() const;

    // Files count 1 each (adding their unpacked sizes to *totalSize when
    // given); folders count 1 with countFolders and add their own count with
    // recursive.
    int32_t countEntries(bool countFolders, bool recursive, int64_t* totalSize) const;

    int32_t getFlags() const { return flags; }
    void setFlags(int32_t newFlags) { flags = newFlags; }
    bool hasFlag(int32_t flag) const { return (flags & flag) != 0; }
    void addFlags(int32_t set) { flags |= set; }
    void clearFlags(int32_t cleared) { flags &= ~cleared; }

    // The explicitly mapped local file (no reference added), or null.
    FNPath* getLocalFile() const { return localFile; }
    // Replaces the mapped local file, taking a reference (null clears it).
    void setLocalFile(FNPath* file);

private:
    FFileArchiveNode* parent = nullptr;
    CmILinkedList children;
    int32_t flags = 0;
    FNPath* localFile = nullptr;
};

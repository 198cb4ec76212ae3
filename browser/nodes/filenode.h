#pragma once
// FileNode: a browser node for a file, and the program-wide node-type
// registry that decides which node kind stands for a file of a given type.
//
// The registry lists FileTypeDesc entries in registration order; the first
// entry whose file type matches a path's type (and whose acceptance test, if
// any, passes) makes the node, so the order decides between types that share
// an extension. Start-up hooks fill it; entries are never removed. The
// background scan reads it (collectFileTypes, isAcceptedFile,
// createNodeUnchecked) only after start-up has finished registering.

#include <cstdint>

#include "browser/nodes/filenodebase.h"

class CmArray;
class FFileType;

class FileNode : public FileNodeBase<BrowserNode>
{
    CM_DECLARE_CLASS(FileNode, BrowserNode)
public:
    // Makes the node for a file of a registered type: a new node (the
    // caller's reference) under parent, adopting path; null when it cannot.
    using CreateFunction = BrowserNode* (*)(BrowserNode* parent, FPath* path);
    // Whether the file is offered as the type at all.
    using Predicate = bool (*)(FPath& path);

    FileNode() : FileNodeBase(nullptr, nullptr, nullptr) {}
    FileNode(BrowserNode* parent, FPath* path, UBitmap* icon) : FileNodeBase(parent, path, icon) {}
    FileNode(BrowserNode* parent, FPath* path) : FileNodeBase(parent, path) {}
    FileNode(const FileNode& other) = default;
    ~FileNode() override = default;

    // ----- the node-type registry -------------------------------------------------
    // Appends an entry; the file type is borrowed (a program-wide record).
    static void registerNodeType(const FFileType* fileType, CreateFunction create, Predicate predicate);
    // The first entry whose type matches the path's and whose predicate is
    // null or true makes a node with a copy of the path; null when none.
    static BrowserNode* createNodeForPath(BrowserNode* parent, FPath& path);
    // The first entry whose type matches makes the node; the predicate is not
    // asked.
    static BrowserNode* createNodeUnchecked(BrowserNode* parent, FPath& path);
    // The predicate of the first matching entry (true without one); true
    // when no entry matches.
    static bool isAcceptedFile(FPath& path);
    // Appends the registered record of every entry, in order, duplicates
    // included; the container must not own them (mode 0).
    static void collectFileTypes(CmContainer& types);
    // Registers in the icon dictionary, for every entry's type that has an
    // extension, the skin bitmap "icon." + the extension (when the editor's
    // scheme loads).
    static void registerTypeIcons();
    // The registry's entries, in order.
    static CmArray& getNodeTypes();
    // The "FileNode" start-up hook: the registry owns its entries.
    static bool startUp();
};

// One entry of the node-type registry.
class FileTypeDesc : public CmObject
{
    CM_DECLARE_CLASS(FileTypeDesc, CmObject)
public:
    FileTypeDesc() = default;
    FileTypeDesc(const FFileType* fileType, FileNode::CreateFunction create, FileNode::Predicate predicate)
        : fileType(fileType), create(create), predicate(predicate)
    {
    }
    FileTypeDesc(const FileTypeDesc& other) = default;
    ~FileTypeDesc() override = default;

    bool matches(FPath& path) const;
    bool accepts(FPath& path) const { return !predicate || predicate(path); }
    // A new node with a copy of path; null without a create function.
    BrowserNode* createNode(BrowserNode* parent, FPath& path) const;
    const FFileType* getFileType() const { return fileType; }

private:
    const FFileType* fileType = nullptr;
    FileNode::CreateFunction create = nullptr;
    FileNode::Predicate predicate = nullptr;
};
